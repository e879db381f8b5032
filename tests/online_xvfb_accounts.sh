#!/bin/bash
# Two players meet online through the game program against the test server
# program, each on an X server of his own with his own settings and save
# folders, both starting without a profile: each registers through the
# new-player dialog, the first challenges the second from the challenge
# dialog's players list, the second accepts after a refresh, and the game
# the server makes of it comes into the first player's lobby. Screenshots
# (kept in the shots folder): the new-player dialog, the challenge dialog
# with the players list, a player card, both lobbies.
#   online_xvfb_accounts.sh PROGRAM PROBE SERVER SHOTS
set -u
PROGRAM=$1
PROBE=$2
SERVER=$3
SHOTS=$4
. "$(dirname "$0")/online_xvfb_lib.sh"

start_server --admin admin:k0r
start_client A
start_client B
to_main_menu A
new_player A ann pa1 Annex 01-new-player
to_main_menu B
new_player B bob pb2 Bobcat

# The challenge: bob picked in the players list, his card looked at, the
# first scenario on its default terms sent.
use A
click 324 566
wait_for 20 challenge_dialog
wait_for 20 players_listed
keep 02-challenge-dialog
# The list holds ann and bob by name: bob is the second row.
click 601 170
sleep 0.5
click 486 469
wait_for 20 player_card
sleep 1
shot
keep 03-player-card
click 394 451
wait_for 10 players_listed
click 540 546
# A line for the challenged player, left empty.
sleep 2
shot
keep 04-challenge-line
key Return
wait_for 30 lobby
refresh
say "client A: challenge sent"

# The answer after a refresh.
use B
refresh
wait_for 20 first_entry
keep 05-challenged
click 281 69
sleep 0.5
click 584 386
wait_for 20 lobby
refresh
say "client B: challenge accepted"

# The game in the first player's lobby.
use A
refresh
wait_for 20 first_entry
click 281 69
wait_for 10 game_offered
keep 06-lobby-game
clean_log A
clean_log B
say "played through"
exit 0
