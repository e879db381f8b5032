// The game screen's phases over the real frame loop and real rules on the
// western front: the end-of-combat reminders, the hand-over to the computer
// and the movement display with a view whose animation flag the test sets,
// a refused hand-over, and a hot-seat game whose sides must never split.

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/framework/enTimer.h"
#include "game/ai/XAITemplate.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XScenario.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"
#include "include/enVuzazuProfile.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XRightPanelCtrl.h"
#include "screens/game/XSelectNewUnitCtrl.h"
#include "support/HistoryAccess.h"
#include "support/LogCapture.h"
#include "support/ScriptSide.h"
#include "support/TurnTestPlay.h"
#include "tests/screens/game/PrivateResources.h"
#include "tests/ui/UIFrames.h"
#include "ui/XStdDialog.h"

using namespace Windows;
using korvane_test::Model;
using korvane_test::Snapshot;

namespace {

const char SCRIPT[] = "scenarios/western_front.scn";
// Far apart: humans in the south-west, aliens in the north.
const unsigned PHASE_GREEN_MOVER = 4103;
const unsigned RED_MOVER = 7;

// A view whose animations run while the test says so.
class FakeView : public X3DViewport {
public:
    FakeView() { World = this; }
    void DoCommand(COMMAND_DATA* data) override { kinds.push_back(data->nCommand); }
    void ForceMouseMove() override {}
    int isAnyAnimationActive() override { return animating ? 1 : 0; }
    bool animating = false;
    std::vector<int> kinds;
};

// The computer side: reads the human turn, replays it, moves one unit and
// hands its turn back.
class ScriptedComputer : public XAITemplate {
public:
    explicit ScriptedComputer(XGameData* side) : m_side(side) {}
    void MakeMove() override
    {
        ++moves;
        m_side->ReciveTurn();
        EXPECT_TRUE(korvane_test::ShowReceivedTurn(*m_side));
        korvane_test::PlayTurn(*m_side, {RED_MOVER});
        m_side->SendTurn();
        m_side->EndTurn();
    }
    int moves = 0;

private:
    XGameData* m_side;
};

size_t Left(XHistory& h)
{
    return static_cast<size_t>(std::distance(h.GetCursor(), h.GetCommands().end()));
}

class GamePhases : public korvane_test::UIFrames {
protected:
    void SetUp() override
    {
        folder = std::make_unique<korvane_test::PrivateResources>();
        UIFrames::SetUp();
        enTimer::TimeScale = 1.0f;
        // The test answers every standard dialog, from its script of answers
        // or with the dialog's Enter button.
        script->step = [this] {
            if (++framesInLoop > WATCHDOG_FRAMES && engine)
                engine->quitRequested();
            if (XWin::exclusive.empty())
                return;
            auto* dialog = dynamic_cast<XStdDialog*>(XWin::exclusive.back().get());
            if (!dialog || !dialog->pInfo) {
                // Another modal window (the briefing): closed at once.
                others.push_back(XWin::exclusive.back()->GetWindowClassName());
                framesInLoop = 0;
                XWin::BreakLoop();
                return;
            }
            asked.push_back(dialog->pInfo->type);
            STD_DIALOG_BUTTON answer = dialog->pInfo->enterButton;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            dialog->nPressed = answer;
            framesInLoop = 0;
            XWin::BreakLoop();
        };
        // The phase dialogs that only inform stay off.
        for (STD_DIALOG_TYPE t : {STDDT_PHASE_COMBAT, STDDT_PHASE_DEPLOY, STDDT_PHASE_DISCLOSE,
                                  STDDT_PHASE_DISCLOSE_B})
            XStdDialog::SetDialogState(t, false);
        view = new FakeView();
        screen = new XGameMain();
        screen->rect = {0, 0, 800, 600};
    }

    void TearDown() override
    {
        XWin::focused = nullptr;
        screen->pGameData = nullptr;
        screen->Invalidate();
        view->Invalidate();
        UIFrames::TearDown();
        enTimer::TimeScale = 1.0f;
    }

    std::unique_ptr<XGameData> Side(int index, GAME_TYPE type)
    {
        auto side = korvane_test::ScriptSide(SCRIPT, index, type, PT_HUMAN);
        EXPECT_TRUE(side->IsValid());
        return side;
    }

