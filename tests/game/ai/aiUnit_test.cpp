// Unit views, plan estimates and the aviation ratings, against the
// examples worked by hand.
#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/AITestGame.h"
#include "game/ai/aiPlaneController.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Every hex of the map as a reach, so a fire range answers everywhere.
myList<PandR> EveryHex(const XLogicMap* map)
{
    myList<PandR> all;
    for (int y = 0; y < map->GetHeight(); ++y)
        for (int x = 0; x < map->GetWidth(); ++x)
            if (map->IsValidXY(x, y))
                all.push_back(PandR{x, y, 0});
    return all;
}

} // namespace

TEST(aiUnit, ValuesAndTurnsOfTheViews)
{
    AITestGame game;
    XUnit* transport = game.place(U_LTRANSP, 2, 2);     // cost 2, room for two
    aiMyUnit carrier(transport);
    EXPECT_EQ(carrier.GetValue(), 1);                   // half when empty
    XUnit* bot = game.place(U_LBOT, 2, 4);              // cost 1
    ASSERT_TRUE(bot->GoIn(transport));
    EXPECT_EQ(carrier.GetValue(), 3);
    EXPECT_EQ(aiMyUnit(game.place(U_GTOWER, 4, 4)).GetValue(), 4 + 1);
    EXPECT_EQ(aiMyUnit(game.place(U_AMPHIBIA, 6, 6)).GetValue(), 2);   // 3 x 0.67

    XUnit* tank = game.place(U_TANK, 8, 8);             // 20 points a turn
    aiMyUnit view(tank);
    EXPECT_DOUBLE_EQ(view.GetTurnsNeeded(15), 0.75);
    XUnit* ship = game.place(U_DESTROYER, 10, 10);      // 30 points a turn
    ship->mp_left = 20;
    EXPECT_DOUBLE_EQ(aiMyUnit(ship).GetTurnsNeeded(50), 2.0);

    EXPECT_DOUBLE_EQ(view.GetXValue(0), view.GetValue());
    EXPECT_DOUBLE_EQ(view.GetXValue(tank->hp_left), 0.0);
    EXPECT_DOUBLE_EQ(view.GetXValue(tank->hp_left + 3), 0.0);   // no root of a negative
    for (int t = 0; t < UNIT_TYPE_COUNT; ++t)
        EXPECT_LE(aiUnit::tblUK[t], UK_AVIA);
}

// The fire range of an enemy is kept per kind of shooter; a later shooter
// of that kind with another prohibited table, other points or another hex
// gets its own answer, not the first caller's.
TEST(aiEnUnit, FireRangeFollowsEachCallersTableAndPoints)
{
    AITestGame game;
    XLogicMap* map = game.data.logic_map;
    XUnit* target = game.enemy(U_LBOT_A, 8, 6);
    aiEnUnit view(target);
    XUnit* tank = game.place(U_TANK, 2, 6);
    aiMyUnit shooter(tank);
    const XPOS from(2, 6);
    myTable<bool> open(map->GetWidth(), map->GetHeight());
    open.fill(false);
    myTable<bool> closed = open;
    closed.fill(true);
    const myList<PandR> reach{PandR{from.x, from.y, 0}};

    view.CalcFireRange(target->GetPos(), &shooter, reach, open, 1, map);
    const int reachable = view.GetFBR(from, &shooter);
    EXPECT_GT(reachable, 0);
    EXPECT_LT(reachable, IMPASSABLE_COST);
    // The same table and shooter: the kept answer.
    view.CalcFireRange(target->GetPos(), &shooter, reach, open, 1, map);
    EXPECT_EQ(view.GetFBR(from, &shooter), reachable);
    // Every hex closed: no hex to fire from.
    view.CalcFireRange(target->GetPos(), &shooter, reach, closed, 2, map);
    EXPECT_EQ(view.GetFBR(from, &shooter), IMPASSABLE_COST);
    // A tank of the same kind nearer the target, on the open table again.
    XUnit* second = game.place(U_TANK, 7, 6);
    aiMyUnit near(second);
    view.CalcFireRange(target->GetPos(), &near, reach, open, 1, map);
    EXPECT_EQ(view.GetFBR(from, &near), reachable);
    // Another hex of the enemy: the range moves with it.
    view.CalcFireRange(XPOS(3, 6), &near, reach, open, 1, map);
    EXPECT_NE(view.GetFBR(from, &near), reachable);
}

