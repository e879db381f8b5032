/*
 * Sorts the enemy units into groups and gives each group a status and a target. SelectGroups puts
 * units of one country together when the fire of one reaches the hex of another. The marking
 * passes then compare the groups with our plans and our own groups. They write the same status and
 * target fields, and some skip groups that already have a target, so the order in which they run
 * affects the result.
 */
#include "game/ai/aiGrouper.h"

#include <algorithm>

#include "game/ai/aiEnForces.h"
#include "game/ai/aiEnGroup.h"
#include "game/ai/aiManager.h"
#include "game/ai/aiMyForces.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"

namespace Windows {

bool aiGrouper::HasPlan(const XCountry* country) const
{
    return country && pManager && pManager->GetPlanForCountry(country);
}

namespace {

int64_t CellOf(const XPOS& p)
{
    // Packs a hex into one sortable number, x above and y below: (2, 5) becomes 2 * 2^32 + 5. The
    // unsigned cast keeps a negative y from spilling into the x half.
    return static_cast<int64_t>(p.x) << 32 | static_cast<uint32_t>(p.y);
}

} // namespace

const std::vector<int64_t>& aiGrouper::FireOf(const aiEnUnit* unit, myTable<bool>& table)
{
    // The fire is searched once per unit and kept. Later calls do not look at the table, so the
    // kept hexes hold only while the units stand still and the table is unchanged.
    auto [it, fresh] = mapFire.try_emplace(unit);
    if (fresh) {
        myList<XPOS> fire;
        pData->GetAvailFire(fire, unit->GetUnit(), table, 0, false);
        it->second.reserve(fire.size());
        for (const XPOS& p : fire)
            it->second.push_back(CellOf(p));
        // Reaches uses a binary search, which needs this order.
        std::sort(it->second.begin(), it->second.end());
    }
    return it->second;
}

bool aiGrouper::Reaches(const aiEnUnit* unit, const XPOS& hex, myTable<bool>& table)
{
    const std::vector<int64_t>& fire = FireOf(unit, table);
    return std::binary_search(fire.begin(), fire.end(), CellOf(hex));
}

void aiGrouper::SelectGroups(myList<aiEnUnit*>& pending)
{
    myTable<bool> table;
    pData->BuildSoftProhibitedTbl(table, pData->opponent->color);
    // The kept fire is keyed by unit address, and both the units and the table may differ from the
    // last run, so nothing may carry over.
    mapFire.clear();
    while (!pending.empty()) {
        // The first unit left starts a group and draws in all that belong to it, so each unit ends
        // up in exactly one group, if need be alone.
        aiEnUnit* seed = pending.front();
        pending.pop_front();
        aiEnGroup* g = pEnForces->CreateGroup(EG_DEFENDER, pData->GetCountry(seed->GetPos()), nullptr);
        g->Add(seed);
        CondenseAround(pending, g, table);
    }
    mapFire.clear();
}

void aiGrouper::CondenseAround(myList<aiEnUnit*>& pending, aiEnGroup* group, myTable<bool>& table)
{
    // As aiEnGroup::CanDamage and CanBeDamaged, from the kept fire hexes.
    const auto canDamage = [&](const XPOS& hex) {
        for (const aiEnUnit* m : group->lstMembers)
            if (Reaches(m, hex, table))
                return true;
        return false;
    };
    const auto canBeDamaged = [&](const aiEnUnit* u) {
        for (const aiEnUnit* m : group->lstMembers)
            if (Reaches(u, m->GetPos(), table))
                return true;
        return false;
    };
    bool added = true;
    // Repeats until a whole pass adds nobody, as each new member can bring others into reach. If A
    // reaches B and only B reaches C, a list of C, B passes over C at first, adds B, and takes C
    // on the second pass.
    while (added) {
        added = false;
        for (auto it = pending.begin(); it != pending.end();) {
            aiEnUnit* u = *it;
            // Fire in either direction is enough, but the unit must stand in the group's home
            // country, so groups do not cross borders.
            if (AreSameID(pData->GetCountry(u->GetPos()), group->pHome) && (canDamage(u->GetPos()) || canBeDamaged(u))) {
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
            // A value of 3 makes the group active, 2 a saboteur. Members aboard a transport are
            // not counted by GetValue.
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
        // One vote for each hex a member can fire on, collected by country. A planned country's
        // hex weighs 100, so 3 of them beat 250 hexes elsewhere. A hex reached by two members
        // counts twice.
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
        // Slot 0 stands for no winner. On equal votes the lower id stays ahead.
        int best = 0;
        for (int id = 1; id < AI_COUNTRY_SLOTS; ++id)
            if (counters[id] > counters[best])
                best = id;
        if (best == 0 || counters[best] <= 0)
            continue;
        g->pTarget = pData->GetCountry(best);
        // A group whose fire falls mostly at home gets its home as target but keeps its status.
        if (!AreSameID(g->pTarget, g->pHome))
            g->status = EG_BORDER;
    }
}

namespace {

// The unit's kept fire radius, -1 when it has no fire or none is kept.
int FireRadius(std::unordered_map<const aiEnUnit*, int>& known, const aiEnUnit* e, myTable<bool>& table)
{
    // Starts at -1, which stays if nothing is written; MayBeNear then takes the fire as unknown
    // and lets the full test decide.
    const auto [it, fresh] = known.try_emplace(e, -1);
    if (fresh && e->GetUnit()) {
        myList<XPOS> scratch;
        aiReachMemo::Fire(table, e->GetUnit(), scratch, &it->second);
    }
    return it->second;
}

// False only when no member can come within weapon range of the unit nor
// within its fire: then aiMyGroup::CanDamage and CanBeDamaged are false.
// Hex distance rounds half steps down, hence one more.
bool MayBeNear(const std::vector<aiMyGroup::Span>& spans, const aiEnUnit* e, int fire)
{
    const XPOS pos = e->GetPos();
    for (const aiMyGroup::Span& s : spans)
        if (s.reach < 0 || fire < 0 ||
            XLogicMap::GetDistance(s.pos, pos) <= s.reach + std::max(s.range, fire) + 1)
            return true;
    return false;
}

} // namespace

void aiGrouper::MarkCombatGroups()
{
    static myTable<bool> tblIsProhibited;
    pData->BuildSoftProhibitedTbl(tblIsProhibited, pData->player->color);
    // Nothing moves here: each unit's reach and fire are searched once.
    const aiReachMemo memo(tblIsProhibited);
    std::unordered_map<const aiMyGroup*, std::vector<int64_t>> reach;
    std::unordered_map<const aiMyGroup*, std::vector<aiMyGroup::Span>> spans;
    std::unordered_map<const aiEnUnit*, int> fire;
    for (aiEnGroup* en : pEnForces->lstGroups)
        for (aiMyGroup* my : pMyForces->Groups()) {
            // Pairs already known are not entered again, which keeps lstOpponents free of repeats.
            if (my->IsEnemy(en))
                continue;
            std::vector<aiMyGroup::Span>& near = spans[my];
            if (near.empty())
                my->GetSpans(near, tblIsProhibited);
            for (aiEnUnit* e : en->lstMembers) {
                // A cheap distance test that spares the two costly searches below for units too
                // far away to matter.
                if (!MayBeNear(near, e, FireRadius(fire, e, tblIsProhibited)))
                    continue;
                if (!my->CanDamage(e->GetPos(), tblIsProhibited) && !my->CanBeDamaged(e, tblIsProhibited, reach[my]))
                    continue;
                my->AddEnemy(en);
                en->lstOpponents.push_back(my);
                // The first opposing group with a plan sets the target, and only where no earlier
                // pass has set one.
                if (!en->pTarget && my->GetPlan()) {
                    en->pTarget = my->GetTarget();
                    en->status = EG_COMBAT;
                }
                // One unit in contact is enough to make the whole groups opponents.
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
        // A single planned opponent is a clear match and replaces even an earlier target. With two
        // or more the choice would be open, so the target stays as it is.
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
