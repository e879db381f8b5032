#pragma once
// The gamma slider: the engine's gamma follows the slider as it moves,
// 1.5 - value / 100; the label shows the resulting brightness factor.

#include "screens/frontend/XSimpleSlider.h"

namespace Windows {

class XGammaSlider : public XSimpleSlider {
public:
    XGammaSlider(const char* caption, int value) : XSimpleSlider(caption, value) {}

    const char* GetWindowClassName() override { return "XGammaSlider"; }
    int onDraw() override;
    std::string LabelText() const override;

    // The gamma of a slider value.
    static float GammaOf(int value) { return 1.5f - value / 100.0f; }

    // -1 until a value was applied.
    int nAppliedValue = -1;
};

} // namespace Windows
