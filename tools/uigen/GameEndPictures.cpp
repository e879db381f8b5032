// The pictures of the end of a game: the statistics screen's backdrop
// (600 x 576 cut into 8034 512 x 512, 8035 88 x 512, 8036 512 x 64 and 8037
// 88 x 64), the race emblems (800B humans, 800C aliens, 44 x 44) and row
// markers (800E humans, 800F aliens, 22 x 22), and the victory screen's
// frame (801A 512 x 512 and 801B 78 x 512, clear over the outcome picture)
// with the four outcome pictures (801C..801F, 502 x 320).
#include <cmath>
#include <string>

#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

const uint32_t GREEN_SIDE = 0xFF3FA34D;
const uint32_t RED_SIDE = 0xFFC0392B;
const uint32_t OUTLINE = 0xFF06080B;
const uint32_t WELL = 0xF0141A22;

// Part of a canvas as a canvas of its own.
Canvas crop(const Canvas& from, int x0, int y0, int w, int h)
{
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.set(x, y, from.at(x0 + x, y0 + y));
    return c;
}

void well(Canvas& c, int x0, int y0, int x1, int y1)
{
    c.fillRect(x0, y0, x1, y1, WELL);
    c.bevel(x0 - 1, y0 - 1, x1 + 1, y1 + 1, theme::EDGE_DARK, theme::EDGE_LIGHT);
}

// --------------------------------------------------------------- statistics

const int STATS_W = 600, STATS_H = 576;

void unitBlock(Canvas& c, int top)
{
    using namespace theme;
    // The emblem's socket, the pictures' strip and the two count rows.
    well(c, 34, top + 1, 86, top + 53);
    c.fillRect(90, top + 6, 496, top + 37, withAlpha(PANEL_BOTTOM, 200));
    well(c, 88, top + 38, 490, top + 58);
    well(c, 88, top + 60, 490, top + 80);
    well(c, 492, top + 38, 578, top + 58);
    well(c, 492, top + 60, 578, top + 80);
    c.text(12, top + 60, "Lost", 11, TEXT_DIM);
    c.text(8, top + 41, "Alive", 11, TEXT_DIM);
}

// The room of a row's caption: from its left edge to the side markers,
// which the dialog draws at x 138.
const int CAPTION_ROOM = 138 - 18 - 4;

Canvas statistics()
{
    using namespace theme;
    Canvas c(STATS_W, STATS_H);
    c.gradient(0, 0, STATS_W, STATS_H, PANEL_TOP, PANEL_BOTTOM);
    c.frame(0, 0, STATS_W, STATS_H, OUTLINE);
    c.bevel(1, 1, STATS_W - 1, STATS_H - 1, EDGE_LIGHT, EDGE_DARK);
    c.fillRect(2, 2, STATS_W - 2, 4, withAlpha(ACCENT, 200));
    c.textCentred(0, 6, STATS_W, 30, "Statistics", 18, TEXT);
    c.text(500, 14, "Value", 13, TEXT_DIM);

    unitBlock(c, 33);
    unitBlock(c, 116);

    // The balance line and the names of the sides.
    c.fillRect(12, 196, 588, 198, withAlpha(EDGE_LIGHT, 90));
    well(c, 15, 218, 290, 244);
    well(c, 296, 218, 571, 244);

    // The country table: headings, then four rows of two lines.
    const char* heads[] = {"Low", "Medium", "High", "Worth"};
    for (int i = 0; i < 4; ++i)
        c.textCentred(171 + 105 * i, 254, 171 + 105 * i + (i < 3 ? 104 : 91), 276, heads[i], 13, TEXT_DIM);
    const char* rows[] = {"Controlled", "Hidden allies", "Disclosed allies", "Allies lost"};
    for (int r = 0; r < 4; ++r) {
        const int y = 280 + 62 * r;
        c.fillRect(12, y + 2, 588, y + 60, withAlpha(r % 2 ? PANEL_TOP : PANEL_BOTTOM, 160));
        c.bevel(12, y + 2, 588, y + 60, withAlpha(EDGE_LIGHT, 120), EDGE_DARK);
        // A caption wider than the room before the side markers takes two
        // lines, cut at its first space.
        const std::string caption = rows[r];
        const size_t space = caption.find(' ');
        if (Canvas::textWidth(caption, 13) <= CAPTION_ROOM || space == std::string::npos) {
            c.text(18, y + 23, caption, 13, TEXT);
        } else {
            c.text(18, y + 14, caption.substr(0, space), 13, TEXT);
            c.text(18, y + 32, caption.substr(space + 1), 13, TEXT);
        }
        for (int e = 0; e < 3; ++e) {
            well(c, 173 + 105 * e, y + 6, 273 + 105 * e, y + 31);
            well(c, 173 + 105 * e, y + 35, 273 + 105 * e, y + 60);
        }
        well(c, 487, y + 6, 576, y + 31);
        well(c, 487, y + 35, 576, y + 60);
    }
    c.roundCorners(6);
    return c;
}

