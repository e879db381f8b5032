#pragma once
// Hand-built history records for the command and history tests.

#include <cstdint>
#include <cstring>
#include <string>

#include "game/rules/LogicMapTestMaps.h"
#include "game/rules/XHistory.h"
#include "include/stream.h"

namespace korvane_test {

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

// One framed record: type, version 1, length, payload.
inline std::string record(int type, const std::string& payload)
{
    return Bytes().i(type).i(1).i(static_cast<int32_t>(payload.size())).raw(payload).bytes;
}

inline std::string storedHistory(Windows::XHistory& history)
{
    Windows::XMemoryStream stream;
    history.Store(&stream);
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.Seek(0, Windows::SM_BEGIN);
    if (!bytes.empty())
        stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

inline int restoreFrom(Windows::XHistory& history, const std::string& bytes,
                       bool fromOutside = false)
{
    Windows::XMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    stream.Seek(0, Windows::SM_BEGIN);
    return history.Restore(&stream, fromOutside);
}

} // namespace korvane_test
