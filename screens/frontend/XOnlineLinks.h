#pragma once
// Connects the online screens with the screens above them at start-up:
// installs the online host (the open profile, the game screen for online
// games, the map previews and scenario lists, the game window) and the
// way into the lobby from a game left.

namespace Windows {

class XWin;

void InstallOnlineLinks();

// The lobby in one of its entry types, for the screens that open it.
XWin* MakeLobby(int type);

} // namespace Windows
