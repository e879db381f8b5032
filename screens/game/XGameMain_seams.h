#pragma once
// Operations of other topics of the game controller that the phases and the
// small services call: the victory check, saving, the unit models, the
// selection, the panels and the speed control. Until Connect each stands in
// for the controller's own operation, keeping what tests read back in
// SeamState; after it each calls the controller's operation.

#include "include/helpers.h"

namespace Windows {

class XGameMain;
class XUnit;

namespace game_seams {

// What the stand-ins keep between calls.
struct SeamState {
    bool bRightPanel = false;
    bool bSpeedCtrl = false;
    bool bSpeedAtEnd = false;
    int nReplaySide = 0;
    int nReplayTurn = 0;
    bool bCityMoney = false;
    int nPurchasePhase = 0;     // 0: no purchase list
    unsigned nCountry = 0;      // the purchase list's country, 0 for none
    int nRightPanelPhase = 0;
    int nVictoryChecks = 0;
    int nAutoSaves = 0;
    int nModelRebuilds = 0;
    int nLeftGame = 0;
    bool bGameDecided = false;  // what the victory check answers
    // Set by Connect: each operation calls the controller's own instead of
    // standing in for it.
    bool bConnected = false;
};
SeamState& State();
// Back to the stand-ins, with their state cleared.
void Reset();
// The controller's own operations from here on (the game program).
void Connect();

// Victory, restart and exit.
bool CheckForVictory(XGameMain& gm);
void ExitFromGame(XGameMain& gm);
void LeaveForLobby(XGameMain& gm);
// Saved games: the local game's autosave.
void AutoSave(XGameMain& gm);
// Capitals and unit models.
void RemoveUnitModels(XGameMain& gm);
void PlaceUnitModels(XGameMain& gm);
void RefreshColors(XGameMain& gm, bool labels);
void ShowCityMoney(XGameMain& gm, bool show);
// Selection and hover.
void UnselectUnit(XGameMain& gm);
void SelectUnit(XGameMain& gm, XUnit* unit);
void SelectAviation(XGameMain& gm, unsigned base, int slot);
void ClearAttackerMarks(XGameMain& gm);
void ShowAvailRange(XGameMain& gm);
void SetMoveHighLight(XGameMain& gm, const myList<XPOS>& hexes);
bool CanFinishDisclosePhase(XGameMain& gm);
// Country selection and the purchase list.
void SelectCountry(XGameMain& gm, unsigned id);
unsigned SelectedCountry(XGameMain& gm);
void ShowPurchaseList(XGameMain& gm, int phase);
void RemovePurchaseList(XGameMain& gm);
bool PurchaseListShown(XGameMain& gm);
// The right panel: shown or not, and the phase's caption (the roll-back
// button hidden).
bool RightPanelShown(XGameMain& gm);
void ShowRightPanel(XGameMain& gm, bool show);
void RightPanelPhase(XGameMain& gm, int phase);
// The playback speed control: shown with its stored speed ("misc"/
// "combat_speed") as the time scale, removed with the time scale back at 1.
bool SpeedCtrlShown(XGameMain& gm);
void ShowSpeedCtrl(XGameMain& gm);
void HideSpeedCtrl(XGameMain& gm);
void SpeedCtrlSwitchToEnd(XGameMain& gm);
void SpeedCtrlSetSideAndTurn(XGameMain& gm, int side, int turn);
// Country-change tips: shows the first queued change and drops it.
void ProcessUpdatedCountry(XGameMain& gm);

} // namespace game_seams
} // namespace Windows
