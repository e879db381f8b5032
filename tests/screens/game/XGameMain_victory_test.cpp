// The end of a game over the real frame loop: the victory check of every
// kind of game with its dialog and the screen that follows, the restart,
// the way out that opens one screen only, and the queue of country tips.
// Games are the training script's two sides; the scenario's answer is set
// by the test, the victory dialog answered from the frame loop; the screens
// that follow are the real ones, read from the window tree (a game that
// follows is started for real, in a private copy of the resources).

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/XAITemplate.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XScenario.h"
#include "game/rules/XScriptParser.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/enVuzazuProfile.h"
#include "online/XChallengeDialog.h"
#include "online/XLobbyMenu.h"
#include "online/XOnlineHost.h"
#include "online/XSuperList.h"
#include "online/cache/XClientStorage.h"
#include "online/cache/XOnlineRecords.h"
#include "screens/frontend/XFirstMenu.h"
#include "screens/frontend/XHotSeatMenu.h"
#include "screens/frontend/XOnlineLinks.h"
#include "screens/frontend/XScenarioList.h"
#include "screens/frontend/XTrainWithAIMenu.h"
#include "screens/frontend/XVictoryDialog.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XStatsCtrlDialog.h"
#include "support/LogCapture.h"
#include "support/ScriptSide.h"
#include "support/TestSupport.h"
#include "tests/screens/game/PrivateResources.h"
#include "tests/ui/UIFrames.h"
#include "ui/XDialog.h"
#include "ui/XScroll.h"
#include "ui/XStdDialog.h"
#include "ui/XTextCtrl.h"

using namespace Windows;

namespace {

// Both sides of a test game are parsed from this script. Its file name is also the one looked up
// when a training victory should mark the scenario completed.
const char TRAINING_SCRIPT[] = "scenarios/train/miravel_drill.scn";
// Set as the game's online id and used as the key of the stored record; the two must agree for a
// result to reach the record.
const int ONLINE_ID = 4711;

// The scenario's answer, as the test sets it.
class FixedScenario : public XScenario {
public:
    FixedScenario(XGameData* gd, CHV_RESULT r) : XScenario(gd), result(r) {}
    // Ignores the argument, so the answer stays the same however often and from wherever the
    // screen asks during one game.
    CHV_RESULT CheckForVictory(bool) override { return result; }
    CHV_RESULT result;
};

// The dialog's text: its first text block, lines joined.
std::string dialogText(XWin* dialog)
{
    // Stops at the first text block and joins its lines with single spaces, so expected texts do
    // not depend on where the dialog wraps them. A dialog without such a block gives an empty
    // string.
    for (const XPtr<XWin>& child : dialog->win_list)
        if (auto* text = dynamic_cast<XTextCtrlEx*>(child.get())) {
            std::string out;
            for (const TEXT_CTRL_REC& line : text->GetLines())
                out += (out.empty() ? "" : " ") + std::string(line.ctrl->GetText());
            return out;
        }
    return "";
}

// Records the effects that go through the virtual call instead of playing them, in the order they
// were asked for.
class TestScreen : public XGameMain {
public:
    void MakeSound(int effect) override { sounds.push_back(effect); }
    std::vector<int> sounds;
};

// What a victory dialog held when it was answered: its button value, compared as a plain number,
// and its score, where -1 means that no score is shown.
struct Shown {
    int buttons;
    int score;
};

// Runs the end of a game with its modal dialogs. CheckForVictory blocks while a dialog is up, and
// the frame loop meanwhile calls the step set in SetUp, which answers the dialog from reply or
// messageAnswer and records what it showed. A test therefore starts a game, sets its answers,
// makes the call, and then compares the recorded dialogs, messages and opened screens.
class GameEnd : public korvane_test::UIFrames {
protected:
    void SetUp() override
    {
        // Created before the base fixture starts and released after it has ended, so the frame
        // loop runs entirely within the life of the copied resources.
        folder = std::make_unique<korvane_test::PrivateResources>();
        UIFrames::SetUp();
        // These statics outlive a screen and a test, so they are reset here and again in TearDown.
        XGameMain::isExitingFromGame = 0;
        XGameMain::mission_name[0] = 0;
        XClientStorage::SetRoot(cache.path().c_str());
        // A fresh stored players list: the challenge dialog asks no server.
        std::list<PLAYER5_RECORD> players(2);
        std::snprintf(players.front().name, sizeof players.front().name, "Ilsa");
        std::snprintf(players.back().name, sizeof players.back().name, "Bram");
        ASSERT_TRUE(XClientStorage::StorePlayersList(&players));
        enVuzazuProfile::WriteInt("misc", "LoginFilter", 0);
        InstallOnlineLinks();
        // Runs from the frame loop, also inside a modal one. A dialog that nothing answers would
        // otherwise block the test for good; past the frame limit the step asks the engine to
        // quit.
        script->step = [this] {
            if (script->frames > WATCHDOG_FRAMES && engine)
                engine->quitRequested();
            answerTopDialog();
        };
    }

