// The quit handler against its owner's teardown: the game thread removes the
// handler, then frees what it uses, while the main thread may be calling it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Shared/WindowsCompat/Shell/GameApp.h"

namespace {

struct Owner {
    int quitRequests = 0;
};

Owner* gOwner = nullptr;
std::atomic<bool> gHandlerEntered{false};

// Stays inside long enough for the teardown to run meanwhile.
void slowQuitHandler()
{
    gHandlerEntered = true;
    Owner* owner = gOwner;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (owner)
        ++owner->quitRequests;
}

} // namespace

TEST(GameAppQuit, RemovingTheHandlerWaitsOutARunningCall)
{
    gOwner = new Owner;
    Quorvel::setQuitHandler(&slowQuitHandler);
    std::thread mainThread([] { Quorvel::gameQuitRequested(0); });
    while (!gHandlerEntered)
        std::this_thread::yield();
    Quorvel::setQuitHandler(nullptr);
    // The call has ended: the owner can go.
    EXPECT_EQ(gOwner->quitRequests, 1);
    delete gOwner;
    gOwner = nullptr;
    mainThread.join();
    // A request after removal calls nothing.
    Quorvel::gameQuitRequested(0);
    EXPECT_TRUE(Quorvel::gameQuitWasRequested());
}
