#include "tools/texgen/EnginePictures.h"

#include <cmath>
#include <cstdlib>

namespace texgen {

namespace {

const int kCursorSize = 32;
const uint32_t kClear = 0x00000000;
const uint32_t kOutline = 0xFF101010;

// The pointer: a white arrow with a dark outline, its tip at (0, 0).
uint32_t arrow(int x, int y)
{
    if (y >= 20 || x > y)
        return kClear;
    if (y >= 14 && x > 20 - y)
        return kClear;
    bool edge = x == 0 || x == y || y == 19 || (y >= 13 && x == 20 - y);
    return edge ? kOutline : 0xFFF4F4F4;
}

// A ring of the given radius around the centre, `thick` pixels wide.
bool ring(int x, int y, float radius, float thick)
{
    float d = std::hypot(x - 15.5f, y - 15.5f);
    return std::fabs(d - radius) < thick / 2;
}

// Crosshairs: the attack cursors, one more ring and a redder tint per level.
PixelFn crosshair(int level)
{
    return [level](int, int x, int y, int, int) -> uint32_t {
        uint32_t colour = 0xFF000000u | (uint32_t(0xA0 + level * 0x16) << 16) | (uint32_t(0x60 - level * 0x10) << 8);
        bool line = (std::abs(x - 15) <= 0 || std::abs(y - 15) <= 0) && std::hypot(x - 15.5f, y - 15.5f) > 4;
        for (int r = 0; r < level; ++r)
            if (ring(x, y, 13.0f - r * 3.0f, 1.5f))
                return colour;
        return line ? colour : kClear;
    };
}

// An arrow pointing down (into a box) or up (out of it).
PixelFn boxArrow(bool down, uint32_t colour)
{
    return [down, colour](int, int x, int y, int, int) -> uint32_t {
        bool box = y >= 20 && y <= 29 && x >= 6 && x <= 25 && (y == 20 || y == 29 || x == 6 || x == 25);
        int ay = down ? y : 20 - y;
        bool shaft = x >= 14 && x <= 17 && ay >= 2 && ay <= 12;
        bool head = ay > 12 && ay <= 18 && std::abs(x - 15.5f) < 18 - ay;
        return box || shaft || head ? colour : kClear;
    };
}

uint32_t bomb(int, int x, int y, int, int)
{
    if (std::hypot(x - 15.5f, y - 18.0f) < 8)
        return 0xFF303030;
    if (x >= 14 && x <= 17 && y >= 4 && y <= 10)
        return 0xFFE0A020;
    return kClear;
}

uint32_t changeBase(int, int x, int y, int, int)
{
    bool flag = x >= 10 && x <= 24 && y >= 6 && y <= 14;
    bool pole = x >= 8 && x <= 9 && y >= 4 && y <= 28;
    return flag ? 0xFF30A0E0 : pole ? 0xFFD0D0D0 : kClear;
}

// Four arrow heads around the centre.
uint32_t move(int, int x, int y, int, int)
{
    int dx = std::abs(x - 15), dy = std::abs(y - 15);
    bool horizontal = dy <= 1 && dx <= 13;
    bool vertical = dx <= 1 && dy <= 13;
    bool heads = (dx >= 9 && dx <= 13 && dy <= 13 - dx) || (dy >= 9 && dy <= 13 && dx <= 13 - dy);
    return horizontal || vertical || heads ? 0xFF40D040 : kClear;
}

// Magenta and black squares: a texture that could not be read.
uint32_t sceneMissing(int, int x, int y, int, int)
{
    return ((x / 8) + (y / 8)) % 2 ? 0xFF000000 : 0xFFFF00FF;
}

// A 4 x 4 ordered-dither pattern in the alpha channel, repeated, over mid
// grey: the terrain's second stage doubles what it modulates, so grey
// leaves the land's colours as they are when no land lighting is made.
uint32_t halftone(int, int x, int y, int, int)
{
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    uint32_t alpha = uint32_t(bayer[y % 4][x % 4] * 17);
    return (alpha << 24) | 0x00808080;
}

} // namespace

std::vector<std::pair<std::string, Bytes>> enginePictures()
{
    auto cursor = [](const PixelFn& f) { return tga(kCursorSize, kCursorSize, 32, false, f); };
    std::vector<std::pair<std::string, Bytes>> out;
    out.emplace_back("cursor_pointer.tga", cursor([](int, int x, int y, int, int) { return arrow(x, y); }));
    for (int level = 1; level <= 5; ++level)
        out.emplace_back("cursor_attack_" + std::to_string(level) + ".tga", cursor(crosshair(level)));
    out.emplace_back("cursor_loadunit.tga", cursor(boxArrow(true, 0xFFE0E040)));
    out.emplace_back("cursor_unload.tga", cursor(boxArrow(false, 0xFFE09040)));
    out.emplace_back("cursor_bombattack.tga", cursor(bomb));
    out.emplace_back("cursor_changebase.tga", cursor(changeBase));
    out.emplace_back("cursor_move.tga", cursor(move));
    out.emplace_back("scene_missing.tga", tga(64, 64, 24, false, sceneMissing));
    out.emplace_back("halftone.tga", tga(32, 32, 32, false, halftone));
    return out;
}

} // namespace texgen
