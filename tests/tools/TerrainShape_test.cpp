// The sample planet's terrain as the map generator shapes it: patches whose
// pictures meet without a seam, relief that shows, and a lighting that
// leaves the land its colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Shared/Host/HostPicture.h"
#include "support/TestSupport.h"
#include "tools/mapgen/MapDescription.h"
#include "tools/mapgen/TerrainSection.h"
#include "tools/mapgen/TerrainShape.h"

namespace {

using MapGen::TerrainSection;
using MapGen::TerrainShape;

class SampleTerrain : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(map.Parse(korvane_test::readFile(korvane_test::resourcesDir() + "/maps/miravel.txt"), error))
            << error;
        section = std::make_unique<TerrainSection>(map.Width(), map.Height());
        ASSERT_TRUE(TerrainShape::Shape(map, *section, error)) << error;
        ASSERT_TRUE(section->Prepare(error)) << error;
    }

    // The first picture of patch (x, y); patches are stored column by column.
    Quorvel::Host::HostPicture picture(int x, int y) const
    {
        const auto& bytes = section->patches[size_t(x * section->patchesDown + y)].textures.at(0);
        Quorvel::Host::HostPicture p;
        EXPECT_TRUE(p.decode(bytes.data(), bytes.size()));
        return p;
    }

    MapGen::MapDescription map;
    std::unique_ptr<TerrainSection> section;
};

int pixelDifference(const Quorvel::Host::HostPicture& a, int ax, int ay, const Quorvel::Host::HostPicture& b,
                    int bx, int by)
{
    int worst = 0;
    for (int k = 0; k < 3; ++k)
        worst = std::max(worst, std::abs(int(a.pixels()[4 * (ay * int(a.width()) + ax) + k]) -
                                         int(b.pixels()[4 * (by * int(b.width()) + bx) + k])));
    return worst;
}

// The terrain of resources/maps/NAME.txt as the generator shapes it, with
// its height map's sample spacing across and down.
struct ShapedMap {
    MapGen::MapDescription map;
    TerrainSection section{1, 1};
    float dx = 0.0f, dz = 0.0f;

    float at(int i, int j) const { return section.heightMap.samples[size_t(j * section.heightMap.width + i)]; }
    // The hex whose ground sample (i, j) shows is pack ice.
    bool onIce(int i, int j) const
    {
        const Windows::XPOS hex = TerrainShape::IceOutline(map, section, float(i) * dx, float(j) * dz);
        return hex != Windows::NO_XPOS && map.Terrain(hex.x, hex.y) == 5;
    }
};

void shapeSampleMap(const char* name, ShapedMap& out)
{
    std::string error;
    ASSERT_TRUE(out.map.Parse(korvane_test::readFile(korvane_test::resourcesDir() + "/maps/" + name + ".txt"), error))
        << error;
    out.section = TerrainSection(out.map.Width(), out.map.Height());
    ASSERT_TRUE(TerrainShape::Shape(out.map, out.section, error)) << error;
    out.dx = out.section.columnStep / TerrainShape::SAMPLES_PER_COLUMN;
    out.dz = out.section.halfRowStep / TerrainShape::SAMPLES_PER_HALF_ROW;
}

// The steepest of the patches' triangles (each cell cut from its north-west
// corner to its south-east one, as the strips run) with a corner `counted`
// picks and none `skipped` picks (both given a sample's index), in degrees
// from level, where it lies and how many triangles were counted.
struct Steepest {
    float degrees = 0.0f;
    int i = -1, j = -1, counted = 0;
};

template <class Counted, class Skipped>
Steepest steepestTriangle(const MapGen::HeightMap& hm, float dx, float dz, Counted counted, Skipped skipped)
{
    const int corners[2][3][2] = {{{0, 0}, {0, 1}, {1, 1}}, {{0, 0}, {1, 1}, {1, 0}}};
    Steepest out;
    for (int j = 0; j + 1 < hm.height; ++j)
        for (int i = 0; i + 1 < hm.width; ++i)
            for (const auto& t : corners) {
                bool touches = false, left = false;
                float p[3][3];
                for (int v = 0; v < 3; ++v) {
                    const int a = i + t[v][0], b = j + t[v][1];
                    const size_t k = size_t(b * hm.width + a);
                    touches = touches || counted(k);
                    left = left || skipped(k);
                    p[v][0] = float(a) * dx, p[v][1] = hm.samples[k], p[v][2] = -float(b) * dz;
                }
                if (!touches || left)
                    continue;
                ++out.counted;
                const float u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
                const float w[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
                const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
                const float tilt = std::acos(std::fabs(n[1]) / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2])) *
                                   180.0f / 3.14159265f;
                if (tilt > out.degrees)
                    out.degrees = tilt, out.i = i, out.j = j;
            }
    return out;
}

} // namespace

