// The main menu, the profile selection and the single-player menu over the
// toolkit's frame loop, on the build's resources (text tables, scenarios).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "include/enVuzazuProfile.h"
#include "screens/frontend/WinMain.h"
#include "screens/frontend/XFirstMenu.h"
#include "screens/frontend/XFrontEnd.h"
#include "screens/frontend/XHotSeatMenu.h"
#include "screens/frontend/XPlayerProfile.h"
#include "screens/frontend/XScenarioCtrl.h"
#include "screens/frontend/XScenarioList.h"
#include "screens/frontend/XSelectPlayerDialog.h"
#include "screens/frontend/XTrainWithAIMenu.h"
#include "screens/game/XGame.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XHotSeatNameInput.h"
#include "support/KeyCodes.h"
#include "ui/UIFrames.h"
#include "ui/XDialog.h"
#include "ui/XEditCtrl.h"
#include "ui/XFileDialog.h"
#include "ui/XProgressBar.h"
#include "ui/XRadioGroupCtrl.h"
#include "ui/XSimpleCheckBox.h"
#include "ui/XStdDialog.h"
#include "ui/XTextCtrl.h"
#include "ui/XUniversalMenu.h"

using namespace Windows;
namespace fs = std::filesystem;

namespace {

// Drives the front-end menus by calling their button handlers or queueing key and click events,
// then checks which screens hang under the root window. The fixture looks a screen up by class
// among the root's children and runs modal work inside the real frame loop, through a script step
// called per frame and a frame limit. Menu choices go through the settings store, so several tests
// write its keys before they build a menu and read them back afterwards. MenuFiles adds a scratch
// working folder and a step that answers dialogs, for the replay and save tests. The FrontEndNames
// tests check naming, rank and title helpers without opening a window.
class Menus : public korvane_test::UIFrames {
protected:
    void SetUp() override
    {
        UIFrames::SetUp();
        // The game window is registered globally, so it is cleared here to keep one test's window
        // out of the next.
        XFrontEnd::SetGameWindow(nullptr);
    }
    // The first child of the root window of that class, or null.
    template <class T>
    T* find()
    {
        // The match is by dynamic_cast, so a derived class counts too, and grandchildren are not
        // searched. The result is a plain pointer: look the screen up again after a handler that
        // switches screens.
        for (const XPtr<XWin>& child : XWin::main->win_list)
            if (auto* win = dynamic_cast<T*>(child.get()))
                return win;
        return nullptr;
    }
    // Runs f inside a frame loop the watchdog ends, for modal work.
    void inLoop(const std::function<void()>& f)
    {
        bool done = false;
        script->step = [&] {
            if (!done) {
                // Set before f runs, because a modal loop inside f calls this same step again and
                // must not start f a second time.
                done = true;
                f();
                // By now f has returned and its own modal loops are over, so this ends the outer
                // loop started below.
                XWin::BreakLoop();
            }
            // Also reached from modal loops inside f: a dialog that nobody closes ends in a quit
            // request instead of hanging the test run.
            if (script->frames > WATCHDOG_FRAMES)
                engine->quitRequested();
        };
        XWin::main->MainLoop();
        // Catches a loop that ended before its first step, where the checks after it would say
        // nothing about f.
        EXPECT_TRUE(done);
    }
};

} // namespace

TEST_F(Menus, MainMenuSitsInTheCornerWithItsButtonsFocused)
{
    auto* menu = new XFirstMenu();
    XWin::main->Add(menu);
    EXPECT_EQ(XWin::focused.get(), menu->pMenu);
    EXPECT_EQ(menu->pMenu->GetItemCount(), 8);
    EXPECT_EQ(menu->rect.right, 800);
    EXPECT_EQ(menu->rect.bottom, 600);
    EXPECT_EQ(menu->pCopyright->pNotice->rect.left, 4);
    // The notice keeps its top 13 pixels above the bottom edge: 587 at a height of 600, and 755
    // after the change to 768.
    EXPECT_EQ(menu->pCopyright->pNotice->rect.top, 600 - 13);
    EXPECT_EQ(menu->pCopyright->pLink->rect.top, 600 - 13);
    XWin::onChangeResolution(1024, 768);
    EXPECT_EQ(menu->rect.right, 1024);
    EXPECT_EQ(menu->rect.bottom, 768);
    EXPECT_EQ(menu->pCopyright->pNotice->rect.top, 768 - 13);
    // The built-in address sits 36 pixels further in than a table's text.
    const XHyperLink* link = menu->pCopyright->pLink;
    // The free space between the link's right end and the screen edge, 40 pixels here: the margin
    // of 4 plus the 36.
    const int fromRight = 1024 - link->rect.left - link->rect.Width();
    EXPECT_EQ(fromRight, 4 + 36);
    // The resolution is global, and other tests here count on 800 by 600.
    XWin::onChangeResolution(800, 600);
}

