# Shared by the scripts that play the game program on an X server
# (tests/game_program_*.sh): a scratch resources folder and settings, the
# start, screenshots read by korvane_screen_probe in the game's own 800 x 600
# coordinates, clicks and keys by xdotool, the checks of what the menus
# show, and the clean end. A script sets `program`, `probe`, `shots` and
# `name`, may set `extra_settings` (plist entries; the "misc" section's in
# `extra_misc`), then calls
# `start_program`.

set -u
. "$(dirname "${BASH_SOURCE[0]}")/program_settings_lib.sh"
work=$(mktemp -d)
# The screenshots, several megabytes each, written twice a second: in memory
# where the machine has a shared-memory folder.
snaps=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
config=$work/config
log=$work/stderr
resources=$work/resources
# The user's data folder (XDG_DATA_HOME) holds the saved games, replays and
# profiles.
data=$work/data
saves=$data/korvane/savegame
replays=$data/korvane/replays
profiles=$data/korvane/save
pid=
window=
extra_settings=${extra_settings:-}
extra_dialogs=${extra_dialogs:-}
extra_misc=${extra_misc:-}

cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    cp "$log" "$shots/stderr.txt" 2>/dev/null
    rm -rf "$work" "$snaps"
}
trap cleanup EXIT

fail() {
    echo "$name: $*"
    # A program that ended: how (its status, or the signal that ended it).
    local status
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        status=$?
        if [ "$status" -gt 128 ]; then
            echo "(the program was ended by signal $(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128))))"
        elif [ "$status" -ne 127 ]; then
            echo "(the program ended with status $status)"
        fi
    fi
    [ -f "$snaps/shot.xwd" ] && "$probe" "$snaps/shot.xwd" png "$shots/failed.png"
    echo "--- the program's standard error (first lines):"
    head -n 40 "$log" 2>/dev/null
    exit 1
}

