#pragma once
// Map files built in memory: header, picture, logic map with one country,
// terrain.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game/rules/XCountry.h"
#include "include/stream.h"
#include "support/TestSupport.h"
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

// A resources folder of its own with a maps folder to write map files into.
class MapFolder : public ::testing::Test {
protected:
    MapFolder() : cwd(dir.path()) { std::filesystem::create_directory(dir.file("maps")); }

    void write(const std::string& name, const std::string& bytes)
    {
        writeFile(dir.file("maps/" + name), bytes);
    }

    TempDir dir;
    ScopedChdir cwd;
};

} // namespace korvane_test
