// The game screen's panels: the right panel with its country area, the
// allegiance and control logos, the indemnity stamp, the playback speed
// control, the unit card and purchase list entries, the purchase list's
// backdrop, the passenger panel in its three widths and its cell marks.
#include <cstdio>

#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

// Draws a set of pictures from plain shapes and stores the TGA form of each under a file name.
// drawPanels runs the set: it calls one builder per picture, and each builder returns a finished
// Canvas by value, so no drawing state passes from one picture to the next. The larger panels
// start from the same bevelled plate and then have wells sunk into it, so painting goes from back
// to front. Colours are ARGB with alpha in the top byte, and rectangles stop short of their right
// and bottom coordinates.
const uint32_t INSET_TOP = 0xFF141B24;
const uint32_t INSET_BOTTOM = 0xFF1C2632;
const uint32_t PAPER_TOP = 0xFFE9E2CF;
const uint32_t PAPER_BOTTOM = 0xFFCFC4A6;
const uint32_t INK = 0xFF2C2416;
const uint32_t ALIEN = 0xFFB8322A;   // side 1, RED
const uint32_t HUMAN = 0xFF3E9E4E;   // side 2, GREEN
const uint32_t NEUTRAL = 0xFF8A929C;

// A bevelled panel with a second, sunken line inside.
Canvas panel(int w, int h)
{
    Canvas c(w, h);
    c.gradient(0, 0, w, h, theme::PANEL_TOP, theme::PANEL_BOTTOM);
    c.bevel(0, 0, w, h, theme::EDGE_LIGHT, theme::EDGE_DARK);
    // Light and dark are swapped against the outer bevel, which is what makes this line look
    // sunken.
    c.bevel(3, 3, w - 3, h - 3, theme::EDGE_DARK, theme::EDGE_LIGHT);
    return c;
}

// A dark sunken well.
void inset(Canvas& c, int x0, int y0, int x1, int y1)
{
    c.gradient(x0, y0, x1, y1, INSET_TOP, INSET_BOTTOM);
    c.bevel(x0, y0, x1, y1, theme::EDGE_DARK, shade(theme::EDGE_LIGHT, 0.7f));
}

// A few rivets in the corners, for the metal look.
void rivets(Canvas& c, int margin)
{
    const int w = c.width(), h = c.height();
    const float pts[4][2] = {{float(margin), float(margin)}, {float(w - margin), float(margin)},
                             {float(margin), float(h - margin)}, {float(w - margin), float(h - margin)}};
    for (const auto& p : pts) {
        c.disc(p[0], p[1], 2.2f, shade(theme::EDGE_DARK, 1.0f));
        // The smaller bright disc sits half a pixel up and left, so a dark crescent stays visible
        // at the lower right.
        c.disc(p[0] - 0.5f, p[1] - 0.5f, 1.2f, shade(theme::EDGE_LIGHT, 0.9f));
    }
}

Canvas rightPanel()
{
    const int W = 224, H = 260;
    Canvas c = panel(W, H);
    rivets(c, 7);
    // The phase strip.
    inset(c, 10, 5, W - 10, 25);
    // Lies on the strip's last pixel row, so it has to follow the inset, whose gradient and bevel
    // would cover it.
    c.fillRect(12, 24, W - 12, 25, withAlpha(theme::ACCENT, 140));
    // The country area: name line, logos and the money row.
    inset(c, 8, 29, W - 8, 133);
    c.fillRect(10, 51, W - 10, 52, withAlpha(theme::EDGE_LIGHT, 60));
    const char* const labels[5] = {"BANK", "ALLY", "GUER", "INC", "TURNS"};
    for (int k = 0; k < 5; ++k) {
        // Five columns 38 wide with gaps of 3: the first spans 12 to 50, the last 176 to 214, just
        // inside the area's right edge at 216. Each money well is 38 x 22, the exact size of
        // moneyHidden's picture, so change the two together.
        const int x = 12 + 41 * k;
        c.textCentred(x, 96, x + 38, 107, labels[k], 10, theme::TEXT_DIM);
        c.gradient(x, 108, x + 38, 130, 0xFF0B0F14, 0xFF161E28);
        c.bevel(x, 108, x + 38, 130, theme::EDGE_DARK, shade(theme::EDGE_LIGHT, 0.6f));
    }
    // The unit card's slot and the buttons' bay.
    inset(c, 8, 134, 134, 256);
    inset(c, 135, 137, W - 4, 232);
    // Comes last because the plate's gradient and bevel paint right into the corners and would
    // fill them again.
    c.roundCorners(5);
    return c;
}

