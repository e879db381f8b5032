// Push buttons from the button table, in their states: at rest, under the
// mouse, pressed, disabled and (when named) focused. The caption list
// gives each key its caption or its symbol.
#include <cstdio>

#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

// Draws one picture for each named state of each button record. The record's key looks up a style
// and a caption text, and the style decides what goes on the plate or whether a flat row replaces
// it. A picture's index in the record is cast straight to State, so the enumerators must keep the
// order of the record's picture names. Colours and the pressed shift come from lookOf, which the
// drawing helpers each call for themselves.
enum State { NORMAL, OVER, PRESSED, DISABLED, FOCUSED };

struct Look {
    uint32_t top, bottom, light, dark, text;
    int offset;  // the caption's shift when pressed in
};

Look lookOf(State state)
{
    using namespace theme;
    switch (state) {
    case OVER:
        return {shade(PANEL_TOP, 1.3f), shade(PANEL_BOTTOM, 1.3f), mix(EDGE_LIGHT, ACCENT, 0.6f), EDGE_DARK, 0xFFFFF4DC, 0};
    case PRESSED:
        // Pressing swaps the gradient's ends and the bevel's light and dark edges, so the plate
        // looks sunken; offset 1 moves the symbol with it.
        return {shade(PANEL_BOTTOM, 0.8f), shade(PANEL_TOP, 0.9f), EDGE_DARK, shade(EDGE_LIGHT, 0.8f), ACCENT, 1};
    case DISABLED:
        return {0xFF3A3D41, 0xFF25272B, 0xFF5C6066, 0xFF121316, TEXT_DIM, 0};
    default:
        // FOCUSED shares the NORMAL look; plate and item add what sets it apart.
        return {PANEL_TOP, PANEL_BOTTOM, EDGE_LIGHT, EDGE_DARK, TEXT, 0};
    }
}

// The plate every button style starts from.
Canvas plate(int w, int h, State state)
{
    const Look look = lookOf(state);
    Canvas c(w, h);
    c.gradient(0, 0, w, h, look.top, look.bottom);
    c.frame(0, 0, w, h, 0xFF06080B);
    // The sheen is inset by 2 on each side, so a width or height of 4 or less would leave it no
    // room.
    if (w > 4 && h > 4) {
        c.bevel(1, 1, w - 1, h - 1, look.light, look.dark);
        // A faint sheen on the upper half.
        c.gradient(2, 2, w - 2, h / 2, withAlpha(0xFFFFFFFF, 34), withAlpha(0xFFFFFFFF, 4));
    }
    if (state == OVER || state == FOCUSED)
        c.frame(2, 2, w - 2, h - 2, withAlpha(theme::ACCENT, state == OVER ? 150 : 230));
    c.roundCorners(h >= 20 ? 3 : 2);
    return c;
}

int captionFont(int h)
{
    return h >= 34 ? 16 : h >= 22 ? 13 : 10;
}

void caption(Canvas& c, const std::string& text, State state)
{
    const Look look = lookOf(state);
    const int font = captionFont(c.height());
    const int o = look.offset;
    // The shadow goes first, one pixel right and down, so that the caption covers it.
    c.textCentred(1 + o, 1 + o, c.width() + 1 + o, c.height() + 1 + o, text, font, withAlpha(0xFF000000, 170));
    c.textCentred(o, o, c.width() + o, c.height() + o, text, font, look.text);
}

// An arrow head pointing up, down, left or right, centred.
void arrow(Canvas& c, char direction, State state)
{
    const Look look = lookOf(state);
    const float cx = c.width() / 2.0f + look.offset, cy = c.height() / 2.0f + look.offset;
    // The shorter side sets the size, so the arrow fits long buttons too: 100 x 20 gives s = 4.4.
    const float s = std::min(c.width(), c.height()) * 0.22f;
    float dx = 0, dy = 0;
    switch (direction) {
    case 'u': dy = -1; break;
    case 'd': dy = 1; break;
    case 'l': dx = -1; break;
    default: dx = 1; break;
    }
    const float tipX = cx + dx * s, tipY = cy + dy * s;
    const float baseX = cx - dx * s, baseY = cy - dy * s;
    // One of dx and dy is zero, so swapping them gives the perpendicular. On a resting 20 x 20
    // button 'u' puts the tip at (10, 5.6) and the ends at (4.72, 14.4) and (15.28, 14.4).
    c.line(tipX, tipY, baseX + dy * s * 1.2f, baseY + dx * s * 1.2f, 1.8f, look.text);
    c.line(tipX, tipY, baseX - dy * s * 1.2f, baseY - dx * s * 1.2f, 1.8f, look.text);
}

// Three grip lines across the slider.
void grip(Canvas& c, State state)
{
    const Look look = lookOf(state);
    const int mid = c.height() / 2 + look.offset;
    for (int k = -1; k <= 1; ++k) {
        // Lines start at mid - 3, mid and mid + 3; each takes a light and a dark row, leaving one
        // row between.
        const int y = mid + 3 * k;
        c.fillRect(4, y, c.width() - 4, y + 1, withAlpha(look.text, 200));
        c.fillRect(4, y + 1, c.width() - 4, y + 2, withAlpha(0xFF000000, 120));
    }
}

// A list row: a flat plate with a thin underline.
Canvas item(int w, int h, State state)
{
    Canvas c(w, h);
    const Look look = lookOf(state);
    const bool lit = state == OVER || state == PRESSED || state == FOCUSED;
    c.fillRect(0, 0, w, h, lit ? withAlpha(mix(look.top, theme::ACCENT, 0.25f), 210) : withAlpha(look.bottom, 150));
    c.fillRect(0, h - 1, w, h, withAlpha(theme::EDGE_LIGHT, 70));
    // The accent bar tells pressed and focused rows from one merely under the mouse.
    if (state == PRESSED || state == FOCUSED)
        c.fillRect(0, 0, 3, h, theme::ACCENT);
    return c;
}

Canvas draw(const Sources::ButtonRecord& r, const std::string& style, const std::string& text, State state)
{
    if (style == "item")
        return item(r.w, r.h, state);
    Canvas c = plate(r.w, r.h, state);
    // Only this style uses the text. Unmatched styles, "blank" among them, keep the bare plate.
    if (style == "caption")
        caption(c, text, state);
    else if (style == "up" || style == "down" || style == "left" || style == "right")
        arrow(c, style[0], state);
    else if (style == "drop")
        arrow(c, 'd', state);
    else if (style == "slider")
        grip(c, state);
    return c;
}

void drawButtons(const Sources& sources, Pictures& out)
{
    for (const Sources::ButtonRecord& r : sources.buttons) {
        auto found = sources.captions.find(r.key);
        if (found == sources.captions.end()) {
            std::fprintf(stderr, "uigen: no caption line for button '%s'; drawn blank\n", r.key.c_str());
        }
        const std::string style = found != sources.captions.end() ? found->second.first : "blank";
        const std::string text = found != sources.captions.end() ? found->second.second : "";
        for (size_t i = 0; i < r.pictures.size(); ++i)
            if (!r.pictures[i].empty())
                out.emplace_back(r.pictures[i], draw(r, style, text, State(i)).tga());
    }
}

Family buttons("buttons", &drawButtons);

} // namespace

} // namespace uigen
