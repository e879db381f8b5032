// Buying and placing units, guerillas and planes, and disclosing allies,
// with the real rules.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/rules/XCommands_phase.h"
#include "game/rules/XScenario.h"
#include "include/enVuzazuProfile.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "tests/screens/game/XGameMainActions.h"

using namespace Windows;
using namespace korvane_test;

namespace {

class Placement : public ScreenGame {
protected:
    Placement()
    {
        game.data.game_phase = GPH_DEPLOYMENT;
        west->nBank = 10;
        start.save();
    }

    XCountry* West() { return (*game.data.country_list)[1]; }
    XCountry* East() { return (*game.data.country_list)[2]; }
};

} // namespace

TEST_F(Placement, DeploymentSelectsTheCountryThenBuysWhereClicked)
{
    Choose(U_TANK);                      // costs 2
    Click(1, 1);
    EXPECT_EQ(PurchaseCountry(), 1u);
    EXPECT_TRUE(History().empty());
    Click(1, 1);
    EXPECT_EQ(History(), std::vector<int>{CMD_SETUP});
    ASSERT_NE(game.at(1, 1), nullptr);
    EXPECT_EQ(game.at(1, 1)->GetType(), U_TANK);
    EXPECT_EQ(West()->nBank, 8);
    // A country the player does not hold is neither selected nor bought in.
    Click(7, 5);
    EXPECT_EQ(PurchaseCountry(), 1u);
    EXPECT_EQ(History().size(), 1u);
    // The purchase list's count of the hexes where a tank can go.
    UNIT tank = *XUnit::Get(U_TANK);
    EXPECT_EQ(screen.onChangeUnit(&tank, false), 29);       // 30 hexes, one taken
}

TEST_F(Placement, SpendingTheLastMoneyOffersToEndTheDeployment)
{
    West()->nBank = 2;
    start.save();
    screen.SelectCountry(1);
    Choose(U_TANK);
    answers = {STDDB_CANCEL};
    EXPECT_EQ(Click(1, 1), 1);
    EXPECT_EQ(asked, std::vector<int>{STDDT_TIP_DONTFIRE_C});
    EXPECT_EQ(game.data.game_phase, GPH_DEPLOYMENT);
    EXPECT_EQ(PurchaseCountry(), 0u);             // nothing left to spend there

    game.data.turn_history->Back();
    game.data.turn_history->ClearTillTheEnd();
    start.restore();
    screen.SelectCountry(1);
    // Ending the deployment ends the turn; here nobody takes it over.
    LogCapture log("could not be handed over");
    EXPECT_EQ(Click(1, 1), 0);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(Placement, AMoneyPoolNeverGoesBelowZero)
{
    // God mode lifts the rules' own money test; the screen still refuses.
    game.data.GOD_MODE = 1;
    West()->nBank = 1;
    screen.SelectCountry(1);
    Choose(U_HBOT);                      // costs 4
    Click(3, 3);
    EXPECT_EQ(asked, std::vector<int>{STDDT_MESSAGE});
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(West()->nBank, 1);
    EXPECT_EQ(game.at(3, 3), nullptr);
}

TEST_F(Placement, APlaneIsBoughtOnlyAfterTheQuestion)
{
    screen.SelectCountry(1);
    Choose(U_FIGHTER);                   // costs 3
    answers = {STDDB_CANCEL};
    Click(3, 3);
    EXPECT_EQ(asked, std::vector<int>{STDDT_PURCHASE_PLANE});
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(PurchaseType(), U_LBOT);            // back to the light unit either way

    // Choosing a plane in the list buys it in the capital at once.
    Choose(U_FIGHTER);
    UNIT plane = *XUnit::Get(U_FIGHTER);
    EXPECT_EQ(screen.onChangeUnit(&plane, true), 0);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(History(), std::vector<int>{CMD_SETUP});
    EXPECT_EQ(West()->capital.bStrip[0], 1);
    EXPECT_EQ(West()->nBank, 7);
    EXPECT_EQ(PurchaseType(), U_LBOT);
}

TEST_F(Placement, GuerillasUntilNoneAreOwed)
{
    game.data.game_phase = GPH_GUERILLA;
    West()->colAttackedBy = RED;
    West()->am.amGuerilla = 2;
    Click(1, 1);
    EXPECT_EQ(PurchaseCountry(), 1u);
    Choose(U_LBOT);                      // costs 1
    Click(1, 1);
    EXPECT_EQ(History(), std::vector<int>{CMD_SETUP_GUERILLA});
    EXPECT_EQ(West()->am.amGuerilla, 1);
    EXPECT_TRUE(asked.empty());
    Click(3, 3);
    // The second guerilla, then the phase's end the tip offered.
    EXPECT_EQ(History(), (std::vector<int>{CMD_SETUP_GUERILLA, CMD_SETUP_GUERILLA, CMD_END_PHASE}));
    EXPECT_EQ(PurchaseCountry(), 0u);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), STDDT_TIP_OK_CANCEL);
    EXPECT_NE(game.data.game_phase, GPH_GUERILLA);
}

