/*
 * Fills the function pointers of XGameEndLinks, through which the end of a game opens menus,
 * starts campaigns and scenarios, records wins and reaches the running game. Entries that need a
 * window or a controller look it up when they are called, so they can be installed before a game
 * screen exists and stay valid when it is replaced. Without one they do nothing or return a plain
 * fallback value. Script and folder arguments are checked for null before they are passed on.
 */
#include "screens/game/XGameScreenLinks.h"

#include <cstdio>
#include <cstring>
#include <list>
#include <string>

#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"
#include "screens/frontend/XFirstMenu.h"
#include "screens/frontend/XFrontEnd.h"
#include "screens/frontend/XHotSeatMenu.h"
#include "screens/frontend/XScenarioList.h"
#include "screens/frontend/XTrainWithAIMenu.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XCombatSpeedCtrl.h"
#include "screens/game/XGame.h"
#include "screens/game/XGameEndLinks.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XHotSeatNameInput.h"
#include "screens/game/XInvisibleAnimationDialog.h"
#include "screens/game/XRightPanelCtrl.h"
#include "screens/game/XSelectNewUnitCtrl.h"
#include "screens/game/XSmallMap.h"
#include "ui/XWin.h"

namespace Windows {

namespace {

XGameMain* Game()
{
    return XGameMain::theGameMain;
}

// Runs op on the controller on screen; nothing without one.
template <class F>
void OnGame(F op)
{
    // The controller is fetched anew for each call and never kept, as leaving a game can destroy
    // it.
    if (XGameMain* game = Game())
        op(*game);
}

// The given window has priority over the front end's. The result may still be null, so the callers
// test it.
XWin* Where(XWin* parent)
{
    return parent ? parent : XFrontEnd::GameWindow();
}

bool FirstUncompleted(const char* folder, char* out, size_t size)
{
    std::list<SORTED_SCENARIO> list;
    XScenarioList::GetSortedList(folder, &list);
    for (const SORTED_SCENARIO& entry : list) {
        if (!entry.completed) {
            // Cuts a name that does not fit and still ends it with a zero. out is not written when
            // every entry is completed.
            std::snprintf(out, size, "%s", entry.file.c_str());
            return true;
        }
    }
    return false;
}

// The scenario menus take a file name; a path keeps its last part.
const char* FileName(const char* script)
{
    const char* slash = std::strrchr(script, '/');
    const char* back = std::strrchr(script, '\\');
    // Takes whichever separator comes last: in "a/b\c" the backslash lies behind the slash, so the
    // result is "c". With neither, the whole string is the name.
    if (back && (!slash || back > slash))
        slash = back;
    return slash ? slash + 1 : script;
}

// None of these functions captures anything; what they need comes from their arguments or from the
// lookups above.
void InstallEndLinks()
{
    using L = XGameEndLinks;
    L::openFirstMenu = [](XWin* parent) {
        if (XWin* where = Where(parent))
            where->Add(new XFirstMenu(), false);
    };
    L::openTrainWithAIMenu = [](XWin* parent) {
        if (XWin* where = Where(parent))
            where->Add(new XTrainWithAIMenu(), false);
    };
    L::openHotSeatMenu = [](XWin* parent) {
        if (XWin* where = Where(parent))
            where->Add(new XHotSeatMenu(), false);
    };
    // Without a mission name nothing is started and the result is 0, and likewise for a missing
    // script in the next two entries.
    L::startCampaign = [](const char* mission, bool fromMenu) {
        return mission ? XTrainWithAIMenu::onStartCampaign(mission, fromMenu) : 0;
    };
    L::startScenario = [](const char* script, GAME_TYPE type, RACE race) {
        return script ? XTrainWithAIMenu::onStartScenario(FileName(script), type, race) : 0;
    };
    L::markAsCompleted = [](const char* script, float lostRatio, int turns, const char* title, bool training) {
        return script ? XScenarioList::MarkAsCompleted(script, lostRatio, turns, title, training) : 0;
    };
    L::firstUncompleted = [](const char* folder, char* out, size_t size) {
        // The tests run from left to right, so the search never sees a missing folder or a buffer
        // without room for the closing zero.
        return folder && out && size && FirstUncompleted(folder, out, size);
    };
    L::playSound = [](int sound) {
        XGameMain* game = Game();
        // Without a controller no sound is played and the caller gets its own sound number back.
        return game ? game->PlaySoundEffect(sound) : sound;
    };
    // This and the following entries run the operation on the controller on screen and drop the
    // request silently if there is none.
    L::createReplay = [] { OnGame([](XGameMain& g) { g.onCreateReplay(); }); };
    L::saveGame = [] { OnGame([](XGameMain& g) { g.onSaveGame(); }); };
    L::loadGame = [] { OnGame([](XGameMain& g) { g.onLoadGame(); }); };
    L::help = [] { OnGame([](XGameMain& g) { g.onHelp(); }); };
    L::sendMessage = [] { OnGame([](XGameMain& g) { g.onSendMessage(); }); };
}

} // namespace

// Assigns the same functions each time, so a second call does no harm, but it replaces any that
// were put in since the first.
void XGameScreenLinks::Install()
{
    InstallEndLinks();
}

} // namespace Windows
