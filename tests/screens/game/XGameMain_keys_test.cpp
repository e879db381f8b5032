// The game screen's key table, hover cursors, unit selection and the hex
// clicks' first dispatch.

#include <gtest/gtest.h>

#include "game/rules/XCommands_setup.h"
#include "screens/game/XCombatSpeedCtrl.h"
#include "support/GameLogTest.h"
#include "screens/game/XRightPanelCtrl.h"
#include "support/CommandTestGame.h"
#include "support/LogCapture.h"
#include "tests/screens/game/XGameMainActions.h"

using namespace Windows;
using namespace korvane_test;

namespace {

enum : int {
    K_ESC = 0x01, K_BACKSPACE = 0x0E, K_ENTER = 0x1C, K_S = 0x1F, K_L = 0x26, K_LSHIFT = 0x2A,
    K_BACKSLASH = 0x2B, K_Z = 0x2C, K_C = 0x2E, K_N = 0x31, K_LALT = 0x38, K_SPACE = 0x39,
    K_F1 = 0x3B, K_F2 = 0x3C, K_RALT = 0xB8, K_CMD = 240,
};

class Keys : public ScreenGame {
protected:
    void Hold(std::initializer_list<int> keys)
    {
        for (BYTE& k : engine->pInput->Keyboard.keys)
            k = 0;
        for (int k : keys)
            engine->pInput->Keyboard.keys[k] = 0x80;
    }
};

} // namespace

TEST_F(Keys, OneRowOfTheTablePerPressThenNAndCommandC)
{
    game.place(U_TANK, 3, 5);
    struct Case {
        std::initializer_list<int> keys;
        bool online;
        std::vector<std::string> opened;
        unsigned selected;      // the unit selected afterwards
    };
    const Case cases[] = {
        {{K_BACKSPACE, K_F1}, false, {}, 0},                    // nothing to undo: nothing else either
        {{K_F1, K_F2}, false, {"XHelpCtrl"}, 0},
        {{K_ESC, K_N}, false, {"XQuickMenu"}, 0},               // Esc stops the chain
        {{K_F2}, false, {"XFileDialog"}, 0},
        {{K_CMD, K_S}, false, {"XFileDialog"}, 0},
        {{K_CMD, K_L}, false, {"XFileDialog"}, 0},
        {{K_ENTER}, false, {}, 0},                              // messages go to an online opponent
        {{K_ENTER}, true, {"XInputBox"}, 0},
        {{K_ENTER, K_RALT}, true, {}, 0},
    };
    const GAME_TYPE type = game.data.game_type;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        game.data.game_type = c.online ? GAME_TYPE((type & ~GT_LOCAL_MASK) | GT_ONLINE) : type;
        screen.UnselectUnit();
        opened.clear();
        Hold(c.keys);
        screen.onAnyKeyDown();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(screen.nSelectedUnit, c.selected);
    }
    game.data.game_type = type;
}

TEST_F(Keys, SpacePlaysTheSpeedControlOrPressesAnEnabledEndButton)
{
    // With the speed control shown Space is its play and pause, never the
    // end of the phase.
    screen.ShowSpeedCtrl();
    const bool paused = screen.pSpeedCtrl->IsPaused();
    Hold({K_SPACE});
    screen.onAnyKeyDown();
    EXPECT_NE(screen.pSpeedCtrl->IsPaused(), paused);
    EXPECT_EQ(game.data.game_phase, GPH_COMBAT);
    screen.HideSpeedCtrl();

    // A disabled end button is not pressed.
    screen.pRightPanel->SetEndPhaseState(XRightPanelCtrl::END_PHASE_DISABLED);
    screen.onAnyKeyDown();
    EXPECT_EQ(game.data.game_phase, GPH_COMBAT);

    screen.pRightPanel->SetEndPhaseState(0);
    screen.onAnyKeyDown();
    EXPECT_NE(game.data.game_phase, GPH_COMBAT);
}

