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
sleep 2
kill -TERM "$pid" 2>/dev/null
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
    echo "the game program ended with status $status:"
    cat "$log"
    exit 1
fi
