#pragma once
// Dialogs with no picture that hold the game's logic while the frame loop
// goes on: until the 3-D view has played every animation, until the camera
// stands still, or for a fixed time. Each ends its modal loop itself on the
// first frame on which its wait is over; made with new, DoModal(true)
// destroys it.

#include "ui/XDialog.h"

namespace Windows {

class XInvisibleAnimationDialog : public XDialog {
public:
    const char* GetWindowClassName() override { return "XInvisibleAnimationDialog"; }
    // Ends the loop once no animation of the view is active.
    int Run() override;
    // Whether the wait is over: no view, or none of its animations active.
    static bool isOver();
};

class XInvisibleCameraDialog : public XDialog {
public:
    const char* GetWindowClassName() override { return "XInvisibleCameraDialog"; }
    // Ends the loop once the view's camera runs no command.
    int Run() override;
    // Keys are swallowed.
    int onAnyKeyDown() override { return 0; }
    static bool isOver();
};

class XInvisibleDelayDialog : public XDialog {
public:
    explicit XInvisibleDelayDialog(int milliseconds);
    const char* GetWindowClassName() override { return "XInvisibleDelayDialog"; }
    // Ends the loop once the delay has passed since construction.
    int Run() override;
    int onAnyKeyDown() override { return 0; }
    bool isOver() const;

private:
    unsigned nStart;
    int nDelay;
};

} // namespace Windows
