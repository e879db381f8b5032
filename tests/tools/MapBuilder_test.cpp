/*
 * Checks the map builder from the reading side: the tiny map's sections are opened as streams and
 * read in file order, partly by the game's own loaders and partly by the small helpers below. Each
 * helper takes its bytes off the stream and leaves it at the next field, so the calls in a test
 * follow the layout and can't be reordered. The last test needs no map; it covers how finished
 * bytes reach the disk.
 */
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Shared/Host/HostPicture.h"
#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XMap.h"
#include "include/stream.h"
#include "support/TestSupport.h"
#include "support/TinyMapFile.h"
#include "tools/mapgen/MapBuilder.h"
#include "tools/mapgen/TerrainShape.h"

using namespace Windows;
using korvane_test::TempDir;
using korvane_test::TinyMapFile;
using MapGen::MapBuilder;

namespace {

// Builds the value from four bytes, lowest first, so the result doesn't depend on the machine's
// byte order: 06 00 00 00 gives 6. A failed read is recorded but doesn't stop the test.
int ReadInt(XStream* s)
{
    unsigned char b[4] = {};
    EXPECT_EQ(1, s->Read(b, 4));
    // The bytes are widened to unsigned before shifting, since a top byte of 128 or more shifted
    // by 24 would overflow a signed int.
    return (int)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 |
                 (uint32_t)b[3] << 24);
}

// Copies the bits instead of converting the number; reading the int through a float pointer would
// break the aliasing rules.
float ReadFloat(XStream* s)
{
    const int bits = ReadInt(s);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Reads a length and then that many bytes. The expectations on the length don't end the function,
// so a negative length or one of 1048576 or more falls back to an empty block instead of a huge
// allocation.
std::vector<unsigned char> ReadBlock(XStream* s)
{
    const int size = ReadInt(s);
    EXPECT_GE(size, 0);
    EXPECT_LT(size, 1 << 20);
    std::vector<unsigned char> bytes(size > 0 && size < (1 << 20) ? size : 0);
    if (!bytes.empty()) {
        EXPECT_EQ(1, s->Read(bytes.data(), (int)bytes.size()));
    }
    return bytes;
}

} // namespace

TEST_F(TinyMapFile, LogicMapAndCountriesReadBackThroughTheGame)
{
    EXPECT_EQ(MapBuilder::HEADER_BYTES, map.header[XMap::HDR_PICTURE]);
    std::unique_ptr<XFileStream> stream(map.GetLogicMapStream());
    ASSERT_TRUE(stream);
    std::unique_ptr<XLogicMap> logic(new XLogicMap());
    ASSERT_TRUE(logic->Load(stream.get()));
    ASSERT_EQ(6, logic->GetWidth());
    ASSERT_EQ(6, logic->GetHeight());
    for (int y = 0; y < 6; ++y) {
        // Hexes lie only where x and y are both even or both odd, so row 1 visits 1, 3, 5 and row
        // 2 visits 0, 2, 4.
        for (int x = y & 1; x < 6; x += 2) {
            EXPECT_EQ(description.Terrain(x, y), logic->GetTerrain(XPOS(x, y))) << x << "," << y;
            EXPECT_EQ(description.Territory(x, y), logic->GetTerritory(XPOS(x, y)));
        }
    }

    XCountryList countries;
    // Continues on the same stream, so it relies on the logic map's loader having stopped exactly
    // at the country list.
    ASSERT_EQ(1, countries.Restore(stream.get()));
    ASSERT_EQ(2, countries.GetCountryCount());
    // Countries count from 1 here, while the description's own list counts from 0.
    const XCountry* one = countries[1];
    EXPECT_STREQ("cn_one", one->szKeyName);
    EXPECT_EQ(1, one->capital.capital_size);
    EXPECT_EQ(XPOS(1, 1), one->capital.capital_position[0]);
    EXPECT_EQ(ET_HIGH, one->nEconType);
    EXPECT_EQ(GREEN, one->colSecretAlly);
    EXPECT_TRUE(one->isVirgin());
    const XCountry* two = countries[2];
    EXPECT_STREQ("cn_two", two->szKeyName);
    EXPECT_EQ(XPOS(2, 2), two->capital.capital_position[0]);
    EXPECT_EQ(ET_LOW, two->nEconType);
    EXPECT_EQ(NONE, two->colSecretAlly);
    // The expected amounts come from the game's table, so a change of its numbers needs no change
    // here.
    const int* low = XCountry::Money[ET_LOW];
    EXPECT_EQ(low[MT_RESOURCES], two->am.amResources);
    EXPECT_EQ(low[MT_TOTAL_REVENUE], two->am.amTotalRevenue);
    EXPECT_EQ(low[MT_REVENUE_DOZE], two->am.amRevenueDoze);
    EXPECT_EQ(low[MT_CONTRIBUTION], two->am.amContribution);
    EXPECT_EQ(low[MT_GUERILLA], two->am.amGuerilla);
    EXPECT_EQ(low[MT_DISCLOSURE], two->am.amDisclosure);
    EXPECT_EQ(0, two->nBank);

    // The terrain section starts where the country list ends.
    std::unique_ptr<XFileStream> terrain(map.GetPhysicMapStream());
    ASSERT_TRUE(terrain);
    EXPECT_EQ(6, ReadInt(stream.get()));
    EXPECT_EQ(6, ReadInt(terrain.get()));
}

