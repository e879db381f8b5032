#pragma once
// One money figure of the country panel: a number centred in its box, or a
// picture in place of a figure that is hidden (below 0). In the phase that
// spends it the figure blinks between two reds.

#include "ui/XWin.h"

namespace Windows {

class enComplexSprite;
class enString;

class XMoneyCtrl : public XWin {
public:
    static constexpr unsigned long LOW_COLOUR = 0xFF880000;
    static constexpr unsigned long HIGH_COLOUR = 0xFFFF7F00;
    static constexpr float BLINK_SPEED = 15662592.0f;

    XMoneyCtrl();
    ~XMoneyCtrl() override;

    const char* GetWindowClassName() override { return "XMoneyCtrl"; }
    int onDraw() override;

    // The figure; hidden when below 0.
    void Set(int value);
    void SetBlinkingMode(bool on);
    // One frame's step of the blinking colour.
    void ChangeColor();
    // ChangeColor with a given frame time (seconds).
    void ChangeColorBy(float seconds);

    const char* GetText() const { return szText; }
    bool IsVisible() const { return bVisible != 0; }
    bool IsBlinking() const { return bBlinking != 0; }
    unsigned long GetCurrentColor() const { return nColor; }
    unsigned long GetNormalColor() const { return nNormalColor; }

    enString* pText = nullptr;
    int bVisible = 0;
    enComplexSprite* pHidden = nullptr;
    int nTextWidth = 0, nTextTop = 0;
    unsigned long nColor = 0, nNormalColor = 0;
    int bBlinking = 0;
    float fSpeed = 0.0f;
    unsigned long nLowColor = 0, nHighColor = 0;
    int bRising = 0;

private:
    char szText[16] = {};
};

} // namespace Windows
