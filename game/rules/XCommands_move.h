#pragma once
// The move command: carries a unit along a path, hex by hex. The path is
// found on the first application and stored, so every replay follows it.

#include "game/rules/XBasicCmd.h"
#include "include/helpers.h"

namespace Windows {

class XUnit;

class XMoveCmd : public XBasicCmd {
public:
    // Read back from a record: no unit, no path.
    XMoveCmd();
    // A move still to be planned: the path is found when it is applied.
    XMoveCmd(unsigned unitID, int fromX, int fromY, int toX, int toY);

    // Stored as: unit, from, to, path cost, step count, then the steps.
    bool Store(XStream* out) const override;
    bool Restore(XStream* in) override;
    unsigned GetActiveUnit() const override { return uid; }
    // The unit exists, stands on the start hex and can reach the goal.
    bool CanBeMade() const override;
    // Carries the unit along the path, invading as it goes; false when the
    // move could not be made and nothing changed.
    bool ApplyCommand(bool show) override;

    // The most steps a record of MAX_PAYLOAD bytes can hold.
    static const int MAX_STORED_STEPS = (MAX_PAYLOAD - 7 * 4) / 12;

    unsigned uid = 0;
    XPOS from;
    XPOS to;
    myList<PandR> path;     // from the first hex after the start to the goal
    int nHexListSize = 0;   // steps of the stored path; 0 while none is stored
    int nCost = 0;          // movement points the path costs

private:
    // Finds and stores the path on the first application.
    bool FindPath(XUnit* unit);
    // A stored path steps from hex to neighbouring hex, on the map, from
    // the start to the goal.
    bool IsPathSound() const;
    void ShowMove(XUnit* unit) const;
    void Walk(XUnit* unit, bool show);
};

} // namespace Windows
