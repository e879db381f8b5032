// The game's cursor is made on the thread that handles the window's events:
// a game thread that sets it waits for that thread. (The offscreen driver
// makes no cursors: the call answers false there, after the wait.)

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Shared/Host/HostGL.h"
#include "Shared/Host/HostThread.h"

using Quorvel::Host::HostGL;
using Quorvel::Host::MainThread;

TEST(HostGLCursor, AGameThreadsCursorIsMadeOnTheMainThread)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    MainThread::beginServing();
    std::vector<uint8_t> rgba(16 * 16 * 4, 255);
    std::atomic<bool> started{false}, done{false};
    std::thread game([&] {
        started = true;
        HostGL::setCursor(rgba.data(), 16, 16, 0, 0);
        done = true;
        MainThread::wake();
    });
    while (!started)
        std::this_thread::yield();
    // Nothing serves yet: the cursor cannot be made.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done);
    while (!done)
        MainThread::service(50);
    game.join();
    MainThread::endServing();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
