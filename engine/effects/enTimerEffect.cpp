/*
 * Accumulates update time, carries each period's overshoot into the next, and reports death when
 * the count reaches exactly zero.
 */
#include "engine/effects/enTimerEffect.h"

namespace Windows {

enTimerEffect::enTimerEffect(float period, int periods) : Period(period), RemainingPeriods(periods)
{
}

int enTimerEffect::apiUpdate(float dt)
{
    Elapsed += dt;
    if (Elapsed > Period) {
        Elapsed -= Period;
        if (--RemainingPeriods == 0)
            return EN_NODE_DIED;
    }
    return 0;
}

} // namespace Windows
