#pragma once
// What the game screen's panels ask of the controller and the 3-D view
// beyond what those offer today. Each hook is empty until its owner installs
// it; an empty hook does nothing and answers 0, so a panel works (and is
// tested) without the rest of the screen.

#include <functional>

#include "game/rules/RulesTypes.h"

namespace Windows {

struct UNIT;

struct XPanelHooks {
    // The right panel's buttons.
    static std::function<int()> undo;
    static std::function<int()> rollback;
    static std::function<int()> stats;
    static std::function<int()> mainMenu;
    // The end of a phase: 1 when the phase ended, 0 when it did not.
    static std::function<int()> endGuerilla;
    static std::function<int()> endCombat;
    static std::function<int()> endDisclose;
    static std::function<int()> endDeployment;
    static std::function<int()> skipMovement;

    // The replay's restart and exit.
    static std::function<void()> removeUnits;
    static std::function<void(const char*)> showReplay;
    static std::function<void()> exitFromGame;

    // Selection and the passenger panel's choice.
    static std::function<void()> unselectUnit;
    // The record of the selected aircraft; null when none is selected.
    static std::function<const UNIT*()> selectedPlaneProps;

    // Purchases: with show false whether the type may be placed in the
    // buying country now; with show true makes it the type to place.
    static std::function<int(const UNIT*, bool)> changeUnit;
    static std::function<void(UNIT_TYPE)> showUnitCard;
    static std::function<void()> showDeployCtrl;
    static std::function<void()> hideDeployCtrl;
    static std::function<void()> updateCityMoney;

    // The 3-D view's country decorations.
    static std::function<void(unsigned, int)> vegetationTransparency;
    static std::function<void(unsigned, int)> territoryMarkerVisibility;

    // Empties every hook, and keeps them empty: no operation of the game
    // is installed afterwards (tests install what they need).
    static void Reset();
    // Fills every empty hook whose operation the controller or the 3-D
    // view has, each calling the current controller or view.
    static void InstallGameOperations();

    // Calls a hook when it is installed; R() otherwise. The first call
    // installs the game's operations unless Reset came before.
    template <class R, class... A, class... P>
    static R Call(const std::function<R(A...)>& hook, P&&... args)
    {
        if (!bInstalled) {
            bInstalled = true;
            InstallGameOperations();
        }
        if (!hook)
            return R();
        return hook(static_cast<P&&>(args)...);
    }

    static bool bInstalled;
};

} // namespace Windows