# The program's own resources folder, the build's resources linked in, and
# its data folder for the player's files. A script may call it before
# start_program to put files in.
resources_made=0
make_resources() {
    [ "$resources_made" -eq 1 ] && return
    resources_made=1
    mkdir -p "$config/korvane" "$resources" "$shots" "$saves" "$replays" "$profiles"
    rm -f "$shots"/*.png
    local entry base
    for entry in "$KORVANE_RESOURCES"/*; do
        base=$(basename "$entry")
        case $base in
        save | savegame | replays | *.tmp) ;;
        *) ln -s "$entry" "$resources/$base" ;;
        esac
    done
}

# The intro clips left out, and the reminders of units that could still
# move or fire and of money not spent turned off as a player turns them off
# ("do not show this again"): the phases end on the first press. The frame
# loop sleeps `frame_sleep_ms` a pass (the player's "CPUSharing" setting,
# 40 here: a program waiting on a script need not draw flat out beside the
# other tests; -1 never sleeps), read with the preset's settings
# (program_settings_lib.sh). The main menu's demo battle behind the menus
# is off as a player turns it off ("ShowIntro"), unless `menu_demo` is 1:
# it draws a battle a frame and loads its map at each return to the menus,
# and the demo path checks it. Errors are logged (to the standard error
# too). A script may turn off more dialogs in `extra_dialogs` (entries of
# the "dialogs" section) and set more of the "misc" section in
# `extra_misc`: the program finds a section by its name in any case, the
# first of two spellings alone.
write_settings() {
    cat >"$config/korvane/preferences.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
$(preset_entries "${frame_sleep_ms:-40}")
<key>settings.ini#misc</key>
<dict>
<key>ShowIntro</key><string>${menu_demo:-0}</string>
$extra_misc
</dict>
<key>settings.ini#dialogs</key>
<dict>
<key>ShowUnfiredUnits</key><string>0</string>
<key>ShowUnmovedUnits</key><string>0</string>
<key>SpentNotAllMoneyGuerilla</key><string>0</string>
<key>SpentNothingRecruit</key><string>0</string>
$extra_dialogs
</dict>
<key>logging</key>
<dict>
<key>default</key><string>${log_level:-4}</string>
</dict>
$extra_settings
</dict>
</plist>
PLIST
}

shot() {
    [ -n "$window" ] || window=$(xdotool search --onlyvisible --name Korvane 2>/dev/null | head -n 1)
    [ -n "$window" ] && xwd -id "$window" -silent >"$snaps/shot.xwd" 2>/dev/null
}
probe() { "$probe" "$snaps/shot.xwd" "$@"; }
keep() { probe png "$shots/$1.png"; }

# The checks below compare in the shell itself: under load each further
# process a look starts costs it more time than the probe's reading.
# Whether the mean colour of a rectangle is within 10 of r g b.
near() {
    local mean
    mean=$(probe mean "$1" "$2" "$3" "$4") || return 1
    near_mean "$mean" "$5" "$6" "$7"
}
near_mean() {
    local r g b
    read -r r g b <<<"$1"
    ((r >= $2 - 10 && r <= $2 + 10 && g >= $3 - 10 && g <= $3 + 10 && b >= $4 - 10 && b <= $4 + 10))
}
at_least() {
    local n
    n=$(probe "$@") || return 1
    [ "${n%% *}" -ge "$LEAST" ]
}
light() {
    local mean
    mean=$(probe mean "$@") || return 1
    light_mean "$mean"
}
light_mean() {
    local r g b
    read -r r g b <<<"$1"
    ((r > 180 && g > 180 && b > 170))
}

# What the screen shows, by the toolkit's pictures at their places.
main_menu() { near 560 235 790 262 62 76 91 && LEAST=10 at_least bright 590 278 760 294; }
single_menu() { light 330 175 505 255; }
MESSAGE_AREA=(210 190 590 305)
message() { light "${MESSAGE_AREA[@]}"; }
# The question at the bottom left about units that could still act; its
# middle button ends the phase.
QUESTION_AREA=(60 360 440 470)
question() { light "${QUESTION_AREA[@]}"; }
file_dialog() { light 305 407 462 423; }
# The briefing's two buttons, in their colour.
BRIEFING_AREAS=(592 553 672 578 697 553 777 578)
BRIEFING_COLOUR=(64 75 88)
briefing() {
    near "${BRIEFING_AREAS[@]:0:4}" "${BRIEFING_COLOUR[@]}" && near "${BRIEFING_AREAS[@]:4}" "${BRIEFING_COLOUR[@]}"
}
OWN_TURN_AREA=(714 482 792 512)
OWN_TURN_COLOUR=(74 84 96)
own_turn() { near "${OWN_TURN_AREA[@]}" "${OWN_TURN_COLOUR[@]}"; }
# The online lobby (online_xvfb_lib.sh).
LOBBY_AREA=(80 300 460 420)
LOBBY_COLOUR=(19 27 36)

# What the last shot shows, read by one probe run where a look would run
# one a check: seen_message, seen_question, seen_briefing, seen_own_turn
# and seen_lobby set to 1 or 0, as message, question, briefing, own_turn
# and lobby (online_xvfb_lib.sh) would answer.
seen_message=0 seen_question=0 seen_briefing=0 seen_own_turn=0 seen_lobby=0
look_around() {
    local means
    seen_message=0 seen_question=0 seen_briefing=0 seen_own_turn=0 seen_lobby=0
    means=($(probe mean "${MESSAGE_AREA[@]}" -- mean "${QUESTION_AREA[@]}" -- mean "${BRIEFING_AREAS[@]:0:4}" \
        -- mean "${BRIEFING_AREAS[@]:4}" -- mean "${OWN_TURN_AREA[@]}" -- mean "${LOBBY_AREA[@]}")) || return 1
    [ "${#means[@]}" -eq 18 ] || return 1
    light_mean "${means[*]:0:3}" && seen_message=1
    light_mean "${means[*]:3:3}" && seen_question=1
    near_mean "${means[*]:6:3}" "${BRIEFING_COLOUR[@]}" && near_mean "${means[*]:9:3}" "${BRIEFING_COLOUR[@]}" &&
        seen_briefing=1
    near_mean "${means[*]:12:3}" "${OWN_TURN_COLOUR[@]}" && seen_own_turn=1
    near_mean "${means[*]:15:3}" "${LOBBY_COLOUR[@]}" && seen_lobby=1
    return 0
}
# Sets `state` to the first of the kinds named (message, question, briefing,
# own-turn, lobby) that the last shot shows, else to "other".
screen_state() {
    local kind flag
    state=other
    look_around || return 0
    for kind; do
        flag=seen_${kind//-/_}
        [ "${!flag}" -eq 1 ] && state=$kind && return 0
    done
    return 0
}
# The in-game menu's panel, as tall as the shortest menu.
game_menu() { near 282 132 290 468 59 74 90; }
# The picture is there and the map is drawn: many colours in the middle.
map_drawn() { LEAST=500 at_least lit && LEAST=120 at_least colours 100 100 500 400; }

# Waits for the check in the other arguments, taking a screenshot each
# time: up to $1 seconds on a quiet machine, four times that here, where the
# tests share the processors with many builds. A look (a screenshot and a
# probe run) costs about a tenth of a second of processor time at load 40,
# most of it the screenshot, so the waits look twice a second, not flat out.
wait_for() {
    local until=$(($(date +%s) + $1 * 4))
    shift
    while [ "$(date +%s)" -le "$until" ]; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for: $*"
        shot && "$@" && return 0
        sleep 0.5
    done
    fail "not seen within the time: $*"
}

# Clicks at a point of the game's 800 x 600 picture, scaled as shown (the
# picture's proportions kept, centred).
click() {
    local geometry w h sx sy
    geometry=$(xdotool getwindowgeometry "$window")
    [[ $geometry =~ Geometry:\ ([0-9]+)x([0-9]+) ]] || return 1
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]}
    if ((3 * w > 4 * h)); then
        sx=$(((600 * w - 800 * h + 2 * $1 * h) / 1200)) sy=$(($2 * h / 600))
    else
        sx=$(($1 * w / 800)) sy=$(((800 * h - 600 * w + 2 * $2 * w) / 1600))
    fi
    xdotool mousemove --window "$window" "$sx" "$sy" click 1
}
key() { xdotool key --window "$window" "$@"; }

# Clicks at x y until the check in the further arguments holds, three times
# at most, waiting up to $3 seconds (scaled as wait_for scales) after each:
# a busy program may let a click through before its screen answers input.
click_until() {
    local x=$1 y=$2 seconds=$3 attempt until
    shift 3
    for attempt in 1 2 3; do
        click "$x" "$y"
        until=$(($(date +%s) + seconds * 4))
        while [ "$(date +%s)" -le "$until" ]; do
            kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for: $*"
            shot && "$@" && return 0
            sleep 0.5
        done
    done
    fail "not seen after three clicks at $x $y: $*"
}
# Typed a character at a time, each key released at once: a key held down
# while a loaded machine holds up the release repeats on the X server
# ("Ardddent").
type_text() {
    local i
    for ((i = 0; i < ${#1}; ++i)); do
        xdotool type --delay 1 --window "$window" "${1:i:1}"
        sleep 0.08
    done
}

# The main menu's buttons, top to bottom.
MENU_X=673
MENU_SINGLE=286 MENU_HOTSEAT=322 MENU_ONLINE=358 MENU_LOAD=394
MENU_REPLAY=430 MENU_SETTINGS=466 MENU_CREDITS=502 MENU_EXIT=538

# Starts the program and waits for its main menu: the story (lines of text
# on black) ends on one key, pressed once it shows; any further key would
# wait for the menu.
start_program() {
    make_resources
    write_settings
    started=$(date +%s)
    KORVANE_RESOURCES=$resources XDG_CONFIG_HOME=$config XDG_DATA_HOME=$data "$program" 2>"$log" &
    pid=$!
    local until=$(($(date +%s) + 600)) pressed=0 lit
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
}

# Debian's own interpreter when there is one: a version manager's shim in
# front of it costs seconds a call on a busy machine.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
# The middles, in game coordinates, of the densest patches of pixels within
# 40 of colour r g b in the rectangle x0 y0 x1 y1 of the last shot (every
# other pixel counted in 8-pixel cells), one a line, at most MOST of them
# (the optional ninth argument, default 1); fails when there is none.
find_colour() { probe patches "$@"; }

# The phase's title in the right panel, by its mean colour.
PHASE_TITLE_AREA=(590 350 790 364)
phase_title() { probe mean "${PHASE_TITLE_AREA[@]}"; }
# Points of the mini map the camera is moved to while looking for allies.
MINIMAP_POINTS=(700 40 760 40 700 100 760 100 680 70 730 70 780 70 730 20 730 120 690 120 770 120)
# The purchase list: unit cards down the left edge, light at their tops.
PURCHASE_AREAS=(10 2 110 8 10 123 110 127)
purchase_list() { light "${PURCHASE_AREAS[@]:0:4}" || light "${PURCHASE_AREAS[@]:4}"; }
# The list's cards by price, dearest first: the fifth, second and first
# card cost 4, 2 and 1 for either race.
CARDS_BY_PRICE=(540 180 60)

# A step of a long phase, with the seconds since the start, for the log.
trace() { echo "[$((EPOCHSECONDS - started)) s] $*"; }

# Whether two mean colours ("r g b") differ by at most 2 in each channel.
means_close() {
    [ -n "$1" ] && [ -n "$2" ] || return 1
    local r g b r2 g2 b2
    read -r r g b <<<"$1"
    read -r r2 g2 b2 <<<"$2"
    ((r - r2 <= 2 && r2 - r <= 2 && g - g2 <= 2 && g2 - g <= 2 && b - b2 <= 2 && b2 - b <= 2))
}

# Waits until the camera stands still: two screenshots in a row whose mean
# colours of the map differ by at most 2 (the sea's waves and the units'
# idle motion never stop, so an exact match may never come).
camera_still() {
    local before= now until=$(($(date +%s) + 20 * 4))
    while [ "$(date +%s)" -le "$until" ]; do
        shot || continue
        now=$(probe mean 130 40 570 490)
        means_close "$before" "$now" && return 0
        before=$now
        sleep 0.3
    done
    echo "the camera still moved after 80 s"
}

# The dots of hexes marked in the colours given as r,g,b words, in the
# rectangle x0 y0 x1 y1: the middles of small patches, close together (a
# hex seen from afar), as x,y words, the densest first for each colour.
#   dots X0 Y0 X1 Y1 R,G,B...
dots() {
    local queries=()
    dot_queries "$@"
    dots_found
}
# The probe's queries for those dots, added to the caller's `queries`, so
# that one reading of the shot answers several rectangles and colours.
dot_queries() {
    local x0=$1 y0=$2 x1=$3 y1=$4 colour
    shift 4
    for colour; do
        # shellcheck disable=SC2086
        queries+=(-- patches "$x0" "$y0" "$x1" "$y1" ${colour//,/ } 40 12 3)
    done
}
dots_found() { probe "${queries[@]:1}" | tr ' \n' ', '; }

# The words of $2 (x,y) not within $3 pixels (default 12) of a point in $1:
# a click already given there did not help, or must not be repeated (a
# second click on a unit bought in this phase sells it back).
fresh() {
    awk -v seen="$1" -v found="$2" -v r="${3:-12}" 'BEGIN {
        n = split(seen, s, " "); m = split(found, f, " ")
        for (j = 1; j <= m; ++j) {
            split(f[j], p, ",")
            for (i = 1; i <= n; ++i) {
                split(s[i], q, ",")
                if ((p[1] - q[1]) ^ 2 + (p[2] - q[2]) ^ 2 < r * r) break
            }
            if (i > n) printf "%s ", f[j]
        }
    }'
}

# The first patch of colour r g b in the rectangle x0 y0 x1 y1 (the
# arguments after $1, as find_colour takes them) that is not near one of the
# points in $1 (x,y words), as x,y.
fresh_patch() {
    local seen=$1 found
    shift
    found=$(fresh "$seen" "$(find_colour "$@" 14 | tr ' \n' ', ')" 16)
    [ -n "${found// /}" ] || return 1
    echo "${found%% *}"
}

# Spends the selected ally's disclosure money as a player would, in few
# clicks: the dearest unit it pays for on lit hexes until none is lit (the
# money no longer pays for it), then the cheaper ones. The list closes when the
# money is spent; a dialog (the offer to end the phase) ends the spending.
# The hexes clicked are added to `bought`. When no hex was lit in sight, the
# camera is scrolled (arrow keys held) towards the ally, last seen at the
# point in `ally`, which is then taken as nearer the middle.
bought= ally=400,300
# The hexes lit for a purchase: yellow dots, or deep green ones on some
# land; the paler yellow-green of bright grass is not taken for one.
LIT_COLOURS="200,210,45 20,160,20"
# Those in sight: the map right of the cards, up to the small map above the
# right panel.
lit_dots() {
    local queries=()
    # shellcheck disable=SC2086
    dot_queries 130 40 660 335 $LIT_COLOURS
    # shellcheck disable=SC2086
    dot_queries 130 335 570 490 $LIT_COLOURS
    dots_found
}
lit_hexes() { fresh "$bought" "$(lit_dots)"; }
lit_hex() {
    local found
    found=$(lit_hexes)
    [ -n "${found// /}" ] || return 1
    echo "${found%% *}"
}
# A card the money does not pay for is greyed: its left edge darker.
card_area() { echo 4 $(($1 - 50)) 10 $(($1 + 40)); }
card_affordable() {
    local mean
    mean=$(probe mean $(card_area "$1")) || return 1
    ((${mean%% *} > 190))
}
# The dearest card the money pays for, by its place (CARDS_BY_PRICE), or 0.
dearest_card() {
    local y
    for y in "${CARDS_BY_PRICE[@]}"; do
        card_affordable "$y" && echo "$y" && return 0
    done
    echo 0
}
spend_money() {
    local y at before=$bought
    for y in "${CARDS_BY_PRICE[@]}"; do
        purchase_list || return 0
        card_affordable "$y" || continue
        click 60 "$y"
        trace "card at $y chosen"
        sleep 0.5
        # Bought until the list closes (or the offer to end the phase
        # covers it): the money is spent, and what looks lit beside the
        # dialog is bright grass.
        while shot && ! message && purchase_list && at=$(lit_hex); do
            bought="$bought $at"
            trace "a unit bought at $at"
            click "${at%,*}" "${at#*,}"
            sleep 0.8
        done
        message && return 0
    done
    if [ "$bought" = "$before" ] && purchase_list; then
        local x=${ally%,*} y=${ally#*,} keys=
        [ "$x" -lt 250 ] && keys="$keys Left" x=$((x + 150))
        [ "$x" -gt 450 ] && keys="$keys Right" x=$((x - 150))
        [ "$y" -lt 165 ] && keys="$keys Up" y=$((y + 150))
        [ "$y" -gt 365 ] && keys="$keys Down" y=$((y - 150))
        ally=$x,$y
        [ -n "$keys" ] || return 0
        trace "no hex lit: the camera scrolled$keys"
        # shellcheck disable=SC2086
        xdotool keydown --window "$window" $keys
        sleep 0.6
        # shellcheck disable=SC2086
        xdotool keyup --window "$window" $keys
        camera_still
    fi
}

# A side's disclosure phase, where a side must disclose its hidden allies
# before its turn can end. The phase's first dialog shows the allies (the
# camera visits each); the end button then ends the phase or says more
# must be disclosed. Allies (hexes outlined in red for the aliens, green
# for the humans) are looked for on the screen, and over the mini map when
# none is in sight, away from the units just bought (a click on one sells
# it back), and disclosed; each disclosed ally's money is spent; the
# offer to end the phase that follows the last is taken. A dialog's left
# button of two shows the allies, discloses or ends the phase; a notice's
# one button closes it. Returns when the phase or the turn has ended.
disclose_allies() {
    local title= next=0 at ended=0 tried= saved until=$(($(date +%s) + 240 * 4))
    saved=$(autosaves)
    bought=
    camera_still
    while :; do
        [ "$(date +%s)" -le "$until" ] || fail "the disclosure phase did not end"
        kill -0 "$pid" 2>/dev/null || fail "the program ended in the disclosure phase"
        # The turn ended (the game saved itself): the caller counts it.
        [ "$(autosaves)" = "$saved" ] || return 0
        shot || continue
        local means
        means=($(probe mean "${MESSAGE_AREA[@]}" -- mean "${PHASE_TITLE_AREA[@]}" -- mean "${PURCHASE_AREAS[@]:0:4}" \
            -- mean "${PURCHASE_AREAS[@]:4}")) && [ "${#means[@]}" -eq 12 ] || continue
        if light_mean "${means[*]:0:3}"; then
            [ -f "$shots/disclosure.png" ] || keep disclosure
            click 320 338
            sleep 0.7
            shot && message && click 398 338 && sleep 0.7
            continue
        fi
        [ -n "$title" ] || title=${means[*]:3:3}
        [ "${means[*]:3:3}" != "$title" ] && return 0
        if light_mean "${means[*]:6:3}" || light_mean "${means[*]:9:3}"; then
            spend_money
        elif [ "$ended" -eq 0 ]; then
            click 752 498
            ended=1
            sleep 1
        elif at=$(fresh_patch "$tried $bought" 10 20 570 490 215 80 50) ||
            at=$(fresh_patch "$tried $bought" 10 20 570 490 160 245 95); then
            tried="$tried $at" ally=$at
            trace "an ally looked for at $at"
            click "${at%,*}" "${at#*,}"
            sleep 1
        else
            tried= bought=
            trace "no ally in sight: the small map clicked at ${MINIMAP_POINTS[$next]},${MINIMAP_POINTS[$((next + 1))]}"
            click "${MINIMAP_POINTS[$next]}" "${MINIMAP_POINTS[$((next + 1))]}"
            next=$(((next + 2) % ${#MINIMAP_POINTS[@]}))
            camera_still
        fi
    done
}

# Run by play_turns at the first phase of each turn a player plays, when set.
turn_start=

# Run by play_turns each time it counts a turn (an automatic save), when set.
on_autosave=

# Whether play_turns expects the map in the middle of its first screenshot
# of a player's phase (a loaded game's camera may look past it).
check_map=1

autosaves() { stat -c %Y.%s "$saves/autosave.svg" 2>/dev/null; }

# Plays the player's side for $1 turns against the computer (or, in hot
# seat, both sides' halves: each handed-over side is a turn here):
# messages closed, the briefing skipped, each phase ended. A turn is
# counted when the program saves automatically at its end. The first
# screenshot of each kind goes to the shots folder with prefix $2.
play_turns() {
    local want=$1 prefix=$2 turns=0 last seen_map=0 state last_state= now messages=0 started_turn=
    last=$(autosaves)
    local until=$(($(date +%s) + ${3:-400}))
    seen_own_turn=0 seen_message=0
    while [ "$turns" -lt "$want" ] || [ "$seen_own_turn" -eq 0 ] || [ "$seen_message" -eq 1 ]; do
        [ "$(date +%s)" -le "$until" ] || fail "$want turns not played within the time ($turns done)"
        kill -0 "$pid" 2>/dev/null || fail "the program ended during the game"
        sleep 0.3
        shot || continue
        now=$(autosaves)
        if [ -n "$now" ] && [ "$now" != "$last" ]; then
            turns=$((turns + 1))
            last=$now
            [ -z "$on_autosave" ] || $on_autosave
        fi
        screen_state message question briefing own-turn
        [ "$state" != "$last_state" ] && echo "turn $((turns + 1)): $state after $(($(date +%s) - started)) s"
        last_state=$state
        if [ "$state" = message ]; then
            messages=$((messages + 1))
            [ "$messages" -le 4 ] && keep "$prefix-message-$messages"
            key Return
        elif [ "$state" = question ]; then
            [ ! -f "$shots/$prefix-question.png" ] && keep "$prefix-question"
            # Space is the question's default button (hold the fire, end
            # anyway), whether it has two buttons or three.
            key space
            sleep 1
        elif [ "$state" = briefing ]; then
            keep "$prefix-briefing"
            key Escape
        elif [ "$state" = own-turn ] && [ "$turns" -lt "$want" ]; then
            if [ -n "$turn_start" ] && [ "$started_turn" != "$turns" ]; then
                started_turn=$turns
                $turn_start
                continue
            fi
            if [ "$seen_map" -eq 0 ]; then
                [ "$check_map" -eq 0 ] || map_drawn || fail "the game screen shows no map"
                keep "$prefix-game-screen"
                seen_map=1
            fi
            key space
        fi
    done
    [ "$seen_map" -eq 1 ] || [ "$want" -eq 0 ] || fail "the game screen was never seen at a player's phase"
}

# The in-game menu's buttons (a training game's).
GAME_MENU_X=408
GAME_MENU_SAVE=298 GAME_MENU_QUIT=441 GAME_MENU_LEAVE=477

# The in-game menu's entries, by its panel's top edge: a column of entries
# 36 apart, centred, ten in a training, scenario or campaign game; two
# fewer in a hot-seat or deathmatch game (no objectives, no restart); while
# the other side's moves are shown neither the objectives nor the save and
# load (seven, or six in a hot-seat game); five in a replay. The panel is
# lighter at its top.
game_menu_entries() {
    local n
    for n in 10 9 8 7 6 5; do
        near 282 $((60 + (10 - n) * 18)) 290 $((72 + (10 - n) * 18)) 74 84 90 && echo $n && return 0
    done
    return 1
}

# The exit through the in-game menu (its entry third from the bottom), the
# menu kept as a screenshot and, when $1 is given, seen to hold $1 entries
# (a menu opened while the other side's moves are shown has fewer: it is
# closed, and opened again on the player's own turn); the program ends
# cleanly, with no assertion line and no text missing from the tables.
menu_or_message() { game_menu || message; }
own_turn_or_message() { own_turn || message; }
quit_from_game() {
    local n= tries=0 deadline
    while :; do
        tries=$((tries + 1))
        [ "$tries" -le 12 ] || fail "the in-game menu${1:+ with $1 entries} did not open (last seen: ${n:-none})"
        shot || continue
        # A message shown late (the next phase's introduction, the
        # greeting at a hand-over) is closed first.
        if message; then
            key Return
            sleep 0.5
            continue
        fi
        if ! game_menu; then
            # A key pressed while a busy program changes its screen may go
            # unanswered: pressed again when neither the menu nor a message
            # came within the time (four times 10 s, as wait_for).
            key Escape
            deadline=$(($(date +%s) + 40))
            while [ "$(date +%s)" -le "$deadline" ]; do
                kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for the in-game menu"
                shot && menu_or_message && break
                sleep 0.2
            done
            continue
        fi
        # The panel seen but its top edge not (yet): look again.
        n=$(game_menu_entries) || { sleep 0.3; continue; }
        { [ -z "${1:-}" ] || [ "$n" = "$1" ]; } && break
        key Escape
        wait_for 60 own_turn_or_message
    done
    keep game-menu
    click $GAME_MENU_X $((261 + 18 * n))
    expect_clean_end
}

expect_clean_end() {
    local until=$(($(date +%s) + 60)) status
    while kill -0 "$pid" 2>/dev/null; do
        [ "$(date +%s)" -le "$until" ] || fail "the program still runs a minute after the quit"
        shot && message && key Return
        sleep 0.3
    done
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
    local asserts
    asserts=$(grep '\[assert\]' "$log" | grep -v -F "${allowed_assert:-no assertion is allowed}")
    if [ -n "$asserts" ]; then
        fail "$(echo "$asserts" | wc -l) assertion lines, the first: $(echo "$asserts" | head -n 1)"
    fi
    if grep -q "key not found" "$log"; then
        fail "texts missing from the tables: $(grep -o "Record for '[^']*'" "$log" | sort -u | tr '\n' ' ')"
    fi
    echo "played through in $(($(date +%s) - started)) s"
}