TEST_F(SampleTerrain, NeighbouringPatchPicturesEndInTheSameColours)
{
    ASSERT_EQ(3, section->patchesAcross);
    ASSERT_EQ(4, section->patchesDown);
    const int last = TerrainShape::PATCH_TEXTURE_SIDE - 1;
    for (int x = 0; x < section->patchesAcross; ++x)
        for (int y = 0; y < section->patchesDown; ++y) {
            const auto here = picture(x, y);
            ASSERT_EQ(unsigned(last + 1), here.width());
            for (int i = 0; i <= last; ++i) {
                if (x + 1 < section->patchesAcross) {
                    ASSERT_LE(pixelDifference(here, last, i, picture(x + 1, y), 0, i), 2)
                        << "east edge of patch " << x << "," << y << " row " << i;
                }
                if (y + 1 < section->patchesDown) {
                    ASSERT_LE(pixelDifference(here, i, last, picture(x, y + 1), i, 0), 2)
                        << "south edge of patch " << x << "," << y << " column " << i;
                }
            }
        }
}

TEST_F(SampleTerrain, HillsAndPeaksStandWellAboveThePlains)
{
    const MapGen::HeightMap& hm = section->heightMap;
    float highest = 0.0f;
    int steep = 0, land = 0;
    for (int j = 1; j + 1 < hm.height; ++j)
        for (int i = 1; i + 1 < hm.width; ++i) {
            const float h = hm.samples[size_t(j * hm.width + i)];
            if (h <= section->waterLevel)
                continue;
            ++land;
            highest = std::max(highest, h - section->waterLevel);
            const float dx = hm.samples[size_t(j * hm.width + i + 1)] - hm.samples[size_t(j * hm.width + i - 1)];
            const float slope = std::fabs(dx) / (2 * section->columnStep / TerrainShape::SAMPLES_PER_COLUMN);
            steep += slope > 0.5f;
        }
    EXPECT_GT(highest, 50.0f);
    // A good share of the land slopes enough to take light and shade.
    EXPECT_GT(steep * 10, land);
}

TEST_F(SampleTerrain, TheLightingLeavesTheLandItsColours)
{
    const MapGen::TerrainParams& p = section->params;
    // Ambient light (the land's share of the sun's and the added colour)
    // well below white, and the sun's colour warmer than white light.
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(p.land.values[4 + c] * (p.sun.values[4 + c] + p.colour[c]), 0.5f) << "channel " << c;
    EXPECT_GT(p.sun.values[0], p.sun.values[2]);
    // The sun stands between 25 and 60 degrees above the horizon.
    const float* d = p.sunDirection;
    const float up = -d[1] / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    EXPECT_GT(up, std::sin(25.0f * 3.14159265f / 180.0f));
    EXPECT_LT(up, std::sin(60.0f * 3.14159265f / 180.0f));
}

