// The game program's entry: the application shell. It grows into the
// application with its event loop and game thread; for now it prepares what
// the game's entry function relies on and runs it on the main thread.

#include <unistd.h>

#include <string>

#include "Shared/Elements/Logging.h"
#include "Shared/Host/HostPaths.h"
#include "screens/frontend/WinMain.h"

namespace {

Quorvel::Logging gLog("code", "main.cpp", Quorvel::Logging::Error);

int gameMainEntryPoint()
{
    static char commandLine[] = "";
    return Windows::WinMain(reinterpret_cast<Windows::HINSTANCE>(-20), nullptr, commandLine, 0);
}

} // namespace

int main()
{
    // Every path of the game is relative to the resources folder.
    std::string resources = Quorvel::Host::resourcesPath();
    if (chdir(resources.c_str()) != 0) {
        gLog.error("cannot enter the resources folder %s", resources.c_str());
        return 1;
    }
    return gameMainEntryPoint();
}
