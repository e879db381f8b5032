// The entry function's first start-up steps: the folders the game writes
// into, made in the user's data folder, and no trouble when they exist. There is
// no window system here, so the engine cannot make its device: the entry
// stops with a failure instead of running without one.

#include <gtest/gtest.h>

#include <filesystem>

#include "Shared/Elements/UserFolders.h"
#include "engine/core/framework/enEngine.h"
#include "screens/frontend/WinMain.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "ui/XScrData.h"
#include "screens/frontend/XPlayerProfile.h"
#include "ui/XWin.h"

namespace fs = std::filesystem;

// Checks the program's start and teardown, first through the real entry function, which returns 1
// here because there is no display. RecordedProgram then replaces the steps by ones that note
// their names in a shared list, so that their order, an early quit and the replay argument can be
// compared. That list and its flags are statics which the WinMainSteps fixture resets for each
// test. TracedProgram keeps the real steps and only listens to the teardown. The last tests cover
// the story text and the logo sequence, played with a fixed frame time.
TEST(WinMain, MakesTheDataFoldersMovesOldFilesAndToleratesThem)
{
    korvane_test::TempDir dir;
    korvane_test::PrivateDataFolder data;
    korvane_test::ScopedChdir inside(dir.path());
    // A saved game where an older version kept it, in the resources folder.
    fs::create_directory(dir.file("savegame"));
    korvane_test::writeFile(dir.file("savegame/old.svg"), "saved");
    char commandLine[] = "";
    for (int start = 0; start < 2; ++start) {
        EXPECT_EQ(Windows::WinMain(nullptr, nullptr, commandLine, 0), 1);
        for (const char* folder : {"save", "savegame", "replays"}) {
            EXPECT_TRUE(fs::is_directory(data.file(folder))) << folder << " start " << start;
            EXPECT_FALSE(fs::exists(dir.file(folder))) << folder << " start " << start;
        }
        EXPECT_EQ(korvane_test::readFile(data.file("savegame/old.svg")), "saved");
        // Torn down: the toolkit is no longer the engine's GUI.
        EXPECT_EQ(Windows::enEngine::GetGUI(), nullptr);
        EXPECT_EQ(Windows::XWin::main.get(), nullptr);
    }
}

TEST(WinMain, ADataFolderThatCannotBeMadeEndsTheStartWithItsReason)
{
    korvane_test::TempDir dir;
    korvane_test::ScopedChdir inside(dir.path());
    // A plain file stands where the data folder would go, so no folder can be made below it. The
    // log must name the full path that failed.
    korvane_test::writeFile(dir.file("korvane"), "a file in the way");
    korvane_test::ScopedEnv data("XDG_DATA_HOME", dir.path().c_str());
    korvane_test::LogCapture log;
    char commandLine[] = "";
    EXPECT_EQ(Windows::WinMain(nullptr, nullptr, commandLine, 0), 1);
    EXPECT_TRUE(log.contains("Cannot make the folder " + dir.file("korvane/savegame")));
    EXPECT_EQ(Windows::XWin::main.get(), nullptr);
}

TEST(WinMain, RootWindowCoversTheScreenLayout)
{
    // Set before the root window is made, because the window takes its size from the layout at
    // that moment.
    Windows::XScrData::SetResolution(1024, 768);
    Windows::createRootWindow();
    ASSERT_TRUE(Windows::XWin::main);
    EXPECT_EQ(Windows::XWin::main->rect.left, 0);
    EXPECT_EQ(Windows::XWin::main->rect.top, 0);
    EXPECT_EQ(Windows::XWin::main->rect.right, 1024);
    EXPECT_EQ(Windows::XWin::main->rect.bottom, 768);
    Windows::XWin::main->Invalidate();
    // The root and the resolution are global; both are put back for the tests that follow.
    Windows::XWin::main = nullptr;
    Windows::XScrData::SetResolution(800, 600);
}

// ---------------------------------------------------------------------------
// The start-up's sequence, with the steps that need a display faked.

#include <algorithm>
#include <string>
#include <vector>

