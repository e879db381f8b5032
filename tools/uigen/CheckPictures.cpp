// Check boxes (26 x 26, ticked and empty) and the small round selection
// boxes of rows and radio groups (16 x 16, off and on).
#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

// Draws both kinds of box from the back forwards, laying the mark over the empty box only when the
// flag is set, so the on and off pictures of a pair match everywhere else.
Canvas checkBox(bool ticked)
{
    using namespace theme;
    Canvas c(26, 26);
    c.gradient(3, 3, 23, 23, 0xFF10151B, 0xFF222B36);
    c.frame(2, 2, 24, 24, 0xFF06080B);
    // Dark comes before light here, the reverse of a raised plate, so the box looks sunken.
    c.bevel(3, 3, 23, 23, EDGE_DARK, EDGE_LIGHT);
    if (ticked) {
        // The tick's shadow is half a pixel right and down and slightly thicker, and must be drawn
        // before the tick.
        c.line(7.5f, 13.5f, 11.5f, 18.0f, 3.0f, withAlpha(0xFF000000, 150));
        c.line(11.5f, 18.0f, 19.5f, 8.0f, 3.0f, withAlpha(0xFF000000, 150));
        c.line(7.0f, 13.0f, 11.0f, 17.5f, 2.6f, ACCENT);
        c.line(11.0f, 17.5f, 19.0f, 7.5f, 2.6f, ACCENT);
    }
    return c;
}

Canvas roundBox(bool selected)
{
    using namespace theme;
    Canvas c(16, 16);
    c.disc(8.0f, 8.0f, 6.5f, 0xFF141A21);
    c.disc(8.0f, 8.0f, 6.5f, EDGE_LIGHT, 1.2f);
    if (selected) {
        c.disc(8.0f, 8.0f, 3.6f, ACCENT);
        // The glint sits 0.7 up and left of the centre.
        c.disc(7.3f, 7.3f, 1.2f, withAlpha(0xFFFFFFFF, 140));
    }
    return c;
}

void drawChecks(const Sources&, Pictures& out)
{
    out.emplace_back("Checker_enabled.tga", checkBox(true).tga());
    out.emplace_back("Checker_empty.tga", checkBox(false).tga());
    out.emplace_back("8310.tga", roundBox(false).tga());
    out.emplace_back("8311.tga", roundBox(true).tga());
}

Family checks("checks", &drawChecks);

} // namespace

} // namespace uigen
