#include "screens/game/XGame.h"

#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"

namespace Windows {

XGame* XGame::theGame = nullptr;
char* XGame::ShowReplay = nullptr;
XWin* (*XGame::makeMainMenu)() = nullptr;
void (*XGame::showReplay)(XGameMain&, char*) = nullptr;

namespace {

template <class G>
void LoadReplay(G& game, char* replay)
{
    if constexpr (requires { game.ShowReplay(replay); })
        game.ShowReplay(replay);
    else if (XGame::showReplay)
        XGame::showReplay(game, replay);
}

// The engine's start-up makes the view where the view offers that; a game
// window started without one makes it here.
template <class V>
V* TheView()
{
    if (!V::World) {
        if constexpr (requires { V::Initialize(); })
            V::Initialize();
        else
            V::World = new V();
    }
    return V::World;
}

} // namespace

XGame::XGame(char* replay)
{
    ShowReplay = replay;
    theGame = this;
    if (X3DViewport* view = TheView<X3DViewport>()) {
        Add(view, true);
        view->beginMenuDemoMode();
    }
    if (!replay) {
        // The front end installs its main menu; a test runs without one.
        XWin* menu = makeMainMenu ? makeMainMenu() : nullptr;
        if (menu)
            Add(menu, false);
        return;
    }
    XWin::ShowProgressBar(1, nullptr);
    auto* game = new XGameMain();
    Add(game, false);
    XWin::UpdateProgressBar(10);
    LoadReplay(*game, replay);
    XWin::HideProgressBar();
    XWin::ChangeFocus(game);
}

XGame::~XGame() = default;

} // namespace Windows