TEST_F(Menus, MainMenuButtonsSwitchScreens)
{
    auto* menu = new XFirstMenu();
    XWin::main->Add(menu);
    menu->onSingle();
    EXPECT_EQ(find<XFirstMenu>(), nullptr);
    auto* single = find<XTrainWithAIMenu>();
    ASSERT_NE(single, nullptr);
    single->onBack();
    EXPECT_EQ(find<XTrainWithAIMenu>(), nullptr);
    // The first menu left the root when the single-player menu opened; going back makes its place
    // anew, so the old pointer must not be used.
    menu = find<XFirstMenu>();
    ASSERT_NE(menu, nullptr);
    menu->onHotSeat();
    ASSERT_NE(find<XHotSeatMenu>(), nullptr);
    // The hot-seat menu opens on its list's first entry.
    char scenario[64] = "x";
    enVuzazuProfile::GetString("misc", "scenario", "", scenario, sizeof scenario);
    EXPECT_STRNE(scenario, "");
    find<XHotSeatMenu>()->onBack();
    find<XFirstMenu>()->onMulti();
    ASSERT_NE(find<XSelectPlayerDialog>(), nullptr);
    find<XSelectPlayerDialog>()->onBack();
    find<XFirstMenu>()->onExit();
    EXPECT_EQ(find<XFirstMenu>(), nullptr);
    // Exit only raises the engine's close request, which lets the test process go on and check it.
    EXPECT_TRUE(engine->bCloseRequested);
}

TEST_F(Menus, ProfileSelectionListsProfileFoldersOnly)
{
    korvane_test::TempDir dir;
    korvane_test::ScopedChdir inside(dir.path());
    {
        // With no profile to list, the focus falls on the action buttons; further down, with one
        // profile, it goes to the list.
        XPtr<XSelectPlayerDialog> none(new XSelectPlayerDialog());
        EXPECT_EQ(none->pProfiles->GetItemCount(), 0);
        EXPECT_EQ(XWin::focused.get(), none->pActions);
        EXPECT_EQ(none->rect.right, 800);
        EXPECT_EQ(none->rect.bottom, 600);
        // Every button is on the screen.
        std::function<void(const XWin*)> inside = [&](const XWin* win) {
            EXPECT_LE(win->rect.right, 800);
            for (const XPtr<XWin>& child : win->win_list)
                inside(child.get());
        };
        inside(none.get());
        none->Invalidate();
    }
    korvane_test::PrivateDataFolder data;
    // Three folders and one loose file give a single entry: "empty" has no profile.bin, "default"
    // is left out although it has one, and file.bin is not a folder.
    for (const char* folder : {"save/Mr_ Smith_2", "save/empty", "save/default"})
        fs::create_directories(data.file(folder));
    korvane_test::writeFile(data.file("save/Mr_ Smith_2/profile.bin"), std::string(367, '\0'));
    korvane_test::writeFile(data.file("save/default/profile.bin"), std::string(367, '\0'));
    korvane_test::writeFile(data.file("save/file.bin"), "x");
    XPtr<XSelectPlayerDialog> dialog(new XSelectPlayerDialog());
    ASSERT_EQ(dialog->pProfiles->GetItemCount(), 1);
    EXPECT_STREQ(dialog->pProfiles->GetFirst()->GetHashString(), "Mr_ Smith_2");
    EXPECT_EQ(XWin::focused.get(), dialog->pProfiles);
    dialog->Invalidate();
}

