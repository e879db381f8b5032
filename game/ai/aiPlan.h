#pragma once
// A plan of the force manager against one target country (or the aviation
// plan, without target): the own groups that work for it and the enemy
// groups it faces. Plans refer to groups; the forces own them.

#include <unordered_map>
#include <vector>

#include "game/ai/aiTypes.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class XStream;
struct COMMAND_DATA;
class aiEnForces;
class aiEnGroup;
class aiMyForces;
class aiMyGroup;
class aiMyMobileGroup;
class aiEnUnit;
class aiMyUnit;

// While one lives, the unit forms of aiPlan::BuildToTbl keep the tables
// they build: a table depends only on the map's terrain and on the inputs
// it is built from, and no map is loaded while a memo lives.
class aiGoalsMemo {
public:
    aiGoalsMemo();
    ~aiGoalsMemo();
    aiGoalsMemo(const aiGoalsMemo&) = delete;
    aiGoalsMemo& operator=(const aiGoalsMemo&) = delete;

    // The memo in force, or null.
    static aiGoalsMemo* Active() { return active; }
    // A number that stands for the table's cells: equal cells, equal number.
    int StampOf(const myTable<bool>& table);
    // The set cells kept for the key, or null.
    const std::vector<int>* Find(const std::vector<int>& key) const;
    void Keep(const std::vector<int>& key, std::vector<int> cells);
    // Storage for building a key, reused from call to call.
    std::vector<int>& KeyBuffer() { return vecKey; }

private:
    struct KeyHash {
        size_t operator()(const std::vector<int>& key) const;
    };
    static thread_local aiGoalsMemo* active;
    aiGoalsMemo* pOuter;
    // Tables seen, newest last, with their numbers.
    std::vector<std::pair<myTable<bool>, int>> vecTables;
    int nNextStamp = 0;
    std::unordered_map<std::vector<int>, std::vector<int>, KeyHash> mapKept;
    size_t nValues = 0;
    std::vector<int> vecKey;
};

class aiPlan {
public:
    aiPlan(AI_PLAN kind, const XCountry* target);
    ~aiPlan();
    aiPlan(const aiPlan&) = delete;
    aiPlan& operator=(const aiPlan&) = delete;

    // The target country's id, 0 without target.
    int GetID() const;
    AI_PLAN GetKind() const { return kind; }
    const XCountry* GetTarget() const { return pTarget; }
    double GetPriority() const { return dPriority; }

    void Add(aiMyGroup* group);
    void Remove(aiMyGroup* group);
    // Every group leaves but the holders and the hunters.
    void RemoveAlmostAllGroups();
    bool IsDegenerate() const;
    bool IsCompleted() const;
    bool AreBasesOK() const;
    void UpdateBases();
    void UpdateEnemies(const myList<aiEnGroup*>& enemies);
    bool IsEnemy(const aiEnGroup* group) const;
    bool HasCommonEnemies(const aiMyGroup* group) const;
    bool IsMember(const aiMyGroup* group) const;
    aiMyGroup* GetMainGroup() const;
    void GetMyGroups(myList<aiMyMobileGroup*>& out) const;
    void GetEnUnits(myList<aiEnUnit*>& out) const;
    void GetMyUnits(myList<aiMyUnit*>& out) const;
    void ShowStatusQuo() const;
    // The plan as a record of the computer player's debug display.
    void Show(COMMAND_DATA& record) const;

    // Estimates and support tests.
    double GetEstMyForces(bool eff) const;
    double GetEstMyLandForces(bool eff) const;
    double GetEstMyNavalForces(bool eff) const;
    double GetEstEnForces() const;
    double GetEstEnLandForces() const;
    double GetEstEnNavalForces() const;
    bool IsLandSupportNeeded(bool eff) const;
    bool IsNavalSupportNeeded(bool eff) const;
    bool IsSupportNeeded(bool eff) const;
    AI_PLAN GetType() const;
    // Enemy to own land forces; never infinite: 0 when both are 0.
    double GetEstEnToMyLandRatio(bool eff) const;
    void GetEnHolders(myList<aiEnUnit*>& out) const;
    int GetEnHoldersTotalHP() const;
    void GetMyHolders(myList<aiMyUnit*>& out) const;
    int GetMyHoldersTotalHP() const;
    double GetValueOfMyForces(AI_UNIT_KIND kind) const;
    // The invasion of the target has not taken hold yet.
    bool IsInvasionPhase() const;
    aiMyGroup* GetGroupToSupport(const XCountry* country, myTable<bool>& prohibited) const;
    aiEnGroup* GetNearestEnGroup(const aiMyGroup* group, bool filtered) const;
    double UpdatePriority();

    // Maintenance from turn to turn.
    void Update();
    void JoinGroups(myTable<bool>& prohibited, const aiMyGroup* excluded, bool strict);
    void SeparateMobileGroups();
    void RemoveTransportsWithoutPassangers();
    bool IsTargetSuspiciousVirgin() const;
    // The hexes the plan's groups must reach.
    void BuildToTbl(myTable<bool>& out, const myTable<bool>& prohibited) const;
    // The hexes from which the unit reaches the plan's goals within `turn`
    // turns of its own movement.
    void BuildToTbl(myTable<bool>& out, const aiMyUnit* unit, int turn, bool widen,
                    const myTable<bool>& excluded, const myTable<bool>& prohibited) const;
    // The hexes from which the unit could fire at the plan's goals: where
    // the table above starts, the same for every turn count.
    void GetFireArea(myList<XPOS>& out, const aiMyUnit* unit, const myTable<bool>& prohibited) const;
    // The table above from the unit's fire area over `prohibited`.
    void BuildToTbl(myTable<bool>& out, const aiMyUnit* unit, int turn, bool widen, const myTable<bool>& excluded,
                    const myTable<bool>& prohibited, const myList<XPOS>& fire) const;

    void Save(XStream& s) const;
    // False on a short or corrupt record.
    bool Load(XStream& s);

    static XGameData* pData;
    static aiMyForces* myForces;
    static aiEnForces* enForces;

    AI_PLAN kind;
    const XCountry* pTarget;
    myList<aiEnGroup*> lstEnemies;
    double dFactor = 1.5;
    double dPriority = 0.0;
    bool bChanged = false;
    myList<const XCountry*> lstBases;
    myList<aiMyGroup*> lstMyGroups;
    // The unit that last showed the plan's transports wanting passengers:
    // asked first the next time. Not saved: any order gives that answer.
    mutable int nKeenUnit = -1;

private:
    void BuildToTblFresh(myTable<bool>& out, const aiMyUnit* unit, int limit, bool widen,
                         const myTable<bool>& excluded, const myTable<bool>& prohibited,
                         const myList<XPOS>& fire) const;
    // The group loses its plan and takes its centre's country.
    void Release(aiMyGroup* group);
    bool JoinOnePair(myTable<bool>& prohibited, const aiMyGroup* excluded, bool strict);
    void SplitLargeGroups();
    double SumOf(bool eff, int duty, bool naval) const;
};

double GetPriorityOfFuturePlan(const XGameData* data, const XCountry* country);
double GetFactorOfEfficiency(AI_DUTY duty, double turns);
bool AreClose(const aiMyGroup* a, const aiMyGroup* b, myTable<bool>& prohibited);
bool AreVeryClose(const aiMyGroup* a, const aiMyGroup* b, myTable<bool>& prohibited);

} // namespace Windows
