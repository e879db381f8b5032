// Undo and rollback on the game screen: each command kind taken back gives
// the model of before byte for byte, a rollback keeps the other units'
// later commands, and nothing of the screen keeps naming a unit that the
// undo took away.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/rules/XCommands.h"
#include "game/rules/XCommands_combat.h"
#include "game/rules/XCommands_move.h"
#include "game/rules/XCommands_phase.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "game/rules/XUnitList.h"
#include "screens/game/XGameMain.h"
#include "support/Bytes.h"
#include "support/CommandTestGame.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const unsigned WEST = 13256;    // country 1's city id, capital (2, 2)

// Land 12 x 10 with coastal sea from x = 10 on. West is GREEN's (the
// player's) conquest with money; east was invaded by RED, owes GREEN's
// guerillas and is GREEN's hidden ally. The screen shows this game.
class UndoGame : public CommandTestGame {
public:
    UndoGame() : CommandTestGame(Map())
    {
        Conquer(west, GREEN);
        west->nBank = 20;
        east->colAttackedBy = RED;
        east->colCapitalColor = GREEN;
        east->am.amGuerilla = 6;
        east->colSecretAlly = GREEN;
        screen.pGameData = &data;
    }
    ~UndoGame() { screen.pGameData = nullptr; }

    static TinyMap Map()
    {
        TinyMap map = TwoCountries(10);
        map.terrain = [](int x, int) { return x >= 10 ? 1 : 2; };
        return map;
    }

    XUnit* board(XUnit* transport, UNIT_TYPE type, int mp)
    {
        XUnit* unit = transport->GetColor() == RED ? enemy(type, 0, 0) : place(type, 0, 0);
        EXPECT_TRUE(unit->GoIn(transport));
        unit->mp_left = mp;
        return unit;
    }

    // The countries, the units, who stands registered where.
    std::string model()
    {
        std::string out = ModelBytes();
        for (XUnit* unit : *data.all_units)
            out += at(unit->GetPos().x, unit->GetPos().y) == unit ? 'R' : '-';
        return out;
    }

    // A move of the unit one hex on.
    XMoveCmd* farthestMove(XUnit* unit)
    {
        unit->mp_left = unit->m_info->mp;
        const XPOS from = unit->GetPos();
        auto* move = new XMoveCmd(unit->GetID(), from.x, from.y, from.x + 1, from.y + 1);
        move->pGameData = &data;
        EXPECT_TRUE(move->CanBeMade());
        return move;
    }

    // The start of the turn in the phase, as the screen takes it.
    void startTurn(GAME_PHASE phase)
    {
        data.game_phase = phase;
        // The borders as the screen shows them (countries keep the colour).
        screen.RefreshColors(true);
        screen.SaveBeginOfTurnState();
    }

    void add(XBasicCmd* cmd)
    {
        cmd->pGameData = &data;
        LogCapture log;
        screen.AddToHistory(cmd);
        EXPECT_FALSE(log.contains("It cannot be made"));
    }

    XGameMain screen;
};

unsigned ID(const XUnit* unit)
{
    return static_cast<unsigned>(unit->GetID());
}

struct Kind {
    const char* name;
    GAME_PHASE phase;
    // Prepares the game and makes the command.
    std::function<XBasicCmd*(UndoGame&)> make;
    // Takes the command back the rollback's way.
    std::function<void(UndoGame&, XBasicCmd*)> rollback;
};

void RollbackActor(UndoGame& g, XBasicCmd* cmd)
{
    g.screen.RollbackFor(cmd->GetActiveUnit(), nullptr, nullptr);
}

const Kind KINDS[] = {
    {"move", GPH_COMBAT,
     [](UndoGame& g) -> XBasicCmd* { return g.farthestMove(g.place(U_TANK, 3, 5)); }, RollbackActor},
    {"fire", GPH_COMBAT,
     [](UndoGame& g) -> XBasicCmd* {
         XUnit* gun = g.place(U_ARTILLERY, 3, 7);
         XUnit* truck = g.enemy(U_LTRANSP_A, 3, 3);
         g.board(truck, U_LBOT_A, 10);
         return new XFireCmd(ID(truck), ID(gun));
     },
     [](UndoGame& g, XBasicCmd* cmd) {
         g.screen.UndoFire(static_cast<XFireCmd*>(cmd)->attacker_id, -1);
     }},
    {"bomb", GPH_COMBAT,
     [](UndoGame& g) -> XBasicCmd* {
         XUnit* carrier = g.place(U_CARRIER, 10, 4);
         carrier->bStrip[1] = true;
         XUnit* ship = g.enemy(U_DESTROYER_A, 11, 7);
         return new XBombCmd(ID(carrier), 1, ID(ship));
     },
     [](UndoGame& g, XBasicCmd* cmd) { g.screen.UndoBomb(static_cast<XBombCmd*>(cmd)->base_id, 0); }},
    {"transfer", GPH_COMBAT,
     [](UndoGame& g) -> XBasicCmd* {
         g.west->capital.bStrip[0] = 1;
         XUnit* carrier = g.place(U_CARRIER, 10, 4);
         return new XTransferCmd(WEST, ID(carrier), GREEN, 0, 2);
     },
     [](UndoGame& g, XBasicCmd* cmd) {
         g.screen.RollbackFor(static_cast<XTransferCmd*>(cmd)->destination_id, 0);
     }},
    {"load", GPH_COMBAT,
     [](UndoGame& g) -> XBasicCmd* {
         XUnit* ship = g.place(U_NTRANSP, 10, 4);
         XUnit* tank = g.place(U_TANK, 9, 5);
         return new XLoadCmd(ID(tank), ID(ship));
     },
     RollbackActor},
    {"unload", GPH_COMBAT,
     [](UndoGame& g) -> XBasicCmd* {
         XUnit* ship = g.place(U_NTRANSP, 10, 4);
         XUnit* tank = g.board(ship, U_TANK, 20);
         return new XUnloadCmd(ID(tank), ID(ship), 9, 3);
     },
     RollbackActor},
    {"reload", GPH_COMBAT,
     [](UndoGame& g) -> XBasicCmd* {
         XUnit* from = g.place(U_NTRANSP, 10, 4);
         XUnit* to = g.place(U_NTRANSP, 11, 5);
         XUnit* tank = g.board(from, U_TANK, 20);
         return new XReloadCmd(ID(tank), ID(to), ID(from));
     },
     RollbackActor},
    {"purchase", GPH_DEPLOYMENT,
     [](UndoGame&) -> XBasicCmd* { return new XSetupCmd(U_TANK, 1, 2, 4, GPH_DEPLOYMENT, -1); },
     RollbackActor},
    {"guerilla", GPH_GUERILLA,
     [](UndoGame&) -> XBasicCmd* { return new XSetupGuerillaCmd(2, 0, U_LBOT, 8, 4, -1); },
     RollbackActor},
    {"disclosure", GPH_DISCLOSE,
     [](UndoGame&) -> XBasicCmd* { return new XDiscloseCountryCmd(2, GREEN); }, nullptr},
};

} // namespace

