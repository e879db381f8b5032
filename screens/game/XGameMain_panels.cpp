// The controller's panels on the screen: the right panel, the playback
// speed control and the purchase list; the unit models and the
// selection's highlights as the phases show and hide them; the local
// game's autosave and the way back to the lobby.

#include <filesystem>
#include <list>
#include <system_error>

#include "Shared/Elements/UserFolders.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/input/enInput.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enSimpleEffectsContainerData.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "include/RefCounted.h"
#include "include/enVuzazuProfile.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XCombatSpeedCtrl.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XInvisibleAnimationDialog.h"
#include "screens/game/XPassangersInfoCtrl.h"
#include "screens/game/XRightPanelCtrl.h"
#include "screens/game/XSelectNewUnitCtrl.h"
#include "screens/game/XSmallMap.h"

namespace Windows {

namespace {

// The speeds the speed control offers; another stored value plays at 1.
float StoredSpeed()
{
    const float speed = enVuzazuProfile::GetFloat("misc", "combat_speed", 1.0f);
    // The comparison is exact, which holds because all five offered values have exact float forms:
    // a stored 0.75 matches, while 1.5 falls through to 1.
    for (float offered : {0.5f, 0.75f, 1.0f, 2.0f, 3.0f}) {
        if (speed == offered)
            return speed;
    }
    return 1.0f;
}

} // namespace

bool XGameMain::PurchaseListShown() const
{
    // A list that exists but hangs under no window, or under another one, counts as not shown.
    return pPurchaseList && pPurchaseList->parent.get() == this;
}

unsigned XGameMain::PurchaseListCountry() const
{
    // 0 stands for no country, so callers need no separate test for a list that is down.
    return PurchaseListShown() ? pPurchaseList->GetCountry() : 0;
}

void XGameMain::ShowPurchaseList(int phase)
{
    ShowDeployCtrl();
    if (pPurchaseList)
        pPurchaseList->UpdateInfo(static_cast<GAME_PHASE>(phase), 0);
    // The help line was placed before the list came up: move it beside it.
    UpdateHelpMessage();
}

void XGameMain::ShowRightPanel(bool show)
{
    if (!pRightPanel)
        return;
    // The parent tells whether the panel is up, so a repeated call with the same argument neither
    // adds nor removes it twice.
    if (show && !pRightPanel->parent)
        Add(pRightPanel, true);
    else if (!show && pRightPanel->parent)
        pRightPanel->Remove();
}

void XGameMain::ShowRightPanelPhase()
{
    if (!pRightPanel)
        return;
    pRightPanel->UpdatePhase();
    // Every phase change takes the roll-back button down; ShowRollBack has to be called after this
    // to bring it up again.
    pRightPanel->HideRollBack();
}

bool XGameMain::SpeedCtrlShown() const
{
    return pSpeedCtrl && pSpeedCtrl->parent;
}

void XGameMain::ShowSpeedCtrl()
{
    if (!pSpeedCtrl)
        return;
    if (!pSpeedCtrl->parent)
        Add(pSpeedCtrl, true);
    // This runs even when the control was already up, so each call puts the stored speed back in
    // force.
    pSpeedCtrl->ResetPlayingSpeed();
    pSpeedCtrl->SetPlayingSpeed(StoredSpeed());
}

void XGameMain::HideSpeedCtrl()
{
    if (pSpeedCtrl && pSpeedCtrl->parent)
        pSpeedCtrl->Remove();
    // TimeScale is shared by the whole engine, so it returns to 1 even if the control was not up;
    // otherwise later animations would keep the display's speed.
    enTimer::TimeScale = 1.0f;
}

void XGameMain::ShowCityMoney(bool show)
{
    // The cast selects the overload that takes a country list; passing true here would call this
    // method again without end.
    if (show)
        ShowCityMoney(static_cast<myList<XCountry*>*>(nullptr));
    else
        HideCityMoney();
}

void XGameMain::RemoveUnitModels()
{
    RemoveUnits();
    RemoveCapitals();
}

// Counterpart of RemoveUnitModels. SwapHotSeatSides and onSkipMovement remove the models, change
// the game state, then call this to show the result.
void XGameMain::PlaceUnitModels()
{
    SetupCapitals();
    SetupUnits();
}

void XGameMain::ShowSelectionRange()
{
    // A selected unit goes before a selected base; with neither, nothing is drawn.
    if (nSelectedUnit != 0)
        ShowAvailRange(nSelectedUnit);
    else if (nSelectedBase != 0)
        ShowAvailRange_Aviation();
}

void XGameMain::SetMoveHighLight(const myList<XPOS>& hexes)
{
    if (!X3DViewport::World)
        return;
    std::list<enSimpleEffectsContainerData> marks;
    for (const XPOS& hex : hexes)
        addHexToHighLight(hex.x, hex.y, marks);
    // An empty hexes also gets here and hands over an empty list.
    X3DViewport::World->setMoveHighLight(&marks);
}

void XGameMain::AutoSave()
{
    std::error_code error;
    const std::string folder = SavedGamesFolder();
    // The error_code form does not throw, so the save is attempted whatever the result; a folder
    // that already exists is no error.
    std::filesystem::create_directories(folder, error);
    // Not const, because data() gives a writable char pointer only on a non-const string.
    std::string path = folder + "/autosave.svg";
    SaveGame(path.data());
}

void XGameMain::LeaveForLobby()
{
    // The lobby that uploads the stored turn; the second exit only brings
    // the menu's demo battle back.
    XPtr<XWin> keep(this);
    onExitThisGame(true, false, true);
    ExitFromGame();
}

void XGameMain::ShowPhasePurchaseList()
{
    // Without a game the phase counts as combat, for which no list is shown.
    const int phase = pGameData ? pGameData->game_phase : GPH_COMBAT;
    if (phase == GPH_GUERILLA || phase == GPH_DEPLOYMENT)
        ShowPurchaseList(phase);
}

void XGameMain::ClearScreenForLoad()
{
    SelectCountry(0);
    HideCityMoney();
    HideAvailSetup();
    // The casts give the braced list one element type; the three pointers differ in class and
    // would not deduce one.
    for (XWin* panel : {static_cast<XWin*>(pSmallMap), static_cast<XWin*>(pRightPanel),
                        static_cast<XWin*>(pSpeedCtrl)})
        if (panel && panel->parent)
            panel->Remove();
}

void XGameMain::RestoreScreenAfterLoad()
{
    // The deploy control from before the load goes first; the purchase list then comes back only
    // if the loaded phase has one. The speed control is left to onNoAnimation, which shows it when
    // there are moves to play.
    HideDeployCtrl();
    ShowPhasePurchaseList();
    for (XWin* panel : {static_cast<XWin*>(pSmallMap), static_cast<XWin*>(pRightPanel)})
        if (panel && !panel->parent)
            Add(panel, true);
}

void XGameMain::ShowBuyingPhase(myList<unsigned>* countries)
{
    if (countries)
        ShowCityMoney(*countries);
    else
        ShowCityMoney(static_cast<myList<XCountry*>*>(nullptr));
    SelectCountry(0);
    ShowPhasePurchaseList();
}

void XGameMain::ShowCountryChoice(unsigned country)
{
    SelectCountry(country);
    if (country)
        DisplayCountryInfo(country, true);
    else
        ShowPhasePurchaseList();
}

void XGameMain::MoveCameraAndWait(XPOS hex)
{
    MoveCameraTo(hex.x, hex.y);
    WaitForCamera();
}

void XGameMain::Delay(int milliseconds)
{
    (new XInvisibleDelayDialog(milliseconds))->DoModal(true);
}

void XGameMain::ShowRollBack(bool on)
{
    if (!pRightPanel)
        return;
    if (on)
        pRightPanel->ShowRollBack();
    else
        pRightPanel->HideRollBack();
}

bool XGameMain::PassengersShown() const
{
    return pPassengersPanel && pPassengersPanel->parent;
}

// Shared body of the two RunPassengersPanel overloads; the type of the argument picks the matching
// Show of the panel.
template <class T>
void XGameMain::RunPassengers(T what)
{
    XPassangersInfoCtrl* panel = pPassengersPanel;
    // A panel already up is left alone, so a second request cannot start another loop inside the
    // first.
    if (!panel || panel->parent)
        return;
    Add(panel, true);
    if (const enEngine* engine = enEngine::theEngine; engine && engine->pInput)
        panel->PlaceAt(engine->pInput->Mouse.x, engine->pInput->Mouse.y);
    panel->Show(what);
    // The loop comes last because position and content must be set before it takes over.
    panel->MainLoop();
}

void XGameMain::RunPassengersPanel(XUnit* unit)
{
    RunPassengers(unit);
}

void XGameMain::RunPassengersPanel(unsigned country)
{
    RunPassengers(country);
}

bool XGameMain::HexUnderMouse(XPOS& hex)
{
    X3DViewport* view = X3DViewport::World;
    const enEngine* engine = enEngine::theEngine;
    // The tests run left to right, so the world position is updated only once view, map and input
    // are known to exist, and before getMouseWorldPoint reads it. On false, hex is left unchanged.
    if (!view || !view->pMap || !engine || !engine->pInput ||
        !view->updateMouseWorldPosition(engine->pInput->Mouse.x, engine->pInput->Mouse.y))
        return false;
    D3DXVECTOR3 point;
    view->getMouseWorldPoint(&point);
    view->pMap->WorldToLogic(hex, point);
    return true;
}

} // namespace Windows