    void TearDown() override
    {
        // The game goes first: it sets screen to null, so closeOpened has no current game left to
        // spare.
        dropGame();
        closeOpened();
        XOnlineHost::Install(nullptr);
        XClientStorage::SetRoot("");
        XGameMain::isExitingFromGame = 0;
        XGameMain::mission_name[0] = 0;
        UIFrames::TearDown();
        folder.reset();
    }

    // A fresh controller over the script's two sides, in the tree.
    void startGame(int type, CHV_RESULT result, GAME_PHASE phase = GPH_COMBAT)
    {
        // A test may start several games in a row, so the previous one and the screens it opened
        // are taken down first. This keeps opened() from reporting them again.
        dropGame();
        closeOpened();
        // An ended game leaves this flag set, and while it is set a further exit opens nothing.
        XGameMain::isExitingFromGame = 0;
        auto human = korvane_test::ScriptSide(TRAINING_SCRIPT, 0, GT_SCENARIO, PT_HUMAN);
        auto computer = korvane_test::ScriptSide(TRAINING_SCRIPT, 1, GT_SCENARIO, PT_AI);
        ASSERT_TRUE(human->IsValid());
        ASSERT_TRUE(computer->IsValid());
        // The script is parsed as a scenario whatever the case, and the wanted kind is put in
        // afterwards. One script can thus serve for all kinds, replay flag included.
        human->game_type = GAME_TYPE(type);
        human->game_phase = phase;
        human->online_game_id = ONLINE_ID;
        // The parsed scenario is freed before its pointer is replaced by the fixed one, which from
        // then on belongs to the game data.
        delete human->scenario;
        human->scenario = new FixedScenario(human.get(), result);
        screen = new TestScreen();
        XWin::main->Add(screen, true);
        // Ownership passes to raw pointers on the screen here; dropGame deletes both models.
        screen->pGameData = human.release();
        screen->pAI_GameData = computer.release();
        // Only the recordings are cleared. The answers reply and messageAnswer and the count
        // otherModals carry over to the next game of the same test, so a test sets them again
        // where they matter.
        shown.clear();
        messages.clear();
    }

    void dropGame()
    {
        // Makes the call harmless when no game was started or the last one was already dropped, as
        // startGame and TearDown both rely on.
        if (!screen)
            return;
        // The AI goes while both models still exist, and the pointers are set to null afterwards
        // so that closing the screen cannot reach deleted data.
        delete screen->pAI;
        screen->pAI = nullptr;
        delete screen->pGameData;
        delete screen->pAI_GameData;
        screen->pGameData = nullptr;
        screen->pAI_GameData = nullptr;
        // The end of a game may already have taken the screen off the tree, in which case it has
        // no parent.
        if (screen->parent)
            screen->Remove();
        // A pass it was registered for would have run by now.
        XWin::windows_run_once.clear();
        screen->Invalidate();
        screen = nullptr;
    }

    // The screens the end of the game opened in the game window, in order:
    // the menus, the lobby, the challenge dialog (opponent and side) and a
    // game started (its script's file name and kind).
    std::vector<std::string> opened() const
    {
        // Reads the window tree and leaves out windows of other kinds. The current screen is not
        // listed, and another game screen counts once it has a model. A started game appears, for
        // example, as "game twin_worlds_1.scn 8".
        std::vector<std::string> out;
        for (const XPtr<XWin>& child : XWin::main->win_list) {
            XWin* w = child.get();
            if (dynamic_cast<XFirstMenu*>(w))
                out.push_back("first");
            else if (dynamic_cast<XTrainWithAIMenu*>(w))
                out.push_back("train");
            else if (dynamic_cast<XHotSeatMenu*>(w))
                out.push_back("hotseat");
            else if (dynamic_cast<XLobbyMenu*>(w))
                out.push_back("lobby");
            else if (auto* d = dynamic_cast<XChallengeDialog*>(w))
                out.push_back(std::string("challenge ") + d->GetPlayerList()->GetSelectedName() + " " +
                              std::to_string(d->GetRace()));
            else if (auto* g = dynamic_cast<XGameMain*>(w); g && g != screen && g->pGameData) {
                // Cuts the path after its last slash of either kind. Without a slash the search
                // gives npos, which plus one is 0, so the whole name is kept.
                const std::string path = g->pGameData->script_name;
                out.push_back("game " + path.substr(path.find_last_of("/\\") + 1) + " " +
                              std::to_string(g->pGameData->game_type));
            }
        }
        return out;
    }

