/*
 * Provides millisecond clocks and sleeping on top of the POSIX monotonic clock, which changes to
 * the system date do not move. The performance counter measures from gStartupDate, where -1 means
 * not started.
 */
#include "Shared/WindowsCompat/Shell/WinTime.h"

#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "Shared/WindowsCompat/Shell/GameApp.h"

namespace Windows {

namespace {

int64_t monotonicMicros()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

std::atomic<int64_t> gStartupDate{-1};

} // namespace

DWORD timeGetTime()
{
    return static_cast<DWORD>(static_cast<uint64_t>(monotonicMicros() / 1000));
}

void initPerformanceCounter()
{
    gStartupDate = monotonicMicros();
}

void donePerformanceCounter()
{
    gStartupDate = -1;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    int64_t start = gStartupDate.load();
    if (start < 0) {
        int64_t expected = -1;
        // If two threads make the first call together, only one start is stored, and the reload
        // below gives both the same one.
        gStartupDate.compare_exchange_strong(expected, monotonicMicros());
        start = gStartupDate.load();
    }
    if (count)
        count->QuadPart = (monotonicMicros() - start) / 1000;
    return 1;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (frequency)
        frequency->QuadPart = 1000;
    return 1;
}

void giveOSTime(long ms)
{
    if (Quorvel::GameAppDelegate* app = Quorvel::GameAppDelegate::getMain())
        app->watchReleasePools();
    if (ms <= 0)
        return;
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    // An interrupted nanosleep leaves the remaining time in t, so the loop sleeps just the rest.
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

void giveOSTime()
{
    giveOSTime(10);
}

} // namespace Windows
