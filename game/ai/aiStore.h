#pragma once
// Field-by-field access to the computer player's saved state: every field
// a 32-bit little-endian integer; the getters answer false on a short read.

#include <cstdint>
#include <cstring>

#include "include/stream.h"

namespace Windows {

// No stored list may hold more units than both sides' id ranges.
const int AI_MAX_STORED_UNITS = 8192;
// No stored list may hold more groups than that either.
const int AI_MAX_STORED_GROUPS = 8192;
// A stored group counter lies above every stored group id and below this:
// no game makes that many groups, and the counting goes on from it for as
// many again before an int would overflow.
const int AI_MAX_STORED_GROUP_ID = 1 << 30;

inline void aiPutInt(XStream& s, int value)
{
    WriteLE32(&s, value);
}

inline bool aiGetInt(XStream& s, int& value)
{
    int32_t v = 0;
    if (!ReadLE32(&s, v))
        return false;
    value = v;
    return true;
}

// A double as 8 little-endian bytes.
inline void aiPutDouble(XStream& s, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    aiPutInt(s, static_cast<int>(static_cast<uint32_t>(bits)));
    aiPutInt(s, static_cast<int>(static_cast<uint32_t>(bits >> 32)));
}

inline bool aiGetDouble(XStream& s, double& value)
{
    int lo = 0, hi = 0;
    if (!aiGetInt(s, lo) || !aiGetInt(s, hi))
        return false;
    const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(lo)) |
                          (static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

} // namespace Windows
