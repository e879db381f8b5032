// Threads behind CreateThread: a running thread is never freed or killed by
// asking for its exit code; a thread is ended through cancellation; one
// that will not end is left to free itself.

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "Shared/WindowsCompat/Shell/WinThreads.h"

using namespace Windows;

namespace {

std::atomic<bool> gGo{false};
std::atomic<bool> gEnded{false};
// Set when a thread of ignoresCancellation has ended all the way: its
// thread-local objects go after the thread's own clean-up, which frees an
// abandoned handle.
std::promise<void> gGone;

struct SignalsWhenGone {
    ~SignalsWhenGone() { gGone.set_value(); }
};

unsigned long waitsForGo(void* param)
{
    while (!gGo)
        std::this_thread::yield();
    return reinterpret_cast<uintptr_t>(param);
}

unsigned long sleepsForever(void*)
{
    for (;;)
        usleep(1000); // a cancellation point
}

unsigned long ignoresCancellation(void*)
{
    static thread_local SignalsWhenGone signal;
    (void)signal;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    while (!gGo)
        std::this_thread::yield();
    gEnded = true;
    return 0;
}

} // namespace

TEST(WinThreads, ExitCodeIsStillActiveUntilTheThreadEnds)
{
    gGo = false;
    HANDLE t = CreateThread(nullptr, 0, waitsForGo, reinterpret_cast<void*>(uintptr_t(42)), 0,
                            nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(static_cast<WindowsThread*>(t)->tag, WindowsThread::kTag);
    DWORD code = 0;
    EXPECT_EQ(GetExitCodeThread(t, &code), 1);
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    gGo = true;
    while (!static_cast<WindowsThread*>(t)->done())
        std::this_thread::yield();
    EXPECT_EQ(GetExitCodeThread(t, &code), 1); // frees the handle
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(CloseHandle(t), 0);
}

TEST(WinThreads, TerminateEndsASleepingThread)
{
    HANDLE t = CreateThread(nullptr, 0, sleepsForever, nullptr, 0, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TerminateThread(t, 0), 1); // joined and freed (sanitizers watch)
    EXPECT_EQ(TerminateThread(nullptr, 0), 1);
}

TEST(WinThreads, AThreadThatWillNotEndIsLeftToFreeItself)
{
    gGo = false;
    gEnded = false;
    gGone = std::promise<void>();
    std::future<void> gone = gGone.get_future();
    HANDLE t = CreateThread(nullptr, 0, ignoresCancellation, nullptr, 0, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TerminateThread(t, 0), 1);
    EXPECT_FALSE(gEnded); // still running, not killed
    gGo = true;
    // Freed by itself (the sanitizers watch) before the test ends.
    EXPECT_EQ(gone.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(gEnded);
}

TEST(WinThreads, InertFunctions)
{
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(CreateEventA(nullptr, 0, 0, "x"), nullptr);
    EXPECT_EQ(SetEvent(nullptr), 0);
    EXPECT_EQ(WaitForSingleObject(nullptr, 100), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(SetThreadPriority(nullptr, 2), 0);
}
