#include "online/XOnlineHost.h"

namespace Windows {

const char* (*XOnlineHost::loggedPlayerName)() = nullptr;
const char* (*XOnlineHost::rankKey)(int) = nullptr;
XWin* (*XOnlineHost::makeController)() = nullptr;
void (*XOnlineHost::runGame)(XWin*, XGameData*) = nullptr;
void (*XOnlineHost::beginMenuDemo)() = nullptr;
XWin* (*XOnlineHost::makeMapPreview)(const char*) = nullptr;
XWin* (*XOnlineHost::makeChallengeDialog)() = nullptr;
XWin* (*XOnlineHost::makeProfileDialog)() = nullptr;
XWin* (*XOnlineHost::makePlayerSelection)() = nullptr;
XWin* (*XOnlineHost::gameWindow)() = nullptr;

const char* XOnlineHost::Me()
{
    const char* name = loggedPlayerName ? loggedPlayerName() : nullptr;
    return name ? name : "";
}

void XOnlineHost::Reset()
{
    loggedPlayerName = nullptr;
    rankKey = nullptr;
    makeController = nullptr;
    runGame = nullptr;
    beginMenuDemo = nullptr;
    makeMapPreview = nullptr;
    makeChallengeDialog = nullptr;
    makeProfileDialog = nullptr;
    makePlayerSelection = nullptr;
    gameWindow = nullptr;
}

} // namespace Windows
