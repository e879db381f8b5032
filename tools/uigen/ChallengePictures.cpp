// The challenge dialog's pictures: its background of 794 x 600 in four
// parts (512 x 512, 282 x 512, 512 x 88, 282 x 88, drawn at the corners of
// 512-pixel squares) and the two side shields (34 x 44) shown beside the
// side button.
#include <string>

#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

const int W = 794, H = 600;
const uint32_t WELL = 0xFF10161D;
const uint32_t PARCHMENT = 0xFFE6DFCC;
const uint32_t GREEN = 0xFF3FA34D;
const uint32_t RED = 0xFFC2372B;
const uint32_t INNER_WELL = 0xFF16202A;
// The deadline box stands at (35, 60): its caption and four rows, 18
// pixels apart and 16 high, end at y 148.
const int DEADLINE_TOP = 56, DEADLINE_BOTTOM = 154;

void well(Canvas& c, int x0, int y0, int x1, int y1, uint32_t fill = WELL)
{
    c.fillRect(x0, y0, x1, y1, fill);
    c.bevel(x0 - 1, y0 - 1, x1 + 1, y1 + 1, theme::EDGE_DARK, theme::EDGE_LIGHT);
}

void heading(Canvas& c, int x, int y, int width, const char* title)
{
    c.text(x, y, title, 13, theme::ACCENT);
    c.fillRect(x, y + 17, x + width, y + 18, withAlpha(theme::EDGE_LIGHT, 140));
}

Canvas background()
{
    using namespace theme;
    Canvas c(W, H);
    c.gradient(0, 0, W, H, PANEL_TOP, PANEL_BOTTOM);
    c.bevel(0, 0, W, H, EDGE_LIGHT, EDGE_DARK);
    c.fillRect(3, 3, W - 3, 7, withAlpha(ACCENT, 210));
    // Left half: the terms of the challenge.
    heading(c, 24, 22, 370, "THE TERMS");
    well(c, 30, DEADLINE_TOP, 200, DEADLINE_BOTTOM, INNER_WELL); // deadline
    well(c, 252, 60, 400, 196, INNER_WELL);       // side
    well(c, 30, 268, 200, 400);                    // map preview
    well(c, 208, 268, 412, 572, PARCHMENT);       // description
    heading(c, 15, 386, 178, "SCENARIO");
    well(c, 15, 410, 193, 585);                    // scenario list
    // Right half: the opponent.
    c.fillRect(416, 20, 417, H - 20, withAlpha(EDGE_LIGHT, 120));
    heading(c, 425, 22, 354, "THE OPPONENT");
    c.text(425, 61, "Country", 10, TEXT_DIM);
    well(c, 425, 120, 779, 420);                   // player list
    c.text(456, 427, "Seen in the last week", 10, TEXT_DIM);
    c.fillRect(425, 520, 779, 521, withAlpha(EDGE_LIGHT, 120));
    c.roundCorners(8);
    return c;
}

Canvas part(const Canvas& whole, int x0, int y0, int w, int h)
{
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.set(x, y, whole.at(x0 + x, y0 + y));
    return c;
}

Canvas shield(bool red)
{
    const int w = 34, h = 44;
    Canvas c(w, h);
    const uint32_t colour = red ? RED : GREEN;
    // A pointed shield: full width above, narrowing to a point below.
    for (int y = 0; y < h; ++y) {
        const int inset = y < 22 ? 1 : 1 + (y - 22) * 15 / (h - 22);
        c.fillRect(inset, y, w - inset, y + 1, mix(colour, 0xFF000000, 0.1f + 0.3f * float(y) / float(h)));
    }
    c.fillRect(1, 0, w - 1, 2, theme::EDGE_LIGHT);
    c.line(17.0f, 7.0f, 17.0f, 34.0f, 2.0f, withAlpha(0xFFF4F4F0, 210));
    c.line(8.0f, 17.0f, 26.0f, 17.0f, 2.0f, withAlpha(0xFFF4F4F0, 210));
    return c;
}

void drawChallenge(const Sources&, Pictures& out)
{
    const Canvas whole = background();
    out.emplace_back("challenge_back_left_up.tga", part(whole, 0, 0, 512, 512).tga());
    out.emplace_back("challenge_back_right_up.tga", part(whole, 512, 0, W - 512, 512).tga());
    out.emplace_back("challenge_back_left_down.tga", part(whole, 0, 512, 512, H - 512).tga());
    out.emplace_back("challenge_back_right_down.tga", part(whole, 512, 512, W - 512, H - 512).tga());
    out.emplace_back("chal_shield_red.tga", shield(true).tga());
    out.emplace_back("chal_shield_green.tga", shield(false).tga());
}

Family challenge("challenge", &drawChallenge);

} // namespace

} // namespace uigen
