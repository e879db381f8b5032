#!/bin/bash
# Plays the game program as a player would, on an X server the caller starts
# (xvfb-run, a screen larger than the game's 800 x 600 so the picture is
# shown scaled), with synthetic mouse and key input: the main menu, single
# player, the training game for two turns against the computer, the in-game
# menu, a save, back through the menus, the load from the main menu and the
# exit. Every stop waits for what the screen shows (korvane_screen_probe
# reads the screenshots in the game's own coordinates) or for what the
# program stores, and keeps its screenshot in the shots folder.
#   game_program_play.sh PROGRAM PROBE SHOTS
set -u
program=$1
probe=$2
shots=$3
work=$(mktemp -d)
config=$work/config
log=$work/stderr
resources=$work/resources
mkdir -p "$config/korvane" "$resources" "$shots"
rm -f "$shots"/*.png
pid=
trap 'kill -KILL "$pid" 2>/dev/null; cp "$log" "$shots/stderr.txt" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    echo "play: $*"
    [ -f "$work/shot.xwd" ] && "$probe" "$work/shot.xwd" png "$shots/failed.png"
    echo "--- the program's standard error (first lines):"
    head -n 40 "$log" 2>/dev/null
    exit 1
}

# The program's own folder for what it writes (saved games, profiles,
# replays), the rest of the build's resources linked in.
for entry in "$KORVANE_RESOURCES"/*; do
    name=$(basename "$entry")
    case $name in
    save | savegame | replays | *.tmp) ;;
    *) ln -s "$entry" "$resources/$name" ;;
    esac
done
saves=$resources/savegame

# The intro clips left out, and the reminders of units that could still
# move or fire and of money not spent turned off as a player turns them off
# ("do not show this again"): the phases end on the first press. Errors
# are logged (to the standard error too).
cat >"$config/korvane/preferences.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
<key>settings.ini#Graphix</key>
<dict>
<key>SkipAll</key><string>1</string>
</dict>
<key>settings.ini#dialogs</key>
<dict>
<key>ShowUnfiredUnits</key><string>0</string>
<key>ShowUnmovedUnits</key><string>0</string>
<key>SpentNotAllMoneyGuerilla</key><string>0</string>
<key>SpentNothingRecruit</key><string>0</string>
</dict>
<key>logging</key>
<dict>
<key>default</key><string>4</string>
</dict>
</dict>
</plist>
PLIST

started=$(date +%s)
KORVANE_RESOURCES=$resources XDG_CONFIG_HOME=$config "$program" 2>"$log" &
pid=$!

window=
shot() {
    [ -n "$window" ] || window=$(xdotool search --onlyvisible --name Korvane 2>/dev/null | head -n 1)
    [ -n "$window" ] && xwd -id "$window" -silent >"$work/shot.xwd" 2>/dev/null
}
probe() { "$probe" "$work/shot.xwd" "$@"; }
keep() { probe png "$shots/$1.png"; }

# Whether the mean colour of a rectangle is within 10 of r g b.
near() {
    local mean
    mean=$(probe mean "$1" "$2" "$3" "$4") || return 1
    awk -v m="$mean" -v want="$5 $6 $7" 'BEGIN {
        split(m, a, " "); split(want, b, " ")
        for (i = 1; i <= 3; ++i) { d = a[i] - b[i]; if (d < -10 || d > 10) exit 1 }
    }'
}
at_least() { [ "$(probe "$@" | cut -d ' ' -f 1)" -ge "$LEAST" ]; }
light() { awk -v m="$(probe mean "$@")" 'BEGIN { split(m, a, " "); exit !(a[1] > 180 && a[2] > 180 && a[3] > 170) }'; }

# What the screen shows, by the toolkit's pictures at their places.
main_menu() { near 560 235 790 262 62 76 91 && LEAST=10 at_least bright 590 278 760 294; }
single_menu() { light 330 175 505 255; }
message() { light 210 190 590 305; }
# The question at the bottom left about units that could still act; its
# middle button ends the phase.
question() { light 60 360 440 470; }
file_dialog() { light 305 442 462 458; }
briefing() { near 592 553 672 578 64 75 88 && near 697 553 777 578 64 75 88; }
own_turn() { near 714 482 792 512 74 84 96; }
game_menu() { near 282 60 290 540 59 74 90; }
# The picture is there and the map is drawn: many colours in the middle.
map_drawn() { LEAST=500 at_least lit && LEAST=120 at_least colours 100 100 500 400; }

# Waits up to $1 seconds for the check in the other arguments, taking a
# screenshot each time.
wait_for() {
    local until=$(($(date +%s) + $1))
    shift
    while [ "$(date +%s)" -le "$until" ]; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for: $*"
        shot && "$@" && return 0
        sleep 0.2
    done
    fail "not seen within the time: $*"
}

# Clicks at a point of the game's 800 x 600 picture, scaled as shown.
click() {
    local geometry
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    local w=${geometry%x*} h=${geometry#*x}
    awk -v w="$w" -v h="$h" -v x="$1" -v y="$2" 'BEGIN {
        s = w / 800; if (600 * s > h) s = h / 600
        printf "%d %d\n", (w - 800 * s) / 2 + x * s, (h - 600 * s) / 2 + y * s
    }' | {
        read -r sx sy
        xdotool mousemove --window "$window" "$sx" "$sy" click 1
    }
}
key() { xdotool key --window "$window" "$@"; }

autosaves() { stat -c %Y.%s "$saves/autosave.svg" 2>/dev/null; }

# 1. Start-up to the main menu: the story (lines of text on black) ends on
# one key, pressed once it shows; any further key would wait for the menu.
until=$(($(date +%s) + 240))
pressed=0
while :; do
    [ "$(date +%s)" -le "$until" ] || fail "no main menu within the time"
    kill -0 "$pid" 2>/dev/null || fail "the program ended before the main menu"
    if shot; then
        main_menu && break
        lit=$(probe lit)
        if [ "$pressed" -eq 0 ] && [ "$lit" -ge 2 ] && [ "$lit" -lt 500 ]; then
            keep 00-story
            key space
            pressed=1
        fi
    fi
    sleep 0.3
done
echo "main menu after $(($(date +%s) - started)) s"
keep 01-main-menu
LEAST=500 at_least lit || fail "the main menu is dark"

# 2. Single player: the training scenario is chosen first.
click 673 286
wait_for 20 single_menu
keep 02-single-player
click 580 537

# 3. Two turns against the computer: messages closed, the briefing skipped,
# each phase ended; the program saves automatically at each turn's end.
turns=0
last=$(autosaves)
seen_map=0
until=$(($(date +%s) + 400))
while [ "$turns" -lt 2 ] || ! own_turn || message; do
    [ "$(date +%s)" -le "$until" ] || fail "two turns not played within the time ($turns done)"
    kill -0 "$pid" 2>/dev/null || fail "the program ended during the game"
    sleep 0.3
    shot || continue
    now=$(autosaves)
    if [ -n "$now" ] && [ "$now" != "$last" ]; then
        turns=$((turns + 1))
        last=$now
    fi
    state=other
    message && state=message
    [ "$state" = other ] && question && state=question
    [ "$state" = other ] && briefing && state=briefing
    [ "$state" = other ] && own_turn && state=own-turn
    [ "$state" != "${last_state:-}" ] && echo "turn $((turns + 1)): $state after $(($(date +%s) - started)) s"
    last_state=$state
    if [ "$state" = message ]; then
        [ "$turns" -eq 0 ] && [ ! -f "$shots/03-message.png" ] && keep 03-message
        key Return
    elif [ "$state" = question ]; then
        [ ! -f "$shots/06-question.png" ] && keep 06-question
        click 249 505
    elif [ "$state" = briefing ]; then
        keep 04-briefing
        key Escape
    elif [ "$state" = own-turn ] && [ "$turns" -lt 2 ]; then
        if [ "$seen_map" -eq 0 ]; then
            map_drawn || fail "the game screen shows no map"
            keep 05-game-screen
            seen_map=1
        fi
        key space
    fi
done
[ "$seen_map" -eq 1 ] || fail "the game screen was never seen at a player's phase"
keep 07-third-turn
map_drawn || fail "the map is not drawn on the third turn"

# 4. The in-game menu and a save under a name typed over the proposed one.
key Escape
wait_for 10 game_menu
keep 08-game-menu
click 408 298
wait_for 10 file_dialog
keep 09-save-dialog
for _ in $(seq 24); do key BackSpace; done
xdotool type --window "$window" e2etest.svg
key Return
until=$(($(date +%s) + 20))
while [ ! -s "$saves/e2etest.svg" ]; do
    [ "$(date +%s)" -le "$until" ] || fail "no e2etest.svg saved; the folder holds: $(ls "$saves")"
    sleep 0.2
done
[ "$(find "$saves" -name '*.svg' ! -name autosave.svg | wc -l)" -eq 1 ] ||
    fail "the save went under another name too: $(ls "$saves")"

# 5. Back to the menus: the game asks first, then the single-player menu,
# then the main menu.
wait_for 10 own_turn
key Escape
wait_for 10 game_menu
click 408 477
wait_for 10 message
keep 10-leave
key Return
wait_for 30 single_menu
click 720 537
wait_for 20 main_menu
keep 11-main-menu-again

# 6. The load from the main menu: the only saved game is listed first.
rm -f "$saves/autosave.svg"
click 673 394
wait_for 10 file_dialog
keep 12-load-dialog
key Return
wait_for 60 own_turn
wait_for 10 map_drawn
keep 13-loaded

# 7. The exit through the in-game menu; the program ends cleanly.
key Escape
wait_for 10 game_menu
click 408 441
until=$(($(date +%s) + 60))
while kill -0 "$pid" 2>/dev/null; do
    [ "$(date +%s)" -le "$until" ] || fail "the program still runs a minute after the quit"
    shot && message && key Return
    sleep 0.3
done
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
if grep -q '\[assert\]' "$log"; then
    fail "$(grep -c '\[assert\]' "$log") assertion lines, the first: $(grep -m 1 '\[assert\]' "$log")"
fi
# Every text the screens asked for is in the text tables.
if grep -q "key not found" "$log"; then
    fail "texts missing from the tables: $(grep -o "Record for '[^']*'" "$log" | sort -u | tr '\n' ' ')"
fi
echo "played through in $(($(date +%s) - started)) s"
exit 0
