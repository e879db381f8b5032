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

    virtual void onMouseMove(POINT pt, POINT delta) = 0;
    virtual void onMouseDrag(POINT pt, POINT delta) = 0;
    virtual void onMouseIn() = 0;
    virtual void onMouseOut() = 0;
    virtual void onLeftButtonDown(POINT pt) = 0;
    virtual void onLeftButtonUp(POINT pt) = 0;
    virtual void onRightButtonDown(POINT pt) = 0;
    virtual void onRightButtonUp(POINT pt) = 0;
    virtual void onMidButtonDown(POINT pt) = 0;
    virtual void onMidButtonUp(POINT pt) = 0;
    virtual void onMouseWheel(POINT pt) = 0;
    virtual void onAnyKeyDown() = 0;
    virtual void onChar(unsigned ch) = 0;
    virtual void onGetFocus() = 0;
    virtual void onLostFocus() = 0;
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
