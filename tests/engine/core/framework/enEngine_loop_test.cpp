// The frame loop without a device: nested loops and their break flags, the
// quit request from another thread, the limit of caught failures, window
// messages, and the mouse routed to the toolkit's windows.

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enGUI.h"
#include "engine/core/input/enInput.h"
#include "support/PrefsTestEnv.h"

using namespace Windows;

namespace {

// A toolkit whose pass runs a test's step.
class ScriptedGUI : public enGUI {
public:
    std::function<void()> step;
    int passes = 0;
    std::vector<std::string> log;
    XPtr<enGUIWindow> root, captured, focused, lastTop;
    std::function<enGUIWindow*(POINT)> hit;

    void RunGUI() override
    {
        // Counted before the step runs, so a pass whose step throws still counts; the failure
        // tests need this to arrive at 49.
        ++passes;
        if (step)
            step();
    }
    void RunIdle() override {}
    void onChangeResolution(int w, int h) override { log.push_back("resolution " + std::to_string(w) + "x" + std::to_string(h)); }
    enGUIWindow* HitRoot() override { return root.get(); }
    enGUIWindow* GetTopWindow(enGUIWindow*, POINT pt) override { return hit ? hit(pt) : nullptr; }
    enGUIWindow* GetCaptured() override { return captured.get(); }
    void SetCaptured(enGUIWindow* w) override { captured = w; }
    enGUIWindow* GetFocused() override { return focused.get(); }
    void SetFocused(enGUIWindow* w) override;
    enGUIWindow* GetLastTop() override { return lastTop.get(); }
    void SetLastTop(enGUIWindow* w) override { lastTop = w; }
};

class FakeWindow : public enGUIWindow {
public:
    FakeWindow(ScriptedGUI& gui, std::string name, unsigned flags, FakeWindow* parent = nullptr)
        : gui(gui), name(std::move(name)), flags(flags), parent(parent)
    {
    }
    unsigned GetFlags() override { return flags; }
    int GetCursorType() override { return 0; }
    enGUIWindow* GetParent() override { return parent; }
    // Logs the second point, d, which carries the movement since the last frame; the position in
    // the first point goes unused.
    int onMouseMove(POINT*, POINT* d) override { return say("move " + std::to_string(d->x) + "," + std::to_string(d->y)); }
    int onMouseDrag(POINT*, POINT* d) override { return say("drag " + std::to_string(d->x) + "," + std::to_string(d->y)); }
    int onMouseIn() override { return say("in"); }
    int onMouseOut() override { return say("out"); }
    int onLeftButtonDown(POINT*) override { return say("down"); }
    int onLeftButtonUp(POINT*) override { return say("up"); }
    int onRightButtonDown(POINT*) override { return say("rdown"); }
    int onRightButtonUp(POINT*) override { return say("rup"); }
    int onMidButtonDown(POINT*) override { return say("mdown"); }
    int onMidButtonUp(POINT*) override { return say("mup"); }
    int onMouseWheel(POINT*) override { return say("wheel"); }
    int onAnyKeyDown() override { return say("key"); }
    int onChar(int ch) override { return say("char " + std::to_string(ch)); }
    int onGetFocus() override { return say("focus"); }
    int onLostFocus() override { return say("blur"); }
    void Touch(float) override {}

private:
    int say(const std::string& what)
    {
        gui.log.push_back(name + " " + what);
        return 0;
    }
    ScriptedGUI& gui;
    std::string name;
    unsigned flags;
    FakeWindow* parent;
};

// The old window is told of its loss while focused still holds a reference to it, and the new one
// is stored before it is told. A null w just clears the focus.
void ScriptedGUI::SetFocused(enGUIWindow* w)
{
    if (focused)
        focused->onLostFocus();
    focused = w;
    if (w)
        w->onGetFocus();
}

// Puts the scripted toolkit and a recording exit function into the engine's static hooks and takes
// them out again afterwards. The failure count is static too, so it is zeroed, or failures from
// one test would count towards the limit in the next.
class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        enEngine::SetGUI(&gui);
        engine.bActive = 1;
        enEngine::something_wrong_happen_count = 0;
        savedExit = enEngine::ExitProcess;
        enEngine::ExitProcess = &recordExit;
        exitStatus = -1;
    }
    void TearDown() override
    {
        enEngine::SetGUI(nullptr);
        enEngine::ExitProcess = savedExit;
        enEngine::something_wrong_happen_count = 0;
    }

    // Unlike a real exit this returns to the loop, so it also requests the quit; without that, a
    // step that throws on every pass would keep the loop running. ExitProcess is a plain function
    // pointer, hence the static function that finds its engine through theEngine.
    static void recordExit(int status)
    {
        exitStatus = status;
        enEngine::theEngine->quitRequested();
    }

    static int exitStatus;
    void (*savedExit)(int) = nullptr;
    ScriptedGUI gui;
    enEngine engine;
};

int FrameLoop::exitStatus = -1;

