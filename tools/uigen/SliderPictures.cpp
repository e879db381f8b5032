// The value slider of the settings dialogs: the track (a sunken groove
// with tick marks along its foot, 150 x 20) and the knob (12 x 18) that
// points up at it from below.
#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

Canvas track()
{
    using namespace theme;
    Canvas c(150, 20);
    c.fillRect(2, 15, 124, 19, 0xFF0E1318);
    c.bevel(1, 14, 125, 20, EDGE_DARK, EDGE_LIGHT);
    c.fillRect(3, 16, 123, 17, withAlpha(ACCENT, 120));
    for (int i = 0; i <= 10; ++i) {
        const int x = 6 + i * 115 / 10;
        c.fillRect(x, i % 5 == 0 ? 6 : 9, x + 1, 13, TEXT_DIM);
    }
    return c;
}

// Points up at the groove above it.
Canvas knob()
{
    using namespace theme;
    Canvas c(12, 18);
    for (int y = 0; y < 6; ++y)
        c.fillRect(6 - y - 1, y, 6 + y + 1, y + 1, mix(ACCENT, 0xFFFFFFFF, 0.3f));
    c.gradient(1, 6, 11, 18, ACCENT, shade(ACCENT, 0.75f));
    c.fillRect(0, 6, 1, 18, EDGE_DARK);
    c.fillRect(11, 6, 12, 18, EDGE_DARK);
    c.fillRect(0, 17, 12, 18, EDGE_DARK);
    return c;
}

void drawSlider(const Sources&, Pictures& out)
{
    out.emplace_back("8201.tga", track().tga());
    out.emplace_back("8200.tga", knob().tga());
}

Family slider("slider", &drawSlider);

} // namespace

} // namespace uigen
