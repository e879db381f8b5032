// The tooltip's 16-pixel tile, repeated under the text, and its end piece.
#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

const uint32_t PAPER_TOP = 0xFFF6EBC8;
const uint32_t PAPER_BOTTOM = 0xFFE4D2A0;
const uint32_t INK_EDGE = 0xFF4A3B1E;

Canvas tile()
{
    Canvas c(16, 16);
    c.gradient(0, 1, 16, 15, PAPER_TOP, PAPER_BOTTOM);
    c.fillRect(0, 0, 16, 1, INK_EDGE);
    c.fillRect(0, 15, 16, 16, INK_EDGE);
    return c;
}

Canvas end()
{
    Canvas c(16, 16);
    c.gradient(0, 1, 4, 15, PAPER_TOP, PAPER_BOTTOM);
    c.fillRect(0, 0, 4, 1, INK_EDGE);
    c.fillRect(0, 15, 4, 16, INK_EDGE);
    c.fillRect(4, 1, 5, 15, INK_EDGE);
    // A soft shadow right of the edge.
    c.fillRect(5, 2, 7, 16, withAlpha(0xFF000000, 70));
    return c;
}

void drawToolTips(const Sources&, Pictures& out)
{
    out.emplace_back("850e.tga", tile().tga());
    out.emplace_back("850f.tga", end().tga());
}

Family toolTips("tooltips", &drawToolTips);

} // namespace

} // namespace uigen
