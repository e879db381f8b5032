// The sea map: borders and ports of the countries, and the sea graph on a
// small coast.
#include "game/ai2/ai2Map.h"

#include <gtest/gtest.h>

#include "Ai2TestGame.h"
#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Three one-column countries at the west, then sea.
TinyMap Coast()
{
    TinyMap map;
    map.width = 12;
    map.height = 10;
    map.territory = [](int x, int) { return x < 3 ? 1 + x : 0; };
    map.terrain = [](int x, int) { return x < 3 ? 2 : 1; };
    return map;
}

const ai2Country* CountryOf(const ai2Map& m, unsigned id)
{
    for (int i = 0; i < m.vecCountries.size(); ++i)
        if (m.vecCountries[i]->pCountry->nID == id)
            return m.vecCountries[i];
    return nullptr;
}

} // namespace

TEST(ai2Map, BordersAndPortsOfEachCountry)
{
    Ai2TestGame game(Coast(), 3);
    AssertCapture asserts;
    ai2Map m(game.data.logic_map, game.data.country_list);
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
    ASSERT_EQ(m.vecCountries.size(), 3);

    // The middle column touches both others with every hex: one border of
    // each, all four hexes in one stretch.
    const ai2Country* middle = CountryOf(m, 2);
    ASSERT_NE(middle, nullptr);
    ASSERT_EQ(middle->lstBorders.size(), 2u);
    int neighbours = 0;
    for (const ai2Border* b : middle->lstBorders) {
        EXPECT_EQ(b->lstHexes.size(), game.country(2)->lstLand.size());
        neighbours += m.vecCountries[b->nCountry]->pCountry->nID;
    }
    EXPECT_EQ(neighbours, 1 + 3);
    // Only the eastern column has a coast: one port along it.
    EXPECT_TRUE(CountryOf(m, 1)->lstPorts.empty());
    EXPECT_TRUE(CountryOf(m, 2)->lstPorts.empty());
    ASSERT_EQ(CountryOf(m, 3)->lstPorts.size(), 1u);
    for (const XPOS& p : CountryOf(m, 3)->lstPorts.front()->lstHexes)
        EXPECT_EQ(game.data.logic_map->GetTerrain(p), T_COASTAL_SEA);
}

TEST(ai2Map, TheSeaGraphHangsTogether)
{
    Ai2TestGame game(Coast(), 3);
    ai2Map m(game.data.logic_map, game.data.country_list);
    // The left edge's wave wins the corner.
    EXPECT_EQ(m.tblDistance(0, 0), 1);
    const int n = m.vecNodes.size();
    ASSERT_EQ(m.tblWays.width(), n);
    ASSERT_EQ(m.tblWays.height(), n);
    for (int i = 0; i < n; ++i) {
        const XPOS c = m.vecNodes[i]->pos;
        EXPECT_EQ(m.tblNodeOf(c.x, c.y), i);
        for (const XPOS& p : m.vecNodes[i]->lstHexes)
            EXPECT_EQ(m.tblNodeOf(p.x, p.y), i);
        for (int j = 0; j < n; ++j) {
            const ai2WaterWay* w = m.tblWays(i, j);
            EXPECT_EQ(w->nLength < 0, w->pos == XPOS(-1, -1));
        }
    }
    // Every valid hex was reached by the wave.
    for (int x = 0; x < 12; ++x)
        for (int y = x % 2; y < 10; y += 2)
            EXPECT_GE(m.tblDistance(x, y), 0) << x << "," << y;
}

TEST(ai2Map, AMapWithoutCountriesHasOnlyItsEdges)
{
    TinyMap sea;
    sea.territory = [](int, int) { return 0; };
    sea.terrain = [](int, int) { return 1; };
    Ai2TestGame game(sea, 0);
    ai2Map m(game.data.logic_map, game.data.country_list);
    EXPECT_EQ(m.vecCountries.size(), 0);
    EXPECT_EQ(m.tblDistance(2, 0), 0);
    EXPECT_EQ(m.tblDistance(3, 7), 1);
    EXPECT_EQ(m.tblDistance(7, 3), 1);
}
