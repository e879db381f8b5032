/*
 * Moves bytes through a bounded block. A request that does not fit sets the remaining size to 0
 * and marks the object failed, so later transfers fail too.
 */
#include "include/XByteReader.h"

#include <cstring>

namespace Windows {

const unsigned char* XByteReader::Take(size_t n)
{
    if (!m_ok || n > m_left) {
        Fail();
        return nullptr;
    }
    static const unsigned char nothing = 0;
    // Null means failure to callers, so a zero-byte read of an empty block needs some other
    // address to succeed.
    const unsigned char* at = m_at ? m_at : &nothing;
    if (n > 0) {
        m_at += n;
        m_left -= n;
    }
    return at;
}

bool XByteReader::Bytes(void* out, size_t n)
{
    const unsigned char* from = Take(n);
    if (n > 0 && out) {
        if (from)
            std::memcpy(out, from, n);
        else
            std::memset(out, 0, n);
    }
    return from != nullptr;
}

bool XByteReader::NextIs(const void* bytes, size_t n) const
{
    return n <= Remaining() && (n == 0 || std::memcmp(m_at, bytes, n) == 0);
}

bool XByteReader::Fits(uint64_t count, uint64_t elementSize) const
{
    // Dividing avoids an overflowing product: with 10 bytes left and elements of 4, 10 / 4 gives
    // 2, so 3 do not fit.
    return elementSize == 0 || count <= Remaining() / elementSize;
}

bool XByteWriter::Put(uint32_t value, int width, bool bigEndian)
{
    if (!m_ok || static_cast<size_t>(width) > m_left) {
        m_ok = false;
        m_left = 0;
        return false;
    }
    // The lowest byte goes first, or to the last position when bigEndian is set.
    for (int i = 0; i < width; ++i)
        m_at[bigEndian ? width - 1 - i : i] = static_cast<unsigned char>(value >> (8 * i));
    m_at += width;
    m_left -= static_cast<size_t>(width);
    return true;
}

bool XByteWriter::Bytes(const void* data, size_t n)
{
    if (!m_ok || n > m_left) {
        m_ok = false;
        m_left = 0;
        return false;
    }
    if (n > 0) {
        std::memcpy(m_at, data, n);
        m_at += n;
        m_left -= n;
    }
    return true;
}

} // namespace Windows
