#pragma once
// Positioned whole reads and writes and little-endian fields of pack files.

#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "include/XByteReader.h"

namespace Windows::pack_io {

// A directory record's fields, through the foundation's byte codec.
inline uint32_t getLE32(const unsigned char* p)
{
    return LoadLE32(p);
}

inline void putLE32(unsigned char* p, uint32_t v)
{
    StoreLE32(p, v);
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
