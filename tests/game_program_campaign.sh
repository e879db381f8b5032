#!/bin/bash
# The campaign's first step from the single-player menu: its briefing plays
# (kept at a few moments), is skipped, and the game screen follows with the
# step's map and units; then the exit.
#   game_program_campaign.sh PROGRAM PROBE SHOTS
program=$1
probe=$2
shots=$3
name=campaign
. "$(dirname "$0")/game_program_lib.sh"

start_program
click $MENU_X $MENU_SINGLE
wait_for 20 single_menu
click 346 242
sleep 1
shot
keep 01-campaigns
click 580 537

until=$(($(date +%s) + 90))
while :; do
    [ "$(date +%s)" -le "$until" ] || fail "no briefing within the time"
    kill -0 "$pid" 2>/dev/null || fail "the program ended before the briefing"
    sleep 0.3
    shot || continue
    briefing && break
    message && key Return
done
keep 02-briefing
sleep 4
shot && keep 03-briefing-later
key Escape
play_turns 0 04
wait_for 30 own_turn
wait_for 10 map_drawn
keep 05-game-screen
quit_from_game
exit 0
