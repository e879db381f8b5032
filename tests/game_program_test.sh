#!/bin/bash
# Starts the game program with settings of its own and waits until it has
# stored the intro's setting (the first clip then plays, and a first start
# cannot interrupt it); then asks it to quit the way a closed window does
# (SIGTERM becomes the window system's quit event) and expects a clean end
# with status 0. A program that cannot start its engine ends by itself with
# a failure.
set -u
program=$1
log=$(mktemp)
config=$(mktemp -d)
trap 'rm -rf "$log" "$config"' EXIT
XDG_CONFIG_HOME=$config XDG_DATA_HOME=$config/data "$program" 2>"$log" &
pid=$!
stored=0
for _ in $(seq 1200); do
    if grep -q "SkipIntroAllowed" "$config/korvane/preferences.plist" 2>/dev/null; then
        stored=1
        break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -TERM "$pid" 2>/dev/null
wait "$pid"
status=$?
if [ "$status" -ne 0 ] || [ "$stored" -ne 1 ]; then
    echo "the game program ended with status $status, intro setting stored: $stored"
    cat "$log"
    exit 1
fi
