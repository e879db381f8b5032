/*
 * Sets up the phase, turn and victory commands and fixes their record layout. Each Store passes
 * the same fields in the same order as its Restore, so the two must change together or stored
 * histories stop reading back.
 */
#include "game/rules/XCommands_phase.h"

namespace Windows {

XEndPhaseCmd::XEndPhaseCmd() : XBasicCmd(CMD_END_PHASE)
{
}

// Both phases are kept because ApplyCommand tests old_phase for combat and new_phase for
// deployment.
XEndPhaseCmd::XEndPhaseCmd(GAME_PHASE oldPhase, GAME_PHASE newPhase, COLOR c)
    : XBasicCmd(CMD_END_PHASE), old_phase(oldPhase), new_phase(newPhase), color(c)
{
}

bool XEndPhaseCmd::Store(XStream* out) const
{
    return StoreFields(out, old_phase, new_phase, color);
}

bool XEndPhaseCmd::Restore(XStream* in)
{
    return ReadFields(in, old_phase, new_phase, color);
}

XEndTurnCmd::XEndTurnCmd() : XBasicCmd(CMD_END_TURN)
{
}

XEndTurnCmd::XEndTurnCmd(COLOR c) : XBasicCmd(CMD_END_TURN), color(c)
{
}

bool XEndTurnCmd::Store(XStream* out) const
{
    return StoreFields(out, color);
}

bool XEndTurnCmd::Restore(XStream* in)
{
    return ReadFields(in, color);
}

XVictoryCmd::XVictoryCmd() : XBasicCmd(CMD_VICTORY)
{
}

bool XVictoryCmd::Store(XStream* out) const
{
    return StoreFields(out, nWord1, nWord2);
}

bool XVictoryCmd::Restore(XStream* in)
{
    return ReadFields(in, nWord1, nWord2);
}

} // namespace Windows
