#pragma once
// The game window: the one top-level window under the root. The 3-D view is
// its first child; the main menu and, while a game or a replay runs, the
// game controller hang below it.

#include "game/rules/XGameData.h"
#include "ui/XWin.h"

namespace Windows {

class XGame : public XWin {
public:
    // Adds the 3-D view (kept) and starts its menu demo battle; then the
    // main menu, or with a replay (the command line naming one) the game
    // controller that shows it, behind the progress bar, with the focus.
    explicit XGame(char* replay);
    ~XGame() override;

    const char* GetWindowClassName() override { return "XGame"; }

    // The game window; never cleared once made.
    static XGame* theGame;
    // The replay given to the constructor; null when none.
    static char* ShowReplay;

    // Set from the window's construction argument, 0 in normal play. While it
    // is set every unit has 100 movement points and the rules lift their
    // money, range, colour and capital limits. The rules' own flag: each
    // new game data copies it.
    static inline int& GOD_MODE = XGameData::nStartGodMode;
};

} // namespace Windows
