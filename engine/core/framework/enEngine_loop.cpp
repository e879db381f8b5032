// The frame loop: guarded steps, nested loops and their break flags, and
// the limit of caught failures.

#include <exception>
#include <thread>

#include "Shared/WindowsCompat/Shell/DirectInput.h"
#include "Shared/WindowsCompat/Shell/WinMessages.h"
#include "Shared/WindowsCompat/Shell/WinTime.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/core/framework/enGUI.h"
#include "engine/core/input/enInput.h"
#include "engine/core/framework/enProfiler.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/core/framework/enTimer.h"
#include "include/XSmartLog.h"

namespace Windows {

// Runs one step of a pass and swallows whatever it throws, so the steps after it still run. Each
// failure is logged and added to the count that MainLoop compares with CRITICAL_ERROR_LIMIT.
template <class Step>
void enEngine::guarded(const char* failure, Step step)
{
    try {
        step();
    } catch (...) {
        XSmartLog::WriteError("%s", failure);
        ++something_wrong_happen_count;
    }
}

// The front flag belongs to the innermost running loop. The list must not be empty here, which
// MainLoop ensures by pushing its flag before the first call.
bool enEngine::loopShouldEnd()
{
    std::lock_guard<std::mutex> lock(mBreakFlagsMutex);
    return lstBreakFlags.front() || bQuit;
}

size_t enEngine::LoopDepth()
{
    std::lock_guard<std::mutex> lock(mBreakFlagsMutex);
    return lstBreakFlags.size();
}

// Each call, nested ones included, puts its own flag at the front and removes it on the way out,
// so the outer loop's flag is in front again when an inner loop returns.
int enEngine::MainLoop()
{
    {
        // The inner scope releases the mutex before the loop starts: loopShouldEnd locks it again,
        // and a std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> lock(mBreakFlagsMutex);
        lstBreakFlags.push_front(false);
    }
    while (!loopShouldEnd()) {
        // Checked once per pass with a strict comparison: with a limit of 10, the eleventh caught
        // failure ends the process.
        if (something_wrong_happen_count > CRITICAL_ERROR_LIMIT) {
            XSmartLog::WriteError("FATAL: To lot of critical errors! Exiting.");
            ExitProcess(1);
            break;
        }
        framePass();
    }
    std::lock_guard<std::mutex> lock(mBreakFlagsMutex);
    lstBreakFlags.pop_front();
    return 0;
}

// The keyboard and the mouse are guarded separately, so a failure in one does not cost the other
// its turn in this pass.
void enEngine::readInput()
{
    guarded("ERROR: Keyborad cheking failed.", [&] {
        if (pInput)
            pInput->Keyboard.checkIt();
        HandleKeyboard();
    });
    guarded("ERROR: Mouse cheking failed.", [&] {
        if (pInput) {
            enMouse& mouse = pInput->Mouse;
            bool held = IsFullScreen() && pDevice;
            // Set again on every pass, so leaving full screen or losing the device object puts
            // both sizes back to 0.
            mouse.nClampWidth = held ? static_cast<LONG>(pDevice->GetBackBufferDesc().Width) : 0;
            mouse.nClampHeight = held ? static_cast<LONG>(pDevice->GetBackBufferDesc().Height) : 0;
            mouse.checkIt();
            POINT pt{mouse.x, mouse.y};
            GetCursorPos(&pt);
            // The old position has to be saved before pt replaces it, since the difference between
            // the two is the movement of this pass.
            mouse.prevX = mouse.x;
            mouse.prevY = mouse.y;
            mouse.x = pt.x;
            mouse.y = pt.y;
            if (pDevice && pDevice->GetDevice())
                pDevice->GetDevice()->SetCursorPosition(pt.x, pt.y, 1);
        }
        HandleMouse();
    });
    sendWindowMessages(&WndProc);
    giveOSTime(0);
}

// One pass of the loop. A minimized window gets only the toolkit's idle work; an inactive but
// visible one skips input and still runs the GUI and draws. Window messages are delivered in every
// case.
void enEngine::framePass()
{
    // Copied once at the top, so a change of ProfilerStatus during the pass reaches the profiler
    // with the next one.
    if (enProfiler::Profiler)
        enProfiler::Profiler->nStatus = ProfilerStatus;
    enProfiler::Start("enRenderer::MainLoop");
    if (bMinimized) {
        giveOSTime(1000);
        if (pGUI)
            pGUI->RunIdle();
    } else {
        if (bActive)
            readInput();
        else
            giveOSTime(100);
        enProfiler::Start("XWin::RunGUI");
        guarded("ERROR: Run GUI failed.", [&] {
            if (pGUI)
                pGUI->RunGUI();
        });
        enProfiler::End("XWin::RunGUI");
        if (pEffectsFactory)
            pEffectsFactory->updateCreatedEffects();
        enProfiler::Start("enEngine::Render()");
        guarded("ERROR: Rendering failed.", [&] { Render(); });
        enProfiler::End("enEngine::Render()");
        guarded("ERROR: Resouce manager failed.", [&] {
            if (pResourceManager)
                pResourceManager->RemoveUnused();
        });
        if (pSoundController) {
            // Caps the step handed to the sound: without a timer, a frame delta of 0.5 is passed
            // on as 0.2.
            float cap = pTimer ? pTimer->fMaxDelta : 0.2f;
            pSoundController->apiUpdate(enTimer::m_lastFrameDelta < cap ? enTimer::m_lastFrameDelta : cap);
        }
        // A negative value, the default when the profile has no CPUSharing key, skips the call; 0
        // still makes it.
        if (Params.CPUSharing >= 0)
            giveOSTime(Params.CPUSharing);
        waitForFrameTime();
    }
    sendWindowMessages(&WndProc);
    ProcessQueuedMessages();
    enProfiler::End("enRenderer::MainLoop");
}

// Returns seconds, and 0.0 without a device, which turns the waiting off. A rate outside 24 to
// 1000 counts as 60: a reported 0 gives about 0.0167, while 144 gives about 0.0069.
double enEngine::MinimumFrameTime() const
{
    if (!pDevice || !pDevice->GetDevice())
        return 0.0;
    const unsigned rate = pDevice->GetDisplayRefreshRate();
    return 1.0 / double(rate >= 24 && rate <= 1000 ? rate : 60);
}

// A swap that waits for the display has spent the time already; a window
// without one (a swap interval of 0, a driver that does not wait) would
// spin through empty frames at the full speed of a core.
void enEngine::waitForFrameTime()
{
    const double period = MinimumFrameTime();
    if (period <= 0.0)
        return;
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now();
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    // Late by more than a frame: start counting again from now.
    if (tNextFrame + step < now)
        tNextFrame = now;
    else if (tNextFrame > now)
        std::this_thread::sleep_until(tNextFrame);
    // Advancing from the due time and not from now lets a slightly late frame catch up. With a
    // step of 16 and a frame due at 100, arriving at 110 sleeps not at all and sets 116; arriving
    // at 120 restarts the count and sets 136.
    tNextFrame += step;
}

// Ends only the innermost loop, and only once its current pass is finished, because the flag is
// read between passes. Does nothing when no loop runs.
void enEngine::BreakLoop()
{
    std::lock_guard<std::mutex> lock(mBreakFlagsMutex);
    if (!lstBreakFlags.empty())
        lstBreakFlags.front() = true;
}

// Raises the flags of all nested loops, so each one ends as control returns to it. bQuit stays set
// as well, so a loop started afterwards leaves before its first pass.
void enEngine::quitRequested()
{
    std::lock_guard<std::mutex> lock(mBreakFlagsMutex);
    if (bQuit)
        return;
    for (bool& flag : lstBreakFlags)
        flag = true;
    bCloseRequested = 1;
    bQuit = 1;
}

// This platform's Win32 queue is always empty: window messages come through
// sendWindowMessages and quitting through quitRequested.
void enEngine::ProcessQueuedMessages() {}

} // namespace Windows
