#pragma once
// Where the end of a game leads, and what the end of a game asks of the
// rest of the game screen. The screens that follow a game (the menus, the
// scenario scores, the lobby and the challenge dialog) and some operations
// of the controller's other topics are reached through these links; each
// owner installs its own. An empty link does nothing, or answers as noted.

#include <cstddef>
#include <functional>

#include "game/rules/RulesTypes.h"
#include "game/rules/XGameData.h"

namespace Windows {

class XCountry;
class XWin;

struct XGameEndLinks {
    // ---- The screens that follow a game, added to parent.
    static std::function<void(XWin* parent)> openFirstMenu;
    static std::function<void(XWin* parent)> openTrainWithAIMenu;
    static std::function<void(XWin* parent)> openHotSeatMenu;
    // The lobby: 0 the games, 2 the list of games, 3 the finished games.
    static std::function<void(XWin* parent, int mode)> openBattlenetMenu;
    static std::function<void(XWin* parent, const char* opponent, RACE race, const char* script)>
        openChallengeDialog;

    // ---- Starting what follows a game; both answer what the start gave.
    // The mission's current step.
    static std::function<int(const char* mission, bool fromMenu)> startCampaign;
    static std::function<int(const char* script, GAME_TYPE type, RACE race)> startScenario;

    // ---- Scenario scores.
    // Marks the script won and answers its score (0 when empty).
    static std::function<int(const char* script, float lostRatio, int turns, const char* title,
                             bool training)>
        markAsCompleted;
    // The first scenario of the folder's sorted list not yet completed;
    // false when every one is (also when empty).
    static std::function<bool(const char* folder, char* out, size_t size)> firstUncompleted;

    // ---- The settings menu (run modally).
    static std::function<void()> runSettings;

    // ---- Operations of the game screen's other topics.
    // A sound of the game screen; answers the effect it played (empty: the
    // controller's MakeSound, and the number itself).
    static std::function<int(int sound)> playSound;
    // Writes a replay of the game on screen.
    static std::function<void()> createReplay;
    // The player's save and load through the file dialog.
    static std::function<void()> saveGame;
    static std::function<void()> loadGame;
    // The help viewer, and a message to the online opponent.
    static std::function<void()> help;
    static std::function<void()> sendMessage;
    // Empties every link.
    static void Reset();
};

} // namespace Windows
