#!/bin/bash
# Runs the game program on an X server (the caller starts it, see
# tests/CMakeLists.txt) with the intro left out, waits until its frame loop
# plays the menu music over the demo battle, lets the battle run for twenty
# seconds and expects no assertion line, the program still running, and a
# clean end with status 0 on a quit. Then it listens to what was heard
# (the disk audio driver writes float32 stereo at 44.1 kHz): over the
# battle at most 0.1 % of the samples at full scale (0.99 or more); in a
# second start without the battle the menu music alone at an RMS of at
# least 0.05; the battle's effects no more than 12 dB over that music.
# With the screen probe (the second argument) it also looks at the menu
# over the planet: no ground lit a saturated blue, a hazy horizon, no dark
# specks on the far sea, and the picture near the reference
# tests/pictures/menu_planet.png.
set -u
program=$1
probe=${2:-}
levels="python3 $(dirname "$0")/support/sound_levels.py"
pictures="python3 $(dirname "$0")/support/picture_checks.py"
reference=$(dirname "$0")/pictures/menu_planet.png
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

# The settings, with the demo battle on (1) or off (0).
settings() {
    cat >"$config/korvane/preferences.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
<key>settings.ini#Graphix</key>
<dict>
<key>SkipAll</key><string>1</string>
</dict>
<key>settings.ini#Misc</key>
<dict>
<key>ShowIntro</key><string>$1</string>
</dict>
</dict>
</plist>
PLIST
}

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/heard.raw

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
# Whether a mean colour (r g b) is the menu panel's, within 10.
menu_panel() {
    awk -v m="$1" 'BEGIN { split(m, a, " "); split("62 76 91", b, " ")
        for (i = 1; i <= 3; ++i) { d = a[i] - b[i]; if (d < -10 || d > 10) exit 1 } }'
}
# One start: the story that opens the menu is passed with a key once heard;
# the menu then plays $1 seconds. Sets `menu_from`: the second of the
# capture at which the menu stood.
run_menu() {
    running=0
    rm -f "$work/heard.raw"
    XDG_CONFIG_HOME=$config XDG_DATA_HOME=$config/data "$program" 2>"$log" &
    pid=$!
    for _ in $(seq 1800); do
        if heard; then
            running=1
            break
        fi
        kill -0 "$pid" 2>/dev/null || ended "before its frame loop played the menu music"
        sleep 0.1
    done
    [ "$running" -eq 1 ] || fail "the frame loop never played the menu music"
    sleep 3
    window=$(xdotool search --onlyvisible --name Korvane 2>/dev/null | head -n 1)
    [ -n "$window" ] && xdotool key --window "$window" space
    sleep 3
    # With the probe, the menu's panel is waited for (a slow build loads
    # the planet for long); the sound is measured from then on.
    if [ -n "$probe" ] && [ -n "$window" ]; then
        for _ in $(seq 600); do
            kill -0 "$pid" 2>/dev/null || ended "before the menu stood"
            xwd -id "$window" -silent >"$work/menu.xwd" 2>/dev/null &&
                menu_panel "$("$probe" "$work/menu.xwd" mean 560 235 790 262)" && break
            sleep 0.2
        done
    fi
    menu_from=$(($(stat -c %s "$work/heard.raw") / 8 / 44100))
    sleep "$1"
    kill -0 "$pid" 2>/dev/null || ended "during the menu"
    rm -f "$work/menu.png"
    if [ -n "$probe" ] && [ -n "$window" ] && xwd -id "$window" -silent >"$work/menu.xwd" 2>/dev/null; then
        "$probe" "$work/menu.xwd" png "$work/menu.png"
    fi
    if grep -q '\[assert\]' "$log"; then
        fail "$(grep -c '\[assert\]' "$log") assertion lines, the first: $(grep -m 1 '\[assert\]' "$log")"
    fi
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# The figure named $1 of the last line sound_levels.py prints.
figure() { awk -v k="$1" '{ for (i = 1; i < NF; ++i) if ($i == k) v = $(i + 1) } END { print v }'; }

settings 0
run_menu 8
music=$($levels "$work/heard.raw" "$menu_from" | tail -n 1)
echo "menu music alone: $music"
settings 1
run_menu 20
battle=$($levels "$work/heard.raw" "$menu_from" | tail -n 1)
echo "menu over the demo battle: $battle"
if [ -f "$work/menu.png" ]; then
    # The 3-D view left of the menu's panel, in the 1024 x 768 window.
    $pictures blue-land "$work/menu.png" 0 200 690 740 1 ||
        fail "shaded ground over the planet reads as water (saturated blue)"
    # Where the sea meets the sky: haze, not a hard edge.
    $pictures horizon "$work/menu.png" 20 150 660 260 14 || fail "the horizon is a hard edge"
    # The far sea between the horizon and the islands: no dark specks.
    $pictures specks "$work/menu.png" 10 190 680 285 24 0.3 || fail "dark specks on the far sea"
    $pictures near "$work/menu.png" "$reference" 28 || {
        cp "$work/menu.png" "${KORVANE_SCREENSHOTS:-/tmp}/menu_planet_seen.png" 2>/dev/null
        fail "the menu over the planet is not near its reference picture"
    }
fi
m=$(echo "$music" | figure rms)
b=$(echo "$battle" | figure rms)
full=$(echo "$battle" | figure full)
awk -v f="$full" 'BEGIN { exit !(f <= 0.001) }' || fail "$full of the samples at full scale over the demo battle"
awk -v m="$m" 'BEGIN { exit !(m >= 0.05) }' || fail "the menu music alone at RMS $m, under 0.05"
# The effects' RMS: what the battle adds to the music's energy.
awk -v m="$m" -v b="$b" 'BEGIN {
    e = b * b - m * m; e = e > 0 ? sqrt(e) : 0
    d = e > 0 ? 20 * log(e / m) / log(10) : -99
    printf "effects at RMS %.4f, %.1f dB from the music\n", e, d
    exit !(e <= m * 10 ^ (12 / 20))
}' || fail "the battle's effects more than 12 dB over the music"
exit 0
