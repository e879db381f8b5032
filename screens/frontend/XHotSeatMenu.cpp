/*
 * Lets two players at one machine pick a scenario, give their names and start a game. The
 * browser's callback, the start button and Space or Enter all lead to onStart; the back button and
 * Escape lead to onBack, which brings the main menu back. onStart asks the names, removes the
 * menu, builds both sides from the scenario's script and passes them with a new controller to
 * XFrontEnd::StartGame. Two null sides are its way of reporting a script that could not be used.
 */
#include "screens/frontend/XHotSeatMenu.h"

#include <cstdio>
#include <string>

#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XScriptParser.h"
#include "include/enVuzazuProfile.h"
#include "screens/frontend/XFirstMenu.h"
#include "screens/frontend/XFrontEnd.h"
#include "screens/frontend/XScenarioCtrl.h"
#include "screens/frontend/XScenarioList.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XHotSeatNameInput.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"

namespace Windows {


namespace {

const int KEY_ESCAPE = 1, KEY_RETURN = 28, KEY_SPACE = 57;
const int NAMES_BACK = 1;

} // namespace

XHotSeatMenu::XHotSeatMenu()
{
    // The size has to be set before onResize, which works out the corner position from it.
    rect.right = rect.left + WIDTH;
    rect.bottom = rect.top + HEIGHT;
    onResize();
    enVuzazuProfile::WriteString("misc", "scenario", "");
    pBrowser = new XScenarioCtrl(true);
    pBrowser->SetStartCallback(Functor0<int>(this, &XHotSeatMenu::onStart));
    Add(pBrowser);
    pBrowser->MoveTo(rect.left, rect.top);
    XLocalButton* start = new XLocalButton(Functor0<int>(this, &XHotSeatMenu::onStart), "mb_start");
    Add(start);
    start->MoveToRelativeToParent(230, 405);
    XLocalButton* back = new XLocalButton(Functor0<int>(this, &XHotSeatMenu::onBack), "mb_back");
    Add(back);
    back->MoveToRelativeToParent(370, 405);
}

XHotSeatMenu::~XHotSeatMenu() = default;

int XHotSeatMenu::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    MoveTo(screen->screenWidth - rect.Width(), screen->screenHeight - rect.Height());
    return 0;
}

int XHotSeatMenu::onAnyKeyDown()
{
    if (XWin::isKeyDown(KEY_SPACE) || XWin::isKeyDown(KEY_RETURN))
        return onStart();
    if (XWin::isKeyDown(KEY_ESCAPE))
        return onBack();
    return XWin::onAnyKeyDown();
}

int XHotSeatMenu::onBack()
{
    XPtr<XWin> self(this);
    if (XWin* window = parent ? parent.get() : XFrontEnd::GameWindow())
        window->Add(new XFirstMenu(), false);
    Remove();
    return 0;
}

int XHotSeatMenu::AskNames(char* name1, char* name2)
{
    XPtr<XHotSeatNameInput> dialog(new XHotSeatNameInput(XHotSeatNameInput::SIDE_ALIENS, nullptr));
    const int result = dialog->DoModal(false);
    // The names are copied before the dialog is invalidated, and also when the players went back;
    // longer ones are cut to 255 characters and the closing zero.
    std::snprintf(name1, 256, "%s", dialog->GetAliensName());
    std::snprintf(name2, 256, "%s", dialog->GetHumansName());
    dialog->Invalidate();
    return result == 0 ? 0 : 1;
}

int XHotSeatMenu::onStart()
{
    // These references keep the menu and its browser alive through the modal dialog and past
    // Remove, while this method still runs.
    XPtr<XWin> self(this);
    XPtr<XWin> browser(pBrowser);
    // With no scenario selected, a start does nothing.
    if (!pBrowser->GetSelectedFile()[0])
        return 0;
    std::string path = std::string(pBrowser->GetScenarioPath()) + "/" + pBrowser->GetSelectedFile();
    char name1[256] = {}, name2[256] = {};
    const int result = AskNames(name1, name2);
    std::snprintf(XGameMain::hotseat_name1, sizeof XGameMain::hotseat_name1, "%s", name1);
    std::snprintf(XGameMain::hotseat_name2, sizeof XGameMain::hotseat_name2, "%s", name2);
    if (result == NAMES_BACK) {
        XWin::ChangeFocus(pBrowser->GetList());
        return 0;
    }
    XWin::ShowProgressBar(1, nullptr);
    auto* game = new XGameMain();
    // From here there is no way back to this menu; if the start fails, StartGame adds the
    // single-player menu instead.
    Remove();
    XWin::UpdateProgressBar(10);

    XScriptParser parser;
    XGameData* first = nullptr;
    XGameData* second = nullptr;
    // A script that does not open leaves both sides null, which StartGame answers with its
    // message.
    if (parser.OpenScript(path.c_str())) {
        XCountryList table;
        // The table is filled from the map first and then adjusted by the script; both sides are
        // built from the finished table.
        table.RestoreFromMap(parser.GetMapInfo());
        parser.SetupScenarioCountries(&table);
        first = new XGameData(0, path.data(), GT_HOT_SEAT, 0, PT_HUMAN, &table, true, true);
        second = new XGameData(1, path.data(), GT_HOT_SEAT, 0, PT_HUMAN, &table, true, true);
        // One invalid side drops both, so StartGame gets two valid sides or none.
        if (!first->IsValid() || !second->IsValid()) {
            delete first;
            delete second;
            first = second = nullptr;
        }
    }
    // The sides now belong to StartGame, whether it succeeds or not.
    XFrontEnd::StartGame(game, first, second);
    return 0;
}

} // namespace Windows
