/*
 * Follows bitmap fonts from their bytes to text on the screen: a font is read from a file or
 * memory, a string lays its glyphs out as vertices, and the tests project those vertices back to
 * pixels. FontFolder supplies the page pictures and the font bytes, and TextFolder adds a small
 * font with a string bound to it. All strings share the static enString::View, so the test that
 * swaps in another viewport puts the saved one back. The FontPage tests need no string: they draw
 * the generator's pages and measure the ink in their alpha.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/text/enFont.h"
#include "engine/core/text/enTextString.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "include/helpers.h"
#include "support/AssetTestEnv.h"
#include "support/EngineTestValues.h"
#include "support/LogCapture.h"
#include "tools/assetgen/FontGen.h"

using namespace Windows;
using namespace korvane_test;
using assetgen::Bytes;

namespace {

// The card switches are on unless stored negative: glyphs grow by the shifts.
const float SHIFT = 0.45f;

// Offers fonts from three sources: a file in the folder, the hand-built bytes of small() with
// known numbers, and the generator's own bytes.
class FontFolder : public AssetFolder {
protected:
    FontFolder()
    {
        for (const char* page : {"systemfont10.tga", "systemfont13.tga"})
            picture(page, 64, 32);
        start();
    }
    // A font read from the bytes; null when refused.
    enFont* read(Bytes bytes, int* hr = nullptr)
    {
        // SAFE_RELEASE leaves the pointer null, so one return serves both outcomes. A font that
        // was accepted belongs to the caller, who must release it.
        enFont* font = new enFont();
        const int code = font->CreateFromMemory(bytes.data(), (unsigned long)bytes.size());
        if (hr)
            *hr = code;
        if (code != 0)
            SAFE_RELEASE(font);
        return font;
    }
    // A font of two records: 'A' (advance 7) and 'B' (advance 5), height 9.
    static Bytes small(uint32_t id = 0x49000, uint32_t secondCode = 'B')
    {
        // The layout is a 4-byte identifier, then records of 44 bytes: the code, eight floats from
        // 0.0 to 0.7, the advance and the height. Two records make 4 + 2 * 44 = 92 bytes. The
        // eight floats all differ, so a test can tell which of them a vertex took.
        Bytes b;
        assetgen::put32(b, id);
        for (uint32_t code : {uint32_t('A'), secondCode}) {
            assetgen::put32(b, code);
            for (int i = 0; i < 8; ++i)
                assetgen::putFloat(b, 0.1f * float(i));
            assetgen::putFloat(b, code == 'A' ? 7.0f : 5.0f);
            assetgen::putFloat(b, 9.0f);
        }
        return b;
    }
    static Bytes generated() { return assetgen::systemFonts()[0].fnt; }
};

} // namespace

TEST_F(FontFolder, ReadsTheGeneratedFontWithItsPage)
{
    file("systemfont10.fnt", generated());
    enFont* font = get<enFont>("systemfont10.fnt");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->GetTexture(), nullptr);
    EXPECT_EQ(std::string(font->GetTexture()->GetName()), "systemfont10.tga");
    const int cw = assetgen::cellWidth(10);
    // Reading adds the shift to the advance, while the height stays exactly as stored.
    EXPECT_NEAR(font->GetGlyph('A').g[8], cw + SHIFT, 1e-4);
    EXPECT_EQ(font->GetGlyph('A').g[9], 10.0f);
    EXPECT_EQ(font->GetCharSpacing(), 1);   // the advance of '`' truncated
    // Code 200 has an advance of exactly 0, without even the shift.
    EXPECT_EQ(font->GetGlyph(200).g[8], 0.0f);
    SAFE_RELEASE(font);
}

TEST_F(FontFolder, RefusesBadIdentifiersCodesAndShortFiles)
{
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // The identifiers stand just outside the table on either side: 0x49000 is accepted elsewhere
    // in these tests, 0x48FFF and 0x49006 are not. Code 256 is the first that does not fit a table
    // of 256 glyphs.
    const Case cases[] = {
        {"id below the table", small(0x48FFF), "identifier outside"},
        {"id past the table", small(0x49006), "identifier outside"},
        {"code 256", small(0x49000, 256), "above 255"},
        {"three bytes", Bytes{0, 0x90, 4}, "shorter than its identifier"},
    };
    for (const Case& c : cases) {
        LogCapture log("font");
        int hr = 0;
        EXPECT_EQ(read(c.bytes, &hr), nullptr) << c.name;
        EXPECT_EQ(hr, FAIL) << c.name;
        // A refusal is logged once, no more. The check is an ASSERT because the next line reads
        // the first entry.
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_NE(log.lines[0].find(c.message), std::string::npos) << log.lines[0];
    }
    // Ten bytes are less than a record of 44, so reading ends after 'B', whose advance must come
    // out whole.
    Bytes tail = small();
    tail.resize(tail.size() + 10, 0xEE);   // ignored, not a record
    enFont* font = read(tail);
    ASSERT_NE(font, nullptr);
    EXPECT_NEAR(font->GetGlyph('B').g[8], 5.0f + SHIFT, 1e-5);
    SAFE_RELEASE(font);
}

TEST_F(FontFolder, SurvivesSpoiltFiles)
{
    Bytes good = small();
    const Bytes gen = generated();
    // The + 4 skips the generated font's own identifier, and 44 * 8 takes eight whole records, so
    // the joined bytes are still one well-formed font before they are spoilt.
    good.insert(good.end(), gen.begin() + 4, gen.begin() + 4 + 44 * 8);
    mutations(good, 1, [&](Bytes bad) {
        enFont* font = read(bad);
        // Either outcome will do, but a font that was accepted must also carry a string through
        // layout and measuring, where bad glyph values would be used.
        if (font) {
            enString s;
            s.Initialize(font, 1, 3, EN_CENTERED);
            s.SetText("AB`A");
            s.GetTextWidth();
            SAFE_RELEASE(font);
        }
    });
}

// The string set up here is laid out in world units, as a label. Tests that need screen pixels
// make their own string with other arguments to Initialize.
class TextFolder : public FontFolder {
protected:
    TextFolder()
    {
        font = read(small());
        text.Initialize(font, 0, 20, EN_CENTERED);
    }
    ~TextFolder() override { SAFE_RELEASE(font); }
    // Vertex v of the laid-out text: x, y, z, u, v.
    const float* vertex(unsigned v) const { return &text.GetVertices()[v * enString::FLOATS_PER_VERTEX]; }

    // The reference from read(), released in the destructor.
    enFont* font = nullptr;
    enString text;
};

TEST_F(TextFolder, BuffersStartAtTenCharactersAndGrowInSteps)
{
    // A character takes six vertices, so 60 is room for ten. Room grows by five characters at a
    // time: 11 characters get 15 * 6 = 90, and 25 fit exactly in 25 * 6 = 150.
    EXPECT_EQ(text.GetVertexRoom(), 60u);
    EXPECT_EQ(text.GetIndexRoom(), 60u);
    text.SetText("AAAAAAAAAAA");
    EXPECT_EQ(text.GetVertexRoom(), 90u);
    EXPECT_EQ(text.GetIndexRoom(), 90u);
    enString other;
    other.Initialize(font, 0, 20, EN_CENTERED);
    other.SetText(std::string(25, 'A').c_str());
    EXPECT_EQ(other.GetVertexRoom(), 150u);
    // A shorter text keeps the room already made. The indices cover that whole room and each
    // equals its own position, so the last of 150 is 149.
    other.SetText("AB");
    EXPECT_EQ(other.GetVertexRoom(), 150u);
    EXPECT_EQ(other.GetIndices()[149], 149);
}

TEST_F(TextFolder, WidthAddsAdvancesAndSpacing)
{
    text.fCharSpacing = 0.0f;
    text.SetText("AB");
    // The sum is cut to a whole number: 7 + 5 + 0.9 = 12.9 gives 12.
    EXPECT_EQ(text.GetTextWidth(), unsigned(7 + 5 + 2 * SHIFT));
    text.fCharSpacing = 2.0f;
    // The spacing is read when the width is asked for, so no new SetText is needed. It counts
    // after every character, the last included: 12.9 + 2 * 2 = 16.9 gives 16.
    EXPECT_EQ(text.GetTextWidth(), unsigned(7 + 5 + 2 * SHIFT + 4));
    // Measures a string passed in instead of the one set: 3 * 5.45 + 6 = 22.35 gives 22.
    EXPECT_EQ(text.getTextWidth("BBB"), int(3 * (5 + SHIFT) + 6));
}

TEST_F(TextFolder, LaysOutCentredLabelsAndTopLeftScreenText)
{
    text.fCharSpacing = 1.0f;
    text.SetText("AB");
    // A label: a font pixel is half a world unit; the text is centred.
    const float w = float(text.GetTextWidth());
    // The vertical centre comes from the height of 'W', whichever letters are drawn, so labels
    // with different letters share one line.
    const float a = 7 + SHIFT, hW = font->GetGlyph('W').g[9];
    // Half the width at half a unit per pixel is a quarter of it. The whole-number width is used:
    // 12.9 + 2 = 14.9 becomes 14, so the text starts at -3.5.
    EXPECT_FLOAT_EQ(vertex(0)[0], -w * 0.25f);
    EXPECT_FLOAT_EQ(vertex(0)[1], hW * 0.25f);
    EXPECT_FLOAT_EQ(vertex(1)[0], -w * 0.25f + a * 0.5f);
    EXPECT_FLOAT_EQ(vertex(2)[1], hW * 0.25f - 9 * 0.5f);
    // The second glyph starts at -3.5 + 3.725 + 1 = 1.225: the glyph's width is halved, the
    // spacing is added as it is.
    EXPECT_FLOAT_EQ(vertex(6)[0], -w * 0.25f + a * 0.5f + 1.0f);
    EXPECT_FLOAT_EQ(vertex(1)[3], font->GetGlyph('A').g[3]);   // top-right u
    EXPECT_FLOAT_EQ(vertex(1)[4], font->GetGlyph('A').g[2]);   // top-right v

    // Screen text at a pixel: its first corner projects onto that pixel's centre.
    enString screen;
    screen.Initialize(font, 1, 3, EN_TOPLEFT);
    screen.SetPosition(100, 50, 10.0f);
    screen.SetText("A");
    D3DXMATRIX vis;
    screen.getVisualizationTransform(&vis);
    const float* v0 = &screen.GetVertices()[0];
    D3DXVECTOR4 p(v0[0], v0[1], v0[2], 1), clip;
    D3DXVec4Transform(&clip, &p, &vis);
    // Dividing by w gives -1 to 1 across the viewport, which is mapped to 0 to fWidth. The y axis
    // is turned over, since clip space points up and pixel rows count down.
    const float px = (clip.x / clip.w + 1) * 0.5f * enString::View.fWidth;
    const float py = (1 - clip.y / clip.w) * 0.5f * enString::View.fHeight;
    EXPECT_NEAR(px, 100.5f, 1e-2);
    EXPECT_NEAR(py, 50.5f, 1e-2);
    // The glyph is 7.45 pixels wide and 9 high on the screen.
    D3DXVECTOR4 q(screen.GetVertices()[25], screen.GetVertices()[26], 0, 1);   // vertex 5: bottom-right
    // Both corners go through the same transform, so their difference is the glyph's size in
    // pixels, free of the half-pixel offset.
    D3DXVec4Transform(&clip, &q, &vis);
    EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * enString::View.fWidth - px, a, 1e-2);
    EXPECT_NEAR((1 - clip.y / clip.w) * 0.5f * enString::View.fHeight - py, 9.0f, 1e-2);
}

TEST_F(TextFolder, RestoringStringsLaysScreenTextOutForTheNewViewport)
{
    enString screen;
    screen.Initialize(font, 1, 3, EN_TOPLEFT);
    screen.SetPosition(100, 50, 10.0f);
    screen.SetText("A");
    const float before = screen.GetVertices()[5];   // vertex 1: top-right x
    // The view is shared by all strings and must go back at the end. The check before that is an
    // EXPECT, so a failure still reaches the line that restores it.
    const enTextView saved = enString::View;
    D3DVIEWPORT8 wide{};
    wide.Width = unsigned(saved.fWidth * 2);
    wide.Height = unsigned(saved.fHeight);
    enString::setView(wide, nullptr);
    // Lays out the strings that already exist; the test does not set the text again. Only the
    // width doubles, so only the horizontal size of a pixel changes.
    enString::restoreStrings();
    // A pixel is half as wide in the wider viewport.
    EXPECT_NEAR(screen.GetVertices()[5], before * 0.5f, 1e-4);
    enString::View = saved;
}

TEST_F(TextFolder, DuplicatedTextIsBounded)
{
    struct Case {
        const char* text;
        int count;
        std::string expected;
    };
    const Case cases[] = {
        {"x", 5, "xxxxx"},
        {"x", 0, ""},
        {"x", -3, ""},
        {"abc", 100, ""},   // 199 characters at most
    };
    for (const Case& c : cases) {
        text.setDuplicatedText(c.text, c.count);
        // 100 copies of "abc" would be 300 characters. The text stops at 199, in the middle of a
        // copy, so its length and its start are checked instead of the whole.
        if (c.count == 100) {
            ASSERT_EQ(text.GetLength(), enString::DUPLICATE_LIMIT);
            EXPECT_EQ(std::string(text.GetText()).substr(0, 6), "abcabc");
        } else {
            EXPECT_EQ(std::string(text.GetText()), c.expected);
        }
    }
}

TEST_F(TextFolder, DrawsOnlyTextThatShows)
{
    text.SetText("");
    text.Draw();
    // nSubmitted counts the draws that went through, so a text held back leaves it where it was.
    EXPECT_EQ(text.nSubmitted, 0u);
    text.SetText("A");
    text.Draw();
    EXPECT_EQ(text.nSubmitted, 1u);
    // Type 78 marks the hit point labels, which the DrawHitpoints switch can hide while other text
    // still draws.
    text.nEffectType = 78;
    engine.Params.DrawHitpoints = 0;
    text.Draw();
    EXPECT_EQ(text.nSubmitted, 1u);
    // The switch goes back on so that the cleared bVisible alone can hold the last draw back.
    engine.Params.DrawHitpoints = 1;
    text.bVisible = 0;
    text.apiRenderEffect();
    EXPECT_EQ(text.nSubmitted, 1u);
}

TEST_F(TextFolder, HitPointLabelsShrinkNearTheCamera)
{
    text.nEffectType = 78;
    D3DXMatrixTranslation(&text.worldTransform, 0, 0, 225);   // the camera is at the origin
    D3DXMATRIX vis, plain;
    text.getVisualizationTransform(&vis);
    // The plain product of world, view and projection is what the label would use without
    // shrinking. At a distance of 225 its horizontal scale must come out at half of that.
    D3DXMatrixMultiply(&plain, &text.worldTransform, &enString::View.view);
    D3DXMatrixMultiply(&plain, &plain, &enString::View.projection);
    EXPECT_NEAR(vis._11, plain._11 * 0.5f, 1e-5);
}

// Filtering at a glyph's edge reads one texel past it: every glyph of every
// system font needs an empty ring of texels around its rectangle, and the
// rectangle must hold the whole glyph.
TEST(FontPage, EveryGlyphSitsInAnEmptyRing)
{
    for (int height : {10, 13, 16, 18, 22, 24}) {
        Bytes fnt;
        const assetgen::FontPage page = assetgen::drawFontPage(height, &fnt, 0x49000);
        const int cw = assetgen::cellWidth(height);
        // The identifier and 95 records of 44 bytes: 4184 bytes.
        ASSERT_EQ(fnt.size(), 4u + 95u * enFont::RECORD_BYTES);
        auto alphaAt = [&](int x, int y) {
            x = (x + page.width) % page.width;   // the sampler wraps
            y = (y + page.height) % page.height;
            return int(page.alpha[size_t(y) * page.width + x]);
        };
        // Steps from record to record, past the identifier. The ten floats start 4 bytes in, after
        // the code, whose lowest byte is enough because codes stay below 256.
        for (size_t r = 4; r < fnt.size(); r += enFont::RECORD_BYTES) {
            float g[10];
            std::memcpy(g, fnt.data() + r + 4, sizeof g);
            const int code = fnt[r];
            // The corners are stored as fractions of the page. Rounding, not cutting, brings them
            // back to texels, since a product such as 11.9999 would otherwise lose one.
            const int x0 = int(std::lround(g[0] * float(page.width))), y0 = int(std::lround(g[1] * float(page.height)));
            const int x1 = int(std::lround(g[3] * float(page.width))), y1 = int(std::lround(g[4] * float(page.height)));
            ASSERT_EQ(x1 - x0, cw) << "font " << height << " code " << code;
            ASSERT_EQ(y1 - y0, height) << "font " << height << " code " << code;
            int ring = 0;
            // x1 and y1 are already one past the glyph, so they belong to the ring. The rows run
            // from x0 - 1 to x1 and take in the four corners; the columns below then leave them
            // out, so no texel counts twice.
            for (int x = x0 - 1; x <= x1; ++x)
                ring += alphaAt(x, y0 - 1) + alphaAt(x, y1);
            for (int y = y0; y < y1; ++y)
                ring += alphaAt(x0 - 1, y) + alphaAt(x1, y);
            EXPECT_EQ(ring, 0) << "font " << height << " code " << code;
        }
    }
}

// Every printable character but the blank shows ink in every system font
// ('`' stands for the font's spacing and draws nothing), so an e-mail
// address does not lose its '@'.
TEST(FontPage, EveryPrintableCharacterHasInk)
{
    for (int height : {10, 13, 16, 18, 22, 24}) {
        Bytes fnt;
        const assetgen::FontPage page = assetgen::drawFontPage(height, &fnt, 0x49000);
        const int cw = assetgen::cellWidth(height);
        // Codes 33 to 126; the blank is 32. A texel counts as ink above an alpha of 128, so a
        // faint edge alone does not make a character visible.
        for (int code = 33; code < 127; ++code) {
            if (code == '`')
                continue;
            int x0 = 0, y0 = 0;
            assetgen::cellOrigin(height, static_cast<unsigned char>(code), &x0, &y0);
            int ink = 0;
            for (int y = y0; y < y0 + height; ++y)
                for (int x = x0; x < x0 + cw; ++x)
                    ink += page.alpha[size_t(y) * page.width + x] > 128;
            EXPECT_GT(ink, 0) << "font " << height << " character '" << char(code) << "'";
        }
    }
}

TEST_F(TextFolder, ALabelWithAnOwnerFollowsTheOwnersBoxOnTheScreen)
{
    // A local engine, which hides the one of the same name that other tests use, so the camera is
    // attached to this one alone.
    enEngine engine;
    enCamera camera;
    engine.pMainCamera = &camera;
    camera.SpecialMode = 1;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    camera.setLocalTransform(&identity);
    const D3DVIEWPORT8 viewport{0, 0, 800, 600, 0, 1};
    camera.apiSetViewPort(&viewport, 1.0471976f, 9.9f, 10000.0f);

    enTransform owner;
    owner.pBBox = new enBoundingBox(&owner, D3DXVECTOR3(-10, -10, 190), D3DXVECTOR3(10, 10, 210));
    enString label;
    label.Initialize(font, 1, 3, EN_CENTERED);
    label.SetText("12");
    label.pOwner = &owner;
    // The label starts hidden, so the draw counted below shows that apiRenderEffect itself places
    // it by the owner's box and makes it visible.
    label.bVisible = 0;
    const unsigned before = label.nSubmitted;

    label.apiRenderEffect();
    D3DXVECTOR3 top, centre;
    owner.pBBox->getProjectionPoint(&top, ENPROJPOINT_TOP);
    owner.pBBox->getPositionByLocalPositionTypeCameraSpace(&centre, EN_LOCALPOSITION_TYPE(9));
    EXPECT_EQ(label.bVisible, 1);
    EXPECT_EQ(label.nSubmitted, before + 1);
    // The position mixes two points of the box: the depth is that of its centre in camera space,
    // while x and y are chosen to land on the projected top.
    EXPECT_FLOAT_EQ(label.GetLocalPosition().z, centre.z);
    // The label's anchor projects onto the box's top centre pixel.
    D3DXVECTOR4 p(label.GetLocalPosition().x, label.GetLocalPosition().y, label.GetLocalPosition().z, 1), clip;
    // The label's position is already in camera space, so the projection alone takes it to the
    // screen.
    D3DXVec4Transform(&clip, &p, &enString::View.projection);
    // The projected top is cut to a whole pixel and the anchor sits on that pixel's centre, hence
    // the + 0.5.
    EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * enString::View.fWidth, float(int(top.x)) + 0.5f, 1e-2);
    EXPECT_NEAR((1 - clip.y / clip.w) * 0.5f * enString::View.fHeight, float(int(top.y)) + 0.5f, 1e-2);

    // The owner moves right: so does the label.
    const float x0 = label.GetLocalPosition().x;
    owner.setLocalPosition(30, 0, 0);
    // The label picks up the owner's new place when it is rendered, not when the owner moves.
    label.apiRenderEffect();
    EXPECT_GT(label.GetLocalPosition().x, x0);
    label.pOwner = nullptr;
    // The engine is declared before the camera and so is destroyed after it; clearing the pointer
    // keeps it from naming a camera that is gone.
    engine.pMainCamera = nullptr;
}

// At the small sizes the strokes fill most of a cell: '8' keeps a waist
// (its middle row has no ink at the glyph's outer columns, where '0' has)
// and '*' stays in the upper part of the cell (where 'X' reaches the foot).
TEST(FontPage, LookalikesStayApartAtTheSmallSizes)
{
    for (int height : {10, 13, 16}) {
        SCOPED_TRACE(height);
        Bytes fnt;
        const assetgen::FontPage page = assetgen::drawFontPage(height, &fnt, 0x49000);
        const int cw = assetgen::cellWidth(height);
        // Takes x and y from the cell's top left corner, so the same coordinates compare two
        // characters wherever their cells lie on the page.
        auto inked = [&](char c, int x, int y) {
            int x0 = 0, y0 = 0;
            assetgen::cellOrigin(height, static_cast<unsigned char>(c), &x0, &y0);
            return page.alpha[size_t(y0 + y) * page.width + x0 + x] > 128;
        };
        // The outer columns with ink, and the rows of the lower two fifths.
        auto span = [&](char c, int* left, int* right) {
            *left = cw;
            *right = -1;
            // A character without ink leaves left at cw and right at -1, an empty range.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < cw; ++x)
                    if (inked(c, x, y)) {
                        *left = std::min(*left, x);
                        *right = std::max(*right, x);
                    }
        };
        auto footInk = [&](char c) {
            int n = 0;
            // Whole-number division sets the first row: at height 13, 13 - 26 / 5 = 8, so rows 8
            // to 12 are counted.
            for (int y = height - height * 2 / 5; y < height; ++y)
                for (int x = 0; x < cw; ++x)
                    n += inked(c, x, y);
            return n;
        };
        const int middle = int(height / 2);
        for (char c : {'8', '0'}) {
            int left = 0, right = 0;
            span(c, &left, &right);
            // Ink at either outer column is enough to count as an edge, so '8' must be clear on
            // both sides of its waist.
            const bool edges = inked(c, left, middle) || inked(c, right, middle);
            EXPECT_EQ(edges, c == '0') << "middle row of '" << c << "'";
        }
        EXPECT_EQ(footInk('*'), 0);
        EXPECT_GT(footInk('X'), 0);

        // Marks of the outline that part each pair; lower case letters are
        // small capitals of the same design.
        struct Ink {
            int left, right, top, bottom;
        };
        auto bounds = [&](char c) {
            // top and bottom start outside the cell on the wrong sides, so the first inked texel
            // sets both.
            Ink k{0, 0, height, -1};
            span(c, &k.left, &k.right);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < cw; ++x)
                    if (inked(c, x, y)) {
                        k.top = std::min(k.top, y);
                        k.bottom = std::max(k.bottom, y);
                    }
            return k;
        };
        auto leftSide = [&](char c) {   // the left column beside both halves
            const Ink k = bounds(c);
            // A quarter of the way in from the top and from the bottom avoids the corners and the
            // middle: with ink in rows 1 to 9, q is 2 and rows 3 and 7 are tested.
            const int q = (k.bottom - k.top) / 4;
            return inked(c, k.left, k.top + q) && inked(c, k.left, k.bottom - q);
        };
        auto squareTop = [&](char c, bool right) {   // the side's column starts at the top
            // The row below the top one is tested: a rounded or cut corner has no ink there in the
            // outermost column, a square one has.
            const Ink k = bounds(c);
            return inked(c, right ? k.right : k.left, k.top + 1);
        };
        auto middleBar = [&](char c) {   // a row at the middle inked across, but for an end
            const Ink k = bounds(c);
            // Three rows are tried, because the bar may sit a row off the middle when the ink's
            // height is even.
            for (int y = (k.top + k.bottom) / 2 - 1; y <= (k.top + k.bottom) / 2 + 1; ++y) {
                int n = 0;
                for (int x = k.left; x <= k.right; ++x)
                    n += inked(c, x, y);
                // The row spans right - left + 1 columns, so one of them may be empty, such as a
                // rounded end.
                if (n >= k.right - k.left)
                    return true;
            }
            return false;
        };
        // A straight left side parts 'B' and 'D' from '3', in both cases of the letters.
        for (char c : {'B', 'D', 'b', 'd', '3'})
            EXPECT_EQ(leftSide(c), c != '3') << "left side of '" << c << "'";
        // In this design 'O' has square corners, and 'D' is told from it by its missing top right
        // one.
        for (char c : {'D', 'O', 'd', 'o'})
            EXPECT_EQ(squareTop(c, true), c == 'O' || c == 'o') << "top right corner of '" << c << "'";
        for (char c : {'G', 'g', '6'})
            EXPECT_EQ(squareTop(c, false), c != '6') << "top left corner of '" << c << "'";
        // The bar in the middle of '5' runs nearly across, while that of 'S' must fall short by
        // more than one column.
        for (char c : {'S', '5'})
            EXPECT_EQ(middleBar(c), c == '5') << "middle of '" << c << "'";
    }
}
