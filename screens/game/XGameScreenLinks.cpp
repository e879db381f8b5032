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
#include "screens/game/XGameMain_saveSeams.h"
#include "screens/game/XGameMain_seams.h"
#include "screens/game/XGameScreenSeams.h"
#include "screens/game/XHotSeatNameInput.h"
#include "screens/game/XInvisibleAnimationDialog.h"
#include "screens/game/XPanelHooks.h"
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
    if (XGameMain* game = Game())
        op(*game);
}

template <class F>
int AskGame(F op)
{
    XGameMain* game = Game();
    return game ? int(op(*game)) : 0;
}

// The purchase list as the phase's start leaves it: open, with no country
// chosen, in the phases that buy units.
void ShowPhaseList(XGameMain& g)
{
    const int phase = g.pGameData ? g.pGameData->game_phase : GPH_COMBAT;
    if (phase == GPH_GUERILLA || phase == GPH_DEPLOYMENT)
        game_seams::ShowPurchaseList(g, phase);
}

void Detach(XWin* win)
{
    if (win && win->parent)
        win->Remove();
}

void Attach(XGameMain& game, XWin* win)
{
    if (win && !win->parent)
        game.Add(win, true);
}

XWin* Where(XWin* parent)
{
    return parent ? parent : XFrontEnd::GameWindow();
}

void InstallScreenSeams()
{
    XGameScreenSeams& s = GameSeams();
    s.Undo = [] { OnGame([](XGameMain& g) { g.Undo(); }); };
    s.Rollback = [] { OnGame([](XGameMain& g) { g.Rollback(); }); };
    s.RollbackFor = [](unsigned id, int slot) {
        OnGame([&](XGameMain& g) {
            if (slot < 0)
                g.RollbackFor(id, nullptr, nullptr);
            else
                g.RollbackFor(id, slot);
        });
    };
    s.UndoFire = [](unsigned unit, int weapons) { OnGame([&](XGameMain& g) { g.UndoFire(unit, weapons); }); };
    s.UndoBomb = [](unsigned base, int slot) { OnGame([&](XGameMain& g) { g.UndoBomb(base, slot); }); };
    s.EndGuerilla = [] { OnGame([](XGameMain& g) { g.onEndGuerilla(); }); };
    s.EndDisclose = [] { OnGame([](XGameMain& g) { g.onEndDisclose(); }); };
    s.EndDeployment = [] { OnGame([](XGameMain& g) { g.onEndDeployment(); }); };
    s.UpdateHelpMessage = [] { OnGame([](XGameMain& g) { g.UpdateHelpMessage(); }); };
    s.Help = [] { OnGame([](XGameMain& g) { g.onHelp(); }); };
    s.MoveCameraToCountry = [](unsigned id) {
        OnGame([id](XGameMain& g) {
            if (XCountry* country = g.pGameData ? g.pGameData->GetCountry(int(id)) : nullptr)
                g.MoveCameraTo(country);
        });
    };
    s.WaitForCamera = [] { OnGame([](XGameMain& g) { g.WaitForCamera(); }); };
    s.ShowAllHexes = [] { OnGame([](XGameMain& g) { g.ShowAllHexes(); }); };
    s.HideAllHexes = [] { OnGame([](XGameMain& g) { g.HideAllHexes(); }); };
    s.SendMessage = [] { OnGame([](XGameMain& g) { g.onSendMessage(); }); };
    s.SaveCameraPosition = [] { OnGame([](XGameMain& g) { g.SaveCameraPosition(); }); };
    s.SelectNextUnmovedUnfired = [] { OnGame([](XGameMain& g) { g.SelectNextUnmovedUnfired(); }); };
    s.ReportPlanes = [] { OnGame([](XGameMain& g) { g.ReportPlanes(); }); };
    s.ShowUnitCard = [](XUnit* unit) { OnGame([unit](XGameMain& g) { g.ShowUnitCard(unit); }); };
    s.SaveGame = [] { OnGame([](XGameMain& g) { g.onSaveGame(); }); };
    s.LoadGame = [] { OnGame([](XGameMain& g) { g.onLoadGame(); }); };
    s.MainMenu = [] { OnGame([](XGameMain& g) { g.onMainMenu(); }); };
}

