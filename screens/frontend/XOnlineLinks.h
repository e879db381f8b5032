#pragma once
// Connects the online screens with the rest of the game at start-up: the
// logged player and his login, the game screen for online games, the map
// previews, the screens around the lobby, and the ways into the lobby from
// the player selection and from a game left.

namespace Windows {

class XWin;

void InstallOnlineLinks();

// The lobby in one of its entry types, for the screens that open it.
XWin* MakeLobby(int type);

} // namespace Windows
