// The resumable reverse fill against the logic map's whole reverse fill.
#include "game/ai2/ai2ReverseFill.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/rules/XLogicMap.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Every terrain scattered by a hash of the hex, a coastal sea in the east.
TinyMap MixedMap(int width, int height)
{
    TinyMap map;
    map.width = width;
    map.height = height;
    map.terrain = [](int x, int y) {
        if (x >= 15 && y >= 4 && y < 17)
            return static_cast<int>(T_COASTAL_SEA);
        const unsigned v = (static_cast<unsigned>(x) * 6151u + static_cast<unsigned>(y) * 98317u) * 2246822519u;
        return static_cast<int>((v >> 11) % TERRAIN_COUNT);
    };
    return map;
}

struct Case {
    UNIT_ABILITY ua;
    const myTable<bool>* prohibited;
    myList<XPOS> starts;
    int budget;
};

} // namespace

// Readers that stop and resume, near first and then far, read what the whole
// fill writes; a near reader settles only a little of it. Land, sea and air
// abilities over every terrain and a coast; a wall with gaps; a ring of
// starts partly on impassable or prohibited hexes; starts off the map,
// between hexes and given twice; no starts; budgets that stop the fill short.
TEST(ai2ReverseFill, ReadersStoppingAnywhereReadTheWholeFill)
{
    const int w = 23, h = 21;
    UnitTestGame game(MixedMap(w, h));
    XLogicMap& map = *game.data.logic_map;
    myTable<bool> open(w, h), wall(w, h);
    open.fill(false);
    wall.fill(false);
    for (int y = 0; y < h; ++y)
        wall(8 + (y & 1), y) = y % 7 != 3;
    wall(12, 10) = true;
    myList<XPOS> ring;
    map.GetCircumferenceHexes(XPOS(12, 10), 0, 1, ring);
    const myList<XPOS> startSets[] = {
        {XPOS(4, 6)},
        ring,
        {XPOS(18, 8), XPOS(-2, 4), XPOS(23, 0), XPOS(3, 8), XPOS(18, 8)},
        {},
    };
    ai2FillSteps steps;
    ai2ReverseFill fill;
    int bounded = 0, whole = 0;
    for (UNIT_ABILITY ua : {UA_LIGHT, UA_HEAVY, UA_AMPHIBIOUS, UA_NAVAL, UA_FLY})
        for (const myTable<bool>* prohibited : {&open, &wall})
            for (const myList<XPOS>& starts : startSets)
                for (int budget : {10050, 120, 35, 0}) {
                    SCOPED_TRACE(testing::Message() << "ability " << ua << " budget " << budget << " starts "
                                                    << starts.size() << (prohibited == &wall ? " wall" : ""));
                    myTable<int> expected;
                    map.GetNearestAreas(expected, ua, starts, 10, budget, true, *prohibited, IMPASSABLE_COST);
                    int reached = 0;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            reached += expected(x, y) < IMPASSABLE_COST ? 1 : 0;
                    ASSERT_TRUE(fill.Reset(&map, steps, ua, starts, 10, budget, *prohibited));
                    // Near a start first: the fill stops well short of the whole.
                    if (!starts.empty() && starts.front().x + 1 < w) {
                        const XPOS near(starts.front().x + 1, starts.front().y + 1);
                        EXPECT_EQ(fill.Need(near.x + near.y * w), expected(near.x, near.y));
                        if (reached > 100) {
                            EXPECT_LT(fill.Settled(), static_cast<size_t>(reached) / 4);
                            ++bounded;
                        }
                    }
                    // Then from the far corner back, each read resuming the fill.
                    for (int c = w * h - 1; c >= 0; c -= 3) {
                        ASSERT_EQ(fill.Need(c), expected(c % w, c / w)) << c % w << "," << c / w;
                        for (int k = c % 40 == 0 ? 0 : w * h; k < w * h; ++k) {
                            const int v = fill.Value(k);
                            ASSERT_TRUE(v == IMPASSABLE_COST || v == expected(k % w, k / w)) << k % w << "," << k / w;
                        }
                    }
                    fill.Finish();
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            ASSERT_EQ(fill.Value(x + y * w), expected(x, y)) << x << "," << y;
                    EXPECT_EQ(fill.Settled(), static_cast<size_t>(reached));
                    whole += reached > 100 ? 1 : 0;
                }
    EXPECT_GT(bounded, 10);
    EXPECT_GT(whole, 20);
}