// The sea floor: shallows along every coast, and on the open sea and along
// the terrain's edge below the height where the ground has faded out, so
// that the sea there shows what the sea beyond the map shows.
TEST(SampleTerrainSea, TheFloorRisesAtTheCoastsAndLiesOutOfSightOnTheOpenSea)
{
    // The terrain programs show the ground from this height up.
    const float GROUND_FADED = 30.0f;
    // Kaldris has land beside the terrain's edge.
    for (const char* name : {"miravel", "kaldris"}) {
        SCOPED_TRACE(name);
        ShapedMap shaped;
        shapeSampleMap(name, shaped);
        ASSERT_FALSE(HasFatalFailure());
        const TerrainSection& section = shaped.section;
        const MapGen::HeightMap& hm = section.heightMap;
        const float dx = shaped.dx, dz = shaped.dz;
        auto at = [&](int i, int j) { return hm.samples[size_t(j * hm.width + i)]; };
        auto land = [&](int i, int j) { return at(i, j) > section.waterLevel; };
        // Land within twice the shelf's width along each axis.
        const int rx = int(2 * TerrainShape::SHELF / dx) + 1, rz = int(2 * TerrainShape::SHELF / dz) + 1;
        std::vector<int> across(size_t(hm.width * hm.height)), near(across.size());
        for (int j = 0; j < hm.height; ++j)
            for (int i = 0; i < hm.width; ++i)
                for (int a = std::max(i - rx, 0); a < std::min(i + rx + 1, hm.width) && !across[size_t(j * hm.width + i)]; ++a)
                    across[size_t(j * hm.width + i)] = land(a, j);
        for (int j = 0; j < hm.height; ++j)
            for (int i = 0; i < hm.width; ++i)
                for (int b = std::max(j - rz, 0); b < std::min(j + rz + 1, hm.height) && !near[size_t(j * hm.width + i)]; ++b)
                    near[size_t(j * hm.width + i)] = across[size_t(b * hm.width + i)];
        auto nearIce = [&](int i, int j) {
            for (int b = std::max(j - rz / 2, 0); b < std::min(j + rz / 2 + 1, hm.height); ++b)
                for (int a = std::max(i - rx / 2, 0); a < std::min(i + rx / 2 + 1, hm.width); ++a)
                    if (shaped.onIce(a, b) && land(a, b))
                        return true;
            return false;
        };
        auto nearLand = [&](int i, int j) {
            const int ri = int(TerrainShape::EDGE_SHELF / dx) + 1, rj = int(TerrainShape::EDGE_SHELF / dz) + 1;
            for (int b = std::max(j - rj, 0); b < std::min(j + rj + 1, hm.height); ++b)
                for (int a = std::max(i - ri, 0); a < std::min(i + ri + 1, hm.width); ++a)
                    if (land(a, b))
                        return true;
            return false;
        };
        int shallows = 0, coast = 0, open = 0, border = 0;
        for (int j = 1; j + 1 < hm.height; ++j)
            for (int i = 1; i + 1 < hm.width; ++i) {
                if (land(i, j) || !(land(i - 1, j) || land(i + 1, j) || land(i, j - 1) || land(i, j + 1)))
                    continue;
                // Along the terrain's edge the land goes down into the open
                // sea's depth by design (the polar ice's broken end).
                const float edge = std::min(std::min(float(i) * dx, float(hm.width - 1 - i) * dx),
                                            std::min(float(j) * dz, float(hm.height - 1 - j) * dz));
                if (edge < TerrainShape::EDGE_SHELF)
                    continue;
                ++coast;
                shallows += at(i, j) > section.waterLevel - 8.0f;
            }
        for (int j = 0; j < hm.height; ++j)
            for (int i = 0; i < hm.width; ++i) {
                if (land(i, j))
                    continue;
                if (!near[size_t(j * hm.width + i)]) {
                    ++open;
                    EXPECT_LT(at(i, j), GROUND_FADED) << i << "," << j;
                }
                // Beside the polar ice the floor rises to meet it as along
                // any coast, the edge too, and beside land near the edge
                // (a hex's centre) it falls from it as a slope.
                if ((i == 0 || j == 0 || i == hm.width - 1 || j == hm.height - 1) && !nearIce(i, j) &&
                    !nearLand(i, j)) {
                    ++border;
                    EXPECT_LT(at(i, j), GROUND_FADED) << "border " << i << "," << j;
                }
            }
        ASSERT_GT(coast, 0);
        // Most of the coast's water is shallow; the rest drops fast, where
        // the coast runs close to the terrain's edge or between peaks.
        EXPECT_GT(shallows * 10, coast * 8);
        EXPECT_GT(open, 0);
        EXPECT_GT(border, 0);
    }
}