    // Takes off what the end of the game opened, a started game too.
    void closeOpened()
    {
        // Collected first and removed in a second loop, since removing a child while walking the
        // window list would change the list under the iterator.
        std::vector<XPtr<XWin>> gone;
        for (const XPtr<XWin>& child : XWin::main->win_list) {
            XWin* w = child.get();
            // The current screen is itself an XGameMain and would match below, so it is excluded
            // by pointer, together with the script window that drives the frames.
            if (w != screen && w != script &&
                (dynamic_cast<XGameMain*>(w) || dynamic_cast<XFirstMenu*>(w) || dynamic_cast<XTrainWithAIMenu*>(w) ||
                 dynamic_cast<XHotSeatMenu*>(w) || dynamic_cast<XLobbyMenu*>(w) || dynamic_cast<XChallengeDialog*>(w)))
                gone.push_back(child);
        }
        for (const XPtr<XWin>& w : gone) {
            // A window may have left the tree or been invalidated already, so the two steps are
            // checked separately.
            if (w->parent)
                w->Remove();
            if (w->isValid)
                w->Invalidate();
        }
        XWin::windows_run_once.clear();
    }

    // Marks every scenario of the folder completed, as won games do.
    static void completeAll(const char* folder, bool training)
    {
        // The folder is joined directly to the file name, so it must end with a slash:
        // "./scenarios/train/" and "miravel_drill.scn" make the path that is marked.
        std::list<SORTED_SCENARIO> list;
        XScenarioList::GetSortedList(folder, &list);
        for (const SORTED_SCENARIO& entry : list)
            XScenarioList::MarkAsCompleted((folder + entry.file).c_str(), 1.0f, 10, nullptr, training);
    }
    static bool completed(const char* folder, const std::string& file)
    {
        // Reads the list afresh, so the answer reflects what was stored and not an earlier copy. A
        // file missing from the folder counts as not completed.
        std::list<SORTED_SCENARIO> list;
        XScenarioList::GetSortedList(folder, &list);
        for (const SORTED_SCENARIO& entry : list)
            if (entry.file == file)
                return entry.completed;
        return false;
    }

    void answerTopDialog()
    {
        // Most frames of a game have no modal window; then there is nothing to answer.
        if (XWin::exclusive.empty())
            return;
        XWin* top = XWin::exclusive.front().get();
        // A dialog can stay on top for some frames after its answer. Remembering its id keeps it
        // from being answered and recorded twice.
        if (top->id == answered)
            return;
        answered = top->id;
        if (auto* dialog = dynamic_cast<XVictoryDialog*>(top)) {
            // Recorded before the button handler runs, since the handler is what brings the dialog
            // to its end.
            shown.push_back({dialog->nButtons, dialog->nScore});
            // Presses the button by calling its handler, as a click would. A reply without a case
            // of its own leaves through the exit button.
            switch (reply) {
            case XGameMain::VB_PLAY_AGAIN: dialog->onPlayAgaing(); break;
            case XGameMain::VB_CONTINUE: dialog->onContinue(); break;
            case XGameMain::VB_PLAY_NEXT: dialog->onPlayNext(); break;
            case XGameMain::VB_REVENGE: dialog->onRevenge(); break;
            default: dialog->onExit(); break;
            }
        } else if (auto* stats = dynamic_cast<XStatsCtrlDialog*>(top)) {
            stats->onOk();
        } else if (auto* message = dynamic_cast<XStdDialog*>(top)) {
            // Builds the form the tests compare: the type number, the text and, if there is more
            // text, a bar and that text. A border report reads "0 The border of ... has changed
            // colour."
            std::string text = std::to_string(message->pInfo->type) + " " + dialogText(message);
            if (message->szMore && message->szMore[0])
                text += std::string(" | ") + message->szMore;
            messages.push_back(text);
            // The pressed button has to be stored before the loop is broken, because the caller
            // reads it once its modal loop returns.
            message->nPressed = STD_DIALOG_BUTTON(messageAnswer);
            XWin::BreakLoop();
        } else if (auto* box = dynamic_cast<XMessageBox*>(top)) {
            // The lobby's question whether to connect: not now.
            messages.push_back("box " + dialogText(box));
            box->nResult = 1;
            XWin::BreakLoop();
        } else {
            // Other modals are closed and counted without reading them; the campaign test finds
            // the congratulation this way.
            ++otherModals;
            XWin::BreakLoop();
        }
    }

