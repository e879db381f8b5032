/*
 * The put functions append to the caller's buffer, so the order of calls fixes the byte layout.
 */
#pragma once
// Little-endian byte building for the asset generators.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace assetgen {

typedef std::vector<uint8_t> Bytes;

inline void put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

inline void putFloat(Bytes& b, float f)
{
    uint32_t v = 0;
    // Copies the bit pattern, not the value: 1.0f is 0x3F800000, stored as 00 00 80 3F.
    std::memcpy(&v, &f, 4);
    put32(b, v);
}

inline void put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void putTag(Bytes& b, const char* tag)
{
    // Four chars are read whatever the length, so tag needs at least four readable bytes.
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(tag[i]));
}

inline Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

} // namespace assetgen
