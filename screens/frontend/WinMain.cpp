#include "screens/frontend/WinMain.h"

#include <cstdlib>
#include <ctime>

#include "Shared/WindowsCompat/WinFiles.h"
#include "screens/game/XSimulatedPlayers.h"

namespace Windows {

// The start-up steps: the folders the game writes into and the random seed
// (the noise of scrambled files comes from it). There is no player profile,
// engine, window or frame loop to start: the program ends right after these
// steps.
int WinMain(HINSTANCE, HINSTANCE, char*, int)
{
    // An existing folder is no error.
    _mkdir("./save");
    _mkdir("./savegame");
    _mkdir("./replays");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The players a computer-versus-computer series plays with.
    XSimulatedPlayers::Install();
    return 0;
}

} // namespace Windows
