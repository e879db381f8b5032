// Clocks: the performance counter's unit and start, and real time passing
// while the thread sleeps.

#include <gtest/gtest.h>

#include "Shared/WindowsCompat/Shell/WinTime.h"

using namespace Windows;

TEST(WinTime, PerformanceCounterCountsMillisecondsFromItsStart)
{
    LARGE_INTEGER f{};
    EXPECT_EQ(QueryPerformanceFrequency(&f), 1);
    EXPECT_EQ(f.QuadPart, 1000);

    initPerformanceCounter();
    LARGE_INTEGER a{}, b{};
    EXPECT_EQ(QueryPerformanceCounter(&a), 1);
    EXPECT_GE(a.QuadPart, 0);
    EXPECT_LT(a.QuadPart, 1000);
    DWORD t0 = timeGetTime();
    giveOSTime(30);
    DWORD slept = timeGetTime() - t0; // unsigned: right across the wrap too
    QueryPerformanceCounter(&b);
    EXPECT_GE(slept, 30u);
    EXPECT_GE(b.QuadPart - a.QuadPart, 30);
    EXPECT_EQ(QueryPerformanceCounter(nullptr), 1);
}
