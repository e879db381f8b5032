/*
 * Draws a sprite over a generated picture and reads back its four vertices and counters, to fix
 * when the quad is rewritten, how clipping and tiling change it, and how a replaced texture is
 * held. The fixture builds a new picture and sprite for each test, so the counters do not carry
 * over.
 */
#include <gtest/gtest.h>

#include "engine/core/render/enComplexSprite.h"
#include "engine/core/texture/enTexture.h"
#include "include/helpers.h"
#include "support/TestPictures.h"

using namespace Windows;

namespace {

// A sprite over a 64 x 32 picture.
class SpriteTest : public ::testing::Test {
protected:
    SpriteTest()
    {
        const std::string png = korvane_test::pngBytes(64, 32);
        picture->CreateFromMemory(png.data(), (unsigned long)png.size(), EN_TEXTURE_TYPE_SPRITE);
        sprite.Initialize(picture, nullptr);
    }
    // This body runs before the members are destroyed, so the sprite outlives the fixture's
    // reference to the picture.
    ~SpriteTest() override { SAFE_RELEASE(picture); }

    enTexture* picture = new enTexture();
    enComplexSprite sprite;
};

} // namespace

TEST_F(SpriteTest, RewritesTheQuadOnlyWhenPositionOrAlphaChange)
{
    EXPECT_EQ(sprite.GetWidth(), 64.0f);
    sprite.Draw(10, 20);
    sprite.Draw(10, 20);
    EXPECT_EQ(sprite.GetQuadWrites(), 1u);
    EXPECT_EQ(sprite.GetSubmitted(), 2u);
    const enComplexSpriteVertex* q = sprite.GetQuad();
    // Vertex 3 is the bottom right corner: 10 + 64 = 74 and 20 + 32 = 52.
    EXPECT_EQ(q[3].x, 74.0f);
    EXPECT_EQ(q[3].y, 52.0f);
    EXPECT_EQ(q[0].z, 0.7f);
    EXPECT_EQ(q[0].rhw, 0.5f);
    sprite.emissive.r = 0.0f;   // colour alone: the quad stays
    sprite.Draw(10, 20);
    EXPECT_EQ(sprite.GetQuadWrites(), 1u);
    EXPECT_EQ(q[0].color, 0xFFFFFFFFu);
    sprite.emissive.a = 0.5f;   // a fade rewrites it, with the new colour
    sprite.Draw(10, 20);
    EXPECT_EQ(sprite.GetQuadWrites(), 2u);
    // Packed as alpha, red, green, blue: 0.5 * 255 = 127.5 is cut to 0x7F, and the red set to 0
    // earlier only shows now.
    EXPECT_EQ(q[0].color, 0x7F00FFFFu);
    sprite.Draw(11, 20);
    EXPECT_EQ(sprite.GetQuadWrites(), 3u);
}

TEST_F(SpriteTest, ClipsAndTilesThePicture)
{
    const enRect clip{20, 0, 1000, 1000};
    sprite.Draw(10, 5, &clip, nullptr);   // 10 pixels cut off the left
    const enComplexSpriteVertex* q = sprite.GetQuad();
    EXPECT_EQ(q[0].x, 20.0f);
    // Ten of the 64 texels are skipped, while the right edge stays at 10 + 64 = 74.
    EXPECT_FLOAT_EQ(q[0].u0, 10.0f / 64.0f);
    EXPECT_EQ(q[1].x, 74.0f);
    EXPECT_EQ(q[1].u0, 1.0f);
    EXPECT_EQ(q[3].u1, 1.0f);
    const enRect area{0, 0, 128, 96};
    sprite.Tile(&area);
    EXPECT_EQ(q[3].x, 128.0f);
    // The picture repeats 128 / 64 = 2 times across and 96 / 32 = 3 times down.
    EXPECT_EQ(q[3].u0, 2.0f);
    EXPECT_EQ(q[3].v0, 3.0f);
    EXPECT_EQ(q[3].v1, 3.0f);
    EXPECT_EQ(sprite.GetIndices()[3], 3);
}

TEST_F(SpriteTest, ReplacingThePictureResizes)
{
    enTexture* other = new enTexture();
    const std::string png = korvane_test::pngBytes(8, 4);
    other->CreateFromMemory(png.data(), (unsigned long)png.size(), EN_TEXTURE_TYPE_SPRITE);
    sprite.Replace1stTexture(other);
    EXPECT_EQ(sprite.GetWidth(), 8.0f);
    EXPECT_EQ(other->GetRefCount(), 2u);
    sprite.Replace1stTexture(nullptr);
    // Null gives up the reference but keeps the last size.
    EXPECT_EQ(sprite.GetWidth(), 8.0f);
    EXPECT_EQ(other->GetRefCount(), 1u);
    SAFE_RELEASE(other);
}
