#pragma once
// The window toolkit without a display: an engine with input state that the
// test sets, the toolkit installed as its GUI, a clock the test advances
// and an 800 x 600 root window. frame() runs one pass the way the frame
// loop does: keys, mouse, the GUI passes, then the drawing.

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/input/enInput.h"
#include "support/GameLogTest.h"
#include "ui/XScrData.h"
#include "ui/XWin.h"

namespace korvane_test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The game channel's level is fixed by its first line: warnings on.
        gameWarningsOn();
        savedCounter = Windows::enTimer::ReadCounter;
        clockMs() = 100000;
        Windows::enTimer::ReadCounter = &readClock;
        Windows::enTimer::m_lastFrameTime = 100.0f;
        engine = std::make_unique<Windows::enEngine>();
        engine->pInput = new Windows::enInput();
        engine->bActive = 1;
        Windows::XWin::InstallGUI();
        Windows::XScrData::SetResolution(800, 600);
        const Windows::XRect screen{0, 0, 800, 600};
        Windows::XWin::main = new Windows::XWin(&screen);
    }

    void TearDown() override
    {
        using Windows::XWin;
        XWin::focused = nullptr;
        XWin::last_top = nullptr;
        XWin::captured = nullptr;
        XWin::exclusive.clear();
        XWin::windows_run_once.clear();
        if (XWin::main && XWin::main->isValid)
            XWin::main->Invalidate();
        XWin::main = nullptr;
        // Windows a test left outside the tree go too.
        const Windows::XWinList left = XWin::reg_windows;
        for (const Windows::XPtr<XWin>& win : left)
            if (win->isValid && !win->parent)
                win->Invalidate();
        XWin::UninstallGUI();
        engine.reset();
        Windows::enTimer::ReadCounter = savedCounter;
    }

    Windows::XWin* root() { return Windows::XWin::main.get(); }
    Windows::enMouse& mouse() { return engine->pInput->Mouse; }
    Windows::enKeyboard& keys() { return engine->pInput->Keyboard; }

    // Moves the mouse; the movement is this frame's.
    void mouseTo(int x, int y)
    {
        mouse().lX = x - mouse().x;
        mouse().lY = y - mouse().y;
        mouse().x = x;
        mouse().y = y;
    }
    void leftButton(bool down) { mouse().rgbButtons[0] = down ? 0x80 : 0; }
    void key(int code, bool down) { keys().keys[code] = down ? 0x80 : 0; }

    // Advances the toolkit's clock and the engine's frame time.
    void advance(unsigned ms)
    {
        clockMs() += ms;
        Windows::enTimer::m_lastFrameTime += float(ms) / 1000.0f;
    }

    // One pass: keyboard, mouse, the GUI passes and the drawing; then this
    // frame's state becomes the previous one.
    void frame()
    {
        engine->HandleKeyboard();
        engine->HandleMouse();
        Windows::XWin::RunGUI();
        Windows::XWin::RunGUIOnce();
        Windows::XWin::DrawGUI();
        std::copy(std::begin(mouse().rgbButtons), std::end(mouse().rgbButtons), std::begin(mouse().prevButtons));
        std::copy(std::begin(keys().keys), std::end(keys().keys), std::begin(keys().prevKeys));
        mouse().lX = mouse().lY = mouse().lZ = 0;
    }

    // A click at (x, y): a frame with the button down, one with it up.
    void clickAt(int x, int y)
    {
        mouseTo(x, y);
        leftButton(true);
        frame();
        leftButton(false);
        frame();
    }

    static long long& clockMs()
    {
        static long long ms = 0;
        return ms;
    }
    static long long readClock() { return clockMs(); }

    std::unique_ptr<Windows::enEngine> engine;
    long long (*savedCounter)() = nullptr;
};

} // namespace korvane_test
