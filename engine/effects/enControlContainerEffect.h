#pragma once
// Shows a window of the window toolkit in the 3-D view, kept above its
// owner node's box: hidden while the box lies behind the camera or beyond
// the far end of the view, moved with the box while shown. The engine only
// holds the window (a reference-counted object); the toolkit installs an
// enControlHost that adds, removes, moves and makes such windows. With none
// installed the container does nothing and no control can be made.

#include "engine/effects/enEffect.h"
#include "include/RefCounted.h"

namespace Windows {

class enControlHost {
public:
    virtual ~enControlHost() = default;

    // Makes the control of effect types 126 and 224: an icon showing the
    // image with the tool tip and a text; one reference for the caller, or
    // null.
    virtual RefCounted* CreateTextIcon(const char* text, const char* image, const char* toolTip) = 0;
    // Adds the control as a child of the 3-D view's window (which takes a
    // reference on it).
    virtual void AddToView(RefCounted* control) = 0;
    // Removes the control from its parent window by its identifier.
    virtual void RemoveFromView(RefCounted* control) = 0;
    // Moves the control to (x, y) of the screen.
    virtual void MoveTo(RefCounted* control, int x, int y) = 0;

    // The installed host, or null.
    static enControlHost* Host;
};

class enControlContainerEffect : public enEffect {
public:
    enControlContainerEffect() = default;
    // Removes the control from the view and lets it go.
    ~enControlContainerEffect() override;

    // Takes the caller's reference on the control and adds it to the view;
    // a control held before is removed from the view first.
    void setControl(RefCounted* control);
    RefCounted* getControl() const { return pControl; }

    // Shows the control at the top of the owner's box on the screen while
    // the box's depth lies in [0, 0.99], hides it otherwise; never dies by
    // itself. Nothing without an owner.
    int apiUpdate(float dt) override;

private:
    RefCounted* pControl = nullptr;
};

} // namespace Windows
