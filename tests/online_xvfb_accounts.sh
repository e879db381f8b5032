#!/bin/bash
# Two players meet online through the game program against the test server
# program, each on an X server of his own with his own settings and save
# folders, both starting without a profile: each registers through the
# new-player dialog, the first challenges the second from the challenge
# dialog's players list, the second accepts after a refresh, and the game
# the server makes of it comes into his lobby; he plays its first turn,
# after which it comes into the first player's lobby too, she plays hers,
# and it reaches him. The server has a message for the second player: his
# first refresh shows it, the next acknowledges it, and it comes no more.
# Screenshots (kept in the shots folder): the new-player dialog, the
# challenge dialog with the players list, a player card, the challenge's
# line, the server's message, the challenge as the second player sees it,
# the game in each lobby, the lobby with the answered turn. At the end a
# refresh whose reply cannot be read shows the failure in the lobby (a
# screenshot), and Esc ends at once a connection to a server that takes
# none.
#   online_xvfb_accounts.sh PROGRAM PROBE SERVER CHECKER SHOTS
set -u
PROGRAM=$1
PROBE=$2
SERVER=$3
CHECKER=$4
SHOTS=$5
. "$(dirname "$0")/online_xvfb_lib.sh"

# A message box with a text (the line typed for the opponent is empty):
# dark ink in its first line.
asked() { message && find_colour 215 195 560 225 20 20 20 >/dev/null; }
# The lobby's panel of a game entry: its "Save Replay" button, which a
# challenge's panel lacks.
game_panel() { LEAST=4 at_least bright 560 418 740 440; }
# The left button of a message box with two (OK, "connect now").
left_button() { click 319 337; }
# The challenge server's first game.
GAME=9000

# The models of a client's game and of the server's (tests/online_xvfb_lib.sh).
model_of() {
    local folder
    folder=$(game_folder "$1" "$2" "$GAME")
    [ -d "$folder" ] || fail "client $1 holds no folder of game $GAME"
    client_model "$1" "$folder"
}
server_model() { server_model_beside "$(game_folder A amy "$GAME")"; }

# After an exchange: the server holds turn counts $1 ("N M"), and both
# players' games are the server's.
check_models() {
    local turns server a b
    turns=$(cat "$work/server/$(printf %09d "$GAME").turns" 2>/dev/null)
    [ "$turns" = "$1" ] || fail "the server holds turns '$turns', not $1"
    server=$(server_model)
    a=$(model_of A amy)
    b=$(model_of B bob)
    say "models: server $server; A $a; B $b"
    [ "$a" = "$server" ] && [ "$b" = "$server" ] || fail "the models differ after turns $1"
}

mkdir -p "$work/server"
MESSAGE_ID=7
start_server --admin admin:k0r --store "$work/server" --message "bob:$MESSAGE_ID:Maintenance tonight at 23:00."
start_clients A B
both_register "A amy pa1 Amyrel 01-new-player" "B bob pb2 Bobcat"

# The challenge: bob picked in the players list, his card looked at, the
# first scenario on its default terms sent with an empty line.
use A
click 324 566
wait_for 90 challenge_dialog
wait_for 60 players_listed
keep 02-challenge-dialog
# The first scenario of the list (by difficulty, length, title), Miravel Duel.
click 90 427
sleep 1
# The list holds amy and bob by name: bob is the second row.
click 601 170
sleep 0.5
click 486 469
wait_for 60 player_card
sleep 1
shot
keep 03-player-card
click 394 451
wait_for 10 players_listed
click 540 546
wait_for 60 message
keep 04-challenge-line
left_button
# The lobby asks whether to send it now.
wait_for 60 asked
left_button
wait_for 90 lobby
say "client A: challenge sent"

# The answer after a refresh; accepting sends it at once, and the server
# makes the game, bob's to open: he plays the first side.
use B
wait_for 20 lobby
click 159 566
wait_for 60 message
keep 05-server-message
click 398 338
wait_for 30 lobby
wait_for 60 first_entry
keep 05-challenged
click 281 69
sleep 0.5
click 584 386
wait_for 60 asked
left_button
wait_for 90 lobby
wait_for 60 game_panel
keep 06-lobby-game-B
say "client B: challenge accepted, the game in the lobby"

# The first two turns: bob's reaches amy, whose lobby then shows the game,
# and hers reaches bob.
use B
play_turn 1
say "client B: first turn played"
use A
refresh
wait_for 60 game_panel
keep 07-lobby-game-A
check_models "1 0"
play_turn 1
say "client A: first turn played"
use B
refresh
wait_for 60 game_panel
keep 08-turn-back-B
[ -f "$(game_folder B bob "$GAME")/packet.in" ] || fail "amy's turn did not reach bob"
shot && message && fail "client B: the server's message came again"
grep -q "message $MESSAGE_ID acknowledged by bob" "$work/server.log" || fail "the server's message was not acknowledged"
check_models "1 1"

clean_log A
clean_log B
# Error lines are shown, not failed on: the menu's demo battle, which
# loops behind the menus, ends each round by removing a unit it never set
# up, which the view logs ("REMOVE :executor not found").
for c in A B; do
    grep 'ERROR \[' "$work/$c/stderr" | grep -v -x -F "ERROR [assert] $allowed_assert" | sort | uniq -c |
        while read -r line; do say "client $c's error lines: $line"; done
done
say "played through"

# A refresh whose reply announces more messages than it holds: the box
# over the lobby says the answer could not be read, until Esc.
kill -USR1 "$server_pid"
use A
click 159 566
wait_for 60 unreadable_reply
keep 09-unreadable-reply
key Escape
wait_for 20 lobby
say "client A: the unreadable refresh shown"

# Esc while the lobby connects to a server that takes no connection: the
# box goes at once, not when the attempt gives up (after three minutes).
# Within 30 s: on a busy machine the screenshots alone take seconds.
kill -TERM "$server_pid" && wait "$server_pid"
server_pid=
silent_server "$PORT"
click 159 566
wait_for 20 message
key Escape
escaped=$(date +%s)
wait_for 30 lobby
[ $(($(date +%s) - escaped)) -le 30 ] || fail "client A: the connection box stayed after Esc"
say "client A: Esc ended the unanswered connection"
exit 0
