#pragma once
// Hand-built history records for the command and history tests.

#include <cstdint>
#include <cstring>
#include <string>

#include "game/rules/XHistory.h"
#include "include/stream.h"
#include "support/Bytes.h"

namespace korvane_test {

// One framed record: type, version 1, length, payload.
inline std::string record(int type, const std::string& payload)
{
    return Bytes().i(type).i(1).i(static_cast<int32_t>(payload.size())).raw(payload).bytes;
}

inline std::string storedHistory(Windows::XHistory& history)
{
    Windows::XMemoryStream stream;
    history.Store(&stream);
    return streamBytes(stream);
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
