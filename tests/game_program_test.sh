#!/bin/bash
# Starts the game program, lets it run its frame loop for two seconds, asks
# it to quit the way a closed window does (SIGTERM becomes the window
# system's quit event) and expects a clean end with status 0. A program that
# cannot start its engine ends by itself with a failure.
set -u
program=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$program" 2>"$log" &
pid=$!
# The window system takes SIGTERM as its quit event once it is up; a loaded
# machine (or a sanitizer build) can take seconds to get there.
catches_term() {
    local mask
    mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || return 1
    [ -n "$mask" ] && (( (16#$mask >> 14) & 1 ))
}
for _ in $(seq 600); do
    catches_term && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
sleep 2
kill -TERM "$pid" 2>/dev/null
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
    echo "the game program ended with status $status:"
    cat "$log"
    exit 1
fi