// A race emblem: a ringed disc with the side's sign.
Canvas emblem(bool aliens)
{
    const float r = 21.0f, cx = 22.0f, cy = 22.0f;
    const uint32_t colour = aliens ? RED_SIDE : GREEN_SIDE;
    Canvas c(44, 44);
    c.disc(cx, cy, r, shade(colour, 0.55f));
    c.disc(cx, cy, r, theme::ACCENT, 2.0f);
    if (aliens) {
        // Three claws meeting in the middle.
        for (int i = 0; i < 3; ++i) {
            const float a = 3.14159265f * (2.0f * i / 3.0f - 0.5f);
            c.line(cx, cy, cx + 14.0f * std::cos(a), cy + 14.0f * std::sin(a), 4.0f, colour);
        }
        c.disc(cx, cy, 4.5f, theme::TEXT);
    } else {
        // A shield with a bar.
        c.line(13, 12, 31, 12, 3.0f, colour);
        c.line(13, 12, 13, 23, 3.0f, colour);
        c.line(31, 12, 31, 23, 3.0f, colour);
        c.line(13, 23, 22, 33, 3.0f, colour);
        c.line(31, 23, 22, 33, 3.0f, colour);
        c.line(22, 14, 22, 29, 3.0f, theme::TEXT);
    }
    return c;
}

// A row marker: a small hexagon in the side's colour.
Canvas marker(bool aliens)
{
    const uint32_t colour = aliens ? RED_SIDE : GREEN_SIDE;
    Canvas c(22, 22);
    c.disc(11, 11, 8.5f, colour);
    c.disc(11, 11, 8.5f, OUTLINE, 1.2f);
    c.disc(11, 11, 3.0f, withAlpha(theme::TEXT, 200));
    return c;
}

// ------------------------------------------------------------------ victory

const int FRAME_W = 590, FRAME_H = 512;
const int WINDOW_X0 = 44, WINDOW_Y0 = 55, WINDOW_X1 = 546, WINDOW_Y1 = 375;

Canvas victoryFrame()
{
    using namespace theme;
    Canvas c(FRAME_W, FRAME_H);
    c.gradient(0, 0, FRAME_W, FRAME_H, PANEL_TOP, PANEL_BOTTOM);
    c.frame(0, 0, FRAME_W, FRAME_H, OUTLINE);
    c.bevel(1, 1, FRAME_W - 1, FRAME_H - 1, EDGE_LIGHT, EDGE_DARK);
    c.fillRect(2, 2, FRAME_W - 2, 4, withAlpha(ACCENT, 200));
    // The picture's window, clear, with a gilt edge.
    for (int y = WINDOW_Y0; y < WINDOW_Y1; ++y)
        for (int x = WINDOW_X0; x < WINDOW_X1; ++x)
            c.set(x, y, 0);
    c.frame(WINDOW_X0 - 3, WINDOW_Y0 - 3, WINDOW_X1 + 3, WINDOW_Y1 + 3, OUTLINE);
    c.bevel(WINDOW_X0 - 2, WINDOW_Y0 - 2, WINDOW_X1 + 2, WINDOW_Y1 + 2, ACCENT, shade(ACCENT, 0.45f));
    c.bevel(WINDOW_X0 - 1, WINDOW_Y0 - 1, WINDOW_X1 + 1, WINDOW_Y1 + 1, EDGE_DARK, EDGE_LIGHT);
    // The button shelf.
    c.fillRect(20, 380, FRAME_W - 20, 432, withAlpha(PANEL_BOTTOM, 200));
    c.bevel(20, 380, FRAME_W - 20, 432, EDGE_DARK, EDGE_LIGHT);
    c.roundCorners(8);
    return c;
}

