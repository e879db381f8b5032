/*
 * Hands groups and planned purchases to the plans in lstPlans: holders for countries, invaders for
 * capitals, purchases at bases, transports, and money for aviation. Groups come from pMyForces,
 * are split where only one unit or part of the value is needed, and are attached with aiPlan::Add.
 * The prohibited tables are static within the methods, so their contents outlive a call; they are
 * rebuilt before use, and two calls of one method must not overlap.
 */
#include "game/ai/aiManager.h"

#include <algorithm>
#include <map>
#include <vector>

#include "game/ai/aiEnForces.h"
#include "game/ai/aiMobileManager.h"
#include "game/ai/aiMyForces.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiMyMobileGroup.h"
#include "game/ai/aiPlan.h"
#include "game/ai/aiPlaneController.h"
#include "game/ai/aiPurchaser.h"
#include "game/ai/aiTyper.h"
#include "game/ai/aiUnit.h"
#include "game/ai/aiUtil.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XScenario.h"

namespace Windows {

namespace {

int TyperValue(AI_UNIT_KIND kind)
{
    return aiTyper::theTyper ? aiTyper::theTyper->GetValue(kind) : 0;
}

// A unit leaves its group for a new single-unit group of the task.
aiMyGroup* SplitOff(aiMyForces* forces, aiMyUnit* unit, AI_TASK task, const XCountry* c)
{
    // The old group's duty is read after the unit has left it. Callers split only groups of two or
    // more, so the old group keeps a member.
    aiMyGroup* old = unit->GetGroup();
    old->Remove(unit);
    aiMyGroup* g = forces->CreateGroup(task, c, c);
    g->Add(unit);
    if (unit->GetAbility() == UA_AMPHIBIOUS) {
        g->duty = DT_AMPH;
        g->prevDuty = old->GetDuty();
    }
    return g;
}

} // namespace

// For a target that is neither under my control nor already held, the unit of highest value
// standing in it becomes a TSK_AVOID group of the plan. A lone unit's whole group is turned over;
// otherwise the unit is split off and the rest keep their task.
void aiManager::LeaveHolders()
{
    myList<aiMyGroup*> all;
    pMyForces->GetGroups(all);
    for (aiPlan* p : lstPlans) {
        const XCountry* c = p->GetTarget();
        bool held = pData->IsMyTerritoryControl(c);
        for (const aiMyGroup* g : all)
            held = held || (g->GetTask() == TSK_AVOID && AreSameID(g->GetTarget(), c) && AreSameID(g->pHome, g->GetTarget()));
        if (held)
            continue;
        aiMyUnit* best = nullptr;
        for (aiMyGroup* g : all) {
            if (g->GetTask() == TSK_MOBILE || g->GetDuty() == DT_NAVAL)
                continue;
            // Only a strictly higher value replaces the choice, so of values 4, 6 and 6 the first
            // 6 stays.
            for (aiMyUnit* u : g->lstMembers)
                if (AreSameID(pData->GetCountry(u->GetPos()), c) && (!best || u->GetValue() > best->GetValue()))
                    best = u;
        }
        if (!best)
            continue;
        aiMyGroup* holder = best->GetGroup();
        if (holder->lstMembers.size() < 2) {
            holder->SetTask(TSK_AVOID);
            holder->pHome = c;
            if (holder->GetPlan())
                holder->GetPlan()->Remove(holder);
        } else {
            holder = SplitOff(pMyForces, best, TSK_AVOID, c);
            // The list was gathered before the split, so the new group is added by hand for the
            // plans still to come.
            all.push_back(holder);
        }
        p->Add(holder);
    }
}

// For each target already under my control, the one unit among the supporters' groups that needs
// the fewest turns to the capital is given to the plan to invade.
void aiManager::TakeCareForAlmostMyCountries()
{
    static myTable<bool> tblIsMyProhibited;
    pData->BuildStdProhibitedTbl(tblIsMyProhibited, pData->player->color);
    for (aiPlan* p : lstPlans) {
        const XCountry* c = p->GetTarget();
        if (!pData->IsMyTerritoryControl(c))
            continue;
        myList<const XCountry*> supporters;
        GetSupporters(supporters, c, 5, false);
        myList<aiMyGroup*> groups;
        for (const XCountry* s : supporters)
            pMyForces->GetGroups(groups, true, s);
        aiMyUnit* best = nullptr;
        double bestTurns = AI_UNREACHED;
        myList<PandR> path;
        for (aiMyGroup* g : groups) {
            if (g->GetTask() == TSK_MOBILE || g->GetDuty() == DT_NAVAL)
                continue;
            for (aiMyUnit* u : g->lstMembers) {
                const int cost = pData->GetOptimalPathAndCost(path, u->GetUnit(), c->capital.capital_position[0],
                                                              u->GetMP(100), tblIsMyProhibited);
                // Costs are turned into each unit's own turns, so a fast unit with a longer way
                // can win over a slow one near by.
                const double t = u->GetTurnsNeeded(cost);
                if (t < bestTurns) {
                    bestTurns = t;
                    best = u;
                }
            }
        }
        if (!best)
            continue;
        aiMyGroup* g = best->GetGroup();
        if (g->lstMembers.size() >= 2) {
            g = SplitOff(pMyForces, best, TSK_READY, c);
            g->dPrevTurns = g->dTurns;
            g->dTurns = bestTurns;
        }
        g->SetTask(TSK_INVADE);
        p->Add(g);
    }
}

// Plans purchases at the bases of each plan; a base with no free virtual group, or for which the
// purchaser finds nothing to buy, is passed over.
void aiManager::CoverBases()
{
    static myTable<bool> tblIsMyProhibited;
    static myTable<bool> tblIsSoftProhibitedForEnemy;
    pData->BuildStdProhibitedTbl(tblIsMyProhibited, pData->player->color);
    pData->BuildSoftProhibitedTbl(tblIsSoftProhibitedForEnemy, pData->opponent->color);
    for (aiPlan* p : lstPlans)
        for (const XCountry* base : p->lstBases) {
            aiPurchaser purchaser(pData, pEnForces);
            aiMyVirtualGroup* g = pMyForces->GetFreeVirtualGroup(base, nullptr);
            if (!g)
                continue;
            myList<aiEnGroup*> enemies;
            pEnForces->GetGroups(enemies, nullptr, p->GetTarget());
            g->lstPurchases = purchaser.FillUpGaps(base, enemies, g->GetValue(), tblIsMyProhibited,
                                                   tblIsSoftProhibitedForEnemy);
            // These hexes count as closed to the enemy for the bases and plans that follow, so the
            // order of the bases shapes the result.
            for (const AI_PURCHASE& b : g->lstPurchases)
                tblIsSoftProhibitedForEnemy(b.pos.x, b.pos.y) = true;
            if (g->lstPurchases.empty())
                continue;
            const int n = static_cast<int>(g->lstPurchases.size());
            // The group is cut to one point of value per purchase: with a value of 5 and 2
            // purchases it is separated at 2 before it joins the plan.
            if (n < g->GetValue())
                pMyForces->SeparateGroup(g, n);
            p->Add(g);
        }
}

// Support alternates with reseating under falling thresholds, 3.6, 1.8 and 0.3, so early rounds
// seat only passengers who gain much and later ones accept less. In the middle rounds only plans
// still wanting transport get support, for TSK_MOBILE alone; the closing pass takes in the
// transports just planned.
void aiManager::SupportPlans(bool limited, bool allTargets)
{
    ExSupportPlans(lstPlans, 5, limited, allTargets, TSK_ANY);
    myList<aiPlan*> wanting;
    RemoveUselessTransports(wanting, 3.6);
    ExSupportPlans(wanting, 5, limited, allTargets, TSK_MOBILE);
    // RemoveUselessTransports appends to the list, so the last round's plans must go first.
    wanting.clear();
    RemoveUselessTransports(wanting, 1.8);
    ExSupportPlans(wanting, 5, limited, allTargets, TSK_MOBILE);
    wanting.clear();
    RemoveUselessTransports(wanting, 0.3);
    SupportTransports();
    ExSupportPlans(lstPlans, 5, limited, allTargets, TSK_ANY);
}

void aiManager::SupportPlansWithMoney(bool limited, bool allTargets)
{
    ExSupportPlans(lstPlans, 5, limited, allTargets, TSK_ANY);
    SupportTransports();
    ExSupportPlans(lstPlans, 5, limited, allTargets, TSK_ANY);
}

void aiManager::AllocateSurplus()
{
    myList<aiMyGroup*> free;
    pMyForces->GetGroups(free, true);
    for (aiMyGroup* g : free) {
        // Only a hidden ally's group with a home passes, and only below the home's amDisclosure:
        // against 5, a value of 4 passes and 5 does not.
        if (g->GetVirtualType() != VG_HIDDEN_ALLY || !g->pHome || g->GetValue() >= g->pHome->am.amDisclosure)
            continue;
        aiPlan* p = GetPlanForCountry(g->pHome);
        if (!p)
            p = CreatePlan(PL_OFFENSIVE, g->pHome);
        p->Add(g);
    }
}

// Reseats passengers in plans that have transports. Plans where a unit would still gain from a
// ride go to the output list; the others lose their transports without passengers.
void aiManager::RemoveUselessTransports(myList<aiPlan*>& out, double threshold)
{
    static myTable<bool> tblIsMyProhibited;
    static myTable<bool> tblIsMySoftProhibited;
    pData->BuildStdProhibitedTbl(tblIsMyProhibited, pData->player->color);
    pData->BuildSoftProhibitedTbl(tblIsMySoftProhibited, pData->player->color);
    if (aiUtil::theUtil) {
        aiUtil::theUtil->FillInvasionProhibitedTbl(tblIsMyProhibited, nullptr);
        aiUtil::theUtil->FillInvasionProhibitedTbl(tblIsMySoftProhibited, nullptr);
    }
    aiMobileManager mobiles(pData->logic_map, tblIsMyProhibited, tblIsMySoftProhibited);
    for (aiPlan* p : lstPlans) {
        myList<aiMyMobileGroup*> transports;
        p->GetMyGroups(transports);
        if (transports.empty())
            continue;
        mobiles.RemanMobileGroups(p, threshold);
        // Seating can leave a passenger's old group without members, so degenerate groups go
        // before the plan is weighed again.
        pMyForces->RemoveDegenerateGroups();
        if (!mobiles.IsMobileSaturated(p, 3.0))
            out.push_back(p);
        else
            p->RemoveTransportsWithoutPassangers();
        p->SeparateMobileGroups();
        p->JoinGroups(tblIsMySoftProhibited, nullptr, true);
    }
}

void aiManager::SupportTransports()
{
    if (!aiUtil::theUtil || !aiUtil::theUtil->IsUnitUsageEnabled(UK_LTRN))
        return;
    static myTable<bool> tblIsMyProhibited;
    static myTable<bool> tblIsMySoftProhibited;
    static myTable<bool> tblIsEnProhibited;
    pData->BuildStdProhibitedTbl(tblIsMyProhibited, pData->player->color);
    pData->BuildSoftProhibitedTbl(tblIsMySoftProhibited, pData->player->color);
    aiUtil::theUtil->FillInvasionProhibitedTbl(tblIsMyProhibited, nullptr);
    aiUtil::theUtil->FillInvasionProhibitedTbl(tblIsMySoftProhibited, nullptr);
    pData->BuildStdProhibitedTbl(tblIsEnProhibited, pData->opponent->color);
    aiMobileManager mobiles(pData->logic_map, tblIsMyProhibited, tblIsMySoftProhibited);
    const int transportValue = TyperValue(UK_LTRN);
    // Purchases planned by an earlier pass are units to come: their hexes
    // are taken and their transports count as the plans'.
    myList<aiMyGroup*> groups;
    pMyForces->GetGroups(groups);
    std::map<const aiPlan*, int> planned;
    for (const aiMyGroup* g : groups)
        if (g->GetVirtualType() != VG_NONE)
            for (const AI_PURCHASE& b : static_cast<const aiMyVirtualGroup*>(g)->lstPurchases) {
                tblIsMyProhibited(b.pos.x, b.pos.y) = true;
                if (b.kind == UK_LTRN && g->GetPlan())
                    ++planned[g->GetPlan()];
            }
    for (aiPlan* p : lstPlans) {
        const XCountry* c = p->GetTarget();
        // The plan's forces must exceed the enemy's by at least two transports' value: with a
        // value of 4 and an enemy estimate of 10, it needs 18.
        if (pData->IsMyTerritoryControl(c) || p->GetEstEnForces() + 2 * transportValue > p->GetEstMyForces(true))
            continue;
        mobiles.RemanMobileGroups(p, 0.0);
        pMyForces->RemoveDegenerateGroups();
        myList<aiMyMobileGroup*> transports;
        p->GetMyGroups(transports);
        myList<aiMyGroup*> waiting;
        pMyForces->GetGroups(waiting, true, nullptr, c, TSK_MOBILE);
        // Transports count whether they are in the plan, waiting for this target or planned as
        // purchases. The map gives 0 for a plan it does not hold yet.
        const int n = static_cast<int>(transports.size() + waiting.size()) + planned[p];
        myList<const XCountry*> supporters, bases;
        GetSupporters(supporters, c, 15, true);
        for (const XCountry* s : supporters) {
            const aiMyVirtualGroup* v = pMyForces->GetFreeVirtualGroup(s, p);
            if (v && v->GetValue() >= transportValue)
                bases.push_back(s);
        }
        // The forces must come to over 8 for each transport, the new one included, and two is the
        // limit: with n at 0 the plan needs more than 8, with 1 more than 16, and with 2 it gets
        // none.
        if (8.0 * (n + 1) < p->GetEstMyForces(true) && n + 1 <= 2) {
            const XPOS pos = mobiles.GetPosForNewTransport(p, bases, pEnForces, tblIsEnProhibited);
            aiMyVirtualGroup* v = pos == NO_XPOS ? nullptr : pMyForces->GetFreeVirtualGroup(pData->GetCountry(pos), p);
            if (v) {
                if (v->GetValue() > transportValue)
                    pMyForces->SeparateGroup(v, transportValue);
                v->lstPurchases.push_back(AI_PURCHASE{UK_LTRN, pos});
                tblIsMyProhibited(pos.x, pos.y) = true;
                if (!v->GetPlan())
                    p->Add(v);
            }
        }
        p->SeparateMobileGroups();
        p->JoinGroups(tblIsMySoftProhibited, nullptr, true);
    }
}

void aiManager::SupportAviation()
{
    if (!aiUtil::theUtil || !aiUtil::theUtil->IsUnitUsageEnabled(UK_AVIA))
        return;
    aiPlaneController controller(pData);
    controller.EstimateDanger(pEnForces);
    controller.EstimateDesirability();
    myList<aiMyGroup*> own;
    pMyForces->GetVirtualGroups(own, VG_OWN);
    for (aiMyGroup* g : own) {
        const XCountry* h = g->pHome;
        if (g->GetPlan() || !h || controller.GetDesirability(h) == 0.0)
            continue;
        const int n = pData->GetPlanesNumber(static_cast<int>(h->nID));
        if (n >= 3)
            continue;
        // The money covers the planes lacking up to three, at 3 each: none present gives 9, one
        // gives 6, two give 3. What a group has above that is separated and stays out of the
        // aviation plan.
        const int money = (3 - n) * 3;
        auto* v = static_cast<aiMyVirtualGroup*>(g);
        if (v->GetValue() > money)
            pMyForces->SeparateGroup(v, money);
        pAviation->Add(v);
        report("Support Aviation by C%d", static_cast<int>(h->nID));
    }
}

} // namespace Windows
