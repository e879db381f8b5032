#pragma once
// The game's entry function, called once by the application shell with the
// resources folder as the current folder.

#include "Shared/WindowsCompat/WinTypes.h"

namespace Windows {

// Runs the whole program; answers 0, or 1 when the engine could not start.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, char* lpCmdLine, int nShowCmd);

} // namespace Windows
