// The combat phase's clicks with the real rules: move, fire, load, unload,
// reload, the invasion question along a path, planes and passengers.

#include <gtest/gtest.h>

#include "game/rules/XCommands_combat.h"
#include "tests/screens/game/XGameMainActions.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Neighbours of (x, y) are (x, y +- 2) and (x +- 1, y +- 1).
class Combat : public ScreenGame {
protected:
    void SetUp() override
    {
        ScreenGame::SetUp();
        start.save();
    }
};

} // namespace

TEST_F(Combat, ClicksSelectFireAndRefuseASecondShotAtTheSameTarget)
{
    XUnit* tank = game.place(U_TANK, 3, 5);         // damage 2
    XUnit* foe = game.enemy(U_LBOT_A, 3, 3);        // 4 hit points
    XUnit* truck = game.place(U_LTRANSP, 4, 6);
    start.save();

    Click(3, 5);
    EXPECT_EQ(screen.nSelectedUnit, ID(tank));
    EXPECT_TRUE(History().empty());

    Click(3, 3);
    EXPECT_EQ(History(), std::vector<int>{CMD_FIRE});
    EXPECT_EQ(foe->hp_left, 2);
    EXPECT_EQ(screen.nLastActor, ID(tank));
    EXPECT_EQ(screen.nLastTransport, 0u);

    Click(3, 3);
    EXPECT_EQ(asked, std::vector<int>{STDDT_MESSAGE});
    EXPECT_EQ(History().size(), 1u);
    EXPECT_EQ(foe->hp_left, 2);

    // Having just fired, the tank is not loaded by a click on the truck:
    // the truck is selected instead.
    Click(4, 6);
    EXPECT_EQ(History().size(), 1u);
    EXPECT_EQ(screen.nSelectedUnit, ID(truck));
}

TEST_F(Combat, AltClickSelectsAnOwnUnitInsteadOfActing)
{
    XUnit* tank = game.place(U_TANK, 3, 5);
    XUnit* truck = game.place(U_LTRANSP, 4, 6);
    screen.SelectUnit(ID(tank));
    Click(4, 6, 0, true);
    EXPECT_EQ(screen.nSelectedUnit, ID(truck));
    EXPECT_TRUE(History().empty());
    // Without Alt the same click loads the tank.
    screen.SelectUnit(ID(tank));
    Click(4, 6);
    EXPECT_EQ(History(), std::vector<int>{CMD_LOAD});
    EXPECT_TRUE(tank->IsInside());
    EXPECT_EQ(screen.nSelectedUnit, 0u);
}

TEST_F(Combat, ASecondTargetAsksToRedirectTheFire)
{
    // An undo rebuilds the units: they are followed by id.
    const unsigned tank = ID(game.place(U_TANK, 3, 5));
    const unsigned first = ID(game.enemy(U_LBOT_A, 3, 3));
    const unsigned second = ID(game.enemy(U_LBOT_A, 2, 6));
    start.save();
    screen.SelectUnit(tank);
    Click(3, 3);

    answers = {STDDB_CANCEL};
    Click(2, 6);
    EXPECT_EQ(asked, std::vector<int>{STDDT_REDIRECT_QUERY});
    EXPECT_EQ(History(), std::vector<int>{CMD_FIRE});
    EXPECT_EQ(game.data.GetUnit(second)->hp_left, 4);

    Click(2, 6);        // the Enter answer redirects: the first shot is taken back
    ASSERT_EQ(History(), std::vector<int>{CMD_FIRE});
    EXPECT_EQ(game.data.turn_history->GetCommands().back()->GetPassiveUnit(), second);
    EXPECT_EQ(game.data.GetUnit(first)->hp_left, 4);
    EXPECT_EQ(game.data.GetUnit(second)->hp_left, 2);
}

TEST_F(Combat, AMoveAfterFireAsksFirst)
{
    const unsigned tank = ID(game.place(U_TANK, 3, 5));
    game.enemy(U_LBOT_A, 3, 3);
    start.save();
    screen.SelectUnit(tank);
    Click(3, 3);

    answers = {STDDB_NOTMOVE};
    Click(2, 6);
    EXPECT_EQ(asked, std::vector<int>{STDDT_MOVE_QUERY_A});
    EXPECT_EQ(History(), std::vector<int>{CMD_FIRE});

    Click(2, 6);        // the shot is taken back, the tank moves
    EXPECT_EQ(History(), std::vector<int>{CMD_MOVE});
    EXPECT_EQ(game.at(2, 6), game.data.GetUnit(tank));
    // The range follows the unit.
    EXPECT_FALSE(screen.lstAvailMovement.empty());
}