    void storeRecord()
    {
        // The game's entry in the cache is created before the record is written under the same id.
        // Both players start as in play, so a later change of either state can only come from the
        // code under test.
        ASSERT_TRUE(XClientStorage::CreateGame(ONLINE_ID));
        GAME_RECORD record{};
        record.id = ONLINE_ID;
        std::snprintf(record.player1, sizeof record.player1, "Ilsa");
        std::snprintf(record.player2, sizeof record.player2, "Bram");
        record.state1 = record.state2 = GPS_IN_PLAY;
        ASSERT_TRUE(XClientStorage::StoreGR(ONLINE_ID, &record));
    }
    GAME_RECORD readRecord()
    {
        // Starts zeroed, so a failed read gives an empty record. The check is an EXPECT because a
        // fatal ASSERT cannot be used in a function that returns a value.
        GAME_RECORD record{};
        EXPECT_TRUE(XClientStorage::RestoreGR(ONLINE_ID, &record));
        return record;
    }

    std::unique_ptr<korvane_test::PrivateResources> folder;
    korvane_test::TempDir cache;
    // Null whenever no game is running. The pointer stays usable after the game's end has taken
    // the screen off the tree, which the tests need for their checks.
    TestScreen* screen = nullptr;
    int reply = XGameMain::VB_EXIT;
    int messageAnswer = 0;
    unsigned answered = 0;
    int otherModals = 0;
    std::vector<Shown> shown;
    std::vector<std::string> messages;
};

// An empty result means that no victory dialog came up at all.
std::vector<int> buttonsOf(const std::vector<Shown>& shown)
{
    std::vector<int> out;
    for (const Shown& s : shown)
        out.push_back(s.buttons);
    return out;
}

} // namespace

