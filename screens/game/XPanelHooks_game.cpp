// The panels' hooks filled with the operations of the game controller and
// the 3-D view, each calling the controller or view on screen (nothing
// without one).

#include <string>

#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XPanelHooks.h"

namespace Windows {

namespace {

// Looked up anew at each hook call, so the hooks follow the controller when it is replaced and do
// nothing while there is none.
XGameMain* Game()
{
    return XGameMain::theGameMain;
}

// Leaves a hook that is already set alone, so one installed earlier wins over the game's
// operation.
template <class Hook, class Op>
void Fill(Hook& hook, Op op)
{
    if (!hook)
        hook = op;
}

} // namespace

void XPanelHooks::InstallGameOperations()
{
    bInstalled = true;
    Fill(undo, [] { return Game() ? Game()->Undo() : 0; });
    // The answer is 0 whether or not a controller took the call.
    Fill(rollback, [] {
        if (Game())
            Game()->Rollback();
        return 0;
    });
    Fill(stats, [] { return Game() ? Game()->onStats() : 0; });
    Fill(mainMenu, [] { return Game() ? Game()->onMainMenu() : 0; });
    Fill(endGuerilla, [] { return Game() ? int(Game()->onEndGuerilla()) : 0; });
    Fill(endCombat, [] { return Game() ? int(Game()->onEndCombat()) : 0; });
    Fill(endDisclose, [] { return Game() ? int(Game()->onEndDisclose()) : 0; });
    Fill(endDeployment, [] { return Game() ? int(Game()->onEndDeployment()) : 0; });
    Fill(skipMovement, [] {
        if (Game())
            Game()->onSkipMovement();
        return 0;
    });
    Fill(removeUnits, [] {
        if (Game())
            Game()->RemoveUnits();
    });
    Fill(showReplay, [](const char* file) {
        if (!Game() || !file)
            return;
        // ShowReplay gets a writable copy of the path, which lives until the call returns.
        std::string path = file;
        Game()->ShowReplay(path.data());
    });
    Fill(exitFromGame, [] {
        if (Game())
            Game()->ExitFromGame();
    });
    Fill(unselectUnit, [] {
        if (Game())
            Game()->UnselectUnit();
    });
    Fill(selectedPlaneProps, []() -> const UNIT* {
        // Static because its address is returned: the record must outlive the call. It starts as a
        // copy of the fighter's record, and GetSelectedPlaneProps may overwrite it at each call,
        // so a caller that keeps the pointer can see its contents change.
        static UNIT plane = *XUnit::Get(U_FIGHTER);
        XGameMain* game = Game();
        // Null unless aviation is selected and the controller filled in the record.
        return game && game->IsAviationSelected() && game->GetSelectedPlaneProps(&plane) ? &plane : nullptr;
    });
    Fill(changeUnit, [](const UNIT* unit, bool show) {
        if (!Game() || !unit)
            return 0;
        // The controller works on a copy, so the caller's const record stays as it was.
        UNIT chosen = *unit;
        return Game()->onChangeUnit(&chosen, show);
    });
    Fill(showUnitCard, [](UNIT_TYPE type) {
        if (Game())
            Game()->ShowUnitCard(int(type));
    });
    Fill(showDeployCtrl, [] {
        if (Game())
            Game()->ShowDeployCtrl();
    });
    Fill(hideDeployCtrl, [] {
        if (Game())
            Game()->HideDeployCtrl();
    });
    Fill(updateCityMoney, [] {
        if (Game())
            Game()->UpdateCityMoney();
    });
    // The view is tested at the time of the call, since it can be absent while the hook stays
    // installed.
    Fill(vegetationTransparency, [](unsigned country, int on) {
        if (X3DViewport::World)
            X3DViewport::World->switchVegetationTransparency(country, on);
    });
    Fill(territoryMarkerVisibility, [](unsigned country, int visible) {
        if (X3DViewport::World)
            X3DViewport::World->SetTerritoryMarkerVisibility(country, visible);
    });
}

} // namespace Windows
