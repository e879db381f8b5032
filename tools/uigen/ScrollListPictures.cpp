// The scroll bar's track and the drop-down's field; the arrows, the slider,
// the list rows and the drop button are buttons of the button table.
// Written under lower-case names (the engine looks loose files up so) and
// on power-of-two pictures: a sprite spreads its whole texture over the
// picture's size.
#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

int powerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// The picture in the top-left corner of a clear power-of-two canvas.
texgen::Bytes padded(const Canvas& c)
{
    Canvas out(powerOfTwo(c.width()), powerOfTwo(c.height()));
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            out.set(x, y, c.at(x, y));
    return out.tga();
}

// A dark groove 16 wide, tiled down the bar: sunken edges and a faint
// line down its middle.
Canvas track()
{
    using namespace theme;
    Canvas c(16, 16);
    c.fillRect(0, 0, 16, 16, shade(PANEL_BOTTOM, 0.8f));
    c.fillRect(0, 0, 1, 16, EDGE_DARK);
    c.fillRect(15, 0, 16, 16, withAlpha(EDGE_LIGHT, 90));
    c.fillRect(7, 0, 9, 16, withAlpha(EDGE_LIGHT, 36));
    return c;
}

// The drop-down's field, as large as a list row: a sunken light panel for
// the dark text of the choice.
Canvas field(int w, int h)
{
    using namespace theme;
    Canvas c(w, h);
    c.gradient(0, 0, w, h, 0xFFDDE3EA, 0xFFC7D0DA);
    c.bevel(0, 0, w, h, EDGE_DARK, EDGE_LIGHT);
    c.frame(1, 1, w - 1, h - 1, withAlpha(PANEL_BOTTOM, 120));
    return c;
}

void drawScrollAndLists(const Sources& sources, Pictures& out)
{
    int w = 240, h = 24;
    for (const Sources::ButtonRecord& r : sources.buttons)
        if (r.key == "mb_std_item") {
            w = r.w;
            h = r.h;
        }
    out.emplace_back("scrollbar_tile.tga", track().tga());
    out.emplace_back("country_button_normal.tga", padded(field(w, h)));
}

Family scrollAndLists("scroll bars and lists", &drawScrollAndLists);

} // namespace

} // namespace uigen
