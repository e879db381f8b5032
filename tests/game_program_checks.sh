#!/bin/bash
# Runs the game program as a player would and checks one thing it does:
#   music       the menu music is heard (the disk audio driver captures what
#               a player hears: float32 stereo at 44.1 kHz)
#   preset      a first start chooses its settings preset by this machine's
#               facts and stores it
#   no-display  without a display the program says so and fails
#   quit-clip   a quit while an intro clip plays ends the program at once
# The program runs in the build's resources folder with settings of its
# own; the caller's environment chooses the video driver.
set -u
program=$1
check=$2
work=$(mktemp -d)
config=$work/config
log=$work/stderr
mkdir -p "$config/korvane"
trap 'kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
pid=

fail() {
    echo "$check: $*"
    echo "--- the program's standard error:"
    cat "$log" 2>/dev/null
    exit 1
}

# Settings of the section "Graphix" given as key=value pairs.
store_settings() {
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
        printf '<key>settings.ini#Graphix</key>\n<dict>\n'
        for pair in "$@"; do
            printf '<key>%s</key><string>%s</string>\n' "${pair%%=*}" "${pair#*=}"
        done
        printf '</dict>\n</dict>\n</plist>\n'
    } >"$config/korvane/preferences.plist"
}

# The stored value of a key (the first one of the name).
stored() {
    tr -d '\n\t' <"$config/korvane/preferences.plist" 2>/dev/null |
        sed -n "s|.*<key>$1</key><string>\([^<]*\)</string>.*|\1|p"
}

start() {
    XDG_CONFIG_HOME=$config XDG_DATA_HOME=$config/data "$program" 2>"$log" &
    pid=$!
}

# Waits up to $1 tenths of a second for the command in the other
# arguments to succeed while the program runs. The bounds are minutes: a
# sanitizer build beside other tests on a loaded machine took 30 s to store
# its settings.
wait_for() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

intro_stored() { grep -q SkipIntroAllowed "$config/korvane/preferences.plist" 2>/dev/null; }

stop() {
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
}

case $check in
music)
    # At least four seconds of sound after the start, the intro left out,
    # until the last second is heard: start-up loads the most used
    # resources before the menu music, which takes long in sanitizer builds.
    store_settings SkipAll=1
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/heard.raw
    start
    second=$((44100 * 8))
    enough=$((4 * second))
    loudest() {
        od -A n -v -t f4 |
            awk '{ for (i = 1; i <= NF; ++i) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { printf "%.6f", m }'
    }
    heard() { awk -v m="$1" 'BEGIN { exit !(m > 0.001) }'; }
    has_enough() {
        [ "$(stat -c %s "$work/heard.raw" 2>/dev/null || echo 0)" -ge "$enough" ] &&
            heard "$(tail -c "$second" "$work/heard.raw" | loudest)"
    }
    wait_for 3000 has_enough
    stop || fail "the program ended with status $?"
    [ "$(stat -c %s "$work/heard.raw" 2>/dev/null || echo 0)" -ge "$enough" ] ||
        fail "the program captured less than four seconds of sound"
    all=$(loudest < "$work/heard.raw")
    heard "$all" || fail "every sample is silent (loudest $all)"
    ;;
preset)
    # The facts the presets are chosen by; a machine that is small by
    # them gets the small preset by right and proves nothing here.
    cpus=$(getconf _NPROCESSORS_ONLN)
    mhz=$(sed -n 's/^cpu MHz[[:space:]]*:[[:space:]]*//p' /proc/cpuinfo | head -n 1)
    if [ -z "$mhz" ] && [ -r /sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq ]; then
        mhz=$(awk '{ print $1 / 1000 }' /sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq)
    fi
    memory=$(awk '/^MemTotal:/ { print int($2 / 1024) }' /proc/meminfo)
    if [ -z "$mhz" ] || ! awk -v c="$cpus" -v f="$mhz" -v m="$memory" 'BEGIN { exit !(c * f >= 1130 && m > 768) }'; then
        echo "preset: this machine ($cpus x ${mhz:-unknown} MHz, $memory MB) chooses the small preset by right"
        exit 77
    fi
    store_settings SkipAll=1
    start
    wait_for 1800 intro_stored || fail "the program stored no settings"
    stop || fail "the program ended with status $?"
    # The large preset: full texture resolution and particles.
    [ "$(stored TexturesResolution)" = 1 ] && [ "$(stored PSCap)" = 1.000000 ] ||
        fail "stored TexturesResolution $(stored TexturesResolution), PSCap $(stored PSCap) on $cpus x $mhz MHz, $memory MB"
    ;;
no-display)
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u KORVANE_LOG_STDERR \
        XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$config/data" timeout 20 "$program" 2>"$log"
    status=$?
    [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "the program ended with status $status"
    grep -q "no display" "$log" || fail "the program did not say that there is no display"
    ;;
quit-clip)
    # A first start: its clips cannot be skipped. Each clip runs four
    # seconds and stays open while it plays. The quit comes as soon as the
    # first clip is open: the program must say that the clip stopped
    # before its end, open no later clip, end start-up before the game
    # window (which loads the menu's demo battle) and end cleanly. What
    # the program says is read, not timed: a loaded machine or a
    # sanitizer build may take seconds to shut down.
    clip_open() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$1"; }
    # Information lines and up, to standard error; no other setting, so
    # that this is a first start.
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<plist version="1.0">' '<dict>' \
        '<key>logging</key>' '<dict>' '<key>default</key><string>2</string>' '</dict>' \
        '</dict>' '</plist>' >"$config/korvane/preferences.plist"
    export KORVANE_LOG_STDERR=1
    start
    wait_for 1800 clip_open ombrevia.mov || fail "the first clip did not start"
    kill -TERM "$pid" 2>/dev/null
    later=
    for _ in $(seq 1200); do
        kill -0 "$pid" 2>/dev/null || break
        for next in extra1.mov extra2.mov Vardell.avi intro.avi; do
            clip_open "$next" && later=$next
        done
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && fail "the program still runs a minute after the quit"
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
    [ -z "$later" ] || fail "the program opened $later after the quit"
    grep -q "intro: .*ombrevia.mov stopped before its end" "$log" ||
        fail "the playing clip was not stopped by the quit"
    grep -q "start-up: the game window opens" "$log" && fail "the game window opened after the quit"
    grep -q "start-up: ended by a quit" "$log" || fail "start-up did not end with the quit"
    ;;
*)
    echo "unknown check $check"
    exit 2
    ;;
esac
exit 0
