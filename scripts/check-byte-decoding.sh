#!/usr/bin/env bash
# Stored 32-bit fields are taken apart and put together in one place, the
# foundation's byte codec (include/XByteReader.*). This finds hand-written
# copies elsewhere in the product folders: bytes of a buffer shifted into
# the upper half of a word, bytes gathered or spread in a loop of 8-bit
# shifts, a word cut into bytes. Prints file:line for each and exits 1 when
# there is one.
#
#   bash scripts/check-byte-decoding.sh [tree]      (default: this repository)
set -euo pipefail

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

folders=(include Shared game engine ui online screens launcher)
codec='^include/XByteReader\.(h|cpp):'

# p[2] << 16, uint32_t(b[3]) << 24, le16(p + 2) << 16; v |= byte << (8 * i),
# v >> (8 * i); uint8_t(v >> 24), static_cast<unsigned char>(v >> 16).
pattern='\] *\)? *<< *\(?(16|24)\b|\+ *2 *\) *\)? *<< *16\b|(<<|>>) *\( *(8 *\* *[A-Za-z_]|[A-Za-z_][A-Za-z_0-9]* *\* *8 *\))|(uint8_t|unsigned char|char) *>? *\( *[A-Za-z_][A-Za-z_0-9.]* *>> *(16|24) *\)'

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    found=$(git grep -nE "$pattern" -- "${folders[@]}" || true)
else
    found=$(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "${folders[@]}" || true)
fi
found=$(printf '%s\n' "$found" | grep -Ev "$codec" | grep -v '^$' || true)

if [ -n "$found" ]; then
    printf '%s\n' "$found" | while IFS= read -r hit; do
        printf '%s: hand-written 32-bit byte decoding; use XByteReader/XByteWriter (include/XByteReader.h)\n' \
            "$(printf '%s' "$hit" | cut -d: -f1,2)"
    done
    exit 1
fi
echo "byte decoding: only in the foundation's reader"
