#include "screens/game/XInvisibleAnimationDialog.h"

namespace Windows {

int XInvisibleAnimationDialog::DoModal(bool)
{
    // The 3-D view plays no animations: there is never one to wait for, so
    // it returns at once.
    return 1;
}

} // namespace Windows
