// The victory dialog and the in-game menu over the real frame loop: the
// buttons and entries each kind of game gets, their results, the questions
// asked before leaving, and the cached record of a surrender.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/rules/XGameData.h"
#include "game/rules/XScenario.h"
#include "online/cache/XClientStorage.h"
#include "online/cache/XOnlineRecords.h"
#include "screens/frontend/XFirstMenu.h"
#include "screens/frontend/XQuickMenu.h"
#include "screens/frontend/XVictoryDialog.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XStatsCtrlDialog.h"
#include "support/KeyCodes.h"
#include "support/ScriptSide.h"
#include "support/TestSupport.h"
#include "tests/ui/UIFrames.h"
#include "ui/XFileDialog.h"
#include "ui/XLocalButton.h"
#include "ui/XTextCtrl.h"
#include "ui/XUniversalMenu.h"

using namespace Windows;

namespace {

// The id under which the surrender test stores its record; the side must carry the same one for
// the menu to find it.
const int END_ONLINE_ID = 77;

// Joins the lines of a wrapped text with single spaces, so a test can search for a phrase wherever
// the control broke it.
std::string textOf(XTextCtrlEx* text)
{
    std::string out;
    for (const TEXT_CTRL_REC& line : text->GetLines())
        out += (out.empty() ? "" : " ") + std::string(line.ctrl->GetText());
    return out;
}

// Puts a scripted scenario behind a real game screen and answers the modal windows from the frame
// hook. DoModal() and the menu handlers block until their window closes, so a test sets `confirm`
// and queues its clicks or keys first, then reads `questions`, `replays` and `statistics`.
class EndScreens : public korvane_test::UIFrames {
protected:
    void SetUp() override
    {
        UIFrames::SetUp();
        XGameMain::isExitingFromGame = 0;
        side = korvane_test::ScriptSide("scenarios/train/miravel_drill.scn", 0, GT_SCENARIO, PT_HUMAN);
        ASSERT_TRUE(side->IsValid());
        screen = new XGameMain();
        XWin::main->Add(screen, true);
        screen->pGameData = side.get();
        script->step = [this] {
            // Ends a test whose modal loop would otherwise run for ever because nothing closes the
            // window.
            if (script->frames > WATCHDOG_FRAMES && engine)
                engine->quitRequested();
            // The hook can meet the same window on several frames. Remembering its id answers it
            // once, so the counters and `questions` do not grow twice for one window.
            if (XWin::exclusive.empty() || XWin::exclusive.front()->id == answered)
                return;
            XWin* top = XWin::exclusive.front().get();
            answered = top->id;
            if (auto* box = dynamic_cast<XMessageBox*>(top)) {
                questions.push_back(box->pText ? textOf(box->pText) : "");
                // 0 is the result for yes and 1 for no. The result must be set before the loop is
                // broken, since the caller reads it as soon as the loop returns.
                box->nResult = confirm ? 0 : 1;
                XWin::BreakLoop();
            } else if (auto* stats = dynamic_cast<XStatsCtrlDialog*>(top)) {
                ++statistics;
                stats->onOk();
            } else if (auto* files = dynamic_cast<XFileDialog*>(top)) {
                // The replay's file name is asked for; cancelled here.
                ++replays;
                files->nResult = 1;
                XWin::BreakLoop();
            }
        };
    }
    void TearDown() override
    {
        // The screen holds a bare pointer to data that `side` owns, so it is cleared before `side`
        // is released. Leaving for the main menu may already have detached the screen, hence the
        // test of its parent.
        screen->pGameData = nullptr;
        if (screen->parent)
            screen->Remove();
        screen->Invalidate();
        side.reset();
        XGameMain::isExitingFromGame = 0;
        UIFrames::TearDown();
    }

