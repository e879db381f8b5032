#pragma once
// What the front end's screens share: the game window they live in, and
// the way every start of a local game ends (controller set up with its two
// sides, added to the game window, focused and run). The controller's
// set-up and run, the saved-game reader and the replay player are the game
// screen's; the front end reaches them through the hooks below (the
// controller's own set-up and run unless a test puts others in).

namespace Windows {

class XGameData;
class XGameMain;
class XWin;

class XFrontEnd {
public:
    // Hands the game screen the front end's screens it opens (the main
    // menu of the game window).
    static void Install();

    // The game window; XWin::main while none is set.
    static XWin* GameWindow();
    static void SetGameWindow(XWin* window);

    // XGameMain::SetupGame with the two sides, which it owns from then on;
    // false when it failed.
    static bool (*setupGame)(XGameMain* game, XGameData* first, XGameData* second);
    // XGameMain::RunGame.
    static void (*runGame)(XGameMain* game);
    // The main menu's load of a saved game into the controller
    // (XGameMain::LoadGameFromMenu): builds the sides, sets the loaded game
    // up, calls `shown` to put the controller on screen and shows the
    // game; false when the file is no saved game.
    static bool (*readSavedGame)(XGameMain* game, const char* path, void (*shown)(XGameMain&));
    // XGameMain::ShowReplay.
    static void (*showReplay)(XGameMain* game, const char* path);

    // The end of every start: sets the game up with its sides, hides the
    // progress bar, adds the controller to the game window, gives it the
    // focus and runs it. Without sides (or when the set-up fails) a
    // message says so, the controller goes and the single-player menu
    // comes back; false then.
    static bool StartGame(XGameMain* game, XGameData* first, XGameData* second);
};

} // namespace Windows