// Polar pack ice meets the sea as a low sheet over a sloping sea floor, not
// as a wall: no triangle with a corner on the ice, or on a lead of open
// water between its floes, stands steeper than 55 degrees away from the
// terrain's edge (51 and 54 here), nor steeper than 68 by it, where the
// floor falls from the floes to the open sea's depth (67 here; with that
// depth forced within a sample of the edge, where the ice leaves the edge
// at a map's corner, 77 to 83). Every ice hex's centre stays above the
// water (the map tests check every hex).
TEST(SampleTerrainIce, PolarIceMeetsTheSeaAsASlopeNotAWall)
{
    for (const char* name : {"orvanth", "kaldris"}) {
        SCOPED_TRACE(name);
        ShapedMap shaped;
        shapeSampleMap(name, shaped);
        ASSERT_FALSE(HasFatalFailure());
        const MapGen::HeightMap& hm = shaped.section.heightMap;
        std::vector<char> ice(hm.samples.size()), byEdge(hm.samples.size());
        int leads = 0;
        for (int j = 0; j < hm.height; ++j)
            for (int i = 0; i < hm.width; ++i) {
                const size_t k = size_t(j * hm.width + i);
                ice[k] = shaped.onIce(i, j);
                leads += ice[k] && shaped.at(i, j) < shaped.section.waterLevel;
                byEdge[k] = std::min(std::min(float(i) * shaped.dx, float(hm.width - 1 - i) * shaped.dx),
                                     std::min(float(j) * shaped.dz, float(hm.height - 1 - j) * shaped.dz)) <
                            TerrainShape::EDGE_SHELF;
            }
        const Steepest inward = steepestTriangle(
            hm, shaped.dx, shaped.dz, [&](size_t k) { return ice[k] != 0; }, [&](size_t k) { return byEdge[k] != 0; });
        const Steepest edge = steepestTriangle(
            hm, shaped.dx, shaped.dz, [&](size_t k) { return ice[k] && byEdge[k]; }, [](size_t) { return false; });
        std::printf("%s: steepest ice triangle %.1f degrees of %d, by the edge %.1f of %d; %d lead samples\n", name,
                    inward.degrees, inward.counted, edge.degrees, edge.counted, leads);
        EXPECT_GT(inward.counted, 300);
        EXPECT_GT(edge.counted, 1000);
        EXPECT_GT(leads, 50) << "the ice breaks into floes and leads along the edge";
        EXPECT_LE(inward.degrees, 55.0f) << "at sample " << inward.i << "," << inward.j;
        EXPECT_LE(edge.degrees, 68.0f) << "by the edge, at sample " << edge.i << "," << edge.j;
    }
}

// The polar ice along the terrain's edge reads as one ragged sheet, not as
// a dotted row of floes: on the way between neighbouring ice hexes'
// centres near the edge, out of the ragged margin the ice ends short of
// the edge by, few samples lie under the water (SHARE_UNDER of them at
// most: 0.5 and 0.9 % here; with leads opened wherever the noise fell
// near the edge, 23 and 21 %).
TEST(SampleTerrainIce, TheEdgeRowOfIceHexesStaysOneSheet)
{
    const float SHARE_UNDER = 0.05f;
    for (const char* name : {"orvanth", "kaldris"}) {
        SCOPED_TRACE(name);
        ShapedMap shaped;
        shapeSampleMap(name, shaped);
        ASSERT_FALSE(HasFatalFailure());
        const MapGen::HeightMap& hm = shaped.section.heightMap;
        const float w = shaped.section.columnStep, h = shaped.section.halfRowStep;
        const float lastX = float(hm.width - 1) * shaped.dx, lastZ = float(hm.height - 1) * shaped.dz;
        auto centre = [&](int x, int y, float& cx, float& cz) {
            cx = std::min(float(x) * w + 2.0f * w / 3.0f, lastX);
            cz = std::min(float(y) * h + h, lastZ);
        };
        auto isIce = [&](int x, int y) { return shaped.map.IsValid(x, y) && shaped.map.Terrain(x, y) == 5; };
        int between = 0, under = 0;
        for (int y = 0; y < shaped.map.Height(); ++y)
            for (int x = 0; x < shaped.map.Width(); ++x) {
                float cx = 0.0f, cz = 0.0f;
                centre(x, y, cx, cz);
                if (!isIce(x, y) || std::min(std::min(cx, lastX - cx), std::min(cz, lastZ - cz)) > 26.0f)
                    continue;
                for (const auto& [a, b] : {std::pair{x + 1, y - 1}, std::pair{x + 1, y + 1}, std::pair{x, y + 2}}) {
                    if (!isIce(a, b))
                        continue;
                    float nx = 0.0f, nz = 0.0f;
                    centre(a, b, nx, nz);
                    for (int s = 1; s < 16; ++s) {
                        const float t = float(s) / 16.0f;
                        const int i = int(std::lround((cx + t * (nx - cx)) / shaped.dx));
                        const int j = int(std::lround((cz + t * (nz - cz)) / shaped.dz));
                        const float edge = std::min(std::min(float(i) * shaped.dx, lastX - float(i) * shaped.dx),
                                                    std::min(float(j) * shaped.dz, lastZ - float(j) * shaped.dz));
                        if (edge < 6.0f)
                            continue;
                        ++between;
                        under += shaped.at(i, j) < shaped.section.waterLevel;
                    }
                }
            }
        std::printf("%s: %d of %d samples between the edge's ice hexes under the water\n", name, under, between);
        EXPECT_GT(between, 500);
        EXPECT_LE(float(under), SHARE_UNDER * float(between));
    }
}

