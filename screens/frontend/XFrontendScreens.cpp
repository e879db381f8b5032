#include "screens/frontend/XFrontendScreens.h"

#include "screens/frontend/XCredits.h"
#include "screens/frontend/XFirstMenu.h"
#include "screens/frontend/XMOBDialog.h"
#include "screens/frontend/XSettingsDialog.h"
#include "screens/game/XGameEndLinks.h"

namespace Windows {

void InstallFrontendScreens()
{
    XFirstMenu::makeSettings = &MakeSettingsMenu;
    XFirstMenu::makeCredits = &MakeCredits;
    XGameEndLinks::runSettings = &RunSettingsMenu;
}

XWin* MakeSettingsMenu() { return new XSettingsDialog(); }

XWin* MakeCredits() { return new XCredits(); }

void RunSettingsMenu()
{
    auto* menu = new XSettingsDialog();
    menu->DoModal(true);
}

} // namespace Windows
