#pragma once
// A light source's description in an effect definition: its range and
// colour over time, each an interpolator, and its life.

#include "engine/effects/enInterpolatorDescription.h"

namespace Windows {

struct enLightDescription {
    enInterpolatorDescription rangeInterpolator;
    enInterpolatorDescription redInterpolator;
    enInterpolatorDescription greenInterpolator;
    enInterpolatorDescription blueInterpolator;
    float lightLifetime = 0.0f;   // seconds; 0 lives until its owner removes it
};

} // namespace Windows
