#pragma once
// One key of a curve over time: the value at a time (seconds, or a
// fraction of a life where the curve says so).

namespace Windows {

struct enTimedBehaviorKey {
    float time = 0.0f;
    float value = 0.0f;
};

} // namespace Windows
