// The briefing's pictures: the speech balloon in parts (360 wide: a 16-pixel
// top, an 8-pixel middle strip repeated, an 84-pixel bottom whose tail
// points at the lower left, lower right or middle), the corner plate behind
// the briefing's buttons, and the portraits of the unit types (64 x 64),
// one per type of each race, framed like an officer's file photograph, and
// each portrait shrunk to 28 x 28 for the statistics screen ("stat_...").
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

const int W = 360;
const int BODY_L = 36, BODY_R = 334;    // the balloon's body across
const uint32_t PAPER = 0xFFEDE6D2;
const uint32_t PAPER_DARK = 0xFFD9CFB4;
const uint32_t INK = 0xFF1B2027;

void sides(Canvas& c, int y0, int y1)
{
    c.gradient(BODY_L, y0, BODY_R, y1, PAPER, PAPER);
    c.fillRect(BODY_L, y0, BODY_L + 2, y1, INK);
    c.fillRect(BODY_R - 2, y0, BODY_R, y1, INK);
    c.fillRect(BODY_L + 2, y0, BODY_L + 4, y1, theme::ACCENT);
}

Canvas top()
{
    Canvas c(W, 16);
    sides(c, 8, 16);
    c.fillRect(BODY_L + 2, 6, BODY_R - 2, 8, INK);
    c.fillRect(BODY_L + 4, 8, BODY_R - 2, 10, withAlpha(theme::ACCENT, 220));
    return c;
}

Canvas middle()
{
    Canvas c(W, 8);
    sides(c, 0, 8);
    return c;
}

// The body's lower 44 pixels, then the tail down to the corner: 0 left,
// 1 right, 2 centre.
Canvas bottom(int kind)
{
    Canvas c(W, 84);
    sides(c, 0, 42);
    c.gradient(BODY_L + 4, 30, BODY_R - 2, 42, PAPER, PAPER_DARK);
    c.fillRect(BODY_L, 42, BODY_R, 44, INK);
    // The tail: a triangle from the body's lower edge to the point.
    const float px = kind == 0 ? 2.0f : kind == 1 ? W - 3.0f : W / 2.0f;
    const float bx = kind == 0 ? 70.0f : kind == 1 ? W - 110.0f : W / 2.0f - 20.0f;
    const float py = 82.0f;
    for (int y = 43; y < 83; ++y) {
        const float t = (y - 43) / (py - 43.0f);
        const float l = bx + (px - bx) * t;
        const float r = bx + 40.0f + (px - bx - 40.0f) * t;
        for (int x = int(std::floor(std::min(l, r))) - 2; x <= int(std::ceil(std::max(l, r))) + 2; ++x) {
            if (x < 0 || x >= W)
                continue;
            const bool inside = x >= std::min(l, r) && x <= std::max(l, r);
            const bool edge = !inside && (x >= std::min(l, r) - 2 && x <= std::max(l, r) + 2);
            if (inside)
                c.set(x, y, PAPER_DARK);
            else if (edge)
                c.set(x, y, INK);
        }
    }
    return c;
}

// The plate behind the "skip"/"next" and "repeat"/"play" buttons.
Canvas corner()
{
    using namespace theme;
    Canvas c(240, 70);
    c.gradient(0, 0, 240, 70, withAlpha(PANEL_TOP, 230), withAlpha(PANEL_BOTTOM, 245));
    c.fillRect(0, 0, 240, 1, EDGE_DARK);
    c.fillRect(0, 0, 1, 70, EDGE_DARK);
    c.fillRect(1, 1, 240, 2, EDGE_LIGHT);
    c.fillRect(1, 1, 2, 70, EDGE_LIGHT);
    c.fillRect(2, 2, 240, 4, withAlpha(ACCENT, 200));
    return c;
}

enum Kind { BOT, HEAVY, TANK, GUN, MORTAR, TOWER, LANDER, AMPHIBIAN, SHIP, BATTLESHIP, CARRIER_SHIP, PLANE, CARRIER };