// A planet over a sky, the outcome's word across it.
Canvas outcome(bool aliens, bool victory)
{
    const int w = WINDOW_X1 - WINDOW_X0, h = WINDOW_Y1 - WINDOW_Y0;
    const uint32_t side = aliens ? RED_SIDE : GREEN_SIDE;
    const uint32_t skyTop = victory ? 0xFF0E1A2E : 0xFF120808;
    const uint32_t skyBottom = victory ? mix(0xFF1E3A5C, side, 0.35f) : 0xFF2A0E0A;
    Canvas c(w, h);
    c.gradient(0, 0, w, h, skyTop, skyBottom);
    // Stars, placed by a fixed rule.
    for (int i = 0; i < 70; ++i) {
        const int x = (i * 137 + 31) % w, y = (i * 71 + 17) % (h / 2);
        c.disc(float(x), float(y), 0.9f + float(i % 3) * 0.3f, withAlpha(0xFFFFFFFF, 120 + (i * 37) % 120));
    }
    // The planet with its hex grid lit in the winner's colour.
    const float px = w * 0.5f, py = h + 150.0f, pr = 260.0f;
    const uint32_t land = victory ? side : shade(side, 0.35f);
    c.disc(px, py, pr, mix(0xFF1A2A38, land, 0.35f));
    c.disc(px, py, pr, withAlpha(land, 200), 3.0f);
    for (int ring = 1; ring < 6; ++ring)
        c.disc(px, py, pr - 24.0f * ring, withAlpha(land, 70), 1.2f);
    for (int i = 0; i < 12; ++i) {
        const float a = 3.14159265f * (1.0f + i / 12.0f);
        c.line(px, py, px + pr * std::cos(a), py + pr * std::sin(a), 1.0f, withAlpha(land, 60));
    }
    const char* word = victory ? "VICTORY" : "DEFEAT";
    const uint32_t ink = victory ? theme::ACCENT : 0xFFB8B0A8;
    c.textCentred(0, 96, w, 150, word, 48, withAlpha(OUTLINE, 200));
    c.textCentred(0, 92, w, 146, word, 48, ink);
    c.textCentred(0, 160, w, 184, aliens ? "The aliens" : "The humans", 18, theme::TEXT);
    c.bevel(0, 0, w, h, withAlpha(0xFFFFFFFF, 40), withAlpha(OUTLINE, 200));
    return c;
}

void drawGameEnd(const Sources&, Pictures& out)
{
    const Canvas stats = statistics();
    out.emplace_back("8034.tga", crop(stats, 0, 0, 512, 512).tga());
    out.emplace_back("8035.tga", crop(stats, 512, 0, STATS_W - 512, 512).tga());
    out.emplace_back("8036.tga", crop(stats, 0, 512, 512, STATS_H - 512).tga());
    out.emplace_back("8037.tga", crop(stats, 512, 512, STATS_W - 512, STATS_H - 512).tga());
    out.emplace_back("800B.tga", emblem(false).tga());
    out.emplace_back("800C.tga", emblem(true).tga());
    out.emplace_back("800E.tga", marker(false).tga());
    out.emplace_back("800F.tga", marker(true).tga());
    const Canvas frame = victoryFrame();
    out.emplace_back("801A.tga", crop(frame, 0, 0, 512, FRAME_H).tga());
    out.emplace_back("801B.tga", crop(frame, 512, 0, FRAME_W - 512, FRAME_H).tga());
    out.emplace_back("801C.tga", outcome(false, true).tga());
    out.emplace_back("801D.tga", outcome(false, false).tga());
    out.emplace_back("801E.tga", outcome(true, true).tga());
    out.emplace_back("801F.tga", outcome(true, false).tga());
}

Family gameEnd("end of a game", &drawGameEnd);

} // namespace

} // namespace uigen
