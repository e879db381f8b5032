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

// The icons: 24 x 18 (the rows' step in the panels), ink on a clear ground.
Canvas damage()
{
    Canvas c(24, 18);
    c.disc(12, 9, 7.0f, RED, 1.6f);
    c.line(12, 1, 12, 17, 1.4f, RED);
    c.line(3, 9, 21, 9, 1.4f, RED);
    c.disc(12, 9, 2.0f, RED);
    return c;
}

Canvas hitPoints()
{
    Canvas c(24, 18);
    // A shield.
    c.line(5, 2, 19, 2, 2.0f, INK);
    c.line(5, 2, 5, 9, 2.0f, INK);
    c.line(19, 2, 19, 9, 2.0f, INK);
    c.line(5, 9, 12, 16, 2.0f, INK);
    c.line(19, 9, 12, 16, 2.0f, INK);
    c.line(12, 4, 12, 13, 3.0f, RED);
    return c;
}

Canvas movement()
{
    Canvas c(24, 18);
    c.line(3, 9, 19, 9, 2.5f, INK);
    c.line(13, 3, 20, 9, 2.5f, INK);
    c.line(13, 15, 20, 9, 2.5f, INK);
    return c;
}

Canvas range()
{
    Canvas c(24, 18);
    c.disc(12, 9, 8.0f, INK, 1.2f);
    c.disc(12, 9, 4.8f, INK, 1.2f);
    c.disc(12, 9, 1.8f, RED);
    return c;
}

Canvas cost()
{
    Canvas c(24, 18);
    c.disc(12, 9, 7.5f, 0xFFD9A520);
    c.disc(12, 9, 7.5f, 0xFF7A5A10, 1.2f);
    c.disc(12, 9, 4.8f, 0xFF7A5A10, 1.0f);
    c.line(12, 5, 12, 13, 1.4f, 0xFF7A5A10);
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
