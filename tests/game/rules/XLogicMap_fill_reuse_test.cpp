// A table handed back to the next fill is cleared only where the last fill
// wrote; the results must be those of a fill into a new table.
#include <gtest/gtest.h>

#include <random>

#include "support/LogicMapTestMaps.h"
#include "game/rules/XLogicMap.h"

using namespace Windows;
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