TEST(GameScreenUndo, EachCommandKindUndoneAndRolledBackGivesTheModelOfBefore)
{
    UnitStatics keep;
    for (const Kind& k : KINDS) {
        for (bool rollback : {false, true}) {
            if (rollback && !k.rollback)
                continue;
            SCOPED_TRACE(testing::Message() << k.name << (rollback ? " rolled back" : " undone"));
            UndoGame g;
            XBasicCmd* cmd = k.make(g);
            g.startTurn(k.phase);
            const std::string before = g.model();
            g.add(cmd);
            ASSERT_TRUE(g.model() != before);
            // The screen pointed at what the command made or moved.
            g.screen.nSelectedUnit = cmd->GetActiveUnit();
            if (rollback)
                k.rollback(g, cmd);
            else
                g.screen.Undo();
            EXPECT_TRUE(g.model() == before);
            EXPECT_EQ(g.screen.bUndoing, 0);
            EXPECT_EQ(g.screen.bRollingBack, 0);
            EXPECT_EQ(g.screen.pPassangersUnit, nullptr);
            // A unit the undo took away is selected no more.
            EXPECT_TRUE(g.screen.nSelectedUnit == 0 || g.data.GetUnit(g.screen.nSelectedUnit));
        }
    }
}

TEST(GameScreenUndo, ARollbackKeepsTheOtherUnitsLaterCommands)
{
    UnitStatics keep;
    std::string onlySecond;
    {
        UndoGame g;
        g.place(U_TANK, 3, 5);
        XUnit* second = g.place(U_TANK, 4, 8);
        g.startTurn(GPH_COMBAT);
        g.add(g.farthestMove(second));
        onlySecond = g.model();
    }
    UndoGame g;
    XUnit* first = g.place(U_TANK, 3, 5);
    XUnit* second = g.place(U_TANK, 4, 8);
    const unsigned firstID = ID(first);
    g.startTurn(GPH_COMBAT);
    g.add(g.farthestMove(first));
    g.add(g.farthestMove(second));
    g.screen.nSelectedUnit = firstID;
    g.screen.Rollback();
    EXPECT_TRUE(g.model() == onlySecond);
    EXPECT_EQ(g.data.turn_history->GetCommands().size(), 1u);
}

TEST(GameScreenUndo, UndoAcrossAPhaseChangeReturnsToThePhase)
{
    UnitStatics keep;
    UndoGame g;
    XUnit* tank = g.place(U_TANK, 3, 5);
    const unsigned tankID = ID(tank);   // undo makes every unit anew
    g.startTurn(GPH_COMBAT);
    g.add(g.farthestMove(tank));
    const std::string moved = g.model();
    g.add(new XEndPhaseCmd(GPH_COMBAT, GPH_DEPLOYMENT, GREEN));
    g.data.game_phase = GPH_DEPLOYMENT;
    g.add(new XSetupCmd(U_TANK, 1, 2, 4, GPH_DEPLOYMENT, -1));

    g.screen.Undo();     // the purchase
    EXPECT_EQ(g.data.game_phase, GPH_DEPLOYMENT);
    g.screen.Undo();     // the phase change
    EXPECT_EQ(g.data.game_phase, GPH_COMBAT);
    EXPECT_TRUE(g.model() == moved);
    g.screen.Undo();     // the move
    g.screen.Undo();     // nothing is left: nothing happens
    ASSERT_NE(g.data.GetUnit(tankID), nullptr);
    EXPECT_EQ(g.data.GetUnit(tankID)->GetPos(), XPOS(3, 5));
}

TEST(GameScreenUndo, AnActionOrAnUndoSinceTheSaveLeavesTheGameUnsaved)
{
    // However it came (a key, a list, a click), the leave question must
    // not say the game was saved.
    UnitStatics keep;
    UndoGame g;
    XUnit* tank = g.place(U_TANK, 3, 5);
    g.startTurn(GPH_COMBAT);
    g.screen.bSaved = 1;
    g.add(g.farthestMove(tank));
    EXPECT_EQ(g.screen.bSaved, 0);
    g.screen.bSaved = 1;
    g.screen.Undo();
    EXPECT_EQ(g.screen.bSaved, 0);
}
