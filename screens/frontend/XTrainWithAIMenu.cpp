/*
 * Shows the scenario browser with start and back buttons and turns the selected entry into a
 * running game. onStart sends a campaign to onStartCampaign; for other entries it shows the
 * progress bar, builds the game screen, has XGameMaker create both players' data and passes all of
 * it to XFrontEnd::StartGame. onStartScenario takes the same path without a menu. In AI simulation
 * no game is started from the menu, and a new menu comes up instead.
 */
#include "screens/frontend/XTrainWithAIMenu.h"

#include <cstring>
#include <string>

#include "game/rules/XGameMaker.h"
#include "game/rules/XScriptParser.h"
#include "include/enVuzazuProfile.h"
#include "screens/frontend/XFirstMenu.h"
#include "screens/frontend/XFrontEnd.h"
#include "screens/frontend/XScenarioCtrl.h"
#include "screens/frontend/XScenarioList.h"
#include "screens/game/XGameMain.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"

namespace Windows {

namespace {

const int KEY_ESCAPE = 1, KEY_RETURN = 28, KEY_SPACE = 57;

} // namespace

XTrainWithAIMenu::XTrainWithAIMenu()
{
    // The size is set before onResize, which places the menu by it; the browser is then placed at
    // the resulting top left corner.
    rect.right = rect.left + WIDTH;
    rect.bottom = rect.top + HEIGHT;
    onResize();
    pBrowser = new XScenarioCtrl(false);
    // The browser's own start action and the start button share one handler.
    pBrowser->SetStartCallback(Functor0<int>(this, &XTrainWithAIMenu::onStart));
    Add(pBrowser);
    pBrowser->MoveTo(rect.left, rect.top);
    XLocalButton* start = new XLocalButton(Functor0<int>(this, &XTrainWithAIMenu::onStart), "mb_start");
    Add(start);
    start->MoveToRelativeToParent(230, 405);
    XLocalButton* back = new XLocalButton(Functor0<int>(this, &XTrainWithAIMenu::onBack), "mb_back");
    Add(back);
    back->MoveToRelativeToParent(370, 405);
}

XTrainWithAIMenu::~XTrainWithAIMenu() = default;

int XTrainWithAIMenu::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    MoveTo(screen->screenWidth - rect.Width(), screen->screenHeight - rect.Height());
    return 0;
}

int XTrainWithAIMenu::onAnyKeyDown()
{
    if (XWin::isKeyDown(KEY_SPACE) || XWin::isKeyDown(KEY_RETURN))
        return onStart();
    if (XWin::isKeyDown(KEY_ESCAPE))
        return onBack();
    return XWin::onAnyKeyDown();
}

int XTrainWithAIMenu::onBack()
{
    // Keeps the menu alive past Remove, and the new menu is added first, while parent is still
    // known.
    XPtr<XWin> self(this);
    if (XWin* window = parent ? parent.get() : XFrontEnd::GameWindow())
        window->Add(new XFirstMenu(), false);
    Remove();
    return 0;
}

int XTrainWithAIMenu::onStart()
{
    // Removing the menu must not free what this work still reads.
    XPtr<XWin> self(this);
    // The browser's list type and race are still read after the menu has been removed.
    XPtr<XWin> browser(pBrowser);
    // Nothing selected: the menu stays and nothing is started.
    if (!pBrowser->GetSelectedFile()[0])
        return 0;
    const std::string file = pBrowser->GetSelectedFile();
    // The path must match this text exactly, closing slash included, to count as a campaign.
    if (std::strcmp(pBrowser->GetScenarioPath(), "./scenarios/campaign/") == 0) {
        Remove();
        onStartCampaign(file.c_str(), true);
        return 0;
    }
    std::string path = std::string(pBrowser->GetScenarioPath()) + "/" + file;
    {
        // This parser serves only to find the wallpaper and is gone before the game is created;
        // CreateGame gets the path itself.
        XScriptParser parser;
        parser.OpenScript(path.c_str());
        XWin::ShowProgressBar(1, parser.GetPendingWallpaper());
    }
    XWin::ChangeFocus(nullptr);
    auto* game = new XGameMain();
    Remove();
    XWin::UpdateProgressBar(10);
    // Read anew at each start, and tested again after CreateGame to decide whether a game goes on
    // screen.
    XGameData::ai_simulation = enVuzazuProfile::GetInt("misc", "AiSimulation", 0) != 0;
    // A deathmatch list decides the type by itself; otherwise it comes from the "menu" profile
    // entry, with 1 as the default.
    const int type = pBrowser->GetListType() == GT_DEATHMATCH ? int(GT_DEATHMATCH)
                                                                : enVuzazuProfile::GetInt("misc", "menu", 1);
    XGameData* human = nullptr;
    XGameData* computer = nullptr;
    XGameMaker::CreateGame(human, computer, GAME_TYPE(type), path.data(), RACE(pBrowser->GetRace()), true, nullptr);
    if (XGameData::ai_simulation) {
        // The series has been played; no game follows.
        XWin::HideProgressBar();
        // The game screen was built before the simulation ran and is not handed to StartGame, so
        // it is taken down here.
        game->Invalidate();
        if (XWin* window = XFrontEnd::GameWindow())
            window->Add(new XTrainWithAIMenu(), false);
        return 0;
    }
    XFrontEnd::StartGame(game, human, computer);
    return 0;
}

int XTrainWithAIMenu::onStartScenario(const char* file, GAME_TYPE type, RACE race)
{
    // The type chooses the folder: GT_SCENARIO reads from "./scenarios/", any other type from
    // "./scenarios/train/". A null file leaves just the folder.
    std::string path = std::string(type == GT_SCENARIO ? "./scenarios/" : "./scenarios/train/") + (file ? file : "");
    {
        XScriptParser parser;
        parser.OpenScript(path.c_str());
        XWin::ShowProgressBar(1, parser.GetPendingWallpaper());
    }
    XWin::ChangeFocus(nullptr);
    auto* game = new XGameMain();
    XWin::UpdateProgressBar(10);
    XGameData::ai_simulation = enVuzazuProfile::GetInt("misc", "AiSimulation", 0) != 0;
    XGameData* human = nullptr;
    XGameData* computer = nullptr;
    XGameMaker::CreateGame(human, computer, type, path.data(), race, true, nullptr);
    XFrontEnd::StartGame(game, human, computer);
    return 0;
}

} // namespace Windows