    // Runs the movement display frame by frame until the turn it shows has
    // ended; false when it does not end.
    bool WatchMovement()
    {
        for (int frame = 0; frame < 2000; ++frame) {
            if (screen->pGameData->game_phase != GPH_SHOW_MOVEMENT)
                return true;
            screen->onNoAnimation();
        }
        return false;
    }

    int Asked(STD_DIALOG_TYPE type) const
    {
        int n = 0;
        for (int t : asked)
            n += t == type;
        return n;
    }

    std::unique_ptr<korvane_test::PrivateResources> folder;
    FakeView* view = nullptr;
    XGameMain* screen = nullptr;
    std::deque<STD_DIALOG_BUTTON> answers;
    std::vector<int> asked;
    std::vector<std::string> others;
    int framesInLoop = 0;
};

// Against the computer: the human side on screen, the computer side played
// by the script.
class AgainstTheComputer : public GamePhases {
protected:
    void SetUp() override
    {
        GamePhases::SetUp();
        human = Side(0, GT_SCENARIO);
        computer = korvane_test::ScriptSide(SCRIPT, 1, GT_SCENARIO, PT_AI);
        ASSERT_TRUE(computer->IsValid());
        XGameData::bTurnMade = false;
        screen->pGameData = human.get();
        screen->pAI_GameData = computer.get();
        ai = new ScriptedComputer(computer.get());
        screen->pAI = ai;
    }

    void TearDown() override
    {
        // A test that took the computer away gives it back to its owner.
        screen->pAI = ai;
        GamePhases::TearDown();
    }

    std::unique_ptr<XGameData> human;
    std::unique_ptr<XGameData> computer;
    ScriptedComputer* ai = nullptr;
};

} // namespace

TEST_F(AgainstTheComputer, TheComputerTurnIsShownCommandByCommandAtTheChosenSpeed)
{
    enVuzazuProfile::WriteFloat("misc", "combat_speed", 2.0f);
    ASSERT_EQ(human->game_phase, GPH_DISCLOSE);
    screen->onBeginEndTurn();
    EXPECT_EQ(ai->moves, 1);
    ASSERT_EQ(human->game_phase, GPH_SHOW_MOVEMENT);
    XHistory& turn = *human->turn_history;
    const size_t received = Left(turn);
    ASSERT_GT(received, 3u);

    // While the first command animates nothing more is replayed.
    enTimer::m_lastFrameDelta = 0.01f;
    screen->onNoAnimation();
    EXPECT_TRUE(screen->SpeedCtrlShown());
    EXPECT_FLOAT_EQ(enTimer::TimeScale, 2.0f);
    EXPECT_EQ(screen->pRightPanel->parent.get(), nullptr);
    EXPECT_EQ(Left(turn), received - 1);
    view->animating = true;
    for (int i = 0; i < 5; ++i)
        screen->onNoAnimation();
    EXPECT_EQ(Left(turn), received - 1);
    view->animating = false;
    screen->onNoAnimation();
    EXPECT_EQ(Left(turn), received - 2);

    ASSERT_TRUE(WatchMovement());
    // The turn joined the game history and the player's next turn began.
    EXPECT_EQ(Left(turn), 0u);
    EXPECT_TRUE(turn.GetCommands().empty() ||
                turn.GetCommands().front()->nType == CMD_END_PHASE);
    EXPECT_TRUE(human->game_phase == GPH_GUERILLA || human->game_phase == GPH_COMBAT);
    EXPECT_FALSE(screen->SpeedCtrlShown());
    EXPECT_FLOAT_EQ(enTimer::TimeScale, 1.0f);
    EXPECT_TRUE(Snapshot(*human) == Snapshot(*computer));
    screen->onNoAnimation();
    EXPECT_EQ(screen->pRightPanel->parent.get(), screen);
}

TEST_F(AgainstTheComputer, AnAnimationThatOutlastsItsTimeOutNoLongerHoldsTheDisplay)
{
    screen->onBeginEndTurn();
    XHistory& turn = *human->turn_history;
    const size_t received = Left(turn);
    enTimer::m_lastFrameDelta = 0.04f;
    // The first call shows the speed control and plays the first command,
    // whose animation then never ends.
    screen->onNoAnimation();
    ASSERT_EQ(Left(turn), received - 1);
    view->animating = true;
    const float timeout = screen->fCommandTimeout;
    const int stillFrames = static_cast<int>(timeout / 0.04f) - 1;
    ASSERT_GT(stillFrames, 0);
    for (int i = 0; i < stillFrames; ++i)
        screen->onNoAnimation();
    EXPECT_EQ(Left(turn), received - 1);
    for (int i = 0; i < 3; ++i)
        screen->onNoAnimation();
    EXPECT_EQ(Left(turn), received - 2);
}

