#!/bin/bash
# A hot-seat game of two turn pairs from the hot-seat menu: the two
# commanders named in the names dialog, both sides played at one screen,
# each side greeted by name when the other hands over; then the exit.
#   game_program_hotseat.sh PROGRAM PROBE SHOTS
program=$1
probe=$2
shots=$3
name=hotseat
# The question before each disclosure turned off, as a player does.
extra_dialogs='<key>SureDisclose</key><string>0</string>'
. "$(dirname "$0")/game_program_lib.sh"

names() { light 215 303 355 322 && light 400 303 540 322; }
# A name field with text in it: dark letters on the light field (an empty
# field shows at most its blinking caret).
named() { LEAST=30 at_least colours "$@"; }
caret_in_second() { [ "$(probe colours 401 305 539 320)" -ge 2 ] && [ "$(probe colours 401 305 539 320)" -lt 30 ]; }
hotseat_menu() { single_menu; }

start_program
click_until $MENU_X $MENU_HOTSEAT 20 hotseat_menu
# The smallest war: sixteen countries and no army on either side yet.
click 400 405
sleep 1
keep 01-hotseat-menu
click_until 580 537 20 names
keep 02-names-dialog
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

# Each side's end of turn saves the game: four saves are two turn pairs.
# A side discloses its hidden allies first: its turn cannot end before.
# The greeting of each side by name at the hand-over is among the messages
# kept.
turn_start=disclose_allies
on_autosave=save_seen
play_turns 4 04 900
keep 05-third-turn
map_drawn || fail "the map is not drawn on the third turn"
# The aliens moved first, then the sides took turns; the save is the hot
# seat's, of the scenario chosen, with both names as typed.
[ "$races" = " 1 0 1 0" ] || fail "the saves' sides were$races, not 1 0 1 0"
set -- $(read_save)
case $1 in *orvanth_open.scn) ;; *) fail "the save's scenario is $1" ;; esac
[ $(($3 & 32)) -eq 32 ] || fail "the save's game type $3 is not hot seat"
[ "${4:-}" = Ardent ] && [ "${5:-}" = Vesper ] || fail "the save's names are '${4:-}' '${5:-}'"
quit_from_game
exit 0
