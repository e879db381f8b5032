#pragma once
// Forms the enemy groups and marks their status, target and opponents.
// Short-lived: built on the stack for one update.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "include/helpers.h"

namespace Windows {

class XGameData;
class aiEnForces;
class aiEnGroup;
class aiEnUnit;
class aiManager;
class aiMyForces;

class aiGrouper {
public:
    aiGrouper(aiMyForces* my, aiEnForces* en, XGameData* data, const aiManager* manager)
        : pMyForces(my), pEnForces(en), pData(data), pManager(manager)
    {
    }

    // Groups the pending units into new current groups.
    void SelectGroups(myList<aiEnUnit*>& pending);
    void CondenseAround(myList<aiEnUnit*>& pending, aiEnGroup* group, myTable<bool>& table);
    void MarkActiveAndSaboteurGroups();
    void MarkBorderGroups();
    void MarkCombatGroups();
    void MarkInvaderGroups();

private:
    bool HasPlan(const class XCountry* country) const;
    // The hexes a pending unit can fire at, kept while SelectGroups runs
    // (the table and the units stand still meanwhile), sorted.
    const std::vector<int64_t>& FireOf(const aiEnUnit* unit, myTable<bool>& table);
    bool Reaches(const aiEnUnit* unit, const XPOS& hex, myTable<bool>& table);
    std::unordered_map<const aiEnUnit*, std::vector<int64_t>> mapFire;

    aiMyForces* pMyForces;
    aiEnForces* pEnForces;
    XGameData* pData;
    const aiManager* pManager;
};

} // namespace Windows
