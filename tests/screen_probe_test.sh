#!/bin/bash
# The screen probe's reading of patches of a colour and of text fields, on
# window dumps drawn here (rectangles of colour on grey, as xwd writes a
# 32-bit TrueColor window), at the game's own size and at twice it.
#   screen_probe_test.sh PROBE
set -u
probe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# Debian's own interpreter when there is one (a version manager's shim
# costs seconds a call on a busy machine).
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3

# Draws a dump: SCALE (1 or 2; the picture fills the window) then
# rectangles "x0 y0 x1 y1 r g b" in the game's 800 x 600 coordinates.
#   draw FILE SCALE [RECT...]
draw() {
    "$python" - "$@" <<'PY'
import struct, sys
path, scale, rects = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
w, h = 800 * scale, 600 * scale
pixels = bytearray(b"\x50\x50\x50\x00" * (w * h))
for rect in rects:
    x0, y0, x1, y1, r, g, b = map(int, rect.split())
    run = bytes((b, g, r, 0)) * ((x1 - x0) * scale)
    for y in range(y0 * scale, y1 * scale):
        pixels[(y * w + x0 * scale) * 4:(y * w + x1 * scale) * 4] = run
header = [100, 7, 2, 24, w, h, 0, 0, 32, 0, 32, 32, w * 4, 4, 0xFF0000, 0xFF00, 0xFF, 8, 256, 0, w, h, 0, 0, 0]
open(path, "wb").write(struct.pack(">25I", *header) + pixels)
PY
}

# Every line of what the probe printed within 12 of the points expected
# (x,y words, in order), and its status the one expected.
#   expect_patches NAME STATUS "POINTS" PROBE-ARGUMENTS...
expect_patches() {
    local name=$1 status=$2 want=$3 got rc
    shift 3
    got=$("$probe" "$@")
    rc=$?
    if [ "$rc" -ne "$status" ] || ! awk -v got="$got" -v want="$want" 'BEGIN {
            n = split(got, g, "\n"); m = split(want, e, " ")
            if (got == "") n = 0
            if (n != m) exit 1
            for (i = 1; i <= n; ++i) {
                split(g[i], p, " "); split(e[i], q, ",")
                if ((p[1] - q[1]) ^ 2 + (p[2] - q[2]) ^ 2 > 144) exit 1
            }
        }'; then
        echo "FAILED $name: status $rc, printed [$(echo $got)], expected status $status near [$want]"
        failures=$((failures + 1))
    fi
}

yellow="200 210 45" face="235 235 225" ink="20 20 20"
# Four text fields, 24 high, one over the other from y 200: empty, two
# glyphs and the caret, the caret alone, a glyph of three columns.
fields=("300 200 450 224 $face" "300 240 450 264 $face" "305 246 310 258 $ink" "313 246 317 258 $ink"
    "321 245 322 259 $ink" "300 280 450 304 $face" "305 285 306 299 $ink" "300 320 450 344 $face"
    "305 326 308 338 $ink")
field_answers=("200 0 0" "240 2 1" "280 0 1" "320 1 0")
for scale in 1 2; do
    shot=$work/shot-$scale.xwd
    # A large patch, a small one far from it and a patch 40 away from the
    # colour in its blue. The large one's cells are one patch: three asked
    # for, two found.
    draw "$shot" "$scale" "200 100 224 124 $yellow" "500 400 512 412 $yellow" "400 100 424 124 200 210 85" \
        "${fields[@]}"
    expect_patches "densest first (x$scale)" 0 "212,112" "$shot" patches 0 0 800 600 $yellow
    expect_patches "several, apart (x$scale)" 0 "212,112 506,406" "$shot" patches 0 0 800 600 $yellow 3 10
    expect_patches "only in the rectangle (x$scale)" 0 "506,406" "$shot" patches 300 300 800 600 $yellow 3 10
    expect_patches "none dense enough (x$scale)" 1 "" "$shot" patches 0 0 800 600 $yellow 3 1000
    expect_patches "another colour (x$scale)" 1 "" "$shot" patches 380 80 440 140 $yellow
    # Queries read from one reading, their answers in order; the status is
    # the worst (a colour not found), a bad query fails the whole.
    expect_patches "one reading, several queries (x$scale)" 1 "506,406 212,112" "$shot" \
        patches 300 300 800 600 $yellow -- patches 380 80 440 140 $yellow -- patches 0 0 800 600 $yellow
    "$probe" "$shot" patches 0 0 800 600 $yellow -- mean 0 0 >/dev/null 2>&1
    rc=$?
    [ "$rc" -eq 2 ] || { echo "FAILED a bad query among good ones (x$scale): status $rc"; failures=$((failures + 1)); }
    # What each field shows: "GLYPHS CARET".
    for answer in "${field_answers[@]}"; do
        set -- $answer
        got=$("$probe" "$shot" field 300 "$1" 450 $(($1 + 24)))
        if [ "$got" != "$2 $3" ]; then
            echo "FAILED the field at y $1 (x$scale): [$got], expected [$2 $3]"
            failures=$((failures + 1))
        fi
    done
done

# A dump cut short, and one that is no dump, are refused with status 2.
draw "$work/whole.xwd" 1
head -c 5000 "$work/whole.xwd" >"$work/short.xwd"
printf 'not a window dump at all, but long enough to be read as one maybe' >"$work/text.xwd"
for bad in short text; do
    "$probe" "$work/$bad.xwd" patches 0 0 800 600 $yellow 2>/dev/null
    rc=$?
    [ "$rc" -eq 2 ] || { echo "FAILED the $bad dump: status $rc"; failures=$((failures + 1)); }
done

[ "$failures" -eq 0 ] && echo "every case passed"
exit $((failures > 0))