TEST_F(Placement, DisclosureAndItsPurchases)
{
    game.data.game_phase = GPH_DISCLOSE;
    East()->colSecretAlly = GREEN;
    start.save();

    answers = {STDDB_CANCEL};
    Click(7, 5);
    EXPECT_EQ(asked, std::vector<int>{STDDT_SURE_DISCLOSE});
    EXPECT_TRUE(History().empty());

    Click(7, 5);
    EXPECT_EQ(History(), std::vector<int>{CMD_DISCLOSE});
    EXPECT_TRUE(East()->isDisclosed());
    EXPECT_EQ(PurchaseCountry(), 2u);

    // With the east chosen, a click in another country explains itself.
    asked.clear();
    West()->bDisclosed = 0;
    Click(1, 1);
    EXPECT_EQ(asked, std::vector<int>{STDDT_PHASE_NOTE});
    enVuzazuProfile::WriteInt("dialogs", "ExplainWrongDsclClicks", 0);
    Click(1, 1);
    enVuzazuProfile::WriteInt("dialogs", "ExplainWrongDsclClicks", 1);
    EXPECT_EQ(asked.size(), 1u);
    West()->bDisclosed = 1;

    // The last of its disclosure money offers to end the phase.
    East()->am.amDisclosure = 2;
    Choose(U_TANK);
    answers = {STDDB_CANCEL};
    EXPECT_EQ(Click(7, 5), 1);
    EXPECT_EQ(History(), (std::vector<int>{CMD_DISCLOSE, CMD_SETUP}));
    EXPECT_EQ(asked.back(), STDDT_TIP_DONTFIRE_A);
    EXPECT_EQ(game.data.game_phase, GPH_DISCLOSE);
    EXPECT_EQ(East()->am.amDisclosure, 0);
}

TEST_F(Placement, NoMoreDisclosuresThisTurn)
{
    game.data.game_phase = GPH_DISCLOSE;
    East()->colSecretAlly = GREEN;
    game.data.scenario->nFirstDisclosures = 0;
    Click(7, 5);
    EXPECT_EQ(asked, std::vector<int>{STDDT_MESSAGE});
    EXPECT_TRUE(History().empty());
}

TEST_F(Placement, ARightClickTakesBackADisclosureMadeThisTurn)
{
    // The turn so far: the phase before ended.
    game.data.turn_history->Add(new XEndPhaseCmd(GPH_SHOW_MOVEMENT, GPH_DISCLOSE, GREEN), false, true);
    game.data.game_phase = GPH_DISCLOSE;
    East()->colSecretAlly = GREEN;
    start.save();
    Click(7, 5);
    ASSERT_EQ(History(), (std::vector<int>{CMD_END_PHASE, CMD_DISCLOSE}));
    ASSERT_EQ(PurchaseCountry(), 2u);

    // Nothing bought with it yet: undone at once.
    screen.onHexSelectedRight(XPOS(7, 5), 0);
    EXPECT_EQ(History(), std::vector<int>{CMD_END_PHASE});

    // Something bought: asked first, then undone back to the disclosure.
    screen.SelectCountry(0);
    Click(7, 5);
    Choose(U_LBOT);
    Click(7, 5);
    ASSERT_EQ(History(), (std::vector<int>{CMD_END_PHASE, CMD_DISCLOSE, CMD_SETUP}));
    asked.clear();
    screen.onHexSelectedRight(XPOS(9, 9), 0);
    EXPECT_EQ(asked, std::vector<int>{STDDT_CANCEL_DISCLOSE});
    EXPECT_EQ(History(), std::vector<int>{CMD_END_PHASE});
}

TEST_F(Placement, ARightClickTakesBackADisclosureOfAGameThatOpensInDisclosure)
{
    // The first turn: no phase has ended before this one.
    game.data.game_phase = GPH_DISCLOSE;
    East()->colSecretAlly = GREEN;
    start.save();
    Click(7, 5);
    Choose(U_LBOT);
    Click(7, 5);
    ASSERT_EQ(History(), (std::vector<int>{CMD_DISCLOSE, CMD_SETUP}));

    AssertCapture log;
    asked.clear();
    screen.onHexSelectedRight(XPOS(9, 9), 0);
    EXPECT_EQ(asked, std::vector<int>{STDDT_CANCEL_DISCLOSE}) << "money was spent there";
    EXPECT_TRUE(History().empty());
    EXPECT_FALSE(East()->isDisclosed());
    EXPECT_TRUE(log.lines.empty());
}

TEST(GameActionTexts, EachTextTakesTheArgumentsTheScreenGives)
{
    ScopedChdir here(resourcesDir());
    XWin::BaseInit();
    const struct {
        const char* key;
        const char* conversions;    // "" for a plain text
    } texts[] = {
        {"tip_008", "%s"}, {"tip_030", "%d"}, {"tip_031", "%d%d"}, {"tip_032", "%d"},
        {"tip_041", "%s"}, {"tip_029", "%d"}, {"warning_056", "%s%s"},
        {"warning_057", ""}, {"warning_017", ""}, {"warning_no_money", ""},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.key);
        ASSERT_NE(XWin::TestString(t.key), nullptr);
        if (t.conversions[0]) {
            EXPECT_STRNE(XWin::GetFormatString(t.key, t.conversions), t.key);
        } else {
            EXPECT_EQ(std::string(XWin::GetString(t.key)).find('%'), std::string::npos);
        }
    }
}
