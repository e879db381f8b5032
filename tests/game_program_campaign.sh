#!/bin/bash
# The campaign's first step from the single-player menu: its briefing plays
# (kept at a few moments: camera moves, units, speech balloons) and is
# skipped, and the game screen follows with the step's map and units; then
# the exit.
#   game_program_campaign.sh PROGRAM PROBE SHOTS
program=$1
probe=$2
shots=$3
name=campaign
. "$(dirname "$0")/game_program_lib.sh"

# A speech balloon of the briefing: a large light box above the map, where
# the camera puts the speaking unit.
balloon() {
    local x y
    for x in 200 270 340 410; do
        for y in 120 180 240; do
            light $x $y $((x + 270)) $((y + 110)) && return 0
        done
    done
    return 1
}

start_program
click_until $MENU_X $MENU_SINGLE 20 single_menu
click 346 242
sleep 1
shot
keep 01-campaigns
click 580 537

# The phase's message first, then the briefing.
until=$(($(date +%s) + 120))
while :; do
    [ "$(date +%s)" -le "$until" ] || fail "no briefing within the time"
    kill -0 "$pid" 2>/dev/null || fail "the program ended before the briefing"
    sleep 0.3
    shot || continue
    briefing && break
    message && key Return
done
keep 02-briefing
wait_for 30 balloon
keep 03-balloon
sleep 4
shot
keep 04-briefing-later

# Escape skips the briefing; at its end its second button goes on.
key Escape
until=$(($(date +%s) + 60))
while ! own_turn || message; do
    [ "$(date +%s)" -le "$until" ] || fail "no game screen after the briefing"
    kill -0 "$pid" 2>/dev/null || fail "the program ended after the briefing"
    sleep 0.5
    shot || continue
    if message; then key Return; elif briefing; then click 737 564; fi
done
wait_for 10 map_drawn
keep 05-game-screen
quit_from_game
exit 0
