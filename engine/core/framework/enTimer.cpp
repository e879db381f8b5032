/*
 * Keeps one application clock that can be stopped, and a smoothed frame time. The clock's state is
 * static, so TimerCommand works without an object, while each enTimer holds its own history of
 * frame deltas. Calling inBeginFrame once per frame turns the clock into m_lastFrameTime and
 * m_lastFrameDelta.
 */
#include "engine/core/framework/enTimer.h"

#include "include/RefCounted.h"
#include <chrono>

namespace Windows {

namespace {

long long steadyMilliseconds()
{
    using namespace std::chrono;
    // Offset by one so that the counter never reads 0, which means "not stopped".
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 1;
}

} // namespace

long long (*enTimer::ReadCounter)() = steadyMilliseconds;

int enTimer::m_bTimerInitialized = 0;
int enTimer::m_bUsingQPF = 0;
int enTimer::m_bTimerStopped = 1;
long long enTimer::m_llQPFTicksPerSec = 0;
long long enTimer::m_llStopTime = 0;
long long enTimer::m_llLastElapsedTime = 0;
long long enTimer::m_llBaseTime = 0;
float enTimer::m_lastFrameTime = 0.0f;
float enTimer::m_lastFrameDelta = 0.001f;
float enTimer::TimeScale = 1.0f;

void enTimer::Initialize(int usingQPF)
{
    m_bUsingQPF = usingQPF;
    if (m_bTimerInitialized)
        return;
    m_bTimerInitialized = 1;
    // The counter runs in milliseconds.
    m_llQPFTicksPerSec = 1000;
    m_bUsingQPF = 1;
}

float enTimer::TimerCommand(EN_TIMER_COMMAND command)
{
    // Falls back to milliseconds, so commands also work before Initialize.
    const long long ticks = m_llQPFTicksPerSec > 0 ? m_llQPFTicksPerSec : 1000;
    long long t = ReadCounter();
    // While stopped, commands see the frozen time. TIMER_START needs the real time to measure the
    // pause, and absolute time ignores stops.
    if (m_llStopTime != 0 && command != TIMER_START && command != TIMER_GETABSOLUTETIME)
        t = m_llStopTime;
    switch (command) {
    case TIMER_RESET:
        m_llBaseTime = t;
        m_llLastElapsedTime = t;
        m_llStopTime = 0;
        m_bTimerStopped = 0;
        return 0.0f;
    case TIMER_START:
        // Moves the base by the length of the pause: base 1000, stopped at 5000 and started at
        // 8000 gives 4000, so application time goes on from 4 seconds.
        if (m_bTimerStopped)
            m_llBaseTime += t - m_llStopTime;
        m_llStopTime = 0;
        m_llLastElapsedTime = t;
        m_bTimerStopped = 0;
        return 0.0f;
    case TIMER_STOP:
        m_llStopTime = t;
        m_llLastElapsedTime = t;
        m_bTimerStopped = 1;
        return 0.0f;
    case TIMER_ADVANCE:
        // Moves the frozen time of a stopped clock on by a tenth of a second, 100 of 1000 ticks.
        m_llStopTime += ticks / 10;
        return 0.0f;
    case TIMER_GETABSOLUTETIME:
        return float(double(t) / double(ticks));
    case TIMER_GETAPPTIME:
        return float(double(t - m_llBaseTime) / double(ticks));
    case TIMER_GETELAPSEDTIME: {
        const double elapsed = double(t - m_llLastElapsedTime) / double(ticks);
        m_llLastElapsedTime = t;
        return float(elapsed);
    }
    }
    return -1.0f;
}

void enTimer::inBeginFrame()
{
    const float now = TimerCommand(TIMER_GETAPPTIME);
    if (bResetHistory) {
        // Takes the entry in the middle of the list, unsorted, as the only history. This frame's
        // own interval is left out, so a long gap does not enter the mean.
        auto middle = lstDeltas.begin();
        std::advance(middle, lstDeltas.size() / 2);
        const float kept = middle == lstDeltas.end() ? m_lastFrameDelta : *middle;
        lstDeltas.assign(1, kept);
        bResetHistory = 0;
    } else {
        lstDeltas.push_front(now - m_lastFrameTime);
    }
    while (lstDeltas.size() > nHistory)
        lstDeltas.pop_back();
    float sum = 0.0f;
    for (float d : lstDeltas)
        sum += d;
    const float mean = lstDeltas.empty() ? 0.0f : sum / float(lstDeltas.size());
    m_lastFrameTime = now;
    // The floor keeps the delta above zero; deltas of 0.01, 0.02 and 0.03 give 0.02.
    m_lastFrameDelta = mean < 0.001f ? 0.001f : mean;
}

enTimer::enTimer()
{
    g_pFrameTime = &m_lastFrameTime;
}

enTimer::~enTimer()
{
    // Clears the global pointer whichever timer is destroyed, so only one should exist at a time.
    g_pFrameTime = nullptr;
}

} // namespace Windows
