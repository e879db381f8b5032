#include "game/ai/aiGrouper.h"

#include "game/ai/aiEnForces.h"
#include "game/ai/aiEnGroup.h"
#include "game/ai/aiManager.h"
#include "game/ai/aiMyForces.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XPlayer.h"

namespace Windows {

bool aiGrouper::HasPlan(const XCountry* country) const
{
    return country && pManager && pManager->GetPlanForCountry(country);
}

void aiGrouper::SelectGroups(myList<aiEnUnit*>& pending)
{
    myTable<bool> table;
    pData->BuildSoftProhibitedTbl(table, pData->opponent->color);
    while (!pending.empty()) {
        aiEnUnit* seed = pending.front();
        pending.pop_front();
        aiEnGroup* g = pEnForces->CreateGroup(EG_DEFENDER, pData->GetCountry(seed->GetPos()), nullptr);
        g->Add(seed);
        CondenseAround(pending, g, table);
    }
}

void aiGrouper::CondenseAround(myList<aiEnUnit*>& pending, aiEnGroup* group, myTable<bool>& table)
{
    bool added = true;
    while (added) {
        added = false;
        for (auto it = pending.begin(); it != pending.end();) {
            aiEnUnit* u = *it;
            if (AreSameID(pData->GetCountry(u->GetPos()), group->pHome) &&
                (group->CanDamage(u->GetPos(), table) || group->CanBeDamaged(u, table))) {
                group->Add(u);
                it = pending.erase(it);
                added = true;
            } else {
                ++it;
            }
        }
    }
}

void aiGrouper::MarkActiveAndSaboteurGroups()
{
    for (aiEnGroup* g : pEnForces->lstGroups)
        if (g->status == EG_DEFENDER && HasPlan(g->pHome)) {
            g->pTarget = g->pHome;
            g->status = g->GetValue() > 2 ? EG_ACTIVE : EG_SABOTEUR;
        }
}

void aiGrouper::MarkBorderGroups()
{
    static myTable<bool> tblIsProhibited;
    pData->BuildStdProhibitedTbl(tblIsProhibited, pData->opponent->color);
    myList<XPOS> fire;
    for (aiEnGroup* g : pEnForces->lstGroups) {
        if (g->pTarget)
            continue;
        int counters[AI_COUNTRY_SLOTS] = {};
        for (const aiEnUnit* m : g->lstMembers) {
            fire.clear();
            pData->GetAvailFire(fire, m->GetUnit(), tblIsProhibited, 0, false);
            for (const XPOS& p : fire) {
                const XCountry* c = pData->GetCountry(p);
                if (c && c->nID < AI_COUNTRY_SLOTS)
                    counters[c->nID] += HasPlan(c) ? 100 : 1;
            }
        }
        int best = 0;
        for (int id = 1; id < AI_COUNTRY_SLOTS; ++id)
            if (counters[id] > counters[best])
                best = id;
        if (best == 0 || counters[best] <= 0)
            continue;
        g->pTarget = pData->GetCountry(best);
        if (!AreSameID(g->pTarget, g->pHome))
            g->status = EG_BORDER;
    }
}

void aiGrouper::MarkCombatGroups()
{
    static myTable<bool> tblIsProhibited;
    pData->BuildSoftProhibitedTbl(tblIsProhibited, pData->player->color);
    // Nothing moves here: each unit's reach and fire are searched once.
    const aiReachMemo memo(tblIsProhibited);
    for (aiEnGroup* en : pEnForces->lstGroups)
        for (aiMyGroup* my : pMyForces->Groups()) {
            if (my->IsEnemy(en))
                continue;
            for (aiEnUnit* e : en->lstMembers) {
                if (!my->CanDamage(e->GetPos(), tblIsProhibited) && !my->CanBeDamaged(e, tblIsProhibited))
                    continue;
                my->AddEnemy(en);
                en->lstOpponents.push_back(my);
                if (!en->pTarget && my->GetPlan()) {
                    en->pTarget = my->GetTarget();
                    en->status = EG_COMBAT;
                }
                break;
            }
        }
    for (aiEnGroup* en : pEnForces->lstGroups) {
        if (!en->pTarget || !en->pHome || HasPlan(en->pHome))
            continue;
        aiMyGroup* planned = nullptr;
        int count = 0;
        for (aiMyGroup* my : en->lstOpponents)
            if (my->GetPlan()) {
                planned = my;
                ++count;
            }
        if (count == 1) {
            en->pTarget = planned->GetTarget();
            en->status = EG_COMBAT;
        }
    }
}

void aiGrouper::MarkInvaderGroups()
{
    const COLOR enemy = pData->opponent->color;
    for (aiEnGroup* g : pEnForces->lstGroups)
        if (g->pHome && g->pHome->WasAttackedBy(enemy) && g->pHome->am.amGuerilla > 0)
            g->status = EG_INVADER;
}

} // namespace Windows
