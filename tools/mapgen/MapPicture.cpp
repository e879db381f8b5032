#include "tools/mapgen/MapPicture.h"

namespace MapGen {

using Windows::XPOS;

namespace {

const Rgb BORDER = {40, 30, 30};
const Rgb COAST = {24, 52, 96};

float Square(float v)
{
    return v * v;
}

bool IsLand(const MapDescription& map, const XPOS& p)
{
    return map.IsValid(p.x, p.y) && !TerrainLegend::IsSea(map.Terrain(p.x, p.y));
}

// Land meets land of another country, or land meets sea.
Rgb EdgeBetween(const MapDescription& map, const XPOS& a, const XPOS& b, bool& edge)
{
    edge = false;
    if (a == b || !map.IsValid(a.x, a.y) || !map.IsValid(b.x, b.y))
        return BORDER;
    const bool landA = IsLand(map, a);
    const bool landB = IsLand(map, b);
    if (landA != landB) {
        edge = true;
        return COAST;
    }
    edge = landA && map.Territory(a.x, a.y) != map.Territory(b.x, b.y);
    return BORDER;
}

} // namespace

XPOS MapPicture::HexAt(const MapDescription& map, float px, float py)
{
    const float w = COLUMN_STEP;
    const float h = HALF_ROW_STEP;
    const float fx = px - 2 * w / 3;
    const float fz = py - h;
    const XPOS even((int)(fx / w + 1) & ~1, (int)(fz / h + 1) & ~1);
    const XPOS odd((int)(fx / w) | 1, (int)(fz / h) | 1);
    const float dEven = Square(fx - w * even.x) + Square(fz - h * even.y);
    const float dOdd = Square(fx - w * odd.x) + Square(fz - h * odd.y);
    const XPOS& nearest = dEven < dOdd ? even : odd;
    // Beyond the map's edge the nearest hex is off the map: open sea.
    return map.IsValid(nearest.x, nearest.y) ? nearest : Windows::NO_XPOS;
}

// A pixel next to another hex across a border or a coast takes the line's
// colour; lines are two pixels wide, one on either side.
Rgb MapPicture::ColourAt(const MapDescription& map, int px, int py)
{
    const float cx = px + 0.5f;
    const float cy = py + 0.5f;
    const XPOS here = HexAt(map, cx, cy);
    if (here == Windows::NO_XPOS)
        return TerrainLegend::ColourOf(1);
    const float around[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : around) {
        bool edge = false;
        const Rgb colour = EdgeBetween(map, here, HexAt(map, cx + d[0], cy + d[1]), edge);
        if (edge)
            return colour;
    }
    return TerrainLegend::ColourOf(map.Terrain(here.x, here.y));
}

PngImage MapPicture::Render(const MapDescription& map)
{
    PngImage image(map.Width() * COLUMN_STEP, map.Height() * HALF_ROW_STEP,
                   TerrainLegend::ColourOf(1));
    for (int py = 0; py < image.Height(); ++py)
        for (int px = 0; px < image.Width(); ++px)
            image.Set(px, py, ColourAt(map, px, py));
    return image;
}

} // namespace MapGen
