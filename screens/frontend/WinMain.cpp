#include "screens/frontend/WinMain.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Shared/WindowsCompat/Shell/GameApp.h"
#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "Shared/WindowsCompat/WinFiles.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundController.h"
#include "screens/game/XGame.h"
#include "screens/game/XSimulatedPlayers.h"
#include "screens/game/XUnitCardCtrl.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"
#include "ui/XWin.h"

namespace Windows {

namespace {

enEngine* Engine = nullptr;

// Everything the engine made goes, the engine last.
void tearDown()
{
    Engine->quitRequested();
    if (XWin::focused)
        XWin::focused->onLostFocus();
    XWin::focused = nullptr;
    XWin::last_top = nullptr;
    XWin::captured = nullptr;
    XWin::Finit();
    if (XWin::main) {
        XWin::main->Invalidate();
        XWin::main = nullptr;
    }
    Quorvel::setQuitHandler(nullptr);
    Engine->grCleanup();
    DestroyWindow(Engine->hWnd);
    delete Engine;
    Engine = nullptr;
    XWin::UninstallGUI();
}

// The menu's music, as the screens that end their own music bring it back:
// one play-list entry that plays practically for ever, faded in.
void startMenuMusic(enSoundController* controller)
{
    if (!controller)
        return;
    controller->addPlayListEntry("intro.ogg 1000000 0 0");
    controller->apiUpdate(0.00001f);
}

} // namespace

void createRootWindow()
{
    const XScrData* screen = XScrData::GetScreenData();
    const XRect whole{0, 0, screen->screenWidth, screen->screenHeight};
    XWin::main = new XWin(&whole);
    XWin::Init();
}

// Loads the most used resources behind the progress bar.
void precacheResources()
{
    if (!Engine->pResourceManager)
        return;
    XWin::ShowProgressBar(1, nullptr);
    XWin::UpdateProgressBar(0);
    enResourceManager::ProgressHook = &XWin::UpdateProgressBar;
    Engine->pResourceManager->precacheResources();
    enResourceManager::ProgressHook = nullptr;
    XWin::UpdateProgressBar(100);
    XWin::HideProgressBar();
}

// The start-up steps in order, then the frame loop until the game quits.
// The front end's menus are not there yet: the loop draws the game window,
// the 3-D view's menu demo battle, under the menu music.
int WinMain(HINSTANCE hInstance, HINSTANCE, char* lpCmdLine, int)
{
    // Keyboard events go to the game from now on.
    Quorvel::gNormalEvents = 0;
    // An existing folder is no error.
    _mkdir("./save");
    _mkdir("./savegame");
    _mkdir("./replays");
    // The default player profile is opened here once profiles exist.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    XWin::BaseInit();
    XLocalButton::BaseInit();
    XScrData::SetResolution(800, 600);
    // The toolkit hears the display mode the engine sets and gets the
    // frame loop's passes and input.
    XWin::InstallGUI();
    // The players a computer-versus-computer series plays with.
    XSimulatedPlayers::Install();
    // The help viewer's unit page shows the game screen's unit card.
    XUnitCardCtrl::InstallInHelp();

    Engine = new enEngine();
    Engine->hInstance = hInstance;
    Quorvel::setQuitHandler(&engine_quitRequested);
    int result = Engine->Initialize();
    if (result == 0) {
        runIntro();
        createRootWindow();
        // The logos and story come with the front end's screens. A command
        // line naming a replay is the replay the game window shows.
        char* replay = lpCmdLine && (std::strstr(lpCmdLine, ".kr") || std::strstr(lpCmdLine, ".KR"))
                           ? lpCmdLine
                           : nullptr;
        // A quit during the intro ends the program without loading the demo.
        if (!Engine->bCloseRequested)
            XWin::main->Add(new XGame(replay), false);
        if (!Engine->bCloseRequested)
            precacheResources();
        if (!Engine->bCloseRequested) {
            startMenuMusic(Engine->pSoundController);
            Engine->Run();
        }
    }
    tearDown();
    return result == 0 ? 0 : 1;
}

} // namespace Windows
