// The generic menu's frame (256 wide: the tall heading 128 high, the short
// one 64, the middle strip 36 for each item after the first, the foot 40),
// the file dialog's foot (72 high, under the name input and its buttons),
// the file list's icons (16 x 16: a folder and the go-up arrow) and the
// logo of the main menu (160 x 64).
#include <cmath>

#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

const int WIDTH = 256;

// The frame's side rails, shared by every part.
void rails(Canvas& c)
{
    using namespace theme;
    const int h = c.height();
    c.fillRect(0, 0, 1, h, 0xFF06080B);
    c.fillRect(WIDTH - 1, 0, WIDTH, h, 0xFF06080B);
    c.fillRect(1, 0, 2, h, EDGE_LIGHT);
    c.fillRect(WIDTH - 2, 0, WIDTH - 1, h, EDGE_DARK);
}

// A hexagon outline: the game's board, as an emblem.
void hexagon(Canvas& c, float cx, float cy, float r, float width, uint32_t argb)
{
    for (int i = 0; i < 6; ++i) {
        const float a0 = 3.14159265f / 3.0f * i + 3.14159265f / 6.0f;
        const float a1 = a0 + 3.14159265f / 3.0f;
        c.line(cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1), width,
               argb);
    }
}

Canvas heading(int h)
{
    using namespace theme;
    Canvas c(WIDTH, h);
    c.gradient(0, 0, WIDTH, h, mix(PANEL_TOP, ACCENT, 0.12f), PANEL_TOP);
    rails(c);
    c.fillRect(0, 0, WIDTH, 1, 0xFF06080B);
    c.fillRect(1, 1, WIDTH - 1, 2, EDGE_LIGHT);
    c.fillRect(2, 2, WIDTH - 2, 4, withAlpha(ACCENT, 200));
    if (h >= 100) {
        hexagon(c, WIDTH / 2.0f, 52.0f, 30.0f, 3.0f, ACCENT);
        hexagon(c, WIDTH / 2.0f, 52.0f, 18.0f, 2.0f, withAlpha(EDGE_LIGHT, 200));
        c.disc(WIDTH / 2.0f, 52.0f, 5.0f, ACCENT);
    } else {
        c.fillRect(20, h - 30, WIDTH - 20, h - 29, withAlpha(EDGE_LIGHT, 120));
    }
    c.roundCorners(6);
    return c;
}

Canvas middle()
{
    using namespace theme;
    Canvas c(WIDTH, 36);
    c.fillRect(0, 0, WIDTH, 36, PANEL_TOP);
    rails(c);
    return c;
}

Canvas foot(int h)
{
    using namespace theme;
    Canvas c(WIDTH, h);
    c.gradient(0, 0, WIDTH, h, PANEL_TOP, PANEL_BOTTOM);
    rails(c);
    c.fillRect(0, h - 1, WIDTH, h, 0xFF06080B);
    c.fillRect(1, h - 2, WIDTH - 1, h - 1, EDGE_DARK);
    return c;
}

// The file dialog's foot: the well of the name input at (35, 270) of the
// dialog, 14 pixels into this part.
Canvas fileFoot()
{
    Canvas c = foot(72);
    c.fillRect(33, 12, 192, 32, withAlpha(0xFFE9E4D8, 235));
    c.bevel(32, 11, 193, 33, theme::EDGE_DARK, theme::EDGE_LIGHT);
    return c;
}

Canvas folder()
{
    Canvas c(16, 16);
    c.fillRect(1, 3, 7, 5, 0xFFD9A441);
    c.fillRect(1, 5, 15, 14, 0xFFE8B84E);
    c.frame(1, 5, 15, 14, 0xFF7A5418);
    c.fillRect(2, 6, 14, 7, withAlpha(0xFFFFFFFF, 120));
    return c;
}

Canvas goUp()
{
    Canvas c(16, 16);
    c.line(8.0f, 3.0f, 8.0f, 13.0f, 2.2f, theme::ACCENT);
    c.line(8.0f, 3.0f, 3.5f, 7.5f, 2.2f, theme::ACCENT);
    c.line(8.0f, 3.0f, 12.5f, 7.5f, 2.2f, theme::ACCENT);
    return c;
}

Canvas logo()
{
    using namespace theme;
    Canvas c(160, 64);
    hexagon(c, 30.0f, 32.0f, 22.0f, 3.0f, ACCENT);
    hexagon(c, 30.0f, 32.0f, 12.0f, 2.0f, EDGE_LIGHT);
    c.text(60, 14, "KORVANE", 18, TEXT);
    c.text(61, 38, "hex strategy", 10, TEXT_DIM);
    return c;
}

void drawMenus(const Sources&, Pictures& out)
{
    out.emplace_back("8300.tga", heading(128).tga());
    out.emplace_back("8304.tga", heading(64).tga());
    out.emplace_back("8302.tga", middle().tga());
    out.emplace_back("8301.tga", foot(40).tga());
    out.emplace_back("82FF.tga", fileFoot().tga());
    out.emplace_back("840D.tga", folder().tga());
    out.emplace_back("840F.tga", goUp().tga());
    out.emplace_back("8031.tga", logo().tga());
}

Family menus("menus", &drawMenus);

} // namespace

} // namespace uigen
