#include "screens/frontend/XGammaSlider.h"

#include <cstdio>

#include "screens/frontend/XSettingsEngine.h"

namespace Windows {

std::string XGammaSlider::LabelText() const
{
    char text[512];
    std::snprintf(text, sizeof text, "%s %.2f", caption, 1.0 / GammaOf(nValue));
    return text;
}

int XGammaSlider::onDraw()
{
    if (nValue != nAppliedValue) {
        nAppliedValue = nValue;
        XSettingsEngine::Get().SetGamma(GammaOf(nValue));
    }
    UpdateLabel();
    DrawTrackAndKnob();
    return XWin::onDraw();
}

} // namespace Windows
