#include "game/ai2/XAI2.h"

#include "game/ai/aiReport.h"
#include "game/ai2/ai2Manager.h"
#include "game/ai2/ai2Precalculator.h"
#include "game/ai2/ai2Tactic.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2Util.h"
#include "game/rules/XCommands_phase.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XRulesDisplay.h"
#include "include/XSmartLog.h"

namespace Windows {

XAI2::XAI2(XGameData* gd)
    : pGameData(gd), pUtil(std::make_unique<ai2Util>(gd)),
      pTyper(std::make_unique<ai2Typer>(gd->player->race)),
      pPrecalculator(std::make_unique<ai2Precalculator>(gd, pUtil.get(), pTyper.get())),
      pManager(std::make_unique<ai2Manager>(gd, pUtil.get(), pTyper.get(), pPrecalculator.get()))
{
}

XAI2::~XAI2()
{
    // The manager's plans refer to the others.
    pManager.reset();
}

namespace {

// The progress bar shows only on a screen, and never in a simulation.
XRulesDisplay* ProgressBar(bool evenInSimulation = false)
{
    return evenInSimulation || !XGameData::ai_simulation ? XRulesDisplay::theDisplay : nullptr;
}

} // namespace

void XAI2::MakeMove()
{
    DecideTransports();
    pGameData->game_phase = GPH_SHOW_MOVEMENT;
    if (XRulesDisplay* bar = ProgressBar()) {
        bar->ShowProgressBar(0, nullptr);
        bar->UpdateProgressBar(0);
    }
    PlayTurn();
    XSmartLog::WriteDebug("AI thinking ...");

    GoToNextPhase(GPH_GUERILLA);
    report("First Management Starts.");
    pManager->Proceed();
    report("First Management Is Done.");
    PurchaseUnits();

    {
        // The first pass's tables go before the combat's are built, and
        // the combat's once it is over, before the second pass builds its
        // own.
        pPrecalculator->FreePassTables();
        ai2Tactic tactic;
        tactic.Initialize(pGameData, pTyper.get(), pPrecalculator.get());
        GoToNextPhase(GPH_COMBAT);
        report("Combat Starts.");
        tactic.HandleCombatPhase(pManager->GetPlans(), pManager.get());
        report("Combat Is Over.");
    }

    GoToNextPhase(GPH_DEPLOYMENT);
    report("Second Management Starts.");
    pManager->Proceed();
    report("Second Management Is Done.");
    PurchaseUnits();

    GoToNextPhase(GPH_DISCLOSE);
    PurchaseUnits();
    GoToNextPhase(GPH_END_TURN);
    XSmartLog::WriteDebug("AI has made move");
    if (XRulesDisplay* bar = ProgressBar(true))
        bar->UpdateProgressBar(100);
    pGameData->SendTurn();
    pGameData->EndTurn();
    // The other side plays while these wait: the next turn builds them again.
    pPrecalculator->ReleasePassTables();
    pManager->ReleasePlanTables();
    if (XRulesDisplay* bar = ProgressBar())
        bar->HideProgressBar();
}

void XAI2::PlayTurn()
{
    pGameData->ReciveTurn();
    XHistory* turn = pGameData->turn_history;
    // Every received turn, a deathmatch's first included, is applied here
    // and only here, so both sides apply the same commands in one order.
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
