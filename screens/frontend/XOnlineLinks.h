#pragma once
// Connects the online screens with the screens above them at start-up:
// installs the online host (the open profile, the game screen for online
// games, the map previews and scenario lists, the game window).

namespace Windows {

void InstallOnlineLinks();

} // namespace Windows
