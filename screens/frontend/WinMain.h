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

// The program's run as WinMain makes it: the start-up steps in order, the
// frame loop until the game quits, then the teardown. A test or benchmark
// derives from it to put its own steps in place of those that need a
// display, or to time them.
class XGameProgram {
public:
    virtual ~XGameProgram() = default;

    // The game's folders, the steps and the teardown; 0, or 1 when the
    // engine could not start.
    int Run(HINSTANCE instance, char* commandLine);

    // Opens or creates the profile "default", seeds the random generator,
    // loads the text tables and sets the screen layout.
    virtual void Prepare();
    // Makes and initialises the engine (after InstallEngineLinks); 0 on
    // success.
    virtual int StartEngine(HINSTANCE instance);
    virtual void Intro();
    virtual void RootWindow();
    virtual void Logotips();
    virtual void GameWindow(char* replay);
    virtual void Precache();
    // The frame loop with the menu's music.
    virtual void RunEngine();
    // Everything the engine made goes, the engine last.
    virtual void TearDown();
    // The engine's quit flag.
    virtual bool QuitRequested();
    // Told the name of every teardown step as it runs (tests listen).
    virtual void Trace(const char* step);
};

} // namespace Windows
