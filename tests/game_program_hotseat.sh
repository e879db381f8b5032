#!/bin/bash
# A hot-seat game of two turn pairs from the hot-seat menu: the two
# commanders named in the names dialog, both sides played at one screen,
# each side greeted by name when the other hands over; then the exit.
#   game_program_hotseat.sh PROGRAM PROBE SHOTS
program=$1
probe=$2
shots=$3
name=hotseat
# Turned off as a player turns them off: the question before each
# disclosure, the explanation of a click outside the country being paid
# for and the notices of the opponent's disclosures; the moves of the other
# side are shown at the fastest speed.
extra_dialogs='<key>SureDisclose</key><string>0</string>
<key>ExplainWrongDsclClicks</key><string>0</string>
<key>EnemyDisclose</key><string>0</string>'
extra_misc='<key>combat_speed</key><string>3</string>'
. "$(dirname "$0")/game_program_lib.sh"

names() { light 215 303 355 322 && light 400 303 540 322; }
# A name field with text in it: dark letters on the light field (an empty
# field shows at most its blinking caret).
named() { LEAST=30 at_least colours "$@"; }
caret_in_second() { [ "$(probe colours 401 305 539 320)" -ge 2 ] && [ "$(probe colours 401 305 539 320)" -lt 30 ]; }
hotseat_menu() { single_menu; }

start_program
click_until $MENU_X $MENU_HOTSEAT 20 hotseat_menu
# Orvanth Open War, the list's fourth entry: sixteen countries and no army
# on either side yet (the entry, then the start button: the program takes
# the clicks in order).
click 400 427
keep 01-hotseat-menu
click_until 580 537 20 names
# The first field holds the focus; Return with the second one empty moves
# the focus there.
type_text Ardent
wait_for 10 named 216 305 354 320
key Return
wait_for 10 caret_in_second
type_text Vesper
wait_for 10 named 401 305 539 320
keep 03-names
key Return

# The automatic save as the game stores it (a packet: a count of records,
# each a type, a length and its bytes): the scenario's path, the race of the
# side whose turn ended, the game type's bits and, in hot seat, the two
# names. Prints "scenario race type name1 name2".
read_save() {
    "$python" - "$saves/autosave.svg" <<'PY'
import struct, sys
d = open(sys.argv[1], "rb").read()
count, at, records = struct.unpack_from("<i", d, 0)[0], 4, []
if not 0 < count < 64:
    sys.exit("not a saved game: %d records" % count)
for _ in range(count):
    kind, size = struct.unpack_from("<ii", d, at)
    if size < 0 or at + 8 + size > len(d):
        sys.exit("a record runs past the end of the file")
    records.append((kind, d[at + 8:at + 8 + size]))
    at += 8 + size
text = lambda r: r[1].split(b"\0")[0].decode("latin-1")
number = lambda r: struct.unpack_from("<i", r[1], 0)[0]
race, bits = number(records[2]), number(records[3])
# The other side's history (record 8) is there only before the humans' first
# turn has ended; the names follow it.
names = [text(r) for r in records[7:10] if r[0] == 1]
print(text(records[1]).replace(" ", "_"), race, bits, *names[:2])
PY
}
races=
save_seen() {
    local fields
    fields=$(read_save) || fail "the automatic save does not read"
    races="$races $(echo "$fields" | cut -d ' ' -f 2)"
    echo "saved: $fields"
}

# A side's first turn cannot end before it has disclosed its hidden allies
# and spent their money. Played as a player with the map in view: the
# introduction of the disclosure phase is answered by the tour of the
# allies, which ends with the camera on the last one; the camera is then
# drawn back (the mouse wheel) to show the land around, and moved on with
# the arrow keys while no ally is in sight. The allies' hexes are marked
# with dots in the side's colour (the aliens' orange, the humans' green); a
# click on one discloses that ally, and the same places, clicked again with
# a unit chosen in the purchase list, buy units there until its money is
# spent (the dearest unit the money pays for first: the list's fifth,
# second and first cards cost 4, 2 and 1). A click in another country while
# one is being paid for does nothing, nor does a click that the money no
# longer pays for. The last purchase brings the offer to end the phase,
# which play_turns takes.
ALLY_DOTS=("225,145,85" "60,210,60")

