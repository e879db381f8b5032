#pragma once
// Little-endian byte strings for the tests of files, records and streams:
// put together field by field, read back at an offset, and moved in and out
// of memory streams.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "include/stream.h"

namespace korvane_test {

inline void appendInt(std::string& bytes, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The four bytes of one value, and of several in order.
inline std::string le(int32_t value)
{
    std::string bytes;
    appendInt(bytes, value);
    return bytes;
}

inline std::string ints(const std::vector<int>& values)
{
    std::string bytes;
    for (int v : values)
        appendInt(bytes, v);
    return bytes;
}

inline int intAt(const std::string& bytes, size_t offset)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return static_cast<int>(v);
}

inline void setIntAt(std::string& bytes, size_t offset, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Little-endian bytes put together field by field.
class Bytes {
public:
    Bytes& i(int32_t v)
    {
        appendInt(bytes, v);
        return *this;
    }
    Bytes& f(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return i(static_cast<int32_t>(bits));
    }
    // The length with the zero, then the text and the zero.
    Bytes& text(const std::string& s)
    {
        i(static_cast<int32_t>(s.size() + 1));
        bytes.append(s);
        bytes.push_back('\0');
        return *this;
    }
    Bytes& raw(const std::string& s)
    {
        bytes.append(s);
        return *this;
    }

    std::string bytes;
};

// The stream's whole content.
inline std::string streamBytes(Windows::XMemoryStream& stream)
{
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.Seek(0, Windows::SM_BEGIN);
    if (!bytes.empty())
        stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// The stream holds exactly bytes, read from the start.
inline void rewindWith(Windows::XMemoryStream& stream, const std::string& bytes)
{
    stream.Clear();
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    stream.Seek(0, Windows::SM_BEGIN);
}

} // namespace korvane_test
