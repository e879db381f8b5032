#!/bin/bash
# Start to the main menu: the game program started with the intro clips left
# out (the setting SkipAll) on an X server, the story ended by one key as
# soon as its first letters show, timed until the main menu is on the
# screen. The screen is read from screenshots in the game's coordinates
# (korvane_screen_probe) about every 50 ms; PIN, when set, goes before the
# program (for example PIN="taskset -c 2 nice").
#   xvfb-run -a -s "-screen 0 1024x768x24" bench/start_to_menu.sh PROGRAM PROBE RESOURCES [RUNS]
# Prints each run's times in milliseconds (start to the story's first
# letters, the key to the main menu, start to the main menu, and the
# program's processor time at both) and the median start to the menu.
set -u
program=$1
probe=$2
resources=$3
runs=${4:-3}
work=$(mktemp -d)
pid=
trap 'kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT

now() { echo $(($(date +%s%N) / 1000000)); }
# The program's processor time so far in milliseconds (user and system, all
# its threads): under load the wall times say more about the machine.
cpu() { awk -v hz="$(getconf CLK_TCK)" '{ print int(($14 + $15) * 1000 / hz) }' "/proc/$pid/stat"; }
window=
shot() {
    [ -n "$window" ] || window=$(xdotool search --onlyvisible --name Korvane 2>/dev/null | head -n 1)
    [ -n "$window" ] && xwd -id "$window" -silent >"$work/shot.xwd" 2>/dev/null
}
probe() { "$probe" "$work/shot.xwd" "$@"; }
# The main menu's button column and its first caption, as the end-to-end
# play test knows them.
main_menu() {
    awk -v m="$(probe mean 560 235 790 262)" 'BEGIN {
        split(m, a, " "); split("62 76 91", b, " ")
        for (i = 1; i <= 3; ++i) { d = a[i] - b[i]; if (d < -10 || d > 10) exit 1 }
    }' && [ "$(probe bright 590 278 760 294)" -ge 10 ]
}

totals=()
for run in $(seq "$runs"); do
    rm -rf "$work/config"
    mkdir -p "$work/config/korvane"
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<plist version="1.0">' '<dict>' \
        '<key>settings.ini#Graphix</key>' '<dict>' '<key>SkipAll</key><string>1</string>' '</dict>' \
        '</dict>' '</plist>' >"$work/config/korvane/preferences.plist"
    window=
    start=$(now)
    SDL_AUDIODRIVER=dummy KORVANE_RESOURCES=$resources XDG_CONFIG_HOME=$work/config \
        ${PIN:-} "$program" 2>/dev/null &
    pid=$!
    story=
    story_cpu=
    # The times are read just before each screenshot: what the shot shows
    # was on the screen then, and the frames drawn while the shot is read
    # do not count.
    while :; do
        kill -0 "$pid" 2>/dev/null || { echo "run $run: the program ended"; exit 1; }
        [ $(($(now) - start)) -lt 120000 ] || { echo "run $run: no main menu within 120 s"; exit 1; }
        shot_time=$(now)
        shot_cpu=$(cpu)
        if shot; then
            main_menu && break
            lit=$(probe lit)
            if [ -z "$story" ] && [ "$lit" -ge 1 ] && [ "$lit" -lt 500 ]; then
                story=$shot_time
                story_cpu=$shot_cpu
                xdotool key --window "$window" space
            fi
        fi
        sleep 0.05
    done
    menu=$shot_time
    menu_cpu=$shot_cpu
    kill -TERM "$pid"
    wait "$pid"
    [ -n "$story" ] || { story=$menu; story_cpu=$menu_cpu; }
    echo "run $run: story $((story - start)) ms, key to menu $((menu - story)) ms, start to menu $((menu - start)) ms;" \
        "processor time $story_cpu ms to the story, $menu_cpu ms to the menu"
    totals+=("$((menu - start))")
done
printf '%s\n' "${totals[@]}" | sort -n | awk '{ a[NR] = $1 } END { print "median start to menu: " a[int((NR + 1) / 2)] " ms" }'
