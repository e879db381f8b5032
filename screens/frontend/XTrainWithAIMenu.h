#pragma once
// The single-player menu: the scenario browser with a start and a back
// button; and the static operations that turn a choice into a running
// game: a scenario, a campaign's current step, or a saved game.

#include "game/rules/RulesTypes.h"
#include "game/rules/XGameData.h"
#include "ui/XWin.h"

namespace Windows {

class XScenarioCtrl;

class XTrainWithAIMenu : public XWin {
public:
    static constexpr int WIDTH = 510, HEIGHT = 484;

    XTrainWithAIMenu();
    ~XTrainWithAIMenu() override;

    const char* GetWindowClassName() override { return "XTrainWithAIMenu"; }
    // Space or Return starts, Escape goes back.
    int onAnyKeyDown() override;
    int onResize() override;

    int onStart();
    int onBack();

    // The scenario file of the training folder (type 1) or of the
    // scenario folder (type 2), without a menu.
    static int onStartScenario(const char* file, GAME_TYPE type, RACE race);
    // The current step of the campaign (a ".msn" of "./scenarios/campaign/");
    // with ask, a campaign already begun asks whether to go on.
    static int onStartCampaign(const char* campaign, bool ask);
    // Loads the saved game at path through the game screen's reader and
    // runs it; 1 when the file could be opened, 0 otherwise (nothing
    // changed).
    static int onLoadGame(const char* path);

    // The campaign's progress file for a mission name read from outside:
    // "<name without .msn>.st" when the name is one plain file name ending
    // in ".msn" (any case), else empty.
    static std::string ProgressFileName(const char* missionName);

    XScenarioCtrl* pBrowser = nullptr;
};

} // namespace Windows
