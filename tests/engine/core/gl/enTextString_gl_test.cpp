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

// The file names systemfont24 are spelled out by hand in the fixture and the tests, so a change of
// this number has to be carried into them too. It is also the number of screen rows and page rows
// compared for each glyph.
const int FONT_SIZE = 24;

// The font page in the data folder: white, with the glyph coverage as alpha.
class TextDraw : public QueuedDraw {
protected:
    void Prepare() override
    {
        // The base fixture goes first because the last step here writes into engine. The font
        // files are on disk before the file system manager is made, and its pattern is a relative
        // path, so the change of directory comes earlier as well.
        QueuedDraw::Prepare();
        cd = std::make_unique<ScopedChdir>(dir.path());
        mkdir(dir.file("data").c_str(), 0755);
        page = assetgen::drawFontPage(FONT_SIZE, &fnt, 0x49004);
        writeFile(dir.file("data/systemfont24.fnt"), std::string(fnt.begin(), fnt.end()));
        // Coverage goes into the top byte and the colour stays white: a coverage of 200 (0xC8)
        // gives the texel 0xC8FFFFFF. Glyph shape is therefore carried by alpha alone.
        const texgen::Bytes tga = texgen::tga(page.width, page.height, 32, false, [&](int, int x, int y, int, int) {
            return uint32_t(page.alpha[size_t(y) * page.width + x]) << 24 | 0x00FFFFFFu;
        });
        writeFile(dir.file("data/systemfont24.tga"), std::string(tga.begin(), tga.end()));
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
    }
    void CleanUp() override
    {
        // The manager made in Prepare is deleted before the base clean-up runs, while engine can
        // still be reached. The test for null covers a set-up that ended before there was an
        // engine.
        if (engine)
            SAFE_DELETE(engine->pFileSystemManager);
        QueuedDraw::CleanUp();
    }

    // Members are destroyed in reverse order, so cd goes before dir. Keep this order: cd was built
    // on the path that dir owns.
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
    // The manager hands back the general resource type. The cast gives null if the name led to
    // something other than a font, and the assertion then ends the test before font is used.
    enFont* font = dynamic_cast<enFont*>(r);
    ASSERT_NE(font, nullptr);
    // View belongs to the class and not to one string, so its values outlast a test. Each text
    // test sets both sizes itself before it initializes a string.
    enString::View.fWidth = SIZE;
    enString::View.fHeight = SIZE;
    enString text;
    ASSERT_EQ(text.Initialize(font, 1, 3, EN_TOPLEFT), 0);
    text.SetColor(0xFFFFFFFF);
    text.SetPosition(2, 10, 10.0f);
    text.SetText("K4");
    ASSERT_NE(text.GetVertexBuffer(), nullptr);
    ASSERT_EQ(text.Draw(), 0);
    // Two triangles for each of the two glyphs.
    EXPECT_EQ(text.ShadingGroup.PrimCount, 4u);
    // Draw only queues the text, so a filter set after it still applies when frame() renders.
    // Value 1 is point sampling, which lets a screen pixel be compared with a single texel.
    owner->apiSetTextureStageState(0, D3DTSS_MAGFILTER, 1);
    owner->apiSetTextureStageState(0, D3DTSS_MINFILTER, 1);
    frame();

