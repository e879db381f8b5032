#pragma once
// The whole command family, and the factory that makes an empty command of
// a stored record's type.

#include "game/rules/XBasicCmd.h"
#include "game/rules/XCommands_combat.h"
#include "game/rules/XCommands_message.h"
#include "game/rules/XCommands_move.h"
#include "game/rules/XCommands_phase.h"
#include "game/rules/XCommands_setup.h"

namespace Windows {

// An empty command of the class the type id names, ready for its Restore;
// none for an unknown id. 161 makes a 162.
XBasicCmd* CreateCommand(int nType);

} // namespace Windows
