/*
 * Drives the engine clock and the profiler from a counter that moves only when a test moves it.
 * The clock keeps its state in statics, so the fixture swaps in the fake counter, resets the
 * clock, and puts the saved counter back afterwards. Tests add milliseconds to fakeNow and compare
 * seconds.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/framework/enProfiler.h"
#include "engine/core/framework/enTimer.h"

using namespace Windows;

namespace {

long long fakeNow = 0;
long long fakeCounter()
{
    return fakeNow;
}

// A hand-driven millisecond counter, the clock reset at 1000 ms.
class FakeClock : public ::testing::Test {
protected:
    FakeClock() : saved(enTimer::ReadCounter)
    {
        enTimer::ReadCounter = fakeCounter;
        fakeNow = 1000;
        enTimer::Initialize(1);
        enTimer::TimerCommand(TIMER_RESET);
        enTimer::m_lastFrameTime = 0.0f;
        enTimer::m_lastFrameDelta = 0.001f;
    }
    ~FakeClock() override
    {
        enTimer::ReadCounter = saved;
        // Reset only after the saved counter is back, so that the clock starts again from its
        // readings and not from the fake ones.
        enTimer::TimerCommand(TIMER_RESET);
        enTimer::m_lastFrameTime = 0.0f;
    }
    float appTime() { return enTimer::TimerCommand(TIMER_GETAPPTIME); }
    void frameAfter(enTimer& timer, long long ms)
    {
        fakeNow += ms;
        timer.inBeginFrame();
    }

    long long (*saved)();
};

} // namespace

TEST_F(FakeClock, StoppedClockHoldsAndStartingSkipsThePause)
{
    fakeNow += 500;
    EXPECT_FLOAT_EQ(appTime(), 0.5f);
    EXPECT_FLOAT_EQ(enTimer::apiPauseTimer(), 0.0f);
    fakeNow += 2000;
    EXPECT_FLOAT_EQ(appTime(), 0.5f);
    enTimer::TimerCommand(TIMER_STOP);  // a second stop keeps the first time
    enTimer::TimerCommand(TIMER_ADVANCE);
    EXPECT_FLOAT_EQ(appTime(), 0.6f);
    enTimer::apiStartTimer();
    EXPECT_FLOAT_EQ(appTime(), 0.6f);
    fakeNow += 250;
    EXPECT_FLOAT_EQ(appTime(), 0.85f);
    EXPECT_FLOAT_EQ(enTimer::TimerCommand(TIMER_GETELAPSEDTIME), 0.25f);
    EXPECT_FLOAT_EQ(enTimer::TimerCommand(TIMER_GETELAPSEDTIME), 0.0f);
    // Absolute time includes the pause: 1000 + 500 + 2000 + 250 gives 3.75 s, while the
    // application time is 0.85 s.
    EXPECT_FLOAT_EQ(enTimer::TimerCommand(TIMER_GETABSOLUTETIME), float(fakeNow) / 1000.0f);
    EXPECT_FLOAT_EQ(enTimer::TimerCommand(EN_TIMER_COMMAND(7)), -1.0f);
}

TEST_F(FakeClock, FrameDeltaIsTheMeanOfTheLastFifteenAndALoadIsNotAFrame)
{
    enTimer timer;
    frameAfter(timer, 10);
    EXPECT_FLOAT_EQ(enTimer::m_lastFrameTime, 0.01f);
    // The mean of 10 and 30 ms is 20 ms. The fifteen frames of 40 ms that follow push both out of
    // the history.
    frameAfter(timer, 30);
    EXPECT_FLOAT_EQ(enTimer::m_lastFrameDelta, 0.02f);
    for (int i = 0; i < 15; ++i)
        frameAfter(timer, 40);
    EXPECT_EQ(timer.lstDeltas.size(), 15u);
    EXPECT_NEAR(enTimer::m_lastFrameDelta, 0.04f, 1e-5);

    // History 10, 20, 30 (newest first): a load keeps the middle one.
    timer.lstDeltas = {0.01f, 0.02f, 0.03f};
    timer.bResetHistory = 1;
    // The 5000 ms are dropped: the history shrinks to its middle value, 0.02, which also becomes
    // the frame's delta.
    frameAfter(timer, 5000);
    EXPECT_FLOAT_EQ(enTimer::m_lastFrameDelta, 0.02f);
    EXPECT_EQ(timer.lstDeltas.size(), 1u);
    EXPECT_EQ(timer.bResetHistory, 0);

    timer.lstDeltas.clear();
    // With no history and no time passed the delta comes out as 0.001, not zero.
    frameAfter(timer, 0);
    EXPECT_FLOAT_EQ(enTimer::m_lastFrameDelta, 0.001f);
}

TEST_F(FakeClock, ProfilerMeasuresNestedPointsAndRefusesTheHundredAndFirst)
{
    enProfiler* profiler = new enProfiler();
    enProfiler::Profiler = profiler;
    enProfiler::Start("off");  // not measuring yet
    EXPECT_EQ(profiler->GetPointCount(), 0u);
    profiler->nStatus = 1;

    enProfiler::Start("frame");
    fakeNow += 100;
    enProfiler::Start("gui");
    fakeNow += 50;
    enProfiler::End("gui");
    fakeNow += 10;
    enProfiler::End("frame");
    const enProfiler::Point& frame = profiler->GetPoint(0);
    const enProfiler::Point& gui = profiler->GetPoint(1);
    // The frame point spans 100 + 50 + 10 ms, and the 50 ms spent in gui are also booked as its
    // children's time.
    EXPECT_NEAR(frame.fMax, 0.16f, 1e-5);
    EXPECT_NEAR(frame.fChildren, 0.05f, 1e-5);
    EXPECT_NEAR(gui.fMin, 0.05f, 1e-5);
    EXPECT_EQ(gui.nCalls, 1u);

    // Opened twice, closed once: reported once, then counted from 0.
    enProfiler::Start("gui");
    enProfiler::Start("gui");
    enProfiler::End("gui");
    profiler->DrawStaticstics(10, 270);
    // The searched word is 8 characters long with its space, so this position means that the text
    // ends with it.
    EXPECT_EQ(gui.sText.find(" warning"), gui.sText.size() - 8) << gui.sText;
    profiler->DrawStaticstics(10, 270);
    EXPECT_EQ(gui.sText.find("warning"), std::string::npos);
    EXPECT_EQ(gui.sText, "0.050(max); 0.000(curr) - gui");

    // FindPoint adds a point for a name it does not know. With frame and gui at 0 and 1, these 98
    // names fill the table to 100.
    for (int i = 2; i < 100; ++i)
        EXPECT_EQ(profiler->FindPoint(("p" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(profiler->FindPoint("one too many"), -1);
    enProfiler::Start("one too many");
    enProfiler::End("one too many");
    EXPECT_EQ(profiler->GetPointCount(), 100u);

    delete profiler;
    EXPECT_EQ(enProfiler::Profiler, nullptr);
}