    // Each screen pixel against the page texel its centre maps to.
    const int cw = assetgen::cellWidth(FONT_SIZE);
    int agree = 0, judged = 0, lit = 0;
    // The text starts at x 2, and the half added here matches the half in a pixel's centre: for
    // pixel 2, sx is (2 + 0.5 - 2.5) / advance = 0, the glyph's left edge. Rows work alike with
    // 10.5: row 22 gives 12 / 24 = 0.5, which is page row 12 of the cell.
    float x0 = 2.5f;
    for (unsigned char c : {'K', '4'}) {
        const float advance = font->GetGlyph(c).g[8];
        int cx = 0, cy = 0;
        assetgen::cellOrigin(FONT_SIZE, c, &cx, &cy);
        for (int py = 10; py < 10 + FONT_SIZE; ++py)
            for (int px = int(x0); px < int(x0 + advance); ++px) {
                const float sx = (float(px) + 0.5f - x0) / advance, sy = (float(py) + 0.5f - 10.5f) / FONT_SIZE;
                // Once x0 has a fraction, the first column can lie before the glyph: with x0 at
                // 17.75, pixel 17 has its centre at 17.5 and sx is negative.
                if (sx < 0 || sx >= 1 || sy < 0 || sy >= 1)
                    continue;
                // The whole cell width is spread over the advance, so sx is scaled by cw and not
                // by the advance.
                const int a = page.alpha[size_t(cy + int(sy * FONT_SIZE)) * page.width + cx + int(sx * cw)];
                // Half-covered edge texels give a grey that is neither clearly lit nor dark, so
                // only values up to 40 or from 215 are judged.
                if (a > 40 && a < 215)
                    continue;
                // The text is white, so one colour channel, here green, is enough to tell lit from
                // dark.
                const bool bright = ((pixel(px, py) >> 8) & 0xFF) > 128;
                ++judged;
                agree += bright == (a >= 215);
                lit += bright;
            }
        x0 += advance + text.fCharSpacing;
    }
    // Without this lower limit a blank frame could score well, since it agrees with every dark
    // texel.
    EXPECT_GT(lit, 40);
    EXPECT_GT(judged, 400);
    // Nine in ten must agree, in whole numbers: 500 judged pixels need at least 450 matches.
    EXPECT_GE(agree * 10, judged * 9) << agree << " of " << judged;
    EXPECT_TRUE(near(pixel(60, 60), 0xFF000000u)) << std::hex << pixel(60, 60);   // nothing past the text
    SAFE_RELEASE(font);
}

// With smooth filtering a glyph's edge reads the texels around it: a row of
// spaces draws nothing, not the top of the glyphs below them on the page.
TEST_F(TextDraw, SpacesDrawNothingUnderSmoothFiltering)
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
    text.SetText("    ");
    ASSERT_EQ(text.Draw(), 0);
    // Value 2 is linear filtering, which blends neighbouring texels and so could pull in ink from
    // outside a space's cell.
    owner->apiSetTextureStageState(0, D3DTSS_MAGFILTER, 2);
    owner->apiSetTextureStageState(0, D3DTSS_MINFILTER, 2);
    frame();
    int lit = 0;
    // The whole frame is searched, so a stray pixel anywhere counts, not just one near the text.
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            lit += !near(pixel(x, y), 0xFF000000u);
    EXPECT_EQ(lit, 0);
    SAFE_RELEASE(font);
}

using SpriteDraw = QueuedDraw;

// SpriteDraw is another name for QueuedDraw, so these tests run without the font files and file
// system manager of TextDraw.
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
    // A 16 x 8 picture at (8, 16) ends before column 24 and row 24, so (23, 23) is the last pixel
    // inside. The black samples lie a little beyond the left, right and lower edges.
    EXPECT_TRUE(near(pixel(10, 18), 0xFFFF0000u)) << std::hex << pixel(10, 18);
    EXPECT_TRUE(near(pixel(23, 23), 0xFFFF0000u)) << std::hex << pixel(23, 23);
    EXPECT_TRUE(near(pixel(6, 18), 0xFF000000u)) << std::hex << pixel(6, 18);
    EXPECT_TRUE(near(pixel(25, 18), 0xFF000000u)) << std::hex << pixel(25, 18);
    EXPECT_TRUE(near(pixel(10, 25), 0xFF000000u)) << std::hex << pixel(10, 25);
    // Drawn again in place: the queue gets it without a new quad.
    sprite.Draw(8, 16);
    EXPECT_EQ(sprite.GetQuadWrites(), 1u);
    // The count is one again, not two, so frame() has to have emptied the queue in between.
    EXPECT_EQ(engine->pRenderer->GetQueueCount(8), 1u);
    SAFE_RELEASE(picture);
}

