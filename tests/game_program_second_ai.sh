#!/bin/bash
# The second computer player chosen through its settings ("misc": UseNewAi
# for a red computer side, UseNewAi2 for any other), a game saved against
# the first one loaded from the main menu, and one more turn played against
# the second; then the exit.
#   game_program_second_ai.sh PROGRAM PROBE SHOTS SAVED_GAME
program=$1
probe=$2
shots=$3
saved=$4
name=second-ai
extra_misc='<key>UseNewAi</key><string>1</string>
<key>UseNewAi2</key><string>1</string>'
# The computer players' progress lines are debug lines: every line is
# logged and mirrored on standard error, where the script reads them.
log_level=1
export KORVANE_LOG_STDERR=1
. "$(dirname "$0")/game_program_lib.sh"

[ -s "$saved" ] || fail "no saved game at $saved (korvane_game_program_play_xvfb leaves it)"
make_resources
mkdir -p "$saves"
cp "$saved" "$saves/e2etest.svg"

start_program
click_until $MENU_X $MENU_LOAD 10 file_dialog
keep 01-load-dialog
key Return
wait_for 60 own_turn
keep 02-loaded

# Only the second computer player's moves from here on: the first one logs
# its stages, the second does not.
marks=$(grep -c "MANAGEMENT DONE" "$log")
moves=$(grep -c "AI has made move" "$log")
check_map=0
play_turns 1 03
keep 04-next-turn
[ "$(grep -c "AI has made move" "$log")" -gt "$moves" ] || fail "no computer move after the load"
[ "$(grep -c "MANAGEMENT DONE" "$log")" -eq "$marks" ] || fail "the first computer player moved, not the second"
quit_from_game
exit 0
