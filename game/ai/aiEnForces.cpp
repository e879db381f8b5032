/*
 * Keeps the enemy's units in groups and carries a group's identity from one regrouping to the
 * next. UpdateGroups pools all members, lets aiGrouper form new groups, and has MatchAncestors put
 * an old group object back where it has exactly one clear successor. Groups that end go to
 * lstRetired and are deleted at the next update, so pointers to them stay usable until then. pData
 * is shared by all instances and must be set before units are looked up.
 */
#include "game/ai/aiEnForces.h"

#include <map>

#include "Shared/Elements/QVAssert.h"
#include "game/ai/aiEnGroup.h"
#include "game/ai/aiGrouper.h"
#include "game/ai/aiPlan.h"
#include "game/rules/XCountry.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"

namespace Windows {

XGameData* aiEnForces::pData = nullptr;

aiEnForces::aiEnForces()
{
    aiPlan::enForces = this;
}

aiEnForces::~aiEnForces()
{
    Clear();
    // Another instance may have registered itself since, and its registration must stay.
    if (aiPlan::enForces == this)
        aiPlan::enForces = nullptr;
}

void aiEnForces::Clear()
{
    delete_all_from_stlc(lstRetired);
    lstRetired.clear();
    delete_all_from_stlc(lstGroups);
    lstGroups.clear();
}

aiEnGroup* aiEnForces::CreateGroup(AI_ENGROUP_TYPE status, const XCountry* home, const XCountry* target)
{
    auto* g = new aiEnGroup(nNextID++, status, home, target);
    lstGroups.push_back(g);
    return g;
}

// An unknown id is treated as a programming error: it asserts, then returns null.
aiEnGroup* aiEnForces::GetGroup(int id) const
{
    for (aiEnGroup* g : lstGroups)
        if (g->GetID() == id)
            return g;
    QV_assert_failed("0", "aiForces", __LINE__);
    return nullptr;
}

// A null target or home matches any group. Results are appended, so out keeps what it already
// held.
void aiEnForces::GetGroups(myList<aiEnGroup*>& out, const XCountry* target, const XCountry* home) const
{
    for (aiEnGroup* g : lstGroups) {
        if (target && !(g->pTarget && g->pTarget->nID == target->nID))
            continue;
        if (home && !(g->pHome && g->pHome->nID == home->nID))
            continue;
        out.push_back(g);
    }
}

// One member inside the country is enough, and the break lists each group once. A null country
// gives no groups.
void aiEnForces::GetInvaders(myList<aiEnGroup*>& out, const XCountry* country) const
{
    for (aiEnGroup* g : lstGroups)
        for (const aiEnUnit* m : g->lstMembers) {
            const XCountry* c = pData->GetCountry(m->GetPos());
            if (c && country && c->nID == country->nID) {
                out.push_back(g);
                break;
            }
        }
}

void aiEnForces::GetUnits(myList<aiEnUnit*>& out) const
{
    for (const aiEnGroup* g : lstGroups)
        out.insert(out.end(), g->lstMembers.begin(), g->lstMembers.end());
}

// Compares ids rather than pointers, and returns null for a null or unlisted unit.
aiEnUnit* aiEnForces::GetUnit(const XUnit* unit) const
{
    if (!unit)
        return nullptr;
    for (const aiEnGroup* g : lstGroups)
        for (aiEnUnit* m : g->lstMembers)
            if (m->GetID() == unit->GetID())
                return m;
    return nullptr;
}

aiEnGroup* aiEnForces::GetGroupFor(const XUnit* unit) const
{
    for (aiEnGroup* g : lstGroups)
        if (g->IsMember(unit))
            return g;
    return nullptr;
}

// Adds the units that have no group yet, then regroups everything from scratch. The order matters:
// members keep their old pGroup until MatchAncestors has read it, and only then is it set to the
// final group.
void aiEnForces::UpdateGroups(const aiManager* manager, const myList<XUnit*>& units)
{
    delete_all_from_stlc(lstRetired);
    lstRetired.clear();
    myList<aiEnUnit*> pending;
    for (XUnit* u : units)
        if (!GetGroupFor(u))
            pending.push_back(new aiEnUnit(u));
    for (aiEnGroup* g : lstGroups) {
        pending.insert(pending.end(), g->lstMembers.begin(), g->lstMembers.end());
        g->lstMembers.clear();
    }
    lstRetired.splice(lstRetired.end(), lstGroups);
    aiGrouper grouper(nullptr, this, pData, manager);
    grouper.SelectGroups(pending);
    MatchAncestors();
    for (aiEnGroup* g : lstGroups)
        for (aiEnUnit* m : g->lstMembers)
            m->pGroup = g;
}

// An old group survives only if exactly one new group draws its known members from it alone. If
// group 7 splits in two, or merges with 9 into one, the old groups are retired and the new ids
// stay. Units without an earlier group don't count.
void aiEnForces::MatchAncestors()
{
    // Previous group id -> the new groups that descend from it.
    std::map<int, myList<aiEnGroup*>> descendants;
    for (aiEnGroup* g : lstGroups) {
        int ancestor = -1;
        bool single = true;
        for (const aiEnUnit* m : g->lstMembers) {
            if (!m->pGroup)
                continue;
            if (ancestor == -1)
                ancestor = m->pGroup->GetID();
            else if (ancestor != m->pGroup->GetID())
                single = false;
        }
        if (ancestor != -1 && single)
            descendants[ancestor].push_back(g);
    }
    for (auto it = lstRetired.begin(); it != lstRetired.end();) {
        aiEnGroup* old = *it;
        auto found = descendants.find(old->GetID());
        if (found == descendants.end() || found->second.size() != 1) {
            old->alive = 0;
            // These units belong to the new groups now, so the retired one must not keep them.
            old->lstMembers.clear();
            ++it;
            continue;
        }
        aiEnGroup* young = found->second.front();
        // The old list was emptied before regrouping, so after the swap young holds no units when
        // it is deleted.
        old->lstMembers.swap(young->lstMembers);
        old->pHome = young->pHome;
        old->pTarget = young->pTarget;
        lstGroups.remove(young);
        delete young;
        lstGroups.push_back(old);
        it = lstRetired.erase(it);
    }
}

// Finds each unit's transport by id among the listed enemies; the link is null when there is no
// transport or it isn't listed.
void aiEnForces::UpdateUnits()
{
    for (aiEnGroup* g : lstGroups)
        for (aiEnUnit* m : g->lstMembers) {
            const XUnit* u = m->GetUnit();
            const XUnit* t = u && u->transport_id ? pData->GetUnit(static_cast<unsigned>(u->transport_id)) : nullptr;
            m->pTransport = GetUnit(t);
        }
}

void aiEnForces::RemoveDead()
{
    for (auto it = lstGroups.begin(); it != lstGroups.end();) {
        aiEnGroup* g = *it;
        g->RemoveDead();
        if (g->lstMembers.empty()) {
            g->alive = 0;
            // An emptied group is retired rather than deleted, so plans that still point to it can
            // see that alive is 0.
            lstRetired.push_back(g);
            it = lstGroups.erase(it);
        } else {
            ++it;
        }
    }
    // Transport links are resolved again, since one may point to a unit that was just removed.
    UpdateUnits();
}

void aiEnForces::ShowTask() const
{
    for (const aiEnGroup* g : lstGroups)
        g->ShowTask();
}

} // namespace Windows
