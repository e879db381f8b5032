#!/bin/bash
# A hot-seat game of two turn pairs: the two commanders named, both sides
# played at one screen, each handing over to the other; then the exit.
#   game_program_hotseat.sh PROGRAM PROBE SHOTS
program=$1
probe=$2
shots=$3
name=hotseat
. "$(dirname "$0")/game_program_lib.sh"

names() { light 215 303 355 322 && light 400 303 540 322; }

start_program
click_until $MENU_X $MENU_HOTSEAT 20 single_menu
keep 01-hotseat-menu
click_until 580 537 20 names
# One commander named at a time: the second dialog shows the first name.
sleep 2
type_text Ardent
key Return
sleep 4
wait_for 20 names
type_text Vesper
shot
keep 02-names
key Return

# Each side's end of turn saves the game: four saves are two turn pairs.
play_turns 4 03 1500
keep 04-third-turn
map_drawn || fail "the map is not drawn on the third turn"
quit_from_game
exit 0
