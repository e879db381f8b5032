// The window-message queue: order, posts from another thread during a
// delivery, and a handler that posts to its own queue.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Shared/WindowsCompat/Shell/WinMessages.h"

using namespace Windows;

namespace {

std::vector<WindowMessage> gDelivered;
std::atomic<bool> gInHandler{false};
std::atomic<bool> gRelease{false};

long record(HWND hwnd, unsigned message, unsigned wParam, long lParam)
{
    gDelivered.push_back({hwnd, message, wParam, lParam});
    return 0;
}

long postsToItself(HWND hwnd, unsigned message, unsigned wParam, long lParam)
{
    record(hwnd, message, wParam, lParam);
    if (wParam < 3)
        addWindowMessage(hwnd, message, wParam + 1, lParam);
    return 0;
}

long blocksUntilReleased(HWND hwnd, unsigned message, unsigned wParam, long lParam)
{
    record(hwnd, message, wParam, lParam);
    gInHandler = true;
    while (!gRelease)
        std::this_thread::yield();
    return 0;
}

class WinMessages : public testing::Test {
protected:
    void SetUp() override
    {
        sendWindowMessages(record); // drain what earlier tests left
        gDelivered.clear();
    }
};

} // namespace

TEST_F(WinMessages, DeliveredInPostedOrder)
{
    addWindowMessage(kActivationHandle, WM_SIZE, SIZE_MINIMIZED, 0);
    addWindowMessage(kTypedTextHandle, WM_CHAR, 'a', 7);
    sendWindowMessages(record);
    ASSERT_EQ(gDelivered.size(), 2u);
    EXPECT_EQ(gDelivered[0].hwnd, kActivationHandle);
    EXPECT_EQ(gDelivered[0].wParam, unsigned(SIZE_MINIMIZED));
    EXPECT_EQ(gDelivered[1].message, unsigned(WM_CHAR));
    EXPECT_EQ(gDelivered[1].lParam, 7);
    sendWindowMessages(record);
    EXPECT_EQ(gDelivered.size(), 2u); // nothing twice
}

TEST_F(WinMessages, HandlerPostingToItsOwnQueueWaitsForTheNextDelivery)
{
    addWindowMessage(kTypedTextHandle, WM_CHAR, 0, 0);
    sendWindowMessages(postsToItself);
    ASSERT_EQ(gDelivered.size(), 1u);
    sendWindowMessages(postsToItself);
    sendWindowMessages(postsToItself);
    sendWindowMessages(postsToItself);
    ASSERT_EQ(gDelivered.size(), 4u);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(gDelivered[i].wParam, i);
}

TEST_F(WinMessages, APostDuringADeliveryComesWithTheNext)
{
    gInHandler = false;
    gRelease = false;
    addWindowMessage(kTypedTextHandle, WM_CHAR, 1, 0);
    std::thread game([] { sendWindowMessages(blocksUntilReleased); });
    while (!gInHandler)
        std::this_thread::yield();
    addWindowMessage(kTypedTextHandle, WM_CHAR, 2, 0); // does not wait for the handler
    gRelease = true;
    game.join();
    ASSERT_EQ(gDelivered.size(), 1u);
    sendWindowMessages(record);
    ASSERT_EQ(gDelivered.size(), 2u);
    EXPECT_EQ(gDelivered[1].wParam, 2u);
}
