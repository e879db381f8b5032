// The front end's pictures: the scenario browser's frame behind the
// single-player and hot-seat menus (522 x 496, drawn 6 left of and 12 above
// the browser), the hot-seat names dialog (512 x 300), the score medals of
// the scenario list (22 x 22), the rank shield (36 x 44), the race emblems
// (96 x 80) and side banners (120 x 20), the computer-strength picture
// (80 x 88), and the four start-up logos (800 x 600 JPEG).
#include <cmath>
#include <string>

#include "tools/texgen/SpriteTextures.h"
#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

const float PI = 3.14159265f;
const uint32_t GREEN = 0xFF3FA34D;
const uint32_t RED = 0xFFC2372B;
const uint32_t PARCHMENT = 0xFFE6DFCC;
const uint32_t WELL = 0xFF10161D;

void hexagon(Canvas& c, float cx, float cy, float r, float width, uint32_t argb)
{
    for (int i = 0; i < 6; ++i) {
        const float a0 = PI / 3.0f * float(i) + PI / 6.0f;
        const float a1 = a0 + PI / 3.0f;
        c.line(cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1), width,
               argb);
    }
}

void star(Canvas& c, float cx, float cy, float r, uint32_t argb)
{
    for (int i = 0; i < 5; ++i) {
        const float a = -PI / 2.0f + 2.0f * PI / 5.0f * float(i);
        const float b = a + 2.0f * PI / 5.0f * 2.0f;
        c.line(cx + r * std::cos(a), cy + r * std::sin(a), cx + r * std::cos(b), cy + r * std::sin(b), r * 0.32f,
               argb);
    }
}

// A sunken well with a thin light rim.
void well(Canvas& c, int x0, int y0, int x1, int y1, uint32_t fill = WELL)
{
    c.fillRect(x0, y0, x1, y1, fill);
    c.bevel(x0 - 1, y0 - 1, x1 + 1, y1 + 1, theme::EDGE_DARK, theme::EDGE_LIGHT);
}

// A panel heading: the title in the accent colour over a rule.
void heading(Canvas& c, int x, int y, int width, const char* title)
{
    c.text(x, y, title, 13, theme::ACCENT);
    c.fillRect(x, y + 17, x + width, y + 18, withAlpha(theme::EDGE_LIGHT, 140));
}

Canvas browserFrame()
{
    using namespace theme;
    // Browser coordinates + (6, 12).
    Canvas c(516, 496);
    c.gradient(0, 0, 516, 496, PANEL_TOP, PANEL_BOTTOM);
    c.bevel(0, 0, 516, 496, EDGE_LIGHT, EDGE_DARK);
    c.fillRect(3, 3, 513, 7, withAlpha(ACCENT, 210));
    // Faint board pattern behind everything.
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 12; ++col)
            hexagon(c, 24.0f + 46.0f * float(col) + (row % 2 ? 23.0f : 0.0f), 30.0f + 40.0f * float(row), 24.0f,
                    1.0f, withAlpha(EDGE_LIGHT, 18));
    // Game type (parchment: its rows are dark text).
    heading(c, 26, 22, 196, "GAME TYPE");
    c.fillRect(44, 70, 222, 152, PARCHMENT);
    c.bevel(43, 69, 223, 153, EDGE_DARK, EDGE_LIGHT);
    // Scenario list.
    heading(c, 36, 216, 176, "SCENARIOS");
    well(c, 36, 237, 212, 448);
    // Preview and side.
    heading(c, 247, 22, 262, "BATTLEFIELD");
    well(c, 247, 71, 381, 218);
    well(c, 386, 71, 508, 218, 0xFF16202A);
    // Description.
    well(c, 250, 224, 508, 414, PARCHMENT);
    // Rank line.
    c.fillRect(20, 452, 496, 453, withAlpha(EDGE_LIGHT, 120));
    c.roundCorners(8);
    return c;
}

// The two names' dialog: a hot-seat start, or the names a replay shows.
Canvas namesBackground(const char* title, const char* line, const char* first, const char* second)
{
    using namespace theme;
    Canvas c(512, 300);
    c.gradient(0, 0, 512, 300, PANEL_TOP, PANEL_BOTTOM);
    c.bevel(0, 0, 512, 300, EDGE_LIGHT, EDGE_DARK);
    c.fillRect(3, 3, 509, 7, withAlpha(ACCENT, 210));
    hexagon(c, 256.0f, 62.0f, 30.0f, 3.0f, ACCENT);
    c.line(236.0f, 62.0f, 276.0f, 62.0f, 2.0f, EDGE_LIGHT);
    c.textCentred(0, 96, 512, 120, title, 18, TEXT);
    c.textCentred(0, 118, 512, 134, line, 10, TEXT_DIM);
    c.text(70, 137, first, 10, RED);
    c.text(255, 137, second, 10, GREEN);
    well(c, 68, 151, 214, 175, 0xFFE9E4D8);
    well(c, 253, 151, 399, 175, 0xFFE9E4D8);
    c.roundCorners(8);
    return c;
}

