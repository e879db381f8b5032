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

XDialog* MakeGraphics() { return new XGraphicsSettingsDialog(); }
XDialog* MakeAudio() { return new XAudioSettingsDialog(); }
XDialog* MakePreferences() { return new XPreferencesDialog(); }

void RunDialog(XDialog* (*make)())
{
    if (XDialog* dialog = make ? make() : nullptr)
        dialog->DoModal(true);
}

} // namespace

XDialog* (*XSettingsDialog::makeGraphics)() = &MakeGraphics;
XDialog* (*XSettingsDialog::makeAudio)() = &MakeAudio;
XDialog* (*XSettingsDialog::makePreferences)() = &MakePreferences;

XSettingsDialog::XSettingsDialog()
{
    rect = {0, 0, WIDTH, HEIGHT};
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
    RunDialog(makeGraphics);
    return 0;
}

int XSettingsDialog::onAudioSettings()
{
    RunDialog(makeAudio);
    return 0;
}

int XSettingsDialog::onGamePlaySettings()
{
    RunDialog(makePreferences);
    return 0;
}

int XSettingsDialog::onBack()
{
    XWin::BreakLoop();
    return 0;
}

int XSettingsDialog::onAnyKeyDown()
{
    if (isKeyDown(KEY_ESCAPE))
        onBack();
    return XDialog::onAnyKeyDown();
}

int XSettingsDialog::onGetFocus()
{
    if (pMenu)
        XWin::ChangeFocus(pMenu);
    return 1;
}

int XSettingsDialog::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    MoveTo((screen->screenWidth - rect.Width()) / 2, (screen->screenHeight - rect.Height()) / 2);
    if (pMenu)
        pMenu->MoveTo(rect.left, rect.top);
    return 0;
}

} // namespace Windows
