#!/usr/bin/env bash
# No function of the product is over 100 lines: a long one is split into
# named steps. This scans the product folders' .h and .cpp files, matching
# braces outside comments, strings and character literals, and takes as a
# function body each outermost brace that follows a parameter list (and
# any qualifiers or member initialisers). A function counts from the first
# line of its head to its closing brace; lambdas and local classes count
# with the function around them. Prints file:line for each function over
# the limit and exits 1 when there is one.
#
#   bash scripts/check-function-length.sh [tree]    (default: this repository)
set -euo pipefail

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

limit=100
folders=(include Shared game engine ui online screens launcher tools)

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files -- "${folders[@]}" | grep -E '\.(h|cpp)$' || true)
else
    files=$(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort || true)
fi
[ -n "$files" ] || { echo "function length: no product sources found" >&2; exit 2; }

found=$(printf '%s\n' "$files" | tr '\n' '\0' | xargs -0 awk -v limit="$limit" '
function reset_head() { head = ""; headline = 0 }
# The head before a brace: a function when it ends in a parameter list with
# optional qualifiers or a trailing return type, or in a member initialiser
# list; never for a namespace, class, enum, or a statement with "=".
function is_function(h,    t) {
    t = h
    gsub(/[ \t]+/, " ", t)
    sub(/^ /, "", t); sub(/ $/, "", t)
    if (t ~ /^(template ?<.*> ?)?(namespace|class|struct|union|enum|extern "C")( |$)/) return 0
    if (t ~ /^(typedef|using) /) return 0
    if (t ~ /\) ?((const|volatile|noexcept|override|final|mutable|&|&&|noexcept ?\([^()]*\)) ?)*(-> ?[A-Za-z_:<>*&, 0-9]+)?$/) {
        if (t ~ /^[^(]*=/) return 0
        return 1
    }
    if (t ~ /\) ?(noexcept ?)?: ?[A-Za-z_]/ && t ~ /[A-Za-z_0-9>]\{?[^{}]*[)}]$/) return 1
    return 0
}
function name_of(h,    t) {
    t = h
    sub(/\(.*/, "", t)
    sub(/[ \t]+$/, "", t)
    sub(/.*[ \t*&]/, "", t)
    return t
}
FNR == 1 {
    depth = 0; fdepth = -1; inblock = 0; reset_head()
    split("", kind)
}
{
    line = $0
    # Preprocessor lines take no part in the braces or the heads.
    if (!inblock && line ~ /^[ \t]*#/) next
    out = ""
    n = length(line)
    for (i = 1; i <= n; i++) {
        c = substr(line, i, 1)
        if (inblock) {
            if (c == "*" && substr(line, i + 1, 1) == "/") { inblock = 0; i++ }
            continue
        }
        if (c == "/" && substr(line, i + 1, 1) == "/") break
        if (c == "/" && substr(line, i + 1, 1) == "*") { inblock = 1; i++; out = out " "; continue }
        if (c == "\"" || c == "\047") {
            q = c
            for (i++; i <= n; i++) {
                d = substr(line, i, 1)
                if (d == "\\") { i++; continue }
                if (d == q) break
            }
            out = out q q
            continue
        }
        out = out c
    }
    n = length(out)
    for (i = 1; i <= n; i++) {
        c = substr(out, i, 1)
        if (fdepth >= 0) {
            if (c == "{") depth++
            else if (c == "}") {
                depth--
                if (depth == fdepth) {
                    len = FNR - fstart + 1
                    if (len > limit)
                        printf "%s:%d: %s is %d lines\n", FILENAME, fstart, fname, len
                    fdepth = -1
                    reset_head()
                }
            }
            continue
        }
        if (c == "{") {
            # A brace initialiser inside a member initialiser list stays in the head.
            if (head ~ /\) *(noexcept *)?:[^:]/ && head ~ /[A-Za-z_0-9>] *$/) {
                depth++; kind[depth] = "I"; head = head c
                continue
            }
            if (is_function(head)) {
                fstart = headline ? headline : FNR
                fname = name_of(head)
                fdepth = depth
                depth++
                continue
            }
            depth++; kind[depth] = "O"; reset_head()
            continue
        }
        if (c == "}") {
            if (depth > 0 && kind[depth] == "I") { depth--; head = head c; continue }
            if (depth > 0) depth--
            reset_head()
            continue
        }
        if (c == ";") { reset_head(); continue }
        if (c == ":" && head ~ /(^|[^A-Za-z_0-9])(public|private|protected)[ \t]*$/) { reset_head(); continue }
        if (headline == 0 && c !~ /[ \t]/) headline = FNR
        if (headline) head = head c
    }
    if (headline) head = head " "
}
' || true)

if [ -n "$found" ]; then
    printf '%s\n' "$found" | while IFS= read -r hit; do
        printf '%s (over %d); split it into named steps\n' "$hit" "$limit"
    done
    exit 1
fi
echo "function length: none over $limit lines"
