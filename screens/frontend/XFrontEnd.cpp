/*
 * Remembers the window the front end's screens live in and finishes the start of a local game.
 * StartGame ends in one of two ways: the controller sits in that window, focused and running, or a
 * message is shown and the single-player menu is added. It takes over both sides in either case,
 * so a caller must not delete them.
 */
#include "screens/frontend/XFrontEnd.h"

#include <string>

#include "include/XSmartLog.h"
#include "screens/frontend/XFirstMenu.h"
#include "screens/frontend/XTrainWithAIMenu.h"
#include "screens/game/XGame.h"
#include "screens/game/XGameMain.h"
#include "ui/XDialog.h"
#include "ui/XWin.h"

namespace Windows {

namespace {

XPtr<XWin> gameWindow;

const int MESSAGE_SOUND = 694;
const unsigned OK_BUTTON = 4;

} // namespace

XWin* XFrontEnd::GameWindow()
{
    // The pointer can outlive the window's use, so the valid flag is tested as well as null.
    if (gameWindow && gameWindow->isValid)
        return gameWindow.get();
    return XWin::main.get();
}

void XFrontEnd::SetGameWindow(XWin* window)
{
    gameWindow = window;
}

bool XFrontEnd::StartGame(XGameMain* game, XGameData* first, XGameData* second)
{
    bool ready = false;
    if (!first || !second) {
        XSmartLog::WriteError("The game has no sides to play");
        // One side may exist without the other; deleting the null one does nothing.
        delete first;
        delete second;
    } else {
        // From here on the controller owns both sides.
        ready = game && game->SetupGame(first, second) != 0;
    }
    // The bar is taken down on both paths, before a message box can open.
    XWin::UpdateProgressBar(100);
    XWin::HideProgressBar();
    if (!ready) {
        if (game)
            game->Invalidate();
        XPtr<XMessageBox> box(new XMessageBox(XWin::GetString("fe_no_game"), OK_BUTTON, nullptr, MESSAGE_SOUND));
        box->DoModal(true);
        if (XWin* window = GameWindow())
            window->Add(new XTrainWithAIMenu(), false);
        return false;
    }
    GameWindow()->Add(game, false);
    XWin::ChangeFocus(game);
    game->RunGame();
    return true;
}

} // namespace Windows