// Medals by score tier: one to five points lit.
Canvas medal(int lit)
{
    Canvas c(22, 22);
    c.disc(11.0f, 11.0f, 10.0f, 0xFF2A333D);
    c.disc(11.0f, 11.0f, 10.0f, theme::ACCENT, 1.5f);
    const uint32_t colour = lit >= 5 ? 0xFFFFD460 : lit >= 3 ? theme::ACCENT : 0xFFB0B8C0;
    star(c, 11.0f, 11.5f, 2.5f + 1.2f * float(lit), colour);
    return c;
}

Canvas rankShield()
{
    Canvas c(36, 44);
    for (int y = 0; y < 44; ++y) {
        const float half = y < 26 ? 17.0f : 17.0f * (1.0f - float(y - 26) / 18.0f);
        for (int x = 0; x < 36; ++x)
            if (std::fabs(float(x) + 0.5f - 18.0f) <= half)
                c.set(x, y, mix(0xFF2F4A6B, 0xFF14253A, float(y) / 44.0f));
    }
    for (int i = 0; i < 3; ++i) {
        const float y = 10.0f + 9.0f * float(i);
        c.line(6.0f, y, 18.0f, y + 7.0f, 3.0f, theme::ACCENT);
        c.line(18.0f, y + 7.0f, 30.0f, y, 3.0f, theme::ACCENT);
    }
    return c;
}

Canvas raceEmblem(bool aliens)
{
    Canvas c(96, 80);
    const uint32_t colour = aliens ? RED : GREEN;
    c.disc(48.0f, 40.0f, 37.0f, withAlpha(0xFF0B0F14, 200));
    c.disc(48.0f, 40.0f, 37.0f, colour, 3.0f);
    if (aliens) {
        // Three claws round an eye.
        for (int i = 0; i < 3; ++i) {
            const float a = -PI / 2.0f + 2.0f * PI / 3.0f * float(i);
            c.line(48.0f + 12.0f * std::cos(a), 40.0f + 12.0f * std::sin(a), 48.0f + 30.0f * std::cos(a),
                   40.0f + 30.0f * std::sin(a), 5.0f, colour);
        }
        c.disc(48.0f, 40.0f, 9.0f, colour);
        c.disc(48.0f, 40.0f, 3.5f, 0xFF0B0F14);
    } else {
        // A globe under a pair of wings.
        c.disc(48.0f, 44.0f, 16.0f, colour, 3.0f);
        c.line(32.0f, 44.0f, 64.0f, 44.0f, 2.0f, colour);
        c.line(48.0f, 28.0f, 48.0f, 60.0f, 2.0f, colour);
        for (int i = 0; i < 3; ++i) {
            const float y = 22.0f + 5.0f * float(i);
            c.line(46.0f, 26.0f, 18.0f + 4.0f * float(i), y, 3.0f, 0xFFE6E9EC);
            c.line(50.0f, 26.0f, 78.0f - 4.0f * float(i), y, 3.0f, 0xFFE6E9EC);
        }
    }
    return c;
}

Canvas sideBanner(bool aliens)
{
    Canvas c(120, 20);
    const uint32_t colour = aliens ? RED : GREEN;
    c.gradient(0, 0, 120, 20, mix(colour, 0xFFFFFFFF, 0.15f), mix(colour, 0xFF000000, 0.35f));
    c.frame(0, 0, 120, 20, 0xFF0B0F14);
    c.textCentred(0, 2, 120, 18, aliens ? "RED HOST" : "GREEN ALLIANCE", 10, 0xFFF4F4F0);
    return c;
}

