#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HistoryAccess.h"
#include "support/CommandTestGame.h"
#include "support/HistoryTestRecords.h"
#include "game/rules/XCommands.h"
#include "game/rules/XUnitList.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// GREEN holds both countries; only the west has money, in every pool, and
// no revenue is due.
class ReceivedSetup : public CommandTestGame {
public:
    ReceivedSetup()
    {
        for (XCountry* c : {west, east}) {
            Conquer(c, GREEN);
            c->am.amTotalRevenue = 0;
            c->am.amContribution = 0;
            c->am.amDisclosure = 0;
            c->nBank = 0;
        }
        west->nBank = 20;
        west->am.amDisclosure = 20;
        data.game_phase = GPH_SHOW_MOVEMENT;
    }

    // A turn from outside: the phase change into `phase`, then the set-up.
    std::string Turn(GAME_PHASE phase, XBasicCmd* setup)
    {
        XHistory turn(nullptr);
        korvane_test::Commands(turn).push_back(new XEndPhaseCmd(GPH_COMBAT, phase, GREEN));
        korvane_test::Commands(turn).push_back(setup);
        return storedHistory(turn);
    }

    // Shows the turn as the screen does; true when every command applied.
    bool Show(const std::string& bytes)
    {
        XHistory& h = *data.turn_history;
        EXPECT_EQ(restoreFrom(h, bytes, true), 1);
        korvane_test::Cursor(h) = korvane_test::Commands(h).begin();
        bool ok = true;
        while (h.CanRedo())
            ok = h.RedoNext(false) && ok;
        return ok;
    }
};

XSetupCmd* Purchase(UNIT_TYPE type, unsigned cid, int x, GAME_PHASE phase, unsigned unitID)
{
    auto* cmd = new XSetupCmd(type, cid, x, 4, phase, -1);
    cmd->unit_id = unitID;
    return cmd;
}

} // namespace

TEST(ReceivedSetupCheck, TheRecordsCountryAndPhaseMustBeTheHexsAndTheTurns)
{
    const struct {
        const char* what;
        GAME_PHASE turnPhase;
        XBasicCmd* setup;
        int westGuerilla;
    } refused[] = {
        // West's hex and money, east's record: east would go below zero.
        {"another country's purchase", GPH_DEPLOYMENT,
         Purchase(U_TANK, 2, 2, GPH_DEPLOYMENT, 4200), 0},
        {"a plane for another capital", GPH_DEPLOYMENT,
         Purchase(U_FIGHTER, 2, 2, GPH_DEPLOYMENT, 0), 0},
        {"another country's guerilla", GPH_GUERILLA,
         new XSetupGuerillaCmd(2, 4200, U_TANK, 2, 4, -1), 20},
        // Tested against the bank, paid from the empty guerilla pool.
        {"a record of another phase", GPH_DEPLOYMENT,
         Purchase(U_TANK, 1, 2, GPH_GUERILLA, 4200), 0},
        // The record's own phase, whose pool is empty.
        {"a pool the turn's phase lacks", GPH_GUERILLA,
         Purchase(U_TANK, 1, 2, GPH_GUERILLA, 4200), 0},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        ReceivedSetup game;
        game.west->am.amGuerilla = c.westGuerilla;
        const std::string before = game.ModelBytes();
        const std::string turn = game.Turn(c.turnPhase, c.setup);
        LogCapture log;
        EXPECT_FALSE(game.Show(turn));
        EXPECT_TRUE(log.contains("Refused a command No. "));
        EXPECT_EQ(game.ModelBytes(), before);
        EXPECT_EQ(game.data.game_phase, GPH_SHOW_MOVEMENT);
    }
}

