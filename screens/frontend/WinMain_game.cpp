// The game window made after the intro. The main menu lives in it; the
// replay argument is shown in place of the menu once the replay player
// exists.

#include "screens/frontend/WinMain.h"
#include "screens/frontend/XFirstMenu.h"
#include "screens/frontend/XFrontEnd.h"
#include "ui/XWin.h"

namespace Windows {

void createGameWindow(char* /*replay*/)
{
    if (!XWin::main)
        return;
    auto* window = new XWin(&XWin::main->rect);
    XWin::main->Add(window, false);
    XFrontEnd::SetGameWindow(window);
    window->Add(new XFirstMenu(), false);
}

} // namespace Windows
