/*
 * Holds the units of a game and finds them by id. The list keeps their order, and unitsByID is a
 * quick index over it; adding, removing and loading change the two together, so a unit must not be
 * pushed or erased on its own. Loading reads units one by one, registers those that stand on the
 * map, then checks that transports and passengers name each other. Remove hands the unit back to
 * the caller, while Destroy, DropFrom and RemoveDead delete what they take out.
 */
#include "game/rules/XUnitList.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnit.h"
#include "include/XSmartLog.h"
#include "include/stream.h"

namespace Windows {

namespace {

bool IsCityOrAircraft(const XUnit* unit)
{
    return unit->GetType() == U_CITY || (unit->m_info && unit->m_info->ability == UA_FLY);
}

} // namespace

void XUnitList::Add(XUnit* unit)
{
    if (!unit) {
        QV_ASSERT(unit);
        return;
    }
    push_back(unit);
    Index(unit);
}

void XUnitList::Index(XUnit* unit)
{
    // With two units of one id, emplace keeps the entry already there, so the later unit is listed
    // but not found by id.
    unitsByID.emplace((unsigned)unit->id, unit);
}

// Call this after the unit has left the list: the loop looks for another unit with the same id to
// take over the entry, and would find this very one if it were still there. The unit must still
// exist, since its id is read.
void XUnitList::Unindex(const XUnit* unit)
{
    const unsigned id = (unsigned)unit->id;
    const auto it = unitsByID.find(id);
    if (it == unitsByID.end() || it->second != unit)
        return;
    unitsByID.erase(it);
    for (XUnit* other : *this)
        if (other && (unsigned)other->id == id) {
            Index(other);
            return;
        }
}

XUnitList::iterator XUnitList::GetIterator(unsigned id)
{
    for (iterator it = begin(); it != end(); ++it)
        if (*it && (unsigned)(*it)->id == id)
            return it;
    return end();
}

XUnit* XUnitList::Remove(unsigned id)
{
    iterator it = GetIterator(id);
    if (it == end())
        return nullptr;
    XUnit* unit = *it;
    erase(it);
    Unindex(unit);
    return unit;
}

XUnit* XUnitList::Find(unsigned id) const
{
    if (id == 0)
        return nullptr;
    const auto it = unitsByID.find(id);
    return it != unitsByID.end() ? it->second : nullptr;
}

void XUnitList::GetUnits(myList<XUnit*>& out, COLOR c) const
{
    for (XUnit* unit : *this)
        if (unit && unit->GetColor() == c)
            out.push_back(unit);
}

// Each destructor clears the unit's hex on the logic map, so that map must still exist here.
void XUnitList::Destroy()
{
    for (XUnit* unit : *this)
        delete unit;
    clear();
    unitsByID.clear();
}

// Writes the count, then each id ahead of its unit's record. ReadUnits follows the same order and
// reads that id only to get past it.
bool XUnitList::Store(XStream* s) const
{
    if (!s || !WriteLE32(s, GetCount()))
        return false;
    for (const XUnit* unit : *this)
        if (!WriteLE32(s, unit->id) || !unit->Store(s))
            return false;
    return true;
}

bool XUnitList::Restore(XStream* s)
{
    int count = 0;
    if (!s || !ReadLE32(s, count)) {
        XSmartLog::WriteError("Unit list: the stream ends before the unit count");
        return false;
    }
    if (count < 0 || count > MAX_STORED_UNITS) {
        XSmartLog::WriteError("Unit list: bad unit count %d (at most %d)", count, MAX_STORED_UNITS);
        return false;
    }
    int read = 0;
    const bool whole = ReadUnits(s, count, read);
    // Units kept from a list cut short must agree as well.
    return TransportsAgree(read) && whole;
}

bool XUnitList::ReadUnits(XStream* s, int count, int& read)
{
    XLogicMap* map = pGameData ? pGameData->logic_map : nullptr;
    for (int i = 0; i < count; ++i) {
        int storedID = 0;
        if (!ReadLE32(s, storedID)) {
            XSmartLog::WriteError("Unit list: the stream ends at unit %d of %d", i + 1, count);
            return false;
        }
        XUnit* unit = new XUnit(s, pGameData, false);
        // Units read before a bad one stay in the list, and read tells the caller how many of them
        // to check.
        if (!unit->m_info) {
            delete unit;
            return false;
        }
        if (map && !unit->IsInside() && unit->GetType() != U_CITY) {
            const XPOS p = unit->GetPos();
            if (map->GetUnit(p.x, p.y))
                QV_assert_failed("!pGameData->logic_map->GetUnit( pUnit->GetPos().x, pUnit->GetPos().y )",
                                 __FILE__, __LINE__);
            map->SetUnit(p.x, p.y, unit);
        }
        push_back(unit);
        Index(unit);
        ++read;
    }
    return true;
}

// Every unit listed aboard a transport is aboard it, once, and every unit
// aboard is listed by its transport. Checked for the last `count` units;
// when they disagree those units are dropped, so that no transport moves a
// unit it does not hold.
bool XUnitList::TransportsAgree(int count)
{
    std::map<unsigned, const XUnit*> byID;
    for (const XUnit* unit : *this)
        byID.emplace((unsigned)unit->id, unit);
    auto find = [&byID](int id) {
        const auto it = byID.find((unsigned)id);
        return it != byID.end() ? it->second : nullptr;
    };
    iterator first = end();
    // The newly read units are the tail of the list: with 10 units and a count of 3, first is the
    // eighth. They may name units from before, as byID covers the whole list.
    std::advance(first, -count);
    for (iterator it = first; it != end(); ++it) {
        const XUnit* unit = *it;
        const XUnit* bad = nullptr;
        for (int i = 0; i < MAX_TRANSPORT && !bad; ++i) {
            const int id = unit->loaded[i];
            const XUnit* aboard = id ? find(id) : nullptr;
            // If transport 12 lists unit 7, then 7 must exist, be aboard, name 12 as its transport
            // and fill one slot only. The test after the loop asks the same from the passenger's
            // side.
            if (id && (!aboard || !aboard->IsInside() || aboard->transport_id != unit->id ||
                       std::count(unit->loaded, unit->loaded + MAX_TRANSPORT, id) != 1))
                bad = unit;
        }
        const XUnit* transport = unit->IsInside() ? find(unit->transport_id) : nullptr;
        if (unit->IsInside() &&
            (!transport || std::count(transport->loaded, transport->loaded + MAX_TRANSPORT,
                                      unit->id) != 1))
            bad = unit;
        if (bad) {
            XSmartLog::WriteError("Unit list: unit %d and its transport disagree on who is aboard",
                                  bad->id);
            DropFrom(first);
            return false;
        }
    }
    return true;
}

void XUnitList::DropFrom(iterator first)
{
    while (first != end()) {
        XUnit* unit = *first;
        first = erase(first);
        if (unit)
            Unindex(unit);
        delete unit;
    }
}

bool XUnitList::IsDead(const XUnit* unit) const
{
    // Cities and aircraft live on at 0 hit points and die below it; other units die at 0.
    return IsCityOrAircraft(unit) ? unit->hp_left < 0 : unit->hp_left < 1;
}

void XUnitList::RemoveDead(bool show)
{
    for (iterator it = begin(); it != end();) {
        XUnit* pUnit = *it;
        if (!pUnit) {
            QV_ASSERT(pUnit);
            ++it;
            continue;
        }
        if (!IsDead(pUnit)) {
            ++it;
            continue;
        }
        XSmartLog::WriteDebug("\t\t\t\t\tDEAD: %s (%d)", pUnit->GetUnitName(), pUnit->id);
        it = erase(it);
        Unindex(pUnit);
        XRulesDisplay* screen = XRulesDisplay::theDisplay;
        // The display is told only of units that stood on the map by themselves; cities, aircraft
        // and units aboard go without a command.
        if (show && screen && !IsCityOrAircraft(pUnit) && !pUnit->IsInside()) {
            COMMAND_DATA cmd;
            cmd.nCommand = CD_REMOVE;
            cmd.nExecutor = (unsigned)pUnit->id;
            cmd.fParam = 1.0f;
            screen->ExecuteCommand(&cmd);
        }
        delete pUnit;
    }
}

} // namespace Windows
