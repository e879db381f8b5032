#!/usr/bin/env bash
# The positions yardstick end to end on the small deathmatch at two turn
# pairs: every position's side-turn issues what the game never saved
# issued (pair 2 after its side's pair 1), and a damaged position is
# refused with its reason.
#
#   bash bench/positions_smoke.sh path/to/korvane_positions_bench
set -euo pipefail

bench=$1
dir=$(mktemp -d "${TMPDIR:-/tmp}/korvane_positions_smoke_XXXXXX")
trap 'rm -rf "$dir"' EXIT

"$bench" make "$dir/p" scenarios/net/miravel_duel.scn 1,2 >"$dir/make.txt"
out=$("$bench" run "$dir/p" 0 1)
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -q '^all : 12 side-turns, .* 12 of 12 as the game never saved'
# Pair 2 is played after each side's pair 1 by the same player.
if printf '%s\n' "$out" | grep -- '-p02-' | grep -q 'a fresh player'; then
    echo "a pair 2 position was not played after its lead" >&2
    exit 1
fi

# A position cut short: refused, reported, and the run fails.
save=$(ls "$dir/p"/*-p02-s1.svg | head -n 1)
head -c 1000 "$save" >"$save.cut" && mv "$save.cut" "$save"
if "$bench" run "$dir/p" 0 1 >"$dir/run.txt" 2>"$dir/err.txt"; then
    echo "a damaged position was not refused" >&2
    exit 1
fi
grep -q 'not a saved game' "$dir/err.txt" || { cat "$dir/err.txt" >&2; exit 1; }
grep -q 'failed' "$dir/run.txt"

# A bad argument gives the usage.
status=0
"$bench" run "$dir/p" 3 2>/dev/null || status=$?
[ "$status" -eq 2 ]
echo "positions smoke: passed"
