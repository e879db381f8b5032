#!/bin/bash
# Plays the game program as a player would, on an X server the caller starts
# (xvfb-run, a screen larger than the game's 800 x 600 so the picture is
# shown scaled), with synthetic mouse and key input: the main menu, single
# player, the training game for two turns against the computer (listened to:
# no clipping, the battle's effects within 12 dB of the music), the in-game
# menu, a save, back through the menus, a damaged replay and a damaged save
# refused from the main menu, the load from the main menu and the exit. Every stop waits for what the screen shows or for what the program
# stores, and keeps its screenshot in the shots folder; the saved game stays
# there too (game_program_second_ai.sh loads it).
#   game_program_play.sh PROGRAM PROBE SHOTS
program=$1
probe=$2
shots=$3
name=play
# The main menu is seen over its demo battle.
menu_demo=1
. "$(dirname "$0")/game_program_lib.sh"
# What a person hears (float32 stereo at 44.1 kHz), listened to over the
# turns played on the game screen.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/heard.raw
heard_second() { echo $(($(stat -c %s "$work/heard.raw" 2>/dev/null || echo 0) / 8 / 44100)); }

# 1. Start-up to the main menu.
start_program
keep 01-main-menu
LEAST=500 at_least lit || fail "the main menu is dark"

# 2. Single player: the training scenario is chosen first.
click_until $MENU_X $MENU_SINGLE 20 single_menu
keep 02-single-player
click 580 537

# 3. Two turns against the computer.
game_from=$(heard_second)
play_turns 2 03
keep 07-third-turn
map_drawn || fail "the map is not drawn on the third turn"

# 3b. The battle heard on the game screen: at most 0.1 % of the samples at
# full scale; the loudest seconds' effects (what they add to the music's
# energy) within 12 dB of the music of the quietest seconds.
levels=$("$python" "$(dirname "$0")/support/sound_levels.py" "$work/heard.raw" "$game_from" "$(heard_second)")
echo "the game screen heard: $(echo "$levels" | tail -n 2 | tr '\n' ' ')"
echo "$levels" | tail -n 1 | awk '{ exit !($6 <= 0.001) }' ||
    fail "$(echo "$levels" | tail -n 1 | awk '{ print $6 }') of the samples at full scale on the game screen"
echo "$levels" | tail -n 2 | head -n 1 | awk '{
    m = $2; e = $4 * $4 - m * m; e = e > 0 ? sqrt(e) : 0
    d = e > 0 && m > 0 ? 20 * log(e / m) / log(10) : -99
    printf "effects at RMS %.4f, %.1f dB from the music at %.4f\n", e, d, m
    exit !(m > 0.01 && e > 0 && d <= 12 && d >= -12)
}' || { echo "$levels"; fail "the game screen's music and effects are not within 12 dB of each other"; }

# 4. The in-game menu and a save under a name typed over the proposed one.
# The name field takes keys once the dialog has the focus, which a busy
# machine gives it late: the proposed name is erased until the field shows
# none, and the typed name is seen in it before Return.
field_text() { LEAST=30 at_least colours 308 409 460 422; }
save_as() {
    key Escape
    wait_for 10 game_menu
    [ -f "$shots/08-game-menu.png" ] || keep 08-game-menu
    click_until $GAME_MENU_X $GAME_MENU_SAVE 10 file_dialog
    [ -f "$shots/09-save-dialog.png" ] || keep 09-save-dialog
    for _ in 1 2 3 4 5; do
        key --repeat 24 BackSpace
        sleep 1
        shot && ! field_text && break
    done
    field_text && fail "the save dialog's name field was not erased"
    # Keys typed before the field has the focus are lost (an empty field
    # shows the same with and without it): typed again when the name does
    # not show.
    for attempt in 1 2 3; do
        type_text "$1"
        until=$(($(date +%s) + 40))
        while [ "$(date +%s)" -le "$until" ]; do
            kill -0 "$pid" 2>/dev/null || fail "the program ended while the name was typed"
            shot && field_text && break 2
            sleep 0.5
        done
        echo "the name typed in the save dialog did not show: typed again (try $attempt)"
        key --repeat 24 BackSpace
    done
    field_text || fail "the name typed three times never showed in the save dialog"
    key Return
    until=$(($(date +%s) + 20))
    while [ ! -s "$saves/$1" ]; do
        [ "$(date +%s)" -le "$until" ] || fail "no $1 saved; the folder holds: $(ls "$saves")"
        sleep 0.2
    done
    wait_for 10 own_turn
}
# The game a file holds, without its first record (the camera) and its
# last (the check sum, which counts the camera) and the status word.
game_of() { tail -c +77 "$1" | head -c -20 | md5sum; }

