#include "screens/frontend/WinMain.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "Shared/Elements/UserFolders.h"
#include "Shared/Host/HostAlert.h"
#include "Shared/WindowsCompat/Shell/GameApp.h"
#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "Shared/WindowsCompat/WinFiles.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundController.h"
#include "include/XSmartLog.h"
#include "screens/frontend/XPlayerProfile.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XSimulatedPlayers.h"
#include "screens/game/XUnitCardCtrl.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"
#include "ui/XWin.h"

namespace Windows {

namespace {

enEngine* Engine = nullptr;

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
    InstallEngineLinks();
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

void tearDown(XGameProgram& program)
{
    program.Trace("quit");
    if (Engine)
        Engine->quitRequested();
    program.Trace("focus");
    if (XWin::focused)
        XWin::focused->onLostFocus();
    XWin::focused = nullptr;
    program.Trace("last top and capture");
    XWin::last_top = nullptr;
    XWin::captured = nullptr;
    program.Trace("3-D view");
    if (X3DViewport::World && X3DViewport::World->parent)
        X3DViewport::World->Remove();
    program.Trace("fonts");
    XWin::Finit();
    program.Trace("window tree");
    if (XWin::main) {
        XWin::main->Invalidate();
        XWin::main = nullptr;
    }
    Quorvel::setQuitHandler(nullptr);
    program.Trace("device objects");
    if (Engine)
        Engine->grCleanup();
    program.Trace("engine window");
    if (Engine)
        DestroyWindow(Engine->hWnd);
    program.Trace("engine");
    delete Engine;
    Engine = nullptr;
    XWin::UninstallGUI();
}

bool quitRequested()
{
    return Engine && Engine->bCloseRequested;
}

} // namespace

void InstallEngineLinks()
{
    // The toolkit hears the display mode the engine sets and gets the
    // frame loop's passes and input.
    XWin::InstallGUI();
    // The players a computer-versus-computer series plays with.
    XSimulatedPlayers::Install();
    // The help viewer's unit page shows the game screen's unit card.
    XUnitCardCtrl::InstallInHelp();
}

void XGameProgram::Prepare() { prepare(); }
int XGameProgram::StartEngine(HINSTANCE instance) { return startEngine(instance); }
void XGameProgram::Intro() { runIntro(); }
void XGameProgram::RootWindow() { createRootWindow(); }
void XGameProgram::Logotips() { showLogotips(); }
void XGameProgram::GameWindow(char* replay) { createGameWindow(replay); }
void XGameProgram::Precache() { precacheResources(); }
void XGameProgram::RunEngine() { runEngine(); }
void XGameProgram::TearDown() { tearDown(*this); }
bool XGameProgram::QuitRequested() { return quitRequested(); }
void XGameProgram::Trace(const char*) {}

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

int XGameProgram::Run(HINSTANCE instance, char* commandLine)
{
    // Keyboard events go to the game from now on.
    Quorvel::gNormalEvents = 0;
    // The player's files live in the user's data folder; an older version
    // kept them here, in the resources folder.
    std::string why;
    if (!PrepareUserFolders("./", &why)) {
        Quorvel::Host::HostAlert::runAlertPanel("Korvane cannot start", why.c_str());
        XSmartLog::WriteError("%s", why.c_str());
        return 1;
    }
    Prepare();
    const int result = StartEngine(instance);
    if (result == 0) {
        Intro();
        RootWindow();
        char* replay = ReplayArgument(commandLine);
        // A quit during the clips or the story ends start-up: the game
        // window would load the menu's demo battle first.
        if (!isSkipStory && !QuitRequested())
            Logotips();
        if (!QuitRequested()) {
            XSmartLog::WriteInfo("start-up: the game window opens");
            Quorvel::startWaitState();
            GameWindow(replay);
            Quorvel::doneWaitState();
        } else {
            XSmartLog::WriteInfo("start-up: ended by a quit");
        }
        if (!QuitRequested())
            Precache();
        if (!QuitRequested())
            RunEngine();
    }
    TearDown();
    return result == 0 ? 0 : 1;
}

int WinMain(HINSTANCE hInstance, HINSTANCE, char* lpCmdLine, int)
{
    XGameProgram program;
    return program.Run(hInstance, lpCmdLine);
}

} // namespace Windows