TEST_F(FrameLoop, BreakEndsOnlyTheInnerLoopAndQuitEndsAll)
{
    int innerPasses = 0, outerPassesAfterInner = 0;
    bool innerDone = false;
    gui.step = [&] {
        // The depth check keeps nested passes out of this branch. The order is one pass here,
        // three at depth 2 until BreakLoop, then two more at depth 1, the second of which quits.
        if (!innerDone && engine.LoopDepth() == 1) {
            engine.MainLoop();
            innerDone = true;
            return;
        }
        if (engine.LoopDepth() == 2) {
            if (++innerPasses == 3)
                engine.BreakLoop();
            return;
        }
        if (++outerPassesAfterInner == 2)
            engine.quitRequested();
    };
    engine.MainLoop();
    EXPECT_EQ(innerPasses, 3);
    EXPECT_EQ(outerPassesAfterInner, 2);
    EXPECT_EQ(engine.LoopDepth(), 0u);
    EXPECT_EQ(engine.bCloseRequested, 1);
}

TEST_F(FrameLoop, QuitFromAnotherThreadEndsNestedLoops)
{
    bool nested = false;
    std::thread quitter;
    gui.step = [&] {
        // The flag is set first because the nested loop calls this same step again; a second entry
        // would assign to a thread not yet joined, which makes std::thread terminate the program.
        if (!nested) {
            nested = true;
            quitter = std::thread([&] { engine_quitRequested(); });
            engine.MainLoop();
        }
    };
    engine.MainLoop();
    quitter.join();
    EXPECT_EQ(engine.LoopDepth(), 0u);
    EXPECT_EQ(engine.bQuit, 1);
}

// MainLoop catches the exception of each pass. At the 49th it calls ExitProcess with 1, and
// recordExit then requests the quit that lets MainLoop return.
TEST_F(FrameLoop, TheFortyNinthCaughtFailureEndsTheProcessWithAFailureStatus)
{
    gui.step = [] { throw std::runtime_error("toolkit"); };
    engine.MainLoop();
    EXPECT_EQ(exitStatus, 1);
    EXPECT_EQ(enEngine::something_wrong_happen_count, 49);
    EXPECT_EQ(gui.passes, 49);
}

TEST_F(FrameLoop, FortyEightFailuresDoNotEndIt)
{
    gui.step = [&] {
        if (gui.passes <= 48)
            throw std::runtime_error("toolkit");
        engine.quitRequested();
    };
    engine.MainLoop();
    EXPECT_EQ(exitStatus, -1);
    EXPECT_EQ(gui.passes, 49);
}

TEST_F(FrameLoop, WindowMessages)
{
    const struct {
        unsigned message, wParam;
        long result;
    } cases[] = {
        {5, 1, 1},           // minimised
        {20, 0, 1},          // erase background
        {536, 0, 0x424D5144}, // power broadcast: refused
        {274, 0xF100, 0},    // key menu, windowed: default handling
    };
    // The order of the rows matters: the first sets bMinimized, and the three after it must leave
    // it at 1 for the check below.
    for (const auto& c : cases)
        EXPECT_EQ(engine.MsgProc(nullptr, c.message, c.wParam, 0), c.result) << c.message;
    EXPECT_EQ(engine.bMinimized, 1);
    engine.MsgProc(nullptr, 5, 0, 0);
    EXPECT_EQ(engine.bMinimized, 0);
    engine.MsgProc(nullptr, 16, 0, 0);
    EXPECT_EQ(engine.bCloseRequested, 1);
}

TEST_F(FrameLoop, CommandOptionReturnTogglesFullScreenOncePerPress)
{
    korvane_test::PrefsTestEnv prefs;
    engine.pInput = new enInput();
    enKeyboard& kb = engine.pInput->Keyboard;
    // Plays one keyboard frame: the current keys become the previous ones before the new set is
    // written, so a key held over two calls is down in both arrays and is not a new press.
    auto press = [&](std::initializer_list<int> held) {
        std::copy(kb.keys, kb.keys + 256, kb.prevKeys);
        std::fill(kb.keys, kb.keys + 256, 0);
        for (int key : held)
            kb.keys[key] = 0x80;
        engine.HandleKeyboard();
    };
    press({240, 56, 28});
    EXPECT_EQ(engine.Params.FullScreen, 1);
    press({240, 56, 28}); // held: no second toggle
    EXPECT_EQ(engine.Params.FullScreen, 1);
    press({240, 56});
    press({240, 56, 28});
    EXPECT_EQ(engine.Params.FullScreen, 0);
}

