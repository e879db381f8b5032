/*
 * Checks that a map picture turns the PNG bytes held in a map file into a texture and a sprite,
 * makes each of them once, and gives null when the bytes or the engine cannot serve. The tests
 * write map files into a temporary folder, assign one to a map by its bare name and build the
 * picture on that map. The fixture's engine supplies the resource cache where a loaded texture is
 * counted.
 */
#include "screens/game/XMapPicture.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/render/enComplexSprite.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "game/rules/XMap.h"
#include "include/helpers.h"
#include "support/LogCapture.h"
#include "support/TexturePixels.h"
#include "support/MapTestFiles.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// A maps folder of its own, and an engine with its resource cache.
class PictureFiles : public MapFolder {
protected:
    PictureFiles() { engine.pResourceManager = new enResourceManager(); }

    enResourceManager& cache() { return *engine.pResourceManager; }

    enEngine engine;
};

} // namespace

TEST_F(PictureFiles, TextureAndSpriteAreMadeOnce)
{
    write("intro.map", mapBytes(pngBytes(5, 3)));
    XMap map;
    ASSERT_TRUE(map.Assign("intro.map"));
    auto* picture = new XMapPicture(map);
    enTexture* texture = picture->GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetUsageType(), EN_TEXTURE_TYPE_SPRITE);
    EXPECT_EQ(texture->GetWidth(), 5u);
    EXPECT_EQ(texturePixels(texture), testPixels(5, 3));
    std::remove(dir.file("maps/intro.map").c_str());  // later calls must not read

    enComplexSprite* sprite = picture->GetSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(picture->GetTexture(), texture);
    EXPECT_EQ(picture->GetSprite(), sprite);
    EXPECT_EQ(sprite->GetFirstTexture(), texture);
    EXPECT_EQ(sprite->GetSecondTexture(), nullptr);
    EXPECT_EQ(sprite->GetMaterial(), 4);
    EXPECT_EQ(sprite->GetWidth(), 5.0f);
    EXPECT_EQ(sprite->GetHeight(), 3.0f);
    EXPECT_EQ(cache().GetUnnamedCount(), 1u);
    // The cache, the picture and the sprite.
    EXPECT_EQ(texture->GetRefCount(), 3u);

    // Releasing the sprite and then the picture's own reference takes the count from 3 to 1. The
    // cache's reference keeps the texture alive, so it can still be read after the delete.
    SAFE_RELEASE(picture->sprite);
    SAFE_RELEASE(picture->texture);
    delete picture;
    EXPECT_EQ(texture->GetRefCount(), 1u);
}

TEST_F(PictureFiles, PicturesThatCannotBeUsedGiveNoTexture)
{
    // One byte over the limit is the smallest size to refuse. The filler is no PNG either, so a
    // null texture alone would not show that the size was the reason; the asserts column does.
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
        XMapPicture picture(map);
        LogCapture log;
        EXPECT_EQ(picture.GetTexture(), nullptr);
        EXPECT_EQ(picture.GetSprite(), nullptr);
        // A failure is not remembered: GetSprite tries the texture again after GetTexture has
        // failed, so the two calls log at least two errors.
        EXPECT_GE(log.count("ERROR [game]"), 2);
        // Reported once per call.
        EXPECT_EQ(log.count("[assert] img_size <= buf.size() (map:"), k.asserts ? 2 : 0);
        EXPECT_EQ(cache().GetUnnamedCount(), 0u);
    }
}

// A plain test without the fixture, so no engine exists here. The map holds a good PNG, which
// leaves the absent resource manager as the cause of the null texture.
TEST(XMapPicture, NoEngineMeansNoTexture)
{
    TempDir dir;
    ScopedChdir cwd(dir.path());
    std::filesystem::create_directory(dir.file("maps"));
    writeFile(dir.file("maps/intro.map"), mapBytes(pngBytes(2, 2)));
    XMap map;
    ASSERT_TRUE(map.Assign("intro.map"));
    XMapPicture picture(map);
    LogCapture log;
    EXPECT_EQ(picture.GetTexture(), nullptr);
    EXPECT_EQ(log.count("no resource manager"), 1);
}
