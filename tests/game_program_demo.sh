#!/bin/bash
# Runs the game program on an X server (the caller starts it, see
# tests/CMakeLists.txt) with the intro left out, waits until its frame loop
# plays the menu music over the demo battle, lets the battle run for ten
# seconds and expects no assertion line, the program still running, and a
# clean end with status 0 on a quit.
set -u
program=$1
work=$(mktemp -d)
config=$work/config
log=$work/stderr
mkdir -p "$config/korvane"
pid=
trap 'kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    echo "demo: $*"
    echo "--- the program's standard error (first lines):"
    head -n 40 "$log" 2>/dev/null
    exit 1
}

cat >"$config/korvane/preferences.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
<key>settings.ini#Graphix</key>
<dict>
<key>SkipAll</key><string>1</string>
</dict>
</dict>
</plist>
PLIST

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/heard.raw
XDG_CONFIG_HOME=$config "$program" 2>"$log" &
pid=$!

# The music is heard once the frame loop runs: the last second of the
# captured sound (float32 stereo at 44.1 kHz) is not silent.
second=$((44100 * 8))
heard() {
    [ "$(stat -c %s "$work/heard.raw" 2>/dev/null || echo 0)" -ge "$second" ] &&
        tail -c "$second" "$work/heard.raw" | od -A n -v -t f4 |
        awk '{ for (i = 1; i <= NF; ++i) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { exit !(m > 0.001) }'
}
# Fails saying how the program ended (its status, or the signal that
# ended it) and when; the wait is in this shell, the program's parent.
ended() {
    local status how
    wait "$pid"
    status=$?
    how="with status $status"
    [ "$status" -gt 128 ] && how="by signal $(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))"
    fail "the program ended $how $1"
}
running=0
for _ in $(seq 1800); do
    if heard; then
        running=1
        break
    fi
    kill -0 "$pid" 2>/dev/null || ended "before its frame loop played the menu music"
    sleep 0.1
done
[ "$running" -eq 1 ] || fail "the frame loop never played the menu music"
sleep 10
kill -0 "$pid" 2>/dev/null || ended "during the demo battle"
if grep -q '\[assert\]' "$log"; then
    fail "$(grep -c '\[assert\]' "$log") assertion lines, the first: $(grep -m 1 '\[assert\]' "$log")"
fi
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
exit 0
