/*
 * Points g_pFrameTime at the static frame time while a timer lives, and at null afterwards.
 */
#include "engine/core/enTimer.h"

#include "include/RefCounted.h"

namespace Windows {

float enTimer::m_lastFrameTime = 0.0f;

enTimer::enTimer()
{
    g_pFrameTime = &m_lastFrameTime;
}

enTimer::~enTimer()
{
    g_pFrameTime = nullptr;
}

} // namespace Windows
