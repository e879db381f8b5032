/*
 * Holds the computer player's groups in lstGroups: it builds them from units, finds them by
 * filter, splits and joins them and deletes them. Group starts afresh from a list of units,
 * gathering those near each other, while DismissGroups breaks groups up into single units. Virtual
 * groups stand for a country and a value and share the same list and ids. Groups are deleted here,
 * so a pointer to one ends with its removal, and functions that drop groups in a plan take them
 * out of that plan first.
 */
#include "game/ai/aiMyForces.h"

#include "Shared/Elements/QVAssert.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiMyMobileGroup.h"
#include "game/ai/aiPlan.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XPlayer.h"

namespace Windows {

XGameData* aiMyForces::pData = nullptr;

AI_DUTY DutyFor(UNIT_ABILITY ability, AI_DUTY otherwise)
{
    // An amphibious or naval ability decides the duty; for others the caller's fallback is
    // returned unchanged.
    return ability == UA_AMPHIBIOUS ? DT_AMPH : ability == UA_NAVAL ? DT_NAVAL : otherwise;
}

aiMyForces::aiMyForces()
{
    aiPlan::myForces = this;
}

aiMyForces::~aiMyForces()
{
    Clear();
    // Another object may have put itself there since, and its pointer is then left alone.
    if (aiPlan::myForces == this)
        aiPlan::myForces = nullptr;
}

void aiMyForces::Clear()
{
    delete_all_from_stlc(lstGroups);
    lstGroups.clear();
}

const XCountry* aiMyForces::CountryAt(const XPOS& p) const
{
    // Without a position there is no country, so a group's pHome may be null.
    return p == NO_XPOS ? nullptr : pData->GetCountry(p);
}

aiMyGroup* aiMyForces::CreateGroup(AI_TASK task, const XCountry* target, const XCountry* home)
{
    const int id = TakeID();
    // Mobile groups need their own class, so the task given at creation fixes the object's type.
    aiMyGroup* g =
        task == TSK_MOBILE ? new aiMyMobileGroup(id, target, home) : new aiMyGroup(id, task, target, home);
    lstGroups.push_back(g);
    return g;
}

aiMyVirtualGroup* aiMyForces::CreateVirtualGroup(AI_VIRTUAL_GROUP_TYPE type, const XCountry* country)
{
    auto* g = new aiMyVirtualGroup(TakeID(), type, country);
    lstGroups.push_back(g);
    return g;
}

void aiMyForces::CreateVirtualGroups(AI_VIRTUAL_GROUP_TYPE type)
{
    const COLOR me = pData->player->color;
    for (int id = 1; id < AI_COUNTRY_SLOTS; ++id) {
        const XCountry* c = pData->GetCountry(id);
        if (!c || c->bDisabled == 1)
            continue;
        // A type other than the three below qualifies no country.
        bool qualifies = false;
        if (type == VG_GUERILLA)
            qualifies = c->am.amGuerilla != 0 && c->isMustSetupGuerilla(me);
        else if (type == VG_HIDDEN_ALLY)
            qualifies = pData->IsHiddenAlly(c);
        else if (type == VG_OWN)
            qualifies = pData->IsMyTotalControl(c) && c->nBank != 0;
        if (qualifies)
            CreateVirtualGroup(type, c);
    }
}

aiMyGroup* aiMyForces::GetGroup(int id) const
{
    for (aiMyGroup* g : lstGroups)
        if (g->GetID() == id)
            return g;
    QV_assert_failed("0", "aiForces", __LINE__);
    return nullptr;
}

// Appends matching groups to `out` without clearing it. Each ANY value or null country switches
// its filter off, so a call with TSK_READY and the rest open lists all ready groups. The filters
// given must all hold together.
void aiMyForces::GetGroups(myList<aiMyGroup*>& out, bool withoutPlan, const XCountry* home,
                           const XCountry* target, AI_TASK task, AI_VIRTUAL_GROUP_TYPE type,
                           AI_DUTY duty) const
{
    for (aiMyGroup* g : lstGroups) {
        if (withoutPlan && g->GetPlan())
            continue;
        if (task != TSK_ANY && g->GetTask() != task)
            continue;
        if (type != VG_ANY && g->GetVirtualType() != type)
            continue;
        if (duty != DT_ANY && g->GetDuty() != duty)
            continue;
        if (home && !AreSameID(g->pHome, home))
            continue;
        if (target && !AreSameID(g->GetTarget(), target))
            continue;
        out.push_back(g);
    }
}

void aiMyForces::GetVirtualGroups(myList<aiMyGroup*>& out, AI_VIRTUAL_GROUP_TYPE type) const
{
    for (aiMyGroup* g : lstGroups)
        if (g->GetVirtualType() == type)
            out.push_back(g);
}

aiMyVirtualGroup* aiMyForces::GetFreeVirtualGroup(const XCountry* country, const aiPlan* plan) const
{
    for (aiMyGroup* g : lstGroups) {
        if (g->GetVirtualType() == VG_NONE || !AreSameID(g->pHome, country))
            continue;
        // The cast relies on the test above: a type other than VG_NONE marks an aiMyVirtualGroup.
        auto* v = static_cast<aiMyVirtualGroup*>(g);
        if (!v->lstPurchases.empty())
            continue;
        // A group already in a plan is free only to that same plan. Without a plan argument just
        // unplanned groups qualify.
        if (!g->GetPlan() || (plan && g->GetPlan()->GetID() == plan->GetID()))
            return v;
    }
    return nullptr;
}

// Splits a virtual group: `base` keeps `value` and the new group gets the rest. A base of 10 split
// at 4 leaves 4 and gives 6. The base must be worth more than `value`, or nothing would be left
// for the new group.
aiMyVirtualGroup* aiMyForces::SeparateGroup(aiMyVirtualGroup* base, int value)
{
    const int baseValue = base->GetValue();
    if (!(baseValue > value))
        QV_assert_failed("pBaseGroup->GetValue() > nValue", "aiForces", __LINE__);
    auto* g = new aiMyVirtualGroup(TakeID(), base->vgType, base->pHome);
    if (base->GetPlan()) {
        base->GetPlan()->Add(g);
        // The new group joins the plan first. The turns it has at that point are saved as its
        // previous ones before the base's turns replace them.
        g->dPrevTurns = g->dTurns;
        g->dTurns = base->dTurns;
    }
    g->nValue = baseValue - value;
    base->nValue = value;
    lstGroups.push_back(g);
    return g;
}

void aiMyForces::Join(aiMyGroup* keeper, aiMyGroup* joiner)
{
    report(" G%d join to G%d", joiner->GetID(), keeper->GetID());
    // The list is copied because RemoveAll works on the joiner's own members.
    const myList<aiMyUnit*> members = joiner->lstMembers;
    joiner->RemoveAll();
    for (aiMyUnit* m : members)
        keeper->Add(m);
    // The joiner is deleted here, so callers must not use it afterwards. The keeper's home is then
    // taken anew from its centre, which the added units may have shifted.
    Remove(joiner);
    keeper->pHome = CountryAt(keeper->GetCenter());
}

void aiMyForces::Remove(aiMyGroup* group)
{
    // Groups are matched by id and the found one is deleted. An id not in the list changes
    // nothing.
    const int id = group->GetID();
    for (auto it = lstGroups.begin(); it != lstGroups.end(); ++it)
        if ((*it)->GetID() == id) {
            delete *it;
            lstGroups.erase(it);
            return;
        }
}

void aiMyForces::CondenseAround(myList<aiMyUnit*>& pending, aiMyGroup* group, myTable<bool>& table)
{
    bool added = true;
    // Each unit added can bring others into range, so passes repeat until one adds nothing. If C
    // is listed before B but is near only B, the first pass skips C and adds B, and the second
    // adds C.
    while (added) {
        added = false;
        for (auto it = pending.begin(); it != pending.end();) {
            aiMyUnit* u = *it;
            const UNIT_ABILITY ua = u->GetAbility();
            // Ships and land units never share a group.
            const bool fits = u->GetKind() != UK_LTRN &&
                              (group->GetDuty() != DT_AMPH || ua == UA_AMPHIBIOUS) &&
                              (group->GetDuty() == DT_NAVAL) == (ua == UA_NAVAL);
            if (fits && AreSameID(CountryAt(u->GetPos()), group->pHome) &&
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

void aiMyForces::Group(const myList<XUnit*>& units)
{
    myTable<bool> table;
    pData->BuildSoftProhibitedTbl(table, pData->player->color);
    myList<aiMyUnit*> pending;
    for (XUnit* u : units)
        pending.push_back(new aiMyUnit(u));
    Clear();
    while (!pending.empty()) {
        aiMyUnit* seed = pending.front();
        pending.pop_front();
        const XCountry* home = CountryAt(seed->GetPos());
        // A UK_LTRN unit gets a mobile group to itself: it gathers no others, and CondenseAround
        // never takes it. Every pending unit thus ends up in exactly one group.
        aiMyGroup* g = CreateGroup(seed->GetKind() == UK_LTRN ? TSK_MOBILE : TSK_READY, home, home);
        g->Add(seed);
        const AI_DUTY d = DutyFor(seed->GetAbility(), DT_LAND);
        if (d != DT_LAND)
            g->ChangeDuty(d);
        if (g->GetTask() != TSK_MOBILE)
            CondenseAround(pending, g, table);
    }
}

void aiMyForces::DismissGroups()
{
    // CreateGroup appends to lstGroups inside the loop, so a copy keeps the new groups from being
    // visited.
    const myList<aiMyGroup*> snapshot = lstGroups;
    for (aiMyGroup* g : snapshot) {
        if (!g->CanBeDismissed() || g->lstMembers.empty())
            continue;
        const myList<aiMyUnit*> members = g->lstMembers;
        g->RemoveAll();
        // The first member stays in the old group, and each other member gets a new one. A group
        // of four becomes four groups of one.
        g->Add(members.front());
        // The fallback is the group's present duty, so a unit that is neither amphibious nor naval
        // leaves it as it is.
        const AI_DUTY d = DutyFor(members.front()->GetAbility(), g->GetDuty());
        if (d != g->GetDuty())
            g->ChangeDuty(d);
        g->pHome = CountryAt(g->GetCenter());
        const XCountry* target = g->GetTarget();
        for (auto it = std::next(members.begin()); it != members.end(); ++it) {
            aiMyGroup* n = CreateGroup(TSK_READY, target, g->pHome);
            n->Add(*it);
            const AI_DUTY nd = DutyFor((*it)->GetAbility(), DT_LAND);
            if (nd != DT_LAND)
                n->ChangeDuty(nd);
            n->pHome = CountryAt(n->GetCenter());
            // The new groups follow the old one into its plan, so the plan keeps all the units.
            if (g->GetPlan())
                g->GetPlan()->Add(n);
        }
    }
}

void aiMyForces::RemoveDegenerateGroups()
{
    for (auto it = lstGroups.begin(); it != lstGroups.end();) {
        aiMyGroup* g = *it;
        if (!g->IsDegenerate()) {
            ++it;
            continue;
        }
        // The plan must let go of the group before it is deleted, or it would keep a dangling
        // pointer.
        if (g->GetPlan())
            g->GetPlan()->Remove(g);
        delete g;
        it = lstGroups.erase(it);
    }
}

void aiMyForces::RemoveNotUsedVirtualGroups()
{
    for (auto it = lstGroups.begin(); it != lstGroups.end();) {
        // Ordinary groups stay even without a plan; only virtual ones are dropped.
        if ((*it)->GetVirtualType() != VG_NONE && !(*it)->GetPlan()) {
            delete *it;
            it = lstGroups.erase(it);
        } else {
            ++it;
        }
    }
}

void aiMyForces::RemoveVirtualGroups(AI_VIRTUAL_GROUP_TYPE type)
{
    for (auto it = lstGroups.begin(); it != lstGroups.end();) {
        aiMyGroup* g = *it;
        if (g->GetVirtualType() != type) {
            ++it;
            continue;
        }
        // Groups of this type are expected to have left their plans by now. One that has not trips
        // the assertion and is taken out before deletion.
        if (g->GetPlan()) {
            QV_assert_failed("! pGroup->GetPlan()", "aiForces", __LINE__);
            g->GetPlan()->Remove(g);
        }
        delete g;
        it = lstGroups.erase(it);
    }
}

void aiMyForces::RemoveDead()
{
    for (aiMyGroup* g : lstGroups)
        g->RemoveDead();
    // Losing units can leave a group degenerate, so the sweep comes after all groups have dropped
    // their dead.
    RemoveDegenerateGroups();
}

void aiMyForces::UpdateTask()
{
    for (aiMyGroup* g : lstGroups)
        g->UpdateTask();
}

void aiMyForces::ShowTask() const
{
    for (const aiMyGroup* g : lstGroups)
        g->ShowTask();
}

} // namespace Windows
