#pragma once
// The enemy groups: formed anew at every enemy update and matched to the
// previous ones so that a group that stays together keeps its id.

#include "game/ai/aiTypes.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class XStream;
class XUnit;
class aiEnGroup;
class aiEnUnit;
class aiManager;

class aiEnForces {
public:
    aiEnForces();
    ~aiEnForces();
    aiEnForces(const aiEnForces&) = delete;
    aiEnForces& operator=(const aiEnForces&) = delete;

    aiEnGroup* CreateGroup(AI_ENGROUP_TYPE status, const XCountry* home, const XCountry* target);
    aiEnGroup* GetGroup(int id) const;
    void GetGroups(myList<aiEnGroup*>& out, const XCountry* target, const XCountry* home) const;
    void GetInvaders(myList<aiEnGroup*>& out, const XCountry* country) const;
    void GetUnits(myList<aiEnUnit*>& out) const;
    aiEnUnit* GetUnit(const XUnit* unit) const;
    aiEnGroup* GetGroupFor(const XUnit* unit) const;
    // Regroups the enemy units; a group whose units again form one group,
    // and no other, keeps its id and object.
    void UpdateGroups(const aiManager* manager, const myList<XUnit*>& units);
    void UpdateUnits();
    void RemoveDead();
    void ShowTask() const;

    void Save(XStream& s) const;
    // False, with the forces left empty, on a short or corrupt record; the
    // player that reads it writes the one error line.
    bool Load(XStream& s);

    const myList<aiEnGroup*>& Groups() const { return lstGroups; }
    const myList<aiEnGroup*>& Retired() const { return lstRetired; }
    // The id the next group gets.
    int NextID() const { return nNextID; }

    static XGameData* pData;

private:
    friend class aiGrouper;
    void Clear();
    void MatchAncestors();

    myList<aiEnGroup*> lstRetired;
    myList<aiEnGroup*> lstGroups;
    // This player's own counter, as for the own groups.
    int nNextID = 0;
};

} // namespace Windows
