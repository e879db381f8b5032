/*
 * Plays short generated clips through CPlayWnd and RealMoviePlayer into a test window and inspects
 * the frames that were shown. The player calls the window back for its size, for each present and
 * for quit requests; the window copies the pixels at each present and can post a skip or ask to
 * quit after a set number of frames. The play results tell how it ended: 1 at the clip's end, 0
 * when stopped or without a player, -1 without a movie. Files are named per process and removed at
 * the end of the test.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Shared/WindowsCompat/Movie/CPlayWnd.h"
#include "Shared/WindowsCompat/Movie/MoviePlayer.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "tools/soundgen/ClipEncode.h"

using namespace Quorvel;
using Windows::CPlayWnd;

// The GL driver synchronises its threads in ways ThreadSanitizer does not
// see.
extern "C" const char* __tsan_default_suppressions()
{
    // The ThreadSanitizer runtime looks this function up by its plain C name and reads one
    // suppression a line, each a kind and a pattern for the library or function.
    return "race:_dri.so\nrace:libgallium\nrace:libEGL_mesa\nrace:libGLX_mesa\n"
           "race:libglapi\nrace:libLLVM\nmutex:_dri.so\n";
}

namespace {

// The process id keeps test programs that run at the same time from sharing a file.
std::string tempPath(const char* name)
{
    return ::testing::TempDir() + "korvane_movie_" + std::to_string(getpid()) + "_" + name;
}

// The test's game window: a hidden GL window whose frames are read back at
// each present, and which can post a skip after some frames.
class TestWindow : public MovieWindow {
public:
    explicit TestWindow(korvane_test::GLTestContext& gl, int w, int h) : m_gl(gl), m_w(w), m_h(h) {}
    void drawableSize(int* w, int* h) override
    {
        *w = m_w;
        *h = m_h;
    }
    void present() override
    {
        std::vector<uint8_t> px((size_t)m_w * m_h * 4);
        // The pixels must be read before the swap, because the back buffer's contents are
        // undefined after it.
        glReadPixels(0, 0, m_w, m_h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        frames.push_back(std::move(px));
        m_gl.swap();
        // Equality posts the skip once in a play, not at each later frame. Clearing frames between
        // plays arms it again.
        if (skipAfter > 0 && (int)frames.size() == skipAfter)
            MoviePlayer::postSkip(skipBits);
    }
    void idle(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void setCursorVisible(bool visible) override { cursorVisible = visible; }
    // Unlike the skip, a quit stays requested from that frame on.
    bool quitRequested() override { return quitAfter > 0 && (int)frames.size() >= quitAfter; }

    // Pixel (x, y) from the top of frame i.
    const uint8_t* at(size_t i, int x, int y) const
    {
        // glReadPixels delivers the bottom row first, so y is turned over. In a 160 x 120 window,
        // (40, 30) is row 89 and starts at byte (89 * 160 + 40) * 4 = 57120.
        return &frames[i][((size_t)(m_h - 1 - y) * m_w + x) * 4];
    }

    // One RGBA copy for each present, owned by the window, so it can still be examined after the
    // clip is closed.
    std::vector<std::vector<uint8_t>> frames;
    // Zero switches the skip off, and likewise quitAfter.
    int skipAfter = 0;
    int skipBits = 0;
    int quitAfter = 0;
    bool cursorVisible = true;

private:
    korvane_test::GLTestContext& m_gl;
    int m_w, m_h;
};

void expectColour(const uint8_t* px, soundgen::Rgb want, const char* where)
{
    EXPECT_NEAR(px[0], want.r, 24) << where;
    EXPECT_NEAR(px[1], want.g, 24) << where;
    EXPECT_NEAR(px[2], want.b, 24) << where;
}

// Declared after the window in the tests, so it is destroyed first: the player lets go of the
// window before the window dies.
struct WindowGuard {
    explicit WindowGuard(MovieWindow* w) { MoviePlayer::setWindow(w); }
    ~WindowGuard() { MoviePlayer::setWindow(nullptr); }
};

} // namespace

TEST(MovieScaling, NiceFactors)
{
    struct Case {
        MovieSize size, bounds;
        int min, max;
        MovieSize want;
    };
    // The largest half step that fits both sides wins: 1024 / 320 is 3.2, which gives 3. A min and
    // max of 0 set no limit. In the last case 3 would fit the bounds, but the max itself is
    // excluded, which leaves 2.5.
    const Case cases[] = {
        {{320, 240}, {800, 600}, 0, 0, {800, 600}},   // 2.5
        {{320, 240}, {1024, 768}, 0, 0, {960, 720}},  // 3
        {{320, 240}, {480, 360}, 0, 0, {480, 360}},   // 1.5 just fits
        {{320, 240}, {400, 300}, 0, 0, {320, 240}},   // 1.5 does not fit: own size
        {{1000, 800}, {800, 600}, 0, 0, {1000, 800}}, // never shrunk
        {{100, 100}, {1000, 1000}, 2, 3, {250, 250}}, // factors 2 and 2.5 only
    };
    for (const Case& c : cases) {
        MovieSize got = scaleSizeNicely(c.size, c.min, c.max, c.bounds);
        EXPECT_FLOAT_EQ(got.width, c.want.width) << c.size.width << " in " << c.bounds.width;
        EXPECT_FLOAT_EQ(got.height, c.want.height) << c.size.width << " in " << c.bounds.width;
    }
}

TEST(MovieSkip, KeysAndTheirBits)
{
    EXPECT_EQ(MoviePlayer::skipBitsForCharacters("\x1b"), MOVIE_SKIP_ESCAPE);
    EXPECT_EQ(MoviePlayer::skipBitsForCharacters("\r"), MOVIE_SKIP_RETURN);
    EXPECT_EQ(MoviePlayer::skipBitsForCharacters(" "), MOVIE_SKIP_SPACE);
    EXPECT_EQ(MoviePlayer::skipBitsForCharacters("q"), 0x1E);
    // Several characters in one text add their bits together.
    EXPECT_EQ(MoviePlayer::skipBitsForCharacters(" \r"), MOVIE_SKIP_SPACE | MOVIE_SKIP_RETURN);
    EXPECT_EQ(MoviePlayer::skipBitsForCharacters(""), 0);
}

TEST(MovieOpen, MissingNoMovieAndDamagedFiles)
{
    korvane_test::LogCapture log;
    std::string missing = tempPath("missing.mov");
    EXPECT_FALSE(CPlayWnd::OpenClip(missing.data()));
    // The failed OpenClip still leaves a player in ghApp, which is why it can be called here. A
    // missing file gives 0, while a file that is no movie gives -1 further down.
    EXPECT_EQ(CPlayWnd::ghApp->openFile(missing.c_str()), 0);
    EXPECT_EQ(CPlayWnd::PlayMovieInWindow(nullptr), -1); // no movie: nothing shown
    CPlayWnd::CloseClip();
    EXPECT_EQ(CPlayWnd::ghApp, nullptr);
    // With the player gone the result is 0, no longer the -1 of a player without a movie.
    EXPECT_EQ(CPlayWnd::PlayMovieInWindow(nullptr), 0);

    std::string text = tempPath("text.mov");
    std::ofstream(text) << "this is no movie at all\n";
    RealMoviePlayer player;
    EXPECT_EQ(player.openFile(text.c_str()), -1);
    EXPECT_EQ(player.play(31), -1);
    std::remove(text.c_str());
}

TEST(MoviePlay, FramesShowScaledInTheWindowWithTheClipsColours)
{
    korvane_test::GLTestContext gl(160, 120);
    KORVANE_REQUIRE_GL(gl);
    std::string clip = tempPath("colours.avi");
    // A clip of 64 x 48 with 12 frames at ten a second, so that it reaches into a second second.
    ASSERT_TRUE(soundgen::writeClip(clip, 64, 48, 10, 12));
    TestWindow window(gl, 160, 120);
    WindowGuard guard(&window);

    ASSERT_TRUE(CPlayWnd::OpenClip(clip.data()));
    auto* player = static_cast<RealMoviePlayer*>(CPlayWnd::ghApp);
    EXPECT_FLOAT_EQ(player->frameSize().width, 160.0f); // 2.5 times
    EXPECT_FLOAT_EQ(player->frameSize().height, 120.0f);
    EXPECT_EQ(CPlayWnd::PlayMovieInWindow(nullptr), 1);
    // The cursor stays hidden after the play has ended and comes back when the clip is closed.
    EXPECT_FALSE(window.cursorVisible);
    CPlayWnd::CloseClip();
    EXPECT_TRUE(window.cursorVisible);

    // An assert, because frames 0 and 11 are indexed below.
    ASSERT_EQ(window.frames.size(), 12u);
    // Quadrant centres (the band along the bottom tenth is left out).
    const int xs[2] = {40, 120}, ys[2] = {30, 84};
    for (size_t f : {size_t(0), size_t(11)}) {
        // The clip's colours depend on the second: frame 0 is in second 0, and 11 / 10 gives
        // second 1.
        int second = (int)f / 10;
        // Quadrants count from left to right, then down: q = 2 is sampled at (40, 84), q = 3 at
        // (120, 84).
        for (int q = 0; q < 4; ++q) {
            std::string where = "frame " + std::to_string(f) + " quadrant " + std::to_string(q);
            expectColour(window.at(f, xs[q % 2], ys[q / 2]), soundgen::clipQuadrantColour(q, second),
                         where.c_str());
        }
    }
    std::remove(clip.c_str());
}

TEST(MoviePlay, LetterboxedAndSkipped)
{
    korvane_test::GLTestContext gl(200, 120);
    KORVANE_REQUIRE_GL(gl);
    std::string clip = tempPath("skip.avi");
    ASSERT_TRUE(soundgen::writeClip(clip, 64, 48, 10, 10));
    TestWindow window(gl, 200, 120);
    WindowGuard guard(&window);

    ASSERT_TRUE(CPlayWnd::OpenClip(clip.data()));
    // Escape after the second frame: a named play stops, one without a
    // name runs to the end.
    window.skipAfter = 2;
    window.skipBits = MOVIE_SKIP_ESCAPE;
    EXPECT_EQ(CPlayWnd::PlayMovieInWindow(clip.data()), 0);
    // The limit is looser than 2, since a frame may still be shown before the skip takes effect.
    EXPECT_LT(window.frames.size(), 5u);
    // The count starts again from zero, so Escape is posted in this play too, and has to be
    // ignored.
    window.frames.clear();
    EXPECT_EQ(CPlayWnd::PlayMovieInWindow(nullptr), 1);
    EXPECT_EQ(window.frames.size(), 10u);
    // A quit stops even a play that nothing may skip.
    window.frames.clear();
    window.quitAfter = 2;
    EXPECT_EQ(CPlayWnd::PlayMovieInWindow(nullptr), 0);
    EXPECT_LT(window.frames.size(), 5u);
    window.quitAfter = 0;
    CPlayWnd::CloseClip();

    // 160 x 120 centred in 200 x 120: black bars of 20 at the sides.
    const uint8_t* bar = window.at(0, 5, 60);
    // x = 5 lies inside the left bar, which covers columns 0 to 19.
    EXPECT_LT(bar[0] + bar[1] + bar[2], 10);
    // Less the bar of 20, x = 60 is column 40 of the picture, the centre of its first quadrant.
    expectColour(window.at(0, 60, 30), soundgen::clipQuadrantColour(0, 0), "inside");
    std::remove(clip.c_str());
}

TEST(MoviePlay, DamagedClipEndsCleanly)
{
    korvane_test::GLTestContext gl(64, 48);
    KORVANE_REQUIRE_GL(gl);
    korvane_test::LogCapture log;
    std::string clip = tempPath("damaged.avi");
    ASSERT_TRUE(soundgen::writeClip(clip, 64, 48, 10, 10));
    std::ifstream in(clip, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Closed here because the loop writes to the same path.
    in.close();
    TestWindow window(gl, 64, 48);
    WindowGuard guard(&window);
    // Cut in half, and with its middle overwritten.
    for (int variant = 0; variant < 2; ++variant) {
        // Each variant starts from the undamaged bytes. The second one overwrites each seventh
        // byte in the middle third and keeps the file's length.
        std::vector<char> b = bytes;
        if (variant == 0)
            b.resize(b.size() / 2);
        else
            for (size_t i = b.size() / 3; i < b.size() * 2 / 3; i += 7)
                b[i] = (char)0x5A;
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the player opens it.
        std::ofstream(clip, std::ios::binary).write(b.data(), (std::streamsize)b.size());
        RealMoviePlayer player;
        int opened = player.openFile(clip.c_str());
        // The file exists, so 0 would be wrong; both refusing it and opening it are accepted. Once
        // opened, the play must reach its end and return 1 despite the damage.
        EXPECT_NE(opened, 0) << variant;
        if (opened == 1) {
            EXPECT_EQ(player.play(0), 1) << variant;
        }
    }
    std::remove(clip.c_str());
}