TEST_F(FrameLoop, OneNewKeyReachesTheFocusedWindowPerFrame)
{
    engine.pInput = new enInput();
    enKeyboard& kb = engine.pInput->Keyboard;
    auto* focus = new FakeWindow(gui, "focus", 0);
    // Assigned directly rather than through SetFocused, so that no focus event gets into the log
    // compared below.
    gui.focused = focus;
    // The new window starts with one reference and focused added a second; dropping the creator's
    // leaves the toolkit as its owner.
    intrusive_ptr_release(focus);
    kb.keys[30] = kb.keys[31] = 0x80;
    engine.HandleKeyboard();
    EXPECT_EQ(gui.log, std::vector<std::string>{"focus key"});
    // Option held with a new Tab: nothing this frame.
    std::copy(kb.keys, kb.keys + 256, kb.prevKeys);
    kb.keys[56] = kb.keys[15] = 0x80;
    engine.HandleKeyboard();
    EXPECT_EQ(gui.log.size(), 1u);
}

// Mouse routing: the engine reads its input object, which the tests fill.
class MouseRouting : public FrameLoop {
protected:
    void SetUp() override
    {
        FrameLoop::SetUp();
        engine.pInput = new enInput();
        // The flags decide who takes the focus: the click test expects a press on other, with
        // flags 0, to pass it up to root, with flags 0x4.
        root = make("root", 0x4, nullptr);
        button = make("button", 0x8, root.get());
        other = make("other", 0, root.get());
        gui.root = root.get();
        gui.hit = [this](POINT pt) -> enGUIWindow* { return pt.x < 100 ? button.get() : other.get(); };
    }
    // The fixture's hold is the window's only reference.
    XPtr<FakeWindow> make(const char* name, unsigned flags, FakeWindow* parent)
    {
        auto* w = new FakeWindow(gui, name, flags, parent);
        // Takes the second reference before the creator's is released; the other way round the
        // count would reach zero and delete the window.
        XPtr<FakeWindow> held(w);
        intrusive_ptr_release(w);
        return held;
    }
    // Plays one mouse frame. The old buttons are saved before the new state is written, and the
    // delta is taken before the position is overwritten: going from x 10 to x 150 gives lX 140.
    void frame(LONG x, LONG y, bool left)
    {
        enMouse& m = engine.pInput->Mouse;
        std::copy(m.rgbButtons, m.rgbButtons + 4, m.prevButtons);
        m.rgbButtons[0] = left ? 0x80 : 0;
        m.lX = x - m.x;
        m.lY = y - m.y;
        m.x = x;
        m.y = y;
        engine.HandleMouse();
    }
    XPtr<FakeWindow> root, button, other;
};

// The press at 10,10 captures button. Moving to 150,20 is over other, yet button gets the drag of
// 140,10, then one of 10,0 and the release. The out and in events held back meanwhile come with
// the first frame after that, behind the move.
TEST_F(MouseRouting, CaptureSuppressesInAndOutUntilRelease)
{
    frame(10, 10, false);
    frame(10, 10, true);
    gui.log.clear();
    frame(150, 20, true);   // dragged over the other window
    frame(160, 20, false);  // released there
    EXPECT_EQ(gui.log, (std::vector<std::string>{"button drag 140,10", "button drag 10,0", "button up"}));
    gui.log.clear();
    frame(170, 20, false);
    EXPECT_EQ(gui.log, (std::vector<std::string>{"other move 10,0", "button out", "other in"}));
}

// The press at x 150 hits other, whose parent root takes the focus. The focus event comes before
// the button event, and the mouse has not moved, so the move reads 0,0.
TEST_F(MouseRouting, ClickGivesTheFocusToTheNearestAncestorThatTakesIt)
{
    frame(150, 10, false);
    gui.log.clear();
    frame(150, 10, true);
    EXPECT_EQ(gui.log, (std::vector<std::string>{"other move 0,0", "root focus", "other down"}));
    EXPECT_EQ(gui.focused.get(), root.get());
}

TEST_F(MouseRouting, MovementIsTheDeltaNotThePosition)
{
    frame(300, 200, false);
    gui.log.clear();
    frame(300, 200, false);
    EXPECT_EQ(gui.log, std::vector<std::string>{"other move 0,0"});
}

} // namespace

namespace {

TEST(EngineStats, OverlayLinesShowTheDeviceCountersWhichThenStartAgain)
{
    enEngine engine;
    engine.pDevice = new enDevice();
    engine.pDevice->Stats[enDevice::STAT_PRIMITIVES] = 120;
    engine.pDevice->Stats[enDevice::STAT_RENDER_STATES_SKIPPED] = 7;
    engine.drawStats();
    EXPECT_FALSE(engine.Info[1].shown); // the profiler is off
    enEngine::ProfilerStatus = 1;
    // The 120 set above still shows here, so the earlier call with the profiler off must have left
    // the counters alone; this call prints them and then clears them.
    engine.drawStats();
    enEngine::ProfilerStatus = 0;
    EXPECT_STREQ(engine.Info[1].text, "Polygons:120");
    EXPECT_EQ(engine.Info[2].x, 250);
    EXPECT_STREQ(engine.Info[10].text, "RSAtt:7");
    EXPECT_EQ(engine.Info[10].y, 100);
    EXPECT_STREQ(engine.Info[19].text, "boxes:1");
    EXPECT_EQ(engine.pDevice->Stats[enDevice::STAT_PRIMITIVES], 0u);
}

} // namespace