TEST_F(AgainstTheComputer, SkippingTheDisplayGivesTheSameModelAsWatchingIt)
{
    screen->onBeginEndTurn();
    screen->onNoAnimation();
    screen->lstUpdatedCountries.push_back({UC_ENTERED, 1, 0, 0});
    screen->onSkipMovement();
    EXPECT_TRUE(screen->lstUpdatedCountries.empty());
    EXPECT_NE(human->game_phase, GPH_SHOW_MOVEMENT);
    EXPECT_TRUE(Snapshot(*human) == Snapshot(*computer));
    EXPECT_EQ(korvane_test::Commands(*human->game_history).size(),
              korvane_test::Commands(*computer->game_history).size());
}

TEST_F(AgainstTheComputer, ARefusedHandOverTakesTheEndCommandsBackAndTheNextEndAddsThemOnce)
{
    screen->pAI = nullptr;      // nobody to hand the turn to
    screen->SaveBeginOfTurnState();
    human->game_phase = GPH_COMBAT;
    ASSERT_TRUE(korvane_test::MoveFarthest(*human, PHASE_GREEN_MOVER));
    human->game_phase = GPH_DISCLOSE;
    const Model before = Snapshot(*human);
    const size_t commands = korvane_test::Commands(*human->turn_history).size();
    {
        korvane_test::LogCapture log;
        screen->onBeginEndTurn();
        screen->onBeginEndTurn();
    }
    EXPECT_EQ(Asked(STDDT_MESSAGE), 2);
    EXPECT_EQ(korvane_test::Commands(*human->turn_history).size(), commands);
    EXPECT_TRUE(Snapshot(*human) == before);
    EXPECT_EQ(human->game_phase, GPH_DISCLOSE);
    EXPECT_EQ(human->GetTurnNumber(), 0);

    screen->pAI = ai;
    screen->onBeginEndTurn();
    EXPECT_EQ(ai->moves, 1);
    int ends = 0, phaseEnds = 0;
    for (const XBasicCmd* cmd : korvane_test::Commands(*human->game_history)) {
        ends += cmd->nType == CMD_END_TURN;
        phaseEnds += cmd->nType == CMD_END_PHASE;
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(human->GetTurnNumber(), 1);
    EXPECT_EQ(phaseEnds, 1);
}

TEST_F(AgainstTheComputer, TheFirstDisclosuresMustBeMadeBeforeTheTurnEnds)
{
    human->game_phase = GPH_DISCLOSE;
    human->scenario->bFirstDisclosureObligatory = true;
    // The script's opening disclosures do not count against the turn.
    human->disclosed_this_turn = 0;
    ASSERT_EQ(human->MustDiscloseMore(), 1);
    ASSERT_EQ(human->scenario->nFirstDisclosures, 1);
    EXPECT_FALSE(screen->onEndDisclose());
    EXPECT_EQ(human->game_phase, GPH_DISCLOSE);
    EXPECT_EQ(ai->moves, 0);
    EXPECT_EQ(Asked(STDDT_WARNING), 1);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(AgainstTheComputer, ANewGameOnTheWesternFrontLetsTheHumansDiscloseTheirAllyInTheFirstTurn)
{
    // The script discloses four allies as it sets the game up.
    ASSERT_EQ(human->game_phase, GPH_DISCLOSE);
    ASSERT_GT(human->disclosed_this_turn, 0);
    screen->RunGame();
    // The mission's briefing ran, with the game kept around it.
    EXPECT_EQ(others, (std::vector<std::string>{"XMOBDialog"}));
    EXPECT_EQ(human->CanDiscloseMore(), 1);

    // A click on the hidden ally, the question answered: disclosed.
    XCountry* ally = human->GetCountry(3);
    ASSERT_TRUE(ally && human->IsHiddenAlly(ally));
    const XPOS hex = ally->lstLand.front();
    answers.push_back(STDDB_DISCLOSE);
    screen->HandlePhase_Disclose(hex.x, hex.y, 0);
    EXPECT_EQ(Asked(STDDT_SURE_DISCLOSE), 1);
    EXPECT_TRUE(ally->isDisclosed());
    EXPECT_EQ(human->CanDiscloseMore(), 0);
}

TEST_F(AgainstTheComputer, EndOfCombatRemindersKeepThePhaseOrLetItGo)
{
    // Move the human mover next to an alien so that it can still fire.
    XUnit* mover = human->GetUnit(PHASE_GREEN_MOVER);
    XUnit* target = human->GetUnit(RED_MOVER);
    ASSERT_TRUE(mover && target);
    XPOS spot(-1, -1);
    for (int dy = -2; dy <= 2 && spot.x < 0; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const XPOS p(target->GetPos().x + dx, target->GetPos().y + dy);
            if (human->IsValidXY(p.x, p.y) && !human->GetUnit(p) && mover->IsTerrainSuitable(p.x, p.y)) {
                spot = p;
                break;
            }
        }
    }
    ASSERT_GE(spot.x, 0);
    mover->ChangePos(spot.x, spot.y);
    human->game_phase = GPH_COMBAT;
    ASSERT_TRUE(human->CanAttackSmbThisTurn(mover));

    struct Case {
        std::vector<STD_DIALOG_BUTTON> answers;
        bool ends;
        int reminders;
    };
    // The turn cannot be handed over here: an ended combat stops there.
    screen->pAI = nullptr;
    const Case cases[] = {
        {{STDDB_FIRE}, false, 1},
        {{STDDB_SHOWNEXT, STDDB_SHOWNEXT, STDDB_FIRE}, false, 3},
        {{STDDB_DONTFIRE}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reminders);
        human->game_phase = GPH_COMBAT;
        asked.clear();
        answers.assign(c.answers.begin(), c.answers.end());
        const bool ended = screen->onEndCombat();
        EXPECT_EQ(ended, c.ends);
        int reminders = 0;
        for (int t : asked)
            reminders += t == STDDT_FIRE_QUERY_A || t == STDDT_FIRE_QUERY_A_NEXT;
        EXPECT_EQ(reminders, c.reminders);
        if (!c.ends) {
            EXPECT_EQ(human->game_phase, GPH_COMBAT);
            EXPECT_NE(screen->nSelectedUnit, 0u);
        } else {
            EXPECT_NE(human->game_phase, GPH_COMBAT);
        }
    }
    // A decisive hit ended the phase: no reminders.
    human->game_phase = GPH_COMBAT;
    asked.clear();
    screen->bAutoEndPressed = 1;
    EXPECT_TRUE(screen->onEndCombat());
    EXPECT_EQ(Asked(STDDT_FIRE_QUERY_A), 0);
}

namespace {

// Buys the cheapest unit of the side's race in the first country with
// money, on its first hex that takes one; false when none could be bought.
bool BuySomething(XGameMain& screen)
{
    XGameData& side = *screen.pGameData;
    const UNIT_TYPE type = side.player->race == ALIENS ? U_LBOT_A : U_LBOT;
    const UNIT* unit = XUnit::Get(type);
    myList<XCountry*> withMoney;
    side.GetAvailRevenueList(withMoney);
    for (XCountry* c : withMoney) {
        for (const XPOS& p : c->lstLand) {
            if (!side.CanSetupNewUnitHere(p.x, p.y, unit, side.player->color))
                continue;
            screen.AddToHistory(new XSetupCmd(type, c->nID, p.x, p.y, GPH_DEPLOYMENT, 0));
            return true;
        }
    }
    return false;
}

// The end button, phase after phase, until the other side is on screen;
// `deploying` runs before the end of a deployment.
template <typename F>
void PressEndUntilHandOver(XGameMain& screen, F deploying)
{
    XGameData* side = screen.pGameData;
    for (int press = 0; press < 8 && screen.pGameData == side; ++press) {
        switch (side->game_phase) {
        case GPH_GUERILLA:
            screen.onEndGuerilla();
            break;
        case GPH_COMBAT:
            screen.onEndCombat();
            break;
        case GPH_DEPLOYMENT:
            deploying();
            screen.onEndDeployment();
            break;
        default:
            if (!screen.onEndDisclose())
                screen.onBeginEndTurn();
            break;
        }
    }
}

// The races of the purchase list's rows, in list order.
std::vector<RACE> ListRaces(const XSelectNewUnitCtrl& list)
{
    std::vector<RACE> races;
    for (const UNIT_SORT& row : XSelectNewUnitCtrl::OrderFor(HUMANS))
        if (list.GetItem(UNIT_TYPE(row.type)))
            races.push_back(HUMANS);
    for (const UNIT_SORT& row : XSelectNewUnitCtrl::OrderFor(ALIENS))
        if (list.GetItem(UNIT_TYPE(row.type)))
            races.push_back(ALIENS);
    return races;
}

} // namespace

TEST_F(GamePhases, EachHotSeatSideBuysFromAListOfItsOwnRace)
{
    auto green = Side(0, GT_HOT_SEAT);
    auto red = Side(1, GT_HOT_SEAT);
    ASSERT_EQ(red->player->race, ALIENS);
    screen->pGameData = green.get();
    screen->pHotSeatGameData = red.get();
    screen->RenewPurchaseList();
    const size_t humanTypes = XSelectNewUnitCtrl::OrderFor(HUMANS).size();
    const size_t alienTypes = XSelectNewUnitCtrl::OrderFor(ALIENS).size();
    ASSERT_GT(humanTypes, 0u);
    ASSERT_GT(alienTypes, 0u);
    EXPECT_EQ(ListRaces(*screen->pPurchaseList), std::vector<RACE>(humanTypes, HUMANS));

    // Humans to aliens, then aliens back to humans: the list always
    // offers the arriving side's types, and its first type is selected.
    for (RACE arriving : {ALIENS, HUMANS}) {
        SCOPED_TRACE(arriving);
        XGameData* leaving = screen->pGameData;
        PressEndUntilHandOver(*screen, [] {});
        ASSERT_NE(screen->pGameData, leaving);
        ASSERT_EQ(screen->pGameData->player->race, arriving);
        ASSERT_TRUE(WatchMovement());
        XSelectNewUnitCtrl* list = screen->pPurchaseList;
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ListRaces(*list), std::vector<RACE>(arriving == HUMANS ? humanTypes : alienTypes, arriving));
        EXPECT_EQ(list->GetCount(), int(arriving == HUMANS ? humanTypes : alienTypes));
        ASSERT_NE(list->GetSelectedUnit(), nullptr);
        EXPECT_EQ(list->GetSelectedUnit()->race, arriving);
    }
}

