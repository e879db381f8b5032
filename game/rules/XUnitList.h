#pragma once
// Every unit of one game side, in order of addition. The list owns them.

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
    bool IsDead(const XUnit* unit) const;
    // Appends the units of the stream; read counts them.
    bool ReadUnits(XStream* s, int count, int& read);
    bool TransportsAgree(int count);
    // Destroys the units from first to the end.
    void DropFrom(iterator first);

    XGameData* pGameData;
};

} // namespace Windows
