// The intro clips played the way the game plays them: the real movie player
// in a hidden GL window standing in for the game window, on tiny generated
// clips in a data folder of the test's own. The window counts the clips
// shown and can press Space or request a quit while one plays.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Shared/WindowsCompat/Movie/MoviePlayer.h"
#include "engine/core/framework/enEngine.h"
#include "include/enVuzazuProfile.h"
#include "screens/frontend/WinMain.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"
#include "tools/soundgen/ClipEncode.h"

using namespace Windows;
using Quorvel::MoviePlayer;
namespace fs = std::filesystem;

namespace {

const char* const CLIP_FILES[] = {"ombrevia.mov", "extra1.mov", "extra2.mov", "Vardell.avi",
                                  "intro.avi"};

class IntroWindow : public Quorvel::MovieWindow {
public:
    explicit IntroWindow(korvane_test::GLTestContext& gl) : m_gl(gl) {}
    void drawableSize(int* w, int* h) override { *w = 64, *h = 48; }
    void present() override
    {
        m_gl.swap();
        if (shown != actAtClip || acted)
            return;
        acted = true;
        if (quit)
            enEngine::theEngine->quitRequested();
        else
            MoviePlayer::postSkip(Quorvel::MOVIE_SKIP_SPACE);
    }
    void idle(int) override {}
    // A player hides the cursor once, when its clip starts.
    void setCursorVisible(bool visible) override { shown += visible ? 0 : 1; }

    int shown = 0;
    int actAtClip = 0; // 1-based; 0: never
    bool quit = false;
    bool acted = false;

private:
    korvane_test::GLTestContext& m_gl;
};

// Clip layout of a case: '+' a clip, '-' no file, 'x' a file that is no
// movie.
class IntroTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_clips = new korvane_test::TempDir;
        ASSERT_TRUE(soundgen::writeClip(s_clips->file("clip.mov"), 32, 24, 30, 3));
    }
    static void TearDownTestSuite()
    {
        delete s_clips;
        s_clips = nullptr;
    }

    void SetUp() override
    {
        isSkipEnabled = isSkipStory = codecOblom = 0;
        m_engine = new enEngine();
        Quorvel::MoviePlayer::setWindow(&m_window);
    }
    void TearDown() override
    {
        Quorvel::MoviePlayer::setWindow(nullptr);
        delete m_engine;
    }

    // A fresh data folder laid out as `layout` says.
    void layOut(const korvane_test::TempDir& dir, const std::string& layout)
    {
        fs::create_directory(dir.file("data"));
        for (size_t i = 0; i < layout.size(); ++i) {
            std::string file = dir.file("data/") + CLIP_FILES[i];
            if (layout[i] == '+')
                fs::copy_file(s_clips->file("clip.mov"), file);
            else if (layout[i] == 'x')
                korvane_test::writeFile(file, "no movie at all");
        }
    }

    static korvane_test::TempDir* s_clips;
    korvane_test::GLTestContext m_gl{64, 48};
    IntroWindow m_window{m_gl};
    enEngine* m_engine = nullptr;
};

korvane_test::TempDir* IntroTest::s_clips = nullptr;

} // namespace

TEST_F(IntroTest, ClipSequence)
{
    KORVANE_REQUIRE_GL(m_gl);
    struct Case {
        const char* what;
        const char* layout;
        int skipEnabled;
        int actAtClip;
        bool quit;
        int wantShown, wantSkipStory, wantCodecOblom;
    };
    const Case cases[] = {
        {"all play", "+++++", 1, 0, false, 5, 0, 0},
        {"missing files are passed over", "-+-++", 1, 0, false, 3, 0, 0},
        {"no clip at all", "-----", 1, 0, false, 0, 0, 0},
        {"a failed open ends the intro", "++x++", 1, 0, false, 2, 0, 1},
        {"interrupting the second clip moves on", "+++++", 1, 2, false, 5, 0, 0},
        {"interrupting the third clip moves on", "+++++", 1, 3, false, 5, 0, 0},
        {"interrupting the fourth clip ends the intro", "+++++", 1, 4, false, 4, 1, 0},
        {"the fifth clip counts by its place, not its turn", "-+-++", 1, 3, false, 3, 1, 0},
        {"the first start cannot interrupt", "+++++", 0, 4, false, 5, 0, 0},
        {"a quit plays no further clip", "+++++", 0, 2, true, 2, 0, 0},
    };
    korvane_test::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        korvane_test::TempDir dir;
        layOut(dir, c.layout);
        korvane_test::ScopedChdir inside(dir.path());
        isSkipEnabled = c.skipEnabled;
        isSkipStory = codecOblom = 0;
        m_engine->bCloseRequested = m_engine->bQuit = 0;
        m_window.shown = 0;
        m_window.actAtClip = c.actAtClip;
        m_window.quit = c.quit;
        m_window.acted = false;

        playIntroVideo();
        EXPECT_EQ(m_window.shown, c.wantShown);
        EXPECT_EQ(isSkipStory, c.wantSkipStory);
        EXPECT_EQ(codecOblom, c.wantCodecOblom);
    }
}

TEST_F(IntroTest, SkipSettings)
{
    KORVANE_REQUIRE_GL(m_gl);
    korvane_test::PrefsTestEnv prefs;
    korvane_test::TempDir dir;
    layOut(dir, "+++++");
    korvane_test::ScopedChdir inside(dir.path());

    // First start: the clips play and cannot be interrupted; later starts
    // may interrupt them.
    for (int start = 0; start < 2; ++start) {
        m_window.shown = 0;
        runIntro();
        EXPECT_EQ(isSkipEnabled, start) << "start " << start;
        EXPECT_EQ(m_window.shown, 5) << "start " << start;
        EXPECT_EQ(enVuzazuProfile::GetInt("Graphix", "SkipIntroAllowed", 0), 1);
    }

    // "SkipAll" plays nothing and leaves the story in.
    ASSERT_EQ(enVuzazuProfile::WriteInt("Graphix", "SkipAll", 1), 1);
    m_window.shown = 0;
    runIntro();
    EXPECT_EQ(m_window.shown, 0);
    EXPECT_EQ(isSkipStory, 0);
    EXPECT_EQ(codecOblom, 0);
}
