/*
 * Keeps the player's plans and drives the two passes that decide which own groups work for which
 * target country. Manage and ManagePurchases both open with BeginPass, then create plans, share
 * out groups and drop plans that came to nothing, refreshing the enemy lists between the steps.
 * UpdateEnemies rebuilds and marks the enemy groups again, while RefreshEnemies only hands out the
 * existing ones. The plans in lstPlans are owned here; the aviation plan is held apart from them,
 * so the removal passes never touch it.
 */
#include "game/ai/aiManager.h"

#include "game/rules/XRulesDisplay.h"

#include "game/ai/aiEnForces.h"
#include "game/ai/aiEnGroup.h"
#include "game/ai/aiGrouper.h"
#include "game/ai/aiMyForces.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiPlan.h"
#include "game/ai/aiScripter.h"
#include "game/ai/aiUtil.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"

namespace Windows {

aiManager::aiManager(XGameData* data, aiMyForces* my, aiEnForces* en, aiScripter* scripter)
    : pData(data), pMyForces(my), pEnForces(en), pAviation(new aiPlan(PL_AVIATION, nullptr)),
      pScripter(scripter)
{
}

aiManager::~aiManager()
{
    delete pAviation;
    ClearPlans();
}

void aiManager::ClearPlans()
{
    delete_all_from_stlc(lstPlans);
    lstPlans.clear();
}

// Compares country ids, not pointers. A null country or a plan without a target matches nothing,
// and of several plans for one country the first in list order is returned.
aiPlan* aiManager::GetPlanForCountry(const XCountry* country) const
{
    for (aiPlan* p : lstPlans)
        if (p->GetTarget() && country && p->GetTarget()->nID == country->nID)
            return p;
    return nullptr;
}

// The list owns the new plan. An existing plan for the same target is not looked for here;
// WantsPlan does that for GenerateNewPlans.
aiPlan* aiManager::CreatePlan(AI_PLAN kind, const XCountry* target)
{
    auto* p = new aiPlan(kind, target);
    lstPlans.push_back(p);
    return p;
}

bool aiManager::HasAviation() const
{
    return !pAviation->IsDegenerate();
}

// A plan that still has its bases gets them updated on the spot, the others are deleted. The
// iterator advances by hand only for a kept plan, as erase already returns the next one.
void aiManager::DropPlansWithoutBases()
{
    for (auto it = lstPlans.begin(); it != lstPlans.end();) {
        if ((*it)->AreBasesOK()) {
            (*it)->UpdateBases();
            ++it;
        } else {
            delete *it;
            it = lstPlans.erase(it);
        }
    }
}

void aiManager::BeginPass()
{
    // Commit counts disclosures up from this zero against DisclosureAllowance, so the allowance
    // holds for one pass.
    nDisclosuresPlanned = 0;
    DropPlansWithoutBases();
    UpdateEnemies();
    pMyForces->UpdateTask();
    UpdatePlans();
    ClearFinishedPlans();
}

void aiManager::Manage()
{
    BeginPass();
    // BeginPass may have changed tasks and dropped plans since its own update, so the enemy groups
    // are formed and marked afresh before plans are rebuilt.
    UpdateEnemies();
    RebuildPlans();
    UpdateEnemies();
    pMyForces->UpdateTask();
    UpdatePlans();
    ControlWildGroups();
}

void aiManager::ManagePurchases()
{
    BeginPass();
    GenerateNewPlans();
    RefreshEnemies();
    CoverBases();
    {
        // Sets bMoneyOnly for this block and clears it on every way out, an exception included.
        // GatherCandidates reads the flag; AllocateSurplus below already runs with it cleared.
        struct MoneyOnly {
            explicit MoneyOnly(bool& f) : flag(f) { flag = true; }
            ~MoneyOnly() { flag = false; }
            bool& flag;
        } scope(bMoneyOnly);
        SupportPlansWithMoney(true, false);
        RemoveDegeneratePlans();
        RefreshEnemies();
        SupportAviation();
        GenerateNewPlans();
        RefreshEnemies();
        SupportPlansWithMoney(true, true);
        SupportPlansWithMoney(false, true);
    }
    RemoveDegeneratePlans();
    RefreshEnemies();
    AllocateSurplus();
    pMyForces->UpdateTask();
    UpdatePlans();
}

void aiManager::UpdatePlans()
{
    for (aiPlan* p : lstPlans)
        p->Update();
}

void aiManager::RemovePlansWhere(bool (aiPlan::*test)() const)
{
    for (auto it = lstPlans.begin(); it != lstPlans.end();) {
        if (((*it)->*test)()) {
            delete *it;
            it = lstPlans.erase(it);
        } else {
            ++it;
        }
    }
}

void aiManager::ClearFinishedPlans()
{
    RemovePlansWhere(&aiPlan::IsCompleted);
}

void aiManager::RemoveDegeneratePlans()
{
    RemovePlansWhere(&aiPlan::IsDegenerate);
}

void aiManager::RebuildPlans()
{
    // Enemy groups are formed and marked before and after this pass; in
    // between, only the plans' enemy lists follow the plans.
    GenerateNewPlans();
    LeaveHolders();
    RefreshEnemies();
    for (aiPlan* p : lstPlans)
        p->RemoveAlmostAllGroups();
    ShowStatusQuo();
    TakeCareForAlmostMyCountries();
    CoverBases();
    report("Limited Support of Normal Plans");
    // Support widens step by step through the two flags: limited without all targets, twice, then
    // limited with all targets, then unlimited. Degenerate plans are removed on the way and the
    // enemy lists refreshed for those left.
    SupportPlans(true, false);
    RemoveDegeneratePlans();
    RefreshEnemies();
    report("2-nd Limited Support of Normal Plans");
    SupportPlans(true, false);
    RemoveDegeneratePlans();
    RefreshEnemies();
    report("Support of Aviation");
    SupportAviation();
    GenerateNewPlans();
    RefreshEnemies();
    report("Limited Support of All Plans");
    SupportPlans(true, true);
    report("Unlimited Support of Normal Plans");
    SupportPlans(false, true);
    pMyForces->RemoveDegenerateGroups();
    RemoveDegeneratePlans();
    RefreshEnemies();
    AllocateSurplus();
}

// The exclusions come first, the null test before all, so the later lines can use c. What is left
// needs a priority above 0.
bool aiManager::WantsPlan(const XCountry* c) const
{
    if (!c || c->bDisabled == 1 || GetPlanForCountry(c))
        return false;
    if (pData->IsHiddenAlly(c) && c->isVirgin())
        return false;
    if (pData->IsMyTotalControl(c) && !c->isMustSetupGuerilla(pData->player->color))
        return false;
    if (c->am.amGuerilla > 0 && pScripter && pScripter->IsInvasionInGuerilledCountryAllowed(c->nID))
        return false;
    // On turn 0 of a deathmatch a country that got this far has its plan whatever its priority.
    if ((pData->game_type & GT_DEATHMATCH) && pData->GetTurnNumber() == 0)
        return true;
    return GetPriorityOfFuturePlan(pData, c) > 0.0;
}

void aiManager::GenerateNewPlans()
{
    for (int id = 1; id < AI_COUNTRY_SLOTS; ++id) {
        const XCountry* c = pData->GetCountry(id);
        if (WantsPlan(c))
            CreatePlan(PL_OFFENSIVE, c);
    }
}

void aiManager::UpdateEnemies()
{
    myList<XUnit*> units;
    pData->GetEnUnits(units);
    pEnForces->UpdateGroups(this, units);
    for (aiMyGroup* g : pMyForces->Groups())
        g->ClearEnemies();
    // Old marks are wiped before the grouper runs, so a group that none of the Mark calls picks
    // stays a defender without target or opponents.
    for (aiEnGroup* g : pEnForces->Groups()) {
        g->status = EG_DEFENDER;
        g->lstOpponents.clear();
        g->pTarget = nullptr;
    }
    aiGrouper grouper(pMyForces, pEnForces, pData, this);
    grouper.MarkActiveAndSaboteurGroups();
    grouper.MarkBorderGroups();
    grouper.MarkCombatGroups();
    grouper.MarkInvaderGroups();
    pEnForces->UpdateUnits();
    RefreshEnemies();
}

void aiManager::RefreshEnemies()
{
    for (aiMyGroup* g : pMyForces->Groups())
        g->UpdateVictim();
    for (aiPlan* p : lstPlans) {
        myList<aiEnGroup*> enemies;
        pEnForces->GetGroups(enemies, p->GetTarget(), nullptr);
        p->UpdateEnemies(enemies);
    }
}

void aiManager::JoinGroups(bool flag)
{
    static myTable<bool> tblIsProhibited;
    pData->BuildSoftProhibitedTbl(tblIsProhibited, pData->player->color);
    for (aiPlan* p : lstPlans)
        p->JoinGroups(tblIsProhibited, nullptr, flag);
}

void aiManager::ShowStatusQuo() const
{
    report("Status Quo");
    for (const aiPlan* p : lstPlans)
        p->ShowStatusQuo();
}

void aiManager::ShowPlans(myList<COMMAND_DATA>& out) const
{
    for (const aiPlan* p : lstPlans) {
        out.emplace_back();
        p->Show(out.back());
    }
}

void aiManager::ControlWildGroups()
{
    myList<aiMyGroup*> groups;
    pMyForces->GetGroups(groups);
    for (aiMyGroup* g : groups) {
        // Only groups with no plan, home or enemies are sent out. If no homeless, non-empty enemy
        // group is found below, their task and victim stay as they were.
        if (g->GetPlan() || g->pHome || g->HasEnemies())
            continue;
        const XPOS centre = g->GetCenter();
        aiEnGroup* nearest = nullptr;
        int best = IMPASSABLE_COST;
        for (aiEnGroup* e : pEnForces->Groups()) {
            if (e->pHome || e->lstMembers.empty())
                continue;
            const int d = XLogicMap::GetDistance(e->GetCenter(), centre);
            // Strictly nearer: the first of equally distant groups wins, and one at
            // IMPASSABLE_COST or more is not chosen.
            if (d < best) {
                best = d;
                nearest = e;
            }
        }
        if (nearest) {
            g->SetTask(TSK_MOVE);
            g->SetVictim(nearest);
        }
    }
}

// Spreads outward from the country by at most depth steps: 0 gives the country alone, 1 adds its
// direct neighbours. A null country or an id past the slots adds nothing to out.
void aiManager::GetSupporters(myList<const XCountry*>& out, const XCountry* country, int depth,
                              bool ownTerritory) const
{
    bool visited[AI_COUNTRY_SLOTS] = {};
    if (!country || country->nID >= AI_COUNTRY_SLOTS)
        return;
    visited[country->nID] = true;
    out.push_back(country);
    myList<const XCountry*> ring{country};
    const COLOR enemy = pData->opponent->color;
    for (int step = 0; step < depth && aiUtil::theUtil; ++step) {
        myList<const XCountry*> next = ring;
        for (const XCountry* c : ring)
            for (const XCountry* n : aiUtil::theUtil->GetNeighborsOf(c)) {
                if (visited[n->nID])
                    continue;
                // Marked before it is judged, so a country is listed at most once even when
                // several neighbours lead to it.
                visited[n->nID] = true;
                const bool passable = ownTerritory ? IsMine(n) && !n->isMustSetupGuerilla(enemy)
                                                   : !pData->IsEnemyTotalControl(n);
                if (passable) {
                    // A passable country is listed and spread from in the next step; a hidden ally
                    // that is not passable is listed but leads no further.
                    out.push_back(n);
                    next.push_back(n);
                } else if (pData->IsHiddenAlly(n) && (n->isVirgin() || IsMine(n))) {
                    out.push_back(n);
                }
            }
        ring.swap(next);
    }
}

bool aiManager::IsMine(const XCountry* c) const
{
    // An empty vecControl means that no support pass holds it, so the game is asked each time. A
    // negative id turns huge in the cast and takes the same path.
    const size_t id = static_cast<size_t>(c->nID);
    if (id >= vecControl.size())
        return pData->IsMyTerritoryControl(c);
    // The first question turns -1 into 0 or 1, and later ones read that until ExSupportPlans
    // resets the table.
    signed char& mine = vecControl[id];
    if (mine < 0)
        mine = pData->IsMyTerritoryControl(c) ? 1 : 0;
    return mine == 1;
}

// A group without enemies gives false.
bool HasGroupOtherEnemies(const aiMyGroup* group, const aiPlan* plan)
{
    for (const aiEnGroup* g : group->lstEnemies)
        if (!plan->IsEnemy(g))
            return true;
    return false;
}

} // namespace Windows
