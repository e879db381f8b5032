/*
 * Keeps one land transport and its passengers as a group whose size is bounded by the transport's
 * capacity and whose travel time is the transport's alone. Passengers not yet aboard can be split
 * off into a free list, which owns them until a caller takes them over or the group is destroyed.
 */
#include "game/ai/aiMyMobileGroup.h"

#include "Shared/Elements/QVAssert.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"

namespace Windows {

aiMyMobileGroup::aiMyMobileGroup(int groupID, const XCountry* target, const XCountry* home)
    : aiMyGroup(groupID, TSK_MOBILE, target, home)
{
}

aiMyMobileGroup::~aiMyMobileGroup()
{
    delete_all_from_stlc(lstFree);
}

void aiMyMobileGroup::Add(aiMyUnit* unit)
{
    if (unit->GetKind() == UK_LTRN) {
        if (pTransport)
            QV_assert_failed("! pTransport", "aiMyMobileGroup", __LINE__);
        pTransport = unit;
    } else if (IsComplete()) {
        QV_assert_failed("! IsComplete()", "aiMyMobileGroup", __LINE__);
    }
    aiMyGroup::Add(unit);
}

void aiMyMobileGroup::Remove(aiMyUnit* unit)
{
    if (pTransport && unit->GetID() == pTransport->GetID())
        pTransport = nullptr;
    aiMyGroup::Remove(unit);
}

// The extra one counts the transport itself: capacity 2 is complete at three members. Without a
// transport capacity is 0, so a single member already completes the group, and the transport has
// to be added before a second unit.
bool aiMyMobileGroup::IsComplete() const
{
    const XUnit* t = pTransport ? pTransport->GetUnit() : nullptr;
    const int capacity = t && t->m_info ? t->m_info->capacity : 0;
    return static_cast<int>(lstMembers.size()) >= capacity + 1;
}

void aiMyMobileGroup::GetPassangers(myList<aiMyUnit*>& out) const
{
    if (lstMembers.empty()) {
        QV_assert_failed("! lstMembers.empty()", "aiMyMobileGroup", __LINE__);
        return;
    }
    // Relies on the transport standing first in the list.
    out.insert(out.end(), std::next(lstMembers.begin()), lstMembers.end());
}

void aiMyMobileGroup::MoveFreeUnitsTo(myList<aiMyUnit*>& out)
{
    // Splicing empties the free list, so the destructor no longer deletes these units.
    out.splice(out.end(), lstFree);
}

void aiMyMobileGroup::DropLatecomers()
{
    // Iterates over a copy, since Remove changes the member list.
    myList<aiMyUnit*> passengers;
    GetPassangers(passengers);
    for (aiMyUnit* p : passengers)
        if (!p->IsInside()) {
            Remove(p);
            lstFree.push_back(p);
        }
}

double aiMyMobileGroup::GetTurnsWithin(const myTable<bool>& goals, const myTable<bool>& prohibited, double) const
{
    if (!pTransport)
        return AI_UNREACHED;
    myList<PandR> path;
    const int c = pData->GetOptimalPathAndCost(path, pTransport->GetUnit(), goals, pTransport->GetMP(100),
                                               prohibited);
    return c == IMPASSABLE_COST ? AI_UNREACHED : pTransport->GetTurnsNeeded(c);
}

} // namespace Windows
