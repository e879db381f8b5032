// The unit card: its backdrop (the card, a window for the floating model,
// a plate under the numbers and a panel under the description) and the
// five icons of its numbers.
#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

const int CARD_W = 400, CARD_H = 400;
const uint32_t PAPER_TOP = 0xFFE9E2CF;
const uint32_t PAPER_BOTTOM = 0xFFCFC4A6;
const uint32_t INK = 0xFF2C2416;
const uint32_t VIEW_TOP = 0xFF0E1A2A;
const uint32_t VIEW_BOTTOM = 0xFF2A4560;
const uint32_t RED = 0xFF9A2A1C;

Canvas background()
{
    Canvas c(CARD_W, CARD_H);
    c.gradient(0, 0, CARD_W, CARD_H, theme::PANEL_TOP, theme::PANEL_BOTTOM);
    c.bevel(0, 0, CARD_W, CARD_H, theme::EDGE_LIGHT, theme::EDGE_DARK);
    c.bevel(3, 3, CARD_W - 3, CARD_H - 3, theme::EDGE_DARK, theme::EDGE_LIGHT);
    // The window over which the model floats.
    c.gradient(40, 30, 154, 185, VIEW_TOP, VIEW_BOTTOM);
    c.bevel(40, 30, 154, 185, theme::EDGE_DARK, theme::EDGE_LIGHT);
    c.disc(97.0f, 150.0f, 40.0f, withAlpha(0xFF9FC4E8, 40));
    // The plate under the numbers.
    c.gradient(158, 52, 385, 162, PAPER_TOP, PAPER_BOTTOM);
    c.frame(158, 52, 385, 162, INK);
    // The panel under the description.
    c.gradient(38, 190, 382, 358, PAPER_TOP, PAPER_BOTTOM);
    c.frame(38, 190, 382, 358, INK);
    c.roundCorners(6);
    return c;
}

// The icons: 24 x 20, ink on a clear ground.
Canvas damage()
{
    Canvas c(24, 20);
    c.disc(12, 10, 7.5f, RED, 1.6f);
    c.line(12, 1, 12, 19, 1.4f, RED);
    c.line(3, 10, 21, 10, 1.4f, RED);
    c.disc(12, 10, 2.0f, RED);
    return c;
}

Canvas hitPoints()
{
    Canvas c(24, 20);
    // A shield.
    c.line(5, 3, 19, 3, 2.0f, INK);
    c.line(5, 3, 5, 10, 2.0f, INK);
    c.line(19, 3, 19, 10, 2.0f, INK);
    c.line(5, 10, 12, 18, 2.0f, INK);
    c.line(19, 10, 12, 18, 2.0f, INK);
    c.line(12, 5, 12, 15, 3.0f, RED);
    return c;
}

Canvas movement()
{
    Canvas c(24, 20);
    c.line(3, 10, 19, 10, 2.5f, INK);
    c.line(13, 4, 20, 10, 2.5f, INK);
    c.line(13, 16, 20, 10, 2.5f, INK);
    return c;
}

Canvas range()
{
    Canvas c(24, 20);
    c.disc(12, 10, 8.5f, INK, 1.2f);
    c.disc(12, 10, 5.0f, INK, 1.2f);
    c.disc(12, 10, 1.8f, RED);
    return c;
}

Canvas cost()
{
    Canvas c(24, 20);
    c.disc(12, 10, 8.0f, 0xFFD9A520);
    c.disc(12, 10, 8.0f, 0xFF7A5A10, 1.2f);
    c.disc(12, 10, 5.0f, 0xFF7A5A10, 1.0f);
    c.line(12, 6, 12, 14, 1.4f, 0xFF7A5A10);
    return c;
}

void drawCards(const Sources&, Pictures& out)
{
    out.emplace_back("8015.tga", background().tga());
    out.emplace_back("8400.tga", damage().tga());
    out.emplace_back("8401.tga", hitPoints().tga());
    out.emplace_back("8402.tga", movement().tga());
    out.emplace_back("8403.tga", range().tga());
    out.emplace_back("8404.tga", cost().tga());
}

Family cards("unit cards", &drawCards);

} // namespace

} // namespace uigen
