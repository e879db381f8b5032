#pragma once
// The game's bitmap fonts, drawn from our own stroke design: every glyph
// is a set of straight strokes between nine points of its box, rendered
// with smooth edges into one font page (a 32-bit TGA, white with the
// coverage as alpha) and described by a ".fnt" file.

#include <string>
#include <vector>

#include "tools/assetgen/AssetBytes.h"

namespace assetgen {

struct FontPage {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;   // width × height coverage, rows from the top
};

struct FontFiles {
    std::string fntName, tgaName;
    Bytes fnt, tga;
};

// The page and records of a font of the given pixel height.
FontPage drawFontPage(int pixelHeight, Bytes* fnt, unsigned fontId);
// The six system fonts (sizes 10, 13, 16, 18, 22 and 24).
std::vector<FontFiles> systemFonts();
// The strokes of a character ("" for none), as stroke letters.
const char* glyphStrokes(unsigned char c);
// A straight piece of a glyph on the fine grid of its box: 0 to 4 across
// and down.
struct GlyphSegment {
    float x0, y0, x1, y1;
};
// The strokes and marks of a character (its dots left out), on the fine
// grid; a lower case letter as its capital.
std::vector<GlyphSegment> glyphSegments(unsigned char c);
// Cell width in pixels of a font of the given height.
int cellWidth(int pixelHeight);
// Empty texels after each cell, across and down, so that filtering at a
// glyph's edge never reaches the next glyph.
constexpr int CELL_GUTTER = 1;
// Top-left texel of a character's cell on the page of a font of the given
// height.
void cellOrigin(int pixelHeight, unsigned char c, int* x, int* y);

} // namespace assetgen
