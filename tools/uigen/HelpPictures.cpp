// The help viewer's frame (768 x 512 in two pictures: the left 512 and the
// right 256) with the wells of its chapter menu at (22, 80) and its text
// view (387 x 330 at (234, 80)); the picture that the help texts show
// (a strip of the board: a unit of each side and a move); and the tile of
// the scrolling text's backdrop (64 x 64, seamless).
#include <cmath>

#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

const int W = 768, H = 512;
const float PI = 3.14159265f;

const uint32_t HUMANS = 0xFF3FAF4F;
const uint32_t ALIENS = 0xFFC8403A;

void hexagon(Canvas& c, float cx, float cy, float r, float width, uint32_t argb)
{
    for (int i = 0; i < 6; ++i) {
        const float a0 = PI / 3.0f * i + PI / 6.0f;
        const float a1 = a0 + PI / 3.0f;
        c.line(cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1), width,
               argb);
    }
}

void well(Canvas& c, int x0, int y0, int x1, int y1, uint32_t fill)
{
    c.fillRect(x0, y0, x1, y1, fill);
    c.bevel(x0 - 1, y0 - 1, x1 + 1, y1 + 1, theme::EDGE_DARK, theme::EDGE_LIGHT);
}

Canvas frame()
{
    using namespace theme;
    Canvas c(W, H);
    c.gradient(0, 0, W, H, PANEL_TOP, PANEL_BOTTOM);
    c.frame(0, 0, W, H, 0xFF06080B);
    c.bevel(1, 1, W - 1, H - 1, EDGE_LIGHT, EDGE_DARK);
    c.fillRect(2, 2, W - 2, 4, withAlpha(ACCENT, 200));
    c.roundCorners(8);

    c.text(24, 26, "HELP", 24, ACCENT);
    c.fillRect(22, 60, W - 22, 61, withAlpha(EDGE_LIGHT, 120));
    // The chapter menu (four buttons of 150 x 30) and the text view, whose
    // words are drawn dark.
    well(c, 18, 76, 176, 204, withAlpha(PANEL_BOTTOM, 200));
    well(c, 230, 76, 625, 410, withAlpha(0xFFE9E4D8, 240));
    // An emblem in the right margin.
    hexagon(c, 696.0f, 160.0f, 40.0f, 3.0f, withAlpha(ACCENT, 220));
    hexagon(c, 696.0f, 160.0f, 24.0f, 2.0f, withAlpha(EDGE_LIGHT, 180));
    c.disc(696.0f, 160.0f, 6.0f, ACCENT);
    c.text(652, 216, "Korvane", 13, TEXT_DIM);
    return c;
}

Canvas part(const Canvas& whole, int x0, int x1)
{
    Canvas c(x1 - x0, whole.height());
    for (int y = 0; y < whole.height(); ++y)
        for (int x = x0; x < x1; ++x)
            c.set(x - x0, y, whole.at(x, y));
    return c;
}

// Three hexes of the board: a unit of the humans moves towards one of the
// aliens.
Canvas boardStrip()
{
    using namespace theme;
    Canvas c(300, 96, 0);
    c.fillRect(0, 0, 300, 96, 0xFF2A3B30);
    c.frame(0, 0, 300, 96, 0xFF06080B);
    const float r = 30.0f;
    const float step = r * std::sqrt(3.0f);
    for (int i = 0; i < 3; ++i) {
        const float cx = 70.0f + i * step * 1.55f;
        hexagon(c, cx, 48.0f, r, 2.0f, withAlpha(EDGE_LIGHT, 200));
    }
    c.disc(70.0f, 48.0f, 13.0f, HUMANS);
    c.disc(70.0f, 48.0f, 13.0f, 0xFF0B0F14, 1.5f);
    const float last = 70.0f + 2 * step * 1.55f;
    c.disc(last, 48.0f, 13.0f, ALIENS);
    c.disc(last, 48.0f, 13.0f, 0xFF0B0F14, 1.5f);
    const float mid = 70.0f + step * 1.55f;
    c.line(88.0f, 48.0f, mid + 8.0f, 48.0f, 3.0f, ACCENT);
    c.line(mid + 8.0f, 48.0f, mid - 2.0f, 40.0f, 3.0f, ACCENT);
    c.line(mid + 8.0f, 48.0f, mid - 2.0f, 56.0f, 3.0f, ACCENT);
    return c;
}

// A dark tile with a few faint stars, the same at every edge.
Canvas scrollTile()
{
    Canvas c(64, 64);
    c.fillRect(0, 0, 64, 64, 0xFF0C1320);
    static const float stars[][3] = {{9, 12, 1.2f}, {41, 7, 0.9f}, {27, 33, 1.4f}, {55, 40, 1.0f},
                                     {14, 52, 0.8f}, {47, 58, 1.1f}, {33, 20, 0.7f}};
    for (const auto& s : stars)
        c.disc(s[0], s[1], s[2], 0xB0C8D4E8);
    return c;
}

void drawHelp(const Sources&, Pictures& out)
{
    const Canvas whole = frame();
    out.emplace_back("Help_background_left.tga", part(whole, 0, 512).tga());
    out.emplace_back("Help_background_right.tga", part(whole, 512, W).tga());
    out.emplace_back("8000.tga", boardStrip().tga());
    out.emplace_back("8129.tga", scrollTile().tga());
}

Family help("help", &drawHelp);

} // namespace

} // namespace uigen
