// Kinds, the shared formulas, money phases and virtual units.
#include "game/ai2/ai2Kinds.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/ai2/Ai2TestGame.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

// A tolerance of 0.0 asks for the exact value. The inexact figures fit exp(-2t/7): exp(-30/7) is
// 0.01376, and backwards 3.5 * ln(1e7) is 56.41 turns. The two cutoffs differ, though: efficiency
// drops to zero just past 15 turns, while turns are still worked out down to an efficiency of
// 1e-7. The transform halves its argument at 0.999 and 1 but gives 0.75 at 2.
TEST(ai2Formulas, MatchTheirTable)
{
    struct Case {
        const char* what;
        double got;
        double want;
        double tolerance;
    } cases[] = {
        {"efficiency at 15 turns", _GetEfficiency(15.0), 0.01376, 1e-5},
        {"efficiency just past 15", _GetEfficiency(15.000001), 0.0, 0.0},
        {"efficiency at 0", _GetEfficiency(0.0), 1.0, 0.0},
        {"turns of 0", _GetTurns(0.0), 16843009.0, 0.0},
        {"turns just below 1e-7", _GetTurns(9.9e-8), 16843009.0, 0.0},
        {"turns of 1e-7", _GetTurns(1e-7), 56.41, 0.005},
        {"turns of 1", _GetTurns(1.0), 0.0, 0.0},
        {"transform of 1", GetMTransform(1.0), 0.5, 0.0},
        {"transform of 0.999", GetMTransform(0.999), 0.4995, 1e-12},
        {"transform of 2", GetMTransform(2.0), 0.75, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.got, c.want, c.tolerance) << c.what;
}

TEST(ai2Formulas, MoneyPhasesOnlyForTheBuyingPhases)
{
    EXPECT_EQ(GetGamePhase(GPH_GUERILLA), MPH_GUERILLA);
    EXPECT_EQ(GetGamePhase(GPH_DEPLOYMENT), MPH_DEPLOYMENT);
    EXPECT_EQ(GetGamePhase(GPH_DISCLOSE), MPH_DISCLOSE);
    AssertCapture asserts;
    // Combat has no money phase, so the answer is MPH_ALL together with one assert.
    EXPECT_EQ(GetGamePhase(GPH_COMBAT), MPH_ALL);
    EXPECT_EQ(asserts.lines.size(), 1u);
    // The overload is picked by the argument's type, so the same name converts back.
    EXPECT_EQ(GetGamePhase(MPH_DEPLOYMENT), GPH_DEPLOYMENT);
}

TEST(ai2Typer, TranslatesBothWaysForEachRace)
{
    const ai2Typer humans(HUMANS), aliens(ALIENS);
    EXPECT_EQ(humans.GetRealUnit(UK_NTRN), U_NTRANSP);
    EXPECT_EQ(aliens.GetRealUnit(UK_NTRN), U_NTRANSP_A);
    EXPECT_EQ(aliens.GetRealUnit(UK_STEP), U_HBOT_A);
    // The race decides only which real unit a kind stands for; a type of either race has the same
    // kind in both typers.
    for (const ai2Typer* t : {&humans, &aliens}) {
        EXPECT_EQ(t->GetKind(U_NTRANSP), UK_NTRN);
        EXPECT_EQ(t->GetKind(U_CARRIER), UK_CARR);
        EXPECT_EQ(t->GetKind(U_MORTAR_A), UK_MORT);
        EXPECT_EQ(t->GetKind(U_HBOT), UK_STEP);
    }
    // Every type has a defined kind, and no ground or naval kind is given
    // to a type nobody buys.
    EXPECT_EQ(humans.GetKind(U_FIGHTER), UK_AVIA);
    EXPECT_EQ(humans.GetKind(U_FIGHTER_A), UK_AVIA);
    // Includes values outside the enumeration, which must give UK_NONE as well.
    for (UNIT_TYPE t : {U_EOF, U_REPAIRER, U_CITY, static_cast<UNIT_TYPE>(-1),
                        static_cast<UNIT_TYPE>(99)})
        EXPECT_EQ(humans.GetKind(t), UK_NONE) << t;
    AssertCapture asserts;
    // A kind without a unit yields U_EOF or zero quietly, with no assert, even for a negative
    // value.
    EXPECT_EQ(humans.GetRealUnit(UK_NONE), U_EOF);
    EXPECT_EQ(humans.GetMP(UK_NONE), 0);
    EXPECT_EQ(humans.GetValue(static_cast<AI_UNIT_KIND>(-3)), 0);
    EXPECT_TRUE(asserts.lines.empty());
}

TEST(ai2Typer, ReadsTheStatisticsOfTheRacesType)
{
    const ai2Typer aliens(ALIENS);
    // Expected figures come from the unit table itself, so changing a unit's statistics does not
    // break the test.
    const UNIT* tank = XUnit::Get(U_TANK_A);
    EXPECT_EQ(aliens.GetMP(UK_TANK), tank->mp);
    EXPECT_EQ(aliens.GetValue(UK_TANK), tank->cost);
    EXPECT_EQ(aliens.GetAbility(UK_NTRN), UA_NAVAL);
    EXPECT_EQ(aliens.GetTransportCapacity(UK_NTRN),
              static_cast<unsigned>(XUnit::Get(U_NTRANSP_A)->capacity));
    EXPECT_EQ(aliens.GetTransportCapacity(UK_TANK), 0u);
}

TEST(ai2Factory, VirtualUnitsReadyAfterTheirPhase)
{
    TinyMap map = Stripes(8, 8, 4);
    // Column 0 differs in terrain from the rest; the ship check below needs country 1 to have
    // coast hexes.
    map.terrain = [](int x, int) { return x == 0 ? 1 : 2; };
    Ai2TestGame game(map, 2);
    const ai2Typer typer(HUMANS);
    const ai2Factory factory(&typer);
    struct Case {
        AI2_MONEY_PHASE phase;
        int turn;
        // A guerilla unit is ready in the turn it is bought, the others one turn later: deployment
        // in turn 2 gives 3.
        int ready;
    } cases[] = {{MPH_GUERILLA, 0, 0}, {MPH_DEPLOYMENT, 0, 1}, {MPH_DISCLOSE, 0, 1},
                 {MPH_DEPLOYMENT, 2, 3}};
    for (const Case& c : cases) {
        // The factory returns a raw pointer that the caller has to delete, hence the unique_ptr.
        std::unique_ptr<ai2MyVirtualUnit> v(
            factory.CreateMyVirtualUnit(UK_TANK, game.country(1), c.phase, c.turn));
        EXPECT_EQ(v->nReadyTurn, c.ready);
        EXPECT_EQ(v->nTurn, c.turn);
        EXPECT_EQ(v->pos, NO_XPOS);
    }
    std::unique_ptr<ai2MyVirtualUnit> tank(
        factory.CreateMyVirtualUnit(UK_TANK, game.country(1), MPH_GUERILLA, 0));
    std::unique_ptr<ai2MyVirtualUnit> ship(
        factory.CreateMyVirtualUnit(UK_NTRN, game.country(1), MPH_GUERILLA, 0));
    // A land unit may be placed on the country's land, a naval one only on its coast.
    EXPECT_EQ(tank->lstTerritory, game.country(1)->lstLand);
    EXPECT_EQ(ship->lstTerritory, game.country(1)->lstCoast);
    // Two empty lists would also be equal, so the coast must be shown to hold something.
    EXPECT_FALSE(ship->lstTerritory.empty());
    EXPECT_NE(tank->nID, ship->nID);

    // Money of turn -1 has its own count and leaves the turns alone.
    tank->CountSpent(-1);
    tank->CountSpent(2);
    EXPECT_EQ(tank->nSpentOwnOnly, 1);
    EXPECT_EQ(tank->aSpent[2], 1);
    // Counting money for turn 2 does not move the unit's own turn.
    EXPECT_EQ(tank->nTurn, 0);
}
