// The scroll bar, list and drop-down family: the arrow buttons, the slider
// and its track, a list item's five looks, the drop button and the
// drop-down's field, named as the button table and the controls ask.
#include <cmath>
#include <cstdlib>

#include "tools/uipictures/Families.h"

namespace uipictures {

namespace {

// One slate palette for every control: a dark outline, a face that
// lightens under the mouse and darkens when pressed, a lit edge and a
// glyph colour.
const uint32_t kOutline = 0xFF161C22;
const uint32_t kFace = 0xFF3C4A58;
const uint32_t kFaceOver = 0xFF4C5E70;
const uint32_t kFacePressed = 0xFF2C3742;
const uint32_t kLight = 0xFF71869C;
const uint32_t kShade = 0xFF232C35;
const uint32_t kGlyph = 0xFFE4EAF0;
const uint32_t kGroove = 0xFF1B2229;
const uint32_t kGrooveLine = 0xFF2A343E;
const uint32_t kSelected = 0xFF2E6A9E;
const uint32_t kClear = 0x00000000;

enum Look { NORMAL, OVER, PRESSED, DISABLED };

uint32_t faceOf(Look look)
{
    switch (look) {
    case OVER:
        return kFaceOver;
    case PRESSED:
        return kFacePressed;
    case DISABLED:
        return 0xFF343A40;
    default:
        return kFace;
    }
}

// A bevelled box: outline, then a lit top-left and a shaded bottom-right
// edge (swapped when pressed), then the face.
uint32_t bevel(int x, int y, int w, int h, Look look, uint32_t face)
{
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
        return kOutline;
    const bool topLeft = x == 1 || y == 1;
    const bool bottomRight = x == w - 2 || y == h - 2;
    if (topLeft || bottomRight) {
        const bool lit = look == PRESSED ? bottomRight : topLeft;
        return lit ? kLight : kShade;
    }
    return face;
}

// A filled triangle pointing up or down, centred in w x h, shifted by one
// pixel when pressed.
bool arrowGlyph(int x, int y, int w, int h, bool up, bool pressed)
{
    const float cx = (w - 1) / 2.0f + (pressed ? 1 : 0);
    const float top = h / 2.0f - 2.0f + (pressed ? 1 : 0);
    const float dy = up ? y - top : (top + 4.0f) - y;
    if (dy < 0 || dy > 4)
        return false;
    return std::fabs(x - cx) <= dy + 0.01f;
}

texgen::PixelFn arrowButton(bool up, Look look)
{
    return [up, look](int, int x, int y, int w, int h) -> uint32_t {
        if (arrowGlyph(x, y, w, h, up, look == PRESSED))
            return kGlyph;
        return bevel(x, y, w, h, look, faceOf(look));
    };
}

// The slider: a bevelled block with three grip lines across its middle,
// two pixels narrower than its picture (it sits one pixel into the bar).
texgen::PixelFn slider(Look look)
{
    return [look](int, int x, int y, int w, int h) -> uint32_t {
        const int body = w - 2;
        if (x >= body)
            return kClear;
        const int mid = h / 2;
        const bool grip = x >= 4 && x <= body - 5 && (y == mid - 3 || y == mid || y == mid + 3);
        if (grip)
            return kLight;
        return bevel(x, y, body, h, look, faceOf(look));
    };
}

// The track: a dark groove with a faint line down its middle; tiles
// seamlessly downwards.
uint32_t track(int, int x, int, int w, int)
{
    if (x == 0 || x == w - 1)
        return kOutline;
    return x == w / 2 ? kGrooveLine : kGroove;
}

// A list row: a light face for dark captions with a divider at its foot,
// paler under the mouse, deeper when pressed, grey when disabled, and blue
// with a lit rim when selected.
texgen::PixelFn listItem(int kind)
{
    return [kind](int, int x, int y, int w, int h) -> uint32_t {
        const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        switch (kind) {
        case 0:
            return y == h - 1 ? 0xFFB4BEC8 : 0xFFDCE2E8;
        case 1:
            return y == h - 1 ? 0xFFB4BEC8 : 0xFFEAF1F8;
        case 2:
            return rim ? kShade : 0xFFB6C6D6;
        case 3:
            return y == h - 1 ? 0xFFB4BEC8 : 0xFFB0B4B8;
        default:
            return rim ? kSelected : 0xFF9CC3E6;
        }
    };
}

// The drop-down's field: a sunken box (shade above, light below).
uint32_t field(int, int x, int y, int w, int h)
{
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
        return kOutline;
    if (x == 1 || y == 1)
        return kShade;
    if (x == w - 2 || y == h - 2)
        return kLight;
    return 0xFFD8DEE4;
}

int powerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// A w x h picture in the top-left corner of a clear power-of-two one: the
// engine's sprites map a texture's whole padded size onto the picture's.
texgen::Bytes picture(int w, int h, const texgen::PixelFn& fn)
{
    return texgen::tga(powerOfTwo(w), powerOfTwo(h), 32, false,
                       [w, h, fn](int level, int x, int y, int, int) -> uint32_t {
                           return x < w && y < h ? fn(level, x, y, w, h) : kClear;
                       });
}

Pictures controlPictures()
{
    Pictures out;
    const Look looks[3] = {NORMAL, OVER, PRESSED};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        out.emplace_back("b12" + n + ".tga", picture(16, 16, arrowButton(true, looks[i])));
        out.emplace_back("b13" + n + ".tga", picture(16, 16, arrowButton(false, looks[i])));
        out.emplace_back("b14" + n + ".tga", picture(16, 24, slider(looks[i])));
        out.emplace_back("l11" + n + ".tga", picture(20, 30, arrowButton(false, looks[i])));
    }
    out.emplace_back("Scrollbar_tile.tga", picture(16, 16, track));
    for (int kind = 0; kind < 5; ++kind)
        out.emplace_back("l10" + std::to_string(kind) + ".tga", picture(180, 30, listItem(kind)));
    out.emplace_back("Country_button_normal.tga", picture(180, 30, field));
    return out;
}

const Registration registration("scroll bars and lists", controlPictures);

} // namespace

} // namespace uipictures
