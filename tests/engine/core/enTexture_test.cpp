/*
 * Checks the path from encoded picture bytes through the resource manager to a texture, and from
 * textures into a sprite. The manager decodes the bytes, keeps a reference in its cache and gives
 * another to the caller; a sprite adds its own while it holds a texture. The tests follow these
 * counts step by step, because an extra or missing release shows up there first.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/enComplexSprite.h"
#include "engine/core/enResourceManager.h"
#include "engine/core/enTexture.h"
#include "include/helpers.h"
#include "support/LogCapture.h"
#include "support/TestPictures.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// The manager wants the address of a data pointer, so a local copy is passed and the string's own
// pointer can't be changed. The bytes need to live just until the call returns, which lets callers
// pass a temporary.
int create(enResourceManager& manager, enTexture** out, const std::string& bytes)
{
    void* data = const_cast<char*>(bytes.data());
    return manager.CreateResourceTextureFromMemory(out, EN_TEXTURE_TYPE_SPRITE, &data,
                                                   bytes.size(), true);
}

} // namespace

TEST(enResourceManager, TextureFromMemoryIsDecodedAndCached)
{
    enResourceManager manager;
    // A static counter shared by all managers, so the test measures its growth instead of
    // expecting a fixed value.
    const unsigned before = enResourceManager::unicumResourceNum;
    enTexture* texture = nullptr;
    ASSERT_EQ(create(manager, &texture, pngBytes(6, 4)), 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetUsageType(), EN_TEXTURE_TYPE_SPRITE);
    EXPECT_EQ(texture->GetWidth(), 6u);
    EXPECT_EQ(texture->GetHeight(), 4u);
    EXPECT_EQ(texture->GetPixels(), testPixels(6, 4));
    // The caller's reference and the cache's.
    EXPECT_EQ(texture->GetRefCount(), 2u);
    EXPECT_EQ(manager.GetUnnamedCount(), 1u);
    EXPECT_EQ(enResourceManager::unicumResourceNum, before + 1);

    // A second texture gets a name of its own.
    enTexture* other = nullptr;
    ASSERT_EQ(create(manager, &other, pngBytes(2, 2)), 0);
    EXPECT_NE(other, texture);
    EXPECT_EQ(manager.GetUnnamedCount(), 2u);
    SAFE_RELEASE(texture);
    SAFE_RELEASE(other);
}

TEST(enResourceManager, CorruptPictureFailsWithTheOutputCleared)
{
    enResourceManager manager;
    const std::string png = pngBytes(4, 4);
    // Two kinds of damage: bytes that aren't a picture at all, and a PNG that begins correctly but
    // stops halfway.
    for (const std::string& bytes : {std::string("not a picture"), png.substr(0, png.size() / 2)}) {
        LogCapture log;
        // A non-null start shows that the failing call itself writes null; a caller releasing the
        // pointer afterwards would otherwise touch garbage.
        enTexture* texture = reinterpret_cast<enTexture*>(0x1);  // stale garbage
        EXPECT_LT(create(manager, &texture, bytes), 0);
        EXPECT_EQ(texture, nullptr);
        EXPECT_EQ(manager.GetUnnamedCount(), 0u);
    }
    enTexture* texture = nullptr;
    // Null data with a size of 10 must be refused before anything is read.
    EXPECT_LT(manager.CreateResourceTextureFromMemory(&texture, EN_TEXTURE_TYPE_SPRITE, nullptr,
                                                      10, true),
              0);
    EXPECT_EQ(texture, nullptr);
}

TEST(enComplexSprite, TakesItsSizeFromTheFirstTextureAndHoldsBoth)
{
    enResourceManager manager;
    enTexture* first = nullptr;
    enTexture* second = nullptr;
    ASSERT_EQ(create(manager, &first, pngBytes(7, 3)), 0);
    ASSERT_EQ(create(manager, &second, pngBytes(1, 1)), 0);

    enComplexSprite* sprite = new enComplexSprite();
    EXPECT_EQ(sprite->Initialize(first, second), 0);
    EXPECT_EQ(sprite->GetWidth(), 7.0f);
    EXPECT_EQ(sprite->GetHeight(), 3.0f);
    EXPECT_EQ(sprite->GetFirstTexture(), first);
    // One reference each for the caller, the cache and the sprite.
    EXPECT_EQ(first->GetRefCount(), 3u);
    EXPECT_EQ(second->GetRefCount(), 3u);

    // Initialising again with the same texture keeps one reference for it.
    sprite->Initialize(first, nullptr);
    // Still 3, because the sprite's old hold on this texture is given up as the new one is taken.
    // The second texture, replaced by null, loses the sprite's reference.
    EXPECT_EQ(first->GetRefCount(), 3u);
    EXPECT_EQ(second->GetRefCount(), 2u);

    // The sprite goes first so that the count of first, read while the test still holds it, shows
    // the sprite letting go.
    SAFE_RELEASE(sprite);
    EXPECT_EQ(first->GetRefCount(), 2u);
    SAFE_RELEASE(first);
    SAFE_RELEASE(second);
}
