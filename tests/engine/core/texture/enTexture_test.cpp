/*
 * Checks textures from load to display: pictures decoded from memory or from files, the references
 * held on them, and the frame an animated one shows at a given time. The first tests build PNG
 * bytes and pass them through create() to a local resource manager, whose result is 0 on success
 * and negative on failure. The sprite sheet tests skip the manager and fill a bare texture from
 * INI text through withParameters(). Both helpers hand the test a reference that it has to
 * release. The static enTexture::TextureOptions outlives a test, so the test that changes it puts
 * it back.
 */
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "engine/core/render/enComplexSprite.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enIniFileParser.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "include/helpers.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/TexturePixels.h"
#include "support/TestPictures.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// The manager takes the address of a data pointer, hence the local variable; it points into bytes,
// which has to live through the call. On success the caller owns a reference to *out.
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
    // The counter is static and shared between managers, so the test compares it with its earlier
    // value, not with a fixed number.
    const unsigned before = enResourceManager::unicumResourceNum;
    enTexture* texture = nullptr;
    ASSERT_EQ(create(manager, &texture, pngBytes(6, 4)), 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetUsageType(), EN_TEXTURE_TYPE_SPRITE);
    EXPECT_EQ(texture->GetWidth(), 6u);
    EXPECT_EQ(texture->GetHeight(), 4u);
    EXPECT_EQ(texturePixels(texture), testPixels(6, 4));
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
    // Two ways to fail: bytes that are no picture at all, and a PNG with a valid start whose
    // second half is cut off.
    for (const std::string& bytes : {std::string("not a picture"), png.substr(0, png.size() / 2)}) {
        LogCapture log;
        enTexture* texture = reinterpret_cast<enTexture*>(0x1);  // stale garbage
        EXPECT_LT(create(manager, &texture, bytes), 0);
        EXPECT_EQ(texture, nullptr);
        EXPECT_EQ(manager.GetUnnamedCount(), 0u);
    }
    enTexture* texture = nullptr;
    // A null data address has to be refused by itself, as the size of 10 looks usable.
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
    // Test, cache and sprite hold one reference each.
    EXPECT_EQ(first->GetRefCount(), 3u);
    EXPECT_EQ(second->GetRefCount(), 3u);

    // Initialising again with the same texture keeps one reference for it.
    sprite->Initialize(first, nullptr);
    // The count would reach 4 if the second Initialize() took a reference without giving up the
    // earlier one. The null second texture makes the sprite let go of the old one, so that count
    // falls from 3 to 2.
    EXPECT_EQ(first->GetRefCount(), 3u);
    EXPECT_EQ(second->GetRefCount(), 2u);

    SAFE_RELEASE(sprite);
    EXPECT_EQ(first->GetRefCount(), 2u);
    SAFE_RELEASE(first);
    SAFE_RELEASE(second);
}

namespace {

// A texture whose parameters come from the text of its section.
enTexture* withParameters(const std::string& text, int* hr = nullptr)
{
    enIniFileParser parser(text.data(), text.size());
    enTexture* t = new enTexture();
    // The result is stored, not asserted, so that a test can also look at a texture whose
    // parameters were refused.
    const int code = t->InitializeINIParams(&parser);
    if (hr)
        *hr = code;
    return t;
}

} // namespace