TEST_F(Combat, UnloadingMarksTheLastActorSoTheTransportIsNotReloaded)
{
    XUnit* bot = game.place(U_LBOT, 3, 5);
    XUnit* truck = game.place(U_LTRANSP, 4, 6);
    bot->mp_left = 40;
    screen.SelectUnit(ID(bot));
    Click(4, 6);
    ASSERT_EQ(History(), std::vector<int>{CMD_LOAD});

    // The passengers panel picks the bot; a click beside the truck lands it.
    EXPECT_EQ(screen.UnloadUnit(ID(bot)), 0);
    EXPECT_EQ(screen.nSelectedUnit, ID(bot));
    Click(4, 8);
    EXPECT_EQ(History(), (std::vector<int>{CMD_LOAD, CMD_UNLOAD}));
    EXPECT_EQ(game.at(4, 8), bot);
    EXPECT_EQ(screen.nSelectedUnit, ID(bot));
    EXPECT_EQ(screen.nLastActor, ID(bot));
    EXPECT_EQ(screen.nLastTransport, ID(truck));

    Click(4, 6);
    EXPECT_EQ(History().size(), 2u);
    EXPECT_EQ(screen.nSelectedUnit, ID(truck));
}

TEST_F(Combat, UnloadingIntoANeutralCountryAsksToInvade)
{
    XUnit* truck = game.place(U_LTRANSP, 5, 5);
    XUnit* bot = game.place(U_LBOT, 0, 0);
    ASSERT_TRUE(bot->GoIn(truck));
    bot->mp_left = 10;
    screen.SelectUnit(ID(bot));

    answers = {STDDB_CANCEL};
    Click(6, 6);
    EXPECT_EQ(asked, std::vector<int>{STDDT_SURE_INVADE});
    EXPECT_TRUE(History().empty());

    Click(6, 6);
    EXPECT_EQ(History(), std::vector<int>{CMD_UNLOAD});
    EXPECT_EQ(game.at(6, 6), bot);
}

namespace {

// Three countries side by side: the player's west of x = 4, neutral 2 from
// x = 4, neutral 3 from x = 8.
class Invasion : public ScreenGame {
protected:
    Invasion() : ScreenGame(Map3())
    {
        game.addCountry(3, XPOS(10, 8));
        west->capital.capital_position[0] = XPOS(1, 1);
        east->capital.capital_position[0] = XPOS(6, 8);
        game.data.country_list->Init(&game.data);
        bot = game.place(U_LBOT, 1, 5);
        bot->mp_left = 200;
    }

    static TinyMap Map3()
    {
        TinyMap map;
        map.width = 12;
        map.height = 10;
        map.territory = [](int x, int) { return x < 4 ? 1 : x < 8 ? 2 : 3; };
        return map;
    }

    XUnit* bot = nullptr;
};

} // namespace

TEST_F(Invasion, EachUnattackedCountryOnThePathIsAskedAbout)
{
    answers = {STDDB_INVADE, STDDB_CANCEL};
    screen.MoveUnit(ID(bot), XPOS(11, 5));
    EXPECT_EQ(asked, (std::vector<int>{STDDT_SURE_INVADE, STDDT_SURE_INVADE}));
    ASSERT_EQ(History(), std::vector<int>{CMD_MOVE});
    // It stops on the last hex before the refused country.
    EXPECT_LT(bot->GetPos().x, 8);
    EXPECT_GE(bot->GetPos().x, 4);
    EXPECT_EQ(game.data.GetTerritoryID(bot->GetPos().x, bot->GetPos().y), 2);
}

TEST_F(Invasion, RefusingTheFirstCountryStopsAtItsBorder)
{
    answers = {STDDB_CANCEL};
    screen.MoveUnit(ID(bot), XPOS(11, 5));
    EXPECT_EQ(asked.size(), 1u);
    ASSERT_EQ(History(), std::vector<int>{CMD_MOVE});
    EXPECT_EQ(bot->GetPos().x, 3);
    EXPECT_EQ(game.data.GetTerritoryID(bot->GetPos().x, bot->GetPos().y), 1);

    // Already on the border, a refusal adds nothing.
    screen.MoveUnit(ID(bot), XPOS(11, 5));
    EXPECT_EQ(History().size(), 1u);
}

TEST_F(Invasion, AttackedCountriesAreEnteredWithoutAsking)
{
    east->colAttackedBy = RED;
    screen.MoveUnit(ID(bot), XPOS(11, 5));      // Enter: invade the third
    EXPECT_EQ(asked, std::vector<int>{STDDT_SURE_INVADE});
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("[/chapter]"), std::string::npos);
    EXPECT_EQ(bot->GetPos(), XPOS(11, 5));
}

