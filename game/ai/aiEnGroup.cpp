/*
 * Keeps one group of enemy units, sorted by falling value, and answers questions about its
 * strength, place and fire. The group owns its member objects: Add takes them over, RemoveDead and
 * the destructor free them. The two fire questions ask the game data about the units behind the
 * members, so pData must be set first.
 */
#include "game/ai/aiEnGroup.h"

#include <cstdio>

#include "Shared/Elements/QVAssert.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

XGameData* aiEnGroup::pData = nullptr;

aiEnGroup::aiEnGroup(int groupID, AI_ENGROUP_TYPE s, const XCountry* home, const XCountry* target)
    : id(groupID), status(s), pTarget(target), pHome(home)
{
}

aiEnGroup::~aiEnGroup()
{
    delete_all_from_stlc(lstMembers);
}

void aiEnGroup::Add(aiEnUnit* unit)
{
    const int value = unit->GetValue();
    auto it = lstMembers.begin();
    // Equal values are passed too, so a newcomer goes behind its equals: adding a 3 to 5, 3, 1
    // puts it between the old 3 and the 1.
    while (it != lstMembers.end() && (*it)->GetValue() >= value)
        ++it;
    lstMembers.insert(it, unit);
}

void aiEnGroup::Add(XUnit* unit)
{
    Add(new aiEnUnit(unit));
}

int aiEnGroup::GetValue() const
{
    int v = 0;
    for (const aiEnUnit* m : lstMembers)
        if (!m->IsInside())
            v += m->GetValue();
    return v;
}

bool aiEnGroup::IsMember(const XUnit* unit) const
{
    if (!unit)
        return false;
    for (const aiEnUnit* m : lstMembers)
        if (m->GetID() == unit->GetID())
            return true;
    return false;
}

void aiEnGroup::RemoveDead()
{
    for (auto it = lstMembers.begin(); it != lstMembers.end();) {
        if ((*it)->IsDead()) {
            delete *it;
            // Erase hands back the next member, so the iterator moves on only in the other branch.
            it = lstMembers.erase(it);
        } else {
            ++it;
        }
    }
}

XPOS aiEnGroup::GetCenter() const
{
    if (lstMembers.empty()) {
        QV_assert_failed("lstMembers.size()", "aiForces", __LINE__);
        return XPOS(0, 0);
    }
    long long sx = 0, sy = 0;
    for (const aiEnUnit* m : lstMembers) {
        sx += m->GetPos().x;
        sy += m->GetPos().y;
    }
    const long long n = static_cast<long long>(lstMembers.size());
    // The mean is cut to whole numbers, x values 2, 3 and 6 giving 3, and may be a hex where
    // nobody stands. The search below therefore returns the hex of the member nearest to it; on a
    // tie the earlier, more valuable member wins.
    const XPOS mean(static_cast<int>(sx / n), static_cast<int>(sy / n));
    XPOS best = lstMembers.front()->GetPos();
    int bestDist = XLogicMap::GetDistance(best, mean);
    for (const aiEnUnit* m : lstMembers) {
        const int d = XLogicMap::GetDistance(m->GetPos(), mean);
        if (d < bestDist) {
            best = m->GetPos();
            bestDist = d;
        }
    }
    return best;
}

bool aiEnGroup::CanDamage(const XPOS& hex, myTable<bool>& table) const
{
    myList<XPOS> fire;
    for (const aiEnUnit* m : lstMembers) {
        fire.clear();
        pData->GetAvailFire(fire, m->GetUnit(), table, 0, false);
        for (const XPOS& p : fire)
            if (p == hex)
                return true;
    }
    return false;
}

bool aiEnGroup::CanBeDamaged(const aiEnUnit* unit, myTable<bool>& table) const
{
    myList<XPOS> fire;
    pData->GetAvailFire(fire, unit->GetUnit(), table, 0, false);
    for (const XPOS& p : fire)
        for (const aiEnUnit* m : lstMembers)
            if (m->GetPos() == p)
                return true;
    return false;
}

void aiEnGroup::ShowTask() const
{
    // Indexed by status, so the order must follow AI_ENGROUP_TYPE up to EG_DEFENDER. Group 4 with
    // status 0 shows as " G4:inv".
    static const char* const names[] = {"inv", "cmb", "act", "sbt", "trg", "brd", "dfn"};
    char text[32];
    std::snprintf(text, sizeof text, " G%d:%s", id, status >= 0 && status <= EG_DEFENDER ? names[status] : "");
    for (const aiEnUnit* m : lstMembers)
        if (m->GetUnit())
            m->GetUnit()->ChangeThoughts(text, false);
}

} // namespace Windows
