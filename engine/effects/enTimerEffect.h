#pragma once
// The waiting step of scripts: counts periods of a fixed length, one per
// update at most, and dies when the last has passed. It never ages, runs no
// script and updates no children.

#include "engine/effects/enEffect.h"

namespace Windows {

class enTimerEffect : public enEffect {
public:
    // Periods of `period` seconds, `periods` of them; a count of 0 or below
    // never runs out.
    enTimerEffect(float period, int periods);

    // Ends at most one period (when the time in it passes the period, not
    // when it equals it); the dead code when the last one has ended.
    int apiUpdate(float dt) override;

    float Elapsed = 0.0f;
    float Period = 0.0f;
    int RemainingPeriods = 0;
};

} // namespace Windows
