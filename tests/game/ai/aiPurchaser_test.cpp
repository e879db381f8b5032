// Where the computer player places what it buys.
#include <gtest/gtest.h>

#include "game/ai/AITestGame.h"
#include "game/ai/XAI.h"
#include "game/ai/aiPurchaser.h"
#include "game/rules/XCountry.h"
#include "game/rules/XUnit.h"

using namespace Windows;
using namespace korvane_test;

TEST(aiPurchaser, BlocksTheInvadersWayWhileTheMoneyLasts)
{
    AITestGame game;
    aiEnForces enemies;
    game.enemy(U_LBOT_A, 6, 4);     // on the border, one step into the west
    myList<XUnit*> units;
    game.data.GetEnUnits(units);
    enemies.UpdateGroups(nullptr, units);
    myTable<bool> mine, theirs;
    game.data.BuildStdProhibitedTbl(mine, GREEN);
    game.data.BuildSoftProhibitedTbl(theirs, RED);
    const myList<aiEnGroup*> invaders = enemies.Groups();
    aiPurchaser purchaser(&game.data, &enemies);
    EXPECT_TRUE(purchaser.FillUpGaps(game.west, invaders, 0, mine, theirs).empty());
    const myList<AI_PURCHASE>& two = purchaser.FillUpGaps(game.west, invaders, 2, mine, theirs);
    ASSERT_EQ(two.size(), 2u);
    for (const AI_PURCHASE& p : two) {
        EXPECT_EQ(p.kind, UK_INFA);
        EXPECT_EQ(game.data.logic_map->GetTerritory(p.pos), 1);
        EXPECT_EQ(XLogicMap::GetDistance(p.pos, XPOS(6, 4)), 1);
    }
    EXPECT_NE(two.front().pos, two.back().pos);
}

TEST(aiPurchaser, TheFarthestFreeHexOrNoneWhenEveryHexIsTaken)
{
    AITestGame game(8, 4);
    myTable<bool> open(8, 4);
    open.fill(false);
    // West is x < 6: the farthest of its land from (5, 1) lies at x = 0.
    const XPOS far = GetFreeFarest(game.west, {XPOS(5, 1)}, UK_TANK, game.data.logic_map, open, UK_INFA);
    EXPECT_EQ(far.x, 0);
    for (const XPOS& p : game.west->lstLand)
        game.place(U_LBOT, p.x, p.y);
    EXPECT_EQ(GetFreeFarest(game.west, {XPOS(5, 1)}, UK_TANK, game.data.logic_map, open, UK_INFA),
              NO_XPOS);

    myTable<bool> table(8, 4);
    table.fill(false);
    DisableAllExcept(table, game.west, &game.data);
    EXPECT_FALSE(table(2, 2));
    EXPECT_TRUE(table(6, 2));
}

// Land no tank reaches is the farthest of all; where infantry cannot stand
// either (terrain 5 here, the column x = 0), the hidden unit goes to the
// farthest hex it can stand on.
TEST(aiPurchaser, TheFarthestFreeHexIsOneThePlacedUnitCanStandOn)
{
    AITestGame game(8, 4, [](int x, int) { return x == 0 ? 5 : 2; });
    myTable<bool> open(8, 4);
    open.fill(false);
    const XPOS far = GetFreeFarest(game.west, {XPOS(5, 1)}, UK_TANK, game.data.logic_map, open, UK_INFA);
    ASSERT_NE(far, NO_XPOS);
    EXPECT_EQ(far.x, 1);
    game.west->am.amGuerilla = 5;
    EXPECT_TRUE(game.data.CanSetupGuerillaHere(far.x, far.y, XUnit::Get(U_LBOT)));
}