// A picture of no power-of-two size is stored padded; the quad still shows
// the whole picture over exactly its own size, whichever way it is drawn.
TEST_F(SpriteDraw, PaddedPictureFillsItsRectangleUnsquashed)
{
    // 24 x 12 in four quarters: red, green across the top, blue, white below.
    const uint32_t RED = 0xFFFF0000u, GREEN = 0xFF00FF00u, BLUE = 0xFF0000FFu, WHITE = 0xFFFFFFFFu;
    const texgen::Bytes file = texgen::bmp(24, 12, 24, [&](int, int x, int y, int, int) {
        return y < 6 ? (x < 12 ? RED : GREEN) : (x < 12 ? BLUE : WHITE);
    });
    enTexture* picture = nullptr;
    void* data = const_cast<unsigned char*>(file.data());
    ASSERT_EQ(engine->pResourceManager->CreateResourceTextureFromMemory(&picture, EN_TEXTURE_TYPE_SPRITE, &data,
                                                                        file.size(), true),
              0);
    // The size reported is that of the picture, not a padded one such as 32 x 16.
    EXPECT_EQ(picture->GetWidth(), 24u);
    EXPECT_EQ(picture->GetHeight(), 12u);
    owner->apiSetTextureStageState(0, D3DTSS_MAGFILTER, 1);
    owner->apiSetTextureStageState(0, D3DTSS_MINFILTER, 1);
    struct Case {
        const char* name;
        bool clipped;
    };
    for (const Case& c : {Case{"whole", false}, Case{"through a clip", true}}) {
        SCOPED_TRACE(c.name);
        // A new sprite for each case keeps the second from reusing the quad written by the first.
        enComplexSprite sprite;
        ASSERT_EQ(sprite.Initialize(picture, nullptr), 0);
        sprite.SetMaterial(12);
        // The clip is larger than the quad and cuts nothing off, so both ways of drawing must give
        // the same pixels.
        const enRect clip{0.0f, 0.0f, 64.0f, 64.0f};
        if (c.clipped)
            sprite.Draw(8, 16, &clip, nullptr);
        else
            sprite.Draw(8, 16);
        frame();
        // The quad spans (8, 16) to (32, 28); each corner keeps its colour.
        EXPECT_TRUE(near(pixel(8, 16), RED)) << std::hex << pixel(8, 16);
        EXPECT_TRUE(near(pixel(31, 16), GREEN)) << std::hex << pixel(31, 16);
        EXPECT_TRUE(near(pixel(8, 27), BLUE)) << std::hex << pixel(8, 27);
        EXPECT_TRUE(near(pixel(31, 27), WHITE)) << std::hex << pixel(31, 27);
        // The quarters meet at (8 + 12, 16 + 6) = (20, 22), so these two pixels touch that point
        // from either side. A squashed picture would move the meeting point and change a colour
        // here.
        EXPECT_TRUE(near(pixel(19, 21), RED)) << std::hex << pixel(19, 21);
        EXPECT_TRUE(near(pixel(20, 22), WHITE)) << std::hex << pixel(20, 22);
        EXPECT_TRUE(near(pixel(32, 20), 0xFF000000u)) << std::hex << pixel(32, 20);
        EXPECT_TRUE(near(pixel(20, 28), 0xFF000000u)) << std::hex << pixel(20, 28);
    }
    // A source part is taken from the picture, not from the padded texture:
    // its lower right quarter fills a 12 x 6 quad.
    enComplexSprite part;
    ASSERT_EQ(part.Initialize(picture, nullptr), 0);
    part.SetMaterial(12);
    // Left, top, right and bottom in picture pixels. Drawn at (40, 40), the part ends before
    // column 52 and row 46.
    const enRect source{12.0f, 6.0f, 24.0f, 12.0f};
    part.Draw(40, 40, nullptr, &source);
    frame();
    EXPECT_TRUE(near(pixel(40, 40), WHITE)) << std::hex << pixel(40, 40);
    EXPECT_TRUE(near(pixel(51, 45), WHITE)) << std::hex << pixel(51, 45);
    EXPECT_TRUE(near(pixel(52, 45), 0xFF000000u)) << std::hex << pixel(52, 45);
    SAFE_RELEASE(picture);
}
