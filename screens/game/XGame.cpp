#include "screens/game/XGame.h"

#include "screens/frontend/XFirstMenu.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"

namespace Windows {

XGame* XGame::theGame = nullptr;
char* XGame::ShowReplay = nullptr;

XGame::XGame(char* replay)
{
    ShowReplay = replay;
    theGame = this;
    // The engine's start-up makes the view; a game window started without
    // one makes it here.
    if (!X3DViewport::World)
        X3DViewport::Initialize();
    if (X3DViewport* view = X3DViewport::World) {
        Add(view, true);
        view->beginMenuDemoMode();
    }
    if (!replay) {
        Add(new XFirstMenu(), false);
        return;
    }
    XWin::ShowProgressBar(1, nullptr);
    auto* game = new XGameMain();
    Add(game, false);
    XWin::UpdateProgressBar(10);
    const int shown = game->ShowReplay(replay);
    XWin::HideProgressBar();
    if (shown) {
        XWin::ChangeFocus(game);
        return;
    }
    // A refused replay (its message was shown) leaves the main menu.
    game->Remove();
    if (X3DViewport* view = X3DViewport::World; view && !view->isMenuDemoRunning())
        view->beginMenuDemoMode();
    Add(new XFirstMenu(), false);
}

XGame::~XGame() = default;

} // namespace Windows
