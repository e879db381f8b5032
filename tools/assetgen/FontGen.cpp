#include "tools/assetgen/FontGen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/texgen/TexGen.h"

namespace assetgen {

namespace {

// Stroke letters: the two end points among the nine points of the box,
// numbered 0 1 2 across the top, 3 4 5 across the middle, 6 7 8 along the
// bottom.
struct Stroke {
    char name;
    int from, to;
};
const Stroke STROKES[] = {
    {'a', 0, 1}, {'b', 1, 2}, {'c', 2, 5}, {'d', 5, 8}, {'e', 7, 8}, {'f', 6, 7}, {'g', 3, 6},
    {'h', 0, 3}, {'i', 3, 4}, {'j', 4, 5}, {'k', 1, 4}, {'l', 4, 7}, {'m', 0, 4}, {'n', 2, 4},
    {'o', 4, 6}, {'p', 4, 8}, {'q', 0, 7}, {'r', 2, 7},
};

// 'B', 'D' and 'S' are fine glyphs.
const char* const LETTERS[26] = {
    "abchgdij", "", "abhgef", "", "abhgefi", "abhgi", "abhgefdj", "hgcdij",
    "abefkl", "cdefg", "hginp", "hgef", "hgcdmn", "hgcdmp", "abcdefgh", "abchgij",
    "abcdefghp", "abchgijp", "", "abkl", "hgcdef", "qr", "hgcdop", "mnop", "mnl", "abnoef",
};
const char* const DIGITS[10] = {
    "abcdefghno", "kmlef", "abcijgef", "abcdefj", "hijcd", "abhijdef", "", "abcd",
    "", "abchijdef",   // '6' and '8' are fine glyphs
};

// Marks the nine points cannot draw: segments on a finer grid of the box,
// 0 to 4 across and down.
struct Segment {
    float x0, y0, x1, y1;
};
struct FineGlyph {
    char c;
    Segment segments[11];
    int count;
};
const FineGlyph FINE_GLYPHS[] = {
    {'@', {{4, 3, 4, 0}, {4, 0, 0, 0}, {0, 0, 0, 4}, {0, 4, 4, 4}, {4, 3, 2, 3}, {2, 3, 2, 1.5f}, {2, 1.5f, 4, 1.5f}}, 7},
    {'#', {{1.3f, 0, 1.3f, 4}, {2.7f, 0, 2.7f, 4}, {0, 1.3f, 4, 1.3f}, {0, 2.7f, 4, 2.7f}}, 4},
    {'&', {{4, 4, 1, 1}, {1, 1, 2, 0}, {2, 0, 3, 1}, {3, 1, 0, 3}, {0, 3, 1, 4}, {1, 4, 2.5f, 4}, {2.5f, 4, 4, 2.5f}}, 7},
    {'^', {{0, 2, 2, 0}, {2, 0, 4, 2}}, 2},
    {'~', {{0, 2.4f, 1.2f, 1.6f}, {1.2f, 1.6f, 2.8f, 2.4f}, {2.8f, 2.4f, 4, 1.6f}}, 3},
    // Two loops pinched at a narrow waist: a box with a bar reads as '0'
    // or 'B' at the small sizes.
    {'8', {{0, 0, 4, 0}, {0, 0, 0, 1.2f}, {4, 0, 4, 1.2f}, {0, 1.2f, 1.2f, 2}, {4, 1.2f, 2.8f, 2},
           {1.2f, 2, 2.8f, 2}, {1.2f, 2, 0, 2.8f}, {2.8f, 2, 4, 2.8f}, {0, 2.8f, 0, 4}, {4, 2.8f, 4, 4},
           {0, 4, 4, 4}}, 11},
    // A slanted top-left corner: with a square one '6' is the 'G'.
    {'6', {{4, 0, 1.5f, 0}, {1.5f, 0, 0, 1.5f}, {0, 1.5f, 0, 4}, {0, 4, 4, 4}, {4, 4, 4, 2}, {4, 2, 0, 2}}, 6},
    // Small and raised, so that it is not taken for an 'X'.
    {'*', {{2, 0.2f, 2, 2.2f}, {0.6f, 0.6f, 3.4f, 1.8f}, {3.4f, 0.6f, 0.6f, 1.8f}}, 3},
    // A straight left side and cut corners on the right: without the side
    // 'B' and 'D' read as '3', with square corners 'D' reads as 'O'.
    {'B', {{0, 0, 0, 4}, {0, 0, 3, 0}, {3, 0, 4, 0.8f}, {4, 0.8f, 4, 1.2f}, {4, 1.2f, 3, 2}, {0, 2, 3, 2},
           {3, 2, 4, 2.8f}, {4, 2.8f, 4, 3.2f}, {4, 3.2f, 3, 4}, {3, 4, 0, 4}}, 10},
    {'D', {{0, 0, 0, 4}, {0, 0, 2.5f, 0}, {2.5f, 0, 4, 1.5f}, {4, 1.5f, 4, 2.5f}, {4, 2.5f, 2.5f, 4}, {2.5f, 4, 0, 4}}, 6},
    // A slanted middle: with a square one 'S' is the '5'.
    {'S', {{4, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 4, 3}, {4, 3, 4, 4}, {4, 4, 0, 4}}, 5},
    // Bent, so that they are not the square brackets.
    {'(', {{2.8f, 0, 1.4f, 1.2f}, {1.4f, 1.2f, 1.4f, 2.8f}, {1.4f, 2.8f, 2.8f, 4}}, 3},
    {')', {{1.2f, 0, 2.6f, 1.2f}, {2.6f, 1.2f, 2.6f, 2.8f}, {2.6f, 2.8f, 1.2f, 4}}, 3},
    // A tail down to the left below the foot: without it ',' is the '.'.
    {',', {{2, 3.3f, 2, 3.9f}, {2, 3.9f, 1.2f, 4.6f}}, 2},
    {';', {{2, 3.3f, 2, 3.9f}, {2, 3.9f, 1.2f, 4.6f}}, 2},
    // Two ticks, where the apostrophe has one.
    {'"', {{1.3f, 0, 1.3f, 1.4f}, {2.7f, 0, 2.7f, 1.4f}}, 2},
};

// Lower case letters are drawn as small capitals.
const FineGlyph* fineGlyph(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        c = (unsigned char)(c - 'a' + 'A');
    for (const FineGlyph& g : FINE_GLYPHS)
        if ((unsigned char)g.c == c)
            return &g;
    return nullptr;
}

// Marks drawn as dots: '.' one at the foot, ':' two, and the like.
bool dotsOf(unsigned char c, float* ys, int* count)
{
    *count = 0;
    switch (c) {
    case '.': case '!': case '?': ys[(*count)++] = 0.92f; break;
    case ':': ys[(*count)++] = 0.35f; ys[(*count)++] = 0.92f; break;
    case ';': ys[(*count)++] = 0.35f; break;
    case '%': ys[(*count)++] = 0.12f; ys[(*count)++] = 0.92f; break;
    default: break;
    }
    return *count > 0;
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

struct Box {
    float left, top, right, bottom;
    void point(int n, float* x, float* y) const
    {
        *x = left + (right - left) * float(n % 3) * 0.5f;
        *y = top + (bottom - top) * float(n / 3) * 0.5f;
    }
    float fineX(float f) const { return left + (right - left) * f * 0.25f; }
    float fineY(float f) const { return top + (bottom - top) * f * 0.25f; }
};

// Coverage of one glyph into the page at cell (cx, cy).
void drawGlyph(FontPage& page, unsigned char c, int cx, int cy, int cw, int ch)
{
    const float pad = std::max(1.0f, float(ch) / 10.0f);
    const bool lower = c >= 'a' && c <= 'z';
    Box box{cx + pad, cy + pad + (lower ? float(ch) * 0.35f : 0.0f), cx + cw - pad - 1.0f, cy + ch - pad};
    const float half = std::max(0.6f, float(ch) / 14.0f);
    const char* strokes = glyphStrokes(c);
    const FineGlyph* fine = fineGlyph(c);
    float dots[2];
    int dotCount = 0;
    dotsOf(c, dots, &dotCount);
    for (int y = cy; y < cy + ch; ++y)
        for (int x = cx; x < cx + cw; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float d = 1e9f;
            for (const char* s = strokes; *s; ++s)
                for (const Stroke& st : STROKES)
                    if (st.name == *s) {
                        float ax, ay, bx, by;
                        box.point(st.from, &ax, &ay);
                        box.point(st.to, &bx, &by);
                        d = std::min(d, segmentDistance(px, py, ax, ay, bx, by));
                    }
            if (fine)
                for (int k = 0; k < fine->count; ++k) {
                    const Segment& sg = fine->segments[k];
                    d = std::min(d, segmentDistance(px, py, box.fineX(sg.x0), box.fineY(sg.y0), box.fineX(sg.x1),
                                                    box.fineY(sg.y1)));
                }
            for (int k = 0; k < dotCount; ++k) {
                const float dx = (box.left + box.right) * 0.5f, dy = cy + pad + (ch - 2 * pad) * dots[k];
                d = std::min(d, segmentDistance(px, py, dx, dy, dx, dy) - 0.3f);
            }
            const float cover = std::clamp(half + 0.5f - d, 0.0f, 1.0f);
            page.alpha[size_t(y) * page.width + x] = uint8_t(std::lround(cover * 255.0f));
        }
}

int powerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

} // namespace

const char* glyphStrokes(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return LETTERS[c - 'A'];
    if (c >= 'a' && c <= 'z')
        return LETTERS[c - 'a'];
    if (c >= '0' && c <= '9')
        return DIGITS[c - '0'];
    switch (c) {
    case '-': return "ij";
    case '+': return "ijkl";
    case '=': return "ijef";
    case '_': return "ef";
    case '/': return "no";
    case '%': return "no";
    case '<': return "np";
    case '>': return "mo";
    case '[': return "ahgf";
    case ']': return "bcde";
    case '!': return "k";
    case '|': return "kl";
    case '?': return "abcj";
    case '\'': return "k";
    case '\\': return "mp";
    case '$': return "abhijdefkl";
    case '{': return "bkile";
    case '}': return "akljf";
    default: return "";
    }
}

std::vector<GlyphSegment> glyphSegments(unsigned char c)
{
    std::vector<GlyphSegment> out;
    for (const char* s = glyphStrokes(c); *s; ++s)
        for (const Stroke& st : STROKES)
            if (st.name == *s)
                out.push_back({float(st.from % 3) * 2, float(st.from / 3) * 2, float(st.to % 3) * 2,
                               float(st.to / 3) * 2});
    if (const FineGlyph* fine = fineGlyph(c))
        for (int k = 0; k < fine->count; ++k)
            out.push_back({fine->segments[k].x0, fine->segments[k].y0, fine->segments[k].x1, fine->segments[k].y1});
    return out;
}

int cellWidth(int pixelHeight)
{
    return std::max(4, (pixelHeight * 3 + 4) / 5);
}

void cellOrigin(int pixelHeight, unsigned char c, int* x, int* y)
{
    const int n = c < 32 ? 0 : c - 32;
    *x = (n % 16) * (cellWidth(pixelHeight) + CELL_GUTTER);
    *y = (n / 16) * (pixelHeight + CELL_GUTTER);
}

FontPage drawFontPage(int ch, Bytes* fnt, unsigned fontId)
{
    const int cw = cellWidth(ch);
    FontPage page;
    // The gutter after the last column and row also parts them from the
    // first ones where the sampler wraps.
    page.width = powerOfTwo(16 * (cw + CELL_GUTTER));
    page.height = powerOfTwo(6 * (ch + CELL_GUTTER));
    page.alpha.assign(size_t(page.width) * page.height, 0);
    fnt->clear();
    put32(*fnt, fontId);
    const float spacing = ch >= 18 ? 2.0f : 1.0f;
    for (int code = 32; code < 127; ++code) {
        int cx = 0, cy = 0;
        cellOrigin(ch, (unsigned char)code, &cx, &cy);
        drawGlyph(page, (unsigned char)code, cx, cy, cw, ch);
        const float u0 = float(cx) / page.width, u1 = float(cx + cw) / page.width;
        const float v0 = float(cy) / page.height, v1 = float(cy + ch) / page.height;
        // The advance of '`' is the font's character spacing.
        const float advance = code == '`' ? spacing : float(cw);
        put32(*fnt, uint32_t(code));
        for (float f : {u0, v0, v0, u1, v1, u0, u1, v1, advance, float(ch)})
            putFloat(*fnt, f);
    }
    return page;
}

std::vector<FontFiles> systemFonts()
{
    // Font identifiers in the order of the engine's font table.
    static const int sizes[6] = {10, 13, 16, 22, 24, 18};
    std::vector<FontFiles> out;
    for (int row = 0; row < 6; ++row) {
        FontFiles f;
        char name[32];
        std::snprintf(name, sizeof name, "systemfont%d", sizes[row]);
        f.fntName = std::string(name) + ".fnt";
        f.tgaName = std::string(name) + ".tga";
        const FontPage page = drawFontPage(sizes[row], &f.fnt, 0x49000u + unsigned(row));
        f.tga = texgen::tga(page.width, page.height, 32, true, [&](int, int x, int y, int, int) {
            return uint32_t(page.alpha[size_t(y) * page.width + x]) << 24 | 0x00FFFFFFu;
        });
        out.push_back(std::move(f));
    }
    return out;
}

} // namespace assetgen
