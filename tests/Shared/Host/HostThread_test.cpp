// Work handed to the main thread: it runs there, in order, and runs on the
// caller while nothing serves.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Shared/Host/HostThread.h"

using Quorvel::Host::MainThread;

TEST(HostThread, WorkRunsOnTheServingThreadInOrder)
{
    MainThread::beginServing();
    EXPECT_TRUE(MainThread::isMainThread());
    std::thread::id mainId = std::this_thread::get_id();
    std::vector<int> order;
    std::atomic<bool> finished{false};
    std::thread other([&] {
        EXPECT_FALSE(MainThread::isMainThread());
        MainThread::post([&] { order.push_back(1); });
        std::thread::id ranOn;
        MainThread::run([&] {
            ranOn = std::this_thread::get_id();
            order.push_back(2);
        });
        EXPECT_EQ(ranOn, mainId);
        finished = true;
        MainThread::wake();
    });
    while (!finished)
        MainThread::service(50);
    other.join();
    MainThread::endServing();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(HostThread, WithoutAServerWorkRunsOnTheCaller)
{
    EXPECT_FALSE(MainThread::isMainThread());
    std::thread::id ranOn;
    std::thread other([&] {
        MainThread::run([&] { ranOn = std::this_thread::get_id(); });
        EXPECT_EQ(ranOn, std::this_thread::get_id());
    });
    other.join();
}

TEST(HostThread, EndingTheServerRunsWhatWaits)
{
    MainThread::beginServing();
    std::atomic<bool> queued{false};
    bool ran = false;
    std::thread other([&] {
        queued = true;
        MainThread::run([&] { ran = true; }); // waits until the server ends
    });
    while (!queued)
        std::this_thread::yield();
    // Give run() a moment to queue; endServing drains whatever it finds.
    MainThread::service(20);
    MainThread::endServing();
    other.join();
    EXPECT_TRUE(ran);
}
