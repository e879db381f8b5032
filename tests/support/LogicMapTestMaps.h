#pragma once
// Small logic maps for the rules tests, built as the bytes a map file holds.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/rules/XLogicMap.h"
#include "include/stream.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"

namespace korvane_test {

// Logic-map section: height, width, then terrain and territory per hex.
inline std::string logicMapBytes(int width, int height,
                                 const std::function<int(int x, int y)>& terrain,
                                 const std::function<int(int x, int y)>& territory)
{
    std::string bytes;
    appendInt(bytes, height);
    appendInt(bytes, width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            appendInt(bytes, terrain(x, y));
            appendInt(bytes, territory(x, y));
        }
    return bytes;
}

inline bool loadBytes(Windows::XLogicMap& map, const std::string& bytes)
{
    Windows::XMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    stream.Seek(0, Windows::SM_BEGIN);
    return map.Load(&stream);
}

inline std::string storeBytes(const Windows::XLogicMap& map)
{
    Windows::XMemoryStream stream;
    map.Store(&stream);
    return streamBytes(stream);
}

} // namespace korvane_test
