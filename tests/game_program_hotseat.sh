#!/bin/bash
# A hot-seat game of two turn pairs from the hot-seat menu: the two
# commanders named in the names dialog, both sides played at one screen,
# each side greeted by name when the other hands over; then the exit.
#   game_program_hotseat.sh PROGRAM PROBE SHOTS
program=$1
probe=$2
shots=$3
name=hotseat
. "$(dirname "$0")/game_program_lib.sh"

names() { light 215 303 355 322 && light 400 303 540 322; }
# A name field with text in it: dark letters on the light field (an empty
# field shows at most its blinking caret).
named() { LEAST=30 at_least colours "$@"; }
caret_in_second() { [ "$(probe colours 401 305 539 320)" -ge 2 ] && [ "$(probe colours 401 305 539 320)" -lt 30 ]; }
hotseat_menu() { single_menu; }

start_program
click_until $MENU_X $MENU_HOTSEAT 20 hotseat_menu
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

# Each side's end of turn saves the game: four saves are two turn pairs.
# A side discloses its hidden allies first: its turn cannot end before.
# The greeting of each side by name at the hand-over is among the messages
# kept.
turn_start=disclose_allies
play_turns 4 04 900
keep 05-third-turn
map_drawn || fail "the map is not drawn on the third turn"
quit_from_game
exit 0
