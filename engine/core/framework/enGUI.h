#pragma once
// What the frame loop needs of the window toolkit and the game screen. The
// toolkit installs an enGUI (enEngine::SetGUI) and its windows derive from
// enGUIWindow; with none installed the loop runs, routes no input and draws
// only the engine's own frame.

#include "include/RefCounted.h"
#include "Shared/WindowsCompat/WinTypes.h"

namespace Windows {

// A window as the frame loop routes the keyboard and the mouse to it.
class enGUIWindow : public RefCounted {
public:
    // Bit 0x4: clicking gives the focus; bit 0x8: captures the mouse while
    // the left button is held.
    virtual unsigned GetFlags() = 0;
    // The STD_CURSOR shown over the window.
    virtual int GetCursorType() = 0;
    virtual enGUIWindow* GetParent() = 0;

    // The handlers, as the toolkit's windows declare them: positions in
    // screen pixels, answers the windows' own (the loop ignores them).
    virtual int onLeftButtonDown(POINT* pt) = 0;
    virtual int onLeftButtonUp(POINT* pt) = 0;
    virtual int onRightButtonDown(POINT* pt) = 0;
    virtual int onRightButtonUp(POINT* pt) = 0;
    virtual int onMidButtonDown(POINT* pt) = 0;
    virtual int onMidButtonUp(POINT* pt) = 0;
    virtual int onMouseMove(POINT* pt, POINT* delta) = 0;
    virtual int onMouseIn() = 0;
    virtual int onMouseOut() = 0;
    virtual int onChar(int ch) = 0;
    virtual int onMouseWheel(POINT* pt) = 0;
    virtual int onAnyKeyDown() = 0;
    virtual int onMouseDrag(POINT* pt, POINT* delta) = 0;
    virtual int onGetFocus() = 0;
    virtual int onLostFocus() = 0;
    // Stamps the window's last use (the frame time) when the loop lets go.
    virtual void Touch(float time) = 0;
};

class enGUI {
public:
    virtual ~enGUI() = default;

    // One pass of the toolkit's work (its run list, then its one-shot work).
    virtual void RunGUI() = 0;
    // The toolkit's idle work while the application is in the background.
    virtual void RunIdle() = 0;
    virtual void onChangeResolution(int width, int height) = 0;
    // Draws the window tree, then the progress bar or else the top modal
    // window (the renderer's frame, when no render client draws them).
    virtual void DrawWindows() {}
    // The windows drawn this frame end with an opaque picture over the whole
    // screen (the progress bar's backdrop): nothing drawn before shows.
    virtual bool CoversScreen() { return false; }

    // The window input is hit-tested from: the front exclusive window, else
    // the main window; null when there is none.
    virtual enGUIWindow* HitRoot() = 0;
    virtual enGUIWindow* GetTopWindow(enGUIWindow* root, POINT pt) = 0;

    // The toolkit's captured, focused and last-hovered windows.
    virtual enGUIWindow* GetCaptured() = 0;
    virtual void SetCaptured(enGUIWindow* win) = 0;
    virtual enGUIWindow* GetFocused() = 0;
    virtual void SetFocused(enGUIWindow* win) = 0;
    virtual enGUIWindow* GetLastTop() = 0;
    virtual void SetLastTop(enGUIWindow* win) = 0;
};

} // namespace Windows
