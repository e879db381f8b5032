#pragma once
// Installs the game screen's link that opens the challenge dialog after an
// online game.

namespace Windows {

void InstallChallengeScreens();

} // namespace Windows
