/*
 * Checks the path and area searches of XLogicMap against costs and routes worked out by hand, and
 * against each other. Most tests load a small drawn map, run a search for an ability, a movement
 * per turn and a budget, and compare the returned cost with the list or table the search filled.
 * The table fill serves as a second opinion: a path search to a hex must cost what the fill holds
 * there. Output lists and tables are reused between calls, so results left over from an earlier
 * search would show up as failures. Later tests cover hops, long paths, a full heap, huge costs,
 * bad arguments and the forms that take a unit.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "game/rules/XLogicMap.h"
#include "support/LogCapture.h"
#include "support/LogicMapTestMaps.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Plays three parts: the answer when no path is found, the table value of a hex not reached, and,
// passed as the sea cost, the value that keeps the sea closed to light units.
const int X = IMPASSABLE_COST;

// The fixture: 7 columns by 13 rows. A sea channel down x = 3 parts the west
// from the east; (3, 7) is the one shallow crossing. Steppe (4) at (2, 4) and
// (2, 6), forest (6) down the east side at x = 4 and 5 from row 6 to 11.
// One character per hex at column x of row y; blanks lie between hexes.
const char* const kFixture[] = {
    "3 3 3 3",   // 0
    " 3 1 3 ",   // 1
    "3 3 3 3",   // 2
    " 3 1 3 ",   // 3
    "3 4 3 3",   // 4
    " 3 1 3 ",   // 5
    "3 4 6 3",   // 6
    " 3 2 6 ",   // 7
    "3 3 6 3",   // 8
    " 3 1 6 ",   // 9
    "3 3 6 3",   // 10
    " 3 1 6 ",   // 11
    "3 3 3 3",   // 12
};
// Must match the drawing: seven characters to a row, thirteen rows. Tables handed to a search on
// this map are built to the same size.
const int kFixtureWidth = 7;
const int kFixtureHeight = 13;

// Turns the drawn digit into a terrain number. Cells that are not hexes, where x and y differ in
// parity, are blanks and come out as plain land, 3.
int fixtureTerrain(int x, int y)
{
    // y is used as an index unchecked, so it must lie in 0 to 12; only x is tested against the
    // row's length.
    const char* row = kFixture[y];
    if (x >= (int)std::strlen(row) || row[x] == ' ')
        return 3;
    return row[x] - '0';
}

std::string fixtureBytes()
{
    return logicMapBytes(kFixtureWidth, kFixtureHeight, fixtureTerrain,
                         [](int, int) { return 0; });
}

// A map of one terrain everywhere.
std::string uniformBytes(int width, int height, int terrain)
{
    return logicMapBytes(width, height, [terrain](int, int) { return terrain; },
                         [](int, int) { return 0; });
}

// Gives indexed access and lets an expected path be written as a brace list.
std::vector<PandR> toVector(const myList<PandR>& list)
{
    return std::vector<PandR>(list.begin(), list.end());
}

// Used for failure messages only; a step to (2, 4) at a running cost of 5 reads "(2,4)5".
std::string describe(const std::vector<PandR>& path)
{
    std::string text;
    for (const PandR& e : path)
        text += "(" + std::to_string(e.x) + "," + std::to_string(e.y) + ")" +
                std::to_string(e.cost) + " ";
    return text;
}

// Compares order as well as content, so two equally cheap routes through different hexes count as
// different.
bool samePath(const std::vector<PandR>& a, const std::vector<PandR>& b)
{
    // Has to come first: the loop below indexes b by the length of a.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].cost != b[i].cost)
            return false;
    return true;
}

// Each test gets its own object, so a map reloaded in one test does not carry over to the next.
// Within a test, map and path are shared by its calls.
class PathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running on a map that did not load.
        ASSERT_TRUE(loadBytes(map, fixtureBytes()));
        none.resize(kFixtureWidth, kFixtureHeight);
        none.fill(false);
    }

    // Sized from the map as loaded at the time of the call, so after loading another map the goals
    // have to be built again.
    myTable<bool> goalsAt(std::initializer_list<XPOS> hexes) const
    {
        myTable<bool> goals(map.GetWidth(), map.GetHeight());
        goals.fill(false);
        for (const XPOS& p : hexes)
            goals(p.x, p.y) = true;
        return goals;
    }

    XLogicMap map;
    myTable<bool> none;     // nothing prohibited
    // Handed to one search after another without being cleared here, so a search that finds
    // nothing has to empty it itself.
    myList<PandR> path;
};

} // namespace

// ------------------------------------------------------------ hand-checked

TEST_F(PathTest, HandCheckedPathsOnTheFixture)
{
    // Expected paths leave out the start, and each step carries the running total, so the last
    // step's cost equals the case's cost. An empty path goes with two answers: 0 when the start
    // already lies within the stop distance, X when nothing is found. With stop distance 0 a start
    // on the target counts as not found.
    struct Case {
        const char* name;
        UNIT_ABILITY ua;
        XPOS start, target;
        int b, stop;
        XPOS prohibited;    // NO_XPOS for none
        int cost;
        std::vector<PandR> path;
    } cases[] = {
        {"light crosses at the shallows, cheap on steppe", UA_LIGHT, {2, 2}, {4, 12}, 100, 0,
         NO_XPOS, 50,
         {{2, 4, 5}, {2, 6, 10}, {3, 7, 20}, {4, 8, 30}, {4, 10, 40}, {4, 12, 50}}},
        {"heavy pays 20 in the forest", UA_HEAVY, {2, 2}, {4, 12}, 100, 0, NO_XPOS, 80,
         {{2, 4, 10}, {2, 6, 20}, {3, 7, 30}, {4, 8, 50}, {4, 10, 70}, {4, 12, 80}}},
        {"heavy goes round the forest", UA_HEAVY, {4, 4}, {6, 8}, 100, 0, NO_XPOS, 30,
         {{5, 5, 10}, {6, 6, 20}, {6, 8, 30}}},
        {"naval keeps to the channel", UA_NAVAL, {3, 1}, {3, 11}, 100, 0, NO_XPOS, 50,
         {{3, 3, 10}, {3, 5, 20}, {3, 7, 30}, {3, 9, 40}, {3, 11, 50}}},
        {"a prohibited hex forces a detour", UA_LIGHT, {2, 2}, {4, 12}, 100, 0, {2, 4}, 65,
         {{1, 3, 10}, {1, 5, 20}, {2, 6, 25}, {3, 7, 35}, {4, 8, 45}, {4, 10, 55},
          {4, 12, 65}}},
        {"stop distance 1 ends next to the target", UA_LIGHT, {2, 2}, {4, 12}, 100, 1,
         NO_XPOS, 40, {{2, 4, 5}, {2, 6, 10}, {3, 7, 20}, {4, 8, 30}, {4, 10, 40}}},
        {"stop distance 1 from two hexes away", UA_LIGHT, {2, 2}, {2, 6}, 100, 1, NO_XPOS, 5,
         {{2, 4, 5}}},
        {"exactly on budget", UA_LIGHT, {2, 2}, {4, 12}, 50, 0, NO_XPOS, 50,
         {{2, 4, 5}, {2, 6, 10}, {3, 7, 20}, {4, 8, 30}, {4, 10, 40}, {4, 12, 50}}},
        {"one short of the budget", UA_LIGHT, {2, 2}, {4, 12}, 49, 0, NO_XPOS, X, {}},
        {"light never enters the sea", UA_LIGHT, {2, 2}, {3, 11}, 1000, 0, NO_XPOS, X, {}},
        {"heavy, budget 20: one forest hex", UA_HEAVY, {4, 4}, {4, 6}, 20, 0, NO_XPOS, 20,
         {{4, 6, 20}}},
        {"heavy, budget 20: not two", UA_HEAVY, {4, 4}, {4, 8}, 20, 0, NO_XPOS, X, {}},
        {"heavy, budget 40: two", UA_HEAVY, {4, 4}, {4, 8}, 40, 0, NO_XPOS, 40,
         {{4, 6, 20}, {4, 8, 40}}},
        {"stop distance 1 next to the target", UA_LIGHT, {2, 4}, {2, 6}, 100, 1, NO_XPOS, 0,
         {}},
        {"stop distance 1 on the target", UA_LIGHT, {2, 6}, {2, 6}, 100, 1, NO_XPOS, 0, {}},
        {"stop distance 0 on the target", UA_LIGHT, {2, 6}, {2, 6}, 100, 0, NO_XPOS, X, {}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so a hex prohibited in one does not stay closed in the next.
        myTable<bool> prohibited = none;
        if (c.prohibited != NO_XPOS)
            prohibited(c.prohibited.x, c.prohibited.y) = true;
        // The movement per turn comes from the unit table: the tank's for heavy cases, the
        // U_LBOT's for light and naval ones alike.
        const int a = XUnit::Get(c.ua == UA_HEAVY ? U_TANK : U_LBOT)->mp;
        const int cost =
            map.GetOptimalPathAndCost(path, c.ua, c.start, c.target, a, c.b, prohibited, c.stop);
        EXPECT_EQ(cost, c.cost) << c.name;
        EXPECT_TRUE(samePath(toVector(path), c.path)) << c.name << ": " << describe(toVector(path));
    }
}

// On open land two routes of two steps lead from (2, 2) to (3, 5) and to
// (1, 5). Worked through by hand: the six neighbours of the start enter the
// heap in side order, (3, 1) and (2, 0) come out first and change nothing,
// then (3, 3) reaches (3, 5) and (1, 3) reaches (1, 5) before (2, 4) does;
// (2, 4) only ties and so changes nothing.
TEST(PathTies, EqualRoutesResolveByTheHeapsOrder)
{
    XLogicMap map;
    ASSERT_TRUE(loadBytes(map, uniformBytes(kFixtureWidth, kFixtureHeight, 3)));
    myTable<bool> none(kFixtureWidth, kFixtureHeight);
    none.fill(false);
    myList<PandR> path;
    // The second round repeats both questions on a map that has already been searched; ties must
    // fall the same way again.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_LIGHT, XPOS(2, 2), XPOS(3, 5), 10, 100, none, 0),
                  20);
        EXPECT_TRUE(samePath(toVector(path), {{3, 3, 10}, {3, 5, 20}})) << describe(toVector(path));
        EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_LIGHT, XPOS(2, 2), XPOS(1, 5), 10, 100, none, 0),
                  20);
        EXPECT_TRUE(samePath(toVector(path), {{1, 3, 10}, {1, 5, 20}})) << describe(toVector(path));
    }
}

// The nearer start stands second in the list, so list order must not decide. From (2, 2) two
// steppe hexes cost 5 + 5 = 10; from (0, 12) the way to (2, 6) would cost 35.
TEST_F(PathTest, SeveralStartsSearchFromTheCheapest)
{
    myList<XPOS> starts{{0, 12}, {2, 2}};
    EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_LIGHT, starts, XPOS(2, 6), 10, 100, none, 0), 10);
    EXPECT_TRUE(samePath(toVector(path), {{2, 4, 5}, {2, 6, 10}})) << describe(toVector(path));
}

// Every path is a chain of neighbours whose costs add up hex by hex, and its
// cost is what the table fill finds for the same hex.
TEST_F(PathTest, PathsAgreeWithTheTableFillForEveryAbility)
{
    const UNIT_ABILITY abilities[] = {UA_LIGHT, UA_HEAVY, UA_AMPHIBIOUS, UA_NAVAL, UA_FLY, UA_HOP};
    const XPOS start(2, 6);
    for (UNIT_ABILITY ua : abilities) {
        // At 10 a hex, 20 lets a hop span two hexes, so hop paths really differ from walking ones.
        const int a = (ua == UA_HOP) ? 20 : 10;
        myTable<int> table;
        map.GetNearestAreas(table, ua, myList<XPOS>{start}, a, 200, false, none, X);
        for (int y = 0; y < map.GetHeight(); ++y) {
            for (int x = 0; x < map.GetWidth(); ++x) {
                // The start is left out because the two searches differ there by design: the table
                // holds 0, while a path search with stop distance 0 to its own hex answers X.
                if (!map.IsValidXY(x, y) || XPOS(x, y) == start)
                    continue;
                const int cost = map.GetOptimalPathAndCost(path, ua, start, XPOS(x, y), a, 200,
                                                           none, 0);
                ASSERT_EQ(cost, table(x, y)) << "ua " << ua << " at " << x << "," << y;
                if (cost == X) {
                    EXPECT_TRUE(path.empty());
                    continue;
                }
                // Walks the path from the start, which is not in the list itself, so a first step
                // that does not touch the start is caught too.
                XPOS at = start;
                int paid = 0;
                for (const PandR& e : path) {
                    const XPOS next(e.x, e.y);
                    // A hop's steps may lie several hexes apart and its landings are raised to a
                    // turn's end, so neither adjacency nor a plain sum of entry costs holds for
                    // it.
                    if (ua != UA_HOP) {
                        EXPECT_TRUE(XLogicMap::AreNeighbors(at, next));
                        paid += map.GetCostOfMoving(next, ua);
                        EXPECT_EQ(e.cost, paid);
                    }
                    at = next;
                }
                EXPECT_EQ(at, XPOS(x, y));
                EXPECT_EQ(path.back().cost, cost);
            }
        }
    }
}

// A search stopped within a hex or two of a target costs what the fill from
// the same start gives near it, budget and prohibited hexes included.
TEST_F(PathTest, StoppedSearchesCostWhatTheFillGivesNearTheTarget)
{
    myTable<bool> prohibited = none;
    // Closing (3, 7) shuts the only land crossing, so light units stay west and targets in the
    // east answer X, unless the stop distance reaches back over the channel. (2, 2) and (4, 6) are
    // closed as targets and as ways through.
    prohibited(4, 6) = prohibited(3, 7) = prohibited(2, 2) = true;
    const XPOS start(2, 10);
    for (UNIT_ABILITY ua : {UA_LIGHT, UA_AMPHIBIOUS, UA_HOP}) {
        const int a = (ua == UA_HOP) ? 20 : 10;
        // 35 is no multiple of the hop's 20 per turn: the first hop gets the remainder, 35 % 20 =
        // 15, enough for one hex. 200 divides evenly and gives full hops.
        for (const int b : {35, 200}) {
            myTable<int> table;
            map.GetNearestAreas(table, ua, myList<XPOS>{start}, a, b, false, prohibited, X);
            for (const int stop : {1, 2}) {
                // Runs one cell past each edge and over cells that are no hexes, so both ways of
                // asking must also agree on targets that do not exist.
                for (int y = -1; y <= map.GetHeight(); ++y) {
                    for (int x = -1; x <= map.GetWidth(); ++x) {
                        const XPOS target(x, y);
                        ASSERT_EQ(XLogicMap::CostWithin(table, target, stop),
                                  map.GetOptimalPathAndCost(path, ua, start, target, a, b, prohibited, stop))
                            << "ua " << ua << " b " << b << " stop " << stop << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

// ----------------------------------------------------------------- goals

TEST_F(PathTest, GoalSearchTakesTheSeaOnlyAtTheSeaCost)
{
    const myTable<bool> goals = goalsAt({{4, 4}});
    EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_LIGHT, XPOS(2, 6), goals, 10, 100, none, false, X),
              30);
    EXPECT_TRUE(samePath(toVector(path), {{3, 7, 10}, {4, 6, 20}, {4, 4, 30}}))
        << describe(toVector(path));

    // With the sea at 15 the straight way over (3, 5) costs 15 + 10 = 25 and beats the 30 by the
    // shallows. The sea cost replaces the impassable one for entering that hex; leaving it for
    // land costs the usual 10.
    EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_LIGHT, XPOS(2, 6), goals, 10, 100, none, false, 15),
              25);
    EXPECT_TRUE(samePath(toVector(path), {{3, 5, 15}, {4, 4, 25}})) << describe(toVector(path));
}

TEST_F(PathTest, GoalSearchSkipsStartsOnlyWhenAsked)
{
    const myTable<bool> goals = goalsAt({{2, 2}, {2, 8}});
    EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_LIGHT, XPOS(2, 2), goals, 10, 100, none, true, X),
              20);
    EXPECT_TRUE(samePath(toVector(path), {{2, 4, 5}, {2, 6, 10}, {2, 8, 20}}))
        << describe(toVector(path));

    // A start that is itself a goal answers 0 with an empty path. With no budget the same find
    // puts the start into the path, as the next test shows.
    EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_LIGHT, XPOS(2, 2), goals, 10, 100, none, false, X),
              0);
    EXPECT_TRUE(path.empty());

    // (3, 9) is deep sea, so even a budget of 1000 finds nothing, and the path must end up empty.
    const myTable<bool> unreachable = goalsAt({{3, 9}});
    EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_LIGHT, XPOS(2, 2), unreachable, 10, 1000, none,
                                        false, X),
              X);
    EXPECT_TRUE(path.empty());
}

// --------------------------------------------------------- trivial budget

TEST_F(PathTest, NoBudgetAnswersFromTheStartsAlone)
{
    const myList<XPOS> starts{{2, 2}, {4, 4}, {2, 6}};
    // Either value at zero means no movement: a = 0 goes with a budget of 100, and a = 10 with a
    // budget of 0.
    for (int a : {0, 10}) {
        const int b = a == 0 ? 100 : 0;
        SCOPED_TRACE(a == 0 ? "a = 0" : "b = 0");

        // Unlike a normal search, this one returns the matching start as a single step of cost 0.
        EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_LIGHT, starts, XPOS(4, 4), a, b, none, 0), 0);
        EXPECT_TRUE(samePath(toVector(path), {{4, 4, 0}}));
        // (2, 2) and (2, 6) both touch the target, and with a budget stop distance 1 would answer
        // 0. Without one, only a start on the target itself counts.
        EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_LIGHT, starts, XPOS(2, 4), a, b, none, 1), X);
        EXPECT_TRUE(path.empty());

        // The first start in list order that is a goal; skipStarts does not apply.
        const myTable<bool> goals = goalsAt({{2, 6}, {4, 4}});
        EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_LIGHT, starts, goals, a, b, none, true, X), 0);
        EXPECT_TRUE(samePath(toVector(path), {{4, 4, 0}}));

        myTable<int> table;
        map.GetNearestAreas(table, UA_LIGHT, starts, a, b, true, none, X);
        EXPECT_EQ(table(2, 2), 0);
        EXPECT_EQ(table(4, 4), 0);
        EXPECT_EQ(table(2, 4), X);

        myTable<int> costs(kFixtureWidth, kFixtureHeight);
        costs.fill(X);
        costs(2, 2) = 7;
        // A sea hex, closed to light units, with a large start cost: start costs come through
        // unchanged whatever the terrain, while the cost set on a cell that is no hex is dropped
        // to X.
        costs(3, 3) = 0x01010100;
        costs(1, 2) = 3;   // not a hex
        map.GetNearestAreas(table, UA_LIGHT, costs, a, b, false, none, X);
        EXPECT_EQ(table(2, 2), 7);
        EXPECT_EQ(table(3, 3), 0x01010100);
        EXPECT_EQ(table(1, 2), X);
        EXPECT_EQ(table(2, 4), X);

        myList<PandR> areas;
        map.GetNearestAreas(areas, UA_LIGHT, starts, a, b, false, none, true, false);
        // The list with costs comes out in reverse order of the starts; the list of plain hexes
        // further down keeps their order.
        EXPECT_TRUE(samePath(toVector(areas), {{2, 6, 0}, {4, 4, 0}, {2, 2, 0}}));
        // The last flag asks for hexes a unit can still leave, and without movement no start
        // qualifies.
        map.GetNearestAreas(areas, UA_LIGHT, starts, a, b, false, none, true, true);
        EXPECT_TRUE(areas.empty());

        // Begins with an unrelated hex in it to show that the call replaces the list and does not
        // append.
        myList<XPOS> hexes{{6, 6}};
        map.GetNearestAreas(hexes, UA_LIGHT, starts, a, b, false, none, true, false);
        EXPECT_EQ(std::vector<XPOS>(hexes.begin(), hexes.end()),
                  std::vector<XPOS>(starts.begin(), starts.end()));
        map.GetNearestAreas(hexes, UA_LIGHT, starts, a, b, false, none, false, false);
        EXPECT_TRUE(hexes.empty());
    }
}

// ------------------------------------------------------------ table fills

TEST_F(PathTest, TableFillCountsEachHexOnEntry)
{
    myTable<int> table;
    map.GetNearestAreas(table, UA_LIGHT, myList<XPOS>{{2, 4}}, 10, 100, false, none, X);
    EXPECT_EQ(table(2, 4), 0);
    EXPECT_EQ(table(1, 3), 10);
    EXPECT_EQ(table(2, 6), 5);
    EXPECT_EQ(table(3, 3), X);  // sea
    // The way is (2, 6) for 5, then (3, 7), (4, 8), (4, 10) and (4, 12) for 10 each: 45.
    EXPECT_EQ(table(4, 12), 45);

    // Reverse: what a unit standing on the hex pays to reach the start.
    map.GetNearestAreas(table, UA_LIGHT, myList<XPOS>{{2, 4}}, 10, 100, true, none, X);
    EXPECT_EQ(table(2, 4), 0);
    EXPECT_EQ(table(1, 3), 5);
    EXPECT_EQ(table(2, 6), 5);
    // From (0, 2) a unit enters (1, 3) for 10 and the steppe start for 5, so 15. The cost of (0,
    // 2) itself is not counted, which is why (1, 3) holds 5 here and 10 in the forward fill.
    EXPECT_EQ(table(0, 2), 15);
    EXPECT_EQ(table(3, 7), 10);
}

TEST_F(PathTest, TableFillTakesCoastalSeaAtTheSeaCost)
{
    myTable<int> table;
    map.GetNearestAreas(table, UA_LIGHT, myList<XPOS>{{2, 2}}, 10, 100, false, none, 20);
    EXPECT_EQ(table(3, 3), 20);
    EXPECT_EQ(table(3, 1), 20);
    // One sea hex and then land: 20 + 10. By the shallows the way would be longer and dearer.
    EXPECT_EQ(table(4, 2), 30);

    // A reverse fill from a start at sea pays that start's sea cost, so the
    // start itself comes out at 0 like every other start.
    map.GetNearestAreas(table, UA_LIGHT, myList<XPOS>{{3, 3}}, 10, 100, true, none, 20);
    EXPECT_EQ(table(3, 3), 0);
    EXPECT_EQ(table(2, 2), 20);
    EXPECT_EQ(table(3, 5), 20);
}

TEST_F(PathTest, TableFillFromStartCosts)
{
    myTable<int> costs(kFixtureWidth, kFixtureHeight);
    // X marks a hex that is no start; any cell left at a lower value would act as one.
    costs.fill(X);
    costs(2, 2) = 0;
    costs(4, 12) = 7;
    myTable<int> table;
    map.GetNearestAreas(table, UA_LIGHT, costs, 10, 100, false, none, X);
    EXPECT_EQ(table(2, 2), 0);
    EXPECT_EQ(table(4, 12), 7);
    // The two starts compete: 7 + 10 = 17 from (4, 12) beats the 40 it takes from (2, 2).
    EXPECT_EQ(table(4, 10), 17);
    EXPECT_EQ(table(2, 6), 10);

    map.GetNearestAreas(table, UA_LIGHT, costs, 10, 100, true, none, X);
    EXPECT_EQ(table(4, 12), 7);
    EXPECT_EQ(table(4, 10), 17);
    // Reversed, a unit on (2, 4) pays 10 to enter the plain at (2, 2). The forward fill would give
    // 5 for entering the steppe.
    EXPECT_EQ(table(2, 4), 10);
}

// -------------------------------------------------------------- list fills

TEST_F(PathTest, ListFillReentersTheStartWithoutIncludeStarts)
{
    const myList<XPOS> starts{{2, 4}};
    myList<PandR> areas;
    // The last two flags are whether to include the starts and whether a listed hex must have an
    // exit. With starts left out, a start is listed only if the search comes back to it, at the
    // cost of that round trip.
    map.GetNearestAreas(areas, UA_LIGHT, starts, 10, 20, false, none, false, false);
    int seen = 0;
    for (const PandR& e : areas) {
        if (e.x == 2 && e.y == 4) {
            ++seen;
            EXPECT_EQ(e.cost, 10);  // to the steppe at (2, 6) and back
        }
    }
    EXPECT_EQ(seen, 1);

    map.GetNearestAreas(areas, UA_LIGHT, starts, 10, 20, false, none, true, false);
    ASSERT_FALSE(areas.empty());
    EXPECT_TRUE(samePath({areas.front()}, {{2, 4, 0}}));
    seen = 0;
    for (const PandR& e : areas)
        seen += (e.x == 2 && e.y == 4);
    EXPECT_EQ(seen, 1);

    // The XPOS forms list the same hexes.
    myList<XPOS> hexes;
    map.GetNearestAreas(hexes, UA_LIGHT, XPOS(2, 4), 10, 20, false, none, true, false);
    // Fatal on purpose: the loop advances a second iterator in step and would run off the end of a
    // shorter list.
    ASSERT_EQ(hexes.size(), areas.size());
    auto it = areas.begin();
    for (const XPOS& p : hexes) {
        EXPECT_EQ(p, XPOS(it->x, it->y));
        ++it;
    }
}

TEST_F(PathTest, ListFillWithNeedExitKeepsHexesThatCanMoveOn)
{
    myList<PandR> areas;
    // With a budget of 10, (2, 6) is reached for 5 and has 5 left, just enough to step back onto
    // the steppe at (2, 4). The other neighbours use up the whole budget and are dropped.
    map.GetNearestAreas(areas, UA_LIGHT, myList<XPOS>{{2, 4}}, 10, 10, false, none, false, true);
    EXPECT_TRUE(samePath(toVector(areas), {{2, 6, 5}})) << describe(toVector(areas));

    map.GetNearestAreas(areas, UA_LIGHT, myList<XPOS>{{2, 4}}, 10, 10, false, none, false, false);
    EXPECT_EQ(areas.size(), 5u) << describe(toVector(areas));   // 4 hexes and the start again

    // Reverse values drop the hex's own cost, as in the table fill.
    myTable<int> table;
    map.GetNearestAreas(table, UA_LIGHT, myList<XPOS>{{2, 4}}, 10, 30, true, none, X);
    // Starts are included so that the start is listed at 0, as in the table; a start found again
    // by a round trip would carry a higher cost.
    map.GetNearestAreas(areas, UA_LIGHT, myList<XPOS>{{2, 4}}, 10, 30, true, none, true, false);
    for (const PandR& e : areas)
        EXPECT_EQ(e.cost, table(e.x, e.y)) << e.x << "," << e.y;
}

// -------------------------------------------------------------------- hops

namespace {

// Cost of a hop search on open land from the centre to a hex at distance d.
int hopCost(int d, int a, int b, bool reverse)
{
    // The first turn gets what is left after whole turns, or a full turn if the budget divides
    // evenly. For a = 120 and b = 180 that is 60, six rings forward; a reverse search begins with
    // the full 120, twelve rings.
    const int r = b % a == 0 ? a : b % a;
    const int first = (reverse ? a : r) / 10;   // rings of the first hop
    if (d == 0)
        return 0;
    if (d <= first)
        return 10 * d;
    // Past the first hop the landing is raised to a, then each ring adds 10. For a = 120 and b =
    // 180 forward, ring 7 costs 120 + 10 = 130. Only one such raise is modelled, enough for
    // budgets up to 2 * a.
    const int cost = a + 10 * (d - first);
    return cost <= b ? cost : X;
}

} // namespace

TEST(PathHops, HopsRaiseEachLandingToTheNextTurn)
{
    XLogicMap map;
    ASSERT_TRUE(loadBytes(map, uniformBytes(56, 104, 2)));
    myTable<bool> none(56, 104);
    none.fill(false);
    // Far enough from the edges for the widest reach: 24 rings are 48 rows or 24 columns, which
    // fits on each side and leaves hexes beyond it that must stay X.
    const XPOS centre(28, 52);
    struct Case {
        int a, b;
        bool reverse;
    } cases[] = {{120, 240, false}, {120, 240, true}, {120, 180, false}, {120, 180, true}};
    for (const Case& c : cases) {
        myTable<int> table;
        map.GetNearestAreas(table, UA_HOP, myList<XPOS>{centre}, c.a, c.b, c.reverse, none, X);
        // Mismatches are counted so that a broken case gives one failure and not thousands.
        int wrong = 0;
        for (int y = 0; y < 104; ++y)
            for (int x = 0; x < 56; ++x)
                if (map.IsValidXY(x, y)) {
                    const int d = XLogicMap::GetDistance(centre, XPOS(x, y));
                    wrong += table(x, y) != hopCost(d, c.a, c.b, c.reverse);
                }
        EXPECT_EQ(wrong, 0) << "a " << c.a << " b " << c.b << " reverse " << c.reverse;
    }
    // Pins the helper itself to worked values, so the loop above does not rest on an untested
    // formula: 25 rings would cost 250, over the budget of 240.
    EXPECT_EQ(hopCost(12, 120, 240, false), 120);
    EXPECT_EQ(hopCost(24, 120, 240, false), 240);
    EXPECT_EQ(hopCost(25, 120, 240, false), X);

    // A path lands where a turn ends.
    myList<PandR> path;
    // (28, 92) lies 20 hexes away: a full hop of 12 for 120, then 8 more for 80, which makes two
    // steps and 200.
    EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_HOP, centre, XPOS(28, 92), 120, 240, none, 0),
              200);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(XLogicMap::GetDistance(centre, XPOS(path.front().x, path.front().y)), 12);
}

TEST(PathHops, HopsLandOnlyWhereFlightIsAllowed)
{
    // Terrain 6 cannot be landed on by a hop; a hop passes over it.
    XLogicMap map;
    ASSERT_TRUE(loadBytes(map, logicMapBytes(3, 40, [](int, int y) { return y >= 10 && y < 20 ? 6 : 2; },
                                             [](int, int) { return 0; })));
    myTable<bool> none(3, 40);
    none.fill(false);
    myTable<int> table;
    map.GetNearestAreas(table, UA_HOP2, myList<XPOS>{{0, 0}}, 100, 200, false, none, X);
    // Inside the band there is no landing, though (0, 20), ten hexes out and just past it, is
    // reached by one full hop of 100. From there nine more hexes bring (0, 38) to 190.
    EXPECT_EQ(table(0, 12), X);
    EXPECT_EQ(table(0, 8), 40);
    EXPECT_EQ(table(0, 20), 100);
    EXPECT_EQ(table(0, 38), 190);
}

// ------------------------------------------------------------- robustness

// A long path is a reachable state on a large map (the 64 x 64 sample has
// paths of well over a hundred hexes): it is returned whole, unreported.
TEST(PathLimits, APathOfAHundredStepsOrMoreIsReturnedWhole)
{
    XLogicMap map;
    // One column wide, so hexes lie only on even rows and the sole way is straight down: row y
    // takes y / 2 steps at 10 each. The cases fall just below, at and well above a hundred steps.
    ASSERT_TRUE(loadBytes(map, uniformBytes(1, 302, 3)));
    myTable<bool> none(1, 302);
    none.fill(false);
    myList<PandR> path;
    AssertCapture asserts;
    const struct {
        int y, cost;
        size_t steps;
    } cases[] = {{198, 990, 99u}, {200, 1000, 100u}, {300, 1500, 150u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_LIGHT, XPOS(0, 0), XPOS(0, c.y), 10, 5000,
                                            none, 0),
                  c.cost);
        EXPECT_EQ(path.size(), c.steps);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back().y, c.y);
    }
    // The message is evaluated only on failure, when there is a first line to show.
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

// The heap holds width x height x 7 entries. A search that fills it drops
// its stale entries and goes on instead of losing hexes.
TEST(PathLimits, AFullHeapShedsStaleEntriesAndTheSearchGoesOn)
{
    XLogicMap map;
    ASSERT_TRUE(loadBytes(map, uniformBytes(2, 4, 3)));  // 56 heap slots
    myTable<bool> none(2, 4);
    none.fill(false);
    myList<XPOS> starts;
    // Far more copies of one start than the heap has slots; the four hexes of the map must still
    // get their right costs, with nothing reported.
    for (int i = 0; i < 200; ++i)
        starts.push_back(XPOS(0, 0));
    myTable<int> table;
    AssertCapture asserts;
    map.GetNearestAreas(table, UA_LIGHT, starts, 10, 100, false, none, X);
    EXPECT_TRUE(asserts.lines.empty());
    EXPECT_EQ(table(0, 0), 0);
    EXPECT_EQ(table(1, 1), 10);
    EXPECT_EQ(table(0, 2), 10);
    EXPECT_EQ(table(1, 3), 20);
}

// Costs add up without wrapping round, whatever sea cost and budget the
// caller passes.
TEST_F(PathTest, HugeSeaCostsAndBudgetsDoNotOverflow)
{
    myTable<int> table;
    // Adding to INT_MAX would wrap to a negative cost that beats every real one. The sea therefore
    // has to stay closed, although the budget is just as large, and (4, 12) is still reached by
    // the shallows for 50.
    map.GetNearestAreas(table, UA_LIGHT, myList<XPOS>{{2, 2}}, 10, INT_MAX, false, none, INT_MAX);
    EXPECT_EQ(table(3, 3), X);
    EXPECT_EQ(table(4, 12), 50);

    // The start is itself a sea hex with the huge cost: it must still come out at 0, and stepping
    // into it must count as impossible.
    map.GetNearestAreas(table, UA_LIGHT, myList<XPOS>{{3, 3}}, 10, INT_MAX, true, none, INT_MAX);
    EXPECT_EQ(table(3, 3), 0);
    EXPECT_EQ(table(2, 2), X);

    const myTable<bool> goals = goalsAt({{4, 4}});
    EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_LIGHT, XPOS(2, 6), goals, 10, INT_MAX, none,
                                        false, INT_MAX),
              30);
}

TEST_F(PathTest, SearchesDoNotSeeEachOthersScratchState)
{
    const myList<XPOS> west{{2, 2}};
    const myList<XPOS> east{{6, 12}};
    myTable<int> first;
    myTable<int> again;
    // Baseline answers, repeated further down after searches with other abilities, starts and
    // direction have used the same map object.
    map.GetNearestAreas(first, UA_HEAVY, west, 20, 60, false, none, X);
    myList<PandR> before;
    map.GetOptimalPathAndCost(before, UA_LIGHT, west, XPOS(4, 12), 10, 100, none, 0);

    map.GetNearestAreas(again, UA_NAVAL, east, 30, 200, true, none, X);
    myList<PandR> areas;
    map.GetNearestAreas(areas, UA_HOP, east, 30, 90, false, none, true, true);

    map.GetNearestAreas(again, UA_HEAVY, west, 20, 60, false, none, X);
    map.GetOptimalPathAndCost(path, UA_LIGHT, west, XPOS(4, 12), 10, 100, none, 0);
    EXPECT_TRUE(samePath(toVector(path), toVector(before)));
    for (int y = 0; y < kFixtureHeight; ++y)
        for (int x = 0; x < kFixtureWidth; ++x)
            ASSERT_EQ(again(x, y), first(x, y)) << x << "," << y;

    // A map of another size gets scratch tables of its size.
    ASSERT_TRUE(loadBytes(map, uniformBytes(20, 30, 3)));
    // The prohibited table has to have the new map's size; none still has the fixture's.
    myTable<bool> open(20, 30);
    open.fill(false);
    // 19 diagonal steps and 5 straight ones, 24 hexes at 10 each.
    EXPECT_EQ(map.GetOptimalPathAndCost(path, UA_LIGHT, XPOS(0, 0), XPOS(19, 29), 10, 1000, open, 0),
              240);
    map.GetNearestAreas(again, UA_LIGHT, myList<XPOS>{{0, 0}}, 10, 1000, false, open, X);
    // The output table came in with the small map's size, so the fill must have resized it.
    EXPECT_EQ(again.width(), 20);
    EXPECT_EQ(again(19, 29), 240);
}

TEST_F(PathTest, BadArgumentsAreReportedAndFindNothing)
{
    AssertCapture asserts;
    EXPECT_EQ(map.GetOptimalPathAndCost(path, (UNIT_ABILITY)9, XPOS(2, 2), XPOS(2, 4), 10, 100,
                                        none, 0),
              X);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(map.GetOptimalPathAndCost(path, nullptr, XPOS(2, 4), 100, none, 0), X);
    // One report for the unknown ability and one for the null unit; both calls still return
    // normally with X.
    EXPECT_EQ(asserts.lines.size(), 2u);

    // Starts off the map are left out.
    myTable<int> table;
    // Both starts have matching parity and fail only by lying outside the seven columns. With no
    // start left, the table still comes back, filled with X.
    map.GetNearestAreas(table, UA_LIGHT, myList<XPOS>{{-4, 0}, {40, 2}}, 10, 100, false, none, X);
    EXPECT_EQ(table(0, 0), X);
}

// ------------------------------------------------------------ unit forms

TEST(PathUnits, UnitFormsSearchWithTheUnitsTypeAndPosition)
{
    // Declared before the game so that it is destroyed after it.
    korvane_test::UnitStatics statics;
    korvane_test::UnitTestGame game(korvane_test::TinyMap{kFixtureWidth, kFixtureHeight,
                                                          fixtureTerrain,
                                                          [](int, int) { return 1; }});
    XLogicMap& map = *game.data.logic_map;
    XUnit* tank = game.place(U_TANK, 2, 2);
    myTable<bool> none(kFixtureWidth, kFixtureHeight);
    none.fill(false);

    myList<PandR> byUnit;
    myList<PandR> byHand;
    EXPECT_EQ(map.GetOptimalPathAndCost(byUnit, tank, XPOS(4, 12), 100, none, 0), 80);
    map.GetOptimalPathAndCost(byHand, UA_HEAVY, XPOS(2, 2), XPOS(4, 12), 20, 100, none, 0);
    EXPECT_TRUE(samePath(toVector(byUnit), toVector(byHand)));

    // A start given by the caller overrides the tank's own place, here (2, 2); only type and
    // movement come from the unit.
    EXPECT_EQ(map.GetOptimalPathAndCost(byUnit, tank, XPOS(4, 4), XPOS(6, 8), 100, none, 0), 30);

    myTable<bool> goals(kFixtureWidth, kFixtureHeight);
    goals.fill(false);
    goals(2, 8) = true;
    EXPECT_EQ(map.GetOptimalPathAndCost(byUnit, tank, goals, 100, none), 30);
    // From (4, 12) the tank pays 20 for each of two forest hexes, then 10 for the shallows and 10
    // for (2, 8): 60.
    EXPECT_EQ(map.GetOptimalPathAndCost(byUnit, tank, XPOS(4, 12), goals, 100, none), 60);

    myList<XPOS> area;
    // The unit supplies ability, start and movement, so 20 here is the budget alone; the form
    // below names both.
    map.GetNearestAreas(area, tank, 20, false, none, true, false);
    myList<XPOS> expected;
    map.GetNearestAreas(expected, UA_HEAVY, XPOS(2, 2), 20, 20, false, none, true, false);
    EXPECT_EQ(std::vector<XPOS>(area.begin(), area.end()),
              std::vector<XPOS>(expected.begin(), expected.end()));
    EXPECT_EQ(area.size(), 1u + 4 + 5);   // the start, then one and two hexes out
}
