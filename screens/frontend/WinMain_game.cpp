// The game window made after the intro: the 3-D view's demo battle with the
// main menu, or the replay the command line names.

#include "screens/frontend/WinMain.h"
#include "screens/frontend/XFrontEnd.h"
#include "screens/frontend/XOnlineLinks.h"
#include "screens/game/XGame.h"
#include "ui/XWin.h"

namespace Windows {

void InstallScreenLinks()
{
    InstallOnlineLinks();
}

void createGameWindow(char* replay)
{
    if (!XWin::main)
        return;
    InstallScreenLinks();
    auto* game = new XGame(replay);
    XWin::main->Add(game, false);
    XFrontEnd::SetGameWindow(game);
}

} // namespace Windows
