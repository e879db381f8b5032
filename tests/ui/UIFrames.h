#pragma once
// The toolkit over a real frame loop, headless: an engine without a device
// whose keyboard and mouse are scripted devices fed by the test, a resource
// cache over the build's resources folder (the current folder) with the GUI
// fonts, the toolkit installed as its GUI, a root window of 800 x 600, the
// game's text and button tables, and private settings. Events are taken one
// per frame from each device, and the keys wait for the mouse's events
// queued before them, so a test queues a whole exchange in order before it
// starts a modal loop. A watchdog
// quits the loop when a dialog is not ended within a few hundred frames.

#include <cstring>
#include <deque>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"
#include "ui/XWin.h"

namespace korvane_test {

// A DirectInput device that hands out queued events, one per read; a move
// entry makes one read find nothing and puts the mouse at (dwData,
// dwTimeStamp), which the engine then reads as the mouse's state.
class ScriptedInputDevice : public Quorvel::IDirectInputDeviceImp {
public:
    static const Windows::DWORD MOVE = 0xFFFF;
    static const Windows::DWORD EMPTY = 0xFFFE;

    std::deque<Windows::DIDEVICEOBJECTDATA> events;
    Windows::DIMOUSESTATE state{};

    Windows::HRESULT GetDeviceData(Windows::DWORD, Windows::DIDEVICEOBJECTDATA* records,
                                   Windows::DWORD* count, Windows::DWORD) override
    {
        *count = 0;
        if (events.empty())
            return 0;
        const Windows::DIDEVICEOBJECTDATA e = events.front();
        events.pop_front();
        if (e.dwOfs == EMPTY)
            return 0;
        if (e.dwOfs == MOVE) {
            state.lX = static_cast<Windows::LONG>(e.dwData);
            state.lY = static_cast<Windows::LONG>(e.dwTimeStamp);
        } else {
            records[0] = e;
            *count = 1;
        }
        return 0;
    }
    Windows::HRESULT GetDeviceState(Windows::DWORD, void* out) override
    {
        *static_cast<Windows::DIMOUSESTATE*>(out) = state;
        state.lZ = 0;
        return 0;
    }
};

// Runs a step at every GUI pass.
class FrameScript : public Windows::XWin {
public:
    std::function<void()> step;
    int frames = 0;
    int Run() override
    {
        ++frames;
        if (step)
            step();
        return 0;
    }
};

class UIFrames : public ::testing::Test {
protected:
    static const int WATCHDOG_FRAMES = 400;

    void SetUp() override
    {
        loadTables();
        cd = std::make_unique<ScopedChdir>(resourcesDir());
        Windows::XScrData::SetResolution(800, 600);
        engine = std::make_unique<Windows::enEngine>();
        engine->bActive = 1;
        engine->pFileSystemManager = new Windows::enFileSystemManager("data\\*.dat");
        engine->pResourceManager = new Windows::enResourceManager();
        Windows::XWin::Init();
        engine->pInput = new Windows::enInput();
        engine->pInput->Keyboard.pDevice = &keyboard;
        engine->pInput->Mouse.pDevice = &mouse;
        engine->pInput->Mouse.bAbsolute = true;
        Windows::XWin::InstallGUI();
        Windows::XRect screen{0, 0, 800, 600};
        Windows::XWin::main = new Windows::XWin(&screen);
        Windows::intrusive_ptr_release(Windows::XWin::main.get());  // main holds it
        script = new FrameScript();
        script->step = [this] {
            if (script->frames > WATCHDOG_FRAMES && engine)
                engine->quitRequested();
        };
    }

    void TearDown() override
    {
        if (script)
            script->Invalidate();
        script = nullptr;
        Windows::XWin::focused = nullptr;
        Windows::XWin::captured = nullptr;
        Windows::XWin::last_top = nullptr;
        Windows::XWin::exclusive.clear();
        Windows::XWin::windows_run_once.clear();
        if (Windows::XWin::main) {
            Windows::XWin* root = Windows::XWin::main.get();
            Windows::intrusive_ptr_add_ref(root);  // the creator's reference, which Invalidate drops
            Windows::XWin::main = nullptr;
            root->Invalidate();
        }
        // Windows a test left outside the tree go too.
        const Windows::XWinList left = Windows::XWin::reg_windows;
        for (const Windows::XPtr<Windows::XWin>& win : left)
            if (win->isValid && !win->parent)
                win->Invalidate();
        Windows::XWin::UninstallGUI();
        Windows::XWin::Finit();
        engine->pInput->Keyboard.pDevice = nullptr;
        engine->pInput->Mouse.pDevice = nullptr;
        engine.reset();
        cd.reset();
    }

    // Drops the queued events and lets go of every key and button.
    void resetInput()
    {
        keyboard.events.clear();
        mouse.events.clear();
        engine->pInput->Keyboard.flushInput();
        std::memset(engine->pInput->Mouse.rgbButtons, 0, sizeof engine->pInput->Mouse.rgbButtons);
        std::memset(engine->pInput->Mouse.prevButtons, 0, sizeof engine->pInput->Mouse.prevButtons);
    }

    // Presses and lets go of a key in two frames.
    void key(int code)
    {
        align(keyboard, mouse);
        keyboard.events.push_back({static_cast<Windows::DWORD>(code), 0x80, 0, 0, 0});
        keyboard.events.push_back({static_cast<Windows::DWORD>(code), 0, 0, 0, 0});
    }
    // Holds `held` while code is pressed and let go.
    void chord(int held, int code)
    {
        align(keyboard, mouse);
        keyboard.events.push_back({static_cast<Windows::DWORD>(held), 0x80, 0, 0, 0});
        key(code);
        keyboard.events.push_back({static_cast<Windows::DWORD>(held), 0, 0, 0, 0});
    }
    // The mouse moves to (x, y) (one frame), presses (one frame), and lets
    // go, at (upX, upY) after one frame of moving there when that differs.
    void click(int x, int y) { clickFrom(x, y, x, y); }
    void clickFrom(int x, int y, int upX, int upY)
    {
        align(mouse, keyboard);
        moveTo(x, y);
        mouse.events.push_back({DIMOFS_BUTTON0, 0x80, 0, 0, 0});
        if (upX != x || upY != y)
            moveTo(upX, upY);
        mouse.events.push_back({DIMOFS_BUTTON0, 0, 0, 0, 0});
    }
    void moveTo(int x, int y)
    {
        mouse.events.push_back({ScriptedInputDevice::MOVE, static_cast<Windows::DWORD>(x),
                                static_cast<Windows::DWORD>(y), 0, 0});
    }

    std::unique_ptr<ScopedChdir> cd;  // in the resources folder
    std::unique_ptr<Windows::enEngine> engine;
    ScriptedInputDevice keyboard;
    ScriptedInputDevice mouse;
    FrameScript* script = nullptr;
    PrefsTestEnv prefs;

private:
    // Pads `late` with empty reads until the events queued on `early` have
    // come.
    static void align(ScriptedInputDevice& late, const ScriptedInputDevice& early)
    {
        while (late.events.size() < early.events.size())
            late.events.push_back({ScriptedInputDevice::EMPTY, 0, 0, 0, 0});
    }

    static void loadTables()
    {
        static bool loaded = false;
        if (loaded)
            return;
        ScopedChdir here(resourcesDir());
        Windows::XWin::BaseInit();
        Windows::XLocalButton::BaseInit();
        loaded = true;
    }
};

} // namespace korvane_test
