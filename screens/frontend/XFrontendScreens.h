#pragma once
// The screens of the briefings, the settings and the credits, as the
// game's start-up and menus reach them.

namespace Windows {

class XWin;

// Runs the settings menu modally (the in-game menu's entry).
void RunSettingsMenu();

} // namespace Windows
