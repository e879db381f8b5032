// The application shell with a real window: a test WinMain runs on the game
// thread, opens the game window, clears it through GL, presents and reads
// the pixels back; the application ends through the quit handshake or when
// WinMain returns. Runs under SDL's offscreen driver, and under an X server
// as a test of its own.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "Shared/Host/HostApp.h"
#include "Shared/WindowsCompat/Shell/GameApp.h"
#include "Shared/WindowsCompat/Shell/GameWindow.h"
#include "Shared/WindowsCompat/Shell/WinTime.h"
#include "support/TestSupport.h"

// The GL driver and SDL keep allocations past their unloading, which the
// leak checker cannot tell from ours: this program runs without it.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

// The GL driver synchronises its threads in ways ThreadSanitizer does not
// see.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:_dri.so\nrace:libgallium\nrace:libEGL_mesa\nrace:libGLX_mesa\n"
           "race:libglapi\nrace:libLLVM\nmutex:_dri.so\n";
}

namespace {

struct Run {
    std::thread::id gameThread;
    bool opened = false;
    bool reopenedSame = false;
    Windows::RECT before{}, client{}, full{}, back{};
    bool fullOpened = false;
    unsigned char pixel[4] = {};
    bool quitSeen = false;
    int quitHandlerCalls = 0;
};

Run gRun;
bool gWaitForQuit = false;

void countQuit()
{
    ++gRun.quitHandlerCalls;
}

int testWinMain(Windows::HINSTANCE, Windows::HINSTANCE, char*, int)
{
    Quorvel::gNormalEvents = 0;
    gRun.gameThread = std::this_thread::get_id();
    Windows::HWND hwnd = Windows::CreateWindowExA(0, "c", "test", 0, 0, 0, 64, 48, nullptr,
                                                  nullptr, nullptr, nullptr);
    Windows::GetClientRect(hwnd, &gRun.before);
    auto* wind = static_cast<Quorvel::BasicHWNDImpOBJC*>(hwnd);
    gRun.opened = wind->openOnAdapter(0, 64, 48, 32, false, {});
    void* firstContext = Quorvel::getGLContext();
    // A second opening in the same mode keeps the window and its context.
    gRun.reopenedSame = wind->openOnAdapter(0, 64, 48, 32, false, {}) &&
                        Quorvel::getGLContext() == firstContext && firstContext;
    Quorvel::doneWaitState();
    Windows::GetClientRect(hwnd, &gRun.client);
    if (gRun.opened) {
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glReadBuffer(GL_BACK);
        glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, gRun.pixel);
        Quorvel::presentScreen();
    }
    // Full screen covers the desktop at its size; windowed again after.
    gRun.fullOpened = wind->openOnAdapter(0, 64, 48, 32, true, {});
    Windows::GetClientRect(hwnd, &gRun.full);
    wind->openOnAdapter(0, 64, 48, 32, false, {});
    Windows::GetClientRect(hwnd, &gRun.back);
    if (gWaitForQuit) {
        Quorvel::Host::HostApp::postQuit(); // the user closes the window
        while (!Quorvel::gameQuitWasRequested())
            Windows::giveOSTime(5);
        gRun.quitSeen = true;
    }
    Windows::CloseWindow(hwnd);
    return 0;
}

int runShell(bool waitForQuit)
{
    if (!std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    gRun = Run();
    gWaitForQuit = waitForQuit;
    Quorvel::setQuitHandler(countQuit);
    korvane_test::ScopedChdir keep(".");
    int status = Quorvel::runApplication(0, nullptr, testWinMain);
    Quorvel::setQuitHandler(nullptr);
    return status;
}

void expectDrawn()
{
    EXPECT_NE(gRun.gameThread, std::this_thread::get_id());
    EXPECT_EQ(gRun.before.right, 64);
    EXPECT_EQ(gRun.before.bottom, 48);
    ASSERT_TRUE(gRun.opened);
    EXPECT_TRUE(gRun.reopenedSame);
    EXPECT_EQ(gRun.client.right - gRun.client.left, 64);
    EXPECT_EQ(gRun.client.bottom - gRun.client.top, 48);
    EXPECT_LE(gRun.pixel[0], 2);
    EXPECT_GE(gRun.pixel[1], 253);
    EXPECT_LE(gRun.pixel[2], 2);
    EXPECT_EQ(Quorvel::getMainWind(), nullptr); // closed
    EXPECT_TRUE(gRun.fullOpened);
    EXPECT_GT(gRun.full.right, 64);
    EXPECT_GT(gRun.full.bottom, 48);
    EXPECT_EQ(gRun.back.right, 64);
    EXPECT_EQ(gRun.back.bottom, 48);
}

} // namespace

TEST(GameApp, ClosingTheWindowAsksTheGameToQuitAndWaitsForIt)
{
    EXPECT_EQ(runShell(true), 0);
    expectDrawn();
    EXPECT_TRUE(gRun.quitSeen);
    EXPECT_EQ(gRun.quitHandlerCalls, 1);
}

TEST(GameApp, EndsWhenWinMainReturns)
{
    EXPECT_EQ(runShell(false), 0);
    expectDrawn();
    EXPECT_EQ(gRun.quitHandlerCalls, 0);
    EXPECT_FALSE(Quorvel::gameQuitWasRequested());
}

TEST(GameApp, NoEntryNoApplication)
{
    EXPECT_EQ(Quorvel::runApplication(0, nullptr, nullptr), 1);
}
