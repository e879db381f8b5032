#!/bin/bash
# Runs a command on an X server of its own:
#   xvfb_run.sh SCREEN COMMAND [ARGUMENT...]
# SCREEN is the server's first screen (1024x768x24). The server is started
# by start_xvfb (tests/xvfb_lib.sh): a free display of its own, open to
# clients before the command starts. The command's status is the script's;
# the server ends with it.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
screen=$1
shift
work=$(mktemp -d)
XVFB_PID=
trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb "$work" "$screen" || { echo "xvfb_run: no X server a client could open"; exit 1; }
DISPLAY=:$XVFB_DISPLAY "$@"