void InstallSaveSeams()
{
    XSaveSeams::UpdatePhase = [](XGameMain& g, GAME_PHASE phase) { g.UpdatePhase(phase, false); };
    XSaveSeams::ClearScreen = [](XGameMain& g) {
        g.SelectCountry(0);
        g.HideCityMoney();
        g.HideAvailSetup();
        Detach(g.pSmallMap);
        Detach(g.pRightPanel);
        Detach(g.pSpeedCtrl);
    };
    XSaveSeams::RestoreScreen = [](XGameMain& g) {
        g.HideDeployCtrl();
        ShowPhaseList(g);
        Attach(g, g.pSmallMap);
        Attach(g, g.pRightPanel);
    };
    XSaveSeams::ShowCityMoney = [](XGameMain& g, myList<unsigned>* countries) {
        if (countries)
            g.ShowCityMoney(*countries);
        else
            g.ShowCityMoney(static_cast<myList<XCountry*>*>(nullptr));
        g.SelectCountry(0);
        ShowPhaseList(g);
    };
    XSaveSeams::ShowHotSeatWellcome = [](XGameMain& g) { g.ShowHotSeatWellcome(); };
    XSaveSeams::MoveCameraTo = [](XGameMain& g, XPOS hex) {
        g.MoveCameraTo(hex.x, hex.y);
        g.WaitForCamera();
    };
    XSaveSeams::SelectCountry = [](XGameMain& g, unsigned country) {
        g.SelectCountry(country);
        if (country)
            g.DisplayCountryInfo(country, true);
        else
            ShowPhaseList(g);
    };
    XSaveSeams::UpdateHelpMessage = [](XGameMain& g) { g.UpdateHelpMessage(); };
    XSaveSeams::StartReplaySpeed = [](XGameMain& g, int side) {
        game_seams::ShowSpeedCtrl(g);
        game_seams::SpeedCtrlSetSideAndTurn(g, side, 1);
    };
    XSaveSeams::Delay = [](XGameMain&, int milliseconds) {
        (new XInvisibleDelayDialog(milliseconds))->DoModal(true);
    };
}

bool FirstUncompleted(const char* folder, char* out, size_t size)
{
    std::list<SORTED_SCENARIO> list;
    XScenarioList::GetSortedList(folder, &list);
    for (const SORTED_SCENARIO& entry : list) {
        if (!entry.completed) {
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
    if (back && (!slash || back > slash))
        slash = back;
    return slash ? slash + 1 : script;
}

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
        return folder && out && size && FirstUncompleted(folder, out, size);
    };
    L::playSound = [](int sound) {
        XGameMain* game = Game();
        return game ? game->PlaySoundEffect(sound) : sound;
    };
    L::playMusicForThisPlanet = [] { OnGame([](XGameMain& g) { g.PlayMusicForThisPlanet(); }); };
    L::hideDeployMarks = [] { OnGame([](XGameMain& g) { g.HideAvailSetup(); }); };
    L::createReplay = [] { OnGame([](XGameMain& g) { g.onCreateReplay(); }); };
    L::saveGame = [] { OnGame([](XGameMain& g) { g.onSaveGame(); }); };
    L::loadGame = [] { OnGame([](XGameMain& g) { g.onLoadGame(); }); };
    L::help = [] { OnGame([](XGameMain& g) { g.onHelp(); }); };
    L::sendMessage = [] { OnGame([](XGameMain& g) { g.onSendMessage(); }); };
}

void InstallStartSteps()
{
    XGameMain::StartSteps& s = XGameMain::steps;
    s.playMusic = [](XGameMain& g) { g.PlayMusicForThisPlanet(); };
    s.greetHotSeat = [](XGameMain& g) { g.ShowHotSeatWellcome(); };
    s.beginGuerilla = [](XGameMain& g) { g.onBeginGuerilla(); };
    s.beginDisclose = [](XGameMain& g) { g.onBeginDisclose(); };
    s.updatePhase = [](XGameMain& g, int phase) { g.UpdatePhase(phase, false); };
    s.showReceivedTurn = [](XGameMain& g) { g.onEndEndTurn(); };
    s.setHelpLine = [](XGameMain& g) { g.UpdateHelpMessage(); };
    s.noAnimation = [](XGameMain& g) { g.onNoAnimation(); };
    s.updateForcesStats = [](XGameMain& g) { g.UpdateForcesStats(); };
    s.saveState = [](XGameMain& g, const char* file) {
        std::string path = file ? file : "";
        return !path.empty() && g.SaveGame(path.data()) != 0;
    };
    s.loadState = [](XGameMain& g, const char* file) {
        std::string path = file ? file : "";
        return !path.empty() && g.LoadGame(path.data()) != 0;
    };
    s.pressEndButton = [](XGameMain& g) {
        if (g.pRightPanel)
            g.pRightPanel->onEndButtonPressed();
    };

    XGameMain::MapSteps& m = XGameMain::mapSteps;
    m.purchaseCountry = [](XGameMain& g) -> unsigned {
        return g.pPurchaseList && g.pPurchaseList->parent.get() == &g ? g.pPurchaseList->GetCountry() : 0;
    };
    m.selectUnit = [](XGameMain& g, XUnit* unit) {
        if (unit)
            g.SelectUnit(static_cast<unsigned>(unit->GetID()));
    };
    m.unselectUnit = [](XGameMain& g) { g.UnselectUnit(); };
    m.showAviationRange = [](XGameMain& g) { g.ShowAvailRange_Aviation(); };
}

void InstallMenus()
{
    XGame::showReplay = [](XGameMain& game, char* replay) { game.ShowReplay(replay); };
}

} // namespace

void XGameScreenLinks::Install()
{
    game_seams::Connect();
    XPanelHooks::InstallGameOperations();
    InstallScreenSeams();
    InstallSaveSeams();
    InstallEndLinks();
    InstallStartSteps();
    InstallMenus();
}

} // namespace Windows
