// The map's painted colours as a player sees them: ground that is never a
// saturated blue (the filter draws a pixel's colour up a steep shaded
// slope), a sky that meets the sea in haze and carries clouds, and a detail
// grain of mean grey with texture at more than one scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

TEST(TerrainPaint, DetailIsMidGreyWithGrainAtSeveralScales)
{
    const int side = 256;
    double sum = 0.0, squares = 0.0, fine = 0.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float v = TerrainPaint::Detail(side, x, y).r;
            sum += v;
            squares += v * v;
            fine += std::fabs(v - TerrainPaint::Detail(side, (x + 1) % side, y).r);
        }
    const double n = double(side) * side, mean = sum / n;
    EXPECT_NEAR(mean, 128.0, 12.0);
    EXPECT_GT(std::sqrt(squares / n - mean * mean), 12.0) << "too flat to show from the camera";
    EXPECT_GT(fine / n, 3.0) << "no grain close up";
}
