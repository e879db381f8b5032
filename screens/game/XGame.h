#pragma once
// The game window.

#include "game/rules/XGameData.h"

namespace Windows {

class XGame {
public:
    // Set from the window's construction argument, 0 in normal play. While it
    // is set every unit has 100 movement points and the rules lift their
    // money, range, colour and capital limits. The rules' own flag: each
    // new game data copies it.
    static inline int& GOD_MODE = XGameData::nStartGodMode;
};

} // namespace Windows
