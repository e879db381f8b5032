// Border polylines and territory points of countries on the terrain.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/terrain/TerrainStream.h"
#include "engine/core/terrain/enMap.h"
#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"

using namespace Windows;

namespace {

const int SIDE = 8;

// A logic map of plain land: country 1 west of column 4, country 2 east of
// it; hex (5, 5) is peaks, which no country holds.
class Borders : public ::testing::Test {
protected:
    void SetUp() override
    {
        XMemoryStream hexes;
        terrain_test::Bytes b;
        b.U32(SIDE);
        b.U32(SIDE);
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                const bool peaks = x == 5 && y == 5;
                b.U32(peaks ? 11 : 3);
                b.U32(peaks ? 0 : x < 4 ? 1 : 2);
                if (!peaks && logic.IsValidXY(x, y))
                    (x < 4 ? west : east).lstLand.push_back(XPOS(x, y));
            }
        }
        terrain_test::Fill(hexes, b.data);
        ASSERT_TRUE(logic.Load(&hexes));
        XMemoryStream terrain;
        terrain_test::Fill(terrain, terrain_test::Build(terrain_test::TerrainSpec()));
        ASSERT_EQ(0, map.Load(&terrain));
    }

    XLogicMap logic;
    XCountry west, east;
    enMap map;
};

bool NearAnyCorner(const enMap& map, const D3DXVECTOR3& p, float slack)
{
    for (int y = -1; y <= SIDE; ++y) {
        for (int x = -1; x <= SIDE; ++x) {
            D3DXVECTOR3 c;
            map.LogicToWorld(c, XPOS(x, y));
            const float w = map.fHexWidth, h = map.fHexHeight;
            const float corners[6][2] = {{w / 3, -h}, {2 * w / 3, 0}, {w / 3, h},
                                         {-w / 3, h}, {-2 * w / 3, 0}, {-w / 3, -h}};
            for (const auto& k : corners)
                if (std::hypot(p.x - (c.x + k[0]), p.z - (c.z - k[1])) <= slack)
                    return true;
        }
    }
    return false;
}

} // namespace

TEST_F(Borders, PolylinesRunAlongTheSharedBorder)
{
    std::list<enPolyline> westLines, eastLines;
    map.GetCountriesBorderPoints(westLines, &west, &logic);
    map.GetCountriesBorderPoints(eastLines, &east, &logic);
    ASSERT_FALSE(westLines.empty());
    ASSERT_FALSE(eastLines.empty());
    for (const enPolyline& line : westLines) {
        EXPECT_GE(line.size(), 2u);
        for (const D3DXVECTOR3& p : line) {
            EXPECT_FLOAT_EQ(map.getLandLevel(p.x, p.z), p.y);
            // Corners of hexes, moved by at most the smoothing's share.
            EXPECT_TRUE(NearAnyCorner(map, p, 0.6f * 2 * map.fHexWidth)) << p.x << ", " << p.z;
            EXPECT_GT(p.x, 2 * map.fHexWidth);
            EXPECT_LT(p.x, 5 * map.fHexWidth);
        }
    }
    // The ends of both countries' lines meet: shared corners move alike.
    const D3DXVECTOR3 a = westLines.front().front();
    bool met = false;
    for (const enPolyline& line : eastLines)
        for (const D3DXVECTOR3& p : line)
            met = met || (std::fabs(p.x - a.x) < 1e-3f && std::fabs(p.z - a.z) < 1e-3f);
    EXPECT_TRUE(met);
}

TEST_F(Borders, SmoothingMovesInnerPointsAndRemembersOffsets)
{
    enMap::lstOffsets.clear();
    enPolyline two = {{10, 0, -10}, {40, 0, -10}};
    map.SmoothPoints(two);
    EXPECT_EQ(10.0f, two.front().x);
    EXPECT_EQ(40.0f, two.back().x);
    EXPECT_FLOAT_EQ(map.getLandLevel(40, -10), two.back().y);

    // The middle of a bend moves 0.6 of the way to its neighbours' middle.
    enPolyline bend = {{100, 0, -100}, {110, 0, -90}, {120, 0, -100}};
    map.SmoothPoints(bend);
    const D3DXVECTOR3 middle = *std::next(bend.begin());
    EXPECT_FLOAT_EQ(110.0f, middle.x);
    EXPECT_FLOAT_EQ(-90.0f - 0.6f * 10.0f, middle.z);

    // A point within 2 units of one offset before takes that offset.
    const D3DXVECTOR3 shared = GetOffset(D3DXVECTOR3(111, 0, -91), D3DXVECTOR3(5, 5, 5));
    EXPECT_FLOAT_EQ(0.0f, shared.x);
    EXPECT_FLOAT_EQ(-6.0f, shared.z);
    EXPECT_EQ(D3DXVECTOR3(3, 0, 0), GetOffset(D3DXVECTOR3(300, 0, -300), D3DXVECTOR3(5, 0, 0)));

    // Loading a map forgets them.
    XMemoryStream terrain;
    terrain_test::Fill(terrain, terrain_test::Build(terrain_test::TerrainSpec()));
    ASSERT_EQ(0, map.Load(&terrain));
    EXPECT_TRUE(enMap::lstOffsets.empty());
}

TEST_F(Borders, TerritoryPointsSkipNoMansLand)
{
    XCountry country;
    country.lstLand = {XPOS(1, 1), XPOS(5, 5), XPOS(2, 3)};     // (2, 3) is no valid hex
    country.lstCoast = {XPOS(7, 7)};
    enPolyline land = {{0, 0, 0}}, sea;
    map.GetCountriesTerritoryPoints(land, sea, &country, &logic);
    ASSERT_EQ(3u, land.size());     // appended to what was there
    D3DXVECTOR3 centre;
    map.LogicToWorld(centre, XPOS(1, 1));
    EXPECT_EQ(centre, *std::next(land.begin()));
    map.LogicToWorld(centre, XPOS(2, 3));
    EXPECT_EQ(centre, land.back());
    ASSERT_EQ(1u, sea.size());
    map.LogicToWorld(centre, XPOS(7, 7));
    EXPECT_EQ(centre, sea.front());
}
