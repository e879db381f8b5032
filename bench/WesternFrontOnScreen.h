// The western-front scenario set up on the game screen for the screen
// benchmarks: both sides made by the game maker, the first computer player
// against the humans.
#pragma once

#include "game/rules/XGameData.h"
#include "game/rules/XGameMaker.h"
#include "screens/game/XGameMain.h"

namespace Windows {

// Lets the screen's game go, if there is one.
inline void dropScreenGame(XGameMain*& game)
{
    if (game)
        game->Invalidate();
    game = nullptr;
}

// A new game of the western front on screen in place of the last; false
// when the scenario is missing.
inline bool setUpWesternFront(XGameMain*& game)
{
    dropScreenGame(game);
    game = new XGameMain();
    XGameData* human = nullptr;
    XGameData* computer = nullptr;
    char script[] = "scenarios/western_front.scn";
    XGameMaker::CreateGame(human, computer, GT_SCENARIO, script, HUMANS, true, nullptr);
    if (!human || !computer) {
        delete human;
        delete computer;
        return false;
    }
    game->SetupGame(human, computer);
    return true;
}

} // namespace Windows
