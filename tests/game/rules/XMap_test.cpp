#include "game/rules/XMap.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/enComplexSprite.h"
#include "engine/core/enEngine.h"
#include "engine/core/enResourceManager.h"
#include "engine/core/enTexture.h"
#include "game/rules/LogicMapTestMaps.h"
#include "game/rules/UnitTestGame.h"
#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"
#include "include/stream.h"
#include "support/TestSupport.h"
#include "tests/engine/core/TestPictures.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const char TERRAIN_BYTES[] = "TERRAIN-SECTION";

std::string countryListBytes()
{
    XCountryList list;
    XCountry* c = new XCountry();
    std::snprintf(c->szKeyName, sizeof c->szKeyName, "Westland");
    c->nEconType = ET_LOW;
    list.SetCountry(3, c);
    XMemoryStream s;
    list.Store(&s);
    std::string bytes(static_cast<size_t>(s.Size()), '\0');
    s.Seek(0, SM_BEGIN);
    s.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

std::string logicBytes()
{
    return logicMapBytes(
        4, 2, [](int x, int) { return x; }, [](int, int) { return 3; });
}

// Header, picture, logic map with countries, terrain.
std::string mapBytes(const std::string& picture)
{
    const std::string logic = logicBytes() + countryListBytes();
    std::string bytes;
    appendInt(bytes, 0x1234);
    appendInt(bytes, 16);
    appendInt(bytes, 16 + static_cast<int>(picture.size()));
    appendInt(bytes, 16 + static_cast<int>(picture.size() + logic.size()));
    return bytes + picture + logic + TERRAIN_BYTES;
}

int countLines(const LogCapture& log, const std::string& text)
{
    int n = 0;
    for (const std::string& line : log.lines)
        n += line.find(text) != std::string::npos;
    return n;
}

// A resources folder of its own with a maps folder, and an engine with its
// resource cache.
class MapFiles : public ::testing::Test {
protected:
    MapFiles() : cwd(dir.path())
    {
        std::filesystem::create_directory(dir.file("maps"));
        engine.pResourceManager = new enResourceManager();
    }

    void write(const std::string& name, const std::string& bytes)
    {
        writeFile(dir.file("maps/" + name), bytes);
    }

    enResourceManager& cache() { return *engine.pResourceManager; }

    TempDir dir;
    ScopedChdir cwd;
    enEngine engine;
};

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
    EXPECT_EQ(map.header[2], 16 + static_cast<int>(picture.size()));
    EXPECT_EQ(map.texture, nullptr);
    EXPECT_EQ(map.sprite, nullptr);
}

TEST_F(MapFiles, RefusedOrBrokenMapsLeaveTheHeaderZero)
{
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
    for (const char* name : {"missing.map", "short.map", "beyond.map", "negative.map",
                             "header.map", "../maps/good.map"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        XMap map;
        EXPECT_FALSE(map.Assign(name));
        for (int word : map.header)
            EXPECT_EQ(word, 0);
        EXPECT_EQ(countLines(log, "ERROR [game]"), 1);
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
    EXPECT_EQ(readAll(second, 8), logicBytes().substr(0, 8));
    delete first;

    // The countries follow the logic map in the same stream.
    second->Seek(map.header[XMap::HDR_LOGIC], SM_BEGIN);
    XLogicMap logic;
    ASSERT_TRUE(logic.Load(second));
    EXPECT_EQ(logic.GetWidth(), 4);
    XCountryList countries;
    ASSERT_EQ(countries.Restore(second), 1);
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
    EXPECT_EQ(readAll(terrain, sizeof TERRAIN_BYTES - 1), TERRAIN_BYTES);
    delete terrain;
}

TEST_F(MapFiles, TextureAndSpriteAreMadeOnce)
{
    write("intro.map", mapBytes(pngBytes(5, 3)));
    XMap* map = new XMap();
    ASSERT_TRUE(map->Assign("intro.map"));
    enTexture* texture = map->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetUsageType(), EN_TEXTURE_TYPE_SPRITE);
    EXPECT_EQ(texture->GetWidth(), 5u);
    EXPECT_EQ(texture->GetPixels(), testPixels(5, 3));
    std::remove(dir.file("maps/intro.map").c_str());  // later calls must not read

    enComplexSprite* sprite = map->GetSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(map->GetTexture(), texture);
    EXPECT_EQ(map->GetSprite(), sprite);
    EXPECT_EQ(sprite->GetFirstTexture(), texture);
    EXPECT_EQ(sprite->GetSecondTexture(), nullptr);
    EXPECT_EQ(sprite->GetMaterial(), 4);
    EXPECT_EQ(sprite->GetWidth(), 5.0f);
    EXPECT_EQ(sprite->GetHeight(), 3.0f);
    EXPECT_EQ(cache().GetUnnamedCount(), 1u);
    // The cache, the map and the sprite.
    EXPECT_EQ(texture->GetRefCount(), 3u);

    SAFE_RELEASE(map->sprite);
    SAFE_RELEASE(map->texture);
    delete map;
    EXPECT_EQ(texture->GetRefCount(), 1u);
}

TEST_F(MapFiles, PicturesThatCannotBeUsedGiveNoTexture)
{
    std::string oversized = mapBytes(std::string(XMap::MAX_PICTURE_SIZE + 1, 'p'));
    std::string reversed = mapBytes(pngBytes(2, 2));
    setIntAt(reversed, 4, intAt(reversed, 8) + 1);  // picture after the logic map
    write("oversized.map", oversized);
    write("reversed.map", reversed);
    write("corrupt.map", mapBytes("\x89PNG\r\n\x1a\n broken"));
    write("empty.map", mapBytes(""));
    const struct {
        const char* name;
        bool asserts;
    } cases[] = {
        {"oversized.map", true},
        {"reversed.map", true},
        {"corrupt.map", false},
        {"empty.map", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        XMap map;
        ASSERT_TRUE(map.Assign(k.name));
        LogCapture log;
        EXPECT_EQ(map.GetTexture(), nullptr);
        EXPECT_EQ(map.GetSprite(), nullptr);
        EXPECT_GE(countLines(log, "ERROR [game]"), 2);
        // Reported once per call.
        EXPECT_EQ(countLines(log, "[assert] img_size <= buf.size() (map:"), k.asserts ? 2 : 0);
        EXPECT_EQ(cache().GetUnnamedCount(), 0u);
    }
}

TEST(XMap, NoEngineMeansNoTexture)
{
    TempDir dir;
    ScopedChdir cwd(dir.path());
    std::filesystem::create_directory(dir.file("maps"));
    writeFile(dir.file("maps/intro.map"), mapBytes(pngBytes(2, 2)));
    XMap map;
    ASSERT_TRUE(map.Assign("intro.map"));
    LogCapture log;
    EXPECT_EQ(map.GetTexture(), nullptr);
    EXPECT_EQ(countLines(log, "no resource manager"), 1);
}
