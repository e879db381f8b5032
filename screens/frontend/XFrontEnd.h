#pragma once
// What the front end's screens share: the game window they live in, and
// the way every start of a local game ends (controller set up with its two
// sides, added to the game window, focused and run).

namespace Windows {

class XGameData;
class XGameMain;
class XWin;

class XFrontEnd {
public:
    // The game window; XWin::main while none is set.
    static XWin* GameWindow();
    static void SetGameWindow(XWin* window);

    // The end of every start: sets the game up with its sides, hides the
    // progress bar, adds the controller to the game window, gives it the
    // focus and runs it. Without sides (or when the set-up fails) a
    // message says so, the controller goes and the single-player menu
    // comes back; false then.
    static bool StartGame(XGameMain* game, XGameData* first, XGameData* second);
};

} // namespace Windows