// Shooters of one ability and ranges share a fill, each read at its own
// budget: every hex must hold what a fill at that shooter's points gives,
// whichever shooter came first.
TEST(aiEnUnit, FireRangeSharedByBudgetsMatchesEachShootersOwnFill)
{
    AITestGame game(100, 6);
    XLogicMap* map = game.data.logic_map;
    XUnit* target = game.enemy(U_LBOT_A, 50, 2);
    XUnit* fresh = game.place(U_TANK, 2, 2);
    XUnit* tired = game.place(U_TANK, 2, 4);
    tired->mp_left = 0;
    aiMyUnit rested(fresh), spent(tired);
    myTable<bool> open(map->GetWidth(), map->GetHeight());
    open.fill(false);
    const auto own = [&](aiMyUnit& u) {
        myList<XPOS> ring;
        map->GetCircumferenceHexes(target->GetPos(), std::max(u.GetMinWR(), 0), u.GetMaxWR(), ring);
        myTable<int> t(map->GetWidth(), map->GetHeight());
        t.fill(IMPASSABLE_COST);
        map->GetNearestAreas(t, u.GetAbility(), ring, u.GetMaxMP(), u.GetMP(20), true, open, IMPASSABLE_COST);
        return t;
    };
    const myTable<int> restedOwn = own(rested), spentOwn = own(spent);
    int differ = 0;
    for (int y = 0; y < map->GetHeight(); ++y)
        for (int x = 0; x < map->GetWidth(); ++x)
            differ += restedOwn(x, y) != spentOwn(x, y);
    ASSERT_GT(differ, 0);   // the map is wide enough for the budgets to tell

    for (const bool spentFirst : {false, true}) {
        aiEnUnit view(target);
        aiMyUnit* order[2] = {&rested, &spent};
        if (spentFirst)
            std::swap(order[0], order[1]);
        for (int round = 0; round < 2; ++round)
            for (aiMyUnit* u : order) {
                view.CalcFireRange(target->GetPos(), u, EveryHex(map), open, 1, map);
                const myTable<int>& want = u == &rested ? restedOwn : spentOwn;
                for (const PandR& h : EveryHex(map))
                    ASSERT_EQ(view.GetFBR(XPOS(h.x, h.y), u), want(h.x, h.y))
                        << h.x << "," << h.y << " spent first " << spentFirst;
            }
    }
}

// A fill stopped at its caller's reach answers a later caller whose reach
// it did not settle by filling again: each caller, near the target or far,
// in any order, reads the whole fill's costs on its reach; so does one
// stopped at both reaches at once (a group's).
TEST(aiEnUnit, FireRangeStoppedAtOneReachAnswersAnotherReach)
{
    AITestGame game(100, 6);
    XLogicMap* map = game.data.logic_map;
    XUnit* target = game.enemy(U_LBOT_A, 50, 2);
    aiMyUnit near(game.place(U_TANK, 46, 2));
    aiMyUnit far(game.place(U_TANK, 4, 4));
    myTable<bool> open(map->GetWidth(), map->GetHeight());
    open.fill(false);
    myList<XPOS> ring;
    map->GetCircumferenceHexes(target->GetPos(), std::max(near.GetMinWR(), 0), near.GetMaxWR(), ring);
    myTable<int> whole(map->GetWidth(), map->GetHeight());
    map->GetNearestAreas(whole, near.GetAbility(), ring, near.GetMaxMP(), near.GetMP(20), true, open,
                         IMPASSABLE_COST);
    const auto reachOf = [&](const aiMyUnit& u) {
        myList<PandR> reach;
        map->GetNearestAreas(reach, u.GetAbility(), myList<XPOS>{u.GetPos()}, u.GetMaxMP(), u.GetMP(0), false,
                             open, true, false);
        return reach;
    };
    const myList<PandR> nearReach = reachOf(near), farReach = reachOf(far);
    // Also with the group's reaches settled by the first fill.
    std::vector<int> both;
    for (const myList<PandR>* r : {&nearReach, &farReach})
        for (const PandR& h : *r)
            both.push_back(h.y * map->GetWidth() + h.x);
    std::sort(both.begin(), both.end());
    both.erase(std::unique(both.begin(), both.end()), both.end());
    const std::vector<int>* settles[] = {nullptr, &both};
    for (const std::vector<int>* settle : settles) {
        aiEnUnit view(target);
        for (aiMyUnit* u : {&near, &far, &near, &far}) {
            const myList<PandR>& reach = u == &near ? nearReach : farReach;
            view.CalcFireRange(target->GetPos(), u, reach, open, 1, map, settle);
            for (const PandR& h : reach) {
                const int want = whole(h.x, h.y) > u->GetMP(20) ? IMPASSABLE_COST : whole(h.x, h.y);
                ASSERT_EQ(view.GetFBR(XPOS(h.x, h.y), u), want) << h.x << "," << h.y << " settled " << !!settle;
            }
        }
    }
}

