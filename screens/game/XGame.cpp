#include "screens/game/XGame.h"

#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"

#if __has_include("screens/frontend/XFirstMenu.h")
#include "screens/frontend/XFirstMenu.h"
#define KORVANE_HAS_FIRST_MENU 1
#endif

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
        XWin* menu = nullptr;
#ifdef KORVANE_HAS_FIRST_MENU
        menu = new XFirstMenu();
#else
        if (makeMainMenu)
            menu = makeMainMenu();
#endif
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
