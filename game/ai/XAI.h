#pragma once
// The first computer player: owns its forces, plans and helpers, and plays
// a side's whole turn by adding commands to the side's turn history.

#include "game/ai/XAITemplate.h"
#include "game/ai/aiTypes.h"
#include "include/helpers.h"

namespace Windows {

class XGameData;
class XUnit;
class aiEnForces;
class aiEnUnit;
class aiExecutor;
class aiFire;
class aiManager;
class aiMyForces;
class aiMyGroup;
class aiScripter;
class aiTyper;
class aiUtil;

class XAI : public XAITemplate {
public:
    explicit XAI(XGameData* data);
    ~XAI() override;

    void MakeMove() override;
    void ShowInfo() const override;
    // A damaged state leaves empty forces and plans, with an ERROR line.
    void Load(XStream& s) override;
    void Save(XStream& s) override;

    aiMyForces* MyForces() const { return pMyForces; }
    aiEnForces* EnForces() const { return pEnForces; }
    aiManager* Manager() const { return pManager; }

private:
    void Build();
    void Destroy();
    void PublishGlobals();
    // Empty forces and a manager without plans.
    void NewForces();
    void PlayTurn();
    // The side-turn starts from what its saved state gives back, as a
    // resumed game does: what the last turn left beside the state (enemy
    // lists, estimates, unit marks) steers nothing.
    void RestartFromSavedState();
    void GoToNextPhase(GAME_PHASE phase);
    // The received turn's commands go to the end of the game history.
    void MoveTurnToGameHistory();
    void FlushFireRanges() const;

    // Stages of the turn; a failure inside one ends only that stage.
    void StageBegin();
    void StageGuerilla();
    void StageCombat();
    void StageTreasure();
    void StageEnd();

    // Combat (XAI_combat.cpp).
    void DragAndDrop();
    void MoveAndFire();
    void AirManeuvers();
    void DriveGroup(aiMyGroup* group, bool mayInvade, const class XCountry* target);
    aiFire* GetOptimal(aiMyGroup* group) const;
    double TargetBonus(const aiMyGroup* group) const;

    // Set-up and purchases (XAI_setup.cpp).
    void SetupGuerilla();
    void PurchaseUnits(AI_VIRTUAL_GROUP_TYPE type);
    // The new unit, or none when the rules refused the set-up.
    XUnit* SetUnit(AI_UNIT_KIND kind, const class XCountry* country, const XPOS& pos);
    // Sets a unit up and adds it to the group when it was made.
    void Place(AI_UNIT_KIND kind, const class XCountry* country, const XPOS& pos, aiMyGroup* group);

    XGameData* pData;
    aiManager* pManager = nullptr;
    aiScripter* pScripter = nullptr;
    aiUtil* pUtil = nullptr;
    aiExecutor* pExecutor = nullptr;
    aiTyper* pTyper = nullptr;
    aiMyForces* pMyForces = nullptr;
    aiEnForces* pEnForces = nullptr;
    // The group the tactical search took last, for its progress bar; none
    // at first.
    mutable int nLastSearchedGroup = -1;
};

class XLogicMap;
// Marks every hex outside the country.
void DisableAllExcept(myTable<bool>& table, const class XCountry* country, const XGameData* data);
// The free land hex of the country that a unit of kind `placed` can stand
// on, farthest, for `kind`, from the sources.
XPOS GetFreeFarest(const class XCountry* country, const myList<XPOS>& sources, AI_UNIT_KIND kind, XLogicMap* map,
                   const myTable<bool>& prohibited, AI_UNIT_KIND placed);

// Some listed enemy unit can reach the hex by its next turn.
bool CanReachNextTurn(const XPOS& target, const myList<aiEnUnit*>& units, XGameData* data,
                      myTable<bool>& prohibited);

} // namespace Windows
