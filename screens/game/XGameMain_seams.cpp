// Stand-ins for operations of other topics of the game controller; see
// XGameMain_seams.h. They keep the least state the callers read back.

#include "screens/game/XGameMain_seams.h"

#include "engine/core/framework/enTimer.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"
#include "include/enVuzazuProfile.h"
#include "screens/game/XGameMain.h"

namespace Windows {
namespace game_seams {

namespace {

SeamState state;

// The speeds the speed control offers; another stored value plays at 1.
float StoredSpeed()
{
    const float speed = enVuzazuProfile::GetFloat("misc", "combat_speed", 1.0f);
    for (float offered : {0.5f, 0.75f, 1.0f, 2.0f, 3.0f}) {
        if (speed == offered)
            return speed;
    }
    return 1.0f;
}

} // namespace

SeamState& State()
{
    return state;
}

void Reset()
{
    state = SeamState();
}

bool CheckForVictory(XGameMain& gm)
{
    ++state.nVictoryChecks;
    if (state.bGameDecided)
        gm.bGameDecided = 1;
    return state.bGameDecided;
}

void ExitFromGame(XGameMain&)
{
    ++state.nLeftGame;
}

void LeaveForLobby(XGameMain&)
{
    ++state.nLeftGame;
}

void AutoSave(XGameMain&)
{
    ++state.nAutoSaves;
}

void RemoveUnitModels(XGameMain&)
{
}

void PlaceUnitModels(XGameMain&)
{
    ++state.nModelRebuilds;
}

void RefreshColors(XGameMain&, bool)
{
}

void ShowCityMoney(XGameMain&, bool show)
{
    state.bCityMoney = show;
}

void UnselectUnit(XGameMain& gm)
{
    gm.nSelectedUnit = 0;
}

void SelectUnit(XGameMain& gm, XUnit* unit)
{
    gm.nSelectedUnit = unit ? static_cast<unsigned>(unit->GetID()) : 0;
}

void SelectAviation(XGameMain& gm, unsigned base, int slot)
{
    gm.nSelectedBase = base;
    gm.nSelectedSlot = slot;
}

void ClearAttackerMarks(XGameMain&)
{
}

void ShowAvailRange(XGameMain&)
{
}

void SetMoveHighLight(XGameMain&, const myList<XPOS>&)
{
}

bool CanFinishDisclosePhase(XGameMain& gm)
{
    XGameData* gd = gm.pGameData;
    if (!gd)
        return true;
    for (int id = 1; id <= 254; ++id) {
        XCountry* c = gd->GetCountry(id);
        if (c && c->bJustDisclosed && gd->IsDisclosedAlly(c) && c->PhasePool(gd->game_phase) > 0) {
            SelectCountry(gm, static_cast<unsigned>(id));
            return false;
        }
    }
    return gd->MustDiscloseMore() == 0;
}

void SelectCountry(XGameMain&, unsigned id)
{
    state.nCountry = id;
}

unsigned SelectedCountry(XGameMain&)
{
    return state.nPurchasePhase ? state.nCountry : 0;
}

void ShowPurchaseList(XGameMain&, int phase)
{
    state.nPurchasePhase = phase;
    state.nCountry = 0;
}

void RemovePurchaseList(XGameMain&)
{
    state.nPurchasePhase = 0;
    state.nCountry = 0;
}

bool PurchaseListShown(XGameMain&)
{
    return state.nPurchasePhase != 0;
}

bool RightPanelShown(XGameMain&)
{
    return state.bRightPanel;
}

void ShowRightPanel(XGameMain&, bool show)
{
    state.bRightPanel = show;
}

void RightPanelPhase(XGameMain&, int phase)
{
    state.nRightPanelPhase = phase;
}

bool SpeedCtrlShown(XGameMain&)
{
    return state.bSpeedCtrl;
}

void ShowSpeedCtrl(XGameMain&)
{
    state.bSpeedCtrl = true;
    state.bSpeedAtEnd = false;
    enTimer::TimeScale = StoredSpeed();
}

void HideSpeedCtrl(XGameMain&)
{
    state.bSpeedCtrl = false;
    enTimer::TimeScale = 1.0f;
}

void SpeedCtrlSwitchToEnd(XGameMain&)
{
    state.bSpeedAtEnd = true;
}

void SpeedCtrlSetSideAndTurn(XGameMain&, int side, int turn)
{
    state.nReplaySide = side;
    state.nReplayTurn = turn;
}

void ProcessUpdatedCountry(XGameMain& gm)
{
    if (!gm.lstUpdatedCountries.empty())
        gm.lstUpdatedCountries.pop_front();
}

} // namespace game_seams
} // namespace Windows
