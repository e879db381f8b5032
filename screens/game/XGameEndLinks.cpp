/*
 * Holds the storage for a set of static callbacks that lead to menus, campaign and scenario
 * starts, sound, saving and similar actions. They start out empty and are shared by the whole
 * program, so a target must be assigned before a call: calling an empty std::function throws
 * std::bad_function_call.
 */
#include "screens/game/XGameEndLinks.h"

namespace Windows {

std::function<void(XWin*)> XGameEndLinks::openFirstMenu;
std::function<void(XWin*)> XGameEndLinks::openTrainWithAIMenu;
std::function<void(XWin*)> XGameEndLinks::openHotSeatMenu;
std::function<void(XWin*, int)> XGameEndLinks::openBattlenetMenu;
std::function<void(XWin*, const char*, RACE, const char*)> XGameEndLinks::openChallengeDialog;
std::function<int(const char*, bool)> XGameEndLinks::startCampaign;
std::function<int(const char*, GAME_TYPE, RACE)> XGameEndLinks::startScenario;
std::function<int(const char*, float, int, const char*, bool)> XGameEndLinks::markAsCompleted;
std::function<bool(const char*, char*, size_t)> XGameEndLinks::firstUncompleted;
std::function<void()> XGameEndLinks::runSettings;
std::function<int(int)> XGameEndLinks::playSound;
std::function<void()> XGameEndLinks::createReplay;
std::function<void()> XGameEndLinks::saveGame;
std::function<void()> XGameEndLinks::loadGame;
std::function<void()> XGameEndLinks::help;
std::function<void()> XGameEndLinks::sendMessage;

// Returns every callback to its empty state, which also destroys the stored targets and whatever
// they captured. A callback added above needs a line here too, or its old target survives the
// reset.
void XGameEndLinks::Reset()
{
    openFirstMenu = nullptr;
    openTrainWithAIMenu = nullptr;
    openHotSeatMenu = nullptr;
    openBattlenetMenu = nullptr;
    openChallengeDialog = nullptr;
    startCampaign = nullptr;
    startScenario = nullptr;
    markAsCompleted = nullptr;
    firstUncompleted = nullptr;
    runSettings = nullptr;
    playSound = nullptr;
    createReplay = nullptr;
    saveGame = nullptr;
    loadGame = nullptr;
    help = nullptr;
    sendMessage = nullptr;
}

} // namespace Windows
