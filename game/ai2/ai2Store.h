#pragma once
// The second computer player's saved state keeps its integers most
// significant byte first; these move one such field.

#include <cstdint>

#include "include/XByteReader.h"
#include "include/stream.h"

namespace Windows {

inline int WriteBE32(XStream& s, int32_t value)
{
    unsigned char b[4];
    XByteWriter(b, sizeof b).I32BE(value);
    return s.Write(b, 4);
}

// 1 when four bytes were read; value is unchanged otherwise.
inline int ReadBE32(XStream& s, int32_t& value)
{
    unsigned char b[4];
    if (!s.Read(b, 4))
        return 0;
    XByteReader(b, sizeof b).I32BE(value);
    return 1;
}

} // namespace Windows
