#pragma once
// One group of enemy units, formed anew at every enemy update; a group that
// stays the same group keeps its id and its object.

#include "game/ai/aiTypes.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class XStream;
class XUnit;
class aiEnUnit;
class aiMyGroup;

class aiEnGroup {
public:
    // The id comes from the enemy forces that make the group.
    aiEnGroup(int id, AI_ENGROUP_TYPE status, const XCountry* home, const XCountry* target);
    ~aiEnGroup();
    aiEnGroup(const aiEnGroup&) = delete;
    aiEnGroup& operator=(const aiEnGroup&) = delete;

    // Inserts before the first member of lower value.
    void Add(aiEnUnit* unit);
    void Add(XUnit* unit);
    // Members aboard a transport are left out: the transport counts them.
    int GetValue() const;
    bool IsMember(const XUnit* unit) const;
    void RemoveDead();
    XPOS GetCenter() const;
    bool CanDamage(const XPOS& hex, myTable<bool>& table) const;
    bool CanBeDamaged(const aiEnUnit* unit, myTable<bool>& table) const;
    void ShowTask() const;

    int GetID() const { return id; }
    bool IsAlive() const { return alive != 0; }

    static XGameData* pData;

    int id;
    AI_ENGROUP_TYPE status;
    const XCountry* pTarget;
    const XCountry* pHome;
    int alive = 1;
    myList<aiEnUnit*> lstMembers;
    myList<aiMyGroup*> lstOpponents;
};

} // namespace Windows
