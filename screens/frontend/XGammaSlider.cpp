#include "screens/frontend/XGammaSlider.h"

#include <cstdio>

#include "engine/core/framework/enEngine.h"

namespace Windows {

namespace {

void EngineGamma(float gamma)
{
    if (enEngine::theEngine)
        enEngine::theEngine->setGamma(gamma);
}

} // namespace

void (*XGammaSlider::setGamma)(float gamma) = &EngineGamma;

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
        if (setGamma)
            setGamma(GammaOf(nValue));
    }
    UpdateLabel();
    DrawTrackAndKnob();
    return XWin::onDraw();
}

} // namespace Windows
