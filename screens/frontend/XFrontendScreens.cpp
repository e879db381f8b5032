#include "screens/frontend/XFrontendScreens.h"

#include "screens/frontend/XCredits.h"
#include "screens/frontend/XMOBDialog.h"
#include "screens/frontend/XSettingsDialog.h"

namespace Windows {

void InstallFrontendScreens() { XMOBDialog::InstallBriefing(); }

XWin* MakeSettingsMenu() { return new XSettingsDialog(); }

XWin* MakeCredits() { return new XCredits(); }

void RunSettingsMenu()
{
    auto* menu = new XSettingsDialog();
    menu->DoModal(true);
}

} // namespace Windows
