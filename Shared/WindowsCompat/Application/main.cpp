// The game program's entry: the application shell runs the window system
// on this thread and the game's WinMain on its game thread.

#include "Shared/WindowsCompat/Shell/GameApp.h"
#include "screens/frontend/WinMain.h"

int main(int argc, char** argv)
{
    return Quorvel::runApplication(argc, argv, &Windows::WinMain);
}
