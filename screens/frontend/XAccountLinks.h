#pragma once
// Connects the online layer's account and profile windows with the front
// end: the profile selection's new-player and restore dialogs, the rank
// names of the game screen and the lobby, the open profile for the login,
// the country box, and the profile dialog's way back to the lobby or the
// selection.

namespace Windows {

void InstallAccountScreens();

} // namespace Windows