TEST_F(GameEnd, EachKindOfGameShowsItsDialogAndOpensItsNextScreen)
{
    const int EXIT = XGameMain::VB_EXIT, NEXT = XGameMain::VB_PLAY_NEXT;
    std::list<SORTED_SCENARIO> scenarios;
    XScenarioList::GetSortedList("./scenarios/", &scenarios);
    ASSERT_FALSE(scenarios.empty());
    // Nothing is completed yet, so the first entry of the sorted list is the one that playing on
    // must start.
    const std::string firstScenario = scenarios.front().file;
    // Two different questions lead into the lobby: this one after a lost game is left, the other
    // after a won one.
    const std::string connectNow = std::string("box ") + XWin::GetString("ni_025");
    const std::string connectAfterGame = std::string("box ") + XWin::GetString("ni_026");
    const char* const TRAINING = "./scenarios/train/";
    const char* const SCENARIOS = "./scenarios/";
    // One row is one finished game: its kind, phase and result, the button pressed, then what must
    // follow. That is the return value, one button value per victory dialog, the screens opened
    // and the messages shown. Empty lists are expectations too: the replay row demands no dialog,
    // no screen and no message.
    const struct Case {
        const char* name;
        int type;
        GAME_PHASE phase;
        CHV_RESULT result;
        int reply;
        const char* completeFirst;  // every scenario of this folder won before
        int returned;
        std::vector<int> dialogs;
        std::vector<std::string> screens;
        std::vector<std::string> messages;
    } cases[] = {
        {"hot seat winner in his turn", GT_HOT_SEAT, GPH_COMBAT, CHV_VICTORY, EXIT, nullptr, 0, {97}, {}, {}},
        {"hot seat loser shown the moves", GT_HOT_SEAT, GPH_SHOW_MOVEMENT, CHV_LOOSE, EXIT, nullptr, 1, {37},
         {"hotseat"}, {}},
        // The next game starts on its first phase, announced.
        {"scenario won, next one", GT_SCENARIO, GPH_COMBAT, CHV_VICTORY, NEXT, nullptr, 1, {53},
         {"game " + firstScenario + " 2"},
         {"25 Disclosure phase. Your hidden allies wait for your word: disclose one and its army joins the war on "
          "your side."}},
        {"training won, none left", GT_TRAINING, GPH_COMBAT, CHV_VICTORY, NEXT, TRAINING, 1, {53}, {"train"},
         {"0 You have completed every training scenario. Well done, commander."}},
        {"scenario won, none left", GT_SCENARIO, GPH_COMBAT, CHV_VICTORY, NEXT, SCENARIOS, 1, {53}, {"train"},
         {"0 You have completed every scenario. There is nothing left to conquer here."}},
        {"scenario won, exit", GT_SCENARIO, GPH_COMBAT, CHV_VICTORY, EXIT, nullptr, 1, {53}, {"train"}, {}},
        {"scenario lost, exit", GT_SCENARIO, GPH_COMBAT, CHV_LOOSE, EXIT, nullptr, 1, {39}, {"train"}, {}},
        {"deathmatch lost, exit", GT_DEATHMATCH, GPH_COMBAT, CHV_LOOSE, EXIT, nullptr, 1, {39}, {"train"}, {}},
        {"deathmatch won on balance, exit", GT_DEATHMATCH, GPH_COMBAT, CHV_VICTORY, EXIT, nullptr, 1, {45},
         {"train"}, {}},
        // The lobby asks whether to connect; the test answers not now.
        {"online won", GT_ONLINE, GPH_COMBAT, CHV_VICTORY, EXIT, nullptr, 1, {37}, {"lobby"}, {connectAfterGame}},
        {"online lost, revenge", GT_ONLINE, GPH_COMBAT, CHV_LOOSE, XGameMain::VB_REVENGE, nullptr, 1, {165},
         {"challenge Ilsa 0"}, {}},
        {"online lost, exit", GT_ONLINE, GPH_COMBAT, CHV_LOOSE, EXIT, nullptr, 1, {165}, {"lobby"}, {connectNow}},
        {"campaign, not a step", GT_CAMPAIGN, GPH_COMBAT, CHV_VICTORY, EXIT, nullptr, 0, {}, {"train"}, {}},
        {"a replay is never decided", GT_SCENARIO | GT_REPLAY, GPH_COMBAT, CHV_VICTORY, EXIT, nullptr, 0, {}, {},
         {}},
        {"nothing decided", GT_SCENARIO, GPH_COMBAT, CHV_NONE, EXIT, nullptr, 0, {}, {}, {}},
    };
    // The order of the rows matters. Completion marks made for one row are not taken back, so the
    // row that expects a next scenario has to come before the one that marks the whole folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startGame(c.type, c.result, c.phase);
        // Written after startGame and before the check, which records the result in it.
        if (c.type == GT_ONLINE)
            storeRecord();
        if (c.completeFirst)
            completeAll(c.completeFirst, c.type == GT_TRAINING);
        reply = c.reply;
        // The return value does not simply mean that the screen was left: the campaign row returns
        // 0 and still ends in the training menu.
        EXPECT_EQ(screen->CheckForVictory(), c.returned);
        EXPECT_EQ(buttonsOf(shown), c.dialogs);
        EXPECT_EQ(opened(), c.screens);
        EXPECT_EQ(messages, c.messages);
        // Play goes on only where nothing was left.
        EXPECT_EQ(screen->parent == nullptr, !c.screens.empty());
    }
}

TEST_F(GameEnd, ScoresAndSoundsFollowTheKindOfGame)
{
    const std::string drill = std::filesystem::path(TRAINING_SCRIPT).filename().string();
    // Without this check a mark that was there from the start would let the test pass although the
    // victory stored nothing.
    ASSERT_FALSE(completed("./scenarios/train/", drill));
    startGame(GT_TRAINING, CHV_VICTORY);
    screen->CheckForVictory();
    // startGame empties the recordings, so one entry is expected per game and not a running total.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].score, -1);  // no score in training
    EXPECT_TRUE(completed("./scenarios/train/", drill));

    startGame(GT_SCENARIO, CHV_VICTORY);
    screen->CheckForVictory();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_GT(shown[0].score, 0);

    startGame(GT_SCENARIO, CHV_LOOSE);
    screen->CheckForVictory();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].score, -1);  // a defeat never shows one

    // The check's sound goes through the rules' display (the dialog's is
    // the controller's own effect, not heard here).
    startGame(GT_HOT_SEAT, CHV_VICTORY);
    screen->CheckForVictory();
    // Each game has a new screen with an empty sound list, so the list holds the sounds of this
    // check alone.
    EXPECT_EQ(screen->sounds, std::vector<int>{621});
    startGame(GT_HOT_SEAT, CHV_LOOSE, GPH_SHOW_MOVEMENT);
    screen->CheckForVictory();
    EXPECT_EQ(screen->sounds, std::vector<int>{609});
}