TEST_F(Menus, BrowserFollowsTheGameType)
{
    // Both keys are written before the menu is built, since its browser opens on the stored type.
    // The emptied scenario means that the selection checked below was made by the browser itself.
    enVuzazuProfile::WriteInt("misc", "menu", 1);
    enVuzazuProfile::WriteString("misc", "scenario", "");
    auto* menu = new XTrainWithAIMenu();
    XWin::main->Add(menu);
    XScenarioCtrl* browser = menu->pBrowser;
    EXPECT_EQ(browser->GetListType(), 1);
    EXPECT_STREQ(browser->GetScenarioPath(), "./scenarios/train/");
    // A line that does not apply to the type is detached, not just hidden, so a null parent is the
    // sign that it is off the screen.
    EXPECT_EQ(browser->pRankLabel->parent.get(), nullptr);
    EXPECT_EQ(browser->pStrength->parent.get(), nullptr);
    ASSERT_GT(browser->GetList()->GetItemCount(), 0);
    EXPECT_STRNE(browser->GetSelectedFile(), "");
    EXPECT_EQ(XWin::focused.get(), browser->GetList());

    // Deathmatch: no rank line, the strength shown, the humans' side.
    browser->nRace = 1;
    browser->pTypeBox->SelectByIndex(2);
    // The new selection is taken up in Run, so the type is checked only after it. Row and type are
    // different numbers: row 2 gives type 4.
    browser->Run();
    EXPECT_EQ(browser->GetListType(), 4);
    EXPECT_EQ(enVuzazuProfile::GetInt("misc", "menu", 0), 4);
    EXPECT_EQ(browser->nRace, 0);
    EXPECT_EQ(browser->pRankLabel->parent.get(), nullptr);
    EXPECT_EQ(browser->pStrength->parent.get(), browser);

    // Scenarios: the rank line too; the third strength keeps the row.
    browser->pTypeBox->SelectByIndex(1);
    browser->Run();
    EXPECT_EQ(browser->pRankLabel->parent.get(), browser);
    // Copied into a string, so that the comparison after the change is with the old text and not
    // with a buffer that may have been rewritten.
    const std::string selected = browser->GetSelectedFile();
    // The argument counts from 0 and the stored level from 1, so 2 is saved as 3.
    browser->onChangeAILevel(2);
    EXPECT_EQ(enVuzazuProfile::GetInt("misc", "AILevel", 0), 3);
    EXPECT_EQ(browser->GetSelectedFile(), selected);
}

// A click on a game type's round button chooses that type, as one on its
// label does.
TEST_F(Menus, EveryGameTypesRoundButtonChoosesIt)
{
    enVuzazuProfile::WriteInt("misc", "menu", 1);
    enVuzazuProfile::WriteString("misc", "scenario", "");
    auto* menu = new XTrainWithAIMenu();
    XWin::main->Add(menu);
    XScenarioCtrl* browser = menu->pBrowser;
    ASSERT_EQ(browser->pTypeBox->states.size(), 4u);
    // Row 0 comes last, when another row is selected, so that its click has to make a real change
    // as well.
    for (int row : {1, 2, 3, 0}) {
        XSimpleCheckBox* state = browser->pTypeBox->states[size_t(row)].get();
        SCOPED_TRACE(row);
        // The middle of the round button, left of the label.
        click(state->rect.left + XSimpleCheckBox::TEXT_X / 2, state->rect.top + XSimpleCheckBox::HEIGHT / 2);
        // The loop ends once the queued click has been taken from the mouse queue, or at the frame
        // limit if it never is.
        script->step = [&] {
            if (mouse.events.empty() || script->frames > WATCHDOG_FRAMES)
                XWin::BreakLoop();
        };
        XWin::main->MainLoop();
        // The button carries its list type as an integer stored in the user pointer, so it is cast
        // back through intptr_t.
        EXPECT_EQ(browser->GetListType(), int(reinterpret_cast<intptr_t>(state->pUserData)));
    }
}

