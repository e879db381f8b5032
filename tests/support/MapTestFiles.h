#pragma once
// Map files built in memory: header, picture, logic map with one country,
// terrain.

#include <cstdio>
#include <string>

#include "game/rules/XCountry.h"
#include "include/stream.h"
#include "support/LogicMapTestMaps.h"

namespace korvane_test {

inline const char TERRAIN_BYTES[] = "TERRAIN-SECTION";

inline std::string countryListBytes()
{
    Windows::XCountryList list;
    auto* c = new Windows::XCountry();
    std::snprintf(c->szKeyName, sizeof c->szKeyName, "Westland");
    c->nEconType = Windows::ET_LOW;
    list.SetCountry(3, c);
    Windows::XMemoryStream s;
    list.Store(&s);
    return streamBytes(s);
}

inline std::string logicBytes()
{
    return logicMapBytes(
        4, 2, [](int x, int) { return x; }, [](int, int) { return 3; });
}

// Header, picture, logic map with countries, terrain.
inline std::string mapBytes(const std::string& picture)
{
    const std::string logic = logicBytes() + countryListBytes();
    std::string bytes;
    appendInt(bytes, 0x1234);
    appendInt(bytes, 16);
    appendInt(bytes, 16 + static_cast<int>(picture.size()));
    appendInt(bytes, 16 + static_cast<int>(picture.size() + logic.size()));
    return bytes + picture + logic + TERRAIN_BYTES;
}

} // namespace korvane_test
