// The combat move search on a small open map: joint steps towards higher
// desirability, issued so that every move is accepted, never a swap.
#include "game/ai2/ai2TacticOptimizer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Ai2TestGame.h"
#include "game/ai2/ai2Move.h"
#include "game/rules/XHistory.h"
#include "game/rules/XUnit.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

struct Mover {
    XPOS at;
    // Hexes not listed get -1.0 in the table, so even a listed 0.0 beats an unlisted neighbour.
    std::map<std::pair<int, int>, double> wants;  // desirability by hex; else -1
    // The index of another unit in the same list, or -1 for none.
    int carrier = -1;
    int group = 0;
};

// The movers become records in the same order, so an index in a test's list is also the index in
// units. A test may still change records or close hexes before it calls Run, and checks the
// outcome afterwards.
struct Search {
    explicit Search(const std::vector<Mover>& movers) : game(TinyMap{}, 1)
    {
        game.data.game_phase = GPH_COMBAT;
        prohibited.resize(8, 8);
        prohibited.fill(false);
        units.resize(static_cast<int>(movers.size()));
        for (int i = 0; i < units.size(); ++i) {
            const Mover& m = movers[static_cast<size_t>(i)];
            ai2TacticMyUnit& r = units[i];
            r.pUnit = game.place(U_AMPHIBIA, m.at.x, m.at.y);
            // Slot 0 holds the start, so step s leads from aPath[s - 1] to aPath[s].
            r.aPath[0] = m.at;
            r.aMP[0] = r.pUnit->GetMP(0);
            r.nCarrier = m.carrier;
            r.nGroup = m.group;
            r.pTblDes = std::make_shared<ai2HexTable<double>>(8, 8);
            r.pTblDes->fill(-1.0);
            for (const auto& [hex, v] : m.wants)
                (*r.pTblDes)(hex.first, hex.second) = v;
        }
    }

    // The enemy list is empty, so the wishes, the closed hexes and the other units decide the
    // moves. The capture has to exist before the search starts, or its asserts would be missed.
    void Run()
    {
        AssertCapture asserts;
        myVector<ai2TacticEnUnit> none;
        ai2TacticOptimizer(game.data.logic_map, &game.data)
            .GenerateMoves(units, none, 0, prohibited);
        EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
    }

    // Every step was issued and accepted, and no two units traded hexes.
    void ExpectSoundSteps() const
    {
        for (int i = 0; i < units.size(); ++i) {
            const ai2TacticMyUnit& r = units[i];
            // The unit's real position must match the last one in its record; a refused move would
            // leave the two apart.
            EXPECT_EQ(r.pUnit->GetPos(), r.Pos()) << i;
            for (int k = 0; k < units.size(); ++k)
                for (int s = 1; s <= r.nStep && k != i; ++s)
                    EXPECT_FALSE(r.aPath[s] == units[k].aPath[s - 1] &&
                                 units[k].aPath[s] == r.aPath[s - 1])
                        << i << " and " << k << " swap in step " << s;
        }
    }

    Ai2TestGame game;
    myTable<bool> prohibited;
    myVector<ai2TacticMyUnit> units;
};

} // namespace

TEST(ai2TacticOptimizer, UnitsThatWantEachOthersHexesAreNeverSwapped)
{
    // Staying is worth 0, a detour -1 and the other's hex 10, so only the forbidden trade would
    // raise both.
    Search s({{XPOS(2, 2), {{{3, 3}, 10.0}, {{2, 2}, 0.0}}},
              {XPOS(3, 3), {{{2, 2}, 10.0}, {{3, 3}, 0.0}}}});
    s.Run();
    s.ExpectSoundSteps();
}

TEST(ai2TacticOptimizer, AUnitEntersAHexOnlyAfterItsHolderLeft)
{
    // The more expensive kinds go first; both want to move one hex along.
    Search s({{XPOS(2, 2), {{{3, 3}, 5.0}}}, {XPOS(3, 3), {{{4, 4}, 5.0}}}});
    s.Run();
    s.ExpectSoundSteps();
    EXPECT_EQ(s.units[0].pUnit->GetPos(), XPOS(3, 3));
    EXPECT_EQ(s.units[1].pUnit->GetPos(), XPOS(4, 4));
    // One step takes unit 0 from -1 to 5, and every hex around its new place is worth -1 again.
    EXPECT_EQ(s.units[0].nStep, 1);
}

TEST(ai2TacticOptimizer, NoStepWhenNothingImproves)
{
    Search s({{XPOS(2, 2), {{{2, 2}, 1.0}}}, {XPOS(5, 5), {{{5, 5}, 1.0}}}});
    s.Run();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(s.units[i].nStep, 0);
    EXPECT_TRUE(s.game.data.turn_history->GetCommands().empty());
}

TEST(ai2TacticOptimizer, OthersStayAndCloseTheirHexes)
{
    // Unit 0 would like the hexes of a transport-group unit (1) and of a
    // passenger waiting outside for its transport (2); its other
    // neighbours are closed but one.
    Search s({{XPOS(3, 3), {{{4, 4}, 9.0}, {{2, 2}, 8.0}, {{4, 2}, 1.0}}},
              {XPOS(4, 4), {{{5, 5}, 9.0}}, -1, -1},
              {XPOS(2, 2), {{{1, 1}, 9.0}}, 1, -1}});
    // Of the six neighbours of (3, 3) these three are closed and two are occupied, which leaves
    // (4, 2).
    for (const XPOS& p : {XPOS(3, 1), XPOS(3, 5), XPOS(2, 4)})
        s.prohibited(p.x, p.y) = true;
    s.Run();
    s.ExpectSoundSteps();
    EXPECT_EQ(s.units[1].pUnit->GetPos(), XPOS(4, 4));
    EXPECT_EQ(s.units[2].pUnit->GetPos(), XPOS(2, 2));
    // The wish of 1 wins over staying at -1, because the hexes worth 9 and 8 stay occupied.
    EXPECT_EQ(s.units[0].aPath[1], XPOS(4, 2));
}

TEST(ai2TacticOptimizer, AFullPathTakesNoEighthStep)
{
    Search s({{XPOS(2, 2), {{{3, 3}, 5.0}}}});
    ai2TacticMyUnit& r = s.units[0];
    for (int i = 1; i < ai2TacticMyUnit::PATH_SIZE; ++i) {
        r.aPath[i] = r.aPath[0];
        r.aMP[i] = r.aMP[0];
    }
    // The last slot is now in use. The neighbour is worth 5 against -1 here, so only the full path
    // can hold the unit back.
    r.nStep = ai2TacticMyUnit::PATH_SIZE - 1;
    s.Run();
    EXPECT_EQ(r.nStep, ai2TacticMyUnit::PATH_SIZE - 1);
    EXPECT_EQ(r.pUnit->GetPos(), XPOS(2, 2));
}