TEST_F(Menus, CampaignThatBuildsNoSidesStartsNothing)
{
    korvane_test::TempDir dir;
    fs::create_directories(dir.file("scenarios/campaign"));
    // The mission file itself is well formed, but its only stage names a scenario that is not in
    // the folder. The failure therefore comes after the campaign has been read.
    korvane_test::writeFile(dir.file("scenarios/campaign/lost.msn"),
                            "TYPE, MISSION\r\nTITLE, \"Lost\"\r\nSTAGES, 1\r\nSTEP, 1, \"missing.scn\"\r\n");
    korvane_test::ScopedChdir inside(dir.path());
    // Queued before the loop starts, so that a message opened by the refused start finds its
    // answer waiting.
    key(KEY_RETURN);
    inLoop([] { XTrainWithAIMenu::onStartCampaign("lost.msn", false); });
    EXPECT_EQ(find<XGameMain>(), nullptr);
    EXPECT_EQ(XGameMain::theGameMain, nullptr);
    EXPECT_NE(find<XTrainWithAIMenu>(), nullptr);
}

TEST_F(Menus, CampaignThatCannotBeLoadedSaysSo)
{
    korvane_test::TempDir dir;
    korvane_test::ScopedChdir inside(dir.path());
    key(KEY_RETURN);
    // The name climbs out of the campaign folder, and the working folder holds no campaigns at
    // all; the player must still end up in the single-player menu.
    inLoop([] { XTrainWithAIMenu::onStartCampaign("../../etc/passwd", true); });
    EXPECT_NE(find<XTrainWithAIMenu>(), nullptr);
}

