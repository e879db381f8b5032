/*
 * Draws one number, or a picture in its place, and steps a blinking colour as it draws. The
 * constructor reads the box width, text top and normal colour from the layout entry; Set supplies
 * the figure and SetBlinkingMode starts or stops the blinking. The colour moves only while the
 * figure is visible, because onDraw drives it.
 */
#include "screens/game/XMoneyCtrl.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/text/enTextString.h"
#include "Shared/Elements/vHelpers.h"
#include "include/helpers.h"
#include "screens/game/XRightPanelCtrl.h"

namespace Windows {

namespace {

const int TEXT_HEIGHT = 16;

} // namespace

XMoneyCtrl::XMoneyCtrl()
{
    pText = CreateString("", font13);
    pHidden = CreateAlphaSprite(GetString("panel_leaked_resource"));
    const char* data = TestString("panel_info_data");
    int numbers[2] = {};
    int colour = 0;
    XRightPanelCtrl::ReadLayout("panel_info_data", numbers, 2);
    if (data) {
        // The colour is the third entry, hexadecimal.
        char token[32];
        // Steps over the two numbers that ReadLayout has already taken; a null from GetToken ends
        // the walk and leaves the colour 0.
        for (int i = 0; i < 2 && data; ++i)
            data = GetToken(data, token, sizeof token);
        if (data)
            GetTokenHex(data, &colour);
    }
    nTextWidth = numbers[0];
    nTextTop = numbers[1];
    nColor = nNormalColor = static_cast<unsigned>(colour);
    rect = {0, 0, nTextWidth, nTextTop + TEXT_HEIGHT};
}

XMoneyCtrl::~XMoneyCtrl()
{
    SAFE_RELEASE(pText);
    SAFE_RELEASE(pHidden);
}

void XMoneyCtrl::Set(int value)
{
    std::snprintf(szText, sizeof szText, "%d", value);
    if (pText)
        pText->SetText(szText);
    // 0 is still a figure to show; a negative value brings up the picture instead.
    bVisible = value >= 0 ? 1 : 0;
}

void XMoneyCtrl::SetBlinkingMode(bool on)
{
    bBlinking = on ? 1 : 0;
    if (on) {
        nLowColor = LOW_COLOUR;
        nHighColor = HIGH_COLOUR;
        nColor = nLowColor;
        fSpeed = BLINK_SPEED;
        bRising = 1;
    } else {
        nColor = nNormalColor;
    }
}

void XMoneyCtrl::ChangeColor()
{
    float longest = 0.2f;
    if (enEngine::theEngine && enEngine::theEngine->pTimer)
        longest = enEngine::theEngine->pTimer->fMaxDelta;
    // The cap keeps one long frame from making the colour jump.
    ChangeColorBy(std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, longest));
}

// Moves the colour as one number between the two bounds and turns round at each. At 0.05 s the
// step is 783129 (0xBF319), so 0xFF880000 rises to 0xFF93F319, and the mask clears green and blue
// to leave 0xFF930000.
void XMoneyCtrl::ChangeColorBy(float seconds)
{
    const unsigned long step = static_cast<unsigned long>(fSpeed * seconds);
    if (bRising) {
        const unsigned long next = nColor + step;
        if (next >= nHighColor) {
            nColor = nHighColor;
            bRising = 0;
            return;
        }
        nColor = next & 0xFFFF0000ul;
    } else {
        const unsigned long next = nColor >= step ? nColor - step : 0;
        if (nLowColor >= next) {
            nColor = nLowColor;
            bRising = 1;
            return;
        }
        nColor = next & 0xFFFF0000ul;
    }
}

int XMoneyCtrl::onDraw()
{
    if (bVisible) {
        if (bBlinking)
            ChangeColor();
        const int width = pText ? int(pText->GetTextWidth()) : 0;
        // Centres the text: a box of 60 and a text of 20 leave 20 on each side.
        DrawStringRel((nTextWidth - width) / 2, nTextTop, pText, nColor);
    } else if (pHidden) {
        pHidden->Draw(float(rect.left), float(rect.top));
    }
    return XWin::onDraw();
}

} // namespace Windows
