#!/bin/bash
# Runs a command on an X server of its own:
#   xvfb_run.sh SCREEN COMMAND [ARGUMENT...]
# SCREEN is the server's first screen (1024x768x24). Xvfb picks a free
# display itself (-displayfd), so tests started at the same moment never
# pick one display and lose the race for it. The command's status is the
# script's; the server ends with it.
set -u
screen=$1
shift
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
display=
for _ in $(seq 600); do
    display=$(cat "$work/display" 2>/dev/null)
    [ -n "$display" ] && break
    if ! kill -0 "$xvfb" 2>/dev/null; then
        echo "xvfb_run: the X server ended at start:"
        cat "$work/xvfb.log"
        exit 1
    fi
    sleep 0.1
done
[ -n "$display" ] || { echo "xvfb_run: no X server within a minute"; exit 1; }
DISPLAY=:$display "$@"