TEST(enTexture, SpriteSheetFramesComeFromTheParametersAndTheTime)
{
    enTexture* t = withParameters("FrameRate = 10\r\nFramesCount = 8\r\nHorizontalFramesCount = 4\r\n"
                                  "VerticalFramesCount = 2\r\n");
    enShadingGroup g;
    // At 10 frames a second, 0.55 s gives 5.5, cut to frame 5. With 4 frames in a row that is
    // column 1 of row 1, so u starts at 1/4 and v at 1/2. The argument 1 is the texture slot to
    // fill.
    t->FillAnimationInfo(&g, 1, 0.55f);
    EXPECT_EQ(g.pTextures[1], t);
    float m[4];
    g.GetTextureTransform(1, m); // u scale, u offset, v scale, v offset
    EXPECT_FLOAT_EQ(m[0], 0.25f);
    EXPECT_FLOAT_EQ(m[1], 0.25f);
    EXPECT_FLOAT_EQ(m[2], 0.5f);
    EXPECT_FLOAT_EQ(m[3], 0.5f);
    float corners[8];
    t->FillAnimationInfo(corners, 0.55f);
    // The same frame as four (u, v) pairs going round its rectangle, starting at the offsets
    // checked above.
    const float expected[8] = {0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.25f, 1.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(corners[i], expected[i]) << i;
    // 1.05 s is 10.5 frames; frame 10 wraps round the 8 frames to 2.
    EXPECT_EQ(t->frameAt(1.05f), 2u);
    // Times the division cannot take show the first frame.
    EXPECT_EQ(t->frameAt(-1.0f), 0u);
    EXPECT_EQ(t->frameAt(1e30f), 0u);
    SAFE_RELEASE(t);
}

TEST(enTexture, ParametersItCannotUseAreRefusedWithAMessage)
{
    // The three refused sheets lack both grid sizes, the vertical one, and the frame rate; the
    // last row has all four values and is kept.
    const struct {
        const char* text;
        int usage;      // the usage type kept
        // 0 stands for no animation: a refused sheet does not keep its count.
        uint32_t frames;
        const char* message;
    } rows[] = {
        {"UsageType = 1\r\n", 1, 0, nullptr},
        {"UsageType = 12\r\n", EN_TEXTURE_TYPE_NOT_SET, 0, "UsageType 12"},
        {"UsageType = -1\r\n", EN_TEXTURE_TYPE_NOT_SET, 0, "UsageType -1"},
        {"FramesCount = 8\r\nFrameRate = 10\r\n", EN_TEXTURE_TYPE_NOT_SET, 0, "FramesCount 8"},
        {"FramesCount = 8\r\nFrameRate = 10\r\nHorizontalFramesCount = 4\r\n", EN_TEXTURE_TYPE_NOT_SET, 0,
         "FramesCount 8"},
        {"FramesCount = 4\r\nHorizontalFramesCount = 2\r\nVerticalFramesCount = 2\r\n", EN_TEXTURE_TYPE_NOT_SET, 0,
         "FramesCount 4"},
        {"FramesCount = 4\r\nFrameRate = 5\r\nHorizontalFramesCount = 2\r\nVerticalFramesCount = 2\r\n",
         EN_TEXTURE_TYPE_NOT_SET, 4, nullptr},
    };
    for (const auto& r : rows) {
        LogCapture log("ERROR");
        enTexture* t = withParameters(r.text);
        EXPECT_EQ(t->GetUsageType(), r.usage) << r.text;
        EXPECT_EQ(t->GetFramesCount(), r.frames) << r.text;
        // Rows without a message look for "Texture" and expect no match; the others expect their
        // message exactly once.
        EXPECT_EQ(log.count(r.message ? r.message : "Texture"), r.message ? 1 : 0) << r.text;
        // A frame asked for without an animation leaves the group's transform alone.
        enShadingGroup g;
        t->FillAnimationInfo(&g, 0, 3.0f);
        float m[4];
        g.GetTextureTransform(0, m);
        // A scale of 1 covers the whole picture. The accepted 2 by 2 sheet sets a scale of its
        // own, so it is left out of this check.
        if (!r.frames) {
            EXPECT_EQ(m[0], 1.0f);
        }
        SAFE_RELEASE(t);
    }
}

TEST(enTexture, TheResolutionDivisorShrinksScalableTexturesOnly)
{
    enResourceManager manager;
    const struct {
        EN_TEXTURE_TYPE type;
        unsigned w, h, divisor, wantW, wantH;
    } rows[] = {
        {EN_TEXTURE_TYPE_FIRST, 256, 256, 2, 128, 128}, {EN_TEXTURE_TYPE_FIRST, 256, 128, 4, 64, 32},
        {EN_TEXTURE_TYPE_FIRST, 256, 256, 1, 256, 256}, {EN_TEXTURE_TYPE_SPRITE, 256, 256, 2, 256, 256},
    };
    for (const auto& r : rows) {
        // The divisor has to be in place before the load, where it sets the size asked for: 256 x
        // 128 with divisor 4 becomes 64 x 32.
        enTexture::TextureOptions[1] = r.divisor;
        const std::string bytes = pngBytes(r.w, r.h);
        void* data = const_cast<char*>(bytes.data());
        enTexture* t = nullptr;
        ASSERT_EQ(manager.CreateResourceTextureFromMemory(&t, r.type, &data, bytes.size(), true), 0);
        // The loader is asked for the reduced size (0: the picture's own).
        auto* imp = static_cast<Quorvel::ID3DXTextureImp*>(t->GetD3DTexture());
        const unsigned askedW = imp->mRequestedWidth ? unsigned(imp->mRequestedWidth) : r.w;
        const unsigned askedH = imp->mRequestedHeight ? unsigned(imp->mRequestedHeight) : r.h;
        EXPECT_EQ(askedW, r.wantW) << r.w << "/" << r.divisor;
        EXPECT_EQ(askedH, r.wantH) << r.h << "/" << r.divisor;
        SAFE_RELEASE(t);
    }
    // The value is static and would otherwise shrink textures loaded by later tests.
    enTexture::TextureOptions[1] = 1;
}

TEST(enFrameAnimatedTexture, PlaysItsListedTexturesInTurn)
{
    TempDir dir;
    // Declared after dir and so destroyed first: the working directory is left before dir goes
    // away.
    ScopedChdir cd(dir.path());
    mkdir(dir.file("data").c_str(), 0755);
    // PNG data under .tga names: the frames load by their content, not by their extension.
    writeFile(dir.file("data/first.tga"), pngBytes(2, 2));
    writeFile(dir.file("data/second.tga"), pngBytes(4, 4));
    // A blank line, CRLF endings and a last line without an ending must still give two frames;
    // broken.fat uses plain LF.
    writeFile(dir.file("data/anim.fat"), "first.tga\r\n\r\nsecond.tga");
    writeFile(dir.file("data/broken.fat"), "first.tga\nmissing.tga\nsecond.tga\n");
    enEngine engine;
    engine.pFileSystemManager = new enFileSystemManager("data\\*.dat");
    engine.pResourceManager = new enResourceManager();
    enResource* r = nullptr;
    ASSERT_EQ(engine.pResourceManager->GetResource("anim.fat", &r, 0, true), 0);
    auto* anim = dynamic_cast<enFrameAnimatedTexture*>(r);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetFrameCount(), 2u);
    enShadingGroup g;
    // With equal frame times counted from zero, this check and the next fit a frame time above
    // 0.04 s and up to 0.06 s. At 0.05 s, 0.07 falls in frame 1, and 0.12 falls in frame 2, which
    // wraps to 0.
    anim->FillAnimationInfo(&g, 0, 0.07f);
    EXPECT_EQ(g.pTextures[0], anim->GetFrame(1));
    EXPECT_EQ(g.pTextures[0]->GetWidth(), 4u);
    anim->FillAnimationInfo(&g, 0, 0.12f);
    EXPECT_EQ(g.pTextures[0], anim->GetFrame(0));
    SAFE_RELEASE(r);

    // A missing frame ends the load with its failure; the frames before it stay.
    LogCapture log;
    enResource* broken = nullptr;
    // The load as a whole still returns 0, so the frame count is what shows the gap: 1, as
    // second.tga comes after the missing file and is not added though it exists.
    EXPECT_EQ(engine.pResourceManager->GetResource("broken.fat", &broken, 0, true), 0);
    auto* partial = dynamic_cast<enFrameAnimatedTexture*>(broken);
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->GetFrameCount(), 1u);
    SAFE_RELEASE(broken);
}
