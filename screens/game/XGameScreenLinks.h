#pragma once
// Connects the game screen's parts to one another and to the front end:
// the panels' hooks, the keys' and clicks' table, the phases' operations,
// saving and undo, the end of a game, the controller's start and the menus'
// hooks each call the operation that does the work. The game program
// installs them once at start; tests leave them out and put their own in.

namespace Windows {

struct XGameScreenLinks {
    static void Install();
};

} // namespace Windows
