# Shared by tests/online_xvfb_*.sh (sourced): the test server program and
# game programs, each on an X server of its own (so neither window covers
# the other), driven by synthetic input and read through screenshots
# (korvane_screen_probe). Expects PROGRAM, PROBE, SERVER and SHOTS set and
# KORVANE_RESOURCES in the environment.
#
# A client is named by a letter; `use X` makes it the one the other
# functions act on.

work=$(mktemp -d)
mkdir -p "$SHOTS"
rm -f "$SHOTS"/*.png "$SHOTS"/*.txt
server_pid=
clients=
started=$(date +%s)

cleanup() {
    local c
    for c in $clients; do
        eval "kill -KILL \${pid_$c} \${xvfb_$c} 2>/dev/null"
        cp "$work/$c/stderr" "$SHOTS/stderr-$c.txt" 2>/dev/null
    done
    [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    cp "$work/server.log" "$SHOTS/server.txt" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

elapsed() { echo $(($(date +%s) - started)); }
say() { echo "[$(elapsed) s] $*"; }

fail() {
    echo "online: $*"
    if [ -n "${current:-}" ] && [ -f "$work/$current/shot.xwd" ]; then
        "$PROBE" "$work/$current/shot.xwd" png "$SHOTS/failed-$current.png"
    fi
    local c
    for c in $clients; do
        echo "--- client $c's standard error (last lines):"
        tail -n 25 "$work/$c/stderr" 2>/dev/null
    done
    echo "--- the server's log:"
    tail -n 10 "$work/server.log" 2>/dev/null
    exit 1
}

# Starts the test server on a free port with the given options; sets PORT.
start_server() {
    "$SERVER" --port 0 --resources "$KORVANE_RESOURCES" "$@" >"$work/server.out" 2>"$work/server.log" &
    server_pid=$!
    local until=$(($(date +%s) + 20))
    PORT=
    while [ -z "$PORT" ]; do
        [ "$(date +%s)" -le "$until" ] || fail "the test server did not start"
        kill -0 "$server_pid" 2>/dev/null || fail "the test server ended: $(cat "$work/server.log")"
        PORT=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$work/server.out")
        sleep 0.1
    done
    say "test server on port $PORT"
}

# Starts client $1 on an X server of its own with its own settings, save
# folders (profiles, online cache) and the build's other resources linked
# in; the settings point at the test server.
start_client() {
    local c=$1 dir=$work/$1 entry name display
    mkdir -p "$dir/config/korvane" "$dir/resources"
    for entry in "$KORVANE_RESOURCES"/*; do
        name=$(basename "$entry")
        case $name in
        save | savegame | replays | *.tmp) ;;
        *) ln -s "$entry" "$dir/resources/$name" ;;
        esac
    done
    cat >"$dir/config/korvane/preferences.plist" <<PLIST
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
<key>settings.ini#network</key>
<dict>
<key>server_host</key><string>127.0.0.1</string>
<key>server_port</key><string>$PORT</string>
</dict>
<key>logging</key>
<dict>
<key>default</key><string>4</string>
</dict>
</dict>
</plist>
PLIST
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$dir/display" 2>"$dir/xvfb.log" &
    eval "xvfb_$c=$!"
    local until=$(($(date +%s) + 20))
    while ! display=$(cat "$dir/display" 2>/dev/null) || [ -z "$display" ]; do
        [ "$(date +%s)" -le "$until" ] || fail "no X server for client $c"
        sleep 0.1
    done
    (cd "$dir/resources" && DISPLAY=:$display KORVANE_RESOURCES=$dir/resources XDG_CONFIG_HOME=$dir/config \
        exec "$PROGRAM" 2>"$dir/stderr") &
    eval "pid_$c=$! display_$c=$display window_$c="
    clients="$clients $c"
    say "client $c on display :$display"
}

use() {
    current=$1
    eval "pid=\$pid_$1; window=\$window_$1"
    export DISPLAY=:$(eval echo "\$display_$1")
    shotfile=$work/$1/shot.xwd
}

shot() {
    if [ -z "$window" ]; then
        window=$(xdotool search --onlyvisible --name Korvane 2>/dev/null | head -n 1)
        eval "window_$current=$window"
    fi
    [ -n "$window" ] && xwd -id "$window" -silent >"$shotfile" 2>/dev/null
}
probe() { "$PROBE" "$shotfile" "$@"; }
keep() { probe png "$SHOTS/$1.png"; }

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

# Waits up to $1 seconds for the check in the other arguments on the
# current client's screen.
wait_for() {
    local until=$(($(date +%s) + $1))
    shift
    while [ "$(date +%s)" -le "$until" ]; do
        kill -0 "$pid" 2>/dev/null || fail "client $current ended while waiting for: $*"
        shot && "$@" && return 0
        sleep 0.2
    done
    fail "client $current: not seen within the time: $*"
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
type_text() { xdotool type --window "$window" --delay 30 "$1"; }

# The program's log has no assertion line and no missing text.
clean_log() {
    local log=$work/$1/stderr
    if grep -q '\[assert\]' "$log"; then
        fail "client $1: $(grep -c '\[assert\]' "$log") assertion lines, the first: $(grep -m 1 '\[assert\]' "$log")"
    fi
    if grep -q "key not found" "$log"; then
        fail "client $1: texts missing from the tables: $(grep -o "Record for '[^']*'" "$log" | sort -u | tr '\n' ' ')"
    fi
}

# The folder of a client's cached game: save/<profile>/net/<id>.
game_folder() { printf '%s/%s/resources/save/%s/net/%09d' "$work" "$1" "$2" "$3"; }

# The turn a cached "packet.in" holds (a packet of one block).
packet_turn() {
    python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
count, kind, size = struct.unpack_from("<iii", data, 0)
sys.stdout.buffer.write(data[12:12 + size])
' "$1"
}

# The middles, in game coordinates, of the densest patches of pixels within
# 40 of colour r g b in the rectangle x0 y0 x1 y1 of the current shot (every
# other pixel counted in 8-pixel cells), one a line, at most MOST of them
# (the optional ninth argument, default 1); fails when there is none.
find_colour() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/support/find_colour.py" "$shotfile" "$@"
}

# What the screen shows, by the toolkit's pictures at their places.
main_menu() { near 560 235 790 262 62 76 91 && LEAST=10 at_least bright 590 278 760 294; }
message() { light 210 190 590 305; }
question() { light 60 360 440 470; }
own_turn() { near 714 482 792 512 74 84 96; }

# From the start to the main menu: the story ends on one key.
to_main_menu() {
    use "$1"
    local until=$(($(date +%s) + 180)) pressed=0 lit
    while :; do
        [ "$(date +%s)" -le "$until" ] || fail "client $1: no main menu within the time"
        kill -0 "$pid" 2>/dev/null || fail "client $1 ended before the main menu"
        if shot; then
            main_menu && break
            lit=$(probe lit)
            if [ "$pressed" -eq 0 ] && [ "$lit" -ge 2 ] && [ "$lit" -lt 500 ]; then
                key space
                pressed=1
            fi
        fi
        sleep 0.3
    done
    say "client $1: main menu"
}

# How many pixels of the rectangle are within 40 of colour r g b.
count_colour() {
    python3 - "$shotfile" "$@" <<'PY'
import struct, sys
path, x0, y0, x1, y1, r, g, b = sys.argv[1], *map(int, sys.argv[2:9])
d = open(path, "rb").read()
header, width, height = (struct.unpack_from(">I", d, o)[0] for o in (0, 16, 20))
order, line, colours = (struct.unpack_from(">I", d, o)[0] for o in (28, 48, 76))
base = header + colours * 12
scale = min(width / 800, height / 600)
left, top = (width - 800 * scale) / 2, (height - 600 * scale) / 2
n = 0
for y in range(int(top + y0 * scale), int(top + y1 * scale)):
    row = base + y * line
    for x in range(int(left + x0 * scale), int(left + x1 * scale)):
        p = d[row + x * 4: row + x * 4 + 4]
        pr, pg, pb = (p[2], p[1], p[0]) if order == 0 else (p[1], p[2], p[3])
        n += abs(pr - r) < 40 and abs(pg - g) < 40 and abs(pb - b) < 40
print(n)
PY
}

# The phase's title in the right panel, by its mean colour.
phase_title() { probe mean 590 350 790 364; }
# A notice of three lines (paying a disclosed ally's money) rather than two
# (disclosing more allies).
long_notice() { ! light 270 228 590 238; }

# Points of the mini map (top right) the camera is moved to while looking
# for hidden allies.
MINIMAP_POINTS=(700 40 760 40 700 100 760 100 680 70 730 70 780 70 730 20 730 120 690 120 770 120)

# Answers the dialog shown: its left button of two (show the allies,
# disclose), else the one button of a notice.
answer() {
    click 320 338
    sleep 0.7
    shot && message && click 398 338 && sleep 0.7
    return 0
}

# The purchase list (unit cards on light paper) at the left edge.
purchase_list() { awk -v m="$(probe mean 2 5 12 220)" 'BEGIN { split(m, a, " "); exit !(a[1] > 190 && a[2] > 170 && a[3] < a[1] - 20) }'; }

# The first unit of the purchase list bought on each lit (yellow) hex shown;
# fails when none is lit.
buy_units() {
    local at lit
    click 60 55
    sleep 0.6
    shot
    lit=$(find_colour 130 40 570 490 230 230 40 14 | tr ' ' ',') || return 1
    for at in $lit; do
        click "${at%,*}" "${at#*,}"
        sleep 0.4
    done
    return 0
}

# A side's first disclosure phase: hidden allies (hexes outlined in red)
# are looked for over the mini map and disclosed, and each disclosed ally's
# money is spent on the first unit of the list on its lit (yellow) hexes,
# until the phase ends.
disclose_allies() {
    local title next=0 at until=$(($(date +%s) + 600))
    shot
    title=$(phase_title)
    while :; do
        [ "$(date +%s)" -le "$until" ] || fail "client $current: the disclosure phase did not end"
        kill -0 "$pid" 2>/dev/null || fail "client $current ended in the disclosure phase"
        shot || continue
        if message; then
            answer
            continue
        fi
        # A disclosed ally chosen for buying (the purchase list shown): its
        # money first, on the first unit of the list.
        if purchase_list && buy_units; then
            continue
        fi
        click 752 498
        sleep 1.2
        shot
        if ! message; then
            [ "$(phase_title)" != "$title" ] && say "client $current: allies disclosed" && return 0
            continue
        fi
        if long_notice; then
            click 398 338
            sleep 0.7
            # The first unit of the list (the cheapest), then lit hexes.
            click 60 55
            sleep 0.4
            shot
            for at in $(find_colour 130 40 570 490 230 230 40 14 | tr ' ' ','); do
                click "${at%,*}" "${at#*,}"
                sleep 0.4
            done
            continue
        fi
        click 398 338
        sleep 0.7
        shot
        if at=$(find_colour 130 40 570 490 215 80 50); then
            # shellcheck disable=SC2086
            click $at
            sleep 1
        else
            click "${MINIMAP_POINTS[$next]}" "${MINIMAP_POINTS[$((next + 1))]}"
            next=$(((next + 2) % ${#MINIMAP_POINTS[@]}))
            sleep 1.2
        fi
    done
}

# The front end's online screens.
lobby() { near 80 300 460 420 19 27 36; }
first_entry() { ! near 90 62 450 80 19 27 36; }
game_offered() { LEAST=5 at_least bright 530 370 640 400; }

# A refresh from the lobby, back at the lobby when it ends.
refresh() {
    wait_for 20 lobby
    click 159 566
    sleep 2
    wait_for 30 lobby
}

# A new player from the main menu: the online entry, the new-player dialog
# filled in and sent, the server's welcome closed; ends in the lobby. The
# fifth argument names a screenshot of the filled dialog.
new_player() {
    use "$1"
    click 673 358
    sleep 1.5
    click 695 483
    sleep 1.5
    shot
    click 645 294
    type_text "$2"
    click 645 324
    type_text "$3"
    click 645 355
    type_text "$4"
    shot
    [ $# -ge 5 ] && keep "$5"
    click 515 543
    wait_for 30 message
    click 398 338
    wait_for 30 lobby
    say "client $1: registered as $2"
}
challenge_dialog() { LEAST=1 at_least bright 480 95 560 112; }
players_listed() { LEAST=3 at_least bright 435 163 470 177; }
player_card() { ! near 450 250 620 400 19 27 36; }

# The program's log has no error line either (clean_log and more).
no_errors() {
    clean_log "$1"
    local log=$work/$1/stderr
    if grep -q 'ERROR \[' "$log"; then
        fail "client $1: $(grep -c 'ERROR \[' "$log") error lines, the first: $(grep -m 1 'ERROR \[' "$log")"
    fi
}

# The game screen or a dialog over it, after a game was opened.
in_game() { own_turn || message || question; }

# Opens the first game of the current list of the current client's lobby:
# a click on its entry opens it when the lobby has chosen it already,
# otherwise chooses it and offers its play button.
open_game() {
    local until=$(($(date +%s) + 120))
    wait_for 20 lobby
    wait_for 20 first_entry
    click 281 69
    sleep 2
    while :; do
        [ "$(date +%s)" -le "$until" ] || fail "client $current: the game did not open"
        kill -0 "$pid" 2>/dev/null || fail "client $current ended while opening the game"
        shot || continue
        in_game && return 0
        if lobby && game_offered; then
            click 585 385
            sleep 2
        fi
        sleep 0.3
    done
}

# Plays one turn of the current client in the first game of its lobby,
# uploaded by a refresh at the end: the game opened, the opponent's turn
# (if any) shown, on the side's first turn ($1 = 1) two hidden allies
# disclosed and their money spent, then every phase ended (the end button)
# until the game hands the turn over and the lobby is back. Dialogs are
# answered by their left button (show the allies; connect now after the
# turn).
play_turn() {
    local first=$1 disclosed=0 until=$(($(date +%s) + 900)) state last_state=
    open_game
    while :; do
        [ "$(date +%s)" -le "$until" ] || fail "client $current: the turn was not played within the time"
        kill -0 "$pid" 2>/dev/null || fail "client $current ended during its turn"
        sleep 0.3
        shot || continue
        state=other
        message && state=message
        [ "$state" = other ] && question && state=question
        [ "$state" = other ] && own_turn && state=own-turn
        [ "$state" = other ] && lobby && state=lobby
        [ "$state" != "$last_state" ] && say "client $current: $state"
        last_state=$state
        case $state in
        message) answer ;;
        question) click 249 505 ;;
        own-turn)
            if [ "$first" -eq 1 ] && [ "$disclosed" -eq 0 ]; then
                disclose_allies
                disclosed=1
            else
                click 752 498
                sleep 1
            fi
            ;;
        lobby) break ;;
        esac
    done
    refresh
}
