#!/bin/bash
# Start to the main menu: the game program started with the intro clips
# left out (the setting SkipAll) and the story ended by its key at once,
# timed until the menu's music is heard, which the frame loop plays once the
# main menu runs over the demo battle. Runs on the offscreen video driver;
# the sound goes to a file (SDL's disk driver).
#   bench/start_to_menu.sh PROGRAM RESOURCES [RUNS]
# Prints each run's time and the median in milliseconds.
set -u
program=$1
resources=$2
runs=${3:-3}
work=$(mktemp -d)
trap 'kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
pid=

second=$((44100 * 8))
heard() {
    [ "$(stat -c %s "$work/heard.raw" 2>/dev/null || echo 0)" -ge "$second" ] &&
        tail -c "$second" "$work/heard.raw" | od -A n -v -t f4 |
        awk '{ for (i = 1; i <= NF; ++i) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { exit !(m > 0.001) }'
}

times=()
for run in $(seq "$runs"); do
    rm -rf "$work/config" "$work/heard.raw"
    mkdir -p "$work/config/korvane"
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<plist version="1.0">' '<dict>' \
        '<key>settings.ini#Graphix</key>' '<dict>' '<key>SkipAll</key><string>1</string>' '</dict>' \
        '</dict>' '</plist>' >"$work/config/korvane/preferences.plist"
    start=$(date +%s%N)
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/heard.raw \
        KORVANE_RESOURCES=$resources XDG_CONFIG_HOME=$work/config "$program" 2>/dev/null &
    pid=$!
    # The music is a second long when it is heard; that second is taken off.
    while ! heard; do
        kill -0 "$pid" 2>/dev/null || { echo "run $run: the program ended"; exit 1; }
        sleep 0.05
    done
    ms=$((($(date +%s%N) - start) / 1000000 - 1000))
    kill -TERM "$pid"
    wait "$pid"
    echo "run $run: $ms ms"
    times+=("$ms")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print "median: " a[int((NR + 1) / 2)] " ms" }'