TEST_F(GameEnd, OnlineResultsAreWrittenToTheCachedRecord)
{
    startGame(GT_ONLINE, CHV_LOOSE);
    // The record must exist before the check, which changes the state of one player and leaves the
    // rest.
    storeRecord();
    reply = XGameMain::VB_REVENGE;
    screen->CheckForVictory();
    // The humans' word is the second; it says lost even with a revenge.
    EXPECT_EQ(readRecord().state2, GPS_LOST);
    // The opponent's state stays as it was stored; only the player's own result is written.
    EXPECT_EQ(readRecord().state1, GPS_IN_PLAY);

    startGame(GT_ONLINE, CHV_VICTORY);
    // Puts both states back to in play. The loss written by the first game would otherwise still
    // be in the record.
    storeRecord();
    screen->CheckForVictory();
    EXPECT_EQ(readRecord().state2, GPS_WON);
}

TEST_F(GameEnd, ADeathmatchContinuedAfterTheBalanceEndsOnlyWhenTheEnemyIsGone)
{
    startGame(GT_DEATHMATCH, CHV_VICTORY);
    // The player chooses to go on, and the question that follows is answered with the button for
    // finishing the enemy. Both answers are needed for the check to return 0 and the game to stay
    // open.
    reply = XGameMain::VB_CONTINUE;
    messageAnswer = XVictoryDialog::FINISH_THEM_BUTTON;
    EXPECT_EQ(screen->CheckForVictory(), 0);
    EXPECT_EQ(buttonsOf(shown), std::vector<int>{45});
    ASSERT_EQ(messages.size(), 1u);
    // Finding the text at position 0 with a search limited to position 0 tests for a prefix: the
    // message must be of type 23, whatever it says.
    EXPECT_EQ(messages[0].rfind("23 ", 0), 0u) << messages[0];     // the question first
    EXPECT_EQ(screen->bBalanceReached, 1);
    EXPECT_TRUE(opened().empty());

    // Enemy units alive: nothing shown.
    EXPECT_EQ(screen->CheckForVictory(), 0);
    EXPECT_EQ(shown.size(), 1u);

    // Every enemy unit gone: the last dialog, and out.
    myList<XUnit*> enemies;
    // The units are gathered into a separate list first, because the loop below takes them out of
    // the game's own list.
    screen->pGameData->GetAliveEnUnits(enemies);
    ASSERT_FALSE(enemies.empty());
    for (XUnit* unit : enemies)
        delete screen->pGameData->all_units->Remove(unit->GetID());
    reply = XGameMain::VB_EXIT;
    EXPECT_EQ(screen->CheckForVictory(), 1);
    // No new game was started in between, so the list still begins with the first dialog: 45 for
    // the balance, then 37 for the end.
    EXPECT_EQ(buttonsOf(shown), (std::vector<int>{45, 37}));
    EXPECT_EQ(opened(), std::vector<std::string>{"train"});
}

TEST_F(GameEnd, ACampaignStepGoesOnToTheMissionOrBackToTheMenu)
{
    // The mission is known by this static name alone. startGame leaves it in place, so all three
    // games below belong to the same mission.
    std::snprintf(XGameMain::mission_name, sizeof XGameMain::mission_name, "twin_worlds.msn");
    // Lost: play again starts the mission's current step.
    startGame(GT_CAMPAIGN, CHV_LOOSE);
    // The training script is not a campaign step by itself. The type is set after loading, and
    // without it the game would end like the campaign row of the table above, with no dialog.
    screen->pGameData->script_type = SCT_CAMPAIGN_STEP;
    reply = XGameMain::VB_PLAY_AGAIN;
    EXPECT_EQ(screen->CheckForVictory(), 1);
    EXPECT_EQ(buttonsOf(shown), std::vector<int>{39});
    EXPECT_EQ(opened(), std::vector<std::string>{"game twin_worlds_1.scn 8"});
    // Starting the step must not lose the mission's name, which the next game here needs again.
    EXPECT_STREQ(XGameMain::mission_name, "twin_worlds.msn");

    // Won, not the last step: play next starts the mission's step.
    startGame(GT_CAMPAIGN, CHV_VICTORY);
    screen->pGameData->script_type = SCT_CAMPAIGN_STEP;
    reply = XGameMain::VB_PLAY_NEXT;
    EXPECT_EQ(screen->CheckForVictory(), 1);
    EXPECT_EQ(buttonsOf(shown), std::vector<int>{53});
    // The same file follows as after the defeat: the step is taken from the mission, not from the
    // script that was just played.
    EXPECT_EQ(opened(), std::vector<std::string>{"game twin_worlds_1.scn 8"});

    // Won, the last step: the mission is marked too, its score shown after
    // the congratulation, and the menu follows.
    startGame(GT_CAMPAIGN, CHV_VICTORY);
    screen->pGameData->script_type = SCT_CAMPAIGN_STEP;
    // The true marks the step as the last one, which turns the same victory into the end of the
    // mission.
    screen->pGameData->scenario->SetCampaignStep(true, "twin_worlds.st", 3);
    // Not cleared by startGame, so it is set to 0 here to count the windows of this game alone.
    otherModals = 0;
    EXPECT_EQ(screen->CheckForVictory(), 1);
    EXPECT_EQ(otherModals, 1);  // the congratulation
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].buttons, 37);
    EXPECT_GT(shown[0].score, 0);
    EXPECT_EQ(opened(), std::vector<std::string>{"train"});
}