#include "include/XTextTable.h"
#include "screens/frontend/enLogo.h"
#include "support/UiTestEnv.h"

namespace {

// A static inside a function is made on first use and outlives each program object, so tests can
// read the list after the run.
std::vector<std::string>& calls()
{
    static std::vector<std::string> list;
    return list;
}
bool& quitFlag()
{
    static bool quit = false;
    return quit;
}
std::string& replaySeen()
{
    static std::string replay;
    return replay;
}

// The program with every step that needs a display recorded instead.
struct RecordedProgram : Windows::XGameProgram {
    void Prepare() override
    {
        // The real preparation writes folders and a profile, so it runs only where a test asks for
        // it; the step is noted in both cases.
        if (realPrepare)
            XGameProgram::Prepare();
        calls().push_back("prepare");
    }
    int StartEngine(Windows::HINSTANCE) override
    {
        calls().push_back("engine");
        return engineResult;
    }
    void Intro() override
    {
        calls().push_back("intro");
        Windows::isSkipStory = interruptIntro ? 1 : 0;
        if (quitInIntro)
            quitFlag() = true;
    }
    void RootWindow() override { calls().push_back("root"); }
    void Logotips() override
    {
        calls().push_back("logos and story");
        if (quitInStory)
            quitFlag() = true;
    }
    void GameWindow(char* replay) override
    {
        calls().push_back("game window");
        // Copied at once, because the pointer leads into the command line, which is gone when
        // start() returns. A null replay is noted as "(none)" to tell it from an empty one.
        replaySeen() = replay ? replay : "(none)";
    }
    void Precache() override { calls().push_back("precache"); }
    void RunEngine() override { calls().push_back("run"); }
    void TearDown() override { calls().push_back("teardown"); }
    bool QuitRequested() override { return quitFlag(); }

    int engineResult = 0;
    bool interruptIntro = false;
    bool realPrepare = false;
    bool quitInIntro = false;
    bool quitInStory = false;
};

class WinMainSteps : public ::testing::Test {
protected:
    // The working folder moves into dir, which works because dir is declared before the guard and
    // so is made first and destroyed last.
    WinMainSteps() : inside(dir.path())
    {
        calls().clear();
        quitFlag() = false;
        replaySeen() = "(none)";
        Windows::isSkipStory = 0;
    }
    ~WinMainSteps() override { Windows::isSkipStory = 0; }
    int start(const char* commandLine)
    {
        // Run takes a writable line, so the constant text is copied into a string that lives until
        // Run is over.
        std::string line = commandLine;
        return program.Run(nullptr, line.data());
    }

    RecordedProgram program;
    korvane_test::TempDir dir;
    korvane_test::PrivateDataFolder data;
    korvane_test::ScopedChdir inside;
};

} // namespace

TEST_F(WinMainSteps, RunInOrder)
{
    EXPECT_EQ(start(""), 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"prepare", "engine", "intro", "root", "logos and story",
                                                 "game window", "precache", "run", "teardown"}));
    EXPECT_EQ(replaySeen(), "(none)");
}

TEST_F(WinMainSteps, AnInterruptedIntroLeavesOutLogosAndStory)
{
    // The interruption drops one step only; the game itself must still run.
    program.interruptIntro = true;
    start("");
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "logos and story"), 0);
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "run"), 1);
}

TEST_F(WinMainSteps, AQuitEndsStartUpAtOnceButTearsDown)
{
    // During a clip: no story, no game window (its demo battle loads).
    program.quitInIntro = true;
    start("");
    // The root window is still made after the quit, as the request is looked at only after that
    // step; everything later but the teardown is left out.
    EXPECT_EQ(calls(), (std::vector<std::string>{"prepare", "engine", "intro", "root", "teardown"}));
    // During the story.
    calls().clear();
    quitFlag() = false;
    program.quitInIntro = false;
    program.quitInStory = true;
    start("");
    EXPECT_EQ(calls(), (std::vector<std::string>{"prepare", "engine", "intro", "root", "logos and story",
                                                 "teardown"}));
}

