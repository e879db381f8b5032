#pragma once
// A dialog with no picture that holds the caller until the 3-D view has
// played every queued animation, so that the model and the picture agree
// again before the game goes on.

#include "ui/XWin.h"

namespace Windows {

class XInvisibleAnimationDialog : public XWin {
public:
    // Runs the nested frame loop until no animation of the view is active;
    // returns at once when nothing is animating, which is always while the
    // view plays none. Returns 1.
    int DoModal(bool modal);
};

} // namespace Windows
