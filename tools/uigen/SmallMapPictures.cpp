// The small map's frame: a bevelled border four pixels wide around the
// 128 x 128 map, clear inside.
#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

const int MAP = 128, BORDER = 4;

Canvas frame()
{
    const int size = MAP + 2 * BORDER;
    Canvas c(size, size);
    c.gradient(0, 0, size, BORDER, theme::PANEL_TOP, theme::PANEL_BOTTOM);
    c.gradient(0, size - BORDER, size, size, theme::PANEL_TOP, theme::PANEL_BOTTOM);
    c.gradient(0, BORDER, BORDER, size - BORDER, theme::PANEL_TOP, theme::PANEL_BOTTOM);
    c.gradient(size - BORDER, BORDER, size, size - BORDER, theme::PANEL_TOP, theme::PANEL_BOTTOM);
    c.bevel(0, 0, size, size, theme::EDGE_LIGHT, theme::EDGE_DARK);
    c.bevel(BORDER - 1, BORDER - 1, size - BORDER + 1, size - BORDER + 1, theme::EDGE_DARK, theme::EDGE_LIGHT);
    return c;
}

void drawSmallMap(const Sources&, Pictures& out)
{
    out.emplace_back("minimap_frame.tga", frame().tga());
}

Family smallMap("small map", &drawSmallMap);

} // namespace

} // namespace uigen
