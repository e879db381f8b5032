// Stand-ins for operations of other topics of the game controller; see
// XGameMain_seams.h. They keep the least state the callers read back.

#include "screens/game/XGameMain_seams.h"

#include <filesystem>
#include <list>
#include <system_error>

#include "engine/core/framework/enTimer.h"
#include "engine/effects/enSimpleEffectsContainerData.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"
#include "include/enVuzazuProfile.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XCombatSpeedCtrl.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XRightPanelCtrl.h"
#include "screens/game/XSelectNewUnitCtrl.h"

namespace Windows {
namespace game_seams {

namespace {

SeamState state;

// The speeds the speed control offers; another stored value plays at 1.
float StoredSpeed()
{
    // Exact comparison works here because 0.5, 0.75, 1, 2 and 3 all have exact float values. A
    // stored 0.75 is returned as it is, while a stored 1.5 matches nothing and becomes 1.
    const float speed = enVuzazuProfile::GetFloat("misc", "combat_speed", 1.0f);
    for (float offered : {0.5f, 0.75f, 1.0f, 2.0f, 3.0f}) {
        if (speed == offered)
            return speed;
    }
    return 1.0f;
}

const char AUTOSAVE_FOLDER[] = "./savegame";

// Asked anew on each call, so Connect and Reset switch the operations over from the very next
// call.
bool Live()
{
    return state.bConnected;
}

} // namespace

SeamState& State()
{
    return state;
}

void Reset()
{
    // The fresh SeamState also has bConnected false, so after a Reset the controller's own
    // operations stay off until Connect is called again.
    state = SeamState();
}

void Connect()
{
    state.bConnected = true;
}

bool CheckForVictory(XGameMain& gm)
{
    if (Live())
        return gm.CheckForVictory() != 0;
    ++state.nVictoryChecks;
    if (state.bGameDecided)
        gm.bGameDecided = 1;
    return state.bGameDecided;
}

void ExitFromGame(XGameMain& gm)
{
    if (Live()) {
        gm.ExitFromGame();
        return;
    }
    ++state.nLeftGame;
}

void LeaveForLobby(XGameMain& gm)
{
    if (Live()) {
        // The lobby that uploads the stored turn; the second exit only
        // brings the menu's demo battle back.
        XPtr<XWin> keep(&gm);
        // The reference in keep must be taken before this call, because ExitFromGame is still
        // called on gm after the first exit has let go of the window.
        gm.onExitThisGame(true, false, true);
        gm.ExitFromGame();
        return;
    }
    ++state.nLeftGame;
}

void AutoSave(XGameMain& gm)
{
    if (Live()) {
        // With an error_code the call reports a failure there instead of throwing. The code is not
        // looked at: a folder that exists already is no error, and without a folder the save is
        // still tried.
        std::error_code error;
        std::filesystem::create_directories(AUTOSAVE_FOLDER, error);
        char path[] = "./savegame/autosave.svg";
        gm.SaveGame(path);
        return;
    }
    ++state.nAutoSaves;
}

void RemoveUnitModels(XGameMain& gm)
{
    if (Live()) {
        gm.RemoveUnits();
        gm.RemoveCapitals();
    }
}

void PlaceUnitModels(XGameMain& gm)
{
    if (Live()) {
        gm.SetupCapitals();
        gm.SetupUnits();
        return;
    }
    ++state.nModelRebuilds;
}

void RefreshColors(XGameMain& gm, bool labels)
{
    if (Live())
        gm.RefreshColors(labels);
}

void ShowCityMoney(XGameMain& gm, bool show)
{
    if (Live()) {
        // The cast gives the null pointer a type, so that the call goes to the overload taking a
        // list of countries.
        if (show)
            gm.ShowCityMoney(static_cast<myList<XCountry*>*>(nullptr));
        else
            gm.HideCityMoney();
        return;
    }
    state.bCityMoney = show;
}

void UnselectUnit(XGameMain& gm)
{
    if (Live()) {
        gm.UnselectUnit();
        return;
    }
    gm.nSelectedUnit = 0;
}

void SelectUnit(XGameMain& gm, XUnit* unit)
{
    if (Live()) {
        if (unit)
            gm.SelectUnit(static_cast<unsigned>(unit->GetID()));
        else
            gm.UnselectUnit();
        return;
    }
    gm.nSelectedUnit = unit ? static_cast<unsigned>(unit->GetID()) : 0;
}

void SelectAviation(XGameMain& gm, unsigned base, int slot)
{
    if (Live()) {
        gm.SelectAviation(base, slot);
        return;
    }
    // nSelectedUnit is left alone here, so a caller that wants only the base selected has to call
    // UnselectUnit as well.
    gm.nSelectedBase = base;
    gm.nSelectedSlot = slot;
}

void ClearAttackerMarks(XGameMain& gm)
{
    // Hexes count from 0, so (-10, -10) lies off the map and stands for no hex at all.
    if (Live())
        gm.ShowPotentialAttackers(XPOS(-10, -10));
}

void ShowAvailRange(XGameMain& gm)
{
    if (!Live())
        return;
    // A selected unit takes precedence over a selected base, and with neither set nothing is
    // drawn.
    if (gm.nSelectedUnit != 0)
        gm.ShowAvailRange(gm.nSelectedUnit);
    else if (gm.nSelectedBase != 0)
        gm.ShowAvailRange_Aviation();
}

void SetMoveHighLight(XGameMain& gm, const myList<XPOS>& hexes)
{
    if (!Live() || !X3DViewport::World)
        return;
    // Built afresh for each call. An empty hexes still hands an empty list to the viewport rather
    // than skipping the call.
    std::list<enSimpleEffectsContainerData> marks;
    for (const XPOS& hex : hexes)
        gm.addHexToHighLight(hex.x, hex.y, marks);
    X3DViewport::World->setMoveHighLight(&marks);
}

bool CanFinishDisclosePhase(XGameMain& gm)
{
    if (Live())
        return gm.CanFinishDisclosePhase() != 0;
    XGameData* gd = gm.pGameData;
    if (!gd)
        return true;
    // Looks for the first allied country, by id, that was just disclosed and still has something
    // in its pool for this phase. Finding one has a side effect: it becomes the selected country,
    // so the player is led to what is left to place, and the phase cannot finish.
    for (int id = 1; id <= 254; ++id) {
        XCountry* c = gd->GetCountry(id);
        if (c && c->bJustDisclosed && gd->IsDisclosedAlly(c) && c->PhasePool(gd->game_phase) > 0) {
            SelectCountry(gm, static_cast<unsigned>(id));
            return false;
        }
    }
    // With no pool left over, the phase can finish once no further disclosure is owed.
    return gd->MustDiscloseMore() == 0;
}

void SelectCountry(XGameMain& gm, unsigned id)
{
    if (Live()) {
        gm.SelectCountry(id);
        return;
    }
    state.nCountry = id;
}

bool PurchaseListShown(XGameMain& gm)
{
    // Existing is not enough: the list must be attached to this very controller. A list that was
    // detached, or sits in another window, counts as not shown.
    if (Live())
        return gm.pPurchaseList && gm.pPurchaseList->parent.get() == &gm;
    return state.nPurchasePhase != 0;
}

unsigned SelectedCountry(XGameMain& gm)
{
    // A hidden list may still hold a country, so its country counts only while the list is shown.
    if (Live())
        return PurchaseListShown(gm) ? gm.pPurchaseList->GetCountry() : 0;
    return state.nPurchasePhase ? state.nCountry : 0;
}

void ShowPurchaseList(XGameMain& gm, int phase)
{
    if (Live()) {
        gm.ShowDeployCtrl();
        if (gm.pPurchaseList)
            gm.pPurchaseList->UpdateInfo(static_cast<GAME_PHASE>(phase), 0);
        return;
    }
    // The phase doubles as the shown flag, so phase 0 would read as no list. The country is
    // dropped because a newly shown list starts with none chosen.
    state.nPurchasePhase = phase;
    state.nCountry = 0;
}

void RemovePurchaseList(XGameMain& gm)
{
    if (Live()) {
        gm.HideDeployCtrl();
        return;
    }
    state.nPurchasePhase = 0;
    state.nCountry = 0;
}

bool RightPanelShown(XGameMain& gm)
{
    if (Live())
        return gm.pRightPanel && gm.pRightPanel->parent;
    return state.bRightPanel;
}

void ShowRightPanel(XGameMain& gm, bool show)
{
    if (Live()) {
        if (!gm.pRightPanel)
            return;
        // Add and Remove run only when the state really changes, so asking twice for the same
        // state does not attach or detach the panel twice.
        if (show && !gm.pRightPanel->parent)
            gm.Add(gm.pRightPanel, true);
        else if (!show && gm.pRightPanel->parent)
            gm.pRightPanel->Remove();
        return;
    }
    state.bRightPanel = show;
}

void RightPanelPhase(XGameMain& gm, int phase)
{
    if (Live()) {
        if (gm.pRightPanel) {
            gm.pRightPanel->UpdatePhase();
            gm.pRightPanel->HideRollBack();
        }
        return;
    }
    state.nRightPanelPhase = phase;
}

bool SpeedCtrlShown(XGameMain& gm)
{
    if (Live())
        return gm.pSpeedCtrl && gm.pSpeedCtrl->parent;
    return state.bSpeedCtrl;
}

void ShowSpeedCtrl(XGameMain& gm)
{
    if (Live()) {
        if (!gm.pSpeedCtrl)
            return;
        if (!gm.pSpeedCtrl->parent)
            gm.Add(gm.pSpeedCtrl, true);
        // The reset comes first so that the stored speed set on the next line is the one that
        // remains.
        gm.pSpeedCtrl->ResetPlayingSpeed();
        gm.pSpeedCtrl->SetPlayingSpeed(StoredSpeed());
        return;
    }
    state.bSpeedCtrl = true;
    state.bSpeedAtEnd = false;
    enTimer::TimeScale = StoredSpeed();
}

void HideSpeedCtrl(XGameMain& gm)
{
    // Unlike the other operations this has no early return: the flag and the time scale go back in
    // both modes, even if no control was attached, so a fast replay cannot leave the game running
    // at 3.
    if (Live() && gm.pSpeedCtrl && gm.pSpeedCtrl->parent)
        gm.pSpeedCtrl->Remove();
    state.bSpeedCtrl = false;
    enTimer::TimeScale = 1.0f;
}

void SpeedCtrlSwitchToEnd(XGameMain& gm)
{
    if (Live()) {
        if (gm.pSpeedCtrl)
            gm.pSpeedCtrl->SwitchToEnd();
        return;
    }
    state.bSpeedAtEnd = true;
}

void SpeedCtrlSetSideAndTurn(XGameMain& gm, int side, int turn)
{
    if (Live()) {
        if (gm.pSpeedCtrl)
            gm.pSpeedCtrl->SetSideAndTurn(side, turn);
        return;
    }
    state.nReplaySide = side;
    state.nReplayTurn = turn;
}

void ProcessUpdatedCountry(XGameMain& gm)
{
    if (Live()) {
        gm.ProcessUpdatedCountry();
        return;
    }
    // Drops one queued change per call without showing a tip. A caller that loops until the queue
    // is empty therefore still comes to an end.
    if (!gm.lstUpdatedCountries.empty())
        gm.lstUpdatedCountries.pop_front();
}

} // namespace game_seams
} // namespace Windows
