#pragma once
// The small selectable text row, and the vertical exclusive choice built
// from it. A row is 16 pixels high: its picture, then its text.

#include <vector>

#include "include/Functor.h"
#include "ui/XWin.h"

namespace Windows {

class XSimpleCheckBox : public XWin {
public:
    static constexpr int HEIGHT = 16;
    static constexpr int TEXT_X = 20;

    // Colours are 0xRRGGBB: the text's when not selected and when selected.
    XSimpleCheckBox(const char* text, void* data, int color, int selColor);
    ~XSimpleCheckBox() override;
    const char* GetWindowClassName() override { return "XSimpleCheckBox"; }
    int onDraw() override;
    // Selects the row when it is not, telling the handler; then the press
    // goes on to the parent.
    int onLeftButtonDown(XPoint* pos) override;
    // Selected or not, the text in the matching colour.
    void SetSelected(bool selected);

    enComplexSprite* pictures[2] = {};
    int bSelected = 0;
    enString* text = nullptr;
    Functor1<int, XSimpleCheckBox*> onSelect;
    void* pUserData = nullptr;
    int nColor = 0;
    int nSelColor = 0;
    // The colour the text is drawn in now.
    int nTextColor = 0;
};

class XSimpleSelectBox : public XWin {
public:
    static constexpr int ROW = 18;
    static constexpr int CAPTION_COLOR = 0xD0D0D0;
    static constexpr int FOCUS_COLOR = 0xFFFF00;

    explicit XSimpleSelectBox(const char* caption);
    ~XSimpleSelectBox() override;
    const char* GetWindowClassName() override { return "XSimpleSelectBox"; }
    // A new row below the others; selected when asked to be or when it is
    // the first. selColor 0: the row's colour.
    void AddState(const char* text, void* data, bool selected, int color, int selColor);
    // The selected row, or null.
    XSimpleCheckBox* GetCurrentState();
    // Selects the i-th row (from 0); an index out of range changes nothing.
    void SelectByIndex(int i);
    // Selects that row alone.
    int onNewState(XSimpleCheckBox* state);
    int onDraw() override;
    // Down and Up move the selection; then as any window.
    int onAnyKeyDown() override;
    int onGetFocus() override;
    int onLostFocus() override;

    enString* caption = nullptr;
    int nCaptionColor = CAPTION_COLOR;
    Functor1<int, XSimpleCheckBox*> onSelect;
    std::vector<XPtr<XSimpleCheckBox>> states;
};

} // namespace Windows
