// The game screen's panels over the headless toolkit: the right panel's
// phase captions and end button, the playback speed control and its
// setting, the country panel and the money figures for a game made by the
// rules' game maker, the unit card, the passenger panel in its three modes
// and the purchase list's order and filter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/framework/enTimer.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XGameMaker.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "game/rules/XUnitTypes.h"
#include "include/enVuzazuProfile.h"
#include "screens/game/XCombatSpeedCtrl.h"
#include "screens/game/XCountryCtrl.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XMoneyCtrl.h"
#include "screens/game/XPassangersInfoCtrl.h"
#include "screens/game/XRightPanelCtrl.h"
#include "screens/game/XUnitCardCtrl.h"
#include "screens/game/XSelectNewUnitCtrl.h"
#include "screens/game/XUnitCtrl.h"
#include "support/LogCapture.h"
#include "support/UnitTestGame.h"
#include "tests/ui/UIFrames.h"
#include "ui/XLocalButton.h"
#include "ui/XSimpleListCtrl.h"
#include "ui/XStdDialog.h"
#include "ui/XTextCtrl.h"

using namespace Windows;
using korvane_test::LogCapture;

namespace {

// The toolkit, a game controller and a game of the training scenario made
// by the rules' game maker, the human side on screen. The test ends every
// dialog the controller opens, noting it: a standard dialog with its next
// scripted answer (else its Enter button).
class GamePanels : public korvane_test::UIFrames {
protected:
    void SetUp() override
    {
        UIFrames::SetUp();
        // Runs on every frame and stands in for the player. It also ends a test that runs past the
        // frame limit.
        script->step = [this] {
            if (script->frames > WATCHDOG_FRAMES && engine)
                engine->quitRequested();
            // Without a modal window there is nothing to answer, and back() on an empty list would
            // be undefined.
            if (XWin::exclusive.empty())
                return;
            XWin* top = XWin::exclusive.back().get();
            if (auto* dialog = dynamic_cast<XStdDialog*>(top); dialog && dialog->pInfo) {
                // The default answer is the dialog's Enter button; a scripted answer replaces it
                // and is used up, so several dialogs in a row take the answers in their order.
                dialog->nPressed = dialog->pInfo->enterButton;
                if (!answers.empty()) {
                    dialog->nPressed = answers.front();
                    answers.pop_front();
                }
                opened.push_back("dialog " + std::to_string(dialog->pInfo->type));
            } else if (auto* card = dynamic_cast<XUnitCardCtrl*>(top)) {
                opened.push_back("card " + std::to_string(card->nUnitType));
            } else {
                opened.push_back(top->GetWindowClassName());
            }
            // Ends the modal run in the same frame, so the controller's call returns to the test
            // with the answer set.
            XWin::BreakLoop();
        };
        XGameData::ai_simulation = false;
        // An array and not a literal, because a string literal does not convert to a pointer to
        // writable characters.
        char script[] = "scenarios/train/miravel_drill.scn";
        XGameMaker::CreateGame(human, computer, GT_SCENARIO, script, HUMANS, true, nullptr);
        ASSERT_TRUE(human && computer);
        screen = std::make_unique<XGameMain>();
        // The controller uses the game but does not own it; TearDown deletes both sides itself.
        screen->pGameData = human;
    }

    void TearDown() override
    {
        // The controller goes before the game data it points to.
        screen.reset();
        delete human;
        delete computer;
        // The time scale is global and the speed tests change it, so it is put back for the tests
        // that follow.
        enTimer::TimeScale = 1.0f;
        UIFrames::TearDown();
    }

    // The right panel, a child of the root, and the controller's.
    XRightPanelCtrl* makeRightPanel()
    {
        auto* panel = new XRightPanelCtrl();
        XWin::main->Add(panel);
        // The controller reaches the panel through this pointer, for example to show a country or
        // to stop the money blinking.
        screen->pRightPanel = panel;
        return panel;
    }