// Coasts meet the sea as slopes, not as walls down which the land's picture
// is smeared: no triangle with a corner on land within a sample of the
// water stands steeper than 55 degrees (48 to 50 here; the land stood at
// its kind's height up to the coast, 68 to 86 degrees on hills, rocks and
// peaks there).
// The band along the terrain's edge, where the sea floor goes down to the
// open sea's depth, has its own limit of 66 degrees: land kept around a
// hex's centre near the edge stood over a wall there (80 at the training
// island's south-western tip, now 65; intro 61 both). The polar ice has
// its own test.
TEST(SampleTerrainCoast, CoastsMeetTheSeaAsSlopesNotWalls)
{
    for (const char* name : {"miravel", "orvanth", "kaldris", "intro"}) {
        SCOPED_TRACE(name);
        ShapedMap shaped;
        shapeSampleMap(name, shaped);
        ASSERT_FALSE(HasFatalFailure());
        const MapGen::HeightMap& hm = shaped.section.heightMap;
        const float dx = shaped.dx, dz = shaped.dz, water = shaped.section.waterLevel;
        // Land samples with a sea sample among their eight neighbours.
        std::vector<char> shore(hm.samples.size()), left(hm.samples.size());
        for (int j = 0; j < hm.height; ++j)
            for (int i = 0; i < hm.width; ++i) {
                const size_t k = size_t(j * hm.width + i);
                const float edge = std::min(std::min(float(i) * dx, float(hm.width - 1 - i) * dx),
                                            std::min(float(j) * dz, float(hm.height - 1 - j) * dz));
                left[k] = edge < TerrainShape::EDGE_SHELF || shaped.onIce(i, j);
                for (int b = std::max(j - 1, 0); b <= std::min(j + 1, hm.height - 1) && shaped.at(i, j) > water; ++b)
                    for (int a = std::max(i - 1, 0); a <= std::min(i + 1, hm.width - 1); ++a)
                        shore[k] = shore[k] || shaped.at(a, b) < water;
            }
        const Steepest steepest = steepestTriangle(
            hm, dx, dz, [&](size_t k) { return shore[k] != 0; }, [&](size_t k) { return left[k] != 0; });
        std::printf("%s: steepest coast triangle %.1f degrees of %d\n", name, steepest.degrees, steepest.counted);
        EXPECT_GT(steepest.counted, 1000);
        EXPECT_LE(steepest.degrees, 55.0f) << "at sample " << steepest.i << "," << steepest.j;
        const Steepest byEdge = steepestTriangle(
            hm, dx, dz, [&](size_t k) { return shore[k] != 0 && left[k] != 0; },
            [&](size_t k) { return shaped.onIce(int(k) % hm.width, int(k) / hm.width); });
        std::printf("%s: steepest coast triangle by the edge %.1f degrees of %d\n", name, byEdge.degrees,
                    byEdge.counted);
        EXPECT_LE(byEdge.degrees, 66.0f) << "by the edge, at sample " << byEdge.i << "," << byEdge.j;
    }
}
