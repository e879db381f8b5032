#include "screens/frontend/WinMain.h"

#include <cstdlib>
#include <ctime>

#include "Shared/WindowsCompat/WinFiles.h"

namespace Windows {

// Only the first start-up steps exist so far: the folders the game writes
// into and the random seed (the noise of scrambled files comes from it).
// The player profile, the text tables, the engine, the intro, the windows and
// the frame loop join here as they are built; until then the program ends
// right after these steps.
int WinMain(HINSTANCE, HINSTANCE, char*, int)
{
    // An existing folder is no error.
    _mkdir("./save");
    _mkdir("./savegame");
    _mkdir("./replays");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return 0;
}

} // namespace Windows
