#include "engine/core/enMap.h"

namespace Windows {

namespace {

// Things stand a little above the surface so they never sink into it.
const float STAND_OFFSET = 0.2f;

} // namespace

float enMap::getLandLevel(float, float) const
{
    // Without a height field the whole terrain is as low as it may go.
    return fWaterLevel + STAND_OFFSET;
}

} // namespace Windows