// Drawn 38 pixels left of the browser: the mark sits in its right half,
// in the frame's margin beside the game types.
Canvas strengthPicture()
{
    using namespace theme;
    Canvas c(80, 88);
    const float cx = 58.0f, cy = 30.0f;
    hexagon(c, cx, cy, 19.0f, 2.0f, EDGE_LIGHT);
    // A processor chip with three strength bars.
    c.fillRect(48, 20, 68, 40, 0xFF1A222B);
    c.frame(48, 20, 68, 40, ACCENT);
    for (int i = 0; i < 3; ++i) {
        c.fillRect(51 + 6 * i, 16, 53 + 6 * i, 20, ACCENT);
        c.fillRect(51 + 6 * i, 40, 53 + 6 * i, 44, ACCENT);
    }
    const uint32_t bars[3] = {0xFF6FCF6B, 0xFFE8B040, 0xFFE0483C};
    for (int i = 0; i < 3; ++i)
        c.fillRect(51 + 5 * i, 35 - 4 * i, 54 + 5 * i, 38, bars[i]);
    c.textCentred(40, 54, 76, 66, "AI", 10, TEXT);
    return c;
}

// A start-up logo: a studio's mark and name on a dark field.
texgen::Bytes startLogo(int kind, const char* name, const char* line)
{
    Canvas c(800, 600);
    const uint32_t tints[4] = {0xFF3A7CA5, 0xFFB07D2E, 0xFF7E5AA8, 0xFF3F9A6E};
    const uint32_t tint = tints[kind];
    c.gradient(0, 0, 800, 600, 0xFF07090C, mix(0xFF07090C, tint, 0.18f));
    switch (kind) {
    case 0:   // rings
        for (int i = 0; i < 3; ++i)
            c.disc(400.0f, 230.0f, 40.0f + 22.0f * float(i), withAlpha(tint, 255 - 60 * i), 6.0f);
        break;
    case 1:   // a tower of hexagons
        for (int i = 0; i < 3; ++i)
            hexagon(c, 400.0f, 170.0f + 52.0f * float(i), 34.0f, 5.0f, tint);
        break;
    case 2:   // a sound wave
        for (int x = 280; x < 520; x += 3) {
            const float t = float(x - 280) / 240.0f;
            const float h = 70.0f * std::sin(t * PI) * std::fabs(std::sin(t * 9.0f * PI));
            c.line(float(x), 230.0f - h, float(x), 230.0f + h, 2.0f, tint);
        }
        break;
    default:  // a shield over crossed lines
        c.line(320.0f, 150.0f, 480.0f, 310.0f, 8.0f, withAlpha(tint, 160));
        c.line(480.0f, 150.0f, 320.0f, 310.0f, 8.0f, withAlpha(tint, 160));
        c.disc(400.0f, 230.0f, 62.0f, 0xFF0B0F14);
        c.disc(400.0f, 230.0f, 62.0f, tint, 7.0f);
        star(c, 400.0f, 232.0f, 30.0f, 0xFFE8E2D0);
        break;
    }
    c.textCentred(0, 360, 800, 384, name, 24, 0xFFECEFF2);
    c.textCentred(0, 398, 800, 414, line, 13, withAlpha(0xFFB8C0C8, 230));
    return texgen::jpeg(800, 600, 90, [&c](int, int x, int y, int, int) { return c.at(x, y); });
}

void drawFrontEnd(const Sources&, Pictures& out)
{
    out.emplace_back("800D.tga", browserFrame().tga());
    out.emplace_back("hot_seat_background.tga",
                     namesBackground("HOT SEAT", "Two commanders, one table", "First commander", "Second commander")
                         .tga());
    out.emplace_back("replay_names_background.tga",
                     namesBackground("SAVE REPLAY", "The names the replay shows", "Red side", "Green side").tga());
    const char* medals[5] = {"8507.tga", "8508.tga", "8509.tga", "850A.tga", "850B.tga"};
    for (int i = 0; i < 5; ++i)
        out.emplace_back(medals[i], medal(i + 1).tga());
    out.emplace_back("850c.tga", rankShield().tga());
    out.emplace_back("805A.tga", raceEmblem(false).tga());
    out.emplace_back("805B.tga", raceEmblem(true).tga());
    out.emplace_back("Axis_Good_map_shield.tga", sideBanner(false).tga());
    out.emplace_back("Shad_Clique_map_shield.tga", sideBanner(true).tga());
    out.emplace_back("AI_Level.tga", strengthPicture().tga());
    out.emplace_back("pelmora.jpg", startLogo(0, "PELMORA", "publishing"));
    out.emplace_back("ostrivan.jpg", startLogo(1, "OSTRIVAN", "engine technology"));
    out.emplace_back("dulcetro.jpg", startLogo(2, "DULCETRO", "sound and music"));
    out.emplace_back("vardell.jpg", startLogo(3, "VARDELL", "a Vardell studio game"));
}

Family frontEnd("front end", &drawFrontEnd);

} // namespace

} // namespace uigen
