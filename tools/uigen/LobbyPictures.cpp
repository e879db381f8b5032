// The online lobby: the tab strip in its three states (512 x 64, tabs at
// x 0-139, 146-299 and 305-489 from y 16), the left part under the list
// (512 x 536), the right part under the information panel (238 x 536)
// with its top edge (238 x 32), the corner plates under the bottom
// buttons (512 x 64 and 256 x 64), the two sides' shields of the panel
// and the "waiting to be sent" mark (8409).
#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

const uint32_t WELL = 0xE0101820;
const uint32_t TAB_OFF = 0xFF26313E;
const uint32_t GREEN_SIDE = 0xFF3FA34D;
const uint32_t RED_SIDE = 0xFFC0392B;

void panel(Canvas& c)
{
    using namespace theme;
    c.gradient(0, 0, c.width(), c.height(), PANEL_TOP, PANEL_BOTTOM);
    c.bevel(0, 0, c.width(), c.height(), EDGE_LIGHT, EDGE_DARK);
}

void well(Canvas& c, int x0, int y0, int x1, int y1)
{
    c.fillRect(x0, y0, x1, y1, WELL);
    c.bevel(x0 - 1, y0 - 1, x1 + 1, y1 + 1, theme::EDGE_DARK, theme::EDGE_LIGHT);
}

Canvas tabs(int active)
{
    using namespace theme;
    Canvas c(512, 64);
    c.gradient(0, 0, 512, 16, withAlpha(PANEL_TOP, 0), withAlpha(PANEL_TOP, 160));
    const struct {
        int x0, x1;
        const char* label;
    } tab[] = {{0, 140, "Current"}, {146, 300, "Waiting"}, {305, 490, "Finished"}};
    for (int i = 0; i < 3; ++i) {
        const bool on = i == active;
        c.gradient(tab[i].x0, 16, tab[i].x1, 64, on ? PANEL_TOP : TAB_OFF, on ? PANEL_BOTTOM : shade(TAB_OFF, 0.8f));
        c.bevel(tab[i].x0, 16, tab[i].x1, 64, on ? EDGE_LIGHT : shade(EDGE_LIGHT, 0.6f), EDGE_DARK);
        if (on)
            c.fillRect(tab[i].x0 + 2, 17, tab[i].x1 - 2, 20, ACCENT);
        c.textCentred(tab[i].x0, 22, tab[i].x1, 60, tab[i].label, 16, on ? TEXT : TEXT_DIM);
    }
    c.fillRect(490, 62, 512, 64, EDGE_LIGHT);
    return c;
}

Canvas left()
{
    Canvas c(512, 536);
    panel(c);
    // The list (lobby 30, 50 to 466, 440) and the sort row.
    well(c, 28, 0, 468, 378);
    c.fillRect(150, 382, 470, 400, withAlpha(theme::PANEL_BOTTOM, 200));
    return c;
}

Canvas rightTop()
{
    Canvas c(238, 32);
    c.gradient(0, 0, 238, 32, withAlpha(theme::PANEL_TOP, 60), theme::PANEL_TOP);
    c.fillRect(0, 30, 238, 32, theme::EDGE_LIGHT);
    c.textCentred(0, 4, 238, 30, "Game", 16, theme::TEXT_DIM);
    return c;
}

Canvas right()
{
    Canvas c(238, 536);
    panel(c);
    // The panel's text view (lobby 488, 223 to 728, 353) and the actions' row.
    well(c, 0, 157, 218, 291);
    c.fillRect(0, 300, 230, 390, withAlpha(theme::PANEL_BOTTOM, 160));
    return c;
}

Canvas corner(int w)
{
    using namespace theme;
    Canvas c(w, 64);
    c.gradient(0, 0, w, 64, withAlpha(PANEL_TOP, 40), PANEL_BOTTOM);
    c.fillRect(0, 0, w, 2, withAlpha(EDGE_LIGHT, 160));
    return c;
}

Canvas shield(uint32_t colour)
{
    Canvas c(104, 64);
    c.line(20, 8, 84, 8, 5.0f, colour);
    c.line(20, 8, 20, 34, 5.0f, colour);
    c.line(84, 8, 84, 34, 5.0f, colour);
    c.line(20, 34, 52, 58, 5.0f, colour);
    c.line(84, 34, 52, 58, 5.0f, colour);
    c.line(52, 14, 52, 48, 4.0f, theme::ACCENT);
    return c;
}

Canvas waitingMark()
{
    Canvas c(24, 24);
    c.disc(12, 12, 10.5f, shade(theme::ACCENT, 0.5f));
    c.disc(12, 12, 10.5f, theme::ACCENT, 1.6f);
    // An arrow going up: a move on its way to the server.
    c.line(12, 18, 12, 6, 2.4f, theme::TEXT);
    c.line(12, 6, 7, 11, 2.4f, theme::TEXT);
    c.line(12, 6, 17, 11, 2.4f, theme::TEXT);
    return c;
}

void drawLobby(const Sources&, Pictures& out)
{
    out.emplace_back("lobby_tabs_current.tga", tabs(0).tga());
    out.emplace_back("lobby_tabs_waiting.tga", tabs(1).tga());
    out.emplace_back("lobby_tabs_finished.tga", tabs(2).tga());
    out.emplace_back("lobby_left.tga", left().tga());
    out.emplace_back("lobby_right_top.tga", rightTop().tga());
    out.emplace_back("lobby_right.tga", right().tga());
    out.emplace_back("lobby_corner_left.tga", corner(512).tga());
    out.emplace_back("lobby_corner_right.tga", corner(256).tga());
    out.emplace_back("lobby_shield_aliens.tga", shield(RED_SIDE).tga());
    out.emplace_back("lobby_shield_humans.tga", shield(GREEN_SIDE).tga());
    out.emplace_back("8409.tga", waitingMark().tga());
}

Family lobby("online lobby", &drawLobby);

} // namespace

} // namespace uigen
