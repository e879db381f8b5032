/*
 * Tells which hexes a side may not enter, from eight kept tables keyed by side, blocking rule and
 * country flag. Get finds or claims a slot and works out the blocked countries afresh. It then
 * either judges again the hexes whose units changed since the slot's stamp, or rebuilds the whole
 * table. Build copies that result into the caller's table.
 */
#include "game/rules/XProhibitedTables.h"

#include "game/rules/CellHash.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

// A unit without an info record counts as one that cannot move.
bool HasNoMovement(const XUnit* unit)
{
    return !unit->m_info || unit->m_info->mp == 0;
}

bool IsBlockingUnit(const XUnit* unit, XProhibitedTables::BLOCKING_RULE rule, COLOR c)
{
    if (!unit)
        return false;
    switch (rule) {
    case XProhibitedTables::BR_ANY_UNIT:
        return true;
    case XProhibitedTables::BR_FOREIGN_OR_FIXED:
        // The side matters for this rule alone: its own units leave the hex open as long as they
        // have movement points.
        return unit->GetColor() != c || HasNoMovement(unit);
    case XProhibitedTables::BR_FIXED:
        return HasNoMovement(unit);
    }
    return false;
}

} // namespace

void XProhibitedTables::Clear()
{
    for (Kept& k : aKept)
        k = Kept();
}

XProhibitedTables::Kept& XProhibitedTables::Find(COLOR c, BLOCKING_RULE rule,
                                                 bool blockCountries)
{
    Kept* oldest = &aKept[0];
    for (Kept& k : aKept) {
        if (k.used && k.color == c && k.rule == rule && k.blockCountries == blockCountries)
            return k;
        // A free slot beats any used one; among used slots the lowest lastUse goes. With uses 5, 3
        // and 9 the slot last used at 3 is given up.
        if (!k.used || (oldest->used && k.lastUse < oldest->lastUse))
            oldest = &k;
    }
    *oldest = Kept();
    oldest->color = c;
    oldest->rule = rule;
    oldest->blockCountries = blockCountries;
    return *oldest;
}

// A secret ally is never entered before it is disclosed or attacked, nor a
// country that takes no part in the game.
void XProhibitedTables::BlockedCountries(const XGameData& gd, COLOR c, bool blockCountries,
                                         CountryMask& out)
{
    out.fill(false);
    if (!blockCountries)
        return;
    for (int id = 1; id < XCountryList::SLOT_COUNT; ++id) {
        const XCountry* country = gd.GetCountry(id);
        out[(size_t)id] = country && (country->bDisabled != 0 ||
                                      (country->isHiddenAlly(c) && country->isVirgin()));
    }
}

// The test for a single hex, used to patch a table. It must agree with the loop in Rebuild, or a
// patched table would differ from a rebuilt one.
bool XProhibitedTables::Prohibited(const XGameData& gd, const Kept& k, int x, int y)
{
    if (IsBlockingUnit(k.map->GetUnit(x, y), k.rule, k.color))
        return true;
    if (!k.blockCountries || !k.map->IsValidXY(x, y))
        return false;
    const int id = gd.GetTerritoryID(x, y);
    return id > 0 && id < XCountryList::SLOT_COUNT && k.blocked[(size_t)id];
}

void XProhibitedTables::Rebuild(const XGameData& gd, Kept& k)
{
    const XLogicMap* map = k.map;
    const int w = map->GetWidth();
    const int h = map->GetHeight();
    // Old contents need no clearing, since the loop below writes every cell.
    if (k.table.width() != w || k.table.height() != h)
        k.table.resize(w, h);
    // When no country is blocked, the territory lookups are skipped for the whole map.
    bool anyBlocked = false;
    for (const bool b : k.blocked)
        anyBlocked = anyBlocked || b;
    // Prohibited cell by cell, with the territory read from the map and the
    // rules asked only for a coastal sea hex of no country.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool out = IsBlockingUnit(map->GetUnit(x, y), k.rule, k.color);
            if (!out && anyBlocked && map->IsValidXY(x, y)) {
                const XPOS p(x, y);
                int id = map->GetTerritory(p);
                if (id == 0 && map->GetTerrain(p) == T_COASTAL_SEA)
                    id = gd.GetTerritoryID(x, y);
                out = id > 0 && id < XCountryList::SLOT_COUNT && k.blocked[(size_t)id];
            }
            k.table(x, y) = out;
        }
}

const myTable<bool>& XProhibitedTables::Get(const XGameData& gd, COLOR c, BLOCKING_RULE rule,
                                            bool blockCountries)
{
    Kept& k = Find(c, rule, blockCountries);
    k.used = true;
    k.lastUse = ++nUses;
    CountryMask blocked;
    BlockedCountries(gd, c, blockCountries, blocked);
    const XLogicMap* map = gd.logic_map;
    myList<XPOS> changed;
    // The map is compared first, so a stamp is only ever used with the map it came from. A newly
    // claimed slot has a null map and is therefore rebuilt.
    if (k.map != map || blocked != k.blocked ||
        !map->GetUnitChangesSince(k.unitStamp, changed)) {
        k.map = map;
        k.blocked = blocked;
        Rebuild(gd, k);
    } else {
        for (const XPOS& p : changed)
            k.table(p.x, p.y) = Prohibited(gd, k, p.x, p.y);
    }
    // Taken after either branch, so the next call asks only for later unit changes.
    k.unitStamp = map->GetUnitStamp();
    return k.table;
}

void XProhibitedTables::Build(const XGameData& gd, myTable<bool>& table, COLOR c,
                              BLOCKING_RULE rule, bool blockCountries)
{
    CopyCells(table, Get(gd, c, rule, blockCountries));
}

} // namespace Windows