    // The centre of the n-th child button of win.
    static XPoint buttonCentre(XWin* win, int n)
    {
        // The index drops only when the child is a button, because && skips the decrement for
        // other children. With n = 1, texts and pictures are passed over and the second button is
        // taken.
        for (const XPtr<XWin>& child : win->win_list)
            if (auto* b = dynamic_cast<XLocalButton*>(child.get()); b && n-- == 0)
                return {(b->rect.left + b->rect.right) / 2, (b->rect.top + b->rect.bottom) / 2};
        ADD_FAILURE() << "no such button";
        return {0, 0};
    }
    // The main menus open in the game window.
    static int firstMenus()
    {
        int n = 0;
        for (const XPtr<XWin>& child : XWin::main->win_list)
            n += dynamic_cast<XFirstMenu*>(child.get()) != nullptr;
        return n;
    }
    static std::vector<XLocalButton*> buttonsOf(XWin* win)
    {
        std::vector<XLocalButton*> out;
        for (const XPtr<XWin>& child : win->win_list)
            if (auto* b = dynamic_cast<XLocalButton*>(child.get()))
                out.push_back(b);
        return out;
    }

    std::unique_ptr<XGameData> side;
    XGameMain* screen = nullptr;
    unsigned answered = 0;
    bool confirm = true;
    int replays = 0, statistics = 0;
    std::vector<std::string> questions;
};

} // namespace

TEST_F(EndScreens, VictoryButtonsLineUpCentredAndOnlyClosingOnesEndTheDialog)
{
    auto* dialog = new XVictoryDialog(0x01 | 0x04 | 0x20, HUMANS, true, 420);
    // The dialog is 590 by 512 on a screen of 800 by 600, which puts its corner at 105, 44.
    EXPECT_EQ(dialog->rect.left, (800 - 590) / 2);
    EXPECT_EQ(dialog->rect.top, (600 - 512) / 2);
    const auto buttons = buttonsOf(dialog);
    ASSERT_EQ(buttons.size(), 3u);
    // Save replay, statistics, exit: centred, 20 pixels apart.
    const int widths = buttons[0]->rect.Width() + buttons[1]->rect.Width() + buttons[2]->rect.Width();
    // Three buttons have two gaps of 20 pixels, the 40 taken off here. What remains is split
    // evenly between the left and right margins.
    EXPECT_EQ(buttons[0]->rect.left - dialog->rect.left, (590 - widths - 40) / 2);
    EXPECT_EQ(buttons[1]->rect.left, buttons[0]->rect.right + 20);
    EXPECT_EQ(buttons[2]->rect.left, buttons[1]->rect.right + 20);
    EXPECT_EQ(buttons[0]->rect.top - dialog->rect.top, XVictoryDialog::BUTTONS_Y);

    const XPoint replay = buttonCentre(dialog, 0), stats = buttonCentre(dialog, 1), exit = buttonCentre(dialog, 2);
    // All three clicks are queued before DoModal(), which returns only when the dialog ends. The
    // first two open a window that the frame hook closes, and the dialog must still be there to
    // take the third.
    click(replay.x, replay.y);
    click(stats.x, stats.y);
    click(exit.x, exit.y);
    EXPECT_EQ(dialog->DoModal(true), XGameMain::VB_EXIT);
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(statistics, 1);

    dialog = new XVictoryDialog(XGameMain::VB_OK, ALIENS, true, -1);
    const XPoint ok = buttonCentre(dialog, 0);
    click(ok.x, ok.y);
    EXPECT_EQ(dialog->DoModal(true), XGameMain::VB_EXIT);   // OK answers as exit
}

TEST_F(EndScreens, OnlyAVictoryWithAScoreShowsIt)
{
    // A score of 0 is a real score and is shown, while -1 means there is none. A defeat hides the
    // score whatever its value.
    const struct {
        bool victory;
        int score;
        bool shown;
    } cases[] = {{true, 420, true}, {true, 0, true}, {true, -1, false}, {false, 420, false}};
    for (const auto& c : cases) {
        auto* dialog = new XVictoryDialog(XGameMain::VB_EXIT, HUMANS, c.victory, c.score);
        XTextCtrl* score = nullptr;
        for (const XPtr<XWin>& child : dialog->win_list)
            if (auto* t = dynamic_cast<XTextCtrl*>(child.get()))
                score = t;
        EXPECT_EQ(score != nullptr, c.shown) << c.victory << c.score;
        if (score) {
            EXPECT_EQ(std::string(score->GetText()), "Score " + std::to_string(c.score));
        }
        dialog->Invalidate();
    }
    EXPECT_STREQ(XVictoryDialog::OutcomePicture(ALIENS, true), "801E.tga");
    EXPECT_STREQ(XVictoryDialog::OutcomePicture(ALIENS, false), "801F.tga");
    EXPECT_STREQ(XVictoryDialog::OutcomePicture(HUMANS, true), "801C.tga");
    EXPECT_STREQ(XVictoryDialog::OutcomePicture(HUMANS, false), "801D.tga");
}