Canvas moneyHidden()
{
    Canvas c(38, 22);
    // A dash centred in the 38 x 22 picture: x 12 to 26 lies around 19, and y 11 is half the
    // height.
    c.line(12, 11, 26, 11, 2.0f, withAlpha(theme::TEXT_DIM, 200));
    return c;
}

Canvas indemnity()
{
    Canvas c(104, 32);
    // One translucent colour serves both frames and the word, so the whole stamp lets the
    // background through evenly.
    const uint32_t stamp = withAlpha(0xFFC23A2A, 220);
    c.frame(2, 2, 102, 30, stamp);
    c.frame(4, 4, 100, 28, stamp);
    c.textCentred(4, 4, 100, 28, "INDEMNITY", 13, stamp);
    return c;
}

// The logos: a 40 x 40 badge.
enum Emblem { HIDDEN, DISCLOSED, CONTRIBUTION, SUSPECT, NEUTRAL_BADGE, CONTESTED, DISABLED };

// The colour matters only for the first four emblems; the last three use fixed colours and ignore
// it. A new emblem without its own case would come out as the bare shadow disc.
Canvas logo(Emblem kind, uint32_t colour)
{
    Canvas c(40, 40);
    const float m = 20.0f;
    // One pixel wider and lower than the badge of radius 17, so it shows as a soft shadow, mostly
    // below.
    c.disc(m, m + 1.0f, 18.0f, withAlpha(0xFF000000, 110));
    switch (kind) {
    case HIDDEN:
        c.disc(m, m, 17.0f, withAlpha(shade(colour, 0.5f), 150));
        // With a width as fifth argument the disc is only a ring, so the fill beneath stays
        // visible.
        c.disc(m, m, 17.0f, colour, 2.0f);
        c.disc(m, m, 11.0f, colour, 1.2f);
        // A closed eye: the ally keeps its secret.
        c.line(10, 20, 30, 20, 2.0f, 0xFFEDEFF2);
        c.line(13, 20, 20, 25, 1.6f, 0xFFEDEFF2);
        c.line(27, 20, 20, 25, 1.6f, 0xFFEDEFF2);
        break;
    case DISCLOSED:
        c.disc(m, m, 17.0f, colour);
        c.disc(m, m, 17.0f, shade(colour, 1.4f), 1.5f);
        // A chevron pointing up.
        c.line(11, 25, 20, 14, 3.0f, 0xFFF4F1E8);
        c.line(29, 25, 20, 14, 3.0f, 0xFFF4F1E8);
        break;
    case CONTRIBUTION:
        c.disc(m, m, 17.0f, colour);
        c.disc(m, m, 10.0f, 0xFFD9A520);
        c.disc(m, m, 10.0f, 0xFF7A5A10, 1.4f);
        c.line(20, 14, 20, 26, 1.6f, 0xFF7A5A10);
        break;
    case SUSPECT:
        c.disc(m, m, 17.0f, withAlpha(shade(colour, 0.4f), 140));
        c.disc(m, m, 17.0f, colour, 1.8f);
        c.textCentred(0, 0, 40, 40, "?", 16, 0xFFF4F1E8);
        break;
    case NEUTRAL_BADGE:
        c.disc(m, m, 17.0f, NEUTRAL);
        c.disc(m, m, 17.0f, shade(NEUTRAL, 1.3f), 1.5f);
        c.fillRect(11, 18, 29, 22, 0xFFF4F1E8);
        break;
    case CONTESTED:
        c.disc(m, m, 17.0f, 0xFFB87A22);
        c.line(12, 12, 28, 28, 3.0f, 0xFFF4F1E8);
        c.line(28, 12, 12, 28, 3.0f, 0xFFF4F1E8);
        c.disc(m, m, 17.0f, shade(0xFFB87A22, 1.3f), 1.5f);
        break;
    case DISABLED:
        c.disc(m, m, 17.0f, 0xFF3A3D41);
        c.disc(m, m, 17.0f, 0xFF5C6066, 1.5f);
        c.line(12, 28, 28, 12, 3.0f, 0xFF7C838C);
        break;
    }
    return c;
}