TEST_F(Keys, BackspaceUndoesWhileTheUndoButtonIsEnabled)
{
    XUnit* tank = game.place(U_TANK, 3, 5);
    start.save();
    screen.MoveUnit(ID(tank), XPOS(3, 7));
    ASSERT_EQ(History(), std::vector<int>{CMD_MOVE});
    screen.pRightPanel->HideUndo();
    Hold({K_BACKSPACE});
    screen.onAnyKeyDown();
    EXPECT_EQ(History().size(), 1u);
    screen.pRightPanel->ShowUndo();
    Hold({K_CMD, K_Z});
    screen.onAnyKeyDown();
    EXPECT_TRUE(game.data.turn_history->GetPreviousCommand() == nullptr);
    EXPECT_NE(game.at(3, 5), nullptr);
}

TEST_F(Keys, LeftAltShowsEveryHexUntilItIsReleased)
{
    Hold({K_LALT});
    screen.onAnyKeyDown();
    EXPECT_TRUE(screen.bAllHexesShown);
    // The release hides them and does nothing else.
    Hold({});
    screen.onAnyKeyDown();
    EXPECT_FALSE(screen.bAllHexesShown);
    EXPECT_TRUE(opened.empty());
    // Held a second time, they are shown again.
    Hold({K_LALT});
    screen.onAnyKeyDown();
    EXPECT_TRUE(screen.bAllHexesShown);
}

TEST_F(Keys, ShiftWhileHoveringMarksThePossibleAttackers)
{
    XUnit* archer = game.enemy(U_ARTILLERY_A, 6, 3);     // reach 4
    game.enemy(U_LBOT_A, 11, 9);                          // far away
    Hold({K_LSHIFT});
    ASSERT_EQ(screen.OnMouseMove(3, 3), 1);
    EXPECT_EQ(view.Of(128, 1), std::vector<unsigned>{ID(archer)});
    Hold({});
    screen.OnMouseMove(3, 3);
    EXPECT_EQ(view.Of(129, 1), std::vector<unsigned>{ID(archer)});
    EXPECT_EQ(view.Of(128, 1).size(), 1u);
}

