#pragma once
// Every own group of the computer player: forms them from the own units,
// creates, joins, splits and removes them, and stores them.

#include "game/ai/aiTypes.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class XStream;
class XUnit;
class aiMyGroup;
class aiMyUnit;
class aiMyVirtualGroup;
class aiPlan;

class aiMyForces {
public:
    aiMyForces();
    ~aiMyForces();
    aiMyForces(const aiMyForces&) = delete;
    aiMyForces& operator=(const aiMyForces&) = delete;

    // A mobile group for TSK_MOBILE, else a plain one; appended.
    aiMyGroup* CreateGroup(AI_TASK task, const XCountry* target, const XCountry* home);
    void CreateVirtualGroups(AI_VIRTUAL_GROUP_TYPE type);
    aiMyGroup* GetGroup(int id) const;
    void GetGroups(myList<aiMyGroup*>& out, bool withoutPlan = false, const XCountry* home = nullptr,
                   const XCountry* target = nullptr, AI_TASK task = TSK_ANY,
                   AI_VIRTUAL_GROUP_TYPE type = VG_ANY, AI_DUTY duty = DT_ANY) const;
    void GetVirtualGroups(myList<aiMyGroup*>& out, AI_VIRTUAL_GROUP_TYPE type) const;
    aiMyVirtualGroup* GetFreeVirtualGroup(const XCountry* country, const aiPlan* plan) const;
    // A new virtual group with all of the base's value above `value`.
    aiMyVirtualGroup* SeparateGroup(aiMyVirtualGroup* base, int value);
    void Join(aiMyGroup* keeper, aiMyGroup* joiner);
    void Remove(aiMyGroup* group);
    // Forms groups from the own units; the first pending unit seeds each.
    void Group(const myList<XUnit*>& units);
    void DismissGroups();
    void RemoveDegenerateGroups();
    void RemoveNotUsedVirtualGroups();
    void RemoveVirtualGroups(AI_VIRTUAL_GROUP_TYPE type);
    void RemoveDead();
    void UpdateTask();
    void ShowTask() const;

    void Save(XStream& s) const;
    // False, with the forces left empty, on a short or corrupt record; the
    // player that reads it writes the one error line.
    bool Load(XStream& s);

    const myList<aiMyGroup*>& Groups() const { return lstGroups; }
    // The id the next group gets.
    int NextID() const { return nNextID; }

    static XGameData* pData;

private:
    void Clear();
    // The counter is read, then incremented.
    int TakeID() { return nNextID++; }
    // No unit is a member of two groups.
    bool EachUnitOnce() const;
    aiMyVirtualGroup* CreateVirtualGroup(AI_VIRTUAL_GROUP_TYPE type, const XCountry* country);
    // Pulls the pending units that the group reaches or that reach it.
    void CondenseAround(myList<aiMyUnit*>& pending, aiMyGroup* group, myTable<bool>& table);
    const XCountry* CountryAt(const XPOS& p) const;

    myList<aiMyGroup*> lstGroups;
    // Group ids are this player's own: another player's groups, or its
    // loading, never touch them.
    int nNextID = 0;
};

// The duty a unit's ability calls for; `otherwise` for other abilities.
AI_DUTY DutyFor(UNIT_ABILITY ability, AI_DUTY otherwise);

} // namespace Windows
