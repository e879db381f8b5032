// The resumable reverse fill against the rules' whole list fill.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/ai/AITestGame.h"
#include "game/ai/aiReverseFill.h"
#include "game/rules/XLogicMap.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Cell -> what the whole fill lists there, -1 where nothing.
std::vector<int> WholeFill(XLogicMap& map, UNIT_ABILITY ua, const myList<XPOS>& starts, int budget,
                           const myTable<bool>& prohibited)
{
    myList<PandR> list;
    map.GetNearestAreas(list, ua, starts, 10, budget, true, prohibited, true, false);
    std::vector<int> costs(static_cast<size_t>(map.GetWidth()) * map.GetHeight(), -1);
    for (const PandR& h : list) {
        int& c = costs[static_cast<size_t>(h.y) * map.GetWidth() + h.x];
        EXPECT_EQ(c, -1) << "listed twice: " << h.x << "," << h.y;
        c = h.cost;
    }
    return costs;
}

} // namespace

// Every cell read, in any order and by readers that stop and resume, holds
// what the whole fill lists: land, sea and air abilities over mixed terrain
// and coast, walls with gaps, a prohibited start, starts off the map and on
// impassable terrain or of odd parity, a prohibited table smaller than the
// map, a budget that stops the fill short.
TEST(aiReverseFill, EveryCellReadIsTheWholeFillsAfterAnyReadsBefore)
{
    const int w = 40, h = 24;
    const int kinds[] = {3, 4, 6, 3, 7, 4, 5, 3, 6};
    AITestGame game(w, h, [&](int x, int y) {
        return x >= 30 && y >= 6 ? T_COASTAL_SEA : kinds[(x * 7 + y * 5) % 9];
    });
    XLogicMap& map = *game.data.logic_map;
    myTable<bool> walls(w, h), small(12, 10);
    walls.fill(false);
    small.fill(false);
    for (int y = 0; y < h; ++y)
        if (y % 6 != 2 && y % 6 != 3)
            walls(18 + (y & 1), y) = true;
    walls(4, 4) = true;
    for (int x = 0; x < 12; ++x)
        small(x, 5 + (x & 1)) = x != 7;
    const myTable<bool>* tables[] = {&walls, &small};
    const myList<XPOS> startSets[] = {
        {XPOS(4, 4)},                                        // a prohibited start
        {XPOS(26, 12), XPOS(28, 12), XPOS(27, 13)},          // a small area
        {XPOS(34, 10), XPOS(-2, 4), XPOS(40, 0), XPOS(3, 8)}, // sea, off the map, odd parity
    };
    const UNIT_ABILITY abilities[] = {UA_LIGHT, UA_HEAVY, UA_AMPHIBIOUS, UA_NAVAL, UA_FLY};
    const int budgets[] = {8421504, 60};
    int spread = 0;
    for (UNIT_ABILITY ua : abilities)
        for (const myTable<bool>* prohibited : tables)
            for (const myList<XPOS>& starts : startSets)
                for (int budget : budgets) {
                    SCOPED_TRACE(testing::Message() << "ability " << ua << " budget " << budget << " starts "
                                                    << starts.front().x << "," << starts.front().y
                                                    << (prohibited == &small ? " small table" : ""));
                    ASSERT_TRUE(aiReverseFill::Serves(map, ua, starts, 10));
                    const std::vector<int> whole = WholeFill(map, ua, starts, budget, *prohibited);
                    size_t listed = 0;
                    for (int c : whole)
                        listed += c >= 0 ? 1 : 0;
                    const auto steps = std::make_shared<const std::vector<int>>(aiReverseFill::StepsOf(map, ua));
                    // One reader at a start, then another over every cell
                    // from the far end; and a fresh fill read from the far end.
                    aiReverseFill resumed(map, steps, starts, budget, *prohibited);
                    const XPOS near = starts.front();
                    const int first = near.y * w + near.x;
                    if (near.x >= 0 && near.x < w) {
                        EXPECT_EQ(resumed.CostAt(first), whole[static_cast<size_t>(first)]);
                        if (starts.size() == 1) {
                            EXPECT_EQ(resumed.Settled(), 1u);
                        }
                    }
                    aiReverseFill fresh(map, steps, starts, budget, *prohibited);
                    for (int c = w * h - 1; c >= 0; --c) {
                        EXPECT_EQ(resumed.CostAt(c), whole[static_cast<size_t>(c)]) << c % w << "," << c / w;
                        EXPECT_EQ(fresh.CostAt(c), whole[static_cast<size_t>(c)]) << c % w << "," << c / w;
                    }
                    EXPECT_EQ(resumed.Settled(), listed);
                    spread += listed > 100 ? 1 : 0;
                }
    EXPECT_GT(spread, 20);
}

// Hops, no points a turn and a start given twice take the list form.
TEST(aiReverseFill, ServesStepsFromDistinctStartsOnly)
{
    AITestGame game(12, 12);
    const XLogicMap& map = *game.data.logic_map;
    const myList<XPOS> one{XPOS(2, 2)};
    const myList<XPOS> twice{XPOS(2, 2), XPOS(4, 4), XPOS(2, 2)};
    const myList<XPOS> outsideTwice{XPOS(-1, 2), XPOS(-1, 2), XPOS(4, 4)};
    EXPECT_TRUE(aiReverseFill::Serves(map, UA_LIGHT, one, 10));
    EXPECT_TRUE(aiReverseFill::Serves(map, UA_FLY, one, 1));
    EXPECT_TRUE(aiReverseFill::Serves(map, UA_LIGHT, outsideTwice, 10));
    EXPECT_FALSE(aiReverseFill::Serves(map, UA_LIGHT, twice, 10));
    EXPECT_FALSE(aiReverseFill::Serves(map, UA_HOP, one, 10));
    EXPECT_FALSE(aiReverseFill::Serves(map, UA_HOP2, one, 10));
    EXPECT_FALSE(aiReverseFill::Serves(map, UA_LIGHT, one, 0));
}
