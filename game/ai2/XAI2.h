#pragma once
// The second computer player. So far it plays no phase of its own: it takes
// the opponent's turn, replays it, passes through its phases and hands its
// turn back, so that a game against it goes on turn after turn.

#include "game/ai/XAITemplate.h"
#include "game/rules/RulesTypes.h"

namespace Windows {

class XGameData;

class XAI2 : public XAITemplate {
public:
    // For the computer side's game data, which it does not own.
    explicit XAI2(XGameData* gd);

    // The whole turn, on the calling thread; on return the turn stands in
    // the shared turn stream.
    void MakeMove() override;
    // Receives the opponent's turn, applies it without showing it and
    // moves it into the game history.
    void PlayTurn();
    // Ends the current phase; END TURN also ends the turn.
    void GoToNextPhase(GAME_PHASE phase);

private:
    XGameData* pGameData;
};

} // namespace Windows