TEST_F(WinMainSteps, AnEngineThatFailsGoesStraightToTheTeardown)
{
    program.engineResult = 1;
    // The engine's own result becomes the program's exit code.
    EXPECT_EQ(start(""), 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"prepare", "engine", "teardown"}));
}

TEST_F(WinMainSteps, TheCommandLineIsTheReplayWhenItNamesOne)
{
    // The extension counts in all lower or all upper case, so "game.Kr" is no replay. A line that
    // matches is handed on whole, with its switch and quotes.
    struct Case {
        const char* line;
        const char* replay;
    } cases[] = {
        {"replays/game.kr", "replays/game.kr"},
        {"-x \"My Game.KR\"", "-x \"My Game.KR\""},
        {"game.Kr", "(none)"},
        {"replay", "(none)"},
        {"", "(none)"},
    };
    for (const Case& c : cases) {
        start(c.line);
        EXPECT_EQ(replaySeen(), c.replay) << c.line;
    }
    EXPECT_EQ(Windows::ReplayArgument(nullptr), nullptr);
}

TEST_F(WinMainSteps, FirstStartMakesTheDefaultProfile)
{
    // Only the real preparation makes the profile; the remaining steps stay recorded, so no
    // display is needed.
    program.realPrepare = true;
    korvane_test::writeFile("settings.ini", "");
    start("");
    EXPECT_TRUE(fs::exists(Windows::ProfilesFolder() + "/default/profile.bin"));
    // Offline play logs nobody in.
    EXPECT_STREQ(Windows::XPlayerProfile::logged_player_name, "");
}

TEST(WinMainTeardown, GoesInItsOrder)
{
    using Windows::XWin;
    korvane_test::TempDir dir;
    korvane_test::ScopedChdir inside(dir.path());
    // Counts how often the focus is taken away, which the teardown must do exactly once although
    // this window holds the capture too.
    struct Focused : XWin {
        int lost = 0;
        int onLostFocus() override
        {
            ++lost;
            return 1;
        }
    };
    // The program's own steps, listened to.
    struct TracedProgram : Windows::XGameProgram {
        // The teardown reports each step by name here, so the order is seen without replacing any
        // of the steps.
        void Trace(const char* step) override { steps.push_back(step); }
        std::vector<std::string> steps;
    } program;
    const Windows::XRect screen{0, 0, 800, 600};
    XWin::main = new XWin(&screen);
    // This reference of the test's own keeps the window alive after the tree is gone, so that its
    // state can still be checked.
    Windows::XPtr<Focused> focused(new Focused());
    XWin::main->Add(focused.get());
    XWin::focused = focused.get();
    XWin::captured = focused.get();
    char line[] = "";
    // No display here: the engine does not start, the teardown runs.
    EXPECT_EQ(program.Run(nullptr, line), 1);
    // The focus and the capture go before the window tree, and the device objects before the
    // engine that they belong to.
    EXPECT_EQ(program.steps, (std::vector<std::string>{"quit", "focus", "last top and capture", "3-D view", "fonts",
                                               "window tree", "device objects", "engine window", "engine"}));
    EXPECT_EQ(focused->lost, 1);
    EXPECT_FALSE(focused->isValid);
    EXPECT_EQ(XWin::main.get(), nullptr);
    EXPECT_EQ(XWin::focused.get(), nullptr);
    EXPECT_EQ(XWin::captured.get(), nullptr);
    EXPECT_EQ(Windows::enEngine::theEngine, nullptr);
}

TEST(WinMainStory, TwoLongTextsAreJoinedWhole)
{
    // Together 16382 characters, so a join that cut the text at the length of one part would show.
    const std::string first(8191, 'a');
    const std::string second(8191, 'b');
    Windows::text_hash_table.Parse(("story_line \"" + first + "\"").c_str());
    Windows::text_hash_table.Parse(("story_line_1 \"" + second + "\"").c_str());
    EXPECT_EQ(Windows::BuildStoryText(), first + second);
    Windows::text_hash_table.Parse("story_line_1 \"\"");
    Windows::TEXT_LOCAL_INFO empty{};
    // Adding an empty entry replaces the text under that key, and the story is then the first part
    // alone.
    Windows::text_hash_table.AddPair("story_line_1", empty);
    EXPECT_EQ(Windows::BuildStoryText(), first);
    // The text table is global, so the long story is taken out again.
    Windows::text_hash_table.AddPair("story_line", empty);
}

