#pragma once
// A land transport with the units meant to ride in it. The transport is
// the first member; units that leave the group wait in the free list until
// the plan takes them back into ordinary groups.

#include <initializer_list>
#include <utility>

#include "game/ai/aiMyGroup.h"

namespace Windows {

class aiMove;

class aiMyMobileGroup : public aiMyGroup {
public:
    aiMyMobileGroup(int id, const XCountry* target, const XCountry* home);
    // Free units nobody took over go with the group.
    ~aiMyMobileGroup() override;

    void Add(aiMyUnit* unit) override;
    void Remove(aiMyUnit* unit) override;
    // The transport's turns, the horizon unused.
    double GetTurnsWithin(const myTable<bool>& goals, const myTable<bool>& prohibited, double horizon) const override;
    using aiMyGroup::Add;

    bool IsComplete() const;
    aiMyUnit* GetTransport() const { return pTransport; }
    void GetPassangers(myList<aiMyUnit*>& out) const;
    void MoveFreeUnitsTo(myList<aiMyUnit*>& out);
    void DropLatecomers();

    // The next manoeuvre: a joint move over the units of
    // GetManeuverUnits() whose parent is their root; the caller executes
    // it and deletes both. None when there is nothing to do.
    aiMove* GetManeuver(const myTable<bool>& prohibited, const myTable<bool>& soft, const myTable<int>& damage);
    // The units the last manoeuvre's move refers to, by index.
    const myVector<aiMyUnit*>& GetManeuverUnits() const { return vecManeuverUnits; }

    aiMyUnit* GetUnitToLoad(const myTable<bool>& prohibited, const myTable<bool>& soft, const myTable<int>& damage);
    aiMyUnit* GetUnitToUnload() const;
    aiMove* CloseUp(aiMyUnit* unit, const myTable<bool>& prohibited);
    aiMove* Load(aiMyUnit* unit);
    aiMove* Unload(const myTable<bool>& prohibited, const myTable<bool>& soft);
    aiMove* Drive(const myTable<bool>& prohibited, const myTable<bool>& soft, const myTable<int>& damage);
    aiMove* AlarmDrop(const myTable<bool>& prohibited, const myTable<bool>& soft, const myTable<int>& damage);

    myList<aiMyUnit*> lstFree;

private:
    // A joint move of the members in which the given units take new hexes.
    aiMove* MakeMove(std::initializer_list<std::pair<const aiMyUnit*, XPOS>> moves);
    // The smallest goal level the search reaches clearly sooner than the
    // next one; -1 for none. `cost` gets the cost to that level.
    template <class Search>
    int ChosenLevel(const aiMyUnit* unit, bool widen, bool orEqual, const myTable<bool>& prohibited,
                    const myTable<bool>& soft, Search search, int& cost) const;
    void Leave(aiMyUnit* unit);

    aiMyUnit* pTransport = nullptr;
    myVector<aiMyUnit*> vecManeuverUnits;
};

} // namespace Windows