TEST_F(GameEnd, ASecondExitOpensNothing)
{
    // With this setting on, leaving a scenario opens the first menu; in the table above, where it
    // is off, the training menu comes. It is put back at the end for the tests that follow.
    enVuzazuProfile::WriteInt("misc", "menu2", 1);
    startGame(GT_SCENARIO, CHV_NONE);
    screen->ExitFromGame();
    EXPECT_EQ(screen->parent, nullptr);     // off the window tree
    // The first exit has marked the game as being left, so the second exit and the direct call
    // both do nothing, and one menu is open instead of three.
    screen->ExitFromGame();
    EXPECT_EQ(screen->onExitThisGame(false, false, true), 0);
    EXPECT_EQ(opened(), std::vector<std::string>{"first"});
    enVuzazuProfile::WriteInt("misc", "menu2", 0);
}

TEST_F(GameEnd, ExitsOfHotSeatAndReplaysOpenTheirMenus)
{
    startGame(GT_HOT_SEAT, CHV_NONE);
    screen->ExitFromGame();
    EXPECT_EQ(opened(), std::vector<std::string>{"hotseat"});
    // The flag set by the first exit is cleared in startGame; otherwise this second exit would
    // open nothing.
    startGame(GT_SCENARIO | GT_REPLAY, CHV_NONE);
    screen->ExitFromGame();
    EXPECT_EQ(opened(), std::vector<std::string>{"first"});
}

TEST_F(GameEnd, ALostScenarioPlayedAgainStartsFromItsScript)
{
    startGame(GT_SCENARIO, CHV_LOOSE);
    // Empties the game before the restart, so the units counted further down can only come from
    // reading the script again.
    screen->pGameData->all_units->Destroy();
    reply = XGameMain::VB_PLAY_AGAIN;
    EXPECT_EQ(screen->CheckForVictory(), 1);
    // The restart keeps the screen but may replace its models, so they are read again through the
    // screen and not from older pointers.
    ASSERT_NE(screen->pGameData, nullptr);
    EXPECT_TRUE(screen->pGameData->IsValid());
    EXPECT_EQ(screen->pGameData->player->race, HUMANS);
    EXPECT_EQ(screen->pGameData->game_type, GT_SCENARIO);
    EXPECT_GT(screen->pGameData->all_units->GetCount(), 0);
    ASSERT_NE(screen->pAI_GameData, nullptr);
    EXPECT_EQ(screen->pAI_GameData->player->race, ALIENS);
    // startGame creates no AI, so one found here was made by the restart.
    EXPECT_NE(screen->pAI, nullptr);
    // Both flags must be down again: a game still marked as decided or being left could not be
    // played to a new end.
    EXPECT_EQ(screen->bGameDecided, 0);
    EXPECT_EQ(XGameMain::isExitingFromGame, 0);
    EXPECT_TRUE(opened().empty());
}

