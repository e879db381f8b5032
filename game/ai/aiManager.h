#pragma once
// The strategic layer of the first computer player: one plan per country
// it means to take, hold or support, plus the aviation plan, and which own
// groups work for which plan.

#include <vector>

#include "game/ai/aiTurnsMemo.h"
#include "game/ai/aiTypes.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class XStream;
class aiEnForces;
class aiMyForces;
class aiMyGroup;
class aiPlan;
class aiScripter;
struct COMMAND_DATA;

class aiManager {
public:
    aiManager(XGameData* data, aiMyForces* my, aiEnForces* en, aiScripter* scripter);
    ~aiManager();
    aiManager(const aiManager&) = delete;
    aiManager& operator=(const aiManager&) = delete;

    aiPlan* GetPlanForCountry(const XCountry* country) const;
    aiPlan* CreatePlan(AI_PLAN kind, const XCountry* target);
    bool HasAviation() const;

    void Manage();
    // After the combat: the plans keep the real groups the combat's pass
    // gave them; the money (virtual groups) and the free groups are given
    // to the plans.
    void ManagePurchases();
    void UpdateEnemies();
    void RefreshEnemies();
    // A plan for every country worth one that has none.
    void GenerateNewPlans();
    void JoinGroups(bool flag);
    void ShowStatusQuo() const;
    // One debug display record per plan, in plan order.
    void ShowPlans(myList<COMMAND_DATA>& out) const;
    // Countries around `country` from which it can be supported, the
    // country itself first.
    void GetSupporters(myList<const XCountry*>& out, const XCountry* country, int depth,
                       bool ownTerritory) const;

    void Save(XStream& s) const;
    // False, with no plans left, on a short or corrupt record; the player
    // that reads it writes the one error line.
    bool Load(XStream& s);

    const myList<aiPlan*>& Plans() const { return lstPlans; }
    aiPlan* AviationPlan() const { return pAviation; }

    // Plan support passes.
    void LeaveHolders();
    void TakeCareForAlmostMyCountries();
    void CoverBases();
    void SupportTransports();
    void SupportAviation();
    void SupportPlans(bool limited, bool allTargets);
    void ExSupportPlans(const myList<aiPlan*>& plans, int depth, bool limited, bool allTargets, AI_TASK task);
    void RemoveUselessTransports(myList<aiPlan*>& out, double threshold);
    void AllocateSurplus();

private:
    void ClearPlans();
    void DropPlansWithoutBases();
    // Both passes' start: the plans and tasks brought up to date, finished
    // plans dropped.
    void BeginPass();
    // SupportPlans without weighing the transports each plan holds.
    void SupportPlansWithMoney(bool limited, bool allTargets);
    void UpdatePlans();
    void ClearFinishedPlans();
    // Deletes the plans the test holds for, keeping the others' order.
    void RemovePlansWhere(bool (aiPlan::*test)() const);
    void RemoveDegeneratePlans();
    void RebuildPlans();
    void ControlWildGroups();
    bool WantsPlan(const XCountry* c) const;
    // The support passes' steps for one plan.
    void GatherCandidates(myList<aiMyGroup*>& out, const aiPlan* plan, int depth, AI_TASK task) const;
    bool Estimate(aiMyGroup* g, aiPlan* plan, bool limited, const myTable<bool>& soft, const myTable<bool>& to);
    void ReviewNaval(aiMyGroup* g, const aiPlan* plan, const myTable<bool>& soft, const myTable<bool>& to);
    bool Commit(aiMyGroup* g, aiPlan* plan, bool limited, const myTable<bool>& soft, const myTable<bool>& to);
    int DisclosureAllowance() const;
    // g's turns to the goals with the countries it stands on left open;
    // kept answers stand until the memo is refreshed. Past a horizon above
    // 0, AI_UNREACHED may stand for the turns.
    double TurnsOver(aiMyGroup* g, const XCountry* target, const myTable<bool>& soft, const myTable<bool>& to,
                     double horizon = 0.0) const;
    double TurnsOverUnkept(aiMyGroup* g, const XCountry* target, const myTable<bool>& soft, const myTable<bool>& to,
                           double horizon) const;

    XGameData* pData;
    aiMyForces* pMyForces;
    aiEnForces* pEnForces;
    myList<aiPlan*> lstPlans;
    aiPlan* pAviation;
    aiScripter* pScripter;
    int nDisclosuresPlanned = 0;
    // The support passes leave the real groups that have a plan alone.
    bool bMoneyOnly = false;
    mutable aiTurnsMemo turnsMemo;
    // TurnsOver's buffers, kept from call to call.
    mutable std::vector<int> vecTurnsKey;
    mutable myVector<bool> vecVisited;
    // The soft table with the countries closed to a group, by the soft
    // table and the countries left open; forgotten at each plan of a
    // support pass (control does not change within one).
    struct TransferTable {
        const myTable<bool>* soft = nullptr;
        std::vector<char> open;
        myTable<bool> table;
    };
    mutable std::vector<TransferTable> vecTransfer;
    mutable std::vector<signed char> vecControl;    // by country id, -1 not asked
    // My control of the country, kept in vecControl while a support pass
    // holds it; asked of the game otherwise.
    bool IsMine(const XCountry* c) const;
    mutable size_t nNextTransfer = 0;
};

// The group faces an enemy group that is not among the plan's enemies.
bool HasGroupOtherEnemies(const aiMyGroup* group, const aiPlan* plan);

} // namespace Windows
