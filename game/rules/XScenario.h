#pragma once
// The scenario record of one game side: what the script says about
// disclosures and about the scenario's place in a campaign, and the test of
// whether a side has won.

#include "game/rules/RulesTypes.h"

namespace Windows {

class XGameData;
class XPlayer;

enum CHV_RESULT : int {
    CHV_NONE = 0,
    CHV_VICTORY = 1,
    CHV_LOOSE = 2,
};

class XScenario {
public:
    static const int MAX_STATE_NAME = 255;
    // Where missions and their progress files live.
    static const char CAMPAIGN_FOLDER[];

    explicit XScenario(XGameData* gd);
    virtual ~XScenario() = default;
    XScenario(const XScenario&) = delete;
    XScenario& operator=(const XScenario&) = delete;

    // The game data's view: its player won, its opponent won, or neither.
    // A campaign step won with save set is marked in the progress file.
    virtual CHV_RESULT CheckForVictory(bool save);
    // 1 when that side has met its victory conditions, else 0.
    virtual int CheckForVictory(XPlayer* player);

    // The opponent of colour has no living unit and no plane.
    bool HasEnemyLostAllUnits(COLOR colour) const;
    // Some country in play can still give colour money for new units.
    bool CanRecruitNewUnits(COLOR colour) const;
    // This campaign step is the mission's last (mission file in the
    // campaign folder).
    bool IsThisScenarioLastInMission(const char* missionFile) const;

    // From the script's SAVE statement: makes this scenario a campaign step
    // (step counted from 1) writing its progress to stateFile.
    void SetCampaignStep(bool keepCountryList, const char* stateFile, int step);

    bool IsCampaign() const { return bCampaign; }
    bool IsSaveCountryList() const { return bSaveCL; }
    const char* GetStateFileName() const { return chStateFile; }
    int GetStep() const { return nStep; }

    XGameData* pGameData;
    // Hidden allies that may be disclosed on the first and on later turns.
    int nFirstDisclosures = 2;
    int nFurtherDisclosures = 1;
    bool bFirstDisclosureObligatory = true;
    // The weighted country counts of the last deathmatch test.
    int nOwnCC = 0;
    int nEnemyCC = 0;

private:
    int CheckDeathmatch(COLOR colour);
    int CheckSpecific(const XPlayer* player, COLOR colour, COLOR enemy) const;
    int CheckPercentage(const XPlayer* player, COLOR colour, COLOR enemy) const;
    int CheckUnits(const XPlayer* player) const;
    // The enemy has nothing left to fight with and no way to get more.
    bool IsEnemyFinished(COLOR colour, COLOR enemy) const;
    void SaveWonStep() const;

    bool bCampaign = false;
    bool bSaveCL = false;
    char chStateFile[MAX_STATE_NAME + 1];
    int nStep = 0;
};

} // namespace Windows
