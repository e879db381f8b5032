/*
 * Checks the rules for planes at their bases, which are capitals and carriers. A base is named by
 * one unsigned id, either a city id or a unit id, and the same queries serve both kinds. Callers
 * mostly speak of plane numbers, which count the occupied strips in order, while storage and
 * destinations use strip numbers; much of the testing guards the step between the two. The tests
 * go from counting planes through transfers to bombing, where each plane's action state decides
 * what it may still do.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/rules/XCommands_combat.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "game/rules/XScenario.h"
#include "support/HistoryAccess.h"
#include "support/TestDisplay.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// A city id is 13000 + 256 * country number, so country 2 gives 13000 + 512 = 13512.
const unsigned WEST = 13256;    // country 1's city id, capital (2, 2)
const unsigned EAST = 13512;    // country 2's, capital (14, 2): 12 hexes away
const unsigned FAR = 13768;     // country 3's, capital (16, 2): 14 hexes away

// Open land, 20 x 12, three countries side by side. The player is GREEN
// and holds the western capital; the others are RED's.
class AirGame : public UnitTestGame {
public:
    AirGame() : UnitTestGame(Map())
    {
        west = addCountry(1, XPOS(2, 2));
        east = addCountry(2, XPOS(14, 2));
        far = addCountry(3, XPOS(16, 2));
        // All three capitals start GREEN; a test that needs a RED base changes colCapitalColor
        // itself.
        for (XCountry* c : {west, east, far})
            c->colCapitalColor = GREEN;
        // Runs after the countries are in place and their capitals coloured.
        data.country_list->Init(&data);
    }

    static TinyMap Map()
    {
        TinyMap map;
        map.width = 20;
        map.height = 12;
        // Columns 0 to 9 belong to country 1, 10 to 14 to country 2 and the rest to country 3, so
        // the capitals at x = 2, 14 and 16 each stand on their own land.
        map.territory = [](int x, int) { return x < 10 ? 1 : x < 15 ? 2 : 3; };
        return map;
    }

    // Fills a strip and sets its state together: 0 is ready, 1 has bombed, 2 arrived this turn.
    // Calling it again on a filled strip resets the state, which the tests use to start a case
    // afresh.
    static void plane(XCountry* c, int strip, int action = 0)
    {
        c->capital.bStrip[strip] = 1;
        c->capital.nPlanesAction[strip] = (unsigned char)action;
    }
    // A carrier keeps the two arrays in the unit itself, not in a capital.
    static void plane(XUnit* carrier, int strip, int action = 0)
    {
        carrier->bStrip[strip] = true;
        carrier->nPlanesAction[strip] = (unsigned char)action;
    }

    XCountry* west = nullptr;
    XCountry* east = nullptr;
    XCountry* far = nullptr;
};

// A screen that only notes the aviation selection being dropped.
class UnselectScreen : public korvane_test::TestDisplay {
public:
    void UnselectAviation(bool refresh) override { calls.push_back(refresh); }
    std::vector<bool> calls;
};

} // namespace

// ---------------------------------------------------------------- counting

TEST(Aviation, PlanesAreTheOccupiedStripsInStripOrder)
{
    AirGame game;
    AirGame::plane(game.west, 2);
    // Plane 0 is the first occupied strip, here strip 2; plane 1 does not exist, which gives -1
    // and a log entry.
    EXPECT_EQ(game.data.GetStripNo(WEST, 0), 2);
    EXPECT_EQ(game.data.GetFreeStrip(WEST), 0);
    {
        LogCapture log;
        EXPECT_EQ(game.data.GetStripNo(WEST, 1), -1);
        EXPECT_TRUE(log.contains("Aviation not found based[13256], plane[1]"));
    }

    // Acted planes and the first ready one, counted among the planes.
    AirGame::plane(game.west, 0, 1);
    EXPECT_EQ(game.data.GetPlanesActedForBase(WEST), 1);
    // The answer is a plane number, not a strip: strip 0 holds plane 0, which has acted, and strip
    // 2 holds plane 1, which is ready.
    EXPECT_EQ(game.data.GetFirstReadyPlaneForBase(WEST), 1);
    EXPECT_EQ(game.data.GetFreeStrip(WEST), 1);
    // State 2 counts as acted just like state 1, so no plane is ready any more.
    AirGame::plane(game.west, 2, 2);
    EXPECT_EQ(game.data.GetPlanesActedForBase(WEST), 2);
    EXPECT_EQ(game.data.GetFirstReadyPlaneForBase(WEST), -1);

    // Three planes fill a capital; its fourth stored strip is no strip.
    AirGame::plane(game.west, 1);
    EXPECT_EQ(game.data.GetFreeStrip(WEST), -1);
    game.east->capital.bStrip[3] = 1;
    EXPECT_EQ(game.data.GetPlanesTotalForBase(EAST), 0);
    EXPECT_EQ(game.data.GetFreeStrip(EAST), 0);   // no planes: strip 0 unseen

    // A carrier takes four.
    XUnit* carrier = game.place(U_CARRIER, 4, 8);
    const unsigned cid = (unsigned)carrier->GetID();
    EXPECT_EQ(game.data.GetFreeStrip(cid), 0);
    for (int s = 0; s < 3; ++s)
        AirGame::plane(carrier, s);
    EXPECT_EQ(game.data.GetFreeStrip(cid), 3);
    AirGame::plane(carrier, 3);
    EXPECT_EQ(game.data.GetFreeStrip(cid), -1);
    EXPECT_EQ(game.data.GetStripNo(cid, 3), 3);
}

TEST(Aviation, WhatIsABaseAndWhereItStands)
{
    AirGame game;
    XUnit* carrier = game.place(U_CARRIER, 4, 8);
    XUnit* tank = game.place(U_TANK, 6, 6);
    const unsigned cid = (unsigned)carrier->GetID();
    const unsigned tid = (unsigned)tank->GetID();

    EXPECT_TRUE(game.data.IsBase(WEST));
    EXPECT_TRUE(game.data.IsBase(cid));
    EXPECT_FALSE(game.data.IsBase(tid));
    // The number has the form of a city id, but that is not enough: the country must exist.
    EXPECT_FALSE(game.data.IsBase(13000 + 256 * 9));   // no country 9
    EXPECT_FALSE(game.data.IsBase(777));
    EXPECT_EQ(game.data.GetBasePos(EAST), XPOS(14, 2));
    EXPECT_EQ(game.data.GetBasePos(cid), XPOS(4, 8));
    EXPECT_EQ(game.data.GetBaseColor(WEST), GREEN);
    EXPECT_EQ(game.data.GetBaseColor(cid), GREEN);

    // An id that names nothing has no planes and no strip to give.
    EXPECT_EQ(game.data.GetPlanesActedForBase(777), 0);
    EXPECT_EQ(game.data.GetFirstReadyPlaneForBase(777), -1);
    // An unknown id gives 0, the same answer as an empty base, so a caller has to ask IsBase first
    // to tell them apart.
    EXPECT_EQ(game.data.GetFreeStrip(777), 0);
    EXPECT_EQ(game.data.GetBaseColor(777), NONE);

    // A unit that is no carrier is reported and read as one.
    LogCapture log;
    EXPECT_EQ(game.data.GetPlanesActedForBase(tid), 0);
    EXPECT_TRUE(log.contains("_unit && _unit->IsCarrier()"));
}

TEST(Aviation, PlanesOfASideCountTheirCapitalsAndLivingCarriers)
{
    AirGame game;
    AirGame::plane(game.west, 0);
    AirGame::plane(game.west, 1);
    AirGame::plane(game.east, 2);
    game.east->colCapitalColor = RED;
    XUnit* mine = game.place(U_CARRIER, 4, 8);
    XUnit* sunk = game.place(U_CARRIER, 6, 8);
    XUnit* theirs = game.enemy(U_CARRIER_A, 8, 8);
    AirGame::plane(mine, 3);
    AirGame::plane(sunk, 0);
    AirGame::plane(theirs, 0);
    AirGame::plane(theirs, 1);
    sunk->hp_left = 0;
    // Two planes at the western capital and one on the living carrier make 3; the plane on the
    // sunk one is left out.
    EXPECT_EQ(game.data.GetPlayersPlanesTotal(GREEN), 3);
    // One plane at the eastern capital, now RED, and two on the enemy carrier.
    EXPECT_EQ(game.data.GetPlayersPlanesTotal(RED), 3);

    // The scenario's "nothing left to fight with" counts the same planes.
    game.data.all_units->Destroy();
    XScenario& scenario = *game.data.scenario;
    // With the units gone, RED's single plane in the eastern capital is enough to keep it in the
    // fight; clearing that strip ends it.
    EXPECT_FALSE(scenario.HasEnemyLostAllUnits(GREEN));
    game.east->capital.bStrip[2] = 0;
    EXPECT_TRUE(scenario.HasEnemyLostAllUnits(GREEN));
}

// ---------------------------------------------------------------- transfer

TEST(Aviation, TransferTestsForDisplayAndForTheCommand)
{
    AirGame game;
    game.east->colCapitalColor = GREEN;
    XUnit* carrier = game.place(U_CARRIER, 4, 8);
    const unsigned cid = (unsigned)carrier->GetID();
    // Each case is asked twice. Without a strip, CanTransferPlanes tells whether the destination
    // may be offered to the player; with a strip, it tells whether the command may run, which also
    // needs a free, existing strip and a plane that has not acted.
    const struct Case {
        const char* name;
        int action;         // of the western plane 0 (strip 0)
        unsigned to;
        int strip;
        bool display;
        bool command;
    } cases[] = {
        {"ready, 12 hexes", 0, EAST, 1, true, true},
        {"has bombed: may be offered, not sent", 1, EAST, 1, true, false},
        {"arrived this turn", 2, EAST, 1, false, false},
        {"strip taken", 0, EAST, 0, true, false},
        {"capital's fourth strip", 0, EAST, 3, true, false},
        {"strip from nowhere", 0, EAST, 99, true, false},
        {"negative strip", 0, EAST, -1, true, false},
        {"onto a carrier", 0, cid, 3, true, true},
        {"14 hexes", 0, FAR, 1, false, false},
        {"itself", 0, WEST, 1, false, false},
        {"no base", 0, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same state: strip 0 is filled at the source and at both
        // possible destinations, so strip 0 is the taken one and strip 1 is free.
        AirGame::plane(game.west, 0, c.action);
        AirGame::plane(game.east, 0);
        AirGame::plane(carrier, 0);
        EXPECT_EQ(game.data.CanTransferPlanes(WEST, c.to, 0, GREEN), c.display);
        EXPECT_EQ(game.data.CanTransferPlanes(WEST, c.to, 0, c.strip, GREEN), c.command);
    }

    // Wrong side at either end; the far capital is out of reach anyway.
    AirGame::plane(game.west, 0);
    // The colour must match both bases: here RED fails at the source, and below GREEN fails at a
    // RED destination.
    EXPECT_FALSE(game.data.CanTransferPlanes(WEST, EAST, 0, RED));
    game.east->colCapitalColor = RED;
    EXPECT_FALSE(game.data.CanTransferPlanes(WEST, EAST, 0, GREEN));
    game.east->colCapitalColor = GREEN;
    EXPECT_FALSE(game.data.CanTransferPlanes(WEST, EAST, 1, GREEN));    // no plane 1

    // A full capital takes none; a carrier takes a fourth but no fifth.
    AirGame::plane(game.east, 1);
    AirGame::plane(game.east, 2);
    // Strips 0, 1 and 2 are now filled, so even the display test refuses.
    EXPECT_FALSE(game.data.CanTransferPlanes(WEST, EAST, 0, GREEN));
    AirGame::plane(carrier, 1);
    AirGame::plane(carrier, 2);
    EXPECT_TRUE(game.data.CanTransferPlanes(WEST, cid, 0, 3, GREEN));
    AirGame::plane(carrier, 3);
    EXPECT_FALSE(game.data.CanTransferPlanes(WEST, cid, 0, GREEN));

    // The command wants some plane of the source that has not acted.
    game.west->capital.bStrip[0] = 0;
    // The only plane left in the west sits in strip 1 and has bombed. Strip 2 in the east is
    // emptied again, so the state of the plane is the one thing that stops the command.
    AirGame::plane(game.west, 1, 1);
    AirGame::plane(game.east, 2, 0);
    game.east->capital.bStrip[2] = 0;
    EXPECT_TRUE(game.data.CanTransferPlanes(WEST, EAST, 0, GREEN));
    EXPECT_FALSE(game.data.CanTransferPlanes(WEST, EAST, 0, 2, GREEN));
}

TEST(Aviation, TransferMovesOnePlaneAndDropsTheSelection)
{
    AirGame game;
    XUnit* carrier = game.place(U_CARRIER, 4, 8);
    const unsigned cid = (unsigned)carrier->GetID();
    AirGame::plane(game.west, 1, 1);
    AirGame::plane(game.west, 2);
    // The screen is not handed to the game; creating it is enough for the calls to reach it.
    UnselectScreen screen;

    // Takes a plane number but returns the strip it left: strips 1 and 2 are filled, so plane 1 is
    // in strip 2. The plane lands with state 2, which keeps it from moving or bombing again this
    // turn.
    EXPECT_EQ(game.data.TransferPlanes(WEST, 1, cid, 3, true), 2);
    EXPECT_FALSE(game.west->capital.bStrip[2]);
    EXPECT_TRUE(carrier->bStrip[3]);
    EXPECT_EQ(carrier->nPlanesAction[3], 2);
    EXPECT_EQ(game.data.GetPlanesTotalForBase((int)cid), 1);
    EXPECT_EQ(screen.calls, std::vector<bool>{true});

    // The old strip keeps its action state.
    EXPECT_EQ(game.data.TransferPlanes(WEST, 0, cid, 0, false), 1);
    EXPECT_EQ(game.west->capital.nPlanesAction[1], 1);
    EXPECT_EQ(screen.calls, (std::vector<bool>{true, false}));

    // Refusals change nothing; a bad destination strip loses no plane.
    LogCapture log;
    AirGame::plane(game.west, 0);
    // In turn: no such plane, the base itself, no base, a capital's fourth strip, a carrier's
    // fifth strip and an unknown id. Both ends must be checked before the source strip is cleared,
    // or a refusal would cost the plane.
    EXPECT_EQ(game.data.TransferPlanes(WEST, 5, cid, 1, false), -1);
    EXPECT_EQ(game.data.TransferPlanes(WEST, 0, WEST, 1, false), -1);
    EXPECT_EQ(game.data.TransferPlanes(WEST, 0, 0, 1, false), -1);
    EXPECT_EQ(game.data.TransferPlanes(WEST, 0, EAST, 3, false), -1);
    EXPECT_EQ(game.data.TransferPlanes(WEST, 0, cid, 4, false), -1);
    EXPECT_EQ(game.data.TransferPlanes(WEST, 0, 777, 0, false), -1);
    EXPECT_TRUE(game.west->capital.bStrip[0]);
    EXPECT_EQ(game.data.GetPlanesTotalForBase((int)EAST), 0);
    // A refused transfer leaves the selection alone: still the two calls from the moves above.
    EXPECT_EQ(screen.calls.size(), 2u);
}

// ---------------------------------------------------------------- bombing

TEST(Aviation, BombingNeedsAReadyPlaneAnEnemyAndReach)
{
    UnitStatics keep;
    AirGame game;
    // One plane in each state, and since the strips are filled from 0, plane numbers and strip
    // numbers agree in this test.
    AirGame::plane(game.west, 0);
    AirGame::plane(game.west, 1, 1);
    AirGame::plane(game.west, 2, 2);
    // The reach ends between these two: 6 hexes is allowed, 7 is not.
    XUnit* near = game.enemy(U_TANK_A, 8, 2);      // 6 hexes
    XUnit* beyond = game.enemy(U_TANK_A, 9, 3);    // 7 hexes
    XUnit* own = game.place(U_TANK, 4, 4);
    const unsigned n = (unsigned)near->GetID();
    EXPECT_TRUE(game.data.CanBombOrRedirect(WEST, 0, n));
    EXPECT_FALSE(game.data.CanBombOrRedirect(WEST, 0, (unsigned)beyond->GetID()));
    EXPECT_FALSE(game.data.CanBombOrRedirect(WEST, 0, (unsigned)own->GetID()));
    EXPECT_TRUE(game.data.CanBombOrRedirect(WEST, 1, n));      // may bomb another
    EXPECT_FALSE(game.data.CanBombOrRedirect(WEST, 2, n));     // arrived this turn
    EXPECT_FALSE(game.data.CanBombOrRedirect(WEST, 3, n));
    EXPECT_FALSE(game.data.CanBombOrRedirect(WEST, 9, n));

    // Not the same victim twice with the same plane.
    korvane_test::Commands(*game.data.turn_history).push_back(new XBombCmd(WEST, 1, n));
    // Moves the cursor past the new command, so that it lies among those already played.
    korvane_test::Cursor(*game.data.turn_history) = korvane_test::Commands(*game.data.turn_history).end();
    EXPECT_FALSE(game.data.CanBombOrRedirect(WEST, 1, n));
    // The repeat is judged by plane and victim together, so another plane may still bomb the same
    // unit.
    EXPECT_TRUE(game.data.CanBombOrRedirect(WEST, 0, n));

    // A RED base never bombs RED; in god mode only readiness counts.
    game.east->colCapitalColor = RED;
    AirGame::plane(game.east, 0);
    // The target is 6 hexes from this capital too, so only the shared colour refuses it.
    EXPECT_FALSE(game.data.CanBombOrRedirect(EAST, 0, n));
    game.data.GOD_MODE = 1;
    // God mode lifts the limit on reach, but a plane that arrived this turn still may not bomb.
    EXPECT_TRUE(game.data.CanBombOrRedirect(WEST, 0, (unsigned)beyond->GetID()));
    EXPECT_FALSE(game.data.CanBombOrRedirect(WEST, 2, n));
    game.data.GOD_MODE = 0;

    LogCapture log;
    EXPECT_FALSE(game.data.CanBombOrRedirect(WEST, 0, 999));
    EXPECT_TRUE(log.contains("unit"));
}

TEST(Aviation, SettingABombingStaysOnTheBasesStrips)
{
    AirGame game;
    AirGame::plane(game.west, 1);
    game.data.SetBombAction(WEST, 1);
    EXPECT_EQ(game.west->capital.nPlanesAction[1], 1);

    // Strips from a stored record are not trusted.
    LogCapture log;
    // Strip 3 exists in the stored array but is not one a capital uses; -7 and 1 << 20 lie outside
    // the array, so the strip must be checked before anything is written.
    game.data.SetBombAction(WEST, 3);
    game.data.SetBombAction(WEST, -7);
    game.data.SetBombAction(WEST, 1 << 20);
    game.data.SetBombAction(777, 0);
    EXPECT_EQ(game.west->capital.nPlanesAction[3], 0);
    EXPECT_TRUE(log.contains("Aviation not found based[13256], strip[3]"));
}

TEST(Aviation, LivingEnemiesWithinBombingReach)
{
    AirGame game;
    XUnit* target = game.enemy(U_TANK_A, 9, 3);    // 7 hexes from the capital
    // No plane is placed at the capital in this test: for a capital only distance, side and life
    // of the target count, unlike a carrier below.
    EXPECT_FALSE(game.data.AreAliveEnemyToBomb(XPOS(2, 2)));
    target->ChangePos(8, 2);                        // 6
    EXPECT_TRUE(game.data.AreAliveEnemyToBomb(XPOS(2, 2)));
    target->hp_left = 0;
    EXPECT_FALSE(game.data.AreAliveEnemyToBomb(XPOS(2, 2)));
    game.place(U_TANK, 4, 2);
    EXPECT_FALSE(game.data.AreAliveEnemyToBomb(XPOS(2, 2)));

    // From a carrier, as far as its planes reach; without planes, nowhere.
    XUnit* carrier = game.place(U_CARRIER, 4, 10);
    // The only living enemy, near the carrier. The answer changes from false to true with the
    // carrier's first plane, not with the distance.
    game.enemy(U_TANK_A, 7, 9);
    EXPECT_FALSE(game.data.AreAliveEnemyToBomb(XPOS(4, 10)));
    AirGame::plane(carrier, 0);
    EXPECT_TRUE(game.data.AreAliveEnemyToBomb(XPOS(4, 10)));

    LogCapture log;
    // A position that is neither a capital nor a carrier gives false and logs the failed check.
    EXPECT_FALSE(game.data.AreAliveEnemyToBomb(XPOS(6, 6)));
    EXPECT_TRUE(log.contains("unit && unit->IsCarrier()"));
}