# A move taken back with the Undo button (which keeps it after the
# history's cursor) is not in the game saved after it, which is the one
# saved before it: in the first phase of the turn where N
# selects a unit that can move (its hexes lit).
movable() {
    key n
    sleep 1
    camera_still
    at=$(lit_hex)
}
save_as before.svg
tries=0
until movable; do
    tries=$((tries + 1))
    [ "$tries" -le 3 ] || fail "no unit to move in the turn's first phases"
    key space
    sleep 1
    until=$(($(date +%s) + 60 * 4))
    until shot && own_turn && ! message && ! question; do
        [ "$(date +%s)" -le "$until" ] || fail "the next phase did not come"
        shot && message && key Return
        shot && question && key space
        sleep 0.3
    done
    rm -f "$saves/before.svg"
    save_as before.svg
done
click "${at%,*}" "${at#*,}"
sleep 1
camera_still
keep 07-moved
click 732 530
sleep 1
camera_still
keep 07-undone
save_as e2etest.svg
[ "$(game_of "$saves/e2etest.svg")" = "$(game_of "$saves/before.svg")" ] ||
    fail "the game saved after the undo is not the one before the move"
[ "$(find "$saves" -name '*.svg' ! -name autosave.svg | wc -l)" -eq 2 ] ||
    fail "a save went under another name too: $(ls "$saves")"
# Saved in the user's data folder, nothing beside the game's resources.
[ -z "$(find "$resources" -maxdepth 2 -name '*.svg')" ] ||
    fail "a save went into the resources folder: $(find "$resources" -maxdepth 2 -name '*.svg')"
rm -f "$saves/before.svg" "$shots/e2etest.svg"

# 5. Back to the menus: the game asks first, then the single-player menu,
# then the main menu.
wait_for 10 own_turn
key Escape
wait_for 10 game_menu
click_until $GAME_MENU_X $GAME_MENU_LEAVE 10 message
keep 10-leave
key Return
wait_for 30 single_menu
click_until 720 537 20 main_menu
keep 11-main-menu-again

# 5b. After that game, a damaged replay from the main menu: refused with
# its message in view, and the main menu comes back.
printf 'not a replay' >"$replays/damaged.rep"
click_until $MENU_X $MENU_REPLAY 10 file_dialog
key Return
wait_for 30 message
keep 11a-replay-refused
key Return
wait_for 20 main_menu || fail "no main menu after the refused replay"
keep 11b-main-menu-after-replay
rm -f "$replays/damaged.rep"

# 5c. A damaged save from the main menu (the other saves put aside, so it
# is the one proposed): its refusal in view, not under the loading
# picture; the main menu comes back.
mkdir -p "$work/aside"
mv "$saves"/*.svg "$work/aside/"
printf 'not a saved game' >"$saves/damaged.svg"
click_until $MENU_X $MENU_LOAD 10 file_dialog
key Return
wait_for 30 message
keep 11c-save-refused
key Return
wait_for 20 main_menu || fail "no main menu after the refused save"
rm -f "$saves/damaged.svg"
mv "$work/aside"/*.svg "$saves/"

# 6. The load from the main menu: the only saved game is listed first.
rm -f "$saves/autosave.svg"
click_until $MENU_X $MENU_LOAD 10 file_dialog
keep 12-load-dialog
key Return
wait_for 60 own_turn
wait_for 10 map_drawn
keep 13-loaded
# The game loaded is the one saved ("objectives.tmp" holds it after a load).
[ "$(game_of "$resources/objectives.tmp")" = "$(game_of "$saves/e2etest.svg")" ] ||
    fail "the game loaded is not the one saved"

# Wheel notches down over the sea and the land and a drag with the middle
# button turn and lower the camera; a click on the small map brings the map
# back in view.
for at in "200 150" "400 300" "200 150" "400 300" "300 400"; do
    xdotool mousemove --window "$window" $at click 5
done
xdotool mousemove --window "$window" 400 300 mousedown 2 mousemove --window "$window" 400 120 \
    mousemove --window "$window" 150 120 mouseup 2
camera_still
keep 14-wheel-and-drag
click 730 70
camera_still
keep 15-small-map
map_drawn || fail "a click on the small map did not bring the map back"

# 7. The exit through the in-game menu; the program ends cleanly.
quit_from_game
cp "$saves/e2etest.svg" "$shots/e2etest.svg"
exit 0
