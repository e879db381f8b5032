/*
 * Hands the slider's value to the engine while drawing, and only when it differs from the value
 * applied last.
 */
#include "screens/frontend/XGammaSlider.h"

#include <cstdio>

#include "engine/core/framework/enEngine.h"

namespace Windows {

std::string XGammaSlider::LabelText() const
{
    char text[512];
    // The reciprocal of the gamma: value 50 shows 1.00, value 100 shows 2.00.
    std::snprintf(text, sizeof text, "%s %.2f", caption, 1.0 / GammaOf(nValue));
    return text;
}

int XGammaSlider::onDraw()
{
    if (nValue != nAppliedValue) {
        nAppliedValue = nValue;
        enEngine::theEngine->setGamma(GammaOf(nValue));
    }
    UpdateLabel();
    DrawTrackAndKnob();
    return XWin::onDraw();
}

} // namespace Windows
