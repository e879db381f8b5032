#pragma once
// The computer players of simulated games. The game maker in the rules
// cannot make them (they live above the rules); the program installs this
// maker, which gives it the first or the second computer player.

#include <memory>

#include "game/rules/XGameMaker.h"

namespace Windows {

class XSimulatedPlayers {
public:
    // The player of the side: the second computer player when bNewAi, else
    // the first. It plays on the side's data, which it does not own.
    static std::unique_ptr<XSimulatedPlayer> Make(XGameData* side, bool bNewAi);
    // Makes Make the game maker's player maker.
    static void Install();
};

} // namespace Windows
