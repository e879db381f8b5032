/*
 * Checks how a map file is opened by name and how its parts are reached through the offsets in its
 * header. Assign has to succeed first, since it fills the path and the four header words that the
 * picture and stream getters depend on. Each stream getter returns a new stream already placed at
 * its part, which the caller deletes. The logic map and the countries lie one after the other in
 * the same stream, so they are loaded in that order.
 */
#include "game/rules/XMap.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"
#include "include/stream.h"
#include "support/LogicMapTestMaps.h"
#include "support/MapTestFiles.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

using MapFiles = MapFolder;

// Returns an empty string when the read fails, so a short stream shows up as a mismatch in the
// caller's comparison.
std::string readAll(XStream* s, int len)
{
    std::string bytes(static_cast<size_t>(len), '\0');
    return s->Read(bytes.data(), len) ? bytes : std::string();
}

} // namespace

TEST(XMap, OnlyPlainFileNamesAreAccepted)
{
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"intro.map", true},
        {"my map 2.map", true},
        {"../intro.map", false},
        {"..\\intro.map", false},
        {"maps/intro.map", false},
        {"sub\\intro.map", false},
        {"/etc/passwd", false},
        {"..", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(XMap::IsValidMapName(k.name), k.ok) << (k.name ? k.name : "(null)");
    EXPECT_TRUE(XMap::IsValidMapName(std::string(252, 'a').c_str()));
    EXPECT_FALSE(XMap::IsValidMapName(std::string(253, 'a').c_str()));
}

TEST_F(MapFiles, AssignReadsTheHeader)
{
    const std::string picture = pngBytes(3, 2);
    write("intro.map", mapBytes(picture));
    XMap map;
    ASSERT_TRUE(map.Assign("intro.map"));
    EXPECT_STREQ(map.path, ".\\maps\\intro.map");
    EXPECT_EQ(map.header[0], 0x1234);
    EXPECT_EQ(map.header[1], 16);
    // The picture starts right after the 16 bytes of the header, so the next part begins at 16
    // plus the picture's size.
    EXPECT_EQ(map.header[2], 16 + static_cast<int>(picture.size()));
    std::vector<char> bytes;
    ASSERT_TRUE(map.ReadPicture(bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), picture);
}

TEST_F(MapFiles, RefusedOrBrokenMapsLeaveTheHeaderZero)
{
    // Each broken file has one bad offset: the word at byte 12 points past the end of the file,
    // the one at byte 8 is negative, and the one at byte 4 points into the header itself.
    std::string beyond = mapBytes(pngBytes(2, 2));
    setIntAt(beyond, 12, static_cast<int>(beyond.size()) + 1);
    std::string negative = mapBytes(pngBytes(2, 2));
    setIntAt(negative, 8, -16);
    std::string insideHeader = mapBytes(pngBytes(2, 2));
    setIntAt(insideHeader, 4, 8);
    write("short.map", std::string(10, '\x10'));
    write("beyond.map", beyond);
    write("negative.map", negative);
    write("header.map", insideHeader);
    write("good.map", mapBytes(pngBytes(2, 2)));
    // The last name leads to a good file that exists, so it is refused for its form and not for
    // its content.
    for (const char* name : {"missing.map", "short.map", "beyond.map", "negative.map",
                             "header.map", "../maps/good.map"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        XMap map;
        EXPECT_FALSE(map.Assign(name));
        for (int word : map.header)
            EXPECT_EQ(word, 0);
        // Each refusal logs exactly one error, whichever check stops it.
        EXPECT_EQ(log.count("ERROR [game]"), 1);
    }
}

TEST_F(MapFiles, LogicStreamsAreIndependentAndCarryTheCountries)
{
    write("intro.map", mapBytes(pngBytes(3, 2)));
    XMap map;
    ASSERT_TRUE(map.Assign("intro.map"));
    XFileStream* first = map.GetLogicMapStream();
    XFileStream* second = map.GetLogicMapStream();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(readAll(first, 8), logicBytes().substr(0, 8));
    // The first stream has already moved on by 8 bytes. The second still reads the same bytes, so
    // the two do not share a position, and it also outlives the deletion of the first.
    EXPECT_EQ(readAll(second, 8), logicBytes().substr(0, 8));
    delete first;

    // The countries follow the logic map in the same stream.
    second->Seek(map.header[XMap::HDR_LOGIC], SM_BEGIN);
    XLogicMap logic;
    // Load leaves the stream right behind the logic map, where Restore expects the countries.
    // Another read or seek in between would break this.
    ASSERT_TRUE(logic.Load(second));
    EXPECT_EQ(logic.GetWidth(), 4);
    XCountryList countries;
    ASSERT_EQ(countries.Restore(second), 1);
    // The list is indexed by the country's number, 3 here, and not by its place in the file.
    ASSERT_NE(countries[3], nullptr);
    EXPECT_STREQ(countries[3]->szKeyName, "Westland");
    delete second;

    XCountryList fromMap;
    ASSERT_EQ(fromMap.RestoreFromMap("intro.map"), 1);
    ASSERT_NE(fromMap[3], nullptr);
    EXPECT_EQ(fromMap[3]->nEconType, ET_LOW);
    EXPECT_EQ(fromMap.GetCountryCount(), 1);
}

TEST_F(MapFiles, PhysicStreamStartsAtTheTerrain)
{
    write("intro.map", mapBytes(pngBytes(3, 2)));
    XMap map;
    ASSERT_TRUE(map.Assign("intro.map"));
    XFileStream* terrain = map.GetPhysicMapStream();
    ASSERT_NE(terrain, nullptr);
    // sizeof also counts the zero at the end of the text, which is not part of the terrain, so one
    // is taken off.
    EXPECT_EQ(readAll(terrain, sizeof TERRAIN_BYTES - 1), TERRAIN_BYTES);
    delete terrain;
}