    XGameData* human = nullptr;
    XGameData* computer = nullptr;
    std::unique_ptr<XGameMain> screen;
    std::deque<STD_DIALOG_BUTTON> answers;
    std::vector<std::string> opened;
};

// ------------------------------------------------------------ right panel

TEST_F(GamePanels, RightPanelSitsInTheCornerAndCaptionsEachPhase)
{
    XRightPanelCtrl* panel = makeRightPanel();
    EXPECT_EQ(panel->rect.right, 800);
    EXPECT_EQ(panel->rect.bottom, 600);
    // On the 800 wide screen this puts the panel's left edge at 576 and the end button, 137
    // further in, at 713.
    EXPECT_EQ(panel->rect.Width(), 224);
    EXPECT_EQ(panel->nPhaseColor, 0xFFE8B040u);
    EXPECT_EQ(panel->GetCountryCtrl()->rect.left, panel->rect.left);
    EXPECT_EQ(panel->GetEndButton()->rect.left - panel->rect.left, 137);

    struct Case {
        int phase;
        const char* caption;
        // The end button's state before and after the phase is shown: 0 is enabled and 3 disabled.
        // The captioned rows start from the opposite state, so a call that changes nothing fails.
        int endBefore, endAfter;
    };
    const Case cases[] = {
        {GPH_GUERILLA, "Guerrilla Phase", 3, 0},   {GPH_COMBAT, "Combat Phase", 3, 0},
        {GPH_DISCLOSE, "Disclosure Phase", 3, 0},  {GPH_DEPLOYMENT, "Deployment Phase", 3, 0},
        {GPH_END_TURN, "Waiting", 0, 3},           {GPH_SHOW_MOVEMENT, "Enemy Turn", 0, 3},
        // Phases without a caption leave the button as it was.
        {GPH_CONTRIBUTION, "", 3, 3},              {GPH_SHOW_REPLAY, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        human->game_phase = GAME_PHASE(c.phase);
        // Set after the phase and before UpdatePhase, so the state read below is the work of this
        // one update.
        panel->SetEndPhaseState(c.endBefore);
        panel->UpdatePhase();
        EXPECT_STREQ(panel->GetCaption(), c.caption);
        EXPECT_EQ(panel->GetEndPhaseState(), c.endAfter);
    }
    // The caption is centred in its box, halving towards zero.
    EXPECT_EQ(panel->CaptionLeft(), panel->nPhaseX + panel->nPhaseWidth / 2);
}

TEST_F(GamePanels, EndButtonRunsThePhasesHandlerAndComesBackWhenItRefuses)
{
    XRightPanelCtrl* panel = makeRightPanel();

    // A phase without a handler returns at once, disabled.
    human->game_phase = GPH_END_TURN;
    // The button starts enabled, so its being disabled afterwards comes from the press.
    panel->SetEndPhaseState(0);
    panel->onEndButtonPressed();
    EXPECT_FALSE(panel->IsEndPhaseEnabled());
    EXPECT_TRUE(opened.empty());

    // The controller reminds of a unit that can still fire: firing keeps
    // the phase and gives the button back.
    human->game_phase = GPH_COMBAT;
    panel->SetEndPhaseState(0);
    // The fixture's step gives this answer to the reminder that the controller opens inside
    // onEndButtonPressed.
    answers = {STDDB_FIRE};
    panel->onEndButtonPressed();
    // Something was opened, so the phase was kept by the answer and not because the press did
    // nothing.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(human->game_phase, GPH_COMBAT);
    EXPECT_TRUE(panel->IsEndPhaseEnabled());

    // Not firing ends the phase.
    answers = {STDDB_DONTFIRE};
    // Pressed again without setting the state, since the refusal above has already given the
    // button back.
    panel->onEndButtonPressed();
    EXPECT_NE(human->game_phase, GPH_COMBAT);

    panel->HideUndo();
    panel->HideRollBack();
    EXPECT_FALSE(panel->IsUndoEnabled());
    EXPECT_FALSE(panel->IsRollBackEnabled());
    // Undo and roll back are switched apart from each other: showing one must not bring back the
    // other.
    panel->ShowUndo();
    EXPECT_TRUE(panel->IsUndoEnabled());
    EXPECT_FALSE(panel->IsRollBackEnabled());
}

TEST_F(GamePanels, UnitCardShowsTheUnitAndHidesWithoutOne)
{
    XRightPanelCtrl* panel = makeRightPanel();
    XUnit* tank = human->GetUnit(4099u);
    ASSERT_NE(tank, nullptr);
    panel->ShowUnitInfo(tank);
    XUnitCtrl* card = panel->GetUnitCtrl();
    ASSERT_EQ(card->parent.get(), panel);
    EXPECT_EQ(card->rect.left - panel->rect.left, panel->nUnitInfoX);
    const UNIT* type = XUnit::Get(U_TANK);
    XUnitInfoCtrl* info = card->GetInfo();
    EXPECT_EQ(std::stoi(info->GetValue(0)), tank->hp_left);
    // Movement is kept in tenths of what the card shows, so the points are divided by 10, which
    // drops a remainder.
    EXPECT_EQ(std::stoi(info->GetValue(1)), tank->GetMP(0) / 10);
    EXPECT_EQ(std::stoi(info->GetValue(2)), type->wd);
    EXPECT_EQ(std::stoi(info->GetValue(3)), tank->GetMaxWR());
    EXPECT_EQ(std::stoi(info->GetValue(4)), type->cost);
    EXPECT_STREQ(info->GetName(), XUnit::GetUnitName(U_TANK));
    EXPECT_NE(info->GetPicture(), nullptr);

    // The no-unit type shows zeros and keeps the name and the cost.
    info->SetupInfo(0, 0, 0, 0, U_EOF);
    EXPECT_STREQ(info->GetValue(0), "0");
    EXPECT_EQ(std::stoi(info->GetValue(4)), type->cost);
    EXPECT_STREQ(info->GetName(), XUnit::GetUnitName(U_TANK));
    EXPECT_EQ(info->GetPicture(), nullptr);

    // Null asks for the selected aircraft instead. Nothing is selected yet, so the card is taken
    // out of the panel.
    panel->ShowUnitInfo(nullptr);   // no aircraft selected
    EXPECT_EQ(card->parent.get(), nullptr);
    // With an aircraft selected the card shows the plane's record.
    XCountry* calder = human->GetCountry(1);
    calder->colCapitalColor = GREEN;
    // An aircraft counts as selected when the base is the city's ID and the slot has a plane on
    // its strip, so the strip is filled before the selection is made.
    calder->capital.bStrip[0] = 1;
    screen->nSelectedBase = static_cast<unsigned>(XCountryList::GetCityID(calder));
    screen->nSelectedSlot = 0;
    panel->ShowUnitInfo(nullptr);
    EXPECT_EQ(card->parent.get(), panel);
    EXPECT_STREQ(info->GetName(), XUnit::GetUnitName(U_FIGHTER));
    // The figure is the fighter's movement, which shows that the card switched from the tank to
    // the plane.
    EXPECT_EQ(std::stoi(info->GetValue(1)), 12);
    screen->nSelectedBase = 0;
}

// ------------------------------------------------------------ speed control

TEST_F(GamePanels, SpeedControlKeepsTheChosenSpeedInTheSettings)
{
    // Written before the control is built, because the control reads its speed from the settings
    // then.
    enVuzazuProfile::WriteFloat("misc", "combat_speed", 2.0f);
    auto* speed = new XCombatSpeedCtrl();
    XWin::main->Add(speed);
    EXPECT_EQ(speed->rect.right, 800);
    EXPECT_EQ(speed->rect.bottom, 600);
    EXPECT_EQ(speed->fSpeed, 2.0f);
    EXPECT_EQ(enTimer::TimeScale, 1.0f);   // untouched until a choice
    // The button of the current speed is the disabled one, so it marks the choice and cannot be
    // pressed again; index 3 is 2.0.
    EXPECT_EQ(speed->GetSpeedButton(3)->nState, XLocalButton::STATE_DISABLED);
    EXPECT_EQ(speed->GetSpeedButton(3)->rect.left - speed->rect.left, 150);

    // In the order of the buttons: the check below takes speed i to belong to button i.
    const float speeds[] = {0.5f, 0.75f, 1.0f, 2.0f, 3.0f};
    for (int i = 0; i < XCombatSpeedCtrl::SPEEDS; ++i) {
        speed->SetPlayingSpeed(speeds[i]);
        EXPECT_EQ(enTimer::TimeScale, speeds[i]);
        // Checks all the buttons, so the one chosen before must have been enabled again.
        for (int b = 0; b < XCombatSpeedCtrl::SPEEDS; ++b)
            EXPECT_EQ(speed->GetSpeedButton(b)->nState == XLocalButton::STATE_DISABLED, b == i);
    }
    {
        // A speed outside the five is still applied and is logged once, but leaves no button
        // marked.
        LogCapture log("Only 0.5 / 0.75 / 1.0 / 2.0 / 3.0 speed is supported");
        speed->SetPlayingSpeed(1.5f);
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(enTimer::TimeScale, 1.5f);
        for (int b = 0; b < XCombatSpeedCtrl::SPEEDS; ++b)
            EXPECT_NE(speed->GetSpeedButton(b)->nState, XLocalButton::STATE_DISABLED);
    }
    speed->SetPlayingSpeed(0.75f);
    // Resetting puts the clock and the marked button back to normal speed but keeps the chosen
    // 0.75 in fSpeed, and that is what goes to the settings when the control is destroyed.
    speed->ResetPlayingSpeed();
    EXPECT_EQ(enTimer::TimeScale, 1.0f);
    EXPECT_EQ(speed->GetSpeedButton(2)->nState, XLocalButton::STATE_DISABLED);
    EXPECT_EQ(speed->fSpeed, 0.75f);

    speed->Remove();   // destroyed: the speed goes to the settings
    EXPECT_EQ(enVuzazuProfile::GetFloat("misc", "combat_speed", 0.0f), 0.75f);
    // The clock does not keep a playback speed once the control is gone.
    EXPECT_EQ(enTimer::TimeScale, 1.0f);
}

TEST_F(GamePanels, SpeedButtonClickedResumesAndSetsTheSpeed)
{
    auto* speed = new XCombatSpeedCtrl();
    XWin::main->Add(speed);
    EXPECT_EQ(speed->fSpeed, 1.0f);   // the default
    // Pausing sets the control's own state and the controller's bPlaybackPaused; a speed button
    // must clear both.
    speed->onPause();
    EXPECT_TRUE(speed->IsPaused());
    EXPECT_EQ(screen->bPlaybackPaused, 1);
    XLocalButton* fastest = speed->GetSpeedButton(4);
    click(fastest->rect.left + 5, fastest->rect.top + 5);
    // This replaces the fixture's step, so it does not answer dialogs. It lets the queued click be
    // handled for some frames and then asks the loop to end.
    script->step = [&] {
        if (script->frames > 10)
            engine->quitRequested();
    };
    XWin::main->MainLoop();
    EXPECT_EQ(enTimer::TimeScale, 3.0f);
    EXPECT_FALSE(speed->IsPaused());
    EXPECT_EQ(screen->bPlaybackPaused, 0);
}

TEST_F(GamePanels, SpaceTogglesPauseAndTheEndOfAReplayHoldsIt)
{
    auto* speed = new XCombatSpeedCtrl();
    XWin::main->Add(speed);
    // The high bit of a key's byte means that the key is down, as in DirectInput.
    engine->pInput->Keyboard.keys[XCombatSpeedCtrl::KEY_SPACE] = 0x80;
    speed->CheckKeys();
    EXPECT_TRUE(speed->IsPaused());
    EXPECT_EQ(speed->pPlayButton->parent.get(), speed);
    // Each call that finds the key down toggles the pause, so a second call with Space still held
    // resumes.
    speed->CheckKeys();
    EXPECT_FALSE(speed->IsPaused());
    engine->pInput->Keyboard.keys[XCombatSpeedCtrl::KEY_SPACE] = 0;
    // With the key up the state stays as it is.
    speed->CheckKeys();
    EXPECT_FALSE(speed->IsPaused());

    speed->SetSideAndTurn(2, 7);
    EXPECT_EQ(speed->nSide, 2);
    EXPECT_STREQ(speed->pTurnText->GetText(), "7");
    // At the end the turn number and the skip button leave the control, and the restart and exit
    // buttons take their own places.
    speed->SwitchToEnd();
    EXPECT_EQ(speed->nSide, 0);
    EXPECT_EQ(speed->pTurnText->parent.get(), nullptr);
    EXPECT_EQ(speed->pSkipButton->parent.get(), nullptr);
    EXPECT_EQ(speed->pRestartButton->rect.left - speed->rect.left, XCombatSpeedCtrl::RESTART_X);
    EXPECT_EQ(speed->pExitButton->rect.left - speed->rect.left, XCombatSpeedCtrl::EXIT_X);
    engine->pInput->Keyboard.keys[XCombatSpeedCtrl::KEY_SPACE] = 0x80;
    speed->CheckKeys();   // at the end play does nothing
    EXPECT_TRUE(speed->IsPaused());
    // Space is let go so that the restart below is not followed by a toggle.
    engine->pInput->Keyboard.keys[XCombatSpeedCtrl::KEY_SPACE] = 0;

    // The restart shows the controller's replay again (here one that is
    // not there, which the controller refuses).
    std::snprintf(screen->szReplayFile, sizeof screen->szReplayFile, "%s", "replays/one.rep");
    {
        // The refusal is logged with the file name, which shows that the control took the replay
        // from the controller.
        LogCapture log("Refused the replay");
        speed->onRestart();
        EXPECT_TRUE(log.contains("replays/one.rep"));
    }
    // The control goes back to its playing layout even though the replay was refused: not paused,
    // the exit button gone and the skip button back.
    EXPECT_FALSE(speed->IsPaused());
    EXPECT_EQ(speed->pExitButton->parent.get(), nullptr);
    EXPECT_EQ(speed->pSkipButton->parent.get(), speed);
}

// ------------------------------------------------------------ country panel

TEST_F(GamePanels, CountryPanelShowsTheNameLogosAndMoneyOfARealGame)
{
    XRightPanelCtrl* panel = makeRightPanel();
    XCountryCtrl* country = panel->GetCountryCtrl();
    XCountry* calder = human->GetCountry(1);
    ASSERT_NE(calder, nullptr);
    // As the scenario starts: the player's disclosed ally, its disclosure
    // money spent, so the indemnity mark and the contribution show.
    ASSERT_TRUE(calder->isDisclosedAlly(GREEN));
    // With no disclosure money left, the second figure shows the contribution; further down, with
    // 6 set, it shows the 6.
    ASSERT_EQ(calder->am.amDisclosure, 0);
    // The second argument forces a redraw. Here the country is new to the panel, so false is
    // enough.
    screen->DisplayCountryInfo(1, false);
    EXPECT_STREQ(country->GetName(), calder->GetName());
    // The expected picture comes from the pair of logo and colour, so the test does not depend on
    // the order of the pictures.
    EXPECT_EQ(country->pAllegianceLogo->GetPictureIndex(), XLogoCtrl::PictureIndex(LOGO_DISCLOSED_ALLY, GREEN));
    EXPECT_TRUE(country->HasIndemnity());
    EXPECT_EQ(std::stoi(country->GetFigure(1)->GetText()), calder->am.amContribution);

    // The same country again is not shown again unless forced.
    calder->bDisclosed = 0;
    // The country changes behind the panel's back. The old indemnity mark must stay until a forced
    // call, because an unforced call for the same country does nothing.
    calder->colAttackedBy = NONE;
    calder->am.amDisclosure = 6;
    calder->nBank = 12;
    calder->am.amTotalRevenue = 7;
    calder->am.amRevenueDoze = 3;
    screen->DisplayCountryInfo(1, false);
    EXPECT_TRUE(country->HasIndemnity());
    screen->DisplayCountryInfo(1, true);
    // A hidden ally: no bank shown, its disclosure money in the second.
    EXPECT_FALSE(country->HasIndemnity());
    EXPECT_EQ(country->pAllegianceLogo->GetPictureIndex(), XLogoCtrl::PictureIndex(LOGO_HIDDEN_ALLY, GREEN));
    // The bank of a hidden ally is not shown; once bDisclosed is set below, the same figure shows
    // 12.
    EXPECT_FALSE(country->GetFigure(0)->IsVisible());
    EXPECT_STREQ(country->GetFigure(1)->GetText(), "6");
    EXPECT_STREQ(country->GetFigure(3)->GetText(), "3");
    EXPECT_STREQ(country->GetFigure(4)->GetText(), "2");
    calder->bDisclosed = 1;
    screen->DisplayCountryInfo(1, true);
    EXPECT_STREQ(country->GetFigure(0)->GetText(), "12");

    // The disabled country: its logos and no figures.
    XCountry* oszent = human->GetCountry(4);
    ASSERT_NE(oszent, nullptr);
    ASSERT_TRUE(oszent->bDisabled);
    // A different country from the last one shown, so it appears without forcing.
    screen->DisplayCountryInfo(4, false);
    EXPECT_EQ(country->pAllegianceLogo->GetPictureIndex(), 10);
    EXPECT_EQ(country->pControlLogo->GetPictureIndex(), 10);
    for (int i = 0; i < XCountryCtrl::FIGURES; ++i)
        EXPECT_FALSE(country->GetFigure(i)->IsVisible());

    // Country 0 stands for none: it empties the name and the logo, whose index becomes -1.
    screen->DisplayCountryInfo(0, false);
    EXPECT_STREQ(country->GetName(), "");
    EXPECT_EQ(country->pAllegianceLogo->GetPictureIndex(), -1);
}

TEST_F(GamePanels, OpponentsHiddenAlliesAreGuessedByEconomyType)
{
    XCountry* ysmeer = human->GetCountry(2);
    XCountry* brannock = human->GetCountry(3);
    ASSERT_TRUE(ysmeer && brannock);
    // The low economy type holds these two alone.
    for (int id = 1; id <= 4; ++id)
        if (XCountry* other = human->GetCountry(id))
            other->nEconType = ET_HIGH;
    // The guess counts candidates within one economy type. The loop above moved the other
    // countries to ET_HIGH, so these two are compared with each other alone.
    ysmeer->nEconType = ET_LOW;
    brannock->nEconType = ET_LOW;
    // Both start undisclosed and not attacked, so nothing yet tells them apart.
    ysmeer->bDisclosed = brannock->bDisclosed = 0;
    ysmeer->colAttackedBy = brannock->colAttackedBy = NONE;
    // AllegianceOf reports through these three, and the same variables are used again for each
    // call.
    LOGOS logo;
    COLOR colour;
    bool enemy;
    // Two candidates of the type, one of them the aliens': both may be.
    XCountryCtrl::AllegianceOf(ysmeer, human, &logo, &colour, &enemy);
    EXPECT_EQ(logo, LOGO_MAY_BE_ENEMY);
    EXPECT_EQ(colour, RED);
    EXPECT_TRUE(enemy);
    // Attacked by the aliens: not their ally.
    ysmeer->colAttackedBy = RED;
    // An attack by a side rules the country out as that side's hidden ally, so it turns neutral.
    XCountryCtrl::AllegianceOf(ysmeer, human, &logo, &colour, &enemy);
    EXPECT_EQ(logo, LOGO_NEUTRAL);
    EXPECT_FALSE(enemy);
    // Then the one candidate left is the aliens' ally for sure.
    XCountryCtrl::AllegianceOf(brannock, human, &logo, &colour, &enemy);
    // With ysmeer ruled out, brannock is the last candidate of the type, so "may be" becomes
    // certain although nothing about brannock itself has changed.
    EXPECT_EQ(logo, LOGO_HIDDEN_ALLY);
    EXPECT_EQ(colour, RED);
}

TEST_F(GamePanels, MoneyBlinksInTheSpendingPhase)
{
    XRightPanelCtrl* panel = makeRightPanel();
    XCountryCtrl* country = panel->GetCountryCtrl();
    // Deployment spends the bank, the first figure; disclosure spends the second. Changing the
    // phase must also stop the figure that blinked before.
    country->SetPhase(GPH_DEPLOYMENT);
    EXPECT_TRUE(country->GetFigure(0)->IsBlinking());
    EXPECT_FALSE(country->GetFigure(1)->IsBlinking());
    country->SetPhase(GPH_DISCLOSE);
    EXPECT_FALSE(country->GetFigure(0)->IsBlinking());
    EXPECT_TRUE(country->GetFigure(1)->IsBlinking());
    {
        // Combat spends no money, so the phase is reported once.
        LogCapture log("phase has no money");
        country->SetPhase(GPH_COMBAT);
        EXPECT_EQ(log.lines.size(), 1u);
    }
    // Phase 0 is how blinking is turned off: no figure may go on.
    country->SetPhase(GAME_PHASE(0));
    for (int i = 0; i < XCountryCtrl::FIGURES; ++i)
        EXPECT_FALSE(country->GetFigure(i)->IsBlinking());

    XMoneyCtrl* money = country->GetFigure(2);
    // Blinking starts at the low colour and moves up first.
    money->SetBlinkingMode(true);
    EXPECT_EQ(money->GetCurrentColor(), XMoneyCtrl::LOW_COLOUR);
    money->ChangeColorBy(0.1f);   // a step of 0x17E666: only alpha and red move
    EXPECT_EQ(money->GetCurrentColor(), 0xFF9F0000u);
    // A step this large passes the top. The colour is held at the high end and the direction
    // turns, so the next small step goes down.
    money->ChangeColorBy(1.0f);   // up to the top, then down
    EXPECT_EQ(money->GetCurrentColor(), XMoneyCtrl::HIGH_COLOUR);
    money->ChangeColorBy(0.1f);
    // Worked out: 0xFFFF0000 less 0x17E666 is 0xFFE7199A, and dropping green and blue leaves
    // 0xFFE70000.
    EXPECT_EQ(money->GetCurrentColor(), 0xFFE70000u);
    // The way down is held at the low colour in the same way.
    money->ChangeColorBy(1.0f);
    EXPECT_EQ(money->GetCurrentColor(), XMoneyCtrl::LOW_COLOUR);
    money->SetBlinkingMode(false);
    EXPECT_EQ(money->GetCurrentColor(), money->GetNormalColor());
    // A negative amount hides the figure and shows no minus sign.
    money->Set(-3);
    EXPECT_FALSE(money->IsVisible());
}

TEST_F(GamePanels, SelectingACountryShowsThePurchaseListAndBlinks)
{
    XRightPanelCtrl* panel = makeRightPanel();
    human->game_phase = GPH_DISCLOSE;
    // Makes the controller's purchase list, which pPurchaseList points to from here on.
    screen->RenewPurchaseList();
    XSelectNewUnitCtrl* list = screen->pPurchaseList;

    screen->SelectCountry(1);
    EXPECT_EQ(list->parent.get(), screen.get());
    EXPECT_EQ(list->GetCountry(), 1u);
    // In the disclosure phase the list works with the country's disclosure money and not with its
    // bank.
    EXPECT_EQ(list->GetMoney(), human->GetCountry(1)->am.amDisclosure);
    EXPECT_STREQ(panel->GetCountryCtrl()->GetName(), human->GetCountry(1)->GetName());
    EXPECT_TRUE(panel->GetCountryCtrl()->GetFigure(1)->IsBlinking());
    // Deselecting undoes all of it: the blinking stops, the list forgets its country and leaves
    // the screen.
    screen->SelectCountry(0);
    EXPECT_FALSE(panel->GetCountryCtrl()->GetFigure(1)->IsBlinking());
    EXPECT_EQ(list->GetCountry(), 0u);
    EXPECT_EQ(list->parent.get(), nullptr);
}

TEST_F(GamePanels, CapitalOfARealGameShowsItsAircraft)
{
    XRightPanelCtrl* panel = makeRightPanel();
    XCountry* calder = human->GetCountry(1);
    ASSERT_EQ(calder->capital.capital_size, 1);
    calder->colCapitalColor = GREEN;
    calder->capital.bStrip[0] = calder->capital.bStrip[1] = 1;
    // The second aircraft is given a state of its own, so the two cells can be told apart by their
    // marks.
    calder->capital.nPlanesAction[1] = 2;
    const XPOS& hex = calder->capital.capital_position[0];
    // The scenario decides whether a unit stands in the capital. If one does, it takes the first
    // cell and the aircraft move up by one, which is what first allows for.
    XUnit* inCity = human->logic_map->GetUnit(hex.x, hex.y);
    // An empty functor will do, since this test selects no cell.
    auto* passengers = new XPassangersInfoCtrl(human, Functor1<int, int>());
    XWin::main->Add(passengers, true);
    // An unsigned number opens the panel for a city and a unit pointer opens it for that unit, so
    // the u suffix picks the overload.
    passengers->Show(1u);
    const int first = inCity ? 1 : 0;
    EXPECT_EQ(passengers->GetCellsCount(), 3 + first);
    // Two of the three strips are filled, so the last cell is empty.
    EXPECT_EQ(passengers->GetOccupied(), first + 2);
    std::vector<XSelectDesantButton*> cells(passengers->GetCells().begin(), passengers->GetCells().end());
    EXPECT_EQ(cells[first]->GetUnitType(), XUnit::Get(U_FIGHTER));
    // An aircraft without an action set has the mark -1; the other one shows its action, 2.
    EXPECT_EQ(cells[first]->Mark(), -1);
    EXPECT_EQ(cells[first + 1]->Mark(), 2);
    EXPECT_TRUE(cells[first + 2]->IsEmpty());
    // Hovering an aircraft cell shows no unit; the panel's card stays away.
    passengers->OnUnitMouseIn(first);
    EXPECT_EQ(panel->GetUnitCtrl()->parent.get(), nullptr);
    passengers->Close();
    // Closing takes the panel off the screen; it is destroyed here because this test made it.
    passengers->Invalidate();
}

// ------------------------------------------------------------ purchase list

TEST(PurchaseListOrder, GroundTypesFirstThenByAbilityEachByCostInTypeOrder)
{
    for (RACE race : {HUMANS, ALIENS}) {
        SCOPED_TRACE(race);
        const std::vector<UNIT_SORT> order = XSelectNewUnitCtrl::OrderFor(race);
        int expected = 0;
        // Counted from the unit table, so the order can neither lose a type of the race nor list
        // one too many.
        for (int t = 0; t < UNIT_TABLE::COUNT; ++t)
            expected += XUnit::Get(UNIT_TYPE(t))->race == race;
        ASSERT_EQ(int(order.size()), expected);
        // The abilities up to UA_HEAVY share group 0 and are sorted together by cost; each higher
        // ability is a group of its own, in ability order.
        auto group = [](const UNIT_SORT& s) { return s.ability <= UA_HEAVY ? 0 : s.ability - 1; };
        for (size_t i = 0; i < order.size(); ++i) {
            const UNIT* unit = XUnit::Get(UNIT_TYPE(order[i].type));
            EXPECT_EQ(unit->race, race);
            EXPECT_EQ(order[i].cost, unit->cost);
            if (i == 0)
                continue;
            const UNIT_SORT& a = order[i - 1];
            const UNIT_SORT& b = order[i];
            ASSERT_LE(group(a), group(b)) << a.type << " " << b.type;
            if (group(a) == group(b)) {
                ASSERT_LE(a.cost, b.cost) << a.type << " " << b.type;
                if (a.cost == b.cost) {
                    // Equal cost falls back to the type number. Being strictly smaller also rules
                    // out the same type twice in a row.
                    EXPECT_LT(a.type, b.type);
                }
            }
        }
    }
    // By hand from the unit table: ground types by cost with the ties in
    // type order, the amphibian, the ships, the fighter.
    std::vector<int> types;
    for (const UNIT_SORT& s : XSelectNewUnitCtrl::OrderFor(HUMANS))
        types.push_back(s.type);
    EXPECT_EQ(types, (std::vector<int>{U_LBOT, U_TANK, U_MORTAR, U_LTRANSP, U_HBOT, U_ARTILLERY, U_GTOWER,
                                       U_AMPHIBIA, U_DESTROYER, U_NTRANSP, U_BSHIP, U_CARRIER, U_FIGHTER}));
}

TEST_F(GamePanels, PurchaseListGreysOutWhatTheCountryCannotHave)
{
    human->game_phase = GPH_DEPLOYMENT;
    XCountry* calder = human->GetCountry(1);
    // A small bank, so that the price rules out units that could otherwise be placed.
    calder->nBank = 3;
    // The types the controller can set up in the country now.
    std::vector<int> placeable;
    // Collected before the list exists and straight from the controller, so the greying below is
    // checked against a separate answer. A type number without a unit is passed over.
    for (int t = 0; t < UNIT_TABLE::COUNT; ++t)
        if (XUnit::Get(UNIT_TYPE(t)) && screen->GetAvailSetup(calder, t, false, false) > 0)
            placeable.push_back(t);
    ASSERT_FALSE(placeable.empty());

    auto* list = new XSelectNewUnitCtrl();
    screen->pPurchaseList = list;
    screen->ShowDeployCtrl();
    EXPECT_EQ(list->rect.Width(), 140);
    EXPECT_EQ(list->rect.Height(), 600);
    // The selected type is static, shared by the entries of the list, and starts at the first type
    // in purchase order.
    EXPECT_EQ(XUnitInfoCtrlItem::ut_selected, U_LBOT);
    // 600 high with entries of 108: five fit, each 120 high.
    EXPECT_EQ(list->GetItem(U_LBOT)->rect.Height(), 120);
    // A list made for the humans has no entry for the aliens' types, so GetItem gives null.
    EXPECT_EQ(list->GetItem(U_LBOT_A), nullptr);

    screen->SelectCountry(1);
    EXPECT_EQ(list->GetMoney(), 3);
    for (int t = 0; t < UNIT_TABLE::COUNT; ++t) {
        XUnitInfoCtrlItem* item = list->GetItem(UNIT_TYPE(t));
        if (!item)
            continue;
        // An entry is open when the unit can be set up in the country and its cost fits the money:
        // a cost of 3 is still allowed with 3 in the bank.
        const bool canPlace = std::find(placeable.begin(), placeable.end(), t) != placeable.end();
        EXPECT_EQ(item->IsUnavailable(), !(canPlace && XUnit::Get(UNIT_TYPE(t))->cost <= 3)) << t;
    }

    // Outside the buying phases the money stays.
    human->game_phase = GPH_COMBAT;
    calder->nBank = 50;
    // The bank now holds 50, so a list that read the money in this phase would no longer say 3.
    list->UpdateInfo(GPH_COMBAT, 1);
    EXPECT_EQ(list->GetMoney(), 3);
    // Back to a buying phase before the entries are clicked.
    human->game_phase = GPH_DEPLOYMENT;

    // An unavailable entry ignores the left button but opens the card on
    // the right one; an available one is selected.
    XUnitInfoCtrlItem* heavy = list->GetItem(U_HBOT);
    ASSERT_TRUE(heavy->IsUnavailable());   // costs more than 3
    XPoint at{0, 0};
    heavy->onLeftButtonDown(&at);
    EXPECT_EQ(XUnitInfoCtrlItem::ut_selected, U_LBOT);
    heavy->onRightButtonDown(&at);
    // The note comes from the fixture's step, which saw the card run modally and ended it.
    EXPECT_EQ(opened, (std::vector<std::string>{"card " + std::to_string(U_HBOT)}));
    XUnitInfoCtrlItem* tank = list->GetItem(U_TANK);
    ASSERT_FALSE(tank->IsUnavailable());
    tank->onMouseIn();
    // Hovering gives background 2 and selection 1. After the click the mouse is still on the
    // entry, so selection wins over hovering.
    EXPECT_EQ(tank->Background(), 2);
    tank->onLeftButtonDown(&at);
    EXPECT_EQ(XUnitInfoCtrlItem::ut_selected, U_TANK);
    EXPECT_EQ(tank->Background(), 1);
    EXPECT_EQ(list->GetSelectedUnit(), XUnit::Get(U_TANK));
    {
        LogCapture log("items[ut]");
        // The aliens' tank is not in this list: the call returns 0 and logs once.
        EXPECT_EQ(list->SelectUnit(U_TANK_A), 0);
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

// ------------------------------------------------------------ passengers

// A tiny game on screen for the passenger panel.
class Passengers : public korvane_test::UIFrames {
protected:
    void SetUp() override
    {
        UIFrames::SetUp();
        screen = std::make_unique<XGameMain>();
        screen->pGameData = &side.data;
        panel = new XRightPanelCtrl();
        XWin::main->Add(panel);
        screen->pRightPanel = panel;
        // The panel gets its functor when built, and a choice comes back through chosen into
        // picks. It has no parent yet, so a test adds it when it needs it on screen.
        passengers = new XPassangersInfoCtrl(&side.data, Functor1<int, int>(this, &Passengers::chosen));
    }

    void TearDown() override
    {
        // A selection takes the panel out of its parent, so it may or may not have one here; it is
        // invalidated either way because the fixture made it.
        if (passengers->parent)
            passengers->Remove();
        passengers->Invalidate();
        // The controller points into side, which as a member lives until after TearDown.
        screen.reset();
        UIFrames::TearDown();
    }

    int chosen(int value)
    {
        picks.push_back(value);
        return 0;
    }

    // One number for each cell: its mark, or 9 when it is empty, a value the marks in these tests
    // do not take.
    std::vector<int> marks() const
    {
        std::vector<int> out;
        for (XSelectDesantButton* cell : passengers->GetCells())
            out.push_back(cell->IsEmpty() ? 9 : cell->Mark());
        return out;
    }

    // Declared before side, so it is built before the game and destroyed after it.
    korvane_test::UnitStatics statics;
    korvane_test::UnitTestGame side{korvane_test::TwoCountries()};
    std::unique_ptr<XGameMain> screen;
    XRightPanelCtrl* panel = nullptr;
    XPassangersInfoCtrl* passengers = nullptr;
    std::vector<int> picks;
};

TEST_F(Passengers, TransportShowsItsPassengersAndHandsTheChoiceOver)
{
    XUnit* transport = side.place(U_LTRANSP, 2, 2);
    XUnit* trooper = side.place(U_LBOT, 2, 3);
    ASSERT_TRUE(trooper->GoIn(transport));
    trooper->mp_left = 5;   // less than a hex: it cannot leave
    XWin::main->Add(passengers, true);
    passengers->Show(transport);
    // One cell for the transport itself and two for its places.
    EXPECT_EQ(passengers->GetCellsCount(), 3);
    EXPECT_EQ(passengers->rect.Width(), 245);
    EXPECT_EQ(passengers->rect.Height(), 105);
    EXPECT_EQ(passengers->GetOccupied(), 2);
    // The transport has no mark, -1; the trooper, which cannot leave, has 0; the free place is
    // empty.
    EXPECT_EQ(marks(), (std::vector<int>{-1, 0, 9}));
    EXPECT_EQ(passengers->ValueOf(0), transport->GetID());
    EXPECT_EQ(passengers->ValueOf(1), trooper->GetID());

    // Choosing cell 1 hands over the trooper's ID and not the cell number.
    passengers->OnSelectItem(1);
    EXPECT_EQ(picks, (std::vector<int>{trooper->GetID()}));
    EXPECT_EQ(passengers->parent.get(), nullptr);   // closed

    // An empty cell closes and hands nothing over; so does the right button,
    // which drops the controller's selection.
    screen->nSelectedUnit = (unsigned)trooper->GetID();
    // The code a cell sends is its index with flags added: cell 2 as an empty one, then cell 1
    // with the right button.
    for (int code : {2 | XSelectDesantButton::EMPTY_FLAG, 1 | XSelectDesantButton::RIGHT_FLAG}) {
        // Added anew each time, because the selection before took the panel out of its parent.
        XWin::main->Add(passengers, true);
        passengers->Show(transport);
        passengers->OnSelectItem(code);
        EXPECT_EQ(passengers->parent.get(), nullptr);
    }
    EXPECT_EQ(picks.size(), 1u);
    // It was set to the trooper before the loop, so the 0 shows that the selection was dropped.
    EXPECT_EQ(screen->nSelectedUnit, 0u);
}

TEST_F(Passengers, CarrierShowsItsAircraftWithTheirStates)
{
    XUnit* carrier = side.place(U_CARRIER, 3, 3);
    carrier->bStrip[0] = true;
    carrier->nPlanesAction[0] = 1;
    // Strip 1 is left free on purpose: the cells close the gap while the values keep the strip
    // number.
    carrier->bStrip[2] = true;
    carrier->nPlanesAction[2] = 2;
    passengers->Show(carrier);
    EXPECT_EQ(passengers->GetCellsCount(), 5);
    EXPECT_EQ(passengers->rect.Width(), 404);
    // The carrier comes first, then its two aircraft side by side, then the empty cells.
    EXPECT_EQ(marks(), (std::vector<int>{-1, 1, 2, 9, 9}));
    EXPECT_EQ(passengers->GetCells().back()->GetUnitType(), XUnit::Get(U_FIGHTER));
    // An aircraft is handed over as its strip number negated. Cell 2 holds the plane of strip 2,
    // so the value is -2, whereas a count of the aircraft would give -1.
    EXPECT_EQ(passengers->ValueOf(2), -2);
    // Cells sit 78 apart from (14, 25).
    auto second = std::next(passengers->GetCells().begin());
    EXPECT_EQ((*second)->rect.left - passengers->rect.left, 14 + 78);
    EXPECT_EQ((*second)->rect.top - passengers->rect.top, 25);
}

TEST_F(Passengers, CityShowsItsUnitAndAircraftAndOpensATransportInside)
{
    XCountry* country = side.addCountry(1, XPOS{4, 4});
    country->colCapitalColor = GREEN;
    // Three aircraft and the transport in the city fill all four cells.
    for (int i = 0; i < 3; ++i)
        country->capital.bStrip[i] = 1;
    country->capital.nPlanesAction[1] = 1;
    XUnit* transport = side.place(U_LTRANSP, 4, 4);
    XUnit* trooper = side.place(U_LBOT, 4, 5);
    ASSERT_TRUE(trooper->GoIn(transport));
    XWin::main->Add(passengers, true);
    passengers->Show(1u);
    EXPECT_TRUE(passengers->IsCityMode());
    EXPECT_EQ(passengers->GetCellsCount(), 4);
    EXPECT_EQ(passengers->rect.Width(), 327);
    EXPECT_EQ(marks(), (std::vector<int>{-1, -1, 1, -1}));
    EXPECT_EQ(passengers->ValueOf(0), transport->GetID());
    // Unit IDs and strips share one number: a unit gives its ID, an aircraft 0 or less, so strip 0
    // gives 0 and strip 1 gives -1.
    EXPECT_EQ(passengers->ValueOf(1), 0);
    EXPECT_EQ(passengers->ValueOf(2), -1);

    passengers->OnSelectItem(1);   // the first aircraft
    // A 0 is a real choice here, the aircraft on strip 0, and has to be told from a cell that
    // hands nothing over.
    EXPECT_EQ(picks, (std::vector<int>{0}));
    XWin::main->Add(passengers, true);
    passengers->Show(1u);
    passengers->OnSelectItem(2);
    EXPECT_EQ(picks, (std::vector<int>{0, -1}));

    // The transport in the city opens its passengers in the same panel.
    XWin::main->Add(passengers, true);
    passengers->Show(1u);
    passengers->OnSelectItem(0);
    // Unlike the other choices this one keeps the panel open and switches it to the transport, so
    // picks does not grow.
    EXPECT_EQ(passengers->parent.get(), XWin::main.get());
    EXPECT_FALSE(passengers->IsCityMode());
    EXPECT_EQ(passengers->ValueOf(1), trooper->GetID());
    EXPECT_EQ(picks.size(), 2u);

    // The other side's unit is never handed over.
    XUnit* alien = side.enemy(U_LBOT_A, 6, 6);
    // The alien takes the trooper's place in the transport's record, so cell 1 now leads to the
    // other side's unit. Choosing it closes the panel with nothing handed over.
    transport->loaded[0] = alien->GetID();
    passengers->OnSelectItem(1);
    EXPECT_EQ(passengers->parent.get(), nullptr);
    EXPECT_EQ(picks.size(), 2u);
}

TEST_F(Passengers, PanelKeepsClearOfTheRightPanelAndTheBottomStrip)
{
    XUnit* transport = side.place(U_LTRANSP, 2, 2);
    passengers->Show(transport);
    // For a transport these are 245 and 105, so the first case comes to 400 - 245 - 40 = 115 and
    // 300 - 105 - 40 = 155.
    const int w = passengers->rect.Width(), h = passengers->rect.Height();
    struct Case {
        int mx, my, x, y;
    };
    // The right panel is 224 wide with its unit card 6 in: the right limit
    // is 576 above the strip of 130 and 582 in it.
    const Case cases[] = {
        {400, 300, 400 - w - 40, 300 - h - 40},   // above left of the cursor
        {20, 20, 60, 60},                          // no room: below right
        {790, 20, 576 - w - 40, 60},               // would run into the panel
        {20, 560, 60, 560 - h - 40},
    };
    // In the third case, above left would start at 790 - 285 = 505 and end at 750, past the limit
    // of 576, so the panel is pushed left to 576 - 245 - 40 = 291.
    for (const Case& c : cases) {
        passengers->PlaceAt(c.mx, c.my);
        EXPECT_EQ(passengers->rect.left, c.x) << c.mx << "," << c.my;
        EXPECT_EQ(passengers->rect.top, c.y) << c.mx << "," << c.my;
    }
    // The argument is a height on the screen: 100 lies above the strip, which begins at 600 - 130
    // = 470, and 500 lies in it.
    EXPECT_EQ(passengers->GetRightLimit(100), 576);
    EXPECT_EQ(passengers->GetRightLimit(500), 582);
    // Here the argument is a horizontal position: 500 is clear of the right panel and may use the
    // full height, while 590 is over it and has to stop at the strip.
    EXPECT_EQ(passengers->GetBottomLimit(500), 600);
    EXPECT_EQ(passengers->GetBottomLimit(590), 470);
}

TEST_F(Passengers, AMissingUnitIsLoggedAndPassedOver)
{
    XUnit* transport = side.place(U_LTRANSP, 2, 2);
    XUnit* trooper = side.place(U_LBOT, 2, 3);
    ASSERT_TRUE(trooper->GoIn(transport));
    // The record now names an ID that the game does not know, while the trooper itself is still
    // there.
    transport->loaded[0] = 999;   // no such unit
    LogCapture log("which the game does not hold");
    passengers->Show(transport);
    // The cell with the lost unit is shown as empty, so hovering or choosing it must do no more
    // than an empty cell would.
    EXPECT_TRUE(std::next(passengers->GetCells().begin()).operator*()->IsEmpty());
    passengers->OnUnitMouseIn(1);
    EXPECT_EQ(panel->GetUnitCtrl()->parent.get(), nullptr);
    passengers->OnSelectItem(1);
    EXPECT_TRUE(picks.empty());
    // At least one line and no exact count, because both showing the panel and using the cell may
    // look the unit up.
    EXPECT_GE(log.lines.size(), 1u);
}

} // namespace
