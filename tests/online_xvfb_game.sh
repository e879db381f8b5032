#!/bin/bash
# Two players play an online game the test server program holds, each in a
# game program on an X server of his own with his own settings and online
# cache: both register through the new-player dialog, then each plays three
# turns of a small deathmatch on the game screen by synthetic input (on his
# first turn his one hidden ally is disclosed and its money spent), each
# turn uploaded by a refresh and fetched by the other's. After every
# exchange the game as each player's cache holds it and as the server holds
# it is rebuilt through the rules (korvane_model_check): the three models
# are equal. Neither program logs an assertion or an error. Screenshots
# (kept in the shots folder): the lobby's game list, the first player's game
# screen after his first turn.
#   online_xvfb_game.sh PROGRAM PROBE SERVER CHECKER SHOTS
set -u
PROGRAM=$1
PROBE=$2
SERVER=$3
CHECKER=$4
SHOTS=$5
. "$(dirname "$0")/online_xvfb_lib.sh"

GAME=7
SCENARIO=miravel_duel
mkdir -p "$work/server"
start_server --admin admin:k0r --game "$GAME:amy:bob:$SCENARIO" --store "$work/server"
start_clients A B
both_register "A amy pa1 Amyrel" "B bob pb2 Bobcat"

# The game's folder in a client's cache (one profile a client).
folder_of() {
    local found
    found=$(find "$work/$1/data/korvane/save" -maxdepth 3 -type d -name "$(printf %09d "$GAME")" 2>/dev/null | head -n 1)
    [ -n "$found" ] || fail "client $1 holds no folder of game $GAME"
    echo "$found"
}

# The models of a client's game and of the server's (tests/online_xvfb_lib.sh).
model_of() { client_model "$1" "$(folder_of "$1")"; }
server_model() { server_model_beside "$(folder_of A)"; }

# After an exchange: the server took $1 turns of the first player and $2 of
# the second, and both players' games are the server's.
check_models() {
    local turns server a b
    turns=$(cat "$work/server/$(printf %09d "$GAME").turns")
    [ "$turns" = "$1 $2" ] || fail "the server holds turns $turns, not $1 $2"
    server=$(server_model)
    a=$(model_of A)
    b=$(model_of B)
    say "models: server $server; A $a; B $b"
    [ "$a" = "$server" ] && [ "$b" = "$server" ] || fail "the models differ after turns $1 $2"
    no_errors A
    no_errors B
}

# The game in the first player's lobby, before any turn.
use A
refresh
wait_for 20 first_entry
sleep 1
shot
keep 01-lobby-games

for turn in 1 2 3; do
    first=0
    [ "$turn" -eq 1 ] && first=1
    use A
    play_turn "$first"
    [ "$turn" -eq 1 ] && keep 02-after-turn-A
    use B
    refresh
    check_models "$turn" $((turn - 1))
    say "turn $turn of amy reached bob"
    play_turn "$first"
    use A
    refresh
    check_models "$turn" "$turn"
    say "turn $turn of bob reached amy"
done
no_errors A
no_errors B
say "played through"
exit 0
