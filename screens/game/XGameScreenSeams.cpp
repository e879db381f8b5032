/*
 * Gives the game's code a table of replaceable functions that reach the controller, its panels and
 * the 3-D view, and connects calls in the other direction: the panels' hooks and the view's mouse
 * picks lead back to the controller. Each call looks the controller up anew, so the tables stay
 * valid while game screens come and go. The table is built at its first use; the view's handlers
 * are set during program start. As other start-up code may run later, every mouse event makes sure
 * that the panel hooks are in place.
 */
#include "screens/game/XGameScreenSeams.h"

#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "engine/core/terrain/enMap.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XCombatSpeedCtrl.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XPanelHooks.h"
#include "screens/game/XPassangersInfoCtrl.h"
#include "screens/game/XRightPanelCtrl.h"
#include "screens/game/XSelectNewUnitCtrl.h"
#include "ui/XHelpMessageCtrl.h"
#include "ui/XStdDialog.h"

namespace Windows {

namespace {

// Null while no game screen exists. The lookups below pass that on as a null panel, so their
// callers need just one test.
XGameMain* Game()
{
    return XGameMain::theGameMain;
}

XRightPanelCtrl* Panel()
{
    return Game() ? Game()->pRightPanel : nullptr;
}

XSelectNewUnitCtrl* List()
{
    return Game() ? Game()->pPurchaseList : nullptr;
}

XPassangersInfoCtrl* Passengers()
{
    return Game() ? Game()->pPassengersPanel : nullptr;
}

// Adds the passengers panel to the screen, fills it and runs it until it
// closes.
template <class T>
void RunPassengers(T what)
{
    XGameMain* game = Game();
    XPassangersInfoCtrl* panel = Passengers();
    // A panel with a parent is already on screen; running it again would add it twice and nest a
    // second loop in the first.
    if (!game || !panel || panel->parent)
        return;
    game->Add(panel, true);
    // Without an engine or input there is no mouse position, and the panel opens where it was last
    // placed.
    if (const enEngine* engine = enEngine::theEngine; engine && engine->pInput)
        panel->PlaceAt(engine->pInput->Mouse.x, engine->pInput->Mouse.y);
    panel->Show(what);
    // Does not return until the panel closes, so ShowPassengersOf and ShowCityPlanes block their
    // caller for that time.
    panel->MainLoop();
}

// The parts of the screen that exist: each entry reaches the controller's
// own panel, list or view, and does nothing without them.
XGameScreenSeams Defaults()
{
    XGameScreenSeams s;
    s.ShowUnitInfo = [](XUnit* unit) {
        if (XRightPanelCtrl* panel = Panel())
            panel->ShowUnitInfo(unit);
    };
    s.PressEndButton = [] {
        if (XRightPanelCtrl* panel = Panel())
            panel->onEndButtonPressed();
    };
    // With no panel there is nothing to undo or roll back, and both questions are answered with
    // false.
    s.IsUndoEnabled = [] { return Panel() && Panel()->IsUndoEnabled(); };
    s.IsRollBackEnabled = [] { return Panel() && Panel()->IsRollBackEnabled(); };
    s.ShowRollBack = [](bool on) {
        if (XRightPanelCtrl* panel = Panel()) {
            if (on)
                panel->ShowRollBack();
            else
                panel->HideRollBack();
        }
    };
    // The controls exist for longer than they are shown; having a parent is what counts as shown,
    // here and for the purchase list and the passengers panel.
    s.IsSpeedCtrlShown = [] { return Game() && Game()->pSpeedCtrl && Game()->pSpeedCtrl->parent; };
    s.SpeedCtrlKeys = [] {
        if (Game() && Game()->pSpeedCtrl)
            Game()->pSpeedCtrl->CheckKeys();
    };
    s.IsPurchaseListShown = [] { return List() && List()->parent; };
    // Without a list the country is 0 and the unit below is null, so callers must expect both.
    s.PurchaseCountry = []() -> unsigned { return List() ? List()->GetCountry() : 0; };
    s.PurchaseUnit = []() -> const UNIT* { return List() ? List()->GetSelectedUnit() : nullptr; };
    s.PurchaseSelectUnit = [](UNIT_TYPE type) {
        if (XSelectNewUnitCtrl* list = List())
            list->SelectUnit(type);
    };
    s.PurchaseUpdateInfo = [](GAME_PHASE phase, unsigned country) {
        if (XSelectNewUnitCtrl* list = List())
            list->UpdateInfo(phase, country);
    };
    s.IsPassengersShown = [] { return Passengers() && Passengers()->parent; };
    s.ShowPassengersOf = [](XUnit* unit) { RunPassengers(unit); };
    s.ShowCityPlanes = [](unsigned country) { RunPassengers(country); };
    s.ClosePassengers = [] {
        if (XPassangersInfoCtrl* panel = Passengers())
            panel->Close();
    };
    s.SelectCountry = [](unsigned country) {
        if (Game())
            Game()->SelectCountry(country);
    };
    s.DisplayCountryInfo = [](unsigned country, bool force) {
        if (Game())
            Game()->DisplayCountryInfo(country, force);
    };
    s.UpdateCityMoney = [] {
        if (Game())
            Game()->UpdateCityMoney();
    };
    s.RefreshColors = [](bool withCapital) {
        if (Game())
            Game()->RefreshColors(withCapital);
    };
    s.ClearHelpMessage = [] {
        if (Game() && Game()->pHelpMessage)
            Game()->pHelpMessage->Clear();
    };
    s.AskDialog = [](int type, const char* text, const char* text2) {
        if (Game())
            return Game()->MessageBoxA(static_cast<STD_DIALOG_TYPE>(type), text, text2);
        // Without a controller the question still reaches the player, through the standard dialog
        // directly. The answer is an int either way.
        return static_cast<int>(XStdDialog::Show(static_cast<STD_DIALOG_TYPE>(type), text, text2));
    };
    s.HexUnderMouse = [](XPOS& hex) {
        X3DViewport* view = X3DViewport::World;
        const enEngine* engine = enEngine::theEngine;
        // The view, its map and the input must all exist before the mouse position is worked out.
        // If anything is missing, or the mouse hits no point of the world, the result is false and
        // hex stays unchanged.
        if (!view || !view->pMap || !engine || !engine->pInput ||
            !view->updateMouseWorldPosition(engine->pInput->Mouse.x, engine->pInput->Mouse.y))
            return false;
        D3DXVECTOR3 point;
        // Reads the point that updateMouseWorldPosition has just worked out, so it must come after
        // that call; the map then turns it into a hex.
        view->getMouseWorldPoint(&point);
        view->pMap->WorldToLogic(hex, point);
        return true;
    };
    s.SetMoveHighLight = [](std::list<enSimpleEffectsContainerData>* hexes) {
        if (X3DViewport::World)
            X3DViewport::World->setMoveHighLight(hexes);
    };
    return s;
}

// The panels reach the screen's selection and purchases. Installed at
// start-up and again whenever the screen is used, as the hooks' own
// start-up may come after this file's.
void InstallPanelHooks()
{
    // changeUnit stands for all three hooks, which are set together. If it is already set, nothing
    // is replaced, so hooks that someone else put in stay.
    if (XPanelHooks::changeUnit)
        return;
    XPanelHooks::changeUnit = [](const UNIT* unit, bool show) {
        XGameMain* game = Game();
        if (!game || !unit)
            return 0;
        // onChangeUnit takes a unit it may write to, so it gets a copy and the caller's constant
        // unit stays as it is.
        UNIT chosen = *unit;
        return game->onChangeUnit(&chosen, show);
    };
    XPanelHooks::unselectUnit = [] {
        if (XGameMain* game = Game())
            game->UnselectUnit();
    };
    XPanelHooks::selectedPlaneProps = []() -> const UNIT* {
        // Static, because its address is returned. The next call may overwrite the same object, so
        // a caller that needs the values for longer must copy them. It starts as a fighter's data,
        // and null is returned when no plane is selected.
        static UNIT plane = *XUnit::Get(U_FIGHTER);
        XGameMain* game = Game();
        return game && game->IsAviationSelected() && game->GetSelectedPlaneProps(&plane) ? &plane : nullptr;
    };
}

// The 3-D view reports its picks to the game screen on screen.
struct InstallHexHandlers {
    // Runs when the global object below is constructed, before main. No controller is needed yet,
    // since the handlers look for one only when the mouse is used.
    InstallHexHandlers()
    {
        InstallPanelHooks();
        X3DViewport::Handlers.hover = [](int x, int y) {
            InstallPanelHooks();
            if (XGameMain* game = Game())
                game->OnMouseMove(x, y);
        };
        X3DViewport::Handlers.left = [](int x, int y, unsigned long uid, int alt) {
            InstallPanelHooks();
            // The view hands over plain numbers; they become a position, an unsigned id and a
            // truth value here. The right button has no alt argument to pass on.
            if (XGameMain* game = Game())
                game->onHexSelectedLeft(XPOS(x, y), (unsigned)uid, alt != 0);
        };
        X3DViewport::Handlers.right = [](int x, int y, unsigned long uid) {
            InstallPanelHooks();
            if (XGameMain* game = Game())
                game->onHexSelectedRight(XPOS(x, y), (unsigned)uid);
        };
    }
} installHexHandlers;

} // namespace

XGameScreenSeams& GameSeams()
{
    // Built at the first call, so code that runs during start-up can use it whatever the order of
    // the files. The reference is to the one shared table: an entry replaced through it stays
    // replaced for later callers.
    static XGameScreenSeams seams = Defaults();
    return seams;
}

} // namespace Windows
