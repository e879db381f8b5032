// Nested modal loops in the engine's real frame loop, ended by BreakLoop
// from the game thread and from another thread.

#include "ui/XWin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "include/helpers.h"
#include "support/UiTestEnv.h"

using namespace Windows;

namespace {

// Counts its frames and runs a step each frame.
class Looper : public XWin {
public:
    // The step runs inside the frame and gets its number, counted from 1. It may start a nested
    // MainLoop(), in which case this method is entered again for the same window before the outer
    // call returns. An empty step is skipped, as calling an empty std::function throws.
    int Run() override
    {
        ++frames;
        if (step)
            step(frames);
        return XWin::Run();
    }
    int frames = 0;
    std::function<void(int)> step;
};

class UiModal : public korvane_test::UiTest {
protected:
    // The tests of this class steer the loops through Looper::step instead of keys and mouse.
    void SetUp() override
    {
        UiTest::SetUp();
        // The loop polls no devices here.
        SAFE_DELETE(engine->pInput);
    }
    Looper* looper()
    {
        auto* w = new Looper;
        root()->Add(w);
        return w;
    }
};

} // namespace

TEST_F(UiModal, BreakLoopEndsTheInnermostLoopOnly)
{
    Looper* outer = looper();
    Looper* inner = looper();
    std::vector<std::string> journal;
    int innerFramesAtStart = 0;
    outer->step = [&](int frame) {
        // The nested loop calls this step again with frames 3 to 5 while the call for frame 2 is
        // still on the stack. Comparing with exactly 2 keeps it from starting a second nested
        // loop.
        if (frame == 2) {
            journal.push_back("inner starts");
            // inner has run one frame by now: outer was added first and runs before it in the
            // pass.
            innerFramesAtStart = inner->frames;
            inner->MainLoop();
            journal.push_back("inner ended, outer " + std::to_string(outer->inModalLoop));
        }
        if (frame == 6)
            XWin::BreakLoop();
    };
    inner->step = [&](int frame) {
        // inner also runs in the outer loop's passes, where a break would end the wrong loop,
        // hence the test of inModalLoop. It started from 1, so it breaks at its frame 4, the third
        // nested one.
        if (inner->inModalLoop && frame - innerFramesAtStart == 3) {
            journal.push_back("break inner");
            XWin::BreakLoop();
        }
    };
    outer->MainLoop();
    EXPECT_EQ(journal, (std::vector<std::string>{"inner starts", "break inner", "inner ended, outer 1"}));
    // Every registered window runs in the nested passes too: frames 3 to 5
    // were the inner loop's.
    EXPECT_EQ(outer->frames, 6);
    // Frame 1 is the outer loop's, 2 to 4 are nested, 5 finishes the outer pass that the nested
    // loop interrupted, and 6 is the pass in which outer breaks.
    EXPECT_EQ(inner->frames, 6);
    EXPECT_EQ(outer->inModalLoop, 0);
    EXPECT_EQ(inner->inModalLoop, 0);
    EXPECT_EQ(engine->LoopDepth(), 0u);
}

TEST_F(UiModal, BreakLoopFromAnotherThreadEndsTheLoop)
{
    Looper* dialog = looper();
    // Written by the game thread and read by the worker, so it has to be atomic. The worker waits
    // for it so as not to call BreakLoop() before there is a loop to end.
    std::atomic<bool> running{false};
    dialog->step = [&](int) { running = true; };
    std::thread worker([&] {
        while (!running)
            std::this_thread::yield();
        XWin::BreakLoop();
    });
    dialog->MainLoop();
    // A std::thread destroyed without a join ends the program, and the worker uses locals of this
    // test.
    worker.join();
    // How many frames pass before the break depends on the thread timing, so just the lower bound
    // is checked.
    EXPECT_GE(dialog->frames, 1);
    EXPECT_EQ(dialog->inModalLoop, 0);
}

TEST_F(UiModal, QuitFromAnotherThreadEndsEveryNestedLoop)
{
    Looper* outer = looper();
    Looper* inner = looper();
    std::atomic<bool> nested{false};
    bool innerReturned = false;
    outer->step = [&](int frame) {
        // Later frames of outer run inside the nested loop and must not start it again.
        if (frame == 1) {
            inner->MainLoop();
            innerReturned = true;
        }
    };
    // Becomes true once inner runs inside its own loop, so the quit comes when both loops are
    // active. A single request has to end them both.
    inner->step = [&](int) { nested = inner->inModalLoop != 0; };
    std::thread worker([&] {
        while (!nested)
            std::this_thread::yield();
        engine->quitRequested();
    });
    outer->MainLoop();
    worker.join();
    // The inner MainLoop() returned normally into outer's step, rather than being abandoned.
    EXPECT_TRUE(innerReturned);
    EXPECT_EQ(engine->LoopDepth(), 0u);
}