Canvas sideIcon(uint32_t colour)
{
    Canvas c(24, 24);
    c.disc(12, 12, 11.0f, withAlpha(0xFF000000, 120));
    c.disc(12, 12, 10.0f, colour);
    c.disc(12, 12, 10.0f, shade(colour, 1.5f), 1.4f);
    c.disc(12, 12, 4.0f, 0xFFF4F1E8);
    return c;
}

Canvas speedBackground()
{
    const int W = 256, H = 150;
    Canvas c = panel(W, H);
    rivets(c, 7);
    inset(c, 10, 8, W - 10, 28);
    c.textCentred(10, 8, W - 10, 28, "PLAYBACK", 13, theme::ACCENT);
    // The replay's side and turn.
    inset(c, 20, 31, 236, 53);
    // A groove under the speed buttons and one under the second row.
    inset(c, 10, 52, W - 10, 88);
    // Same size as the groove above, 236 x 36, and three rows below it.
    inset(c, 10, 91, W - 10, 127);
    c.textCentred(10, 130, W - 10, 146, "SPEED OF THE SHOWN MOVES", 10, withAlpha(theme::TEXT_DIM, 200));
    c.roundCorners(5);
    return c;
}

// Unit card and purchase entries: 122 x 108.
enum EntryLook { ENTRY_NORMAL, ENTRY_SELECTED, ENTRY_OVER };

// The three looks share one layout and differ only in paper colours and accent frames, so swapping
// one for another moves nothing. The number rules end at x 46, two pixels before the picture's
// window.
Canvas entry(EntryLook look)
{
    const int W = 122, H = 108;
    Canvas c(W, H);
    const uint32_t top = look == ENTRY_SELECTED ? 0xFFF4E6BC : look == ENTRY_OVER ? 0xFFF1EBDA : PAPER_TOP;
    const uint32_t bottom = look == ENTRY_SELECTED ? 0xFFDCC27A : look == ENTRY_OVER ? 0xFFD9D0B4 : PAPER_BOTTOM;
    c.gradient(0, 0, W, H, top, bottom);
    c.frame(0, 0, W, H, INK);
    c.bevel(1, 1, W - 1, H - 1, 0xFFFFFFFF, shade(PAPER_BOTTOM, 0.7f));
    // The picture's window at the right.
    c.gradient(48, 12, 116, 80, 0xFF0E1A2A, 0xFF2A4560);
    c.frame(48, 12, 116, 80, INK);
    // A faint rule under each number.
    for (int i = 0; i < 5; ++i)
        c.fillRect(6, 27 + 18 * i, 46, 28 + 18 * i, withAlpha(INK, 40));
    // Selection gets a full accent frame and a weaker one inside it; the over look gets a single
    // weak frame. Both lie inside the ink outline and well clear of the window, which starts at
    // 48, 12.
    if (look == ENTRY_SELECTED) {
        c.frame(2, 2, W - 2, H - 2, theme::ACCENT);
        c.frame(3, 3, W - 3, H - 3, withAlpha(theme::ACCENT, 140));
    } else if (look == ENTRY_OVER) {
        c.frame(2, 2, W - 2, H - 2, withAlpha(theme::ACCENT, 120));
    }
    return c;
}

Canvas unavailable()
{
    // Twelve pixels smaller than an entry in both directions, which leaves a border of 6 when
    // centred on one. The translucent fill keeps what lies beneath readable.
    Canvas c(110, 96, withAlpha(0xFF30343A, 150));
    // Each stroke climbs from (k, 96) to (k + 96, 0). Starting at -96 makes the first one end in
    // the top left corner; starting at 0 would leave the upper left triangle bare. Many strokes
    // therefore run beyond the canvas and rely on line to clip them.
    for (int k = -96; k < 110; k += 10)
        c.line(float(k), 96.0f, float(k + 96), 0.0f, 1.0f, withAlpha(0xFF000000, 50));
    return c;
}

Canvas listTile()
{
    const int W = 140, H = 60;
    Canvas c(W, H);
    c.gradient(0, 0, W, H, theme::PANEL_BOTTOM, shade(theme::PANEL_BOTTOM, 0.85f));
    // Only the upright edges are drawn, over the full height; no line closes the top or bottom.
    c.fillRect(W - 2, 0, W - 1, H, theme::EDGE_LIGHT);
    c.fillRect(W - 1, 0, W, H, theme::EDGE_DARK);
    c.fillRect(0, 0, 1, H, withAlpha(theme::EDGE_LIGHT, 60));
    return c;
}

