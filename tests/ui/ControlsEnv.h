#pragma once
// A headless engine for the controls' tests: timer, input, resource cache
// over the build's resources folder, the GUI fonts and the button table,
// the toolkit installed as the engine's GUI and an 800 x 600 root window.
// The test drives the clock, the keys and the mouse; frame() runs one pass
// of input, the GUI and drawing as the engine's loop does.

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/input/enInput.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "support/TestSupport.h"
#include "ui/XLocalButton.h"
#include "ui/XWin.h"

namespace korvane_test {

class ControlsEnv : public ::testing::Test {
protected:
    static long long& clockMs()
    {
        static long long ms = 1000;
        return ms;
    }
    static long long readClock() { return clockMs(); }

    void SetUp() override
    {
        using namespace Windows;
        cd = std::make_unique<ScopedChdir>(resourcesDir());
        savedCounter = enTimer::ReadCounter;
        enTimer::ReadCounter = readClock;
        clockMs() = 1000;
        engine = std::make_unique<enEngine>();
        engine->pTimer = new enTimer();
        engine->pInput = new enInput();
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine->pResourceManager = new enResourceManager();
        enTimer::m_lastFrameDelta = 0.02f;
        enTimer::TimeScale = 1.0f;
        static bool buttonsLoaded = false;
        if (!buttonsLoaded) {
            XLocalButton::BaseInit();
            buttonsLoaded = true;
        }
        XWin::Init();
        XWin::InstallGUI();
        XRect screen{0, 0, 800, 600};
        root = new XWin(&screen);
        XWin::main = root;
    }

    void TearDown() override
    {
        using namespace Windows;
        XWin::ChangeFocus(nullptr);
        XWin::captured = nullptr;
        XWin::last_top = nullptr;
        XWin::main = nullptr;
        if (root) {
            root->Invalidate();
            root = nullptr;
        }
        XWin::UninstallGUI();
        XWin::Finit();
        engine.reset();
        enTimer::ReadCounter = savedCounter;
        cd.reset();
    }

    Windows::enKeyboard& keyboard() { return engine->pInput->Keyboard; }
    Windows::enMouse& mouse() { return engine->pInput->Mouse; }

    void keyDown(int key) { keyboard().keys[key] = 0x80; }
    void keyUp(int key) { keyboard().keys[key] = 0; }
    void moveMouse(int x, int y)
    {
        mouse().lX = x - mouse().x;
        mouse().lY = y - mouse().y;
        mouse().x = x;
        mouse().y = y;
    }
    void leftButton(bool down) { mouse().rgbButtons[0] = down ? 0x80 : 0; }
    void wheel(int z) { mouse().lZ = z; }

    // One pass: keys and mouse to the toolkit, the GUI pass, then the
    // drawing of the root; the clock moves on by ms afterwards and this
    // frame's input becomes the previous one.
    void frame(int ms = 20)
    {
        using namespace Windows;
        enTimer::m_lastFrameDelta = float(ms) / 1000.0f;
        engine->HandleKeyboard();
        engine->HandleMouse();
        XWin::RunGUI();
        XWin::RunGUIOnce();
        if (XWin::main)
            XWin::main->onDraw();
        for (int k = 0; k < 256; ++k)
            keyboard().prevKeys[k] = keyboard().keys[k];
        for (int b = 0; b < 4; ++b)
            mouse().prevButtons[b] = mouse().rgbButtons[b];
        mouse().lX = mouse().lY = mouse().lZ = 0;
        clockMs() += ms;
    }

    // Clicks at (x, y): press in one frame, release in the next.
    void click(int x, int y)
    {
        moveMouse(x, y);
        leftButton(true);
        frame();
        leftButton(false);
        frame();
    }

    std::unique_ptr<ScopedChdir> cd;
    std::unique_ptr<Windows::enEngine> engine;
    long long (*savedCounter)() = nullptr;
    Windows::XWin* root = nullptr;
};

} // namespace korvane_test
