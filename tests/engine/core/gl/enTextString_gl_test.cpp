// Strings and sprites drawn through the Direct3D emulation: a string covers
// the pixels its glyphs cover on the font page; a sprite fills its quad.
#include <sys/stat.h>

#include <cmath>

#include "../../../Shared/DirectXCompat/Direct3D/DeviceFixture.h"
#include "engine/core/enComplexSprite.h"
#include "engine/core/enEngine.h"
#include "engine/core/enFileSystemManager.h"
#include "engine/core/enFont.h"
#include "engine/core/enResourceManager.h"
#include "engine/core/enTextString.h"
#include "engine/core/enTexture.h"
#include "engine/core/enTimer.h"
#include "include/helpers.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"
#include "tools/assetgen/FontGen.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int FONT_SIZE = 24;

class TextDraw : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        cd = std::make_unique<ScopedChdir>(dir.path());
        mkdir(dir.file("data").c_str(), 0755);
        page = assetgen::drawFontPage(FONT_SIZE, &fnt, 0x49004);
        writeFile(dir.file("data/systemfont24.fnt"), std::string(fnt.begin(), fnt.end()));
        // The cache's picture decoder stands a PNG in for the page.
        writeFile(dir.file("data/systemfont24.tga"), pngBytes(unsigned(page.width), unsigned(page.height)));
        engine.pTimer = new enTimer();
        engine.pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine.pResourceManager = new enResourceManager();
    }

    // The page as a device texture, white with the coverage as alpha.
    IDirect3DTexture8* deviceTexture()
    {
        const texgen::Bytes tga = texgen::tga(page.width, page.height, 32, false, [&](int, int x, int y, int, int) {
            return uint32_t(page.alpha[size_t(y) * page.width + x]) << 24 | 0x00FFFFFFu;
        });
        IDirect3DTexture8* out = nullptr;
        EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, tga.data(), UINT(tga.size()), 0, 0, 1, 0,
                                                      D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr,
                                                      &out),
                  0);
        return out;
    }

    TempDir dir;
    std::unique_ptr<ScopedChdir> cd;
    enEngine engine;
    assetgen::Bytes fnt;
    assetgen::FontPage page;
};

} // namespace

TEST_F(TextDraw, StringShowsItsGlyphCoverage)
{
    enResource* r = nullptr;
    ASSERT_EQ(engine.pResourceManager->GetResource("systemfont24.fnt", &r, 0, true), 0);
    enFont* font = dynamic_cast<enFont*>(r);
    ASSERT_NE(font, nullptr);
    enString::View.fWidth = SIZE;
    enString::View.fHeight = SIZE;
    enString text;
    ASSERT_EQ(text.Initialize(font, 1, 3, EN_TOPLEFT), 0);
    text.SetColor(0xFFFFFFFF);
    text.SetPosition(2, 10, 10.0f);
    text.SetText("K4");
    IDirect3DTexture8* t = deviceTexture();
    ASSERT_NE(t, nullptr);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, 1);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, 1);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
    ASSERT_EQ(text.DrawOnDevice(device, t), 0);

    // Each screen pixel against the page texel its centre maps to.
    const int cw = assetgen::cellWidth(FONT_SIZE);
    int agree = 0, judged = 0, lit = 0;
    float x0 = 2.5f;
    for (unsigned char c : {'K', '4'}) {
        const float advance = font->GetGlyph(c).g[8];
        const int cx = ((c - 32) % 16) * cw, cy = ((c - 32) / 16) * FONT_SIZE;
        for (int py = 10; py < 10 + FONT_SIZE; ++py)
            for (int px = int(x0); px < int(x0 + advance); ++px) {
                const float sx = (float(px) + 0.5f - x0) / advance, sy = (float(py) + 0.5f - 10.5f) / FONT_SIZE;
                if (sx < 0 || sx >= 1 || sy < 0 || sy >= 1)
                    continue;
                const int a = page.alpha[size_t(cy + int(sy * FONT_SIZE)) * page.width + cx + int(sx * cw)];
                if (a > 40 && a < 215)
                    continue;
                const bool bright = ((pixel(px, py) >> 8) & 0xFF) > 128;
                ++judged;
                agree += bright == (a >= 215);
                lit += bright;
            }
        x0 += advance + text.fCharSpacing;
    }
    EXPECT_GT(lit, 40);
    EXPECT_GT(judged, 400);
    EXPECT_GE(agree * 10, judged * 9) << agree << " of " << judged;
    EXPECT_EQ(pixel(60, 60), 0xFF000000u);   // nothing past the text
    t->Release();
    SAFE_RELEASE(font);
}

class SpriteDraw : public DeviceFixture {};

TEST_F(SpriteDraw, QuadCoversItsRectangleInItsColour)
{
    enComplexSprite sprite;
    enTexture* picture = new enTexture();
    const std::string png = pngBytes(20, 10);
    ASSERT_EQ(picture->CreateFromMemory(png.data(), (unsigned long)png.size(), EN_TEXTURE_TYPE_SPRITE), 0);
    sprite.Initialize(picture, nullptr);
    sprite.emissive = {1.0f, 0.0f, 0.0f, 1.0f};
    sprite.Draw(8, 16);
    showTexture(nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
    ASSERT_EQ(sprite.DrawOnDevice(device), 0);
    EXPECT_TRUE(near(pixel(10, 18), 0xFFFF0000u)) << std::hex << pixel(10, 18);
    EXPECT_TRUE(near(pixel(27, 25), 0xFFFF0000u)) << std::hex << pixel(27, 25);
    EXPECT_TRUE(near(pixel(6, 18), 0xFF000000u)) << std::hex << pixel(6, 18);
    EXPECT_TRUE(near(pixel(30, 18), 0xFF000000u)) << std::hex << pixel(30, 18);
    EXPECT_TRUE(near(pixel(10, 28), 0xFF000000u)) << std::hex << pixel(10, 28);
    SAFE_RELEASE(picture);
}
