#pragma once
// The game screen's right panel: the phase controls beside the map.

#include "ui/XWin.h"

namespace Windows {

class XRightPanelCtrl : public XWin {
public:
    // The end-phase button's state that disables it.
    static const int END_PHASE_DISABLED = 3;

    void SetEndPhaseState(int state) { nEndPhaseState = state; }
    int GetEndPhaseState() const { return nEndPhaseState; }
    bool IsEndPhaseEnabled() const { return nEndPhaseState != END_PHASE_DISABLED; }

private:
    int nEndPhaseState = 0;
};

} // namespace Windows