TEST_F(Combat, PlanesTransferAndBomb)
{
    west->capital.bStrip[0] = 1;
    const unsigned carrier = ID(game.place(U_CARRIER, 11, 5));
    const unsigned foe = ID(game.enemy(U_LBOT_A, 3, 3));
    start.save();

    // The passengers panel of the city picks its first plane.
    screen.posPassangers = XPOS(2, 2);
    screen.pPassangersUnit = nullptr;
    screen.UnloadUnit(0);
    ASSERT_EQ(screen.nSelectedBase, WEST_CITY);
    EXPECT_EQ(view.Of(128, 0), std::vector<unsigned>{WEST_CITY});

    Click(3, 3);
    EXPECT_EQ(History(), std::vector<int>{CMD_BOMB});
    EXPECT_EQ(game.data.GetUnit(foe)->hp_left, 3);
    Click(3, 3);
    EXPECT_EQ(asked, std::vector<int>{STDDT_MESSAGE});      // the same target again

    // A plane that has bombed asks before it moves.
    answers = {STDDB_NOTMOVE};
    Click(11, 5);
    EXPECT_EQ(asked.back(), STDDT_MOVE_QUERY_B);
    EXPECT_EQ(History().size(), 1u);
    Click(11, 5);       // the plane's rollback takes its bombing back
    EXPECT_EQ(History(), std::vector<int>{CMD_TRANSFER});
    EXPECT_EQ(game.data.GetUnit(foe)->hp_left, 4);
    EXPECT_TRUE(game.data.GetUnit(carrier)->bStrip[0]);
    EXPECT_EQ((*game.data.country_list)[1]->capital.bStrip[0], 0);
    // The transfer drops the plane selection.
    EXPECT_EQ(screen.nSelectedBase, 0u);
}

TEST_F(Combat, ClickingTheSelectedPlanesCityShowsItsPlanes)
{
    west->capital.bStrip[0] = 1;
    screen.SelectAviation(WEST_CITY, 0);
    Click(2, 2);
    EXPECT_TRUE(Has(opened, "planes 1"));
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(screen.nSelectedBase, WEST_CITY);
}

TEST_F(Combat, PassengersInEachMode)
{
    XUnit* truck = game.place(U_LTRANSP, 4, 6);
    XUnit* bot = game.place(U_LBOT, 0, 0);
    ASSERT_TRUE(bot->GoIn(truck));
    XUnit* carrier = game.place(U_CARRIER, 11, 5);
    carrier->bStrip[1] = true;
    XUnit* enemyTruck = game.enemy(U_LTRANSP_A, 7, 7);
    XUnit* enemyBot = game.enemy(U_LBOT_A, 0, 2);
    ASSERT_TRUE(enemyBot->GoIn(enemyTruck));
    west->capital.bStrip[2] = 1;

    Click(4, 6);        // a transport with cargo
    EXPECT_TRUE(Has(opened, "passengers " + std::to_string(ID(truck))));
    EXPECT_EQ(screen.pPassangersUnit, truck);
    EXPECT_EQ(screen.nSelectedUnit, ID(truck));

    screen.UnselectUnit();
    Click(11, 5);       // a carrier's planes
    EXPECT_TRUE(Has(opened, "passengers " + std::to_string(ID(carrier))));
    screen.UnloadUnit(-1);      // its first plane
    EXPECT_EQ(screen.nSelectedBase, ID(carrier));
    EXPECT_EQ(screen.nSelectedSlot, 0);

    screen.UnselectAviation(false);
    Click(2, 2);        // a city's planes
    EXPECT_TRUE(Has(opened, "planes 1"));
    EXPECT_EQ(screen.pPassangersUnit, nullptr);
    EXPECT_EQ(screen.posPassangers, XPOS(2, 2));

    Click(7, 7);        // the enemy's cargo may be looked at, not selected
    EXPECT_TRUE(Has(opened, "passengers " + std::to_string(ID(enemyTruck))));
    EXPECT_EQ(screen.nSelectedUnit, 0u);

    // An open panel is closed before another opens; the unit form refuses.
    opened.clear();
    screen.Add(screen.pPassengersPanel, true);
    EXPECT_EQ(screen.ShowPassangers(truck, 4, 6), 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(screen.ShowPassangers(4, 6), 1);
    EXPECT_EQ(opened, std::vector<std::string>{"passengers " + std::to_string(ID(truck))});
    EXPECT_FALSE(screen.PassengersShown());

    // Outside combat the dispatcher opens it before the phase's handler.
    opened.clear();
    game.data.game_phase = GPH_DEPLOYMENT;
    Click(4, 6);
    EXPECT_EQ(opened, std::vector<std::string>{"passengers " + std::to_string(ID(truck))});
}

TEST_F(Combat, TheSelectedPlaneAsAUnitRecord)
{
    west->capital.bStrip[1] = 1;
    UNIT record = *XUnit::Get(U_TANK);
    EXPECT_EQ(screen.GetSelectedPlaneProps(&record), 0);
    screen.SelectAviation(WEST_CITY, 0);
    ASSERT_EQ(screen.GetSelectedPlaneProps(&record), 1);
    EXPECT_EQ(record.type, U_FIGHTER);
    EXPECT_EQ(record.mp, 120);
    EXPECT_EQ(record.max_wr, 6);
    EXPECT_EQ(record.wd, 1);
    west->capital.nPlanesAction[1] = 2;         // it arrived this turn
    screen.GetSelectedPlaneProps(&record);
    EXPECT_EQ(record.mp, 0);
}
