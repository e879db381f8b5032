/*
 * Reads the frame step and the left mouse button from the engine, with fallbacks while parts of it
 * do not exist.
 */
#include "ui/XCtrlInput.h"

#include <algorithm>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/input/enInput.h"

namespace Windows {

float ControlFrameStep()
{
    float largest = 0.2f;
    if (enEngine::theEngine && enEngine::theEngine->pTimer)
        largest = enEngine::theEngine->pTimer->fMaxDelta;
    // The limit applies after scaling: 0.15 s at scale 2 is 0.3, cut to 0.2 without a timer.
    return std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, largest);
}

bool LeftButtonHeld()
{
    enEngine* e = enEngine::theEngine;
    return e && e->pInput && e->pInput->Mouse.isDown(0);
}

} // namespace Windows
