#pragma once
// What the controls read of the engine's time and input besides the keys
// (XWin::isKeyDown) and the millisecond clock (XWin::Now): the frame step
// and the left mouse button.

#include "Shared/WindowsCompat/WinTypes.h"

namespace Windows {

// The engine timer's last frame delta times its time scale, at most the
// timer's largest step (0.2 s without a timer).
float ControlFrameStep();
// True while the left mouse button is down (false without input).
bool LeftButtonHeld();

} // namespace Windows
