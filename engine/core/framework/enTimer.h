#pragma once
// The engine's frame clock. The program's clock is static: application time
// runs from the last reset, can be stopped, started and advanced. Each timer
// object keeps the history of frame times whose mean is the frame delta.

#include <list>

namespace Windows {

enum EN_TIMER_COMMAND {
    TIMER_RESET = 0,
    TIMER_START = 1,
    TIMER_STOP = 2,
    TIMER_ADVANCE = 3,
    TIMER_GETABSOLUTETIME = 4,
    TIMER_GETAPPTIME = 5,
    TIMER_GETELAPSEDTIME = 6,
};

class enTimer {
public:
    // A timer publishes the frame time for reference stamps while it lives.
    enTimer();
    enTimer(const enTimer&) = delete;
    enTimer& operator=(const enTimer&) = delete;
    virtual ~enTimer();

    // Chooses the clock; the performance counter is always there, so the
    // first call settles on it.
    static void Initialize(int usingQPF);
    // Seconds for the time queries, 0 for the others, -1 for an unknown command.
    static float TimerCommand(EN_TIMER_COMMAND command);
    static float apiStartTimer() { return TimerCommand(TIMER_START); }
    static float apiPauseTimer() { return TimerCommand(TIMER_STOP); }

    // Once per frame: the frame's start time and the smoothed delta.
    void inBeginFrame();

    // The performance counter in milliseconds, never 0; tests replace it.
    static long long (*ReadCounter)();

    static int m_bTimerInitialized;
    static int m_bUsingQPF;
    static int m_bTimerStopped;
    static long long m_llQPFTicksPerSec;
    static long long m_llStopTime;
    static long long m_llLastElapsedTime;
    static long long m_llBaseTime;

    // Application time (s) at the start of the current frame.
    static float m_lastFrameTime;
    // Mean of the recent frame times (s), at least 0.001.
    static float m_lastFrameDelta;
    // Game speed factor.
    static float TimeScale;

    // Set by loads: the next frame keeps the middle of the history instead
    // of counting the time that passed.
    int bResetHistory = 0;
    // The cap that users of the delta apply.
    float fMaxDelta = 1.0f / 5.0f;
    // Frame times, newest first.
    std::list<float> lstDeltas;
    unsigned nHistory = 15;
};

} // namespace Windows
