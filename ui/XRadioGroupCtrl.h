#pragma once
// The horizontal radio row: an optional caption, one small box per choice
// (its text as the box's tooltip) and the chosen choice's text after them.

#include <vector>

#include "include/Functor.h"
#include "ui/XWin.h"

namespace Windows {

class XSimpleCheckBox;

// One choice: its box, and its text, which the caller keeps alive.
struct RADIO_GROUP_TEXT {
    XPtr<XSimpleCheckBox> box;
    const char* text;
};

class XRadioGroupCtrl : public XWin {
public:
    static constexpr int STEP = 22;

    // onChange hears the chosen position; caption may be null or empty.
    XRadioGroupCtrl(Functor1<int, int> onChange, const char* caption);
    ~XRadioGroupCtrl() override;
    const char* GetWindowClassName() override { return "XRadioGroupCtrl"; }
    // A new box right of the others.
    void AddState(const char* text);
    // Chooses position p; an index without a box is asserted and changes
    // nothing.
    void SetPosition(int p);
    int GetPosition() const { return position; }
    // A box was clicked: chooses it and tells the owner.
    int onBox(XSimpleCheckBox* box);
    int onDraw() override;

    std::vector<RADIO_GROUP_TEXT> choices;
    enString* choiceText = nullptr;
    enString* caption = nullptr;
    Functor1<int, int> onChange;
    int position = 0;
    // Where the caption ends (its width plus 10; 0 without one) and where
    // the chosen text is drawn, from the group's corner.
    int nBoxesX = 0;
    int nChoiceX = 0;
};

} // namespace Windows
