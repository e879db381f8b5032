// Window messages, and the keyboard and the mouse routed to the toolkit's
// windows.

#include "Shared/WindowsCompat/Shell/WinMessages.h"
#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "Shared/WindowsCompat/Sound/DSoundTypes.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enGUI.h"
#include "engine/core/input/enInput.h"
#include "engine/core/sound/enSoundManager.h"
#include "engine/core/framework/enTimer.h"

namespace Windows {

namespace {

enum : unsigned {
    kWmSize = 5,
    kWmClose = 16,
    kWmEraseBkgnd = 20,
    kWmActivateApp = 28,
    kWmSetCursor = 32,
    kWmChar = 258,
    kWmSysCommand = 274,
    kWmPowerBroadcast = 536,
};

const long kBroadcastQueryDeny = 0x424D5144;

bool isSwallowedInFullScreen(unsigned command)
{
    // Windows uses the low four bits of a system command itself, so they are masked off: 0xF012, a
    // move begun with the mouse, becomes 0xF010 and matches.
    switch (command & 0xFFF0) {
    case 0xF000: // SC_SIZE
    case 0xF010: // SC_MOVE
    case 0xF030: // SC_MAXIMIZE
    case 0xF100: // SC_KEYMENU
    case 0xF170: // SC_MONITORPOWER
        return true;
    default:
        return false;
    }
}

// Key codes of the keyboard device.
enum : int { kReturn = 28, kTab = 15, kLeftOption = 56, kRightOption = 184, kCommand = 240 };

} // namespace

// Messages answered here return at once; only those that leave the switch by break get the default
// handling.
long enEngine::MsgProc(HWND hWnd, unsigned message, unsigned wParam, long lParam)
{
    switch (message) {
    case kWmSize:
        bMinimized = wParam == 1 ? 1 : 0;
        return 1;
    case kWmEraseBkgnd:
        // Tells Windows that the background is already erased, so the default handler does not
        // paint over the picture.
        return 1;
    case kWmClose:
        // Only flags the close and posts the quit message. The default handler, which would
        // destroy the window, is not reached.
        bCloseRequested = 1;
        PostQuitMessage(0);
        return 0;
    case kWmActivateApp:
        bActive = wParam == 1 ? 1 : 0;
        SetAcquire(bActive);
        if (bActive) {
            readSoundSettings();
        } else {
            // Mutes by overwriting the volumes in Params without saving them, so the stored
            // settings survive and the branch above can read them again on activation. A volume of
            // 0 gives log10(1) = 0 and so the level -10000.
            Params.MusicVolume = Params.FXVolume = Params.GUIVolume = 0.0f;
            Params.MusicLevel = Params.FXLevel = Params.GUILevel = floatVolumeToD3Dvolume(0.0f);
        }
        commitSoundLevels();
        return 0;
    case kWmSetCursor: {
        SetCursor(nullptr);
        bool software = Params.SoftwareCursor != 0;
        ShowCursor(software ? FALSE : TRUE);
        if (pDevice) {
            pDevice->SetHardwareCursor(software ? 0 : 1);
            if (pDevice->GetDevice())
                pDevice->GetDevice()->ShowCursor(software ? FALSE : TRUE);
        }
        // A non-zero answer ends the cursor handling, so Windows does not put the window class's
        // cursor back.
        return 1;
    }
    case kWmChar:
        if (pGUI && pGUI->GetFocused())
            pGUI->GetFocused()->onChar(static_cast<int>(wParam));
        return 0;
    case kWmSysCommand:
        // In a window these commands keep their usual effect through the default handler; in full
        // screen they are dropped.
        if (IsFullScreen() && isSwallowedInFullScreen(wParam))
            return 1;
        break;
    case kWmPowerBroadcast:
        // Each power broadcast gets this answer, whatever event wParam names.
        return kBroadcastQueryDeny;
    default:
        break;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

void enEngine::HandleKeyboard()
{
    if (!pInput)
        return;
    const enKeyboard& kb = pInput->Keyboard;
    // Command, Option and Return switch between full screen and window. Return must be newly
    // pressed, so holding the keys does not toggle again on each pass, and the early return keeps
    // the press from the focused window.
    if (kb.isDown(kCommand) && kb.isDown(kLeftOption) && kb.isNewDown(kReturn)) {
        enEngineParams p = Params;
        p.FullScreen = p.FullScreen ? 0 : 1;
        ApplySettings(&p);
        return;
    }
    if ((kb.isDown(kRightOption) || kb.isDown(kLeftOption)) && kb.isNewDown(kTab))
        return;
    // Reports at most one key press per call: the first new key ends the search, even when several
    // went down together or no window has the focus.
    for (int key = 0; key < 256; ++key) {
        if (kb.isNewDown(key)) {
            if (pGUI && pGUI->GetFocused())
                pGUI->GetFocused()->onAnyKeyDown();
            return;
        }
    }
}

// Finds the window under the pointer, or the one that captured the mouse, and sends it movement,
// then enter and leave, then buttons. That order lets a window learn that the mouse came in before
// it gets a press.
void enEngine::HandleMouse()
{
    if (!pGUI || !pInput)
        return;
    enGUIWindow* root = pGUI->HitRoot();
    if (!root)
        return;
    const enMouse& mouse = pInput->Mouse;
    POINT pt{mouse.x, mouse.y};
    // This frame's movement, whether the device reports positions or moves.
    POINT delta{mouse.lX, mouse.lY};
    XPtr<enGUIWindow> top(pGUI->GetTopWindow(root, pt));
    // The first call has no earlier point; starting from the current one makes the first drag
    // distance 0 instead of a jump from (0, 0).
    if (!bCaptureCoordSet) {
        CaptureCoord = pt;
        bCaptureCoordSet = true;
    }
    if (enGUIWindow* captured = pGUI->GetCaptured()) {
        POINT at = pt;
        // The distance counts from the previous drag step or the press: from (100, 80) to (112,
        // 75) gives (12, -5).
        POINT moved{pt.x - CaptureCoord.x, pt.y - CaptureCoord.y};
        captured->onMouseDrag(&at, &moved);
        CaptureCoord = pt;
        top = captured;
        // Making the captured window the last one too keeps the comparison below equal, so no
        // enter or leave is sent during a drag.
        pGUI->SetLastTop(captured);
    } else if (top) {
        POINT at = pt;
        top->onMouseMove(&at, &delta);
    }
    if (top)
        grSetCursor(top->GetCursorType());
    enGUIWindow* last = pGUI->GetLastTop();
    if (top.get() != last) {
        if (last)
            last->onMouseOut();
        if (top)
            top->onMouseIn();
    }
    if (top)
        routeButtons(top.get(), pt);
    pGUI->SetLastTop(top.get());
    if (top && pTimer)
        top->Touch(enTimer::m_lastFrameTime);
}

// Relies on HandleMouse having checked pGUI, pInput and top. During a capture top is the captured
// window, wherever the pointer is.
void enEngine::routeButtons(enGUIWindow* top, POINT pt)
{
    const enMouse& mouse = pInput->Mouse;
    // Each handler gets its own copy of the point.
    POINT at = pt;
    if (mouse.isNewDown(0)) {
        // Flag 0x8 makes a window capture the mouse on a left press. CaptureCoord is set to the
        // press point so that the first drag step is measured from there.
        if (top->GetFlags() & 0x8) {
            pGUI->SetCaptured(top);
            CaptureCoord = pt;
        }
        // The focus goes to the nearest window with flag 0x4, starting at the pressed one and
        // climbing its parents. If none has it, the focus stays where it was.
        for (enGUIWindow* w = top; w; w = w->GetParent()) {
            if (w->GetFlags() & 0x4) {
                pGUI->SetFocused(w);
                break;
            }
        }
        top->onLeftButtonDown(&(at = pt));
    } else if (mouse.isReleased(0)) {
        // The capture ends before the handler runs, yet the window that held it still gets the
        // release, even if the pointer has left it.
        pGUI->SetCaptured(nullptr);
        top->onLeftButtonUp(&(at = pt));
    }
    if (mouse.isNewDown(2))
        top->onMidButtonDown(&(at = pt));
    else if (mouse.isReleased(2))
        top->onMidButtonUp(&(at = pt));
    if (mouse.isNewDown(1))
        top->onRightButtonDown(&(at = pt));
    else if (mouse.isReleased(1))
        top->onRightButtonUp(&(at = pt));
    // The handler is given only the point; the amount in lZ is not passed along.
    if (mouse.lZ != 0)
        top->onMouseWheel(&(at = pt));
}

} // namespace Windows
