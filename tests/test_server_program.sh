#!/bin/bash
# The test server program: it refuses bad options with a clear line, makes
# a game from a scenario, listens on 127.0.0.1 at the port it prints, and
# ends cleanly on TERM.
#   test_server_program.sh SERVER RESOURCES
set -u
server=$1
resources=$2
out=$(mktemp)
store=$(mktemp -d)
trap 'kill -KILL "$pid" 2>/dev/null; rm -rf "$out" "$store"' EXIT
pid=

fail() { echo "test server: $*"; exit 1; }

for bad in "--port" "--port 70000" "--port 0 --game 1:a:b:../x" "--port 0 --account nopassword" \
    "--port 0 --resources $resources --game 1:a:b:nosuch" "--port 0 --colour red" \
    "--port 0 --store /nonexistent/folder"; do
    # shellcheck disable=SC2086
    "$server" $bad >/dev/null 2>"$out" && fail "accepted: $bad"
    grep -q "korvane_test_server: " "$out" || fail "no reason given for: $bad"
done

"$server" --port 0 --resources "$resources" --admin admin:k0r --account ann:pw1 \
    --game 5:ann:bob:orvanth_open --store "$store" >"$out" 2>/dev/null &
pid=$!
port=
# A minute: a sanitizer build on a loaded machine loads the game slowly.
for _ in $(seq 600); do
    port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$out")
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || fail "it ended at start"
    sleep 0.1
done
[ -n "$port" ] || fail "no port printed"
# The stored game: no turn yet.
[ -f "$store/000000005.history" ] && [ ! -s "$store/000000005.history" ] || fail "no empty history stored"
[ "$(cat "$store/000000005.turns")" = "0 0" ] || fail "turn counts stored: $(cat "$store/000000005.turns")"
exec 3<>"/dev/tcp/127.0.0.1/$port" || fail "nothing listens on port $port"
exec 3>&-
kill -TERM "$pid"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "it ended with status $status on TERM"
echo "listened on $port and ended on TERM"
