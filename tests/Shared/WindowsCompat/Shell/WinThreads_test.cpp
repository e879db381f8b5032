// Threads behind CreateThread: a running thread is never freed or killed by
// asking for its exit code; a thread is ended through cancellation; one
// that will not end is left to free itself.

#include <gtest/gtest.h>

#include <pthread.h>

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

// Waits at a cancellation point outside any blocking call: ThreadSanitizer
// loses the ordering of a thread cancelled inside one (usleep, say) and
// would report the handle's freeing as a race.
unsigned long waitsForCancellation(void*)
{
    for (;;) {
        pthread_testcancel();
        std::this_thread::yield();
    }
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

TEST(WinThreads, TerminateEndsAWaitingThread)
{
    HANDLE t = CreateThread(nullptr, 0, waitsForCancellation, nullptr, 0, nullptr);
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

// The thread may end and free the handle the moment it is given up on;
// nothing of the handle is read after that (the sanitizers watch).
TEST(WinThreads, AThreadGivenUpOnAsItEndsFreesItself)
{
    for (int i = 0; i < 20; ++i) {
        auto* t = static_cast<WindowsThread*>(
            CreateThread(nullptr, 0, waitsForCancellation, nullptr, 0, nullptr));
        ASSERT_NE(t, nullptr);
        pthread_cancel(t->thread);
        t->abandon();
    }
}

TEST(WinThreads, InertFunctions)
{
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(CreateEventA(nullptr, 0, 0, "x"), nullptr);
    EXPECT_EQ(SetEvent(nullptr), 0);
    EXPECT_EQ(WaitForSingleObject(nullptr, 100), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(SetThreadPriority(nullptr, 2), 0);
}
