// The message dialogs' backgrounds: the small plate (500 x 265) without and
// with the "don't show" label beside the check box at (180, 206), the big
// plate (500 x 487) with the longer text's well at (64, 200), the tall
// layout in three parts (490 wide: 128 top, 32 middle, 128 bottom) and the
// text entry box's title plate.
#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

const char DONT_SHOW[] = "Do not show this again";

// A bevelled plate over the whole picture with rounded corners.
void plate(Canvas& c)
{
    using namespace theme;
    c.gradient(0, 0, c.width(), c.height(), PANEL_TOP, PANEL_BOTTOM);
    c.frame(0, 0, c.width(), c.height(), 0xFF06080B);
    c.bevel(1, 1, c.width() - 1, c.height() - 1, EDGE_LIGHT, EDGE_DARK);
    c.fillRect(2, 2, c.width() - 2, 4, withAlpha(ACCENT, 200));
    c.roundCorners(6);
}

// A sunken well for text.
void well(Canvas& c, int x0, int y0, int x1, int y1)
{
    using namespace theme;
    c.fillRect(x0, y0, x1, y1, withAlpha(0xFFE9E4D8, 235));
    c.bevel(x0 - 1, y0 - 1, x1 + 1, y1 + 1, EDGE_DARK, EDGE_LIGHT);
}

void dontShowLabel(Canvas& c, int boxX, int boxY)
{
    c.text(boxX + 32, boxY + 7, DONT_SHOW, 13, theme::TEXT);
}

Canvas small(bool dontShow)
{
    Canvas c(500, 265);
    plate(c);
    well(c, 56, 22, 444, 140);
    if (dontShow)
        dontShowLabel(c, 180, 206);
    return c;
}

Canvas big()
{
    Canvas c(500, 487);
    plate(c);
    well(c, 56, 22, 444, 140);
    well(c, 60, 196, 445, 434);
    dontShowLabel(c, 185, 438);
    return c;
}

// The tall layout: the top carries the plate's upper edge, the middle
// repeats, the bottom closes it.
Canvas tallPart(int h, bool top, bool bottom)
{
    using namespace theme;
    Canvas c(490, h);
    c.gradient(0, 0, 490, h, top ? PANEL_TOP : mix(PANEL_TOP, PANEL_BOTTOM, 0.5f),
               bottom ? PANEL_BOTTOM : mix(PANEL_TOP, PANEL_BOTTOM, 0.5f));
    c.fillRect(0, 0, 1, h, 0xFF06080B);
    c.fillRect(489, 0, 490, h, 0xFF06080B);
    c.fillRect(1, 0, 2, h, EDGE_LIGHT);
    c.fillRect(488, 0, 489, h, EDGE_DARK);
    if (top) {
        c.fillRect(0, 0, 490, 1, 0xFF06080B);
        c.fillRect(1, 1, 489, 2, EDGE_LIGHT);
        c.fillRect(2, 2, 488, 4, withAlpha(ACCENT, 200));
    }
    if (bottom) {
        c.fillRect(0, h - 1, 490, h, 0xFF06080B);
        c.fillRect(1, h - 2, 489, h - 1, EDGE_DARK);
    }
    return c;
}

// The title plate of the text entry box, 12 pixels above the box.
Canvas titlePlate()
{
    using namespace theme;
    Canvas c(370, 30);
    c.gradient(0, 0, 370, 30, mix(PANEL_TOP, ACCENT, 0.25f), PANEL_TOP);
    c.frame(0, 0, 370, 30, 0xFF06080B);
    c.bevel(1, 1, 369, 29, EDGE_LIGHT, EDGE_DARK);
    c.roundCorners(5);
    return c;
}

void drawDialogs(const Sources&, Pictures& out)
{
    out.emplace_back("Message_small.tga", small(false).tga());
    out.emplace_back("Message_with_don'tshow_small.tga", small(true).tga());
    out.emplace_back("Message_with_don'tshow_big.tga", big().tga());
    out.emplace_back("8320.tga", tallPart(128, true, false).tga());
    out.emplace_back("8321.tga", tallPart(32, false, false).tga());
    out.emplace_back("8322.tga", tallPart(128, false, true).tga());
    out.emplace_back("8024.tga", titlePlate().tga());
}

Family dialogs("dialogs", &drawDialogs);

} // namespace

} // namespace uigen