# What the last shot shows: "M L C" (M 1 when a message is up, L 1 when the
# purchase list is, C the dearest card the money pays for, 0 for none),
# then the dots of the colours given in the rectangle, as dots finds them.
#   look X0 Y0 X1 Y1 [R,G,B ...]
look() {
    local m=0 l=0 c=0 y queries=(-- mean "${MESSAGE_AREA[@]}" -- mean "${PURCHASE_AREAS[@]:0:4}" -- mean "${PURCHASE_AREAS[@]:4}") found
    for y in "${CARDS_BY_PRICE[@]}"; do
        queries+=(-- mean $(card_area "$y"))
    done
    dot_queries "$@"
    # One probe run: the means, one a line, then the dots.
    mapfile -t found < <(probe "${queries[@]:1}")
    [ "${#found[@]}" -ge $((3 + ${#CARDS_BY_PRICE[@]})) ] || { echo "0 0 0"; return; }
    light_mean "${found[0]}" && m=1
    if light_mean "${found[1]}" || light_mean "${found[2]}"; then
        l=1
        for y in "${!CARDS_BY_PRICE[@]}"; do
            ((${found[3 + y]%% *} > 190)) && c=${CARDS_BY_PRICE[$y]} && break
        done
    fi
    echo "$m $l $c $(printf '%s\n' "${found[@]:$((3 + ${#CARDS_BY_PRICE[@]}))}" | tr ' \n' ', ')"
}
# A click at a point of the game's picture, the window's scale (in
# thousandths) and margins taken once.
scale=
tap() {
    if [ -z "$scale" ]; then
        scale=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p' | awk -Fx '{
            s = $1 / 800; if (600 * s > $2) s = $2 / 600
            printf "%d %d %d", s * 1000, ($1 - 800 * s) / 2, ($2 - 600 * s) / 2 }')
    fi
    local s=${scale%% *} margins=${scale#* } x=$1 y=$2
    shift 2
    [ $# -gt 0 ] || set -- 1
    xdotool mousemove --window "$window" $((${margins% *} + x * s / 1000)) $((${margins#* } + y * s / 1000)) click "$@"
}
listed() { purchase_list; }
# As wait_for, but fails quietly: up to $1 seconds (four times that here).
wait_until() {
    local until=$(($(date +%s) + $1 * 4))
    shift
    while [ "$(date +%s)" -le "$until" ]; do
        shot && "$@" && return 0
        sleep 0.2
    done
    return 1
}
# The mouse wheel turned up over the map: the camera draws back.
draw_back() { tap 350 300 --repeat 20 --delay 30 4; }
# Waits until the map's picture stays the same (within means_close of where
# it stopped) for a second and a half (the tour of the allies stops only a
# moment at each).
camera_settled() {
    local before= now since=$(date +%s%N) until=$(($(date +%s) + 30 * 4))
    while [ "$(date +%s)" -le "$until" ]; do
        shot || continue
        now=$(probe mean 130 40 570 490)
        if ! means_close "$before" "$now"; then
            before=$now since=$(date +%s%N)
        elif [ $(($(date +%s%N) - since)) -ge 1500000000 ]; then
            return 0
        fi
        sleep 0.2
    done
}
# The camera settled with no message left (the introduction of the phase,
# shown a moment after its title, is answered by the tour of the allies).
settle() {
    while camera_settled && message; do
        key Return
        sleep 0.5
    done
}
PANS=(Down Left Up Up Right Right Down Down Down Left Left Left)
# The camera moved by an arrow key held half a second.
pan_camera() {
    xdotool keydown --window "$window" "$1"
    sleep 0.5
    xdotool keyup --window "$window" "$1"
    camera_still
}
disclosure_title=
first_turn_disclosure() {
    [ "$turns" -lt 2 ] || return 0
    local side=$turns marks=${ALLY_DOTS[$turns]} places= buy= used= at chosen= unlit=0 pan=0 lit_pan=0 i until=$(($(date +%s) + 180 * 4))
    if [ "$side" -eq 0 ]; then
        # The aliens' first turn is its disclosure phase alone.
        settle
        disclosure_title=$(phase_title)
    else
        # The humans end their combat and deployment phases first; each
        # message and question is answered as play_turns answers it.
        for i in $(seq 12); do
            shot || continue
            if message; then
                key Return
                sleep 0.5
            elif question; then
                key space
                sleep 1
            elif [ "$(phase_title)" = "$disclosure_title" ]; then
                break
            elif own_turn; then
                key space
                sleep 1
            fi
        done
        settle
    fi
    echo "disclosure from $(($(date +%s) - started)) s"
    # What each step saw and did, shown when the phase does not end.
    local trail="$shots/disclosure-$side.trail"
    : >"$trail"
    draw_back
    settle
    while :; do
        if [ "$(date +%s)" -gt "$until" ]; then
            echo "the phase's last steps (seconds, what was seen or done):"
            tail -n 40 "$trail"
            fail "the first disclosure phase did not end"
        fi
        shot || { echo "$(($(date +%s) - started)) no screenshot" >>"$trail"; continue; }
        # shellcheck disable=SC2086
        set -- $(look 130 20 570 490 "$marks")
        echo "$(($(date +%s) - started)) look $(echo "$*" | cut -c 1-100)" >>"$trail"
        [ "$1" = 1 ] && break
        if [ "$2" = 1 ]; then
            # Paying for the ally just disclosed.
            [ -f "$shots/04-purchase-$side.png" ] || keep "04-purchase-$side"
            if [ "$3" != "$chosen" ] && [ "$3" != 0 ]; then
                echo "$(($(date +%s) - started)) card $3" >>"$trail"
                tap 60 "$3"
            fi
            chosen=$3
            if [ -z "${buy// /}" ]; then
                buy=$(fresh "$used" "$(lit_dots)")
                if [ -z "${buy// /}" ]; then
                    # The lit hexes may be drawn a moment after the list; a
                    # click on a unit (the ally's own) puts them out: the
                    # card chosen again lights them. None in sight after
                    # that: the country is out of sight, and the camera is
                    # moved on (lit hexes are free: no click there sells).
                    unlit=$((unlit + 1))
                    if [ "$unlit" -eq 3 ]; then
                        [ "$chosen" = 0 ] || tap 60 "$chosen"
                    elif [ "$unlit" -ge 5 ]; then
                        [ "$lit_pan" -lt ${#PANS[@]} ] || fail "no lit hex to buy on for side $side"
                        echo "$(($(date +%s) - started)) no lit hex: pan ${PANS[$lit_pan]}" >>"$trail"
                        pan_camera "${PANS[$lit_pan]}"
                        lit_pan=$((lit_pan + 1)) unlit=3 used=
                        continue
                    fi
                    sleep 0.5
                    continue
                fi
                unlit=0 lit_pan=0
            fi
            at=${buy%% *}
            buy=${buy#"$at"} buy=${buy# }
            used="$used $at"
            echo "$(($(date +%s) - started)) buy at $at with card $chosen" >>"$trail"
            tap "${at%,*}" "${at#*,}"
            sleep 0.2
            continue
        fi
        chosen=
        shift 3
        places=$(fresh "$used" "$*")
        if [ -z "${places// /}" ]; then
            [ "$pan" -lt ${#PANS[@]} ] || fail "no hidden ally of side $side found"
            echo "$(($(date +%s) - started)) no ally: pan ${PANS[$pan]}" >>"$trail"
            pan_camera "${PANS[$pan]}"
            pan=$((pan + 1)) used=
            continue
        fi
        # The ally's hexes are the dots that go when it is disclosed.
        at=${places%% *}
        used="$used $at"
        echo "$(($(date +%s) - started)) disclose at $at" >>"$trail"
        tap "${at%,*}" "${at#*,}"
        if wait_until 3 listed; then
            # The ally's dots go a moment after the list shows.
            for i in 1 2 3 4 5; do
                shot || continue
                # shellcheck disable=SC2086
                set -- $(look 130 20 570 490 "$marks")
                shift 3
                buy=$(fresh "$*" "$places")
                [ -z "$(fresh "$*" "$at")" ] || break
                sleep 0.4
            done
        fi
    done
    echo "disclosed and paid for by $(($(date +%s) - started)) s"
}

# Each side's end of turn saves the game: four saves are two turn pairs.
# The greeting of each side by name at the hand-over is among the messages
# kept.
turn_start=first_turn_disclosure
on_autosave=save_seen
play_turns 4 04 1800
keep 05-third-turn
map_drawn || fail "the map is not drawn on the third turn"
# The aliens moved first, then the sides took turns; the save is the hot
# seat's, of the scenario chosen, with both names as typed.
[ "$races" = " 1 0 1 0" ] || fail "the saves' sides were$races, not 1 0 1 0"
set -- $(read_save)
case $1 in *orvanth_open.scn) ;; *) fail "the save's scenario is $1" ;; esac
[ $(($3 & 32)) -eq 32 ] || fail "the save's game type $3 is not hot seat"
[ "${4:-}" = Ardent ] && [ "${5:-}" = Vesper ] || fail "the save's names are '${4:-}' '${5:-}'"
# The in-game menu of a hot-seat game offers neither the objectives nor the
# restart: eight entries.
quit_from_game 8
exit 0
