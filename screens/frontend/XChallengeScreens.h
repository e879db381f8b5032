#pragma once
// Installs what the challenge dialog asks of the screens (its scenario
// list, the map preview, the lobby, the rank texts) and the game screen's
// link that opens the dialog after an online game.

namespace Windows {

void InstallChallengeScreens();

} // namespace Windows
