// The victory check, the restart of a scenario and the way out of the game
// screen to the screen that follows.
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>

#include "Shared/Elements/QVAssert.h"
#include "game/ai/XAITemplate.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XMission.h"
#include "game/rules/XScenario.h"
#include "game/rules/XScriptParser.h"
#include "game/rules/XUnitList.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"
#include "online/XChallengeDialog.h"
#include "online/XLobbyMenu.h"
#include "online/cache/XClientStorage.h"
#include "online/cache/XOnlineRecords.h"
#include "screens/frontend/XFirstMenu.h"
#include "screens/frontend/XHotSeatMenu.h"
#include "screens/frontend/XQuickMenu.h"
#include "screens/frontend/XScenarioList.h"
#include "screens/frontend/XTrainWithAIMenu.h"
#include "screens/frontend/XVictoryDialog.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XRightPanelCtrl.h"
#include "screens/game/XSmallMap.h"
#include "screens/game/XStatsCtrlDialog.h"
#include "ui/XHelpMessageCtrl.h"
#include "ui/XScroll.h"
#include "ui/XStdDialog.h"

namespace Windows {

namespace {

// Just the hot-seat outcome plays these two sounds; the other outcomes open the dialog without
// asking for one here.
const int VICTORY_SOUND = 621;
const int DEFEAT_SOUND = 609;
const char CAMPAIGN_FOLDER[] = "./scenarios/campaign/";

// The button sets of the victory dialog.
const int SET_EXIT = XGameMain::VB_SAVE_REPLAY | XGameMain::VB_STATISTICS | XGameMain::VB_EXIT;  // 37
// Has no exit bit: the hot-seat dialog uses it while the game goes on, so the player can merely
// confirm.
const int SET_OK = XGameMain::VB_SAVE_REPLAY | XGameMain::VB_STATISTICS | XGameMain::VB_OK;      // 97
// This set and the three below each add one bit to the exit set, here 37 | 16 = 53. The callers
// compare the dialog's answer with that single bit, not with the whole set.
const int SET_NEXT = SET_EXIT | XGameMain::VB_PLAY_NEXT;                                          // 53
const int SET_AGAIN = SET_EXIT | XGameMain::VB_PLAY_AGAIN;                                        // 39
const int SET_CONTINUE = SET_EXIT | XGameMain::VB_CONTINUE;                                       // 45
const int SET_REVENGE = SET_EXIT | XGameMain::VB_REVENGE;                                         // 165

// The menu's demo battle behind the screens that follow a game. Reads no
// controller: the controller may be gone once the screen was left.
void beginMenuDemo()
{
    // The view can be absent too; then there is no battle to show and the call does nothing.
    if (X3DViewport::World)
        X3DViewport::World->beginMenuDemoMode();
}

// The playing side's result word of the cached record: the first for
// ALIENS, the second for HUMANS.
int& resultWord(GAME_RECORD& record, RACE race)
{
    // Any race other than ALIENS gets the second word. The result is a reference into the caller's
    // record, so assigning to it changes that record.
    return race == ALIENS ? record.state1 : record.state2;
}

// Reads the record, changes one word and writes it back, so the other side's result and the
// remaining fields stay as they were cached. When the read fails nothing is written, as an empty
// record would replace them.
void storeOnlineResult(const XGameData& data, int result)
{
    GAME_RECORD record{};
    if (!XClientStorage::RestoreGR(unsigned(data.online_game_id), &record)) {
        XSmartLog::WriteError("The cached record of game %d cannot be read", data.online_game_id);
        return;
    }
    resultWord(record, data.player->race) = result;
    if (!XClientStorage::StoreGR(unsigned(data.online_game_id), &record))
        XSmartLog::WriteError("The cached record of game %d cannot be written", data.online_game_id);
}

// Both kinds of slash separate, so "./scenarios/train/a" gives "a". A path without a separator
// comes back whole and one that ends in a separator gives an empty string. The result points into
// the argument and lives no longer than it does.
const char* fileNameOf(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

// The first scenario of the folder's sorted list not yet completed; false
// when every one is.
bool firstUncompleted(const char* folder, char* out, size_t size)
{
    std::list<SORTED_SCENARIO> list;
    XScenarioList::GetSortedList(folder, &list);
    for (const SORTED_SCENARIO& entry : list) {
        // The list is already sorted, so the first open entry is the answer. A name longer than
        // size - 1 characters is cut; out is left untouched when the function returns false.
        if (!entry.completed) {
            std::snprintf(out, size, "%s", entry.file.c_str());
            return true;
        }
    }
    return false;
}

} // namespace

// Takes the two side panels off the screen and notes in a flag which ones were really taken off,
// so that AttachPanels puts back those and no others.
void XGameMain::DetachPanels()
{
    XWin* panels[2] = {pRightPanel, pSmallMap};
    int* detached[2] = {&bRightPanelDetached, &bSmallMapDetached};
    for (int i = 0; i < 2; ++i) {
        XWin* panel = panels[i];
        // A panel that is already off keeps its flag, so a second call in a row does not forget
        // that the first one detached it.
        if (!panel || !panel->parent)
            continue;
        // Taken off, not destroyed: the controller still owns it.
        panel->invalidateOnRemove = 0;
        if (panel->Remove())
            *detached[i] = 1;
    }
}

// The counterpart of DetachPanels, in the reverse order: the small map first, then the right
// panel. Without a preceding detach both flags are 0 and nothing is added.
void XGameMain::AttachPanels()
{
    XWin* panels[2] = {pSmallMap, pRightPanel};
    int* detached[2] = {&bSmallMapDetached, &bRightPanelDetached};
    for (int i = 0; i < 2; ++i) {
        // A panel that has found a parent in the meantime is not added twice. The flag is cleared
        // in either case, so the next detach starts afresh.
        if (*detached[i] && panels[i] && !panels[i]->parent)
            Add(panels[i], true);
        *detached[i] = 0;
    }
}

// Runs the dialog modally and returns the VB_ value of the answer. Callers pass a score of -1 when
// they have none to give.
int XGameMain::ShowVictoryDialog(int buttons, bool victory, int score)
{
    const RACE race = pGameData ? pGameData->player->race : HUMANS;
    return (new XVictoryDialog(buttons, race, victory, score))->DoModal(true);
}

namespace {

// The outcome of each kind of game, once the scenario has decided it: 0
// when play goes on, 1 when the screen was left or restarted.

int hotSeatOutcome(XGameMain& g, bool victory)
{
    g.MakeSound(victory ? VICTORY_SOUND : DEFEAT_SOUND);
    // In this phase the dialog offers the exit and the screen is left; in any other phase it
    // offers OK and play goes on.
    const bool shown = g.pGameData->game_phase == GPH_SHOW_MOVEMENT;
    g.ShowVictoryDialog(shown ? SET_EXIT : SET_OK, victory, -1);
    if (shown) {
        // The controller may be destroyed in this call, so g is not used after it. The same holds
        // for the other outcomes that leave the game.
        g.ExitFromGame();
        return 1;
    }
    // The winner plays on until the turn is handed over.
    g.AttachPanels();
    // CheckForVictory took the panels off before the dialog; play continues, so they had to come
    // back first.
    return 0;
}

// A lost game is played again or left.
int defeatOutcome(XGameMain& g)
{
    // Only an explicit request to play again restarts; any other answer leaves the game.
    if (g.ShowVictoryDialog(SET_AGAIN, false, -1) == XGameMain::VB_PLAY_AGAIN)
        g.RestartGame();
    else
        g.ExitFromGame();
    return 1;
}

// A won training or scenario game goes on with the first one not completed.
int scenarioVictory(XGameMain& g)
{
    XGameData& data = *g.pGameData;
    const int type = data.game_type;
    const bool training = (type & GT_TRAINING) != 0;
    // The win is recorded before the dialog opens, so it counts even if the player then exits. The
    // value returned is the score the dialog gets, except in training, where -1 is passed.
    const int score =
        XScenarioList::MarkAsCompleted(data.script_name, data.GetLostRatio(), data.GetTurnNumber(), nullptr, training);
    if (g.ShowVictoryDialog(SET_NEXT, true, training ? -1 : score) != XGameMain::VB_PLAY_NEXT) {
        g.ExitFromGame();
        return 1;
    }
    const char* folder = type == GT_TRAINING ? "./scenarios/train/" : "./scenarios/";
    char next[XGameData::NAME_SIZE] = "";
    // Asked after the win was recorded, so the search works on the updated list.
    if (!firstUncompleted(folder, next, sizeof next)) {
        g.MessageBoxA(STDDT_MESSAGE, XGameMain::GetString(type == GT_TRAINING ? "warning_023" : "warning_024"),
                      nullptr);
        g.ExitFromGame();
        return 1;
    }
    // Copied because data belongs to the controller, which may be gone after the exit below; next
    // is a local buffer and survives it.
    const GAME_TYPE kind = data.game_type;
    // With goOn set, the exit opens no menu for a local game that is not a campaign and leaves the
    // start of the next scenario to the lines below.
    g.onExitThisGame(true, false, true);
    beginMenuDemo();
    XTrainWithAIMenu::onStartScenario(fileNameOf(next), kind, HUMANS);
    return 1;
}

// A won deathmatch may go on to the end of the enemy's forces.
int deathmatchVictory(XGameMain& g)
{
    XGameData& data = *g.pGameData;
    myList<XUnit*> enemies;
    data.GetAliveEnUnits(enemies);
    // Planes are counted apart from the units: an enemy with no unit alive but 2 planes left is
    // not finished, and the player may still go on.
    const bool finished =
        enemies.empty() && data.GetPlayersPlanesTotal(XGameData::GetOpponentColor(data.player->color)) == 0;
    // Set once the player has chosen to continue. From then on each check that still reports
    // victory passes silently until the enemy has nothing left.
    if (g.bBalanceReached) {
        if (!finished)
            return 0;
        // CheckForVictory leaves the panels alone while bBalanceReached is set, so they are taken
        // off here, just before the closing dialog.
        g.DetachPanels();
        g.ShowVictoryDialog(SET_EXIT, true, -1);
        g.ExitFromGame();
        return 1;
    }
    if (g.ShowVictoryDialog(finished ? SET_EXIT : SET_CONTINUE, true, -1) == XGameMain::VB_CONTINUE) {
        // Keeps the dialog from coming back at the next check; RestartGame clears it again.
        g.bBalanceReached = 1;
        g.AttachPanels();
        g.PlayMusicForThisPlanet();
        return 0;
    }
    g.ExitFromGame();
    return 1;
}

int onlineOutcome(XGameMain& g, bool victory)
{
    XGameData& data = *g.pGameData;
    if (victory) {
        // The turn goes out while the game data is still in place, before the result is cached and
        // the screen is left.
        data.SendTurn();
        storeOnlineResult(data, GPS_WON);
        g.ShowVictoryDialog(SET_EXIT, true, -1);
        // These arguments lead to the lobby in its ENTRY_ASK_GAME_LEFT mode. After a loss, revenge
        // opens the challenge dialog instead, and declining it opens the lobby in ENTRY_ASK mode.
        g.onExitThisGame(true, false, true);
    } else {
        storeOnlineResult(data, GPS_LOST);
        if (g.ShowVictoryDialog(SET_REVENGE, false, -1) == XGameMain::VB_REVENGE)
            g.onExitThisGame(true, true, true);
        else
            g.onExitThisGame(true, false, false);
    }
    beginMenuDemo();
    return 1;
}

// A won campaign step is marked completed, and with it the mission after
// its last step (with the mission's congratulations).
int campaignVictory(XGameMain& g)
{
    XGameData& data = *g.pGameData;
    // Decides the whole course below: a last step also completes the mission and offers no next
    // one.
    const bool last = data.scenario->IsThisScenarioLastInMission(g.mission_name);
    char missionPath[2 * XGameData::NAME_SIZE];
    std::snprintf(missionPath, sizeof missionPath, "%s%s", CAMPAIGN_FOLDER, g.mission_name);
    XScriptParser mission;
    const bool nResult = mission.OpenScript(missionPath);
    QV_ASSERT(nResult);
    // Without a readable mission script the step is still marked, just without a title.
    const char* title = nResult ? mission.GetScenarioTitle() : nullptr;
    int score =
        XScenarioList::MarkAsCompleted(data.script_name, data.GetLostRatio(), data.GetTurnNumber(), title, false);
    if (last) {
        // The mission's score replaces that of the step, so after the last step the dialog shows
        // the mission's.
        score = XScenarioList::MarkAsCompleted(missionPath, data.GetLostRatio(), data.GetTurnNumber(), nullptr, false);
        const char* cong = nResult ? mission.GetCongrats() : nullptr;
        QV_ASSERT(cong);
        if (cong)
            (new XScroll(cong, "epic.ogg"))->DoModal(true);
    }
    const int answer = g.ShowVictoryDialog(last ? SET_EXIT : SET_NEXT, true, score);
    // For a campaign, goOn makes onExitThisGame start the mission again by its name, so no
    // scenario has to be chosen here.
    if (!last && answer == XGameMain::VB_PLAY_NEXT)
        g.onExitThisGame(true, false, true);
    else
        g.ExitFromGame();
    return 1;
}

int campaignOutcome(XGameMain& g, bool victory)
{
    if (g.pGameData->script_type != SCT_CAMPAIGN_STEP) {
        g.ExitFromGame();
        return 0;
    }
    if (!victory) {
        const int answer = g.ShowVictoryDialog(SET_AGAIN, false, -1);
        // Playing again goes through the campaign start, not through RestartGame. Any answer other
        // than exit counts as playing again.
        g.onExitThisGame(answer != XGameMain::VB_EXIT, false, true);
        return 1;
    }
    return campaignVictory(g);
}

} // namespace

// Returns 0 when play goes on. After a 1 the controller may be gone or hold a new game, so the
// caller must not rely on anything it read from it before.
int XGameMain::CheckForVictory()
{
    // A replay only shows a finished game and must not record a result or open a dialog; without a
    // scenario there is nothing to judge by.
    if (!pGameData || (pGameData->game_type & GT_REPLAY) || !pGameData->scenario)
        return 0;
    const CHV_RESULT result = pGameData->scenario->CheckForVictory(true);
    if (result == CHV_NONE)
        return 0;
    // In a deathmatch played on past its victory, most checks end without a dialog. Detaching here
    // would then leave the player without panels.
    if (!bBalanceReached)
        DetachPanels();
    if (pHelpMessage)
        pHelpMessage->Clear();

    const bool victory = result == CHV_VICTORY;
    // The type is a set of bits and the first match below decides, so the order of the tests
    // matters for a type that carries several.
    const int type = pGameData->game_type;
    if (type & GT_HOT_SEAT)
        return hotSeatOutcome(*this, victory);
    if (type & (GT_TRAINING | GT_SCENARIO))
        return victory ? scenarioVictory(*this) : defeatOutcome(*this);
    if (type & GT_DEATHMATCH)
        return victory ? deathmatchVictory(*this) : defeatOutcome(*this);
    if (type & GT_ONLINE)
        return onlineOutcome(*this, victory);
    if (type & GT_CAMPAIGN)
        return campaignOutcome(*this, victory);
    // A decided game of none of these kinds has no dialog of its own and is simply left.
    ExitFromGame();
    return 1;
}

// Clears the old game off the screen, reads the scenario again, builds both sides anew and runs
// them. Hot-seat and online games do not come here from the victory check.
void XGameMain::RestartGame()
{
    if (!pGameData)
        return;
    // Type, race and script are copied first, since the game data they come from is replaced
    // further down.
    const GAME_TYPE type = pGameData->game_type;
    const RACE race = pGameData->player->race;
    char script[2 * XGameData::NAME_SIZE];
    std::snprintf(script, sizeof script, "%s", pGameData->script_name);

    // A script that no longer opens would leave the screen without a game:
    // go back to the menu before anything is taken down.
    if (type != GT_CAMPAIGN) {
        XScriptParser probe;
        if (!probe.OpenScript(script)) {
            XSmartLog::WriteError("The scenario \"%s\" cannot be opened to restart it", script);
            MessageBoxA(STDDT_MESSAGE, GetString("warning_restart"), nullptr);
            ExitFromGame();
            return;
        }
    }

    // The teardown takes the units off the screen before the unit objects are destroyed, so
    // nothing on display refers to a destroyed unit.
    HideAvailSetup();
    RemoveUnits();
    pGameData->all_units->Destroy();
    for (XHistory* history : {pGameData->turn_history, pGameData->game_history})
        if (history) {
            // Rewound first, so that clearing till the end takes in the history from its start and
            // not just the part after the current position.
            history->Rewind();
            history->ClearTillTheEnd();
        }
    pGameData->game_phase = GPH_SHOW_MOVEMENT;
    HideCityMoney();
    // The cast selects the overload that takes a country list; here it gets no list.
    ShowCityMoney(static_cast<myList<XCountry*>*>(nullptr));

    FreeSides();
    bAutoEndPressed = 0;
    // Nothing may point at a unit of the old game.
    nSelectedUnit = 0;
    pPassangersUnit = nullptr;
    nSelectedBase = 0;
    nLastActor = 0;
    nLastTransport = 0;
    lstAvailMovement.clear();
    lstUpdatedCountries.clear();
    bBalanceReached = 0;

    // Both sides are built from this one list. It is freed when the function returns, by the early
    // error return as well.
    auto countries = std::make_unique<XCountryList>();
    XScriptParser parser;
    bool opened = false;
    if (type == GT_CAMPAIGN) {
        XMission mission;
        mission.SetPath(CAMPAIGN_FOLDER);
        char missionPath[2 * XGameData::NAME_SIZE];
        std::snprintf(missionPath, sizeof missionPath, "%s%s", CAMPAIGN_FOLDER, mission_name);
        // Until a step is found, the mission's own path stands in as the script, so the error
        // message has a name to report.
        std::snprintf(script, sizeof script, "%s", missionPath);
        if (mission.Load(missionPath) && mission.LoadMissionState()) {
            // The current step equals the count once the last one is done: with 5 steps, numbered
            // 0 to 4, a current step of 5 becomes 0.
            int step = mission.GetCurrentScenario();
            if (step == mission.GetStepCount())
                step = 0;   // the campaign was won: from its first step again
            // The mission's countries are copied through memory, as the mission is destroyed at
            // the end of this block. Writing leaves the position at the end, so the stream is
            // wound back before it is read.
            XMemoryStream copy;
            if (mission.GetCountryList().Store(&copy)) {
                copy.Seek(0, SM_BEGIN);
                countries->Restore(&copy);
            }
            if (const char* name = mission.GetNameForScenarioNumber(step)) {
                std::snprintf(script, sizeof script, "%s%s", CAMPAIGN_FOLDER, name);
                opened = parser.OpenScript(script);
            }
        }
    } else {
        opened = parser.OpenScript(script);
        QV_ASSERT(opened);
    }
    // The map's data comes first and the scenario's own settings are applied on top of it. If no
    // script was opened the list stays as it is and the validity check below decides.
    if (opened) {
        if (const char* map = parser.GetMapInfo())
            countries->RestoreFromMap(map);
        parser.SetupScenarioCountries(countries.get());
    }

    // The player gets side 1 unless something speaks for side 0. The script's player list has
    // priority: if its player 1 is an AI, the human takes side 0 and the computer 1 - 0 = 1. The
    // race of the old game counts only without such a list.
    int humanSide = 1;
    const bool players = opened && parser.GetPlayersInfo();
    if ((!players && race == ALIENS) || (players && parser.GetPlayer(1) && parser.GetPlayer(1)->GetType() == PT_AI))
        humanSide = 0;
    auto* human = new XGameData(humanSide, script, type, 0, PT_HUMAN, countries.get(), true, true);
    auto* computer = new XGameData(1 - humanSide, script, type, 0, PT_AI, countries.get(), true, true);
    // Neither side has been handed to SetupGame yet, so both are deleted here, even if just one is
    // invalid.
    if (!human->IsValid() || !computer->IsValid()) {
        delete human;
        delete computer;
        XSmartLog::WriteError("The scenario \"%s\" cannot be restarted", script);
        MessageBoxA(STDDT_MESSAGE, GetString("warning_restart"), nullptr);
        ExitFromGame();
        return;
    }
    // The victory check may have taken the panels off; the new game needs them back before it is
    // set up.
    AttachPanels();
    SetupGame(human, computer);
    bGameDecided = 0;
    RunGame();
}

// Takes the controller off the screen and opens what follows. goOn means that another game
// follows, revenge asks for a challenge to the same opponent, and toLobbyList matters for online
// games only. Returns 0 if an exit is already under way.
int XGameMain::onExitThisGame(bool goOn, bool revenge, bool toLobbyList)
{
    // Removing the screen can lead back here; the flag keeps the teardown from running twice.
    if (isExitingFromGame)
        return 0;
    if (X3DViewport::World)
        X3DViewport::World->setCenteringMode(0);
    isExitingFromGame = 1;
    RemoveUnits();
    RemoveCapitals();

    // What the next screen needs, read while the controller is still here.
    const int type = pGameData ? pGameData->game_type : GT_NONE;
    const RACE race = pGameData ? pGameData->player->race : HUMANS;
    // Fetched before Remove, since the parent cannot be asked for through a controller that may be
    // gone.
    XPtr<XWin> parentWin = parent ? parent : XWin::main;
    // A game with none of the local bits in its type is an online one.
    const bool online = pGameData && (type & GT_LOCAL_MASK) == 0;
    GAME_RECORD record{};
    char opponent[sizeof record.player1 + 1] = "";
    char scriptFile[XGameData::NAME_SIZE] = "";
    if (online) {
        // ALIENS are the first player of the record, as in resultWord, so their opponent is the
        // second. The precision stops the copy after 32 characters, even if a name fills its field
        // without a closing zero.
        if (XClientStorage::RestoreGR(unsigned(pGameData->online_game_id), &record))
            std::snprintf(opponent, sizeof opponent, "%.32s", race == ALIENS ? record.player2 : record.player1);
        else
            XSmartLog::WriteError("The cached record of game %d cannot be read", pGameData->online_game_id);
        std::snprintf(scriptFile, sizeof scriptFile, "%s", fileNameOf(pGameData->script_name));
    }
    // A copy, because the campaign start below needs the name after the controller was removed.
    char mission[sizeof mission_name];
    std::snprintf(mission, sizeof mission, "%s", mission_name);

    // The focus holds the controller (the rules hand it the focus): let it
    // go, or the controller outlives the screen it is taken off.
    if (XWin::focused.get() == this)
        XWin::ChangeFocus(nullptr);
    // From here on this controller may be gone.
    Remove();

    XWin* where = parentWin.get();
    if (online) {
        if (!where)
            return 1;
        if (revenge) {
            where->Add(new XChallengeDialog(opponent, race == ALIENS ? 1 : 0, scriptFile));
        } else {
            // A won game passes true for both flags and keeps this mode. A plain exit passes goOn
            // as false and gets ENTRY_FROM_CACHE, unless either side's cached state says it
            // surrendered.
            int mode = XLobbyMenu::ENTRY_ASK_GAME_LEFT;
            if (!toLobbyList)
                mode = XLobbyMenu::ENTRY_ASK;
            else if (!goOn && record.state1 != GPS_SURRENDERED && record.state2 != GPS_SURRENDERED)
                mode = XLobbyMenu::ENTRY_FROM_CACHE;
            where->Add(new XLobbyMenu(mode), false);
        }
        return 1;
    }
    if (goOn) {
        if (type & GT_CAMPAIGN)
            return XTrainWithAIMenu::onStartCampaign(mission, false);
        return 1;   // the caller starts what follows
    }
    if (!where)
        return 1;
    const bool firstMenu = enVuzazuProfile::GetInt("misc", "menu2", 0) == 1;
    // Tested before the other kinds, so a replay returns to the first menu whatever other bits its
    // type carries.
    if (type & GT_REPLAY) {
        where->Add(new XFirstMenu(), false);
        return 1;
    }
    // A campaign does not return here: it starts the demo and then takes the menu chosen below,
    // while hot seat has a menu of its own.
    if (type & GT_CAMPAIGN) {
        beginMenuDemo();
    } else if (type & GT_HOT_SEAT) {
        where->Add(new XHotSeatMenu(), false);
        return 1;
    }
    if (firstMenu)
        where->Add(new XFirstMenu(), false);
    else
        where->Add(new XTrainWithAIMenu(), false);
    return 1;
}

// The plain way out: no next game, no revenge. The controller may be gone after the first call, so
// the second uses nothing of it.
void XGameMain::ExitFromGame()
{
    onExitThisGame(false, false, true);
    beginMenuDemo();
}

int XGameMain::onMainMenu()
{
    auto* menu = new XQuickMenu();
    // Holds the menu past its modal run, so the player's choice can still be read from it.
    XPtr<XWin> keep = menu;
    menu->DoModal(false);
    TakeFocus();
    // Read before the menu is invalidated. Leaving comes last, because it may destroy this
    // controller.
    const int leave = menu->bLeaveGame;
    menu->Invalidate();
    if (leave == 1)
        ExitFromGame();
    return 1;
}

int XGameMain::onStats()
{
    (new XStatsCtrlDialog(true))->DoModal(true);
    return 1;
}

} // namespace Windows
