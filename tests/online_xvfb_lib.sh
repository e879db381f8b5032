# Shared by tests/online_xvfb_*.sh (sourced): the test server program and
# game programs, each on an X server of its own (so neither window covers
# the other), driven by synthetic input and read through screenshots
# (korvane_screen_probe). Expects PROGRAM, PROBE, SERVER and SHOTS set and
# KORVANE_RESOURCES in the environment. The screen checks, clicks, keys and
# the allies' disclosure are the game program scripts' (game_program_lib.sh);
# what differs for two programs is defined again below.
#
# A client is named by a letter; `use X` makes it the one the other
# functions act on.

. "$(dirname "${BASH_SOURCE[0]}")/game_program_lib.sh"
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
probe=$PROBE
shots=$SHOTS
mkdir -p "$SHOTS"
rm -f "$SHOTS"/*.png "$SHOTS"/*.txt
# The camera is sent over the small map of the scripts' scenario (Miravel,
# 24 x 32 hexes, the whole map in the mini map) while looking for the
# hidden ally: to the middles of its two middling countries, Ysmeer and
# Brannock, one of which each side holds.
MINIMAP_POINTS=(743 34 758 64 740 44 762 56)
server_pid=
clients=
current=
started=$(date +%s)

cleanup() {
    local c
    for c in $clients; do
        eval "kill -KILL \${pid_$c} \${xvfb_$c} 2>/dev/null"
        cp "$work/$c/stderr" "$SHOTS/stderr-$c.txt" 2>/dev/null
    done
    [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    cp "$work/server.log" "$SHOTS/server.txt" 2>/dev/null
    rm -rf "$work" "$snaps"
}
trap cleanup EXIT

elapsed() { echo $(($(date +%s) - started)); }
say() { echo "[$(elapsed) s] $*"; }

fail() {
    echo "online: $*"
    if [ -n "$current" ] && [ -f "$(shot_file)" ]; then
        "$PROBE" "$(shot_file)" png "$SHOTS/failed-$current.png"
    fi
    local c
    for c in $clients; do
        echo "--- client $c's standard error (last lines):"
        tail -n 25 "$work/$c/stderr" 2>/dev/null
        if ! eval "kill -0 \${xvfb_$c}" 2>/dev/null; then
            echo "--- client $c's X server has ended; its log:"
            tail -n 10 "$work/$c/xvfb.log" 2>/dev/null
        elif ! DISPLAY=:$(eval echo "\$display_$c") xdotool getdisplaygeometry >/dev/null 2>&1; then
            echo "--- client $c's X server runs but refuses clients; its log:"
            tail -n 10 "$work/$c/xvfb.log" 2>/dev/null
        fi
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

# Starts the clients named (letters) each on an X server of its own, the
# servers started side by side, with its own settings, data folder
# (profiles, online cache) and the build's resources linked in; the
# settings point at the test server. The menu demo battle is off:
# each round of it ends by removing a unit it never set up, which the view
# logs as an error, and every error line of the programs is to count here.
# The frame loop sleeps 40 ms a pass ("CPUSharing"), read with the preset's
# settings as in game_program_lib.sh.
# ONLINE_LOG_LEVEL, when set, is the programs' logging level (1 adds the
# debug lines; they reach the standard error with KORVANE_LOG_STDERR set).
start_clients() {
    local c
    for c; do
        prepare_client "$c"
        launch_xvfb "$work/$c" 1024x768x24
        eval "xvfb_$c=$XVFB_PID pid_$c= display_$c= window_$c="
        clients="$clients $c"
    done
    for c; do
        eval "XVFB_PID=\${xvfb_$c}"
        await_xvfb "$work/$c" 1024x768x24 || fail "no X server client $c could open"
        eval "xvfb_$c=$XVFB_PID"
        start_program_of "$c" "$XVFB_DISPLAY"
    done
}
# The settings and folders of client $1.
prepare_client() {
    local c=$1 dir=$work/$1 entry name
    mkdir -p "$dir/config/korvane" "$dir/resources" "$dir/data"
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
$(preset_entries 40)
<key>settings.ini#Misc</key>
<dict>
<key>ShowIntro</key><string>0</string>
</dict>
<key>settings.ini#dialogs</key>
<dict>
<key>ShowUnfiredUnits</key><string>0</string>
<key>ShowUnmovedUnits</key><string>0</string>
<key>SpentNotAllMoneyGuerilla</key><string>0</string>
<key>SpentNothingRecruit</key><string>0</string>
<key>ShowSpentNonthing</key><string>0</string>
</dict>
<key>settings.ini#network</key>
<dict>
<key>server_host</key><string>127.0.0.1</string>
<key>server_port</key><string>$PORT</string>
</dict>
<key>logging</key>
<dict>
<key>default</key><string>${ONLINE_LOG_LEVEL:-4}</string>
</dict>
</dict>
</plist>
PLIST
}
# The program of client $1 on display $2.
start_program_of() {
    local c=$1 dir=$work/$1 display=$2
    (cd "$dir/resources" && DISPLAY=:$display KORVANE_RESOURCES=$dir/resources XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data \
        exec "$PROGRAM" 2>"$dir/stderr") &
    eval "pid_$c=$! display_$c=$display window_$c="
    say "client $c on display :$display"
}

# The screenshot, probe, click and key functions act on this client's window;
# its screenshots go to its own shot file, which the probes read (two
# clients may be driven at once, see both_register).
use() {
    current=$1
    eval "pid=\$pid_$1; window=\$window_$1"
    export DISPLAY=:$(eval echo "\$display_$1")
}

shot() {
    if [ -z "$window" ]; then
        window=$(xdotool search --onlyvisible --name Korvane 2>/dev/null | head -n 1)
        eval "window_$current=$window"
    fi
    [ -n "$window" ] && xwd -id "$window" -silent >"$(shot_file)" 2>/dev/null
}
shot_file() { echo "$snaps/shot-$current.xwd"; }
probe() { "$probe" "$(shot_file)" "$@"; }

# Waits up to $1 seconds for the check in the other arguments on the
# current client's screen, looking twice a second (as game_program_lib.sh).
wait_for() {
    local until=$(($(date +%s) + $1))
    shift
    last_seen=
    while [ "$(date +%s)" -le "$until" ]; do
        kill -0 "$pid" 2>/dev/null || fail "client $current ended while waiting for: $*"
        shot && "$@" && return 0
        sleep 0.5
    done
    fail "client $current: not seen within the time: $*${last_seen:+ (the last reading: $last_seen)}"
}

# A frame apart even under load: a key pressed twice within one frame
# counts once.
type_text() { xdotool type --window "$window" --delay 150 "$1"; }

# The lobby waiting behind the game leaves the menu scene's sea and sky
# outside the world's patches, an assertion line each frame; until the
# engine keeps them in, that line is the one allowed.
allowed_assert='Object->getClassID() == ENCLASS_WATERSURFACE || ((enEffect*)Object)->getType() == ENET_EFFECT_GEOMETRY_SKY (enWorld:1324)'

# The program's log has no assertion line but the allowed one and no
# missing text.
clean_log() {
    local log=$work/$1/stderr asserts
    asserts=$(grep '\[assert\]' "$log" | grep -v -x -F "ERROR [assert] $allowed_assert")
    if [ -n "$asserts" ]; then
        fail "client $1: $(echo "$asserts" | wc -l) assertion lines, the first: $(echo "$asserts" | head -n 1)"
    fi
    if grep -q "key not found" "$log"; then
        fail "client $1: texts missing from the tables: $(grep -o "Record for '[^']*'" "$log" | sort -u | tr '\n' ' ')"
    fi
}

# The folder of a client's cached game: save/<profile>/net/<id>.
game_folder() { printf '%s/%s/data/korvane/save/%s/net/%09d' "$work" "$1" "$2" "$3"; }

# The turn a cached "packet.in" holds (a packet of one block).
packet_turn() {
    "$python" -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
count, kind, size = struct.unpack_from("<iii", data, 0)
sys.stdout.buffer.write(data[12:12 + size])
' "$1"
}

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

# Answers the dialog shown: its left button of two (show the allies,
# disclose), else the one button of a notice.
answer() {
    click 320 338
    sleep 0.7
    shot && message && click 398 338 && sleep 0.7
    return 0
}

# The front end's online screens.
lobby() { near "${LOBBY_AREA[@]}" "${LOBBY_COLOUR[@]}"; }
first_entry() { ! near 90 62 450 80 19 27 36; }
# The chosen game's Play button (the face of a button, lighter than the
# empty panel it stands on).
game_offered() {
    local mean
    mean=$(probe mean 541 374 628 399) || return 1
    ((${mean##* } > 70))
}

# A refresh from the lobby, back at the lobby when it ends.
refresh() {
    wait_for 20 lobby
    click 159 566
    sleep 2
    wait_for 30 lobby
}

# The game reads one buffered key event a frame while typed characters
# arrive at once: a navigation key is pressed only after the field shows
# every character typed before it, and the next characters are typed only
# once the caret stands in the next field.
field_text() { probe field "$@"; }
# The field at x0 y0 x1 y1 shows $5 characters (the reading kept for a
# failure's message).
last_seen=
shows_text() {
    last_seen=$(field_text "$1" "$2" "$3" "$4") || return 1
    [ "${last_seen%% *}" = "$5" ]
}
# The empty field at x0 y0 x1 y1 has the caret; it blinks, so it is looked
# for five times a second, up to a minute (a look takes seconds at load 50).
caret_in() {
    local until=$(($(date +%s) + 60))
    while [ "$(date +%s)" -le "$until" ]; do
        kill -0 "$pid" 2>/dev/null || fail "client $current ended while waiting for the caret"
        shot && [ "$(field_text "$@")" = "0 1" ] && return 0
        sleep 0.2
    done
    fail "client $current: no caret in the field at $*"
}

# The new-player dialog's fields and country box.
NAME_FIELD=(573 283 719 306)
PASSWORD_FIELD=(573 313 719 337)
ALIAS_FIELD=(573 342 719 367)
COUNTRY_BOX=(578 410 690 428)
# The online entry's profile menu: its emblem, above the New Player button.
profile_menu() { find_colour 640 285 710 355 232 176 64 >/dev/null && LEAST=10 at_least bright 590 475 770 492; }
new_player_dialog() { light "${NAME_FIELD[@]}" && shows_text "${NAME_FIELD[@]}" 0; }
country_list() { near 580 440 760 540 37 47 59; }
country_chosen() { ! country_list && ! shows_text "${COUNTRY_BOX[@]}" 0; }

# A new player from the main menu: the online entry, the new-player dialog
# (the name field has the focus; Return moves it to the password field,
# then to the alias field), sent; the server's welcome closed; ends in the
# lobby with the player's profile made under his name. The fifth argument
# names a screenshot of the filled dialog.
new_player() {
    use "$1"
    click 673 358
    wait_for 30 profile_menu
    click 695 483
    wait_for 30 new_player_dialog
    type_text "$2"
    wait_for 20 shows_text "${NAME_FIELD[@]}" ${#2}
    key Return
    caret_in "${PASSWORD_FIELD[@]}"
    type_text "$3"
    wait_for 20 shows_text "${PASSWORD_FIELD[@]}" ${#3}
    key Return
    caret_in "${ALIAS_FIELD[@]}"
    type_text "$4"
    wait_for 20 shows_text "${ALIAS_FIELD[@]}" ${#4}
    # The country: the box's drop button, then the list's first entry.
    click 706 420
    wait_for 20 country_list
    click 620 436
    wait_for 20 country_chosen
    shot
    [ $# -ge 5 ] && keep "$5"
    click 515 543
    wait_for 60 message
    click 398 338
    wait_for 90 lobby
    [ -d "$work/$1/data/korvane/save/$2" ] ||
        fail "client $1: no profile of $2 made (typed as: $(ls "$work/$1/data/korvane/save" | tr '\n' ' '))"
    say "client $1: registered as $2"
}

# Both clients from the start to the main menu and registered (new_player's
# arguments, one quoted list a client: "A amy pa1 Amyrel"), the two at once,
# each in a shell of its own; a failure in either ends the script.
both_register() {
    local spec pids=() p
    for spec in "$@"; do
        # shellcheck disable=SC2086
        (set -- $spec && to_main_menu "$1" && new_player "$@") &
        pids+=($!)
    done
    for p in "${pids[@]}"; do
        wait "$p" || exit 1
    done
    # The windows those shells found, found again here.
    for spec in "$@"; do
        use "${spec%% *}"
        shot || fail "client $current: no window"
    done
}

# The connection box with a failure's five lines (a refresh shows three).
unreadable_reply() { message && find_colour 215 250 560 262 20 20 20 1 12 >/dev/null; }

# Holds port $1 of 127.0.0.1 in place of the test server: a listening
# socket whose queue is kept full, so that a connection gets no answer at
# all. It ends with the script, as the server would.
silent_server() {
    "$python" - "$1" >"$work/silent.out" 2>&1 <<'PY' &
import select, socket, sys, time
port = int(sys.argv[1])
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
# The port may take a moment to come free after the server ends.
for attempt in range(50):
    try:
        listener.bind(("127.0.0.1", port))
        break
    except OSError as e:
        print("bind:", e, flush=True)
        time.sleep(0.2)
listener.listen(0)
queued = []
for _ in range(16):
    c = socket.socket()
    c.setblocking(False)
    queued.append(c)
    c.connect_ex(("127.0.0.1", port))
    if not select.select([], [c], [], 0.2)[1]:
        print("full", flush=True)
        break
time.sleep(3600)
PY
    server_pid=$!
    local until=$(($(date +%s) + 60))
    until grep -q full "$work/silent.out" 2>/dev/null; do
        [ "$(date +%s)" -le "$until" ] || fail "no silent server on port $1: $(cat "$work/silent.out")"
        sleep 0.1
    done
}

challenge_dialog() { LEAST=1 at_least bright 480 95 560 112; }
players_listed() { LEAST=3 at_least bright 435 163 470 177; }
player_card() { ! near 450 250 620 400 19 27 36; }

# The program's log has no error line either (clean_log and more).
no_errors() {
    clean_log "$1"
    local errors
    errors=$(grep 'ERROR \[' "$work/$1/stderr" | grep -v -x -F "ERROR [assert] $allowed_assert")
    if [ -n "$errors" ]; then
        fail "client $1: $(echo "$errors" | wc -l) error lines, the first: $(echo "$errors" | head -n 1)"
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
# (if any) shown, on the side's first turn ($1 = 1) the hidden allies the
# scenario asks for disclosed and their money spent, then every phase ended
# (the end button) until the game hands the turn over and the lobby is
# back. Messages are answered by their left button (show the allies;
# connect now after the turn), the questions about units that could still
# fire by their default button.
play_turn() {
    local first=$1 disclosed=0 until=$(($(date +%s) + 900)) state last_state=
    open_game
    while :; do
        [ "$(date +%s)" -le "$until" ] || fail "client $current: the turn was not played within the time"
        kill -0 "$pid" 2>/dev/null || fail "client $current ended during its turn"
        sleep 0.5
        shot || continue
        screen_state message question own-turn lobby
        [ "$state" != "$last_state" ] && say "client $current: $state"
        last_state=$state
        case $state in
        message) answer ;;
        question)
            # Space is the question's default button (hold the fire, end
            # anyway) whether it has two buttons or three; without a
            # dialog it presses the end button, as below.
            key space
            sleep 1
            ;;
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

# The model of client $1's game in folder $2: its history and a turn
# waiting to be played; the server's, on the same scenario and country
# list as the game in folder $1.
client_model() {
    local files=() out
    [ -f "$2/history.bin" ] && files+=("$2/history.bin")
    [ -f "$2/packet.in" ] && files+=("$2/packet.in")
    out=$("$CHECKER" "$KORVANE_RESOURCES" "$2" "${files[@]}" 2>&1) || fail "client $1's game: $out"
    echo "$out"
}
server_model_beside() {
    local out
    out=$("$CHECKER" "$KORVANE_RESOURCES" "$1" "$work/server/$(printf %09d "$GAME").history" 2>&1) ||
        fail "the server's game: $out"
    echo "$out"
}