TEST_F(EndScreens, TheQuestionBeforeFinishingTheOpponentShowsTheBalanceAndTheGoal)
{
    char text[512];
    // The first argument is a ratio that the text words as a percentage: 5 becomes 500%.
    XVictoryDialog::FinishThemText(5, 0, text, sizeof text);
    EXPECT_NE(std::string(text).find("500% of the enemy's, past the 300%"), std::string::npos) << text;
    XVictoryDialog::FinishThemText(0, 0, text, sizeof text);
    EXPECT_NE(std::string(text).find("100%"), std::string::npos) << text;
}

TEST_F(EndScreens, TheMenuOffersWhatFitsTheGameAndItsPhase)
{
    using Keys = std::vector<std::string>;
    // The whole list is compared, so order counts as well as presence. Replay is a flag added to
    // the kind of game, and it replaces the scenario's entries. Showing the moves takes saving and
    // loading away from a scenario and the message entry from an online game. Only a scenario can
    // be restarted.
    const struct {
        const char* name;
        int type;
        GAME_PHASE phase;
        int turns;
        Keys keys;
    } cases[] = {
        {"replay", GT_SCENARIO | GT_REPLAY, GPH_COMBAT, 0,
         {"igm_statistics", "mm_options", "igm_exitwindows", "igm_exittomenu", "igm_continreplay"}},
        {"scenario in combat", GT_SCENARIO, GPH_COMBAT, 0,
         {"igm_gameobj", "igm_help", "mm_options", "igm_savegame", "igm_loadgame", "igm_creatreplay",
          "igm_restartscen", "igm_exitwindows", "igm_exittomenu", "igm_return"}},
        {"scenario showing moves", GT_SCENARIO, GPH_SHOW_MOVEMENT, 0,
         {"igm_help", "mm_options", "igm_creatreplay", "igm_restartscen", "igm_exitwindows", "igm_exittomenu",
          "igm_return"}},
        {"deathmatch", GT_DEATHMATCH, GPH_END_TURN, 0,
         {"igm_help", "mm_options", "igm_savegame", "igm_loadgame", "igm_creatreplay", "igm_exitwindows",
          "igm_exittomenu", "igm_return"}},
        {"hot seat", GT_HOT_SEAT, GPH_COMBAT, 0,
         {"igm_help", "mm_options", "igm_savegame", "igm_loadgame", "igm_creatreplay", "igm_exitwindows",
          "igm_exittomenu", "igm_return"}},
        {"online, first turn", GT_ONLINE, GPH_COMBAT, 0,
         {"igm_help", "mm_options", "igm_sendmessage", "igm_creatreplay", "igm_exitwindows", "igm_exittomenu",
          "igm_return"}},
        {"online, moves shown", GT_ONLINE, GPH_SHOW_MOVEMENT, 0,
         {"igm_help", "mm_options", "igm_creatreplay", "igm_exitwindows", "igm_exittomenu", "igm_return"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kind and phase are set before the menu is made, because its entries are already complete
        // once the constructor returns. The cast is needed as the combined flags are a plain int.
        side->game_type = GAME_TYPE(c.type);
        side->game_phase = c.phase;
        auto* menu = new XQuickMenu();
        EXPECT_EQ(menu->lstEntryKeys, c.keys);
        EXPECT_EQ(menu->rect.Width(), XQuickMenu::WIDTH);
        EXPECT_EQ(menu->rect.Height(), menu->pMenu->rect.Height());
        EXPECT_EQ(menu->rect.left, (800 - XQuickMenu::WIDTH) / 2);
        EXPECT_EQ(XWin::focused.get(), menu->pMenu);
        menu->Invalidate();
    }
}

TEST_F(EndScreens, LeavingAsksTheQuestionThatFitsAndACancelKeepsTheMenu)
{
    const struct {
        const char* name;
        int type;
        int saved;
        const char* question;   // empty: none asked
    } cases[] = {
        {"replay", GT_SCENARIO | GT_REPLAY, 0, ""},
        {"hot seat", GT_HOT_SEAT, 1, "Leave this game and return to the menu?"},
        {"just saved", GT_SCENARIO, 1, "Your game has been saved."},
        {"not saved", GT_SCENARIO, 0, "since your last save will be lost."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        side->game_type = GAME_TYPE(c.type);
        side->game_phase = GPH_COMBAT;
        screen->bSaved = c.saved;
        // No is tried before yes. Each round builds a new menu, so a leave flag set by one answer
        // cannot carry over to the next.
        for (bool yes : {false, true}) {
            questions.clear();
            confirm = yes;
            auto* menu = new XQuickMenu();
            menu->onExitGame();
            const bool asked = c.question[0] != 0;
            // Asserted, since the next check reads questions[0], which does not exist when nothing
            // was asked.
            ASSERT_EQ(questions.size(), asked ? 1u : 0u);
            if (asked) {
                EXPECT_NE(questions[0].find(c.question), std::string::npos) << questions[0];
            }
            // The condition groups as (yes || !asked) ? 1 : 0. A replay therefore leaves even in
            // the round where `confirm` is false: there was no question to refuse.
            EXPECT_EQ(menu->bLeaveGame, yes || !asked ? 1 : 0);
            if (!menu->bLeaveGame) {
                EXPECT_EQ(XWin::focused.get(), menu->pMenu);
            }
            menu->Invalidate();
        }
    }
}

TEST_F(EndScreens, EscapeClosesTheMenuAndLeavingGoesToTheMenuScreen)
{
    // Queued ahead of the call, because onMainMenu() does not return until the menu has closed. It
    // returns 1 here and also after leaving, so the main menu count is what tells the two cases
    // apart.
    key(KEY_ESCAPE);
    EXPECT_EQ(screen->onMainMenu(), 1);
    EXPECT_EQ(firstMenus(), 0);
    EXPECT_EQ(XWin::focused.get(), screen);

    // Exit to the menu from a replay leaves at once.
    side->game_type = GAME_TYPE(GT_SCENARIO | GT_REPLAY);
    // Wraps the old hook instead of replacing it, so the frame limit and the answers to message
    // boxes stay in force. The capture copies the old function before the assignment. Testing
    // bLeaveGame keeps a later frame from choosing the exit a second time.
    script->step = [this, inner = script->step] {
        inner();
        if (!XWin::exclusive.empty())
            if (auto* menu = dynamic_cast<XQuickMenu*>(XWin::exclusive.front().get()); menu && !menu->bLeaveGame)
                menu->onExitGame();
    };
    EXPECT_EQ(screen->onMainMenu(), 1);
    EXPECT_EQ(firstMenus(), 1);
    EXPECT_EQ(XGameMain::isExitingFromGame, 1);
}

TEST_F(EndScreens, SurrenderMarksThePlayersSideInTheCachedRecord)
{
    korvane_test::TempDir cache;
    XClientStorage::SetRoot(cache.path().c_str());
    ASSERT_TRUE(XClientStorage::CreateGame(END_ONLINE_ID));
    GAME_RECORD record{};
    record.id = END_ONLINE_ID;
    // Both sides start in play, so the checks below can show that one state changed and the other
    // did not.
    record.state1 = record.state2 = GPS_IN_PLAY;
    ASSERT_TRUE(XClientStorage::StoreGR(END_ONLINE_ID, &record));
    side->game_type = GT_ONLINE;
    side->online_game_id = END_ONLINE_ID;

    auto* menu = new XQuickMenu();
    // The frame hook answers the question with yes, as `confirm` is true by default.
    menu->onSurrender();
    EXPECT_EQ(menu->bLeaveGame, 1);
    menu->Invalidate();
    // Reads the record back from storage into the same variable, so the states compared are the
    // stored ones and not those set above.
    ASSERT_TRUE(XClientStorage::RestoreGR(END_ONLINE_ID, &record));
    EXPECT_EQ(record.state2, GPS_SURRENDERED);      // the humans' word
    EXPECT_EQ(record.state1, GPS_IN_PLAY);
    EXPECT_NE(questions.at(0).find("Surrender this game?"), std::string::npos);
    // The storage root is static and must stop pointing at `cache` before that folder is removed
    // at the end of the test.
    XClientStorage::SetRoot("");
}
