#include "game/ai2/XAI2.h"

#include "game/rules/XCommands_phase.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "include/XSmartLog.h"

namespace Windows {

XAI2::XAI2(XGameData* gd) : pGameData(gd)
{
}

void XAI2::MakeMove()
{
    pGameData->game_phase = GPH_SHOW_MOVEMENT;
    PlayTurn();
    XSmartLog::WriteError("AI thinking ...");
    GoToNextPhase(GPH_GUERILLA);
    GoToNextPhase(GPH_COMBAT);
    GoToNextPhase(GPH_DEPLOYMENT);
    GoToNextPhase(GPH_DISCLOSE);
    GoToNextPhase(GPH_END_TURN);
    XSmartLog::WriteError("AI has made move");
    pGameData->SendTurn();
    pGameData->EndTurn();
}

void XAI2::PlayTurn()
{
    pGameData->ReciveTurn();
    XHistory* turn = pGameData->turn_history;
    turn->RedoFromBeginTillEndPhase(false, GPH_COMBAT);
    turn->RedoFromCurrentTillEnd(false);
    // The game history owns the received commands from here on.
    pGameData->game_history->AppendTurn(*turn);
}

void XAI2::GoToNextPhase(GAME_PHASE phase)
{
    const COLOR color = pGameData->player->color;
    pGameData->turn_history->Add(new XEndPhaseCmd(pGameData->game_phase, phase, color), false,
                                 false);
    pGameData->game_phase = phase;
    if (phase == GPH_END_TURN)
        pGameData->turn_history->Add(new XEndTurnCmd(color), false, false);
}

} // namespace Windows
