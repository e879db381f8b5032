#pragma once
// A 64-bit hash of a table of flags, for memos keyed by tables.

#include <cstdint>
#include <cstring>

#include "include/helpers.h"

namespace Windows {

// Its size and every cell, eight cells a step and the tail one by one.
inline uint64_t HashCells(const myTable<bool>& t)
{
    uint64_t h = 1469598103934665603ull ^ (uint64_t)t.width() ^ ((uint64_t)t.height() << 32);
    const size_t n = (size_t)t.width() * (size_t)t.height();
    const unsigned char* cells = n ? reinterpret_cast<const unsigned char*>(&t(0, 0)) : nullptr;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, cells + i, 8);
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < n; ++i)
        h = (h ^ cells[i]) * 1099511628211ull;
    return h;
}

} // namespace Windows
