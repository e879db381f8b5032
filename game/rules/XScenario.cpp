/*
 * Decides whether the game is won or lost and records a won campaign step. The check tests the
 * data's player, then the opponent. Each side waits for its first victory turn and is then judged
 * by one rule: deathmatch, destroyed units, listed countries or a share of all countries. Both
 * country rules also grant a win over an enemy with no forces left and no way to recruit.
 * SetCampaignStep must come before a check that is to save progress.
 */
#include "game/rules/XScenario.h"

#include <cstdio>
#include <string>

#include "Shared/Elements/QVAssert.h"
#include "Shared/Elements/UserFolders.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XMission.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"

namespace Windows {

namespace {

#define SCENARIO_REPORT(e) QV_assert_failed(e, "scenario", __LINE__)

const int FIRST_COUNTRY = 1;
const int LAST_COUNTRY = XCountryList::SLOT_COUNT - 1;
// A deathmatch is won with three times the enemy's weighted countries.
const float DEATHMATCH_RATIO = 3.0f;

} // namespace

const char XScenario::CAMPAIGN_FOLDER[] = "./scenarios/campaign/";

XScenario::XScenario(XGameData* gd) : pGameData(gd)
{
    chStateFile[0] = 0;
}

void XScenario::SetCampaignStep(bool keepCountryList, const char* stateFile, int step)
{
    bCampaign = true;
    bSaveCL = keepCountryList;
    // A null name becomes an empty one, which SaveWonStep later refuses.
    std::snprintf(chStateFile, sizeof(chStateFile), "%s", stateFile ? stateFile : "");
    nStep = step;
}

CHV_RESULT XScenario::CheckForVictory(bool save)
{
    // The player is tested first, so when both sides meet their goals in the same check the result
    // is a victory.
    if (CheckForVictory(pGameData->player)) {
        if (bCampaign && save)
            SaveWonStep();
        return CHV_VICTORY;
    }
    // The rules below return 1 when the side they were given has won, so 1 for the opponent is the
    // player's loss.
    const int res = CheckForVictory(pGameData->opponent);
    if (res == 1)
        return CHV_LOOSE;
    if (res == CHV_LOOSE)
        SCENARIO_REPORT("res != CHV_LOOSE");
    else if (res != 0)
        SCENARIO_REPORT("res == CHV_NONE");
    return CHV_NONE;
}

void XScenario::SaveWonStep() const
{
    // The name comes from the script: it may only name a file of the
    // campaign folder.
    if (!XMission::IsPlainFileName(chStateFile)) {
        SCENARIO_REPORT("nResult");
        return;
    }
    const std::string path = CampaignProgressPath(chStateFile);
    // A failed save is only reported; the victory still stands.
    if (!XMission::SaveMissionState(path.c_str(), nStep))
        SCENARIO_REPORT("nResult");
}

int XScenario::CheckForVictory(XPlayer* player)
{
    if (!player)
        return 0;
    const COLOR colour = player->color;
    const COLOR enemy = pGameData->GetOpponentColor(colour);
    // Both sides wait for RED's turns.
    if (pGameData->GetTurnNumber(RED) < player->first_victory_turn)
        return 0;
    // The order sets the priority: a deathmatch ignores the victory type and list, and the
    // percentage applies only when no countries are listed.
    if (pGameData->is_deathmatch)
        return CheckDeathmatch(colour);
    if (player->nVictoryType == 1)
        return CheckUnits(player);
    if (!player->victory_list.empty())
        return CheckSpecific(player, colour, enemy);
    return CheckPercentage(player, colour, enemy);
}

int XScenario::CheckDeathmatch(COLOR colour)
{
    const bool lost = HasEnemyLostAllUnits(colour);
    // Called before the early return, so both counts are refreshed even when the enemy has lost
    // all its units.
    pGameData->GetCCs(colour, nOwnCC, nEnemyCC, true);
    if (lost)
        return 1;
    if (!(nEnemyCC > 0))
        SCENARIO_REPORT("nEnemyCC > 0");
    // In floats on purpose: no enemy country at all is a win when some are
    // ours (infinity), and none on either side (no number) is not.
    const float ratio = static_cast<float>(nOwnCC) / static_cast<float>(nEnemyCC);
    // For example, 9 against 3 gives 3.0 and wins, while 8 against 3 gives about 2.67 and does
    // not.
    return ratio >= DEATHMATCH_RATIO ? 1 : 0;
}

bool XScenario::IsEnemyFinished(COLOR colour, COLOR enemy) const
{
    // The two calls take opposite sides: the first looks up the enemy of the colour it gets, the
    // second is given the enemy itself.
    return HasEnemyLostAllUnits(colour) && !CanRecruitNewUnits(enemy);
}

int XScenario::CheckSpecific(const XPlayer* player, COLOR colour, COLOR enemy) const
{
    if (IsEnemyFinished(colour, enemy))
        return 1;
    for (int id : player->victory_list) {
        const XCountry* country = (*pGameData->country_list)[id];
        if (!country) {
            SCENARIO_REPORT("country");
            continue;
        }
        if (country->bDisabled)
            continue;
        // Full control is not enough while the enemy still has guerrillas to set up in the
        // country. One such country denies the win.
        if (!country->isTotalControl(colour, pGameData->logic_map) ||
            country->isMustSetupGuerilla(enemy))
            return 0;
    }
    return 1;
}

int XScenario::CheckPercentage(const XPlayer* player, COLOR colour, COLOR enemy) const
{
    if (player->GetPercentage() == 0)
        SCENARIO_REPORT("0 != player->GetPercentage()");
    int n = 0;
    int k = 0;
    for (int id = FIRST_COUNTRY; id <= LAST_COUNTRY; ++id) {
        const XCountry* country = (*pGameData->country_list)[id];
        if (!country || country->bDisabled)
            continue;
        ++n;
        if (country->isTotalControl(colour, pGameData->logic_map) &&
            !country->isMustSetupGuerilla(enemy))
            ++k;
    }
    // Disabled countries are in neither count. At 60 percent, 12 of 20 gives 0.6 and wins, while
    // 11 gives 0.55 and does not. With no country counted, 0 / 0 is not a number, the comparison
    // fails and only a finished enemy can bring the win.
    const float share = static_cast<float>(k) / static_cast<float>(n);
    if (share >= static_cast<float>(player->GetPercentage()) / 100.0f)
        return 1;
    return IsEnemyFinished(colour, enemy) ? 1 : 0;
}

int XScenario::CheckUnits(const XPlayer* player) const
{
    if (player->victory_list.empty())
        SCENARIO_REPORT("player->victory_list.size() != 0");
    // Here the list holds unit numbers, not country ids. A unit still in the list of all units
    // denies the win, whatever its hit points.
    for (int id : player->victory_list) {
        if (pGameData->all_units->Find(static_cast<unsigned>(id)))
            return 0;
    }
    return 1;
}

bool XScenario::HasEnemyLostAllUnits(COLOR colour) const
{
    const COLOR enemy = pGameData->GetOpponentColor(colour);
    for (const XUnit* unit : *pGameData->all_units) {
        // A unit without hit points counts as lost even while it is still listed.
        if (unit->GetColor() == enemy && unit->hp_left > 0)
            return false;
    }
    // Planes are counted separately, so one remaining plane keeps the enemy in the game.
    return pGameData->GetPlayersPlanesTotal(enemy) == 0;
}

bool XScenario::CanRecruitNewUnits(COLOR colour) const
{
    for (int id = FIRST_COUNTRY; id <= LAST_COUNTRY; ++id) {
        const XCountry* country = (*pGameData->country_list)[id];
        if (!country || country->bDisabled)
            continue;
        // Without full control, the side can still recruit through guerrillas it has to set up or
        // an untouched true neutral. With full control, it needs revenue, or a contribution from a
        // disclosed enemy country.
        if (!country->isTotalControl(colour, pGameData->logic_map)) {
            if (country->isMustSetupGuerilla(colour) ||
                (country->isVirgin() && country->isTrueNeutral()))
                return true;
        } else if (country->am.amTotalRevenue != 0 ||
                   (country->isDisclosedEnemy(colour) && country->am.amContribution != 0)) {
            return true;
        }
    }
    return false;
}

bool XScenario::IsThisScenarioLastInMission(const char* missionFile) const
{
    const std::string path = std::string(CAMPAIGN_FOLDER) + (missionFile ? missionFile : "");
    const int nSteps = XMission::GetNumberOfSteps(path.c_str());
    // Steps count from 1, so in a mission of 5 steps the last is step 5. A count of 0 or -1 means
    // the mission file gave none, and the answer is then false.
    if (nSteps > 0)
        return nSteps == nStep;
    SCENARIO_REPORT("nSteps > 0");
    return false;
}

} // namespace Windows
