#include <gtest/gtest.h>

#include "game/rules/UnitTestGame.h"
#include "game/rules/XLogicMap.h"

using namespace Windows;
using korvane_test::TinyMap;
using korvane_test::UnitStatics;
using korvane_test::UnitTestGame;

TEST(GameData, StartsWithEmptyPartsAndTheWindowsGodMode)
{
    UnitStatics keep;
    XGame::GOD_MODE = 3;
    XGameData data;
    ASSERT_NE(data.country_list, nullptr);
    ASSERT_NE(data.start_country_list, nullptr);
    ASSERT_NE(data.logic_map, nullptr);
    EXPECT_EQ(data.logic_map->GetWidth(), XLogicMap::MAX_SIDE);
    EXPECT_EQ(data.all_units->GetCount(), 0);
    for (const XPlayer* p : {data.player, data.opponent}) {
        EXPECT_EQ(p->GetType(), PT_HUMAN);
        EXPECT_EQ(p->GetPercentage(), 100);
        EXPECT_STREQ(p->name, "");
        EXPECT_EQ(p->unit_counter, 0);
        EXPECT_TRUE(p->victory_list.empty());
    }
    EXPECT_EQ(data.GOD_MODE, 3);
}

TEST(GameData, RaceGivesTheColour)
{
    XPlayer p;
    p.SetRace(ALIENS);
    EXPECT_EQ(p.color, RED);
    p.SetRace(HUMANS);
    EXPECT_EQ(p.color, GREEN);
    korvane_test::LogCapture log;
    p.SetRace((RACE)7);
    EXPECT_EQ(p.color, GREEN);
    EXPECT_TRUE(log.contains("0 (XPlayer.h:"));
}

TEST(GameData, TerritoryOfLandAndCoastalSea)
{
    // Columns 0-2 country 1, column 3 sea between the two countries, columns
    // 4-5 country 2, then sea; (1, 7) is sea inside country 1's corner.
    TinyMap map;
    map.terrain = [](int x, int y) { return x == 3 || x >= 6 || (x == 1 && y == 7) ? 1 : 2; };
    map.territory = [](int x, int y) {
        if (x == 3 || x >= 6 || (x == 1 && y == 7))
            return 0;
        return x < 3 ? 1 : 2;
    };
    UnitTestGame game(map);
    const struct {
        int x, y, id;
    } cases[] = {
        {2, 2, 1}, {4, 4, 2},   // land
        {3, 3, 0},              // touches both countries
        {6, 6, 2},              // sea touching country 2 only
        {7, 7, 0},              // open sea
        {1, 7, 1},              // coastal sea touching country 1 only
        {2, 3, 0}, {-1, 1, 0},  // not hexes
    };
    for (const auto& c : cases)
        EXPECT_EQ(game.data.GetTerritoryID(c.x, c.y), c.id) << c.x << "," << c.y;
}
