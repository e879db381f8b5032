#pragma once
// The check box: a 26 x 26 picture that flips its tick on a click, with
// its caption drawn to the right of it.

#include "include/Functor.h"
#include "ui/XWin.h"

namespace Windows {

class XCheckBox : public XWin {
public:
    static constexpr int SIZE = 26;

    XCheckBox(const char* caption, bool ticked, Functor0<int> onToggle);
    ~XCheckBox() override;
    const char* GetWindowClassName() override { return "XCheckBox"; }
    // 0 ticked, 1 ticked with the mouse over, 2 not ticked, 3 not ticked
    // with the mouse over.
    int GetState() const;
    int onDraw() override;
    // Flips the tick, then tells the owner; 1.
    int onLeftButtonUp(XPoint* pos) override;
    int onMouseIn() override;
    int onMouseOut() override;

    enComplexSprite* pictures[4] = {};
    enString* caption = nullptr;
    int bTicked = 0;
    int bMouseOver = 0;
    Functor0<int> onToggle;
};

} // namespace Windows
