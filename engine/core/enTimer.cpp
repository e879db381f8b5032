#include "engine/core/enTimer.h"

namespace Windows {

float enTimer::m_lastFrameTime = 0.0f;

} // namespace Windows
