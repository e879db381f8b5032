#pragma once
// Gives the game screen the online rank names.

namespace Windows {

void InstallAccountScreens();

} // namespace Windows
