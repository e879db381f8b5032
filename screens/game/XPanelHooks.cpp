/*
 * Defines the shared hook table and the operation that empties it. Hooks start empty, and the
 * first Call fills those still empty with the game's operations. Reset clears them and raises the
 * same flag, so that a later Call finds nothing left to install.
 */
#include "screens/game/XPanelHooks.h"

namespace Windows {

std::function<int()> XPanelHooks::undo;
std::function<int()> XPanelHooks::rollback;
std::function<int()> XPanelHooks::stats;
std::function<int()> XPanelHooks::mainMenu;
std::function<int()> XPanelHooks::endGuerilla;
std::function<int()> XPanelHooks::endCombat;
std::function<int()> XPanelHooks::endDisclose;
std::function<int()> XPanelHooks::endDeployment;
std::function<int()> XPanelHooks::skipMovement;
std::function<void()> XPanelHooks::removeUnits;
std::function<void(const char*)> XPanelHooks::showReplay;
std::function<void()> XPanelHooks::exitFromGame;
std::function<void()> XPanelHooks::unselectUnit;
std::function<const UNIT*()> XPanelHooks::selectedPlaneProps;
std::function<int(const UNIT*, bool)> XPanelHooks::changeUnit;
std::function<void(UNIT_TYPE)> XPanelHooks::showUnitCard;
std::function<void()> XPanelHooks::showDeployCtrl;
std::function<void()> XPanelHooks::hideDeployCtrl;
std::function<void()> XPanelHooks::updateCityMoney;
std::function<void(unsigned, int)> XPanelHooks::vegetationTransparency;
std::function<void(unsigned, int)> XPanelHooks::territoryMarkerVisibility;

// Raised by the first Call, by InstallGameOperations or by Reset, whichever comes first.
bool XPanelHooks::bInstalled = false;

void XPanelHooks::Reset()
{
    // Without this the next Call would fill the emptied hooks again. A direct
    // InstallGameOperations still fills them, since it doesn't test the flag.
    bInstalled = true;
    undo = rollback = stats = mainMenu = nullptr;
    endGuerilla = endCombat = endDisclose = endDeployment = skipMovement = nullptr;
    removeUnits = exitFromGame = unselectUnit = nullptr;
    showReplay = nullptr;
    selectedPlaneProps = nullptr;
    changeUnit = nullptr;
    showUnitCard = nullptr;
    showDeployCtrl = hideDeployCtrl = updateCityMoney = nullptr;
    vegetationTransparency = territoryMarkerVisibility = nullptr;
}

} // namespace Windows
