#pragma once
// Clocks and sleeping.

#include "Shared/WindowsCompat/WinTypes.h"

namespace Windows {

// Milliseconds of real time since an arbitrary start, wrapping at 2^32.
DWORD timeGetTime();
// Starts the performance counter (the application's launch).
void initPerformanceCounter();
void donePerformanceCounter();
// Milliseconds since initPerformanceCounter (since the first call when it
// never ran); answers 1.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
// 1000; answers 1.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Lets the shell recycle the game thread's pool, then sleeps ms (none for 0).
void giveOSTime(long ms);
void giveOSTime();

} // namespace Windows
