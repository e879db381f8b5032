/*
 * Turns the type id of a stored record into a newly allocated command of the matching class, still
 * empty, which the caller fills through Restore and has to delete.
 */
#include "game/rules/XCommands.h"

namespace Windows {

XBasicCmd* CreateCommand(int nType)
{
    switch (nType) {
    case CMD_MOVE: return new XMoveCmd();
    case CMD_FIRE: return new XFireCmd();
    case CMD_SETUP: return new XSetupCmd();
    case CMD_CHANGE_CAP_COLOR: return new XChangeCapColorCmd();
    case CMD_BOMB: return new XBombCmd();
    case CMD_TRANSFER: return new XTransferCmd();
    case CMD_LOAD: return new XLoadCmd();
    case CMD_UNLOAD: return new XUnloadCmd();
    case CMD_MESSAGE: return new XMessageCmd();
    case CMD_RELOAD: return new XReloadCmd();
    case CMD_DISCLOSE: return new XDiscloseCountryCmd();
    case CMD_SETUP_GUERILLA: return new XSetupGuerillaCmd();
    case CMD_END_PHASE: return new XEndPhaseCmd();
    case CMD_END_TURN: return new XEndTurnCmd();
    case CMD_DUMB_SETUP: return new XDumbSetupCmd();
    case CMD_MONEY: return new XMoneyCmd();
    case CMD_VICTORY: return new XVictoryCmd();
    // Both ids build the same class. Its constructor passes CMD_MESSAGE2 to the base, so the old
    // id is not kept.
    case CMD_MESSAGE2_OLD:
    case CMD_MESSAGE2: return new XMessageCmd2();
    // The caller must test for null before calling Restore.
    default: return nullptr;
    }
}

} // namespace Windows
