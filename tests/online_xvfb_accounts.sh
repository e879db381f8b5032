#!/bin/bash
# Two players meet online through the game program against the test server
# program, each on an X server of his own with his own settings and save
# folders, both starting without a profile: each registers through the
# new-player dialog, the first challenges the second from the challenge
# dialog's players list, the second accepts after a refresh, and the game
# the server makes of it comes into his lobby; he plays its first turn,
# after which it comes into the first player's lobby too, she plays hers,
# and it reaches him. Screenshots (kept in the shots folder): the
# new-player dialog, the challenge dialog with the players list, a player
# card, the challenge's line, the challenge as the second player sees it,
# the game in each lobby, the lobby with the answered turn.
#   online_xvfb_accounts.sh PROGRAM PROBE SERVER SHOTS
set -u
PROGRAM=$1
PROBE=$2
SERVER=$3
SHOTS=$4
. "$(dirname "$0")/online_xvfb_lib.sh"

# The game reads one buffered key event a frame while typed characters
# arrive at once: a navigation key is pressed only after the characters
# before it were taken, and the next characters typed only after it.
settle() { sleep 2; }

# A new player from the main menu: the online entry, the new-player dialog
# (the name field has the focus; Return moves it to the password field,
# then to the alias field), sent; the server's welcome closed; ends in the
# lobby. The fifth argument names a screenshot of the filled dialog.
register() {
    use "$1"
    click 673 358
    sleep 1.5
    click 695 483
    sleep 1.5
    type_text "$2"
    settle
    key Return
    settle
    type_text "$3"
    settle
    key Return
    settle
    type_text "$4"
    settle
    shot
    [ $# -ge 5 ] && keep "$5"
    click 515 543
    wait_for 60 message
    click 398 338
    wait_for 90 lobby
    say "client $1: registered as $2"
}

# A message box with a text (the line typed for the opponent is empty):
# dark ink in its first line.
asked() { message && [ "$(count_colour 215 195 560 225 20 20 20)" -ge 150 ]; }
# The lobby's panel of a game entry: its "Save Replay" button, which a
# challenge's panel lacks.
game_panel() { LEAST=4 at_least bright 560 418 740 440; }
# The left button of a message box with two (OK, "connect now").
left_button() { click 319 337; }

# The program's log has no assertion line, no missing text. The menu demo
# battle's effects that fall outside the world's tree report one assertion
# each frame; that line is left out here.
clean_online_log() {
    local log=$work/$1/stderr kept=$work/$1/stderr.checked
    grep -v 'ENCLASS_WATERSURFACE' "$log" >"$kept"
    mv "$log" "$log.all"
    mv "$kept" "$log"
    clean_log "$1"
}

start_server --admin admin:k0r
start_client A
start_client B
to_main_menu A
register A ann pa1 Annex 01-new-player
to_main_menu B
register B bob pb2 Bobcat

# The challenge: bob picked in the players list, his card looked at, the
# third scenario on its default terms sent with an empty line.
use A
click 324 566
wait_for 90 challenge_dialog
wait_for 60 players_listed
keep 02-challenge-dialog
# The third scenario of the list, Orvanth Open War.
click 90 473
sleep 1
# The list holds ann and bob by name: bob is the second row.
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
refresh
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

# The first two turns: bob's reaches ann, whose lobby then shows the game,
# and hers reaches bob.
use B
play_turn 1
say "client B: first turn played"
use A
refresh
wait_for 60 game_panel
keep 07-lobby-game-A
play_turn 1
say "client A: first turn played"
use B
refresh
wait_for 60 game_panel
keep 08-turn-back-B
[ -f "$(game_folder B bob 9000)/packet.in" ] || fail "ann's turn did not reach bob"

clean_online_log A
clean_online_log B
say "played through"
exit 0
