#include "screens/frontend/WinMain.h"

#include <cstdlib>
#include <ctime>

#include "Shared/WindowsCompat/Shell/GameApp.h"
#include "Shared/WindowsCompat/WinFiles.h"
#include "engine/core/enEngine.h"
#include "engine/core/enSoundController.h"
#include "engine/effects/enEffectsFactory.h"
#include "screens/game/XSimulatedPlayers.h"

namespace Windows {

// The start-up steps: the folders the game writes into and the random seed
// (the noise of scrambled files comes from it), then the engine in its
// window and the frame loop until the window closes. The front end's
// screens are not there yet: the loop draws the engine's empty frame under
// the menu music.
int WinMain(HINSTANCE hInstance, HINSTANCE, char*, int)
{
    // An existing folder is no error.
    _mkdir("./save");
    _mkdir("./savegame");
    _mkdir("./replays");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The players a computer-versus-computer series plays with.
    XSimulatedPlayers::Install();

    auto* engine = new enEngine();
    engine->hInstance = hInstance;
    Quorvel::setQuitHandler(&engine_quitRequested);
    int result = engine->Initialize();
    if (result == 0) {
        if (!engine->bCloseRequested) {
            if (engine->pSoundController)
                engine->pSoundController->PlayMusic(enEffectsFactory::MUSIC_RECORD);
            engine->Run();
        }
        engine->quitRequested();
    }
    Quorvel::setQuitHandler(nullptr);
    engine->grCleanup();
    delete engine;
    return result == 0 ? 0 : 1;
}

} // namespace Windows