TEST_F(GamePhases, AHotSeatGameOnTheWesternFrontNeverSplitsTheSides)
{
    auto green = Side(0, GT_HOT_SEAT);
    auto red = Side(1, GT_HOT_SEAT);
    ASSERT_EQ(red->player->race, ALIENS);
    std::snprintf(XGameMain::hotseat_name1, sizeof XGameMain::hotseat_name1, "Vex");
    std::snprintf(XGameMain::hotseat_name2, sizeof XGameMain::hotseat_name2, "Ada");
    screen->pGameData = green.get();
    screen->pHotSeatGameData = red.get();

    int handOvers = 0;
    bool alienBought = false;
    for (int turn = 0; turn < 12; ++turn) {
        SCOPED_TRACE(turn);
        XGameData* side = screen->pGameData;
        if (turn > 0) {
            ASSERT_NE(side->game_phase, GPH_SHOW_MOVEMENT);
            korvane_test::MoveFarthest(*side, side->player->race == ALIENS ? RED_MOVER : PHASE_GREEN_MOVER);
        }
        PressEndUntilHandOver(*screen, [&] {
            if (side->player->race == ALIENS && !alienBought)
                alienBought = BuySomething(*screen);
        });
        ASSERT_NE(screen->pGameData, side);
        ++handOvers;
        EXPECT_EQ(Asked(STDDT_MESSAGE), handOvers);      // the greeting
        ASSERT_TRUE(WatchMovement());
        EXPECT_TRUE(Snapshot(*screen->pGameData) == Snapshot(*screen->pHotSeatGameData));
        EXPECT_EQ(korvane_test::Commands(*screen->pGameData->game_history).size(),
                  korvane_test::Commands(*screen->pHotSeatGameData->game_history).size());
    }
    EXPECT_TRUE(alienBought);
    EXPECT_EQ(green->GetTurnNumber(RED), 6);
}