TEST(Logos, Transparency)
{
    // Fully shown for 2 seconds after its start, then faded over 1: at 5.75 with a start of 3,
    // 2.75 seconds have passed and 0.25 is left. Before its start a logo is not visible.
    struct Case {
        float time, start, value;
    } cases[] = {
        {0.0f, 0.0f, 1.0f}, {1.9f, 0.0f, 1.0f}, {2.5f, 0.0f, 0.5f}, {3.0f, 0.0f, 0.0f},
        {4.0f, 0.0f, 0.0f}, {2.0f, 3.0f, 0.0f}, {3.5f, 3.0f, 1.0f}, {5.75f, 3.0f, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Windows::transparency(c.time, 1.0f, 2.0f, c.start), c.value) << c.time << " " << c.start;
}

namespace {

class LogoWindow : public korvane_test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        inside = std::make_unique<korvane_test::ScopedChdir>(dir.path());
        fs::create_directories(dir.file("data"));
        // The count of skipped logos and the time scale are statics, so values from an earlier
        // test would shift the results.
        Windows::skippedLogosCount = 0;
        Windows::enTimer::TimeScale = 1.0f;
    }
    void TearDown() override
    {
        inside.reset();
        UiTest::TearDown();
    }
    // Frames of 1/8 s until the logos end (at most limit frames): the logo
    // shown at each whole second.
    std::vector<int> play(Windows::enLogo* logo, int limit = 200)
    {
        std::vector<int> shown;
        // An eighth of a second is exact in binary, so the summed time has no rounding error and
        // can be compared with the total by plain inequality.
        Windows::enTimer::m_lastFrameDelta = 0.125f;
        for (int frame = 0; frame < limit && logo->fElapsed != logo->fTotal; ++frame) {
            logo->onDraw();
            // Eight frames make one second, so the samples are taken at frames 0, 8, 16 and so on.
            if (frame % 8 == 0)
                shown.push_back(logo->nShown);
        }
        return shown;
    }

    korvane_test::TempDir dir;
    std::unique_ptr<korvane_test::ScopedChdir> inside;
};

} // namespace

TEST_F(LogoWindow, MissingLogosArePassedOverAndShortenTheSequence)
{
    // The content is no picture; that the file exists is enough for a logo to keep its place in
    // the sequence.
    korvane_test::writeFile(dir.file("data/pelmora.jpg"), "x");
    korvane_test::writeFile(dir.file("data/dulcetro.jpg"), "x");
    Windows::XPtr<Windows::enLogo> logo(new Windows::enLogo());
    EXPECT_EQ(logo->parent.get(), root());
    const std::vector<int> shown = play(logo.get());
    EXPECT_FLOAT_EQ(logo->fTotal, 6.0f);
    EXPECT_FLOAT_EQ(logo->fElapsed, 6.0f);
    // Two logos of 3 seconds make 6 in all: samples 0 to 2 show logo 0 and samples 3 to 5 logo 2,
    // with no gap for the missing one between them.
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 2, 2, 2}));
    EXPECT_EQ(Windows::skippedLogosCount, 2);
    logo->Remove();
}

TEST_F(LogoWindow, NoLogosEndAtOnce)
{
    Windows::XPtr<Windows::enLogo> logo(new Windows::enLogo());
    // One draw is enough: the total is 0, so the elapsed time already equals it and the sequence
    // counts as ended.
    logo->onDraw();
    EXPECT_FLOAT_EQ(logo->fTotal, 0.0f);
    EXPECT_EQ(logo->fElapsed, logo->fTotal);
    EXPECT_EQ(logo->pLogo, nullptr);
    logo->Remove();
}
