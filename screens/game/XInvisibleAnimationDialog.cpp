/*
 * Holds the game's logic in a modal loop until a condition, tested again at each Run before the
 * base class runs, is met.
 */
#include "screens/game/XInvisibleAnimationDialog.h"

#include "Shared/WindowsCompat/Shell/WinTime.h"
#include "screens/game/X3DViewport.h"

namespace Windows {

bool XInvisibleAnimationDialog::isOver()
{
    return !X3DViewport::World || !X3DViewport::World->isAnyAnimationActive();
}

int XInvisibleAnimationDialog::Run()
{
    if (isOver())
        BreakLoop();
    return XDialog::Run();
}

bool XInvisibleCameraDialog::isOver()
{
    return !X3DViewport::World || X3DViewport::World->isCameraStopped();
}

int XInvisibleCameraDialog::Run()
{
    if (isOver())
        BreakLoop();
    return XDialog::Run();
}

XInvisibleDelayDialog::XInvisibleDelayDialog(int milliseconds)
    : nStart((unsigned)timeGetTime()), nDelay(milliseconds)
{
}

bool XInvisibleDelayDialog::isOver() const
{
    // The unsigned subtraction survives a wrap of the timer: a start of 0xFFFFFFF0 and a present
    // time of 0x10 give 32 ms. A delay of 0 is over at once.
    return (int)((unsigned)timeGetTime() - nStart) >= nDelay;
}

int XInvisibleDelayDialog::Run()
{
    if (isOver())
        BreakLoop();
    return XDialog::Run();
}

} // namespace Windows
