/*
 * A slider whose nValue is kept within 0 to 100 by SetValue, which the mouse and the arrow keys go
 * through. SetValue also refreshes the label, and onDraw does so again, so that text which changed
 * by another way is still picked up. Run repeats the key steps while the slider has the focus,
 * without waiting for a key event.
 */
#include "screens/frontend/XSimpleSlider.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "engine/core/render/enComplexSprite.h"
#include "include/helpers.h"
#include "ui/XTextCtrl.h"

namespace Windows {

XSimpleSlider::XSimpleSlider(const char* text, int value)
{
    std::snprintf(caption, sizeof caption, "%s", text ? text : "");
    nValue = std::clamp(value, 0, 100);
    flags = WIN_FOCUSABLE;
    rect = {0, 0, WIDTH, HEIGHT};
    pTrack = CreateAlphaSprite("8201.tga");
    pKnob = CreateAlphaSprite("8200.tga");
    pLabel = new XTextCtrl("", LABEL_COLOUR, XWin::font13);
    Add(pLabel);
    pLabel->MoveTo(40, -15);
    // During construction this uses the base LabelText even for a derived slider; the derived text
    // appears with the first onDraw.
    UpdateLabel();
}

XSimpleSlider::~XSimpleSlider()
{
    SAFE_RELEASE(pTrack);
    SAFE_RELEASE(pKnob);
}

void XSimpleSlider::SetValue(int value)
{
    nValue = std::clamp(value, 0, 100);
    UpdateLabel();
}

std::string XSimpleSlider::LabelText() const
{
    char text[512];
    // From 1 up the format is fixed: caption "Sound" and value 35 give "Sound (35%)". Only 0 takes
    // its text from the table.
    if (nValue >= 1) {
        std::snprintf(text, sizeof text, "%s (%d%%)", caption, nValue);
    } else {
        // The text table's format is used only when it takes these two.
        const char* format = XWin::GetFormatString("g_040", "%s%d");
        if (!std::strchr(format, '%'))
            format = "%s (%d%%)";
        std::snprintf(text, sizeof text, format, caption, nValue);
    }
    return text;
}

void XSimpleSlider::UpdateLabel()
{
    const std::string text = LabelText();
    // onDraw calls this each time, so the control is touched only when the text has changed.
    if (text == labelText)
        return;
    labelText = text;
    if (pLabel) {
        // The position is put back after SetText, so the label stays in place whatever the new
        // text does to its rectangle.
        const int x = pLabel->rect.left, y = pLabel->rect.top;
        pLabel->SetText(labelText.c_str());
        pLabel->MoveTo(x, y);
    }
}

void XSimpleSlider::DrawTrackAndKnob()
{
    if (pTrack)
        pTrack->Draw(float(rect.left + 40), float(rect.top));
    // The knob moves 1.15 pixels for each unit, starting 40 from the left edge: 0 gives an offset
    // of 40 and 50 gives 97, the fraction being cut off.
    if (pKnob)
        pKnob->Draw(float(rect.left + int(nValue * 1.15 + 40)), float(rect.top + 20));
}

int XSimpleSlider::onDraw()
{
    UpdateLabel();
    DrawTrackAndKnob();
    return XWin::onDraw();
}

void XSimpleSlider::ValueFromMouse(const XPoint* pos)
{
    // One pixel is one unit, counted from 60 right of the left edge: a press at 110 gives 50, and
    // one further left than 60 is clamped to 0.
    if (pos)
        SetValue(pos->x - rect.left - 60);
}

int XSimpleSlider::onLeftButtonDown(XPoint* pos)
{
    ValueFromMouse(pos);
    return XWin::onLeftButtonDown(pos);
}

int XSimpleSlider::onMouseMove(XPoint* pos, XPoint* delta)
{
    enEngine* engine = enEngine::theEngine;
    // Without the button test merely passing over the slider would change its value.
    if (engine && engine->pInput && engine->pInput->Mouse.isDown(0))
        ValueFromMouse(pos);
    return XWin::onMouseMove(pos, delta);
}

void XSimpleSlider::StepByKeys()
{
    // With both keys held the steps cancel out, except at 0, where the left step is clamped and
    // the right one gives 1.
    if (XWin::isKeyDown(KEY_LEFT))
        SetValue(nValue - 1);
    if (XWin::isKeyDown(KEY_RIGHT))
        SetValue(nValue + 1);
}

int XSimpleSlider::onAnyKeyDown()
{
    StepByKeys();
    return XWin::onAnyKeyDown();
}

int XSimpleSlider::Run()
{
    if (isFocused())
        StepByKeys();
    return XWin::Run();
}

int XSimpleSlider::onGetFocus()
{
    if (pLabel)
        pLabel->SetColor(FOCUS_COLOUR);
    return XWin::onGetFocus();
}

int XSimpleSlider::onLostFocus()
{
    if (pLabel)
        pLabel->SetColor(LABEL_COLOUR);
    return XWin::onLostFocus();
}

} // namespace Windows
