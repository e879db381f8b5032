// A table handed back to the next fill is cleared only where the last fill
// wrote; the results must be those of a fill into a new table.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/LogCapture.h"
#include "support/LogicMapTestMaps.h"
#include "game/rules/XLogicMap.h"

using namespace Windows;
using korvane_test::AssertCapture;
using korvane_test::loadBytes;
using korvane_test::logicMapBytes;

namespace {

bool SameTables(const myTable<int>& a, const myTable<int>& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a(x, y) != b(x, y))
                return false;
    return true;
}

// Land, hills, coastal sea and open sea in a fixed pattern.
void LoadMixedMap(XLogicMap& map)
{
    ASSERT_TRUE(loadBytes(
        map, logicMapBytes(
                 24, 30,
                 [](int x, int y) {
                     return (x * 7 + y * 3) % 5 == 0 ? 1 : (x + y) % 9 == 0 ? 6 : 2;
                 },
                 [](int x, int) { return x < 12 ? 1 : 2; })));
}

struct Fill {
    UNIT_ABILITY ua;
    int a, b;
    bool reverse;
    myList<XPOS> starts;
};

Fill RandomFill(std::mt19937& random)
{
    Fill f;
    f.ua = static_cast<UNIT_ABILITY>(random() % UNIT_ABILITY_COUNT);
    f.a = f.ua == UA_HOP || f.ua == UA_HOP2 ? 30 : 10 * (1 + static_cast<int>(random() % 3));
    f.b = static_cast<int>(random() % 4) * f.a;     // 0: the starts only
    f.reverse = random() % 2 == 0;
    for (int k = 0; k < 1 + static_cast<int>(random() % 2); ++k) {
        const int y = static_cast<int>(random() % 30);
        const int x = static_cast<int>(random() % 12) * 2 + (y & 1);
        f.starts.push_back(XPOS(x, y));
    }
    return f;
}

} // namespace

TEST(LogicMapFillReuse, AReusedTableMatchesANewOneFillAfterFill)
{
    XLogicMap map;
    XLogicMap other;    // fills new tables only
    LoadMixedMap(map);
    LoadMixedMap(other);
    myTable<bool> none(map.GetWidth(), map.GetHeight());
    none.fill(false);
    myTable<int> reused;
    std::mt19937 random(7);
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        const Fill f = RandomFill(random);
        // The caller sometimes writes into the table between fills.
        if (i % 7 == 3)
            reused(f.starts.front().x, f.starts.front().y) = 5;
        map.GetNearestAreas(reused, f.ua, f.starts, f.a, f.b, f.reverse, none, IMPASSABLE_COST);
        myTable<int> fresh;
        other.GetNearestAreas(fresh, f.ua, f.starts, f.a, f.b, f.reverse, none, IMPASSABLE_COST);
        ASSERT_TRUE(SameTables(reused, fresh));
    }
}

// Fills taking turns over more tables than the map remembers, the caller
// writing into one or copying one over another between fills.
TEST(LogicMapFillReuse, TablesTakingTurnsMatchNewOnes)
{
    XLogicMap map;
    XLogicMap other;
    LoadMixedMap(map);
    LoadMixedMap(other);
    myTable<bool> none(map.GetWidth(), map.GetHeight());
    none.fill(false);
    myTable<int> tables[6];
    std::mt19937 random(13);
    for (int i = 0; i < 600; ++i) {
        SCOPED_TRACE(i);
        const Fill f = RandomFill(random);
        const int t = static_cast<int>(random() % (i < 300 ? 3 : 6));
        myTable<int>& reused = tables[t];
        if (i % 5 == 2 && reused.width() > 0)
            reused(f.starts.front().x, f.starts.front().y) = 5;
        if (i % 11 == 4)
            reused = tables[(t + 1) % 6];
        map.GetNearestAreas(reused, f.ua, f.starts, f.a, f.b, f.reverse, none, IMPASSABLE_COST);
        myTable<int> fresh;
        other.GetNearestAreas(fresh, f.ua, f.starts, f.a, f.b, f.reverse, none, IMPASSABLE_COST);
        ASSERT_TRUE(SameTables(reused, fresh));
    }
}

