// Every glyph the game shows reads as its own character: each printable
// character of each system font differs from every other one, and the
// intro clips' captions draw each letter as the fonts do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/assetgen/FontGen.h"
#include "tools/soundgen/IntroFilm.h"

namespace {

using Glyph = std::vector<int>;   // coverage 0..255, cell rows from the top

Glyph cellOf(const assetgen::FontPage& page, int height, unsigned char c)
{
    const int cw = assetgen::cellWidth(height);
    int x0 = 0, y0 = 0;
    assetgen::cellOrigin(height, c, &x0, &y0);
    Glyph g;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + cw; ++x)
            g.push_back(page.alpha[size_t(y) * page.width + x]);
    return g;
}

int ink(const Glyph& g)
{
    int sum = 0;
    for (int v : g)
        sum += v;
    return sum;
}

// How much of the larger glyph's ink the other one lacks or adds (0 the
// same, 1 nothing shared).
double unlike(const Glyph& a, const Glyph& b)
{
    long diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff += std::abs(a[i] - b[i]);
    return double(diff) / double(std::max({ink(a), ink(b), 1}));
}

// The printable characters; '`' carries the font's letter spacing, never
// a glyph the game draws.
std::string printable()
{
    std::string s;
    for (int c = 33; c < 127; ++c)
        if (c != '`')
            s += char(c);
    return s;
}

const int SIZES[] = {10, 13, 16, 18, 22, 24};

} // namespace

TEST(Fonts, EveryPrintableCharacterOfEverySystemFontIsDrawnAndUnlikeEveryOther)
{
    const std::string chars = printable();
    for (int size : SIZES) {
        SCOPED_TRACE(size);
        assetgen::Bytes fnt;
        const assetgen::FontPage page = assetgen::drawFontPage(size, &fnt, 0);
        std::vector<Glyph> glyphs;
        for (char c : chars) {
            glyphs.push_back(cellOf(page, size, (unsigned char)c));
            EXPECT_GT(ink(glyphs.back()), 255 * 2) << "'" << c << "' is blank";
        }
        // Two glyphs that differ by no more than a speck read as one
        // character (',' drawn as '.', '(' as '['); the closest real pairs
        // differ by a short stroke ('A' and 'H').
        for (size_t i = 0; i < chars.size(); ++i)
            for (size_t j = i + 1; j < chars.size(); ++j)
                EXPECT_GT(unlike(glyphs[i], glyphs[j]), 0.04) << "'" << chars[i] << "' and '" << chars[j] << "'";
    }
}

TEST(Fonts, TheIntroCaptionsDrawEachLetterAsTheFontsDo)
{
    // A caption letter rendered as the clips do, and the font's glyphs at
    // the same size: each letter's nearest glyph is its own.
    const int height = 24, width = assetgen::cellWidth(height);
    assetgen::Bytes fnt;
    const assetgen::FontPage page = assetgen::drawFontPage(height, &fnt, 0);
    const std::string chars = printable();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char text[2] = {letter, 0};
        const float pad = float(height) / 10.0f;
        const float cw = float(width) - 2 * pad - 1, ch = float(height) - 2 * pad;
        Glyph caption;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float d = soundgen::captionDistance(text, float(x) + 0.5f, float(y) + 0.5f, pad + cw / 2,
                                                          pad + ch / 2, cw, ch);
                caption.push_back(int(std::clamp(float(height) / 14.0f + 0.5f - d, 0.0f, 1.0f) * 255));
            }
        char nearest = 0;
        double best = 1e9;
        for (char c : chars) {
            const double u = unlike(caption, cellOf(page, height, (unsigned char)c));
            if (u < best)
                best = u, nearest = c;
        }
        EXPECT_EQ(nearest, letter);
    }
}