Canvas passengers(int cells)
{
    // The widths are a table, not a formula, and any count other than 3 or 4 gets 404. Wells are
    // 68 wide at a pitch of 78, so the fifth ends at 392; a sixth would not fit.
    const int w = cells == 3 ? 245 : cells == 4 ? 327 : 404;
    Canvas c = panel(w, 105);
    c.textCentred(8, 5, w - 8, 21, cells == 5 ? "AIRCRAFT" : "ON BOARD", 10, theme::ACCENT);
    for (int k = 0; k < cells; ++k) {
        const int x = 14 + 78 * k;
        inset(c, x - 2, 23, x + 66, 91);
    }
    c.roundCorners(5);
    return c;
}

// The cell marks: cannot act, has bombed, has arrived.
Canvas mark(int kind)
{
    Canvas c(20, 20);
    c.disc(10, 10, 9.0f, withAlpha(0xFF000000, 150));
    // The kind is also the offset from 8126 in the file name, so reordering the cases changes
    // which picture each name holds. Any value but 0 and 1 gives the tick.
    switch (kind) {
    case 0:
        c.disc(10, 10, 8.0f, 0xFFB8322A);
        c.fillRect(5, 8, 15, 12, 0xFFF4F1E8);
        break;
    case 1:
        c.disc(10, 10, 8.0f, 0xFFB87A22);
        c.disc(10, 11, 3.5f, 0xFF1A1A1A);
        c.line(10, 4, 10, 8, 1.6f, 0xFF1A1A1A);
        break;
    default:
        c.disc(10, 10, 8.0f, 0xFF2E6FB0);
        c.line(5, 11, 9, 15, 2.0f, 0xFFF4F1E8);
        c.line(9, 15, 15, 6, 2.0f, 0xFFF4F1E8);
        break;
    }
    return c;
}

// The sources parameter stays unnamed because nothing here reads an existing picture; it is there
// to fit the signature Family takes.
void drawPanels(const Sources&, Pictures& out)
{
    out.emplace_back("right_panel.tga", rightPanel().tga());
    out.emplace_back("money_hidden.tga", moneyHidden().tga());
    out.emplace_back("Indemnity.tga", indemnity().tga());
    // 8050..8057: pairs of a red and a green badge; then neutral and
    // contested.
    const Emblem pairs[4] = {HIDDEN, DISCLOSED, CONTRIBUTION, SUSPECT};
    for (int i = 0; i < 4; ++i) {
        char red[16], green[16];
        // For i = 1 this gives 8052.tga for red and 8053.tga for green, both DISCLOSED. The order
        // of the pairs array thus decides the numbers.
        std::snprintf(red, sizeof red, "%x.tga", 0x8050 + 2 * i);
        std::snprintf(green, sizeof green, "%x.tga", 0x8051 + 2 * i);
        out.emplace_back(red, logo(pairs[i], ALIEN).tga());
        out.emplace_back(green, logo(pairs[i], HUMAN).tga());
    }
    // The colour passed here and in the next two calls has no effect, since these emblems choose
    // their own.
    out.emplace_back("8058.tga", logo(NEUTRAL_BADGE, NEUTRAL).tga());
    out.emplace_back("8059.tga", logo(CONTESTED, NEUTRAL).tga());
    out.emplace_back("disabled_logo.tga", logo(DISABLED, NEUTRAL).tga());
    out.emplace_back("play_speed_background.tga", speedBackground().tga());
    // The numbers run the other way from the badges: here green has the lower one, 800E, and red
    // the higher.
    out.emplace_back("800F.tga", sideIcon(ALIEN).tga());
    out.emplace_back("800E.tga", sideIcon(HUMAN).tga());
    out.emplace_back("822B.tga", entry(ENTRY_NORMAL).tga());
    out.emplace_back("822C.tga", entry(ENTRY_SELECTED).tga());
    out.emplace_back("822D.tga", entry(ENTRY_OVER).tga());
    out.emplace_back("822E.tga", unavailable().tga());
    out.emplace_back("822f.tga", listTile().tga());
    out.emplace_back("8021.tga", passengers(3).tga());
    out.emplace_back("8022.tga", passengers(4).tga());
    out.emplace_back("8023.tga", passengers(5).tga());
    for (int k = 0; k < 3; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "%X.tga", 0x8126 + k);
        out.emplace_back(name, mark(k).tga());
    }
}

// Constructed during static initialisation, handing drawPanels over as a pointer; no code in this
// file calls it directly.
Family gamePanels("game panels", &drawPanels);

} // namespace

} // namespace uigen
