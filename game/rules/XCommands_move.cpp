/*
 * Writes a move with its path to a stream and reads it back, the step count going ahead of the
 * steps.
 */
#include "game/rules/XCommands_move.h"

#include "Shared/Elements/QVAssert.h"

namespace Windows {

XMoveCmd::XMoveCmd() : XBasicCmd(CMD_MOVE)
{
}

XMoveCmd::XMoveCmd(unsigned unitID, int fromX, int fromY, int toX, int toY)
    : XBasicCmd(CMD_MOVE), uid(unitID), from(fromX, fromY), to(toX, toY)
{
}

bool XMoveCmd::Store(XStream* out) const
{
    // The count and the steps that follow it must agree, or the record
    // would not read back.
    const int steps = static_cast<int>(path.size());
    QV_ASSERT(steps == (nHexListSize > 0 ? nHexListSize : 0));
    XMemoryStream payload;
    bool ok = WriteFields(&payload, uid, from.x, from.y, to.x, to.y, nCost, nHexListSize);
    for (const PandR& step : path)
        ok = ok && WriteFields(&payload, step.x, step.y, step.cost);
    return ok && XBasicCmd::Store(out, &payload);
}

bool XMoveCmd::Restore(XStream* in)
{
    if (!ReadFields(in, uid, from.x, from.y, to.x, to.y, nCost, nHexListSize))
        return false;
    // Tested before the loop, so a record's count cannot ask for more steps than a payload can
    // hold. A zero or negative count reads none.
    if (nHexListSize > MAX_STORED_STEPS)
        return false;
    // Without this, restoring into a used command would append to its old path.
    path.clear();
    for (int i = 0; i < nHexListSize; ++i) {
        PandR step{};
        if (!ReadFields(in, step.x, step.y, step.cost))
            return false;
        path.push_back(step);
    }
    return true;
}

} // namespace Windows