// A kind whose kept table was taken for other fills has no answer, not
// another fill's.
TEST(aiEnUnit, FireRangeOfAKindIsGoneWhenItsTableIsTaken)
{
    AITestGame game;
    XLogicMap* map = game.data.logic_map;
    XUnit* target = game.enemy(U_LBOT_A, 8, 6);
    aiEnUnit view(target);
    aiMyUnit tank(game.place(U_TANK, 2, 6));
    aiMyUnit bot(game.place(U_LBOT, 2, 2));
    ASSERT_NE(tank.GetKind(), bot.GetKind());
    myTable<bool> open(map->GetWidth(), map->GetHeight());
    open.fill(false);
    view.CalcFireRange(target->GetPos(), &tank, EveryHex(map), open, 1, map);
    EXPECT_GE(view.GetFBR(XPOS(2, 6), &tank), 0);
    for (int x = 0; x < 8; ++x)
        view.CalcFireRange(XPOS(x, 1), &bot, EveryHex(map), open, 1, map);
    EXPECT_EQ(view.GetFBR(XPOS(2, 6), &tank), -1);
}

TEST(aiPlan, EfficiencyAndSupportFollowTheWorkedExamples)
{
    EXPECT_DOUBLE_EQ(GetFactorOfEfficiency(DT_LAND, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(GetFactorOfEfficiency(DT_NONE, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(GetFactorOfEfficiency(DT_AMPH, 0.0), 0.2);
    EXPECT_DOUBLE_EQ(GetFactorOfEfficiency(DT_NAVAL, 0.0), 0.4);
    EXPECT_DOUBLE_EQ(GetFactorOfEfficiency(DT_LAND, 1.0), 1.0 / 1.2);

    AITestGame game;
    aiPlan plan(PL_OFFENSIVE, game.east);
    game.east->am.amGuerilla = 0;
    // Neither side has land forces: land support is needed, naval not.
    EXPECT_TRUE(plan.IsLandSupportNeeded(true));
    EXPECT_FALSE(plan.IsNavalSupportNeeded(true));
    EXPECT_DOUBLE_EQ(plan.GetEstEnToMyLandRatio(true), 0.0);
}

TEST(aiPlaneController, RatesASafeCapitalByTheEnemiesInReach)
{
    AITestGame game(40, 12);
    game.west->colCapitalColor = GREEN;
    // A tower within the action radius of the west's capital at (2, 2).
    game.enemy(U_GTOWER_A, 4, 2);
    aiEnForces enemies;
    aiPlaneController planes(&game.data);
    planes.EstimateDanger(&enemies);
    planes.EstimateDesirability();
    // A fixed unit counts four times its cost; then the capital, being its
    // own neighbour, gains a share of itself in each spreading pass.
    double expected = 4 * 4.0;
    for (double k = 0.125; k >= 0.0001; k *= 0.125)
        expected += k * expected;
    EXPECT_DOUBLE_EQ(planes.GetDesirability(game.west), expected);
    myList<std::pair<aiMyPlane*, const XCountry*>> moves;
    planes.FlyToBestPlaces(moves, false);
    EXPECT_TRUE(moves.empty());     // no aircraft, nothing to fly
}
