#pragma once
// Every unit of one game side, in order of addition. The list owns them.
// Units are added and removed only through this class, which keeps an index
// of them by id.

#include <unordered_map>

#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

class XGameData;
class XStream;
class XUnit;

class XUnitList : public myList<XUnit*> {
public:
    explicit XUnitList(XGameData* gd) : pGameData(gd) {}
    XUnitList(const XUnitList&) = delete;
    XUnitList& operator=(const XUnitList&) = delete;

    void Add(XUnit* unit);
    // Unlinks the first unit with the id without destroying it.
    XUnit* Remove(unsigned id);
    // None for id 0 or an unknown id.
    XUnit* Find(unsigned id) const;
    // end() when absent.
    iterator GetIterator(unsigned id);
    // Appends the units of colour c in list order.
    void GetUnits(myList<XUnit*>& out, COLOR c) const;
    int GetCount() const { return (int)size(); }
    // Destroys every unit and empties the list.
    void Destroy();

    // An int32 count, then per unit its id and its record. Restore appends
    // and registers the units on the map; false on a bad stream, with the
    // units read so far kept, and false with none of them kept when
    // transports and the units aboard them disagree.
    bool Store(XStream* s) const;
    bool Restore(XStream* s);

    // Removes and destroys the units that have fallen; with `show` the game
    // screen removes their models.
    void RemoveDead(bool show);

    // The most units a stored list may hold.
    static const int MAX_STORED_UNITS = 16384;

private:
    using Base = myList<XUnit*>;
    // The list's own changes only: they keep the index.
    using Base::assign;
    using Base::clear;
    using Base::emplace;
    using Base::emplace_back;
    using Base::emplace_front;
    using Base::erase;
    using Base::insert;
    using Base::merge;
    using Base::pop_back;
    using Base::pop_front;
    using Base::push_back;
    using Base::push_front;
    using Base::remove;
    using Base::remove_if;
    using Base::resize;
    using Base::reverse;
    using Base::sort;
    using Base::splice;
    using Base::swap;
    using Base::unique;

    // The index holds the first unit of the list with each id.
    void Index(XUnit* unit);
    // After the unit left the list.
    void Unindex(const XUnit* unit);

    bool IsDead(const XUnit* unit) const;
    // Appends the units of the stream; read counts them.
    bool ReadUnits(XStream* s, int count, int& read);
    bool TransportsAgree(int count);
    // Destroys the units from first to the end.
    void DropFrom(iterator first);

    XGameData* pGameData;
    std::unordered_map<unsigned, XUnit*> unitsByID;
};

} // namespace Windows
