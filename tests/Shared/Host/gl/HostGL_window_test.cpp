// A game thread's window calls (mode, gamma) and its query contexts are
// carried out by the thread that handles the window's events: the game
// thread waits for it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "Shared/Host/HostGL.h"
#include "Shared/Host/HostThread.h"

using Quorvel::Host::HostGL;
using Quorvel::Host::HostGLContext;
using Quorvel::Host::MainThread;

namespace {

class HostGLWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // Runs `call` on a game thread while this thread serves as the main one
    // only after a pause: the call must not finish before it is served.
    void runOnGameThread(const std::function<void()>& call)
    {
        MainThread::beginServing();
        std::atomic<bool> started{false}, done{false};
        std::thread game([&] {
            started = true;
            call();
            done = true;
            MainThread::wake();
        });
        while (!started)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_FALSE(done);
        while (!done)
            MainThread::service(50);
        game.join();
        MainThread::endServing();
    }
};

} // namespace

TEST_F(HostGLWindow, AGameThreadsModeAndGammaAreSetOnTheMainThread)
{
    HostGLContext ctx;
    runOnGameThread([&] { ctx = HostGL::createQueryContext(); });
    ASSERT_NE(ctx.context, nullptr);
    // Made on the main thread, the context is current nowhere yet.
    EXPECT_EQ(HostGL::currentContext(), HostGLContext{});

    std::vector<uint16_t> ramp(256, 0x8000);
    bool sized = false;
    runOnGameThread([&] {
        ASSERT_TRUE(HostGL::makeCurrent(ctx));
        sized = HostGL::setWindowMode(64, 48, false);
        HostGL::makeCurrent(HostGLContext{});
    });
    runOnGameThread([&] {
        ASSERT_TRUE(HostGL::makeCurrent(ctx));
        HostGL::setGammaRamp(ramp.data(), ramp.data(), ramp.data());
        HostGL::makeCurrent(HostGLContext{});
    });
    EXPECT_TRUE(sized);
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(ctx.window), &w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);

    runOnGameThread([&] { HostGL::destroyQueryContext(ctx); });
    // Without a current context there is no window to set: no wait.
    EXPECT_FALSE(HostGL::setWindowMode(64, 48, false));
    EXPECT_FALSE(HostGL::setGammaRamp(ramp.data(), ramp.data(), ramp.data()));
}
