// The combat phase on a small open map: the damage the enemy can deal to
// every hex next turn, the desirability it makes, and the orders issued.
#include "game/ai2/ai2Tactic.h"

#include <gtest/gtest.h>

#include "Ai2TestGame.h"
#include "game/ai2/ai2Map.h"
#include "game/ai2/ai2Plan.h"
#include "game/rules/XCommands_combat.h"
#include "game/rules/XCommands_move.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

TinyMap Open()
{
    TinyMap map;
    map.width = 14;
    map.height = 10;
    return map;
}

struct Combat : ManagedSide {
    Combat() : ManagedSide(Open(), 1)
    {
        Conquer(1, me());
        game.data.game_phase = GPH_COMBAT;
    }

    void Run(const myList<ai2Plan*>& plans)
    {
        AssertCapture asserts;
        LogCapture errors("ERROR");
        tactic.Initialize(&game.data, &typer, &pre);
        tactic.HandleCombatPhase(plans, &manager);
        EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
        EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
    }

    int Damage(int x, int y) const { return tactic.GetEnDamage()(x, y); }

    ai2Tactic tactic;
};

} // namespace

TEST(ai2Tactic, EnemyDamageCountsEachEnemyOncePerHex)
{
    Combat c;
    // A light bot reaches its neighbours and fires one hex further; a tower
    // stays and fires from one to four hexes.
    c.game.enemy(U_LBOT_A, 4, 4);
    c.game.enemy(U_GTOWER_A, 10, 4);
    c.Run({});
    const XPOS bot(4, 4), tower(10, 4);
    for (int x = 0; x < 14; ++x)
        for (int y = x % 2; y < 10; y += 2) {
            const XPOS p(x, y);
            const int db = XLogicMap::GetDistance(p, bot), dt = XLogicMap::GetDistance(p, tower);
            const int expected = (db >= 1 && db <= 2 ? 1 : 0) + (dt >= 1 && dt <= 4 ? 2 : 0);
            EXPECT_EQ(c.Damage(x, y), expected) << x << "," << y;
        }
    // Nobody of mine: no orders.
    EXPECT_TRUE(c.game.data.turn_history->GetCommands().empty());
    // The sea map is built when asked for, once, of the game's countries.
    const ai2Map* sea = c.tactic.GetSeaMap();
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(sea, c.tactic.GetSeaMap());
    EXPECT_GT(sea->vecCountries.size(), 0);
}

TEST(ai2Tactic, DesirabilityWeighsTheDangerOfEachHexAndShotsFollow)
{
    Combat c;
    c.game.enemy(U_GTOWER_A, 10, 4);
    c.game.enemy(U_LBOT_A, 6, 4);
    XUnit* heavy = c.game.place(U_HBOT, 8, 4);
    ai2Plan plan(c.country(1), &c.game.data, &c.util, &c.typer, &c.pre);
    plan.Add(heavy);
    heavy->hp_left = 2;
    c.Run({&plan});
    ASSERT_EQ(c.tactic.GetMyUnits().size(), 1);
    const ai2HexTable<double>& des = *c.tactic.GetMyUnits()[0].pTblDes;
    // No way to the target is known, so only the danger counts: 3 damage
    // kills a unit of 2 hit points (cost 4 and half of damage 3 lost);
    // 2 damage against 2 hit points loses 0.6 x (2 x 4 / 7), with the
    // division in whole numbers. Only hexes the unit can reach this turn
    // are weighed.
    EXPECT_EQ(c.Damage(7, 3), 3);
    EXPECT_DOUBLE_EQ(des(7, 3), -0.004 * (4 + 0.5 * 3));
    EXPECT_EQ(c.Damage(11, 3), 2);
    EXPECT_DOUBLE_EQ(des(11, 3), -0.004 * 0.6 * 1);
    EXPECT_DOUBLE_EQ(des(0, 0), 0.0);
    // Whatever it chose, it fired once at a unit within its reach.
    int shots = 0;
    for (const XBasicCmd* cmd : c.game.data.turn_history->GetCommands())
        shots += cmd->GetType() == CMD_FIRE;
    EXPECT_EQ(shots, 1);
}

TEST(ai2Tactic, ACommandTheRulesRefuseIsLeftOutWithAnError)
{
    Combat c;
    XUnit* bot = c.game.place(U_LBOT, 2, 2);
    LogCapture warnings("refused by the rules");
    // It does not stand where the move begins.
    EXPECT_FALSE(ai2IssueCommand(&c.game.data,
                                 new XMoveCmd(static_cast<unsigned>(bot->GetID()), 3, 3, 4, 4)));
    EXPECT_EQ(warnings.lines.size(), 1u);
    EXPECT_TRUE(c.game.data.turn_history->GetCommands().empty());
}

TEST(ai2Tactic, ATransportGroupBoardsAndDrivesAndLandsOnlyInItsTarget)
{
    ManagedSide side(Stripes(16, 8, 4), 4);
    side.Conquer(1, side.me());
    side.country(1)->nBank = 12;
    side.Conquer(4, side.them());
    for (int id : {2, 3}) {
        side.country(id)->am.amGuerilla = 0;
        side.country(id)->colAttackedBy = side.me();
    }
    side.game.enemy(U_TANK_A, 13, 3);
    side.game.enemy(U_LBOT_A, 14, 4);
    XUnit* carrier = side.game.place(U_LTRANSP, 1, 1);
    side.game.place(U_TANK, 0, 0);
    side.game.place(U_HBOT, 2, 2);
    side.game.place(U_LBOT, 0, 2);
    TransportSwitch on(true);
    side.manager.Proceed();
    ai2Plan* plan = nullptr;
    myList<XUnit*> passengers;
    for (ai2Plan* p : side.manager.GetPlans()) {
        myList<ai2TransportGroup> groups;
        p->GetMyTransportGroups(groups);
        for (const ai2TransportGroup& g : groups)
            if (g.pTransport == carrier && !g.lstPassangers.empty()) {
                plan = p;
                passengers = g.lstPassangers;
            }
    }
    ASSERT_NE(plan, nullptr);

    side.game.data.game_phase = GPH_COMBAT;
    AssertCapture asserts;
    LogCapture errors("ERROR");
    ai2Tactic tactic;
    tactic.Initialize(&side.game.data, &side.typer, &side.pre);
    tactic.HandleCombatPhase(side.manager.GetPlans(), &side.manager);
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
    int loads = 0, carrierMoves = 0;
    for (const XBasicCmd* cmd : side.game.data.turn_history->GetCommands()) {
        loads += cmd->GetType() == CMD_LOAD;
        carrierMoves += cmd->GetType() == CMD_MOVE &&
                        cmd->GetActiveUnit() == static_cast<unsigned>(carrier->GetID());
        if (const auto* off = dynamic_cast<const XUnloadCmd*>(cmd)) {
            EXPECT_EQ(side.game.data.logic_map->GetTerritory(off->pos),
                      static_cast<int>(plan->GetTarget()->nID));
        }
    }
    // Its passenger stands beside it and comes aboard; then it drives.
    EXPECT_EQ(loads, static_cast<int>(passengers.size()));
    EXPECT_GT(carrierMoves, 0);
    // Its records follow it.
    for (int i = 0; i < tactic.GetMyUnits().size(); ++i) {
        const ai2TacticMyUnit& r = tactic.GetMyUnits()[i];
        if (!r.pUnit->IsInside()) {
            EXPECT_EQ(r.pUnit->GetPos(), r.Pos()) << i;
        }
    }
}