TEST(LogicMapFillReuse, ANewTableInTheOldOnesPlaceIsClearedWhole)
{
    XLogicMap map;
    XLogicMap other;
    LoadMixedMap(map);
    LoadMixedMap(other);
    myTable<bool> none(map.GetWidth(), map.GetHeight());
    none.fill(false);
    std::mt19937 random(11);
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        const Fill f = RandomFill(random);
        // Likely the same address and the same cells as the last round's.
        myTable<int> zeros(map.GetWidth(), map.GetHeight());
        map.GetNearestAreas(zeros, f.ua, f.starts, f.a, f.b, f.reverse, none, IMPASSABLE_COST);
        myTable<int> fresh;
        other.GetNearestAreas(fresh, f.ua, f.starts, f.a, f.b, f.reverse, none, IMPASSABLE_COST);
        ASSERT_TRUE(SameTables(zeros, fresh));
    }
}

// A fill stopped once its needed cells are settled: every cell it wrote,
// the needed ones among them, holds the whole fill's value, every other
// one IMPASSABLE_COST; it says it ran to its end only when it did (a
// needed cell out of reach), and a whole fill is then the same table.
TEST(LogicMapFillReuse, AStoppedFillHoldsTheWholeFillsValuesWhereItWrote)
{
    XLogicMap maps[2];   // the stopped fills, the whole ones
    for (XLogicMap& m : maps)
        LoadMixedMap(m);
    XLogicMap& map = maps[0];
    XLogicMap& other = maps[1];
    const myTable<bool> none(map.GetWidth(), map.GetHeight());   // new cells are false
    std::mt19937 random(23);
    const int cells = map.GetWidth() * map.GetHeight();
    int stopped = 0, ranOut = 0;
    myTable<int> reused;
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        const Fill f = RandomFill(random);
        myTable<int> whole;
        other.GetNearestAreas(whole, f.ua, f.starts, f.a, f.b, f.reverse, none, IMPASSABLE_COST);
        // Mostly cells the whole fill reaches, now and then any cell.
        std::vector<int> reached;
        for (int c = 0; c < cells; ++c)
            if (whole(c % map.GetWidth(), c / map.GetWidth()) != IMPASSABLE_COST)
                reached.push_back(c);
        std::vector<int> needed;
        for (int k = 0; k < 1 + static_cast<int>(random() % 4); ++k)
            needed.push_back(random() % 5 == 0 || reached.empty()
                                 ? static_cast<int>(random() % static_cast<unsigned>(cells))
                                 : reached[random() % reached.size()]);
        needed.push_back(needed.front());   // asked twice
        const bool ran = map.GetNearestAreas(reused, f.ua, f.starts, f.a, f.b, f.reverse, none, IMPASSABLE_COST,
                                             needed);
        bool unreached = false;
        for (int c : needed)
            unreached = unreached || whole(c % map.GetWidth(), c / map.GetWidth()) == IMPASSABLE_COST;
        int differ = 0;
        for (int y = 0; y < map.GetHeight(); ++y)
            for (int x = 0; x < map.GetWidth(); ++x) {
                if (reused(x, y) != IMPASSABLE_COST) {
                    ASSERT_EQ(reused(x, y), whole(x, y)) << x << "," << y;
                }
                differ += reused(x, y) != whole(x, y);
            }
        for (int c : needed)
            ASSERT_EQ(reused(c % map.GetWidth(), c / map.GetWidth()), whole(c % map.GetWidth(), c / map.GetWidth()));
        if (unreached) {
            ASSERT_TRUE(ran);
        }
        if (ran) {
            ASSERT_EQ(differ, 0);
        }
        stopped += differ > 0;
        ranOut += ran && unreached;
    }
    EXPECT_GT(stopped, 50);   // the stop really leaves cells out
    EXPECT_GT(ranOut, 10);
}

