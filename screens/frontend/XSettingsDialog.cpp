/*
 * Shows a modal menu whose entries open the graphics, audio and gameplay dialogs. Each of those
 * runs in its own nested modal loop through RunDialog, and control returns to this menu when that
 * loop ends. Back and Escape both break the loop this dialog itself runs in.
 */
#include "screens/frontend/XSettingsDialog.h"

#include "screens/frontend/XAudioSettingsDialog.h"
#include "screens/frontend/XFrontendButton.h"
#include "screens/frontend/XGraphicsSettingsDialog.h"
#include "screens/frontend/XPreferencesDialog.h"
#include "screens/game/XGameMain.h"
#include "ui/XScrData.h"
#include "ui/XUniversalMenu.h"

namespace Windows {

namespace {

void RunDialog(XDialog* dialog)
{
    // Keeps the dialog alive for the whole modal run and lets it go on return.
    XPtr<XDialog> keep(dialog);
    dialog->DoModal(true);
}

} // namespace

XSettingsDialog::XSettingsDialog()
{
    // The size comes first, because onResize below centres the dialog by it.
    rect = {0, 0, WIDTH, HEIGHT};
    // The heading depends on whether a game screen exists, that is, whether the menu was opened
    // from within a game.
    pMenu = new XUniversalMenu(XGameMain::theGameMain ? MT_TALL_HEADING : MT_SHORT_HEADING);
    Add(pMenu);
    AddListedEntry(pMenu, Functor0<int>(this, &XSettingsDialog::onGraphicsSettings), "mm_graphix");
    AddListedEntry(pMenu, Functor0<int>(this, &XSettingsDialog::onAudioSettings), "mm_audio");
    AddListedEntry(pMenu, Functor0<int>(this, &XSettingsDialog::onGamePlaySettings), "mm_gameplay");
    AddListedEntry(pMenu, Functor0<int>(this, &XSettingsDialog::onBack), "mm_back");
    onResize();
    XWin::ChangeFocus(pMenu);
}

XSettingsDialog::~XSettingsDialog() = default;

int XSettingsDialog::onGraphicsSettings()
{
    RunDialog(new XGraphicsSettingsDialog());
    return 0;
}

int XSettingsDialog::onAudioSettings()
{
    RunDialog(new XAudioSettingsDialog());
    return 0;
}

int XSettingsDialog::onGamePlaySettings()
{
    RunDialog(new XPreferencesDialog());
    return 0;
}

int XSettingsDialog::onBack()
{
    XWin::BreakLoop();
    return 0;
}

int XSettingsDialog::onAnyKeyDown()
{
    // The key still goes on to the base class after the loop has been told to end.
    if (isKeyDown(KEY_ESCAPE))
        onBack();
    return XDialog::onAnyKeyDown();
}

int XSettingsDialog::onGetFocus()
{
    // Focus given to the dialog is passed on to the menu, so that the keys reach its entries.
    if (pMenu)
        XWin::ChangeFocus(pMenu);
    return 1;
}

int XSettingsDialog::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    // Centred: on an 800 by 600 screen the 256 by 300 dialog goes to 272, 150. The menu is then
    // set on the dialog's top left corner.
    MoveTo((screen->screenWidth - rect.Width()) / 2, (screen->screenHeight - rect.Height()) / 2);
    if (pMenu)
        pMenu->MoveTo(rect.left, rect.top);
    return 0;
}

} // namespace Windows
