/*
 * Carries out on the game screen what the rules and the player's controls ask for, and keeps the
 * snapshot of the turn's start. Command records enter through ExecuteCommand, which passes message
 * kinds to ShowMessageRecord and the others, once the playback time-out is set, to
 * X3DViewport::World. Player commands enter through AddToHistory, which gives them to the turn
 * history and finishes in AfterPlayerCommand. SaveBeginOfTurnState must have run with a game
 * present before RestoreBeginOfTurnState can succeed. The view, the right panel and the computer
 * player may each be absent, and the calls then skip them.
 */
#include "screens/game/XGameMain.h"

#include "engine/core/framework/enEngine.h"
#include "engine/effects/enCamera.h"
#include "game/ai/XAITemplate.h"
#include "game/rules/XBasicCmd.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XInvisibleAnimationDialog.h"
#include "screens/game/XRightPanelCtrl.h"
#include "ui/XDialog.h"

namespace Windows {

XGameMain* XGameMain::theGameMain = nullptr;
int XGameMain::isExitingFromGame = 0;
int XGameMain::settings[5] = {1, 1, 1, 1, 0};
char XGameMain::hotseat_name1[256] = {};
char XGameMain::hotseat_name2[256] = {};
char XGameMain::mission_name[256] = {};

namespace {

// The type record of the unit with this id; null without a game or a unit list, or when the list
// no longer finds the id.
const UNIT* FindUnitType(XGameData* data, unsigned id)
{
    if (!data || !data->all_units)
        return nullptr;
    XUnit* unit = data->all_units->Find(id);
    return unit ? unit->m_info : nullptr;
}

} // namespace

XGameMain* XGameMain::OnScreen(const char* what)
{
    if (!theGameMain)
        XSmartLog::WriteError("%s acts without a game screen", what);
    return theGameMain;
}

void XGameMain::ExecuteCommand(COMMAND_DATA* data)
{
    if (!data)
        return;
    // Messages leave before the switch, so they neither change fCommandTimeout nor reach the 3-D
    // view.
    if (data->nCommand == CD_MESSAGE || data->nCommand == CD_PLAYER_MESSAGE) {
        ShowMessageRecord(*data);
        return;
    }
    const UNIT* type = nullptr;
    switch (data->nCommand) {
    case CD_MOVE:
        // A unit that is gone leaves the time-out as it was.
        if ((type = FindUnitType(pGameData, data->nExecutor)) != nullptr)
            fCommandTimeout = type->move_speed;
        break;
    case CD_SHOT:
    case CD_BOMB:
        type = FindUnitType(pGameData, data->nExecutor);
        // Unlike a move, a shot whose unit is gone still sets the time-out, to 5 s, so it does not
        // inherit that of the command before.
        fCommandTimeout = type ? type->fire_speed : 5.0f;
        break;
    case CD_BOMBING:
    case CD_CHANGE_BASE:
        fCommandTimeout = 5.0f;
        break;
    case CD_FIRE_ARROW:
        break;
    default:
        fCommandTimeout = 0.3f;
        break;
    }
    if (!X3DViewport::World)
        return;
    X3DViewport::World->DoCommand(data);
    // A new model is given at least a moment before the next command.
    if (data->nCommand == CD_SETUP) {
        COMMAND_DATA hold;
        hold.nCommand = CD_HOLD;
        hold.fParam = 0.3f;
        X3DViewport::World->DoCommand(&hold);
    }
}

void XGameMain::ShowMessageRecord(const COMMAND_DATA& data)
{
    // Only the opponent's moves being shown carry messages, never a replay.
    if (!pGameData || pGameData->game_phase != GPH_SHOW_MOVEMENT || (pGameData->game_type & GT_REPLAY))
        return;
    if (enCamera* camera = enEngine::currentMainCamera()) {
        // CD_MESSAGE only shifts the camera, which keeps its orientation, and without a position
        // leaves it where it is; the player's message sets the whole transform.
        if (data.nCommand == CD_MESSAGE) {
            if (data.pCameraPosition)
                camera->setLocalPosition(data.pCameraPosition);
        } else {
            D3DXMATRIX m = data.matCamera;
            camera->setLocalTransform(&m);
        }
    }
    // Without a window tree there is no screen to show the text on.
    if (XWin::main)
        (new XMessageBox(data.szText, MESSAGE_OK_BUTTON, nullptr, 0))->DoModal(true);
}

void XGameMain::UpdateCountry(UPDATE_COUNTRY_REC rec)
{
    lstUpdatedCountries.push_back(rec);
}

void XGameMain::MakeSound(int effect)
{
    PlaySoundEffect(effect);
}

void XGameMain::UnselectAviation(bool refreshHover)
{
    // The record must go out while nSelectedBase still names the base; AfterUnselectAviation then
    // runs with the selection already cleared. It goes straight to the view, so fCommandTimeout is
    // untouched.
    if (nSelectedBase != 0) {
        COMMAND_DATA cmd;
        cmd.nCommand = CD_END_OF_STATE;
        cmd.nExecutor = nSelectedBase;
        if (X3DViewport::World)
            X3DViewport::World->DoCommand(&cmd);
        nSelectedBase = 0;
        AfterUnselectAviation();
    }
    if (refreshHover && X3DViewport::World)
        X3DViewport::World->ForceMouseMove();
}

void XGameMain::WaitForAnimations()
{
    (new XInvisibleAnimationDialog())->DoModal(true);
}

void XGameMain::DisableEndPhase()
{
    if (pRightPanel)
        pRightPanel->SetEndPhaseState(XRightPanelCtrl::END_PHASE_DISABLED);
}

void XGameMain::TakeFocus()
{
    XWin::ChangeFocus(this);
}

bool XGameMain::ShowsThoughts() const
{
    return bShowAI != 0;
}

void XGameMain::SetShowsThoughts(bool on)
{
    bShowAI = on ? 1 : 0;
}

bool XGameMain::HasComputerPlayer() const
{
    return pAI != nullptr;
}

void XGameMain::PlayComputerTurn()
{
    if (pAI)
        pAI->MakeMove();
}

// Takes ownership of cmd on either path: deleted here without a history, else held by the history.
void XGameMain::AddToHistory(XBasicCmd* cmd)
{
    if (!pGameData || !pGameData->turn_history) {
        QV_ASSERT(pGameData && pGameData->turn_history);
        delete cmd;     // nobody else would own it
        return;
    }
    // Read before Add, since cmd belongs to the history afterwards.
    const unsigned actor = cmd->GetActiveUnit();
    // Whatever made it (a click, a key, a list), the game differs from its save.
    bSaved = 0;
    pGameData->turn_history->Add(cmd, true, true);
    AfterPlayerCommand(actor);
}

void XGameMain::SaveBeginOfTurnState()
{
    // The old snapshot goes even when there is no game, so a later restore answers false instead
    // of bringing back an earlier turn.
    delete pBeginOfTurnState;
    pBeginOfTurnState = nullptr;
    if (!pGameData)
        return;
    pBeginOfTurnState = new XMemoryStream();
    if (!pGameData->country_list->Store(pBeginOfTurnState) ||
        !pGameData->all_units->Store(pBeginOfTurnState))
        XSmartLog::WriteError("Can't store the state of the turn's start");
}

bool XGameMain::RestoreBeginOfTurnState()
{
    if (!pGameData || !pBeginOfTurnState)
        return false;
    // Storing left the position at the end; rewinding also lets one snapshot be restored several
    // times.
    pBeginOfTurnState->Seek(0, SM_BEGIN);
    if (!pGameData->country_list->Restore(pBeginOfTurnState)) {
        XSmartLog::WriteError("Can't restore the countries of the turn's start");
        return false;
    }
    pGameData->country_list->Init(pGameData);
    // The units are dropped only once the countries have read back, so a failure there leaves the
    // unit list alone. A failure after this point returns false with the countries already
    // replaced.
    pGameData->all_units->Destroy();
    if (!pGameData->all_units->Restore(pBeginOfTurnState)) {
        XSmartLog::WriteError("Can't restore the units of the turn's start");
        return false;
    }
    return true;
}

} // namespace Windows