// The transports' fills are kept while their budget falls: a fill read at a
// smaller budget gives the smaller fill's value wherever it is within that
// budget, and where it is not the smaller fill writes nothing.
TEST(ai2ReverseFill, AFillOfALargerBudgetHoldsTheSmallerOnesValuesWithinIt)
{
    const int w = 23, h = 21;
    UnitTestGame game(MixedMap(w, h));
    XLogicMap& map = *game.data.logic_map;
    myTable<bool> open(w, h);
    open.fill(false);
    ai2FillSteps steps;
    ai2ReverseFill fill;
    int cut = 0;
    for (UNIT_ABILITY ua : {UA_LIGHT, UA_HEAVY, UA_NAVAL})
        for (const myList<XPOS>& starts : {myList<XPOS>{XPOS(4, 6)}, myList<XPOS>{XPOS(18, 8), XPOS(20, 12)}}) {
            ASSERT_TRUE(fill.Reset(&map, steps, ua, starts, 10, 10060, open));
            fill.Finish();
            for (int budget : {10050, 90, 40}) {
                myTable<int> smaller;
                map.GetNearestAreas(smaller, ua, starts, 10, budget, true, open, IMPASSABLE_COST);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const int v = fill.Value(x + y * w);
                        ASSERT_EQ(v <= budget ? v : IMPASSABLE_COST, smaller(x, y))
                            << "ability " << ua << " budget " << budget << " at " << x << "," << y;
                        cut += v > budget && v < IMPASSABLE_COST ? 1 : 0;
                    }
            }
        }
    EXPECT_GT(cut, 100);
}

// The hopping abilities, no points a turn, a prohibited table of another
// size and a budget past the impassable cost are left to the logic map.
TEST(ai2ReverseFill, LeavesToTheLogicMapWhatItDoesNotFill)
{
    UnitTestGame game(MixedMap(12, 10));
    XLogicMap& map = *game.data.logic_map;
    myTable<bool> open(12, 10), other(5, 5);
    open.fill(false);
    other.fill(false);
    const myList<XPOS> starts{XPOS(2, 2)};
    ai2FillSteps steps;
    ai2ReverseFill fill;
    EXPECT_TRUE(fill.Reset(&map, steps, UA_LIGHT, starts, 10, 100, open));
    EXPECT_TRUE(fill.Ready());
    EXPECT_FALSE(fill.Reset(&map, steps, UA_HOP, starts, 10, 100, open));
    EXPECT_FALSE(fill.Ready());
    EXPECT_EQ(fill.Need(2 + 2 * 12), IMPASSABLE_COST);
    EXPECT_FALSE(fill.Reset(&map, steps, UA_HOP2, starts, 10, 100, open));
    EXPECT_FALSE(fill.Reset(&map, steps, UA_LIGHT, starts, 0, 100, open));
    EXPECT_FALSE(fill.Reset(&map, steps, UA_LIGHT, starts, 10, 100, other));
    EXPECT_FALSE(fill.Reset(&map, steps, UA_LIGHT, starts, 10, IMPASSABLE_COST, open));
}

// The walkers read the fill wherever they step where the logic map's fill,
// stopped once a hex and its neighbours are settled, runs to its end: one of
// them is a start past the budget or a hex no path enters. Stopped at any
// other, it leaves some of the whole fill unwritten.
TEST(ai2ReverseFill, TheLogicMapsFillStoppedAtACellSettledLastIsTheWholeFill)
{
    const int w = 23, h = 21;
    UnitTestGame game(MixedMap(w, h));
    XLogicMap& map = *game.data.logic_map;
    myTable<bool> wall(w, h);
    wall.fill(false);
    for (int y = 0; y < h; ++y)
        wall(8 + (y & 1), y) = y % 7 != 3;
    wall(12, 10) = true;
    myList<XPOS> ring, seaRing;
    map.GetCircumferenceHexes(XPOS(12, 10), 0, 1, ring);
    map.GetCircumferenceHexes(XPOS(16, 4), 0, 1, seaRing);
    ai2FillSteps steps;
    ai2ReverseFill fill;
    int last = 0, short_ = 0;
    for (UNIT_ABILITY ua : {UA_LIGHT, UA_HEAVY, UA_NAVAL})
        for (const myList<XPOS>& starts : {ring, seaRing}) {
            myTable<int> whole, stopped;
            map.GetNearestAreas(whole, ua, starts, 10, 10050, true, wall, IMPASSABLE_COST);
            ASSERT_TRUE(fill.Reset(&map, steps, ua, starts, 10, 10050, wall));
            for (int y = 0; y < h; ++y)
                for (int x = y & 1; x < w; x += 2) {
                    std::vector<int> needed{x + y * w};
                    bool settledLast = fill.SettledLast(x + y * w);
                    for (int side = 0; side < 6; ++side) {
                        const XPOS n(x + XLogicMap::pShifts[side].x, y + XLogicMap::pShifts[side].y);
                        if (map.IsValidXY(n.x, n.y)) {
                            needed.push_back(n.x + n.y * w);
                            settledLast = settledLast || fill.SettledLast(n.x + n.y * w);
                        }
                    }
                    map.GetNearestAreas(stopped, ua, starts, 10, 10050, true, wall, IMPASSABLE_COST, needed);
                    bool same = true;
                    for (int k = 0; k < w * h && same; ++k)
                        same = stopped(k % w, k / w) == whole(k % w, k / w);
                    if (settledLast) {
                        ASSERT_TRUE(same) << "ability " << ua << " at " << x << "," << y;
                    }
                    last += settledLast ? 1 : 0;
                    short_ += !settledLast && !same ? 1 : 0;
                }
        }
    EXPECT_GT(last, 100);
    EXPECT_GT(short_, 50);
}

