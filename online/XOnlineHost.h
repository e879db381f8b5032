#pragma once
// What the online screens need from the layers above them: the logged
// player, the game screen, the menus and the front end's windows. The
// screens install these hooks at start-up (screens/frontend/XOnlineLinks);
// an empty hook does nothing, or answers as noted.

namespace Windows {

class XGameData;
class XWin;

struct XOnlineHost {
    // The logged player's name, "me" in the online records; "" when no
    // player is logged in (also without the hook).
    static const char* (*loggedPlayerName)();
    // The text key of an online rank; null (no text) without the hook.
    static const char* (*rankKey)(int rank);

    // A new game controller with its exiting flag cleared, not yet in the
    // window tree; null when the game screen cannot make one.
    static XWin* (*makeController)();
    // Sets the controller's game up with its one side (the controller owns
    // it from then on), adds the controller to the game window, gives it
    // the focus and runs the game; the progress bar is hidden on the way.
    static void (*runGame)(XWin* controller, XGameData* side);
    // The menu's demo battle in the 3-D view again.
    static void (*beginMenuDemo)();
    // A window showing the picture of the map file (".\maps\<name>"), as
    // large as the picture; made smaller, it shows the picture's middle.
    // Null when the map has no picture.
    static XWin* (*makeMapPreview)(const char* mapFile);

    // The screens the lobby leads to, to be added where the lobby was.
    static XWin* (*makeChallengeDialog)();
    static XWin* (*makeProfileDialog)();
    static XWin* (*makePlayerSelection)();
    // The window new screens go to when the lobby has no parent
    // (XWin::main without the hook).
    static XWin* (*gameWindow)();

    // The logged player's name, never null.
    static const char* Me();
    // Empties every hook.
    static void Reset();
};

} // namespace Windows
