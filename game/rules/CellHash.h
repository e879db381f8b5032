#pragma once
// A 64-bit hash of a table of flags, for memos keyed by tables.

#include <cstdint>
#include <cstring>

#include "include/helpers.h"

namespace Windows {

// Its size and every cell: four independent lanes of eight cells each
// (so the multiplications overlap), folded together, then the tail one by
// one. Only compared within the process; never stored.
inline uint64_t HashCells(const myTable<bool>& t)
{
    const uint64_t seed = 1469598103934665603ull ^ (uint64_t)t.width() ^ ((uint64_t)t.height() << 32);
    const size_t n = (size_t)t.width() * (size_t)t.height();
    const unsigned char* cells = n ? reinterpret_cast<const unsigned char*>(&t(0, 0)) : nullptr;
    uint64_t lane[4] = {seed, seed ^ 0x9E3779B97F4A7C15ull, seed ^ 0xC2B2AE3D27D4EB4Full, seed ^ 0x165667B19E3779F9ull};
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        for (int k = 0; k < 4; ++k) {
            uint64_t word;
            std::memcpy(&word, cells + i + 8 * k, 8);
            lane[k] = (lane[k] ^ word) * 1099511628211ull;
            lane[k] ^= lane[k] >> 29;
        }
    uint64_t h = seed;
    for (uint64_t l : lane) {
        h = (h ^ l) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < n; ++i)
        h = (h ^ cells[i]) * 1099511628211ull;
    return h;
}

// `to` made a copy of `from` in one block.
void CopyCells(myTable<bool>& to, const myTable<bool>& from);

} // namespace Windows
