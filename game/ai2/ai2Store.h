#pragma once
// The second computer player's saved state keeps its integers most
// significant byte first; these move one such field.

#include <cstdint>

#include "include/stream.h"

namespace Windows {

inline int WriteBE32(XStream& s, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const unsigned char b[4] = {static_cast<unsigned char>(v >> 24),
                                static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    return s.Write(b, 4);
}

// 1 when four bytes were read; value is unchanged otherwise.
inline int ReadBE32(XStream& s, int32_t& value)
{
    unsigned char b[4];
    if (!s.Read(b, 4))
        return 0;
    value = static_cast<int32_t>((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) |
                                 (uint32_t(b[2]) << 8) | uint32_t(b[3]));
    return 1;
}

} // namespace Windows
