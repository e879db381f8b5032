#!/usr/bin/env bash
# Checks every #include "..." of the sources and tests against the layer
# table: a file may include headers of its own layer and the layers below,
# never of a layer above. Prints file:line for each upward include and exits
# 1 when there is one.
#
#   bash scripts/check-layers.sh [tree]      (default: this repository)
set -euo pipefail

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

# The layers, bottom to top.
order='host foundation online-cache rules ai ai2 platform engine ui online screens'

# A path belongs to the layer of the first row whose pattern matches it
# (extended regular expressions over the path from the tree's root).
# Tests take the layer of the folder they mirror; tests/support and the
# folders not listed (tools, launcher, bench) are not checked.
layers='
host        ^Shared/Host/
foundation  ^include/
foundation  ^Shared/Elements/
foundation  ^Shared/(WindowsCompat|DirectXCompat)/[^/]+$
online-cache ^online/cache/
rules       ^game/rules/
ai          ^game/ai/
ai2         ^game/ai2/
screens     ^Shared/WindowsCompat/Application/
platform    ^Shared/(WindowsCompat|DirectXCompat)/
platform    ^Shared/RenderStuff/
engine      ^engine/
ui          ^ui/
online      ^online/
screens     ^screens/
'

# engine/core's folders by concern; every engine core file sits in one.
engine_core='framework input device render resources texture mesh text sound terrain world water'
misplaced=0
if [ -d engine/core ]; then
  while IFS= read -r file; do
    rest=${file#engine/core/}
    concern=${rest%%/*}
    if [ "$concern" = "$rest" ] || [[ " $engine_core " != *" $concern "* ]]; then
      echo "$file: engine/core files sit in one of its folders: $engine_core" >&2
      misplaced=1
    fi
  done < <(find engine/core -type f \( -name '*.h' -o -name '*.cpp' \) | LC_ALL=C sort)
fi

folders=()
for d in include Shared game engine ui online screens tests; do
  [ -d "$d" ] && folders+=("$d")
done
[ ${#folders[@]} -gt 0 ] || exit 0

list=$(mktemp)
trap 'rm -f "$list"' EXIT
find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) |
  LC_ALL=C sort > "$list"

awk -v layers="$layers" -v order="$order" '
function exists(p) { return p in have }
function layer(p,   i, q) {
    q = p
    if (q ~ /^tests\//) {
        if (q ~ /^tests\/support\//) return ""
        q = substr(q, 7)
    }
    for (i = 1; i <= n; i++)
        if (q ~ pattern[i]) return name[i]
    return ""
}
function resolve(file, inc,   dir) {
    if (exists(inc)) return inc
    if (file ~ /^tests\// && exists("tests/" inc)) return "tests/" inc
    dir = file
    sub(/[^\/]*$/, "", dir)
    dir = dir inc
    while (sub(/\/\.\//, "/", dir)) {}
    while (sub(/[^\/.][^\/]*\/\.\.\//, "", dir)) {}
    return exists(dir) ? dir : inc
}
BEGIN {
    ranks = split(order, names, " ")
    for (i = 1; i <= ranks; i++) rank[names[i]] = i
    split(layers, rows, "\n")
    n = 0
    for (r = 1; r in rows; r++) {
        if (split(rows[r], f, /[ \t]+/) < 2) continue
        n++
        name[n] = f[1]
        pattern[n] = f[2]
    }
    bad = 0
}
FNR == NR { have[$0] = 1; next }
{
    file = $0
    if (file ~ /^tests\/support\//) next
    own = layer(file)
    if (own == "") next
    line = 0
    while ((getline text < file) > 0) {
        line++
        if (text !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
        inc = text
        sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", inc)
        sub(/".*$/, "", inc)
        target = layer(resolve(file, inc))
        if (target != "" && rank[target] > rank[own]) {
            printf "%s:%d: %s includes \"%s\" of the higher layer %s\n", file, line, own, inc, target
            bad = 1
        }
    }
    close(file)
}
END { exit bad }
' "$list" "$list" && [ $misplaced -eq 0 ] && echo "check-layers: every include keeps to the layers" && exit 0

echo "check-layers: includes above their layer, or files outside their folders (see the tables in scripts/check-layers.sh)" >&2
exit 1
