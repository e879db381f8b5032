// The game program's entry: the application shell runs the window system
// on this thread and the game's WinMain on its game thread.

#include "Shared/WindowsCompat/Shell/GameApp.h"
#include "Shared/WindowsCompat/Shell/GameWindow.h"
#include "screens/frontend/WinMain.h"

namespace {

// Until the engine's device opens the screen itself, the program opens its
// 800 x 600 window around the game's entry.
int gameMain(Windows::HINSTANCE instance, Windows::HINSTANCE previous, char* commandLine,
             int show)
{
    Windows::HWND window = Windows::CreateWindowExA(0, "Korvane", "Korvane", 0, 0, 0, 800, 600,
                                                    nullptr, nullptr, instance, nullptr);
    static_cast<Quorvel::BasicHWNDImpOBJC*>(window)->openOnAdapter(0, 800, 600, 32, false, {});
    Quorvel::doneWaitState();
    int result = Windows::WinMain(instance, previous, commandLine, show);
    Windows::CloseWindow(window);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    return Quorvel::runApplication(argc, argv, &gameMain);
}
