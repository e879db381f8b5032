#pragma once
// The game's entry function, called once by the application shell with the
// resources folder as the current folder, and the intro clips it plays.

#include "Shared/WindowsCompat/WinTypes.h"

namespace Windows {

// Runs the whole program; answers 0, or 1 when the engine could not start.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, char* lpCmdLine, int nShowCmd);

// "Graphix"/"SkipIntroAllowed" as read at this start: non-zero lets a key or
// click interrupt a clip.
extern int isSkipEnabled;
// 1 when the player interrupted the fourth or fifth clip.
extern int isSkipStory;
// 1 when a clip failed to open.
extern int codecOblom;

// Plays the intro clips in the engine's window: a missing file is passed
// over, a clip that fails to open ends the intro, and an interrupted fourth
// or fifth clip ends it too. No clip starts once a quit was requested.
void playIntroVideo();
// Reads "SkipIntroAllowed" into isSkipEnabled and stores it as 1, so only
// the first start's clips cannot be interrupted; then plays the intro
// unless "Graphix"/"SkipAll" is set.
void runIntro();
// Makes the root window XWin::main the size of the screen layout and loads
// the GUI fonts (none without the engine's resources).
void createRootWindow();

} // namespace Windows
