#pragma once
// The movie-clip interface of the front end: open a clip, play it in the
// game's window until it ends or is skipped, close it.

#include "Shared/WindowsCompat/WinTypes.h"

namespace Quorvel {
class MoviePlayer;
}

namespace Windows {

class CPlayWnd {
public:
    // The current player (the front end may park its own handle here).
    static Quorvel::MoviePlayer* ghApp;

    // Makes a new player the current one and opens the clip; true when it
    // opened. The player stays current when opening fails.
    static bool OpenClip(char* path);
    // play(31) with a name (clicks and keys skip), play(0) without; 0
    // without a player.
    static int PlayMovieInWindow(char* name);
    // Deletes the player.
    static void CloseClip();
    static BOOL isStopped() { return TRUE; }
};

} // namespace Windows
