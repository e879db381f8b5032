#pragma once
// An interpolator as a definition holds it: its keys, how they apply and
// whether it relaunches its node. The factory makes the running interpolator
// (enInterpolator) from it when it attaches one to a new effect; the run-time
// state (the driven float, the node, the clock) belongs to that copy only.

#include <cstdint>

#include "engine/effects/enTimedBehaviorKey.h"

namespace Windows {

struct enInterpolatorDescription {
    static const unsigned KEYS = 10;

    int32_t Mode = 0;                 // 0 keys are factors of the target's value, else absolute
    enTimedBehaviorKey Keys[KEYS];    // rising in time; the last key's time is the period
    uint32_t KeyCount = 0;
    int32_t Relaunch = 0;             // put the node back at every period wrap

    // Appends a key; false when all KEYS are in use.
    bool addKey(float time, float value)
    {
        if (KeyCount >= KEYS)
            return false;
        Keys[KeyCount++] = {time, value};
        return true;
    }
};

} // namespace Windows
