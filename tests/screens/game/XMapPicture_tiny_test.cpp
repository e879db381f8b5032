// The map generator's picture of the tiny planet, as the game screen's map
// picture shows it.

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "screens/game/XMapPicture.h"
#include "support/TexturePixels.h"
#include "support/TinyMapFile.h"
#include "tools/mapgen/MapPicture.h"
#include "tools/mapgen/TerrainLegend.h"

using namespace Windows;
using korvane_test::TinyMapFile;

TEST_F(TinyMapFile, PictureShowsTerrainAndCountryBorders)
{
    enEngine engine;
    engine.pResourceManager = new enResourceManager();
    XMapPicture mapPicture(map);
    enTexture* texture = mapPicture.GetTexture();
    ASSERT_TRUE(texture);
    ASSERT_EQ(6u * MapGen::MapPicture::COLUMN_STEP, texture->GetWidth());
    ASSERT_EQ(6u * MapGen::MapPicture::HALF_ROW_STEP, texture->GetHeight());

    // Columns lie w apart and rows h apart, with a centre two thirds of w and one h in from the
    // hex's corner. If w were 30 and h 10, hex (2, 2) would have its centre at (80, 30).
    auto centre = [](int x, int y) {
        const float w = MapGen::MapPicture::COLUMN_STEP;
        const float h = MapGen::MapPicture::HALF_ROW_STEP;
        return std::pair<float, float>(x * w + 2 * w / 3, y * h + h);
    };
    const std::vector<uint8_t> pixels = korvane_test::texturePixels(texture);
    ASSERT_FALSE(pixels.empty());
    // Pixels are four bytes each, row after row, and the fourth byte is ignored. The row is cut to
    // a whole number before the multiplication, as a fraction of a row would shift the column.
    auto pixel = [&](float px, float py) {
        const uint8_t* p = &pixels[((int)py * texture->GetWidth() + (int)px) * 4];
        return MapGen::Rgb{p[0], p[1], p[2]};
    };
    auto same = [](MapGen::Rgb a, MapGen::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    for (const XPOS& hex : {XPOS(1, 1), XPOS(2, 2), XPOS(4, 2), XPOS(3, 3)}) {
        const auto c = centre(hex.x, hex.y);
        EXPECT_TRUE(same(MapGen::TerrainLegend::ColourOf(description.Terrain(hex.x, hex.y)),
                         pixel(c.first, c.second)))
            << hex.x << "," << hex.y;
    }
    // Walking from one hex centre to a neighbour's crosses a dark border line
    // only where the country changes.
    auto crossesBorder = [&](XPOS from, XPOS to) {
        const auto a = centre(from.x, from.y);
        const auto b = centre(to.x, to.y);
        // Takes 33 samples, both centres included, so a terrain colour dark in all three channels
        // would count as a border too.
        for (int i = 0; i <= 32; ++i) {
            const MapGen::Rgb p = pixel(a.first + (b.first - a.first) * i / 32,
                                        a.second + (b.second - a.second) * i / 32);
            if (p.r < 60 && p.g < 60 && p.b < 60)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(crossesBorder(XPOS(1, 1), XPOS(2, 2)));
    // One crossing is enough. The first path spans two columns, and its midpoint falls halfway
    // between the centres of (1, 1) and (1, 3).
    EXPECT_TRUE(crossesBorder(XPOS(0, 2), XPOS(2, 2)) || crossesBorder(XPOS(1, 3), XPOS(2, 2)));
    // These pairs would fail if a dark outline were drawn round every hex.
    EXPECT_FALSE(crossesBorder(XPOS(1, 1), XPOS(0, 2)));
    EXPECT_FALSE(crossesBorder(XPOS(1, 3), XPOS(2, 4)));
}
