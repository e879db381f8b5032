/*
 * Runs the settings dialog for other code and returns once its modal loop ends.
 */
#include "screens/frontend/XFrontendScreens.h"

#include "screens/frontend/XMOBDialog.h"
#include "screens/frontend/XSettingsDialog.h"

namespace Windows {

void RunSettingsMenu()
{
    auto* menu = new XSettingsDialog();
    menu->DoModal(true);
}

} // namespace Windows
