#include "screens/frontend/WinMain.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Shared/WindowsCompat/Shell/GameApp.h"
#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "Shared/WindowsCompat/WinFiles.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundController.h"
#include "screens/frontend/XPlayerProfile.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XSimulatedPlayers.h"
#include "screens/game/XUnitCardCtrl.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"
#include "ui/XWin.h"

namespace Windows {

void (*winMainTrace)(const char* step) = nullptr;

namespace {

enEngine* Engine = nullptr;

void trace(const char* step)
{
    if (winMainTrace)
        winMainTrace(step);
}

void prepare()
{
    if (!XPlayerProfile::OpenProfile("default")) {
        P_PROFILE record{};
        std::strcpy(record.alias, "default");
        std::strcpy(record.name, "default");
        std::strcpy(record.password, "default");
        std::strcpy(record.country, "default");
        std::strcpy(record.email, "default");
        XPlayerProfile::CreateProfile(&record);
        // Offline play logs nobody in.
        XPlayerProfile::SetLoggedPlayerName("");
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    XWin::BaseInit();
    XLocalButton::BaseInit();
    XScrData::SetResolution(800, 600);
}

int startEngine(HINSTANCE instance)
{
    // The toolkit hears the display mode the engine sets and gets the
    // frame loop's passes and input.
    XWin::InstallGUI();
    // The players a computer-versus-computer series plays with.
    XSimulatedPlayers::Install();
    // The help viewer's unit page shows the game screen's unit card.
    XUnitCardCtrl::InstallInHelp();
    Engine = new enEngine();
    Engine->hInstance = instance;
    Quorvel::setQuitHandler(&engine_quitRequested);
    return Engine->Initialize();
}

// Loads the most used resources behind the progress bar.
void precacheResources()
{
    XWin::ShowProgressBar(1, nullptr);
    XWin::UpdateProgressBar(0);
    if (Engine && Engine->pResourceManager) {
        enResourceManager::ProgressHook = &XWin::UpdateProgressBar;
        Engine->pResourceManager->precacheResources();
        enResourceManager::ProgressHook = nullptr;
    }
    XWin::UpdateProgressBar(100);
    XWin::HideProgressBar();
    // Keys and clicks of the wait were not meant for the main menu, which
    // has the focus when the frame loop starts.
    if (enEngine* engine = enEngine::theEngine; engine && engine->pInput) {
        engine->pInput->Keyboard.flushInput();
        engine->pInput->Mouse.flushInput();
    }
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

void runEngine()
{
    startMenuMusic(Engine->pSoundController);
    Engine->Run();
}

void tearDown()
{
    trace("quit");
    if (Engine)
        Engine->quitRequested();
    trace("focus");
    if (XWin::focused)
        XWin::focused->onLostFocus();
    XWin::focused = nullptr;
    trace("last top and capture");
    XWin::last_top = nullptr;
    XWin::captured = nullptr;
    trace("3-D view");
    if (X3DViewport::World && X3DViewport::World->parent)
        X3DViewport::World->Remove();
    trace("fonts");
    XWin::Finit();
    trace("window tree");
    if (XWin::main) {
        XWin::main->Invalidate();
        XWin::main = nullptr;
    }
    Quorvel::setQuitHandler(nullptr);
    trace("device objects");
    if (Engine)
        Engine->grCleanup();
    trace("engine window");
    if (Engine)
        DestroyWindow(Engine->hWnd);
    trace("engine");
    delete Engine;
    Engine = nullptr;
    XWin::UninstallGUI();
}

bool quitRequested()
{
    return Engine && Engine->bCloseRequested;
}

} // namespace

const WINMAIN_STEPS defaultWinMainSteps = {
    &prepare, &startEngine, &runIntro, &createRootWindow, &showLogotips, &createGameWindow,
    &precacheResources, &runEngine, &tearDown, &quitRequested,
};
WINMAIN_STEPS winMainSteps = defaultWinMainSteps;

void createRootWindow()
{
    const XScrData* screen = XScrData::GetScreenData();
    const XRect whole{0, 0, screen->screenWidth, screen->screenHeight};
    XWin::main = new XWin(&whole);
    XWin::Init();
}

char* ReplayArgument(char* commandLine)
{
    if (!commandLine)
        return nullptr;
    return std::strstr(commandLine, ".kr") || std::strstr(commandLine, ".KR") ? commandLine : nullptr;
}

// The start-up steps in order, the frame loop until the game quits, then
// the teardown.
int WinMain(HINSTANCE hInstance, HINSTANCE, char* lpCmdLine, int)
{
    const WINMAIN_STEPS steps = winMainSteps;
    // Keyboard events go to the game from now on.
    Quorvel::gNormalEvents = 0;
    // An existing folder is no error.
    _mkdir("./save");
    _mkdir("./savegame");
    _mkdir("./replays");
    steps.prepare();
    const int result = steps.startEngine(hInstance);
    if (result == 0) {
        steps.intro();
        steps.rootWindow();
        char* replay = ReplayArgument(lpCmdLine);
        // A quit during the clips or the story ends start-up: the game
        // window would load the menu's demo battle first.
        if (!isSkipStory && !steps.quitRequested())
            steps.logotips();
        if (!steps.quitRequested()) {
            Quorvel::startWaitState();
            steps.gameWindow(replay);
            Quorvel::doneWaitState();
        }
        if (!steps.quitRequested())
            steps.precache();
        if (!steps.quitRequested())
            steps.run();
    }
    steps.tearDown();
    return result == 0 ? 0 : 1;
}

} // namespace Windows
