// Strings and sprites drawn through the render queues: a string covers the
// pixels its glyphs cover on the font page; a sprite fills its quad.
#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/text/enFont.h"
#include "engine/core/text/enTextString.h"
#include "engine/core/texture/enTexture.h"
#include "include/helpers.h"
#include "support/EngineGL.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"
#include "tools/assetgen/FontGen.h"
#include "tools/texgen/TexGen.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int FONT_SIZE = 24;

// The font page in the data folder: white, with the glyph coverage as alpha.
class TextDraw : public QueuedDraw {
protected:
    void Prepare() override
    {
        QueuedDraw::Prepare();
        cd = std::make_unique<ScopedChdir>(dir.path());
        mkdir(dir.file("data").c_str(), 0755);
        page = assetgen::drawFontPage(FONT_SIZE, &fnt, 0x49004);
        writeFile(dir.file("data/systemfont24.fnt"), std::string(fnt.begin(), fnt.end()));
        const texgen::Bytes tga = texgen::tga(page.width, page.height, 32, false, [&](int, int x, int y, int, int) {
            return uint32_t(page.alpha[size_t(y) * page.width + x]) << 24 | 0x00FFFFFFu;
        });
        writeFile(dir.file("data/systemfont24.tga"), std::string(tga.begin(), tga.end()));
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
    }
    void CleanUp() override
    {
        if (engine)
            SAFE_DELETE(engine->pFileSystemManager);
        QueuedDraw::CleanUp();
    }

    TempDir dir;
    std::unique_ptr<ScopedChdir> cd;
    assetgen::Bytes fnt;
    assetgen::FontPage page;
};

} // namespace

TEST_F(TextDraw, StringShowsItsGlyphCoverage)
{
    enResource* r = nullptr;
    ASSERT_EQ(engine->pResourceManager->GetResource("systemfont24.fnt", &r, 0, true), 0);
    enFont* font = dynamic_cast<enFont*>(r);
    ASSERT_NE(font, nullptr);
    enString::View.fWidth = SIZE;
    enString::View.fHeight = SIZE;
    enString text;
    ASSERT_EQ(text.Initialize(font, 1, 3, EN_TOPLEFT), 0);
    text.SetColor(0xFFFFFFFF);
    text.SetPosition(2, 10, 10.0f);
    text.SetText("K4");
    ASSERT_NE(text.GetVertexBuffer(), nullptr);
    ASSERT_EQ(text.Draw(), 0);
    EXPECT_EQ(text.ShadingGroup.PrimCount, 4u);
    owner->apiSetTextureStageState(0, D3DTSS_MAGFILTER, 1);
    owner->apiSetTextureStageState(0, D3DTSS_MINFILTER, 1);
    frame();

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
    EXPECT_TRUE(near(pixel(60, 60), 0xFF000000u)) << std::hex << pixel(60, 60);   // nothing past the text
    SAFE_RELEASE(font);
}

using SpriteDraw = QueuedDraw;

TEST_F(SpriteDraw, QuadCoversItsRectangleWithItsPicture)
{
    enComplexSprite sprite;
    enTexture* picture = nullptr;
    const texgen::Bytes file = texgen::bmp(16, 8, 24, [](int, int, int, int, int) { return 0xFFFF0000u; });
    void* data = const_cast<unsigned char*>(file.data());
    ASSERT_EQ(engine->pResourceManager->CreateResourceTextureFromMemory(&picture, EN_TEXTURE_TYPE_SPRITE, &data,
                                                                        file.size(), true),
              0);
    ASSERT_EQ(sprite.Initialize(picture, nullptr), 0);
    sprite.SetMaterial(12);
    sprite.Draw(8, 16);
    EXPECT_EQ(engine->pRenderer->GetQueueCount(8), 1u);
    frame();
    EXPECT_TRUE(near(pixel(10, 18), 0xFFFF0000u)) << std::hex << pixel(10, 18);
    EXPECT_TRUE(near(pixel(23, 23), 0xFFFF0000u)) << std::hex << pixel(23, 23);
    EXPECT_TRUE(near(pixel(6, 18), 0xFF000000u)) << std::hex << pixel(6, 18);
    EXPECT_TRUE(near(pixel(25, 18), 0xFF000000u)) << std::hex << pixel(25, 18);
    EXPECT_TRUE(near(pixel(10, 25), 0xFF000000u)) << std::hex << pixel(10, 25);
    // Drawn again in place: the queue gets it without a new quad.
    sprite.Draw(8, 16);
    EXPECT_EQ(sprite.GetQuadWrites(), 1u);
    EXPECT_EQ(engine->pRenderer->GetQueueCount(8), 1u);
    SAFE_RELEASE(picture);
}