// The fill from start costs is the logic map's, cell for cell: costs from a
// forward fill and scattered ones, some on hexes the ability never enters
// (which keep the least of their cost and their neighbours'), some past the
// budget or near IMPASSABLE_COST; with and without a sea cost; a wall.
TEST(ai2ReverseFill, AFillFromStartCostsIsTheLogicMaps)
{
    const int w = 23, h = 21;
    UnitTestGame game(MixedMap(w, h));
    XLogicMap& map = *game.data.logic_map;
    myTable<bool> open(w, h), wall(w, h);
    open.fill(false);
    wall.fill(false);
    for (int y = 0; y < h; ++y)
        wall(8 + (y & 1), y) = y % 7 != 3;
    myTable<int> forward, scattered(w, h), none(w, h);
    map.GetNearestAreas(forward, UA_AMPHIBIOUS, myList<XPOS>{XPOS(2, 2), XPOS(20, 10)}, 10, 60, false, open,
                        IMPASSABLE_COST);
    none.fill(IMPASSABLE_COST);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned v = static_cast<unsigned>(x * 7919 + y * 104729) % 97;
            scattered(x, y) = v < 60 ? IMPASSABLE_COST : v < 94 ? static_cast<int>(v) * 13 : IMPASSABLE_COST - 1 - static_cast<int>(v);
        }
    ai2FillSteps steps;
    ai2ReverseFill fill;
    int walledKept = 0;
    for (UNIT_ABILITY ua : {UA_LIGHT, UA_HEAVY, UA_AMPHIBIOUS, UA_NAVAL, UA_FLY})
        for (const myTable<bool>* prohibited : {&open, &wall})
            for (const myTable<int>* costs : {&forward, &scattered, &none})
                for (int seaCost : {20, IMPASSABLE_COST})
                    for (int budget : {10000, 60}) {
                        SCOPED_TRACE(testing::Message() << "ability " << ua << " sea " << seaCost << " budget "
                                                        << budget << (prohibited == &wall ? " wall" : "")
                                                        << (costs == &forward ? " forward" : costs == &none ? " none" : ""));
                        myTable<int> expected, got;
                        map.GetNearestAreas(expected, ua, *costs, 10, budget, true, *prohibited, seaCost);
                        ASSERT_TRUE(fill.FillFromCosts(&map, steps, ua, *costs, 10, budget, *prohibited, seaCost, got));
                        ASSERT_EQ(got.width(), w);
                        ASSERT_EQ(got.height(), h);
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x) {
                                ASSERT_EQ(got(x, y), expected(x, y)) << x << "," << y;
                                walledKept += (*costs)(x, y) < IMPASSABLE_COST && expected(x, y) < (*costs)(x, y) &&
                                                      map.GetCostOfMovingNOVALIDCHECK(XPOS(x, y), ua) >= IMPASSABLE_COST
                                                  ? 1
                                                  : 0;
                            }
                    }
    EXPECT_GT(walledKept, 10);
    myTable<int> out;
    EXPECT_FALSE(fill.FillFromCosts(&map, steps, UA_HOP, forward, 10, 100, open, 20, out));
    EXPECT_FALSE(fill.FillFromCosts(&map, steps, UA_LIGHT, myTable<int>(3, 3), 10, 100, open, 20, out));
    EXPECT_FALSE(fill.FillFromCosts(&map, steps, UA_LIGHT, forward, 10, 0, open, 20, out));
    EXPECT_EQ(out.width(), 0);
}
