#!/bin/bash
# A training game the player wins at once, its replay saved from the
# victory dialog and watched from the main menu; then the exit from the
# main menu. The scenario is written here from the training drill: the
# aliens land nowhere and every country sides with the humans, so the rules
# decide at the first check that the aliens, with no unit left and nothing
# to recruit from, have lost.
#   game_program_victory.sh PROGRAM PROBE SHOTS
program=$1
probe=$2
shots=$3
name=victory
. "$(dirname "$0")/game_program_lib.sh"

make_resources
rm "$resources/scenarios"
mkdir -p "$resources/scenarios/train"
for entry in "$KORVANE_RESOURCES"/scenarios/*; do
    [ "$(basename "$entry")" = train ] || ln -s "$entry" "$resources/scenarios/"
done
drill=$KORVANE_RESOURCES/scenarios/train/miravel_drill.scn
shore=$resources/scenarios/train/empty_shore.scn
sed -e 's/^TITLE, .*/TITLE, "Empty Shore"/' \
    -e '/^\(\[[^]]*\]\)\{0,1\}UNIT, [0-9]*, [A-Z]*, ALIENS,/d' \
    -e 's/^COUNTRY, \([0-9]\), [A-Z ]*;/COUNTRY, \1, ALLY OF GREENS ;/' \
    -e 's/^\(VICTORY, 1, COUNTRY, SPECIFIC, [0-9]*\), 1/\1, 0/' "$drill" >"$shore"
grep -q "UNIT, [0-9]*, [A-Z]*, ALIENS," "$shore" && fail "the drill's alien units are still in the scenario"
[ "$(grep -c '^COUNTRY, [0-9], ALLY OF GREENS' "$shore")" -eq 3 ] || fail "the drill's countries have changed"

# The victory dialog's picture and the playback panel of a replay.
victory() { near 210 190 590 305 49 71 66; }
names() { light 215 303 355 322 && light 400 303 540 322; }
playback() { near 555 462 790 470 48 49 44 && map_drawn; }
# The replay at its end: the turn's row above the buttons is empty (as it
# is before the first turn too) and the pause button's glyph is gone: the
# playing row's Skip, Pause and Menu have given way to Restart and Exit,
# which stands where Menu stood while the moves play.
replay_ended() { playback && ! LEAST=20 at_least colours 564 484 779 503 && ! LEAST=5 at_least bright 660 550 676 566; }

start_program
click_until $MENU_X $MENU_SINGLE 20 single_menu
keep 01-training
click 580 537

# A briefing panel that stays after Escape goes on with its Play button.
briefings=0
until=$(($(date +%s) + 300))
while :; do
    [ "$(date +%s)" -le "$until" ] || fail "no victory within the time"
    kill -0 "$pid" 2>/dev/null || fail "the program ended during the game"
    sleep 0.3
    shot || continue
    if victory; then
        break
    elif message; then
        key Return
    elif briefing; then
        briefings=$((briefings + 1))
        if [ "$briefings" -le 3 ]; then key Escape; else click 737 564; sleep 1; fi
    elif own_turn; then
        [ -f "$shots/02-game-screen.png" ] || keep 02-game-screen
        key space
    fi
done
sleep 1
shot
keep 03-victory

# The replay saved under a typed name; the player's name is asked once.
click_until 193 450 10 file_dialog
sleep 2
type_text e2ewin
key Return
wait_for 10 names
sleep 2
type_text Tester
key Return
until=$(($(date +%s) + 30))
while [ ! -s "$replays/e2ewin.rep" ]; do
    [ "$(date +%s)" -le "$until" ] || fail "no replay saved: $(ls "$replays")"
    sleep 0.3
done
wait_for 20 victory
click_until 609 450 30 single_menu
click_until 720 537 20 main_menu

# The replay from the main menu, watched to its end.
click_until $MENU_X $MENU_REPLAY 10 file_dialog
keep 04-replays
key Return
wait_for 60 playback
keep 05-replay
wait_for 60 replay_ended
keep 06-replay-later
click_until 727 559 30 main_menu
click $MENU_X $MENU_EXIT
expect_clean_end
exit 0
