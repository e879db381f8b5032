#pragma once
// The game's entry function, called once by the application shell with the
// resources folder as the current folder, the intro clips it plays, and the
// logos and story that follow them.

#include <string>

#include "Shared/WindowsCompat/WinTypes.h"

namespace Windows {

class XWin;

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
// The logos when a clip failed (until they end or a key, click or quit
// ends them), then the story.
void showLogotips();
// The story: the text of "story_line" and then of "story_line_1", each of
// any length; a key without text adds nothing.
std::string BuildStoryText();
// The command line when it names a replay (".kr" or ".KR" in it), else
// null.
char* ReplayArgument(char* commandLine);
// Makes the game window for the replay argument (null: the main menu) and
// adds it to XWin::main, after InstallScreenLinks.
void createGameWindow(char* replay);

// The program's installers, as WinMain runs them: what the engine's start
// needs (the toolkit as the engine's GUI, the computer players of a series,
// the help viewer's unit card), run before the engine is made; then the
// screens' links and the online host, run with the game window.
void InstallEngineLinks();
void InstallScreenLinks();

// The steps WinMain runs, in its order; a test may put its own in.
struct WINMAIN_STEPS {
    // Opens or creates the profile "default", seeds the random generator,
    // loads the text tables and sets the screen layout.
    void (*prepare)();
    // Makes and initialises the engine; 0 on success.
    int (*startEngine)(HINSTANCE instance);
    void (*intro)();
    void (*rootWindow)();
    void (*logotips)();
    void (*gameWindow)(char* replay);
    void (*precache)();
    void (*run)();
    // Everything the engine made goes, the engine last.
    void (*tearDown)();
    // The engine's quit flag.
    bool (*quitRequested)();
};
extern WINMAIN_STEPS winMainSteps;
// The steps as the game runs them.
extern const WINMAIN_STEPS defaultWinMainSteps;

// Told the name of every teardown step as it runs (tests listen).
extern void (*winMainTrace)(const char* step);

} // namespace Windows
