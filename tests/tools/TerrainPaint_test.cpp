// The map's painted colours as a player sees them: ground that is never a
// saturated blue (the filter draws a pixel's colour up a steep shaded
// slope), a sky that meets the sea in haze and carries clouds, a detail
// grain of mean grey for each kind of ground, and which grain a ground gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/mapgen/TerrainPaint.h"

using MapGen::Rgb;
using MapGen::TerrainPaint;

TEST(TerrainPaint, GroundIsNeverSaturatedBlueAboveOrUnderTheWater)
{
    for (int kind = -1; kind < 13; ++kind)
        for (float height = -40.0f; height <= 80.0f; height += 0.5f) {
            TerrainPaint::Mix mix;
            mix.Add(kind, 1.0f);
            const Rgb c = TerrainPaint::Ground(mix, height, 37.0f * height, 11.0f * kind);
            ASSERT_LE(c.b, 1.25f * std::max(c.r, c.g) + 8.0f)
                << "kind " << kind << " at " << height << ": " << int(c.r) << " " << int(c.g) << " " << int(c.b);
        }
}

TEST(TerrainPaint, SkyMeetsTheSeaInHazeAndHasClouds)
{
    const int side = 256;
    // The sky mesh's horizon falls at 0.863 of the picture's height.
    const int horizon = int(0.863f * float(side - 1));
    int clouds = 0;
    for (int x = 0; x < side; x += 4) {
        for (int y = horizon - 8; y < side - 1; ++y) {
            const Rgb a = TerrainPaint::Sky(side, x, y), b = TerrainPaint::Sky(side, x, y + 1);
            const int step = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            ASSERT_LE(step, 12) << "a hard edge at row " << y << ", column " << x;
        }
        for (int y = 0; y < horizon; ++y) {
            const Rgb c = TerrainPaint::Sky(side, x, y);
            clouds += c.r > 205 && c.g > 205 && c.b > 205;
        }
    }
    EXPECT_GT(clouds, 200) << "a sky without clouds";
}

TEST(TerrainPaint, DetailGrainsAreMidGreyEachWithItsOwnContrastAndTile)
{
    const int side = 256;
    const std::vector<unsigned char> rgba = TerrainPaint::DetailGrains(side);
    ASSERT_EQ(rgba.size(), size_t(4 * side * side));
    auto at = [&](int x, int y, int c) { return float(rgba[4 * size_t(((y + side) % side) * side + (x + side) % side) + size_t(c)]); };
    double spread[4] = {};
    for (int c = 0; c < 4; ++c) {
        double sum = 0.0, squares = 0.0, fine = 0.0, seam = 0.0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const float v = at(x, y, c);
                sum += v;
                squares += v * v;
                fine += std::fabs(v - at(x + 1, y, c));
            }
        for (int y = 0; y < side; ++y)
            seam += std::fabs(at(side - 1, y, c) - at(0, y, c));
        const double n = double(side) * side, mean = sum / n;
        spread[c] = std::sqrt(squares / n - mean * mean);
        EXPECT_NEAR(mean, 128.0, 3.0) << "channel " << c;
        EXPECT_GT(fine / n, 3.0) << "channel " << c << ": no grain close up";
        // The tile repeats: its wrap is no sharper than its inside.
        EXPECT_LT(seam / side, 1.5 * fine / n + 2.0) << "channel " << c << ": the tile's edge shows";
    }
    // Rock, grass, sand, forest floor: rock the roughest, sand the smoothest.
    EXPECT_GT(spread[0], spread[3]);
    EXPECT_GT(spread[3], spread[1]);
    EXPECT_GT(spread[1], spread[2]);
    EXPECT_GT(spread[2], 10.0) << "sand too flat to show";
}

TEST(TerrainPaint, GrainsFollowTheGroundTheShoreAndTheHeights)
{
    using G = TerrainPaint::GrainChannel;
    struct Case {
        int kind;
        float height;
        G want;
    } cases[] = {
        {3, 10.0f, TerrainPaint::GRAIN_GRASS}, {4, 10.0f, TerrainPaint::GRAIN_GRASS},
        {6, 10.0f, TerrainPaint::GRAIN_FOREST}, {8, 10.0f, TerrainPaint::GRAIN_FOREST},
        {12, 10.0f, TerrainPaint::GRAIN_ROCK}, {3, -0.1f, TerrainPaint::GRAIN_SAND},
        {3, 50.0f, TerrainPaint::GRAIN_ROCK},
        // The sea floor past the wet sand wears the fine grit: the sand's
        // ripples through the water read as a hatching.
        {3, -2.0f, TerrainPaint::GRAIN_GRASS}, {1, -12.0f, TerrainPaint::GRAIN_GRASS},
        // Snow and pack ice, at the shore too, never wear the sand's
        // ripples (stripes on white): the grass's fine grit.
        {7, 85.0f, TerrainPaint::GRAIN_GRASS}, {5, 10.0f, TerrainPaint::GRAIN_GRASS},
        {5, 0.2f, TerrainPaint::GRAIN_GRASS},  {5, -1.0f, TerrainPaint::GRAIN_GRASS},
    };
    for (const Case& c : cases) {
        TerrainPaint::Mix mix;
        mix.Add(c.kind, 3.0f);
        const TerrainPaint::Grains g = TerrainPaint::GrainsAt(mix, c.height, 13.0f, 29.0f);
        // Mostly one grain (the heights blend on the ground's noise).
        EXPECT_GT(g.share[c.want], 0.8f) << "kind " << c.kind << " at " << c.height;
    }
    // Between kinds the shares follow the kinds around (3 to 1, squared:
    // 9 to 1), no grain between.
    TerrainPaint::Mix mix;
    mix.Add(3, 3.0f);
    mix.Add(12, 1.0f);
    const TerrainPaint::Grains g = TerrainPaint::GrainsAt(mix, 10.0f, 13.0f, 29.0f);
    EXPECT_NEAR(g.share[TerrainPaint::GRAIN_GRASS], 0.9f, 1e-4f);
    EXPECT_NEAR(g.share[TerrainPaint::GRAIN_ROCK], 0.1f, 1e-4f);
    EXPECT_EQ(g.share[TerrainPaint::GRAIN_SAND] + g.share[TerrainPaint::GRAIN_FOREST], 0.0f);
    // The bytes sum to 255 whatever the rounding.
    for (const TerrainPaint::Grains& shares :
         {TerrainPaint::Grains{{0.25f, 0.25f, 0.25f, 0.25f}}, TerrainPaint::Grains{{1.0f / 3, 1.0f / 3, 1.0f / 3, 0}},
          TerrainPaint::Grains{{0, 0, 1, 0}}}) {
        unsigned char b[4];
        TerrainPaint::GrainBytes(shares, b);
        EXPECT_EQ(b[0] + b[1] + b[2] + b[3], 255);
    }
}
