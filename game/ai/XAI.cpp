/*
 * Plays a computer player's whole turn, from receiving the other side's commands to sending its
 * own. XAI owns the forces, manager and helper objects, but the ai classes find the current player
 * through static pointers, so these are republished before this player's objects work or are
 * deleted. MakeMove first renews the forces and manager, by a full Build in simulation and by a
 * save and reload otherwise. It then runs five stages in a fixed order, recording each phase
 * change in turn_history, which the last stage closes before the turn is sent.
 */
#include "game/ai/XAI.h"

#include <exception>

#include "game/ai/aiEnForces.h"
#include "game/ai/aiEnGroup.h"
#include "game/ai/aiExecutor.h"
#include "game/ai/aiManager.h"
#include "game/ai/aiMyForces.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiPlan.h"
#include "game/ai/aiRandom.h"
#include "game/ai/aiScripter.h"
#include "game/ai/aiTyper.h"
#include "game/ai/aiUnit.h"
#include "game/ai/aiUtil.h"
#include "game/rules/XCommands_phase.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XRulesDisplay.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"

namespace Windows {

namespace {

// Runs one stage of the turn; a failure inside ends only that stage.
template <class Stage>
void Guarded(const char* name, Stage stage)
{
    // Only exceptions derived from std::exception stop here. What the stage changed before it
    // failed is not rolled back, and the next stage starts from that state.
    try {
        stage();
    } catch (const std::exception&) {
        XSmartLog::WriteError("ERROR: AI : %s.", name);
    }
}

} // namespace

XAI::XAI(XGameData* data) : pData(data)
{
    // A simulation player gets no objects yet, because MakeMove builds them afresh each time.
    // Otherwise the forces must exist from the start, since MakeMove renews them by saving and
    // reloading.
    if (XGameData::ai_simulation) {
        aiTyper::Init();
        return;
    }
    Build();
    myList<XUnit*> units;
    pData->GetMyUnits(units);
    pMyForces->Group(units);
}

XAI::~XAI()
{
    Destroy();
}

void XAI::Destroy()
{
    // The plans and groups read the published game data as they go: this
    // player's, whatever another player published last (its game may be
    // gone). Another player's globals come back afterwards; those that
    // point into this player are cleared.
    XGameData* const data = aiPlan::pData;
    aiMyForces* const myForces = aiPlan::myForces == pMyForces ? nullptr : aiPlan::myForces;
    aiEnForces* const enForces = aiPlan::enForces == pEnForces ? nullptr : aiPlan::enForces;
    aiUtil* const util = aiUtil::theUtil == pUtil ? nullptr : aiUtil::theUtil;
    aiTyper* const typer = aiTyper::theTyper == pTyper ? nullptr : aiTyper::theTyper;
    PublishGlobals();
    // The manager goes first because it was given pointers to both forces and the scripter.
    SAFE_DELETE(pManager);
    SAFE_DELETE(pMyForces);
    SAFE_DELETE(pEnForces);
    SAFE_DELETE(pScripter);
    SAFE_DELETE(pUtil);
    SAFE_DELETE(pTyper);
    SAFE_DELETE(pExecutor);
    // One saved pointer serves all six classes, because PublishGlobals always gives them the same
    // value.
    aiUnit::pData = aiMyGroup::pData = aiEnGroup::pData = aiMyForces::pData = aiEnForces::pData =
        aiPlan::pData = data;
    aiPlan::myForces = myForces;
    aiPlan::enForces = enForces;
    aiUtil::theUtil = util;
    aiTyper::theTyper = typer;
}

void XAI::Build()
{
    Destroy();
    pMyForces = new aiMyForces();
    pEnForces = new aiEnForces();
    aiTyper::Init();
    pScripter = new aiScripter();
    pManager = new aiManager(pData, pMyForces, pEnForces, pScripter);
    pUtil = new aiUtil(pData);
    pTyper = new aiTyper(pData->player->race);
    pExecutor = new aiExecutor(pData->turn_history, pData);
    aiUnit::Init();
    aiMyUnit::Init();
    // The two pUtil calls below come after this, so that whatever they reach through the static
    // pointers belongs to this player.
    PublishGlobals();
    pUtil->BuildNeigborsVector();
    pUtil->BuildBoundaries();
}

void XAI::PublishGlobals()
{
    aiUtil::theUtil = pUtil;
    aiTyper::theTyper = pTyper;
    aiUnit::pData = aiMyGroup::pData = aiEnGroup::pData = aiMyForces::pData = aiEnForces::pData =
        aiPlan::pData = pData;
    aiPlan::myForces = pMyForces;
    aiPlan::enForces = pEnForces;
}

void XAI::MakeMove()
{
    if (XGameData::ai_simulation)
        Build();
    else
        RestartFromSavedState();
    PublishGlobals();
    ailevel = enVuzazuProfile::GetInt("misc", "AiLevel", 3);
    // A setting of 0 becomes 1 and a setting of 9 becomes 3.
    clamp(ailevel, 1, 3);
    // The random numbers start from the game, turn and colour, values that are the same if this
    // side's turn is played again.
    aiRandom::StartTurn(static_cast<uint32_t>(pData->online_game_id), pData->GetTurnNumber(),
                        static_cast<int>(pData->player->color));
    // A side-turn asks the same searches again and again; each is run once.
    const KeptSearchAnswers kept(pData->logic_map);
    // These helpers are named locals so that they last through all the stages; unnamed temporaries
    // would be gone before the first one.
    const aiGoalsMemo goals;
    const aiTurnFills fills;
    Guarded("BEGIN", [this] { StageBegin(); });
    Guarded("GUERILLA", [this] { StageGuerilla(); });
    Guarded("COMBAT", [this] { StageCombat(); });
    Guarded("TREASURE & DISCLOSURE", [this] { StageTreasure(); });
    Guarded("END", [this] { StageEnd(); });
}

void XAI::StageBegin()
{
    // GoToNextPhase records the phase being left, so the first recorded change runs from
    // GPH_SHOW_MOVEMENT to GPH_GUERILLA.
    pData->game_phase = GPH_SHOW_MOVEMENT;
    if (XRulesDisplay* bar = aiProgressBar()) {
        bar->ShowProgressBar(0, nullptr);
        bar->UpdateProgressBar(0);
    }
    PlayTurn();
    // In simulation, Build left the forces empty, so they are filled here, once the received
    // commands have been applied. Otherwise the groups came from the reloaded state.
    if (XGameData::ai_simulation) {
        myList<XUnit*> units;
        pData->GetMyUnits(units);
        pMyForces->Group(units);
        units.clear();
        pData->GetEnUnits(units);
        pEnForces->UpdateGroups(pManager, units);
    }
}

void XAI::StageGuerilla()
{
    XSmartLog::WriteDebug("AI thinking ...");
    GoToNextPhase(GPH_GUERILLA);
    pMyForces->CreateVirtualGroups(VG_GUERILLA);
    // The plans are managed again before the combat: this pass is only for
    // a country that must set up its guerilla.
    myList<aiMyGroup*> guerilla;
    pMyForces->GetVirtualGroups(guerilla, VG_GUERILLA);
    if (!guerilla.empty()) {
        pManager->Manage();
        SetupGuerilla();
    }
    pMyForces->RemoveNotUsedVirtualGroups();
}

void XAI::StageCombat()
{
    GoToNextPhase(GPH_COMBAT);
    pMyForces->DismissGroups();
    pManager->UpdateEnemies();
    pManager->JoinGroups(true);
    pManager->Manage();
    pManager->JoinGroups(false);
    pManager->ShowStatusQuo();
    DragAndDrop();
    if (!XGameData::ai_simulation)
        FlushFireRanges();
    // Outside simulation the enemies' fire range buffers are flushed before and after this step,
    // so that ranges buffered earlier are not carried across it.
    MoveAndFire();
    if (!XGameData::ai_simulation)
        FlushFireRanges();
    DragAndDrop();
    AirManeuvers();
    pEnForces->RemoveDead();
    pManager->RefreshEnemies();
    pMyForces->DismissGroups();
    pManager->JoinGroups(true);
}

void XAI::StageTreasure()
{
    GoToNextPhase(GPH_DEPLOYMENT);
    // Both kinds of virtual group exist before ManagePurchases, so one pass covers both. The
    // hidden ally's units are bought only after the change to GPH_DISCLOSE is recorded.
    pMyForces->CreateVirtualGroups(VG_OWN);
    pMyForces->CreateVirtualGroups(VG_HIDDEN_ALLY);
    pManager->ManagePurchases();
    pMyForces->RemoveNotUsedVirtualGroups();
    PurchaseUnits(VG_OWN);
    GoToNextPhase(GPH_DISCLOSE);
    PurchaseUnits(VG_HIDDEN_ALLY);
}

void XAI::StageEnd()
{
    pManager->JoinGroups(true);
    XSmartLog::WriteDebug("JOIN DONE");
    XRulesDisplay* bar = aiProgressBar();
    // Shown thoughts reflect the final groups.
    if (bar && bar->ShowsThoughts())
        pManager->Manage();
    pManager->ShowStatusQuo();
    XSmartLog::WriteDebug("MANAGEMENT DONE");
    // This also adds the end-turn command, so it must come before SendTurn.
    GoToNextPhase(GPH_END_TURN);
    report("xxxxxxxxxxxxxxxxxxxxxxxxx");
    XSmartLog::WriteDebug("AI has made move");
    if (bar) {
        ShowInfo();
        bar->UpdateProgressBar(100);
    }
    pData->SendTurn();
    pData->EndTurn();
    if (bar)
        bar->HideProgressBar();
}

void XAI::PlayTurn()
{
    pData->ReciveTurn();
    // Every received turn, a deathmatch's first included, is applied here
    // and only here, so both sides apply the same commands in one order.
    pData->turn_history->RedoFromBeginTillEndPhase(false, GPH_COMBAT);
    // Units killed up to the combat phase leave their groups before the rest of the turn is
    // replayed.
    pMyForces->RemoveDead();
    pData->turn_history->RedoFromCurrentTillEnd(false);
    MoveTurnToGameHistory();
}

void XAI::MoveTurnToGameHistory()
{
    pData->game_history->AppendTurn(*pData->turn_history);
}

void XAI::GoToNextPhase(GAME_PHASE phase)
{
    const COLOR color = pData->player->color;
    // The command needs both the old and the new phase, so it is built before game_phase is
    // overwritten.
    pData->turn_history->Add(new XEndPhaseCmd(pData->game_phase, phase, color), false, false);
    pData->game_phase = phase;
    if (phase == GPH_END_TURN)
        pData->turn_history->Add(new XEndTurnCmd(color), false, false);
}

void XAI::FlushFireRanges() const
{
    for (const aiEnGroup* g : pEnForces->Groups())
        for (aiEnUnit* e : g->lstMembers)
            e->FlushFireRangeBuffer();
}

void XAI::ShowInfo() const
{
    if (pMyForces)
        pMyForces->ShowTask();
    if (pEnForces)
        pEnForces->ShowTask();
    if (!pManager || XGameData::ai_simulation)
        return;
    myList<COMMAND_DATA> records;
    pManager->ShowPlans(records);
    for (COMMAND_DATA& r : records) {
        // The display is looked up again for each record, so the loop ends if it goes away or
        // stops showing thoughts midway.
        XRulesDisplay* screen = XRulesDisplay::theDisplay;
        if (!screen || !screen->ShowsThoughts())
            break;
        screen->ExecuteCommand(&r);
    }
}

// Load reads in this same order: own forces, enemy forces, manager. In simulation or without
// forces nothing is written.
void XAI::Save(XStream& s)
{
    if (XGameData::ai_simulation || !pMyForces)
        return;
    pMyForces->Save(s);
    pEnForces->Save(s);
    pManager->Save(s);
}

void XAI::NewForces()
{
    // The old plans and groups go against this player's game data.
    PublishGlobals();
    // The manager is replaced along with the forces because it holds pointers to them; the
    // scripter is kept and handed to the new one.
    SAFE_DELETE(pManager);
    SAFE_DELETE(pMyForces);
    SAFE_DELETE(pEnForces);
    pMyForces = new aiMyForces();
    pEnForces = new aiEnForces();
    pManager = new aiManager(pData, pMyForces, pEnForces, pScripter);
    PublishGlobals();
}

// Sends the state through memory, so only what Save writes carries over into the new turn. The
// Seek is needed because writing leaves the stream at its end.
void XAI::RestartFromSavedState()
{
    if (!pMyForces)
        return;
    PublishGlobals();
    XMemoryStream state;
    Save(state);
    state.Seek(0, SM_BEGIN);
    Load(state);
}

void XAI::Load(XStream& s)
{
    report("Loading");
    if (!XGameData::ai_simulation && pScripter) {
        NewForces();
        // Reading stops at the first part that fails, which can leave some objects filled and
        // others empty; NewForces below discards them all before the units are grouped again.
        const bool ok = pMyForces->Load(s) && pEnForces->Load(s) && pManager->Load(s);
        if (!ok) {
            // Whatever was read is dropped: the player starts afresh.
            NewForces();
            myList<XUnit*> units;
            pData->GetMyUnits(units);
            pMyForces->Group(units);
            XSmartLog::WriteError("Computer player: the saved state is damaged; the player starts afresh");
        }
        pManager->ShowStatusQuo();
    }
    report("Loaded");
}

} // namespace Windows