namespace {

// Steppe and forest with a coastal sea hex every sixth column and row, so
// no two sea hexes touch and even a negative sea cost makes no cheaper
// round trip.
void LoadSparseSeaMap(XLogicMap& map)
{
    ASSERT_TRUE(loadBytes(
        map, logicMapBytes(
                 24, 30,
                 [](int x, int y) { return x % 6 == 0 && y % 6 == 0 ? 1 : (x + 2 * y) % 7 == 0 ? 6 : 2; },
                 [](int, int) { return 0; })));
}

// The fill's values by relaxing every hex until nothing improves: what a
// fill writes, whatever order its search settles hexes in.
myTable<int> RelaxedFill(const XLogicMap& map, UNIT_ABILITY ua, const myList<XPOS>& starts, int b,
                         bool reverse, const myTable<bool>& prohibited, int seaCost)
{
    const int w = map.GetWidth(), h = map.GetHeight();
    auto step = [&](int x, int y) {
        return seaCost != IMPASSABLE_COST && map.GetTerrain(XPOS(x, y)) == T_COASTAL_SEA
                   ? seaCost
                   : XLogicMap::std_terrains[map.GetTerrain(XPOS(x, y))][ua];
    };
    // A hex is entered only below IMPASSABLE_COST; a start is there at any
    // cost, so the unreached mark is apart from the costs.
    std::vector<long long> raw((size_t)w * (size_t)h, IMPASSABLE_COST);
    std::vector<char> reached((size_t)w * (size_t)h, 0);
    for (const XPOS& s : starts) {
        raw[(size_t)(s.x + s.y * w)] = reverse ? step(s.x, s.y) : 0;
        reached[(size_t)(s.x + s.y * w)] = 1;
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const long long c = raw[(size_t)(x + y * w)];
                if (!reached[(size_t)(x + y * w)] || !map.IsValidXY(x, y) || (reverse && c > b))
                    continue;
                for (int side = 0; side < 6; ++side) {
                    const XPOS n = XLogicMap::Neighbour(XPOS(x, y), side);
                    if (!map.IsValidXY(n.x, n.y) || prohibited(n.x, n.y))
                        continue;
                    const long long cand = c + step(n.x, n.y);
                    const size_t to = (size_t)(n.x + n.y * w);
                    if ((!reverse && cand > b) || cand >= raw[to])
                        continue;
                    raw[to] = cand;
                    reached[to] = 1;
                    changed = true;
                }
            }
    }
    myTable<int> out(w, h);
    out.fill(IMPASSABLE_COST);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (reached[(size_t)(x + y * w)])
                out(x, y) = (int)(raw[(size_t)(x + y * w)] - (reverse ? step(x, y) : 0));
    return out;
}

} // namespace

// The table fills settle hexes by cost through buckets near the cheapest
// entry and a heap beyond; costs past the buckets (impassable steps of a
// reverse fill, dear sea), sea costs below a step and a stopped fill's
// leftovers must all give the relaxed values. A negative sea cost cannot go
// through the buckets: it is searched as the path searches are.
TEST(LogicMapFillReuse, TableFillsGiveTheRelaxedValuesWhateverTheCosts)
{
    XLogicMap map;
    LoadSparseSeaMap(map);
    myTable<bool> prohibited(map.GetWidth(), map.GetHeight());
    prohibited.fill(false);
    for (int y = 10; y < 20; ++y)
        prohibited(8 + (y & 1), y) = true;
    struct Case {
        UNIT_ABILITY ua;
        int b;
        bool reverse;
        int seaCost;
    };
    const Case cases[] = {
        {UA_LIGHT, 300, false, IMPASSABLE_COST},
        {UA_LIGHT, 300, true, IMPASSABLE_COST},     // steps onto the sea at the impassable cost
        {UA_HEAVY, 500, true, 130},                 // a sea step past the buckets
        {UA_HEAVY, 500, false, 130},
        {UA_AMPHIBIOUS, 200, false, 0},
        {UA_LIGHT, 400, false, 3},
        {UA_LIGHT, 400, true, -4},
        {UA_HEAVY, 400, false, -4},
    };
    AssertCapture asserts;
    std::mt19937 random(31);
    myTable<int> reused;
    for (const Case& c : cases)
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(testing::Message() << "ability " << c.ua << " reverse " << c.reverse << " sea " << c.seaCost
                                            << " round " << round);
            myList<XPOS> starts;
            for (int k = 0; k < 1 + round % 3; ++k) {
                const int y = static_cast<int>(random() % 30);
                starts.push_back(XPOS(static_cast<int>(random() % 12) * 2 + (y & 1), y));
            }
            const myTable<int> relaxed = RelaxedFill(map, c.ua, starts, c.b, c.reverse, prohibited, c.seaCost);
            // Every other round a stopped fill leaves entries behind first.
            if (round % 2) {
                const std::vector<int> needed{starts.front().x + starts.front().y * map.GetWidth()};
                map.GetNearestAreas(reused, c.ua, starts, 10, c.b, c.reverse, prohibited, c.seaCost, needed);
            }
            map.GetNearestAreas(reused, c.ua, starts, 10, c.b, c.reverse, prohibited, c.seaCost);
            ASSERT_TRUE(SameTables(reused, relaxed));
        }
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}
