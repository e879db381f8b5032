#include "screens/frontend/XFrontendScreens.h"

#include "screens/frontend/XMOBDialog.h"
#include "screens/frontend/XSettingsDialog.h"
#include "screens/game/XGameEndLinks.h"

namespace Windows {

void InstallFrontendScreens()
{
    XGameEndLinks::runSettings = &RunSettingsMenu;
}

void RunSettingsMenu()
{
    auto* menu = new XSettingsDialog();
    menu->DoModal(true);
}

} // namespace Windows
