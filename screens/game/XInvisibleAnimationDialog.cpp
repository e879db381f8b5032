#include "screens/game/XInvisibleAnimationDialog.h"

namespace Windows {

int XInvisibleAnimationDialog::DoModal(bool)
{
    // The view queues no animation of its own yet, so there is never one
    // to wait for.
    return 1;
}

} // namespace Windows
