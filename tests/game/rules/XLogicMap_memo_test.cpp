// A map that keeps its search answers must answer as one that does not,
// also when a table or the map changes between two identical questions;
// the form that is never kept answers as the kept one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/XLogicMap.h"
#include "support/LogicMapTestMaps.h"

using namespace Windows;
using korvane_test::loadBytes;
using korvane_test::logicMapBytes;

namespace {

const int W = 9;
const int H = 15;

// Plain land with a forest band; `shift` moves the band, so a second map
// of the same size answers differently.
std::string bandBytes(int shift)
{
    return logicMapBytes(W, H, [shift](int x, int y) { return (x + shift) % 4 == 2 && y > 2 ? 6 : 3; },
                         [](int, int) { return 0; });
}

// Everything a form hands back, as text.
std::string Ask(XLogicMap& map, const myTable<bool>& prohibited, const myTable<bool>& goals)
{
    std::string text;
    const auto steps = [&text](const myList<PandR>& list) {
        for (const PandR& e : list)
            text += std::to_string(e.x) + "," + std::to_string(e.y) + ":" + std::to_string(e.cost) + " ";
        text += "| ";
    };
    const auto hexes = [&text](const myList<XPOS>& list) {
        for (const XPOS& p : list)
            text += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
        text += "| ";
    };
    const XPOS start(0, 0);
    const myList<XPOS> starts{XPOS(0, 0), XPOS(8, 2)};
    myList<PandR> path;
    myList<XPOS> area;
    text += std::to_string(map.GetOptimalPathAndCost(path, UA_HEAVY, start, XPOS(8, 14), 20, 400, prohibited, 0));
    steps(path);
    text += std::to_string(map.GetOptimalPathAndCost(path, UA_HEAVY, starts, XPOS(4, 12), 20, 400, prohibited, 1));
    steps(path);
    text += std::to_string(map.GetOptimalPathAndCost(path, UA_LIGHT, start, goals, 10, 400, prohibited, false,
                                                     IMPASSABLE_COST));
    steps(path);
    text += std::to_string(map.GetOptimalPathAndCost(path, UA_LIGHT, starts, goals, 10, 400, prohibited, true,
                                                     IMPASSABLE_COST));
    steps(path);
    map.GetNearestAreas(path, UA_HEAVY, starts, 20, 60, false, prohibited, true, false);
    steps(path);
    map.GetNearestAreas(area, UA_HEAVY, starts, 20, 60, true, prohibited, false, true);
    hexes(area);
    map.GetNearestAreas(area, UA_LIGHT, start, 10, 50, false, prohibited, true, false);
    hexes(area);
    // The form that is never kept answers as the one-hex form.
    myList<XPOS> unkept;
    map.GetNearestAreasUnkept(unkept, UA_LIGHT, start, 10, 50, prohibited, true, false);
    EXPECT_EQ(unkept, area);
    map.GetNearestAreasUnkept(unkept, UA_HEAVY, XPOS(8, 2), 20, 60, prohibited, false, true);
    map.GetNearestAreas(area, UA_HEAVY, XPOS(8, 2), 20, 60, false, prohibited, false, true);
    EXPECT_EQ(unkept, area);
    return text;
}

} // namespace

TEST(XLogicMapMemo, ChangedTablesAndMapsGetFreshAnswers)
{
    XLogicMap kept;
    XLogicMap plain;
    ASSERT_TRUE(loadBytes(kept, bandBytes(0)));
    ASSERT_TRUE(loadBytes(plain, bandBytes(0)));
    kept.KeepSearchAnswers(true);
    ASSERT_TRUE(kept.KeepsSearchAnswers());

    myTable<bool> prohibited(W, H);
    prohibited.fill(false);
    myTable<bool> goals(W, H);
    goals.fill(false);
    goals(6, 10) = true;

    const std::string first = Ask(plain, prohibited, goals);
    EXPECT_EQ(Ask(kept, prohibited, goals), first);
    EXPECT_EQ(Ask(kept, prohibited, goals), first);   // from the kept answers

    // The same table objects, new contents.
    for (int y = 0; y < 12; ++y)
        prohibited(4, y) = (y % 2) == 0;
    goals(6, 10) = false;
    goals(2, 8) = true;
    const std::string second = Ask(plain, prohibited, goals);
    ASSERT_NE(second, first);
    EXPECT_EQ(Ask(kept, prohibited, goals), second);

    // Another map under the same questions.
    ASSERT_TRUE(loadBytes(kept, bandBytes(1)));
    ASSERT_TRUE(loadBytes(plain, bandBytes(1)));
    const std::string third = Ask(plain, prohibited, goals);
    ASSERT_NE(third, second);
    EXPECT_TRUE(kept.KeepsSearchAnswers());
    EXPECT_EQ(Ask(kept, prohibited, goals), third);

    kept.KeepSearchAnswers(false);
    EXPECT_FALSE(kept.KeepsSearchAnswers());
    EXPECT_EQ(Ask(kept, prohibited, goals), third);
}
