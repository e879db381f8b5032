#pragma once
// A value slider from 0 to 100: a track, a knob and a label above it with
// the caption and the value. The mouse sets the value where it presses or
// drags; Left and Right move it by one while held and the slider has the
// focus.

#include <string>

#include "ui/XWin.h"

namespace Windows {

class XTextCtrl;

class XSimpleSlider : public XWin {
public:
    static constexpr int WIDTH = 190, HEIGHT = 40;
    static constexpr int KEY_LEFT = 203, KEY_RIGHT = 205;
    static constexpr unsigned long LABEL_COLOUR = 0xD0D0D0, FOCUS_COLOUR = 0xFFFF00;

    XSimpleSlider(const char* caption, int value);
    ~XSimpleSlider() override;

    const char* GetWindowClassName() override { return "XSimpleSlider"; }
    int onDraw() override;
    int onLeftButtonDown(XPoint* pos) override;
    int onMouseMove(XPoint* pos, XPoint* delta) override;
    int onAnyKeyDown() override;
    int onGetFocus() override;
    int onLostFocus() override;
    int Run() override;

    int GetValue() const { return nValue; }
    void SetValue(int value);
    // The label's text for the current value.
    virtual std::string LabelText() const;
    const std::string& GetLabelText() const { return labelText; }

    enComplexSprite* pTrack = nullptr;
    enComplexSprite* pKnob = nullptr;
    int nValue = 0;
    XTextCtrl* pLabel = nullptr;    // a child
    char caption[256] = {};

protected:
    void UpdateLabel();
    void DrawTrackAndKnob();

private:
    void ValueFromMouse(const XPoint* pos);
    void StepByKeys();
    std::string labelText;
};

} // namespace Windows
