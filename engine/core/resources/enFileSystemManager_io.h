#pragma once
// Positioned whole reads and writes and little-endian fields of pack files.

#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace Windows::pack_io {

inline uint32_t getLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void putLE32(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Exactly n bytes at the position, or false.
inline bool readAt(int fd, void* buffer, size_t n, off_t position)
{
    unsigned char* p = static_cast<unsigned char*>(buffer);
    while (n > 0) {
        const ssize_t got = pread(fd, p, n, position);
        if (got <= 0)
            return false;
        p += got;
        n -= size_t(got);
        position += got;
    }
    return true;
}

inline bool writeAt(int fd, const void* buffer, size_t n, off_t position)
{
    const unsigned char* p = static_cast<const unsigned char*>(buffer);
    while (n > 0) {
        const ssize_t put = pwrite(fd, p, n, position);
        if (put <= 0)
            return false;
        p += put;
        n -= size_t(put);
        position += put;
    }
    return true;
}

} // namespace Windows::pack_io