// A silhouette of the kind in ink over the photograph's backdrop.
void silhouette(Canvas& c, Kind kind, uint32_t ink)
{
    switch (kind) {
    case BOT:
    case HEAVY: {
        const float s = kind == HEAVY ? 1.25f : 1.0f;
        c.disc(32, 22, 8 * s, ink);
        c.fillRect(int(32 - 14 * s), 32, int(32 + 14 * s), 60, ink);
        c.disc(32, 34, 14 * s, ink);
        break;
    }
    case TANK:
    case AMPHIBIAN:
        c.fillRect(10, 38, 54, 50, ink);
        c.fillRect(20, 30, 40, 38, ink);
        c.line(38, 33, 58, 30, 3, ink);
        for (int x = 14; x <= 50; x += 9)
            c.disc(float(x), 51, 4, ink);
        if (kind == AMPHIBIAN)
            c.fillRect(4, 54, 60, 57, withAlpha(ink, 140));
        break;
    case GUN:
    case MORTAR:
        c.disc(24, 48, 8, ink, 3);
        c.line(24, 46, kind == GUN ? 58.0f : 44.0f, kind == GUN ? 24.0f : 14.0f, 4, ink);
        c.fillRect(12, 52, 40, 55, ink);
        break;
    case TOWER:
        c.fillRect(22, 22, 42, 58, ink);
        c.fillRect(18, 16, 46, 24, ink);
        c.line(42, 19, 60, 12, 3, ink);
        break;
    case LANDER:
    case SHIP:
    case BATTLESHIP:
    case CARRIER_SHIP: {
        c.fillRect(8, 40, 56, 48, ink);
        c.line(8, 40, 14, 50, 3, ink);
        c.line(56, 40, 50, 50, 3, ink);
        if (kind == BATTLESHIP) {
            c.fillRect(22, 30, 40, 40, ink);
            c.line(36, 33, 56, 30, 2, ink);
        } else if (kind == CARRIER_SHIP) {
            c.fillRect(6, 36, 58, 40, ink);
            c.fillRect(44, 28, 50, 36, ink);
        } else {
            c.fillRect(26, 32, 38, 40, ink);
        }
        c.fillRect(4, 52, 60, 54, withAlpha(ink, 120));
        break;
    }
    case PLANE:
    case CARRIER:
        c.line(32, 12, 32, 54, 5, ink);
        c.line(10, 34, 54, 34, kind == CARRIER ? 6.0f : 4.0f, ink);
        c.line(22, 52, 42, 52, 3, ink);
        break;
    }
}

Canvas portrait(Kind kind, bool alien)
{
    using namespace theme;
    Canvas c(64, 64);
    const uint32_t top = alien ? 0xFF4A3A56 : 0xFF4C5E70;
    const uint32_t low = alien ? 0xFF20182A : 0xFF1C2530;
    c.gradient(0, 0, 64, 64, top, low);
    silhouette(c, kind, alien ? 0xFFB8E07A : 0xFFD6DEE6);
    c.frame(0, 0, 64, 64, 0xFF06080B);
    c.bevel(1, 1, 63, 63, EDGE_LIGHT, EDGE_DARK);
    c.fillRect(2, 59, 62, 62, withAlpha(ACCENT, alien ? 90 : 200));
    return c;
}

// The portrait shrunk to the statistics screen's 28 x 28 cells, each pixel
// the mean of the source pixels it covers.
Canvas shrink(const Canvas& from, int size)
{
    Canvas c(size, size);
    const int w = from.width(), h = from.height();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int x0 = x * w / size, x1 = std::max(x0 + 1, (x + 1) * w / size);
            const int y0 = y * h / size, y1 = std::max(y0 + 1, (y + 1) * h / size);
            unsigned sum[4] = {};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint32_t p = from.at(sx, sy);
                    for (int k = 0; k < 4; ++k)
                        sum[k] += p >> (8 * k) & 0xFF;
                }
            const unsigned n = unsigned((x1 - x0) * (y1 - y0));
            uint32_t p = 0;
            for (int k = 0; k < 4; ++k)
                p |= (sum[k] / n) << (8 * k);
            c.set(x, y, p);
        }
    return c;
}

void drawBriefing(const Sources&, Pictures& out)
{
    out.emplace_back("8060.tga", top().tga());
    out.emplace_back("8062.tga", middle().tga());
    out.emplace_back("8063.tga", bottom(0).tga());
    out.emplace_back("8061.tga", bottom(1).tga());
    out.emplace_back("8064.tga", bottom(2).tga());
    out.emplace_back("Mob_corner_bacground.tga", corner().tga());
    // The unit types' pictures, in the order of the types' table.
    static const Kind kinds[13] = {BOT, HEAVY, TANK, GUN, MORTAR, TOWER, LANDER,
                                   AMPHIBIAN, SHIP, BATTLESHIP, LANDER, PLANE, CARRIER_SHIP};
    static const char* human[13] = {"80A0", "80A1", "80A2", "80A3", "80A4", "80A5", "80A6",
                                    "80A7", "80A8", "80A9", "80AA", "80AB", "80AC"};
    static const char* alien[13] = {"8070", "8071", "8072", "8073", "8074", "8075", "8076",
                                    "8077", "8078", "8079", "807A", "807B", "807C"};
    for (int i = 0; i < 13; ++i) {
        const Canvas people = portrait(kinds[i], false), grown = portrait(kinds[i], true);
        out.emplace_back(std::string(human[i]) + ".tga", people.tga());
        out.emplace_back(std::string(alien[i]) + ".tga", grown.tga());
        out.emplace_back("stat_" + std::string(human[i]) + ".tga", shrink(people, 28).tga());
        out.emplace_back("stat_" + std::string(alien[i]) + ".tga", shrink(grown, 28).tga());
    }
}

Family briefing("briefing", &drawBriefing);

} // namespace

} // namespace uigen
