#pragma once
// A land transport with the units meant to ride in it. The transport is
// the first member; units that leave the group wait in the free list until
// the plan takes them back into ordinary groups.

#include "game/ai/aiMyGroup.h"

namespace Windows {

class aiMove;

class aiMyMobileGroup : public aiMyGroup {
public:
    aiMyMobileGroup(const XCountry* target, const XCountry* home);
    // Free units nobody took over go with the group.
    ~aiMyMobileGroup() override;

    void Add(aiMyUnit* unit) override;
    void Remove(aiMyUnit* unit) override;
    double GetTurnsTo(const myTable<bool>& goals, const myTable<bool>& prohibited) const override;
    using aiMyGroup::Add;

    bool IsComplete() const;
    aiMyUnit* GetTransport() const { return pTransport; }
    void GetPassangers(myList<aiMyUnit*>& out) const;
    void MoveFreeUnitsTo(myList<aiMyUnit*>& out);
    void DropLatecomers();

    myList<aiMyUnit*> lstFree;

private:
    aiMyUnit* pTransport = nullptr;
};

} // namespace Windows