TEST_F(TinyMapFile, TerrainSectionStartsWithItsSizeAndPatches)
{
    std::unique_ptr<XFileStream> s(map.GetPhysicMapStream());
    ASSERT_TRUE(s);
    EXPECT_EQ(6, ReadInt(s.get()));     // columns
    EXPECT_EQ(6, ReadInt(s.get()));     // half-rows
    EXPECT_GT(ReadFloat(s.get()), 0.0f);
    EXPECT_GT(ReadFloat(s.get()), 0.0f);
    EXPECT_EQ(MapGen::TerrainShape::WATER_LEVEL, ReadFloat(s.get()));    // water level
    EXPECT_EQ(1, ReadInt(s.get()));     // one patch across
    EXPECT_EQ(1, ReadInt(s.get()));     // and down

    const std::vector<unsigned char> vertices = ReadBlock(s.get());
    // The length is asserted first so that the four-byte comparison can't run past the block.
    ASSERT_GE(vertices.size(), 12u);
    EXPECT_EQ(0, std::memcmp(vertices.data(), "VB00", 4));
    const std::vector<unsigned char> indices = ReadBlock(s.get());
    ASSERT_GE(indices.size(), 12u);
    EXPECT_EQ(0, std::memcmp(indices.data(), "IB00", 4));
    EXPECT_EQ(2, ReadInt(s.get()));     // the picture and its grains
    for (int i = 0; i < 2; ++i) {
        const std::vector<unsigned char> texture = ReadBlock(s.get());
        Quorvel::Host::HostPicture picture;
        ASSERT_TRUE(picture.decode(texture.data(), texture.size()));
        // The grains' shares, in the four channels, make up the whole.
        for (size_t p = 0; i == 1 && p < size_t(picture.width()) * picture.height(); ++p) {
            // Four bytes a pixel; they are added as ints, so a sum above 255 shows up instead of
            // wrapping round.
            const uint8_t* c = picture.pixels().data() + 4 * p;
            ASSERT_EQ(255, c[0] + c[1] + c[2] + c[3]) << "texel " << p;
        }
    }
}

TEST(MapBuilderFile, ReplacesTheOldFileAndLeavesNoTemporary)
{
    TempDir dir;
    const std::string path = dir.file("x.map");
    korvane_test::writeFile(path, "old");
    std::string error;
    // The old content is three bytes long as well, so only the comparison of the bytes tells the
    // new file from the old.
    ASSERT_TRUE(MapBuilder::WriteFile(path, {1, 2, 3}, error)) << error;
    EXPECT_EQ(std::string("\x01\x02\x03"), korvane_test::readFile(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // The parent folder doesn't exist, so the write must fail, and the error must carry the path.
    const std::string missing = dir.file("no/such/folder/x.map");
    EXPECT_FALSE(MapBuilder::WriteFile(missing, {1}, error));
    EXPECT_NE(std::string::npos, error.find(missing)) << error;
}
