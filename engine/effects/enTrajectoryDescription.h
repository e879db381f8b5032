#pragma once
// The six words that choose and tune a trajectory's motion; an effect
// definition carries one and the trajectory effect copies it.

#include <cstdint>

namespace Windows {

struct enTrajectoryDescription {
    int32_t TargetPointType = 0;   // how the aim point on the target is chosen
    int32_t CutType = 0;           // where the path is cut at the target
    int32_t Shape = 0;             // the motion shape
    int32_t CurveType = 0;         // path shapes: spline or straight segments
    int32_t SpinType = 0;          // how the moved node turns
    int32_t RestartSegments = 0;   // 1: a new segment drops the last one's overshoot
};

} // namespace Windows
