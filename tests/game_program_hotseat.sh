#!/bin/bash
# A hot-seat game of two turn pairs: both sides played at one screen, each
# handing over to the other; then the exit.
#   game_program_hotseat.sh PROGRAM PROBE SHOTS
program=$1
probe=$2
shots=$3
name=hotseat
. "$(dirname "$0")/game_program_lib.sh"

start_program
click $MENU_X $MENU_HOTSEAT
wait_for 20 single_menu
keep 01-hotseat-menu
click 580 537
sleep 3
shot
keep 02-after-start
play_turns 4 03
keep 04-fifth-turn
quit_from_game
exit 0