TEST_F(GameEnd, ARestartWhoseScriptIsGoneReturnsToTheMenuWithAMessage)
{
    startGame(GT_SCENARIO, CHV_NONE);
    // Kept to compare afterwards. The same address and a list of units that is not empty show that
    // the old model was not given up before the new script could be read.
    XGameData* before = screen->pGameData;
    std::snprintf(before->script_name, sizeof before->script_name, "scenarios/train/gone.scn");
    // Has to exist before the restart, since it is the restart that logs the missing file.
    korvane_test::LogCapture log;
    screen->RestartGame();
    // The game stays as it was, and the menu follows.
    EXPECT_EQ(screen->pGameData, before);
    EXPECT_GT(before->all_units->GetCount(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("can no longer be opened"), std::string::npos);
    EXPECT_EQ(opened(), std::vector<std::string>{"train"});
    EXPECT_EQ(XGameMain::isExitingFromGame, 1);
    EXPECT_TRUE(log.contains("gone.scn"));
}

// ---------------------------------------------------------------- the tips

namespace {

// The fields not given stay zero, so the reports in these tests differ in kind and country alone.
UPDATE_COUNTRY_REC report(int kind, unsigned country)
{
    UPDATE_COUNTRY_REC rec{};
    rec.nType = kind;
    rec.nCountry = country;
    return rec;
}

} // namespace

TEST_F(GameEnd, TipsAreShownOldestFirstByKindAndPhase)
{
    const unsigned BRANNOCK = 3, YSMEER = 2;
    startGame(GT_SCENARIO, CHV_NONE);
    XGameData& data = *screen->pGameData;
    XCountry* brannock = data.GetCountry(int(BRANNOCK));
    ASSERT_NE(brannock, nullptr);
    const std::string name = brannock->GetName();

    // In the player's own turn: a capital taken (with the country still
    // held by the enemy), a border change, a shot at a hidden ally, and
    // the invasion, which is only told while moves are shown.
    screen->lstUpdatedCountries.push_back(report(UC_CAPITAL_CAPTURED, BRANNOCK));
    // With the capture above, five reports go in, and two messages and two sounds come out.
    // Reports that are not told in this phase are still taken off the queue, which is why it must
    // end empty.
    screen->lstUpdatedCountries.push_back(report(UC_BORDER_CHANGED, YSMEER));
    screen->lstUpdatedCountries.push_back(report(UC_LAST_INVADER_FELL, YSMEER));
    screen->lstUpdatedCountries.push_back(report(UC_INVADED, YSMEER));
    screen->lstUpdatedCountries.push_back(report(UC_ENTERED, YSMEER));
    screen->ProcessUpdatedCountry();
    EXPECT_TRUE(screen->lstUpdatedCountries.empty());
    EXPECT_EQ(screen->sounds, (std::vector<int>{731, 666}));
    const std::string ysmeer = data.GetCountry(int(YSMEER))->GetName();
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "33 You have taken the capital of " + name +
                      ". | Enemy troops still hold part of the country. Clear them out to take control.",
                  "0 The border of " + ysmeer + " has changed colour."}));

    // While the enemy's moves are shown: the invasion of a neutral, and a
    // capital now held by the enemy.
    messages.clear();
    // The same game goes on here without startGame, so the recordings of the first half are
    // cleared by hand.
    screen->sounds.clear();
    data.game_phase = GPH_SHOW_MOVEMENT;
    // Changes how the same kind of report is told: with the capital held by the enemy the capture
    // gives message 32, where it gave 33 before.
    brannock->colCapitalColor = RED;
    screen->lstUpdatedCountries.push_back(report(UC_INVADED, YSMEER));
    screen->lstUpdatedCountries.push_back(report(UC_CAPITAL_CAPTURED, BRANNOCK));
    screen->lstUpdatedCountries.push_back(report(UC_BORDER_CHANGED, YSMEER));
    screen->ProcessUpdatedCountry();
    // Three reports give two messages and one sound. The border change, told in the player's own
    // turn, stays silent in this phase.
    EXPECT_EQ(screen->sounds, std::vector<int>{673});
    EXPECT_EQ(messages, (std::vector<std::string>{"31 The enemy has invaded " + ysmeer + ".",
                                                  "32 The enemy has taken the capital of " + name + "."}));
}

TEST_F(GameEnd, AChangeOfControlThatDecidesTheGameStopsTheTips)
{
    startGame(GT_SCENARIO, CHV_VICTORY);
    // The change of control makes the screen ask the scenario, whose fixed answer is a victory.
    // The game is marked as decided at once, and the loop stops before the second report is
    // touched.
    screen->lstUpdatedCountries.push_back(report(UC_CONTROL_TAKEN, 3));
    screen->lstUpdatedCountries.push_back(report(UC_CAPITAL_CAPTURED, 3));
    screen->ProcessUpdatedCountry();
    EXPECT_EQ(screen->bGameDecided, 1);
    EXPECT_EQ(screen->bPressEndButton, 1);
    ASSERT_EQ(screen->lstUpdatedCountries.size(), 1u);     // the capture waits
    EXPECT_EQ(screen->lstUpdatedCountries.front().nType, UC_CAPITAL_CAPTURED);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(screen->sounds.empty());

    // A deathmatch is not decided there: the tip follows.
    startGame(GT_DEATHMATCH, CHV_VICTORY);
    // The scenario still answers with a victory; it is the kind of game that keeps the change of
    // control from deciding it, so the queue is worked off to its end.
    screen->pGameData->script_type = SCT_DEATHMATCH;
    screen->lstUpdatedCountries.push_back(report(UC_CONTROL_TAKEN, 3));
    screen->ProcessUpdatedCountry();
    EXPECT_EQ(screen->bGameDecided, 0);
    EXPECT_TRUE(screen->lstUpdatedCountries.empty());
}
