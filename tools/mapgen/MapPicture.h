#pragma once
// The map's picture: every hex in its terrain's colour, with country borders
// and coast lines drawn where neighbouring hexes differ. It lies over the
// terrain the way the engine places hexes: column x centred at
// x * COLUMN_STEP + 2 * COLUMN_STEP / 3, half-row y at y * HALF_ROW_STEP + HALF_ROW_STEP.

#include "tools/mapgen/MapDescription.h"
#include "tools/mapgen/PngImage.h"

namespace MapGen {

class MapPicture {
public:
    // Pixels per hex column and per half-row: close to regular hexes.
    static constexpr int COLUMN_STEP = 14;
    static constexpr int HALF_ROW_STEP = 8;

    static PngImage Render(const MapDescription& map);
    // The hex whose centre lies nearest to the point, chosen between the
    // nearest even and odd candidates as the engine picks hexes; NO_XPOS
    // when that hex is off the map.
    static Windows::XPOS HexAt(const MapDescription& map, float px, float py);

private:
    static Rgb ColourAt(const MapDescription& map, int px, int py);
};

} // namespace MapGen
