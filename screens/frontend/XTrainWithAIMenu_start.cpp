// Starting a campaign's step and loading a saved game.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Shared/Elements/UserFolders.h"
#include "game/rules/XCountry.h"
#include "game/rules/XMission.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XScriptParser.h"
#include "include/XSmartLog.h"
#include "include/stream.h"
#include "screens/frontend/XFrontEnd.h"
#include "screens/frontend/XTrainWithAIMenu.h"
#include "screens/game/XGameMain.h"
#include "ui/XDialog.h"

namespace Windows {

namespace {

// Ends in a slash because file names are appended to it directly.
const char CAMPAIGN_FOLDER[] = "./scenarios/campaign/";
const int MESSAGE_SOUND = 694;
const unsigned OK_BUTTON = 0x4;
// "mt_continue", "mt_cancel", "mt_restart".
const unsigned CONTINUE_CANCEL_RESTART = 0x602;
// Compared with what runBox returns; in onStartCampaign any other result means going on with the
// current step.
const int RESULT_CANCEL = 1, RESULT_RESTART = 2;

// onStart removes its menu before it calls onStartCampaign, so giving up there needs a new menu,
// or the window would be left without one.
void backToMenu()
{
    if (XWin* window = XFrontEnd::GameWindow())
        window->Add(new XTrainWithAIMenu(), false);
}

int runBox(const char* text, unsigned buttons, bool invalidate)
{
    XPtr<XMessageBox> box(new XMessageBox(text, buttons, nullptr, MESSAGE_SOUND));
    // Held while it runs; taking it down drops the creator's reference.
    const int result = box->DoModal(false);
    // The reference in box makes it possible to look at isValid after the modal run; a box already
    // taken down is not invalidated twice.
    if (invalidate && box->isValid)
        box->Invalidate();
    return result;
}

} // namespace

// The result is in lower case throughout: "North.MSN" gives "north.st", so spellings that differ
// only in case share one progress file.
std::string XTrainWithAIMenu::ProgressFileName(const char* missionName)
{
    if (!missionName || !XMission::IsPlainFileName(missionName))
        return std::string();
    std::string name = missionName;
    std::string lower = name;
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const size_t at = lower.rfind(".msn");
    // The ending must be the last four characters with something before it: "a.msn.txt" and ".msn"
    // both give an empty name.
    if (at == std::string::npos || at + 4 != lower.size() || at == 0)
        return std::string();
    return lower.substr(0, at) + ".st";
}

int XTrainWithAIMenu::onStartCampaign(const char* campaign, bool ask)
{
    // Refused before any path is built from the name.
    if (!campaign || !XMission::IsPlainFileName(campaign)) {
        runBox("Failed to load the campaign", OK_BUTTON, true);
        backToMenu();
        return 0;
    }
    const std::string missionPath = std::string(CAMPAIGN_FOLDER) + campaign;
    XMission mission;
    mission.SetPath(CAMPAIGN_FOLDER);
    // The state is read only once the mission itself has loaded; either failure shows the box and
    // returns to the menu.
    if (!mission.Load(missionPath.c_str()) || !mission.LoadMissionState()) {
        runBox("Failed to load the campaign", OK_BUTTON, true);
        backToMenu();
        return 0;
    }
    int step = mission.GetCurrentScenario();
    // A finished campaign begins again: with 5 steps and a stored 5, step becomes 0, and the
    // question below is then skipped.
    if (step == XMission::GetNumberOfSteps(missionPath.c_str()))
        step = 0;
    if (step > 0 && ask) {
        const char* format = XWin::GetFormatString("warning_050", "%d%d");
        // The 32 spare bytes hold both numbers, at most 11 characters each, and the closing zero.
        std::vector<char> text(std::strlen(format) + 32);
        // Steps count from 0, so a stored 2 is shown as 2 and 3: the steps done and the one to
        // play next.
        std::snprintf(text.data(), text.size(), format, step, step + 1);
        const int result = runBox(text.data(), CONTINUE_CANCEL_RESTART, true);
        if (result == RESULT_RESTART) {
            const std::string progress = CampaignProgressPath(ProgressFileName(campaign));
            // Restarting loads the mission again, writes a new progress file from it and reads the
            // state back, so that the mission and the file agree before step 0 is played.
            mission.Load(missionPath.c_str());
            mission.CreateNewFile(progress.c_str());
            mission.LoadMissionState();
            step = 0;
        } else if (result == RESULT_CANCEL) {
            backToMenu();
            return 0;
        }
    }

    const char* stepName = mission.GetNameForScenarioNumber(step);
    std::string path = std::string(CAMPAIGN_FOLDER) + (stepName ? stepName : "");
    XScriptParser parser;
    // stepName is tested first, so a missing step never makes the parser open the bare folder.
    const bool opened = stepName && parser.OpenScript(path.c_str());
    XWin::ShowProgressBar(1, opened ? parser.GetPendingWallpaper() : nullptr);
    auto* game = new XGameMain();
    // Cut to the size of the static buffer if the name is longer.
    std::snprintf(XGameMain::mission_name, sizeof XGameMain::mission_name, "%s", campaign);
    XWin::UpdateProgressBar(10);

    // The countries as the campaign carries them from step to step.
    XCountryList table;
    {
        // Storing to memory and restoring gives a separate copy, so the map's changes to table do
        // not reach the mission's own list. The Seek is needed because Store leaves the stream at
        // its end.
        XMemoryStream stream;
        mission.GetCountryList().Store(&stream);
        stream.Seek(0, SM_BEGIN);
        table.Restore(&stream);
    }
    XGameData* human = nullptr;
    XGameData* computer = nullptr;
    if (opened) {
        // The order builds up the table: first the countries carried by the campaign, then the
        // map's, then the scenario's setup, all before the players' data is created from it.
        table.RestoreFromMap(parser.GetMapInfo());
        parser.SetupScenarioCountries(&table);
        // The human plays side 0 unless player 1 exists and is not an AI; the computer takes the
        // other side, 1 - humanPlayer.
        int humanPlayer = 0;
        if (parser.GetPlayersInfo() && parser.GetPlayer(1) && parser.GetPlayer(1)->type != PT_AI)
            humanPlayer = 1;
        human = new XGameData(humanPlayer, path.data(), GT_CAMPAIGN, 0, PT_HUMAN, &table, true, true);
        computer = new XGameData(1 - humanPlayer, path.data(), GT_CAMPAIGN, 0, PT_AI, &table, true, true);
        // One invalid side drops both, so StartGame gets either a full pair or two nulls, the same
        // as when the step did not open.
        if (!human->IsValid() || !computer->IsValid()) {
            delete human;
            delete computer;
            human = computer = nullptr;
        }
    } else {
        XSmartLog::WriteError("The campaign step %s cannot be opened", path.c_str());
    }
    XFrontEnd::StartGame(game, human, computer);
    return 0;
}

int XTrainWithAIMenu::onLoadGame(const char* path)
{
    {
        // A trial opening: a null path or a file that does not open returns before the progress
        // bar or a game screen appears.
        XFileStream file;
        if (!path || !file.Open(path, XFS_READ))
            return 0;
        file.Close();
    }
    XWin::ShowProgressBar(1, nullptr);
    auto* game = new XGameMain();
    XWin::UpdateProgressBar(10);
    // Once the game is set up it goes on screen, before its position is shown.
    auto shown = [](XGameMain& loaded) {
        XWin::UpdateProgressBar(100);
        XWin::HideProgressBar();
        if (XWin* window = XFrontEnd::GameWindow())
            window->Add(&loaded, false);
        // The focus moves only after the game has been added to the window.
        XWin::ChangeFocus(&loaded);
    };
    // Loading can fail before or after shown has run, so the progress bar is finished here as
    // well, and the game is removed from its parent only if it has one.
    if (!game->LoadGameFromMenu(path, shown)) {
        XWin::UpdateProgressBar(100);
        XWin::HideProgressBar();
        if (game->parent)
            game->Remove();
        game->Invalidate();
        return 0;
    }
    return 1;
}

} // namespace Windows