TEST(ReceivedSetupCheck, ASetupOfTheHexsCountryInTheTurnsPhaseIsApplied)
{
    const struct {
        const char* what;
        GAME_PHASE turnPhase;
        XBasicCmd* setup;
        int bank, disclosure;
    } taken[] = {
        {"a purchase", GPH_DEPLOYMENT, Purchase(U_TANK, 1, 2, GPH_DEPLOYMENT, 4200), 18, 20},
        {"a plane", GPH_DEPLOYMENT, Purchase(U_FIGHTER, 1, 2, GPH_DEPLOYMENT, 0), 17, 20},
        {"a purchase in disclosure", GPH_DISCLOSE, Purchase(U_TANK, 1, 2, GPH_DISCLOSE, 4200),
         20, 18},
    };
    for (const auto& c : taken) {
        SCOPED_TRACE(c.what);
        ReceivedSetup game;
        EXPECT_TRUE(game.Show(game.Turn(c.turnPhase, c.setup)));
        EXPECT_EQ(game.west->nBank, c.bank);
        EXPECT_EQ(game.west->am.amDisclosure, c.disclosure);
        EXPECT_EQ(game.data.game_phase, GPH_SHOW_MOVEMENT);
    }
}

TEST(ReceivedSetupCheck, ATurnsFirstPhaseIsTheOneItsFirstPhaseChangeEnds)
{
    ReceivedSetup game;
    // Guerilla money of a country RED invaded; GREEN holds it.
    game.west->am.amGuerilla = 20;
    game.west->colAttackedBy = RED;
    // The last turn ended in END TURN; this one starts in the guerilla phase.
    XHistory turn(nullptr);
    korvane_test::Commands(turn).push_back(new XEndPhaseCmd(GPH_DISCLOSE, GPH_END_TURN, RED));
    korvane_test::Commands(turn).push_back(new XEndTurnCmd(RED));
    korvane_test::Commands(turn).push_back(Purchase(U_TANK, 1, 2, GPH_GUERILLA, 4200));
    korvane_test::Commands(turn).push_back(new XEndPhaseCmd(GPH_GUERILLA, GPH_COMBAT, GREEN));
    EXPECT_TRUE(game.Show(storedHistory(turn)));
    EXPECT_EQ(game.west->am.amGuerilla, 18);
    EXPECT_EQ(game.west->nBank, 20);
}

// A refused set-up placed nothing, so dropping it takes nothing away: the
// unit its id names stays in the model and on its hex, whichever way the
// history lets the command go.
TEST(ReceivedSetupCheck, DroppingARefusedSetupLeavesTheUnitItsIdNames)
{
    const struct {
        const char* what;
        GAME_PHASE turnPhase;
        XBasicCmd* (*setup)();
    } refused[] = {
        {"a purchase", GPH_DEPLOYMENT, [] { return (XBasicCmd*)Purchase(U_TANK, 1, 2, GPH_DEPLOYMENT, 4200); }},
        {"a guerilla", GPH_GUERILLA,
         [] { return (XBasicCmd*)new XSetupGuerillaCmd(1, 4200, U_TANK, 2, 4, -1); }},
    };
    const struct {
        const char* how;
        void (*drop)(XGameData&);
    } drops[] = {
        {"the history is destroyed",
         [](XGameData& d) {
             delete d.turn_history;
             d.turn_history = new XHistory(&d);
         }},
        {"the refused command is erased",
         [](XGameData& d) { d.turn_history->RedoTillNextIfPossible(false); }},
    };
    for (const auto& c : refused)
        for (const auto& d : drops) {
            SCOPED_TRACE(std::string(c.what) + ", " + d.how);
            ReceivedSetup game;
            game.west->am.amGuerilla = 20;
            game.west->colAttackedBy = RED;
            XUnit* existing = game.placeWithID(U_TANK, 4200, 4, 6);
            const std::string before = game.ModelBytes();
            LogCapture log;
            EXPECT_FALSE(game.Show(game.Turn(c.turnPhase, c.setup())));
            EXPECT_TRUE(log.contains("Refused a command No. "));
            d.drop(game.data);
            EXPECT_EQ(game.data.all_units->Find(4200), existing);
            EXPECT_EQ(game.at(4, 6), existing);
            EXPECT_EQ(game.at(2, 4), nullptr);
            EXPECT_EQ(game.ModelBytes(), before);
        }
}