TEST_F(ScreenGame, HoverCursorsBySituation)
{
    // Neighbours of (x, y): (x, y +- 2) and (x +- 1, y +- 1).
    XUnit* tank = game.place(U_TANK, 3, 5);             // damage 2, reach 1
    XUnit* hbot = game.place(U_HBOT, 1, 7);             // damage 3, reach 2
    game.place(U_LTRANSP, 4, 6);
    XUnit* rider = game.place(U_LBOT, 0, 0);
    XUnit* truck2 = game.place(U_LTRANSP, 5, 7);
    ASSERT_TRUE(rider->GoIn(truck2));
    rider->mp_left = 10;                                // boarding took them
    XUnit* ship = game.place(U_NTRANSP, 10, 6);
    XUnit* sailor = game.place(U_LBOT, 0, 0);
    ASSERT_TRUE(sailor->GoIn(ship));
    sailor->mp_left = 10;
    game.enemy(U_LBOT_A, 3, 3);
    game.enemy(U_LBOT_A, 1, 5);
    game.place(U_CARRIER, 11, 5);
    west->capital.bStrip[0] = 1;

    struct Case {
        unsigned selected;
        unsigned base;
        XPOS hex;
        int cursor;
    };
    const Case cases[] = {
        {0, 0, XPOS(3, 3), 0},                  // nothing selected
        {ID(tank), 0, XPOS(3, 3), 2},           // fire: the damage
        {ID(hbot), 0, XPOS(1, 5), 3},
        {ID(tank), 0, XPOS(4, 6), 6},           // board the transport
        {ID(tank), 0, XPOS(2, 4), 10},          // move
        {ID(tank), 0, XPOS(9, 9), 0},           // out of reach
        // A passenger's landing hex, from land and from the sea: unload.
        {ID(rider), 0, XPOS(5, 9), 7},
        {ID(sailor), 0, XPOS(9, 5), 7},
        {ID(rider), 0, XPOS(4, 6), 6},          // change transports
        {0, WEST_CITY, XPOS(11, 5), 9},         // a plane to the carrier
        {0, WEST_CITY, XPOS(3, 3), 8},          // a plane bombs
        {0, WEST_CITY, XPOS(5, 5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        screen.nSelectedUnit = c.selected;
        screen.nSelectedBase = c.base;
        screen.nSelectedSlot = 0;
        screen.cursor = -1;
        ASSERT_EQ(screen.OnMouseMove(c.hex.x, c.hex.y), 1);
        EXPECT_EQ(screen.cursor, c.cursor);
    }
    // The unit that has just fired is not loaded by the hover either.
    screen.nSelectedUnit = ID(tank);
    screen.nSelectedBase = 0;
    screen.nLastActor = ID(tank);
    screen.OnMouseMove(4, 6);
    EXPECT_EQ(screen.cursor, 0);
    // Off the map, or the wrong parity.
    EXPECT_EQ(screen.OnMouseMove(-1, 3), 0);
    EXPECT_EQ(screen.OnMouseMove(3, 4), 0);
}

TEST_F(ScreenGame, HoverShowsTheHoveredOrSelectedUnitAndTheCountry)
{
    XUnit* tank = game.place(U_TANK, 3, 5);
    XUnit* foe = game.enemy(U_LBOT_A, 7, 5);
    screen.nSelectedUnit = ID(tank);
    screen.OnMouseMove(7, 5);
    EXPECT_EQ(ShownInfo(), Name(foe));
    EXPECT_EQ(CountryShown(), 2u);
    screen.OnMouseMove(1, 1);
    EXPECT_EQ(ShownInfo(), Name(tank));
    EXPECT_EQ(CountryShown(), 1u);
    // With the passengers panel open or a country chosen, neither changes.
    screen.Add(screen.pPassengersPanel, true);
    screen.pPurchaseList->SelectCountry(GPH_COMBAT, 2);
    screen.OnMouseMove(7, 5);
    EXPECT_EQ(ShownInfo(), Name(tank));
    EXPECT_EQ(CountryShown(), 1u);
}

TEST_F(ScreenGame, SelectionMarksOwnUnitsOnly)
{
    XUnit* tank = game.place(U_TANK, 3, 5);
    XUnit* foe = game.enemy(U_LBOT_A, 7, 5);
    screen.SelectUnit(ID(tank));
    EXPECT_EQ(screen.nSelectedUnit, ID(tank));
    EXPECT_EQ(view.Of(128, 0), std::vector<unsigned>{ID(tank)});
    EXPECT_EQ(ShownInfo(), Name(tank));
    EXPECT_FALSE(screen.lstAvailMovement.empty());

    // The other colour: kept, but no mark, no range, no panel.
    view.sent.clear();
    screen.SelectUnit(ID(foe));
    EXPECT_EQ(screen.nSelectedUnit, ID(foe));
    EXPECT_EQ(view.Of(129, 0), std::vector<unsigned>{ID(tank)});   // the old one unmarked
    EXPECT_TRUE(view.Of(128, 0).empty());
    EXPECT_TRUE(screen.lstAvailMovement.empty());
    EXPECT_EQ(ShownInfo(), "");

    // Outside combat nothing is selected.
    screen.UnselectUnit();
    game.data.game_phase = GPH_DEPLOYMENT;
    screen.SelectUnit(ID(tank));
    EXPECT_EQ(screen.nSelectedUnit, 0u);
}

TEST_F(ScreenGame, UnitIdsThatAreGoneAreLoggedAndPassedOver)
{
    const bool warnings = gameWarningsOn();
    LogCapture log("no unit 999");
    screen.SelectUnit(999);
    EXPECT_EQ(screen.nSelectedUnit, 0u);
    screen.UnloadUnit(999);
    screen.ShowAvailRange(999);
    EXPECT_EQ(screen.Fire(999, 998, -1), 0);
    screen.MoveUnit(999, XPOS(1, 1));
    // A stale selection: the click goes on as if nothing were selected.
    XUnit* tank = game.place(U_TANK, 3, 5);
    screen.nSelectedUnit = 999;
    EXPECT_EQ(Click(3, 5), 0);
    EXPECT_EQ(screen.nSelectedUnit, ID(tank));
    if (warnings) {
        EXPECT_GE(log.lines.size(), 5u);
    }
    EXPECT_TRUE(History().empty());
}

TEST_F(ScreenGame, RightClickShowsTheCardOnlyWithoutSelection)
{
    XUnit* tank = game.place(U_TANK, 3, 5);
    XUnit* foe = game.enemy(U_LBOT_A, 3, 3);
    screen.onHexSelectedRight(XPOS(3, 3), 0);
    EXPECT_EQ(opened, std::vector<std::string>{"card " + std::to_string(foe->GetType())});
    opened.clear();
    screen.SelectUnit(ID(tank));
    screen.SelectCountry(1);
    screen.onHexSelectedRight(XPOS(3, 3), 0);
    EXPECT_TRUE(opened.empty());
    // ...and it drops the selection and the country.
    EXPECT_EQ(screen.nSelectedUnit, 0u);
    EXPECT_EQ(PurchaseCountry(), 0u);
    EXPECT_EQ(CountryShown(), 1u);
}

TEST_F(ScreenGame, ASecondClickOnAUnitPlacedThisPhaseTakesItBack)
{
    game.data.game_phase = GPH_DEPLOYMENT;
    west->nBank = 10;
    game.place(U_TANK, 1, 1);
    start.save();
    Click(1, 1);        // nothing placed yet: the history is empty
    EXPECT_NE(game.at(1, 1), nullptr);
    screen.SelectCountry(0);
    game.data.turn_history->Add(new XSetupCmd(U_TANK, 1, 3, 5, GPH_DEPLOYMENT, -1), false, true);
    ASSERT_NE(game.at(3, 5), nullptr);
    Click(3, 5);
    EXPECT_EQ(game.at(3, 5), nullptr);
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(PurchaseCountry(), 1u);
    Click(1, 1);
    EXPECT_NE(game.at(1, 1), nullptr);
}

TEST_F(ScreenGame, ALeftClickGoesToThePhasesHandler)
{
    // West: the player's, with money in every pool and guerillas owed.
    west->nBank = 5;
    west->am.amGuerilla = 2;
    west->colAttackedBy = RED;
    west->bJustDisclosed = 1;
    west->am.amDisclosure = 3;
    const struct {
        GAME_PHASE phase;
        unsigned selected;          // the country chosen after the click
    } cases[] = {
        {GPH_GUERILLA, 1},          // guerillas owed
        {GPH_COMBAT, 0},
        {GPH_DISCLOSE, 1},          // a disclosed ally with money
        {GPH_DEPLOYMENT, 1},        // held, with money in the bank
        {GPH_SHOW_MOVEMENT, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase);
        game.data.game_phase = c.phase;
        screen.SelectCountry(0);
        screen.bSaved = 1;
        EXPECT_EQ(Click(1, 1), 0);
        EXPECT_EQ(screen.bSaved, 0);
        EXPECT_EQ(PurchaseCountry(), c.selected);
        EXPECT_TRUE(History().empty());
    }
    // Off the map, or on a hex of the wrong parity: nothing at all.
    screen.bSaved = 1;
    EXPECT_EQ(Click(1, 2), 0);
    EXPECT_EQ(Click(20, 2), 0);
    EXPECT_EQ(screen.bSaved, 1);
}