TEST(FrontEndNames, ProgressFileOfAMissionName)
{
    // The result is in lower case with the extension exchanged, so "Twin.MSN" gives "twin.st". An
    // empty result means refused: a slash of either kind, another extension, nothing before the
    // extension, or ".msn" not at the end.
    struct Case {
        const char* name;
        const char* progress;
    } cases[] = {
        {"twin_worlds.msn", "twin_worlds.st"}, {"Twin.MSN", "twin.st"},   {"../x.msn", ""}, {"a/b.msn", ""},
        {"a\\b.msn", ""},                      {"x.scn", ""},            {".msn", ""},     {"", ""},
        {"x.msn.bak", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XTrainWithAIMenu::ProgressFileName(c.name), c.progress) << c.name;
    EXPECT_EQ(XTrainWithAIMenu::ProgressFileName(nullptr), "");
}

TEST(FrontEndNames, RanksAndMedals)
{
    // Scores are taken on both sides of a limit, which belongs to the higher rank: 49 is still a
    // Conscript and 50 a Private. A negative score gets the lowest rank.
    struct Case {
        int score;
        const char* rank;
    } ranks[] = {{0, "Conscript"},  {49, "Conscript"},    {50, "Private"}, {249, "Corporal"}, {250, "Sergeant"},
                 {999, "Lieutenant"}, {1000, "Captain"}, {2999, "General"}, {3000, "Marshal"}, {-5, "Conscript"}};
    for (const Case& c : ranks)
        EXPECT_STREQ(XScenarioCtrl::GetRankKey(c.score), c.rank) << c.score;
    // 24 and 25 lie on both sides of a picture change, and the training mark has a picture of its
    // own instead of counting as a score.
    EXPECT_STREQ(XScenarioItem::GetStarNo(24), "8507.tga");
    EXPECT_STREQ(XScenarioItem::GetStarNo(25), "8508.tga");
    EXPECT_STREQ(XScenarioItem::GetStarNo(99), "850A.tga");
    EXPECT_STREQ(XScenarioItem::GetStarNo(XScenarioList::TRAINING_MARK), "850B.tga");
}

TEST(FrontEndNames, LongTitlesAreCutWithATilde)
{
    // Ten pixels a character.
    auto measure = [](const std::string& s) { return int(s.size()) * 10; };
    EXPECT_EQ(XScenarioItem::FitTitle("Short", 120, measure), "Short");
    const std::string cut = XScenarioItem::FitTitle("A title of twenty chars", 120, measure);
    // 120 pixels hold twelve characters: eleven of the title, the last one a space, and the tilde.
    // The tilde counts towards the width.
    EXPECT_EQ(cut, "A title of ~");
    EXPECT_LE(measure(cut), 120);
    EXPECT_EQ(XScenarioItem::FitTitle("", 120, measure), "");
}

TEST_F(Menus, TheGameWindowOpensOnTheMainMenu)
{
    XWin::main->Add(new XGame(nullptr));
    ASSERT_NE(XGame::theGame, nullptr);
    int menus = 0;
    // The menu is a child of the game window here and not of the root, so find() would miss it.
    // Counting also catches a second menu.
    for (const XPtr<XWin>& child : XGame::theGame->win_list)
        menus += dynamic_cast<XFirstMenu*>(child.get()) != nullptr;
    EXPECT_EQ(menus, 1);
}

TEST_F(Menus, ChoosingAProfileLogsItsLoginNameIn)
{
    // A data folder not made yet: the new profile makes it.
    korvane_test::TempDir home;
    korvane_test::ScopedEnv data("XDG_DATA_HOME", home.path().c_str());
    korvane_test::TempDir dir;
    korvane_test::ScopedChdir inside(dir.path());
    korvane_test::writeFile("settings.ini", "");
    P_PROFILE record{};
    // The slash cannot be part of a folder name, so the folder that the dialog lists is not simply
    // the name as typed. The login name must still come out the same by both ways.
    std::snprintf(record.name, sizeof record.name, "Mr. Smith/2");
    std::snprintf(record.password, sizeof record.password, "pw");
    ASSERT_EQ(XPlayerProfile::CreateProfile(&record), 1);
    // Copied before the profile is closed, because the name is a shared static that the next login
    // writes again.
    const std::string created = XPlayerProfile::logged_player_name;
    XPlayerProfile::CloseProfile();
    XPtr<XSelectPlayerDialog> dialog(new XSelectPlayerDialog());
    ASSERT_EQ(dialog->pProfiles->GetItemCount(), 1);
    dialog->onSelectPlayer(dialog->pProfiles->GetFirst());
    // The same name as at its creation, so the cache folder is the same.
    EXPECT_EQ(std::string(XPlayerProfile::logged_player_name), created);
    EXPECT_STREQ(XPlayerProfile::profile.password, "pw");
    dialog->Invalidate();
    XPlayerProfile::CloseProfile();
}

namespace {

// A child that counts its draws.
struct DrawProbe : XWin {
    int draws = 0;
    int onDraw() override
    {
        ++draws;
        return XWin::onDraw();
    }
};

} // namespace

TEST_F(Menus, HotSeatMenuStaysDrawnUnderTheNamesDialog)
{
    // The dialog covers what lies under it, texts included; the menu
    // around it stays on the screen. The players go back from it.
    auto* menu = new XHotSeatMenu();
    XWin::main->Add(menu);
    auto* probe = new DrawProbe();
    menu->Add(probe);
    // Checked first, so that an empty scenario list is reported here and not as a missing dialog.
    ASSERT_NE(menu->pBrowser->GetSelectedFile()[0], 0);
    // Stays at -1 if the names dialog never appears, which is then told apart from a menu that was
    // not drawn, 0.
    int drawsWhileAsked = -1;
    script->step = [&] {
        if (script->frames > WATCHDOG_FRAMES)
            engine->quitRequested();
        if (XWin::exclusive.empty())
            return;
        auto* names = dynamic_cast<XHotSeatNameInput*>(XWin::exclusive.front().get());
        // The step also runs before the dialog has entered its own loop. Breaking then would end
        // the wrong loop, so it waits for inModalLoop.
        if (!names || !names->inModalLoop)
            return;
        // The frame loop draws the probe too, so only the difference over this one extra drawing
        // pass is counted.
        const int before = probe->draws;
        XWin::DrawGUI();
        drawsWhileAsked = probe->draws - before;
        names->nResult = 1;
        XWin::BreakLoop();
    };
    menu->onStart();
    EXPECT_EQ(drawsWhileAsked, 1);
    EXPECT_TRUE(menu->isValid) << "back in the menu";
    menu->onBack();
}

namespace {

// The main menu over a copy of the resources folder and a data folder of
// the test's own.
class MenuFiles : public Menus {
protected:
    void SetUp() override
    {
        Menus::SetUp();
        // Taken before the working folder changes. It is an absolute path, so the links made from
        // its entries also hold from the scratch folder.
        const fs::path resources = fs::current_path();
        inside = std::make_unique<korvane_test::ScopedChdir>(dir.path());
        for (const fs::directory_entry& e : fs::directory_iterator(resources)) {
            const std::string name = e.path().filename().string();
            // These two are left out so that whatever a test writes there stays in the scratch
            // folder and does not go through a link into the real resources.
            if (name != "replays" && name != "savegame")
                fs::create_symlink(e.path(), name);
        }
        fs::create_directory("replays");
    }
    void TearDown() override
    {
        // Returns to the resources folder before the base teardown runs and before dir is
        // destroyed with the members.
        inside.reset();
        Menus::TearDown();
    }

    // Runs the menu's action: its file dialog takes the folder's newest
    // file, and every message is noted (with whether the loading picture
    // was still up) and closed.
    void chooseTheFile(const std::function<void()>& action)
    {
        // Nothing here starts a main loop: the step is called by the modal loops that the action
        // opens. It captures only the fixture, so it stays valid after this method returns.
        script->step = [this] {
            if (script->frames > WATCHDOG_FRAMES)
                engine->quitRequested();
            if (XWin::exclusive.empty())
                return;
            XWin* top = XWin::exclusive.front().get();
            if (auto* files = dynamic_cast<XFileDialog*>(top)) {
                files->onOk();
            } else if (dynamic_cast<XStdDialog*>(top)) {
                // The loading picture is looked at while the message is still open; after the
                // action it could be gone in either case.
                messages.push_back(XWin::progress_bar ? "under the loading picture" : "shown");
                XWin::BreakLoop();
            }
        };
        action();
    }

    korvane_test::TempDir dir;
    korvane_test::PrivateDataFolder data;
    std::unique_ptr<korvane_test::ScopedChdir> inside;
    std::vector<std::string> messages;
};

} // namespace

TEST_F(MenuFiles, ARefusedReplayAfterAnEarlierGameComesBackToTheMainMenuWithItsMessage)
{
    korvane_test::writeFile(data.file("replays/damaged.rep"), "not a replay at all");
    // What leaving an earlier game leaves behind.
    XGameMain::isExitingFromGame = 1;
    auto* menu = new XFirstMenu();
    XWin::main->Add(menu);
    chooseTheFile([menu] { menu->onReplay(); });
    EXPECT_EQ(messages, std::vector<std::string>{"shown"});
    EXPECT_EQ(find<XGameMain>(), nullptr);
    ASSERT_NE(find<XFirstMenu>(), nullptr);
    EXPECT_EQ(XGameMain::isExitingFromGame, 0);
}

TEST_F(MenuFiles, ADamagedSaveIsRefusedInFrontOfTheLoadingPictureAndTheMenuComesBack)
{
    korvane_test::writeFile(data.file("savegame/damaged.svg"), "not a saved game at all");
    auto* menu = new XFirstMenu();
    XWin::main->Add(menu);
    chooseTheFile([menu] { menu->onLoadGame(); });
    // Comparing the whole list also proves that there was exactly one message.
    EXPECT_EQ(messages, std::vector<std::string>{"shown"});
    EXPECT_EQ(XWin::progress_bar, nullptr);
    EXPECT_EQ(find<XGameMain>(), nullptr);
    EXPECT_NE(find<XFirstMenu>(), nullptr);
}

TEST_F(Menus, KeysPressedWhileLoadingDoNotReachTheMainMenu)
{
    // A Space pressed while the resources load would press the focused
    // menu's first button (the single-player menu) once the loop runs.
    key(KEY_SPACE);
    // Loading is what empties the keyboard queue, so it is enough to call this one step on a
    // program object of its own.
    XGameProgram().Precache();
    EXPECT_TRUE(keyboard.events.empty());
}

TEST_F(MenuFiles, ARefusedReplayFromTheCommandLineOpensTheMainMenu)
{
    korvane_test::writeFile("replays/damaged.kr.rep", "not a replay at all");
    // A writable array, since the window takes the command line's replay as a plain char pointer.
    char replay[] = "replays/damaged.kr.rep";
    XGame* game = nullptr;
    // The replay is opened and refused inside the constructor, so the dialog-answering step must
    // be in place before the window exists.
    chooseTheFile([&] { game = new XGame(replay); });
    XWin::main->Add(game);
    EXPECT_EQ(messages, std::vector<std::string>{"shown"});
    // Both kinds are children of the game window: one menu, and no controller left over from the
    // refused replay.
    int menus = 0, controllers = 0;
    for (const XPtr<XWin>& child : game->win_list) {
        menus += dynamic_cast<XFirstMenu*>(child.get()) != nullptr;
        controllers += dynamic_cast<XGameMain*>(child.get()) != nullptr;
    }
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(controllers, 0);
}
