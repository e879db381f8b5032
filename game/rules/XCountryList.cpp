/*
 * Owns the countries in an array indexed by id and translates between ids, stored slots and city
 * ids. Restore replaces the whole contents from a stream, and RestoreFromMap first brings a map
 * file's stream to the right place for it. Init comes after loading: it walks the side's logic map
 * and hands each hex to the country it belongs to, so both the map and the countries must be there
 * already.
 */
#include <cstdint>
#include <cstdlib>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XMap.h"
#include "include/XSmartLog.h"
#include "include/stream.h"

namespace Windows {

namespace {

// Bounds the search in GetRandomCountry, which would otherwise never end when no country matches.
const int RANDOM_DRAWS = 100000;
// The city id of slot 254: 13000 + 254 * 256 = 78024.
const int LAST_CITY_ID = XCountryList::FIRST_CITY_ID +
                         (XCountryList::SLOT_COUNT - 1) * XCountryList::CITY_ID_STEP;

} // namespace

XCountryList::XCountryList()
{
    // The slots must be null before anything else runs, since Clear and SetCountry delete whatever
    // a slot holds.
    for (XCountry*& c : pCountries)
        c = nullptr;
}

XCountryList::~XCountryList()
{
    Clear();
}

void XCountryList::Clear()
{
    for (XCountry*& c : pCountries)
        SAFE_DELETE(c);
}

XCountry* XCountryList::operator[](int id) const
{
    if (id < 0 || id >= SLOT_COUNT)
        return nullptr;
    return pCountries[id];
}

bool XCountryList::SetCountry(int id, XCountry* c)
{
    if (id < 1 || id >= SLOT_COUNT)
        return false;
    // Putting back the country already in the slot must not delete it. A null c empties the slot.
    if (pCountries[id] != c)
        delete pCountries[id];
    pCountries[id] = c;
    if (c)
        c->nID = (unsigned)id;
    return true;
}

int XCountryList::Store(XStream* stream) const
{
    if (!stream)
        return 0;
    // Each slot is written as a presence word, followed by the record if there is a country. Slot
    // 0 is included, so the reader can count on 255 presence words.
    for (const XCountry* c : pCountries) {
        if (!WriteLE32(stream, c ? 1 : 0))
            return 0;
        if (c && !c->Store(stream))
            return 0;
    }
    return 1;
}

int XCountryList::RestoreSlot(XStream* stream, int slot)
{
    int present = 0;
    if (!ReadLE32(stream, present)) {
        XSmartLog::WriteError("Country list: the stream ends before slot %d", slot);
        return 0;
    }
    if (!present)
        return 1;
    XCountry* c = new XCountry();
    // The slot owns the country before its record is read, so after a failed read the next Clear
    // still frees it.
    pCountries[slot] = c;
    c->nID = (unsigned)slot;
    if (!c->Restore(stream)) {
        XSmartLog::WriteError("Country list: can't read the country in slot %d", slot);
        return 0;
    }
    return 1;
}

int XCountryList::Restore(XStream* stream)
{
    // The old countries go even when the stream turns out to be null.
    Clear();
    if (!stream)
        return 0;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (!RestoreSlot(stream, slot))
            return 0;
    }
    // A country stored in slot 0 has to be read to keep the stream in step, but it is then dropped
    // because id 0 means no country.
    SAFE_DELETE(pCountries[0]);
    return 1;
}

// Hexes are appended to lists that are not cleared first, so a second call on the same countries
// would enter each hex twice.
void XCountryList::Init(XGameData* gd)
{
    const XLogicMap* map = gd->logic_map;
    for (int y = 0; y < map->GetHeight(); ++y) {
        for (int x = 0; x < map->GetWidth(); ++x) {
            if (!map->IsValidXY(x, y))
                continue;
            // A hex that belongs to nobody has territory 0, and the empty slot 0 makes it drop out
            // here.
            XCountry* c = (*this)[gd->GetTerritoryID(x, y)];
            if (!c)
                continue;
            if (map->GetTerrain(XPOS(x, y)) == T_COASTAL_SEA)
                c->lstCoast.push_back(XPOS(x, y));
            else
                c->lstLand.push_back(XPOS(x, y));
        }
    }
}

int XCountryList::RestoreFromMap(const char* map_name)
{
    XMap map;
    if (!map.Assign(map_name))
        return 0;
    XFileStream* stream = map.GetLogicMapStream();
    if (!stream)
        return 0;
    // A scratch map only moves the stream past the logic section.
    XLogicMap* scratch = new XLogicMap();
    // If the logic map fails to load, the result stays 0 and the present countries are kept; once
    // Restore starts, they are gone whatever the outcome.
    int ok = 0;
    if (scratch->Load(stream))
        ok = Restore(stream);
    else
        XSmartLog::WriteError("Map '%s': can't read the logic map", map_name);
    delete scratch;
    delete stream;
    return ok;
}

int XCountryList::GetCityID(const XCountry* pCountry)
{
    if (!pCountry) {
        QV_assert_failed("pCountry", __FILE__, __LINE__);
        return FIRST_CITY_ID;
    }
    return GetCityID(pCountry->nID);
}

int XCountryList::GetCityID(unsigned cid)
{
    if (cid == 0)
        QV_assert_failed("cid", __FILE__, __LINE__);
    // Country 1 becomes 13256 and country 2 becomes 13512; GetCountryByCityID reverses this.
    return (int)cid * CITY_ID_STEP + FIRST_CITY_ID;
}

XCountry* XCountryList::GetCountryByCityID(int id) const
{
    // The lowest id let through is 13256, so 13000, which would lead to slot 0, is refused.
    if (id <= FIRST_CITY_ID + CITY_ID_STEP - 1 || id > LAST_CITY_ID)
        return nullptr;
    // Only exact steps are city ids: 13300 leaves a remainder of 44 and gives none.
    if ((id - FIRST_CITY_ID) % CITY_ID_STEP != 0)
        return nullptr;
    return pCountries[(id - FIRST_CITY_ID) / CITY_ID_STEP];
}

void XCountryList::GetCountries(myList<XCountry*>& out) const
{
    for (int id = 1; id < SLOT_COUNT; ++id) {
        if (pCountries[id])
            out.push_back(pCountries[id]);
    }
}

int XCountryList::GetCountryCount() const
{
    int n = 0;
    for (int id = 1; id < SLOT_COUNT; ++id)
        n += pCountries[id] ? 1 : 0;
    return n;
}

int XCountryList::GetHiddenAllyCount(COLOR c) const
{
    int n = 0;
    for (int id = 1; id < SLOT_COUNT; ++id)
        n += pCountries[id] && pCountries[id]->isHiddenAlly(c) ? 1 : 0;
    return n;
}

XCountry* XCountryList::GetRandomCountry(ECON_TYPE type, COLOR c) const
{
    for (int i = 0; i < RANDOM_DRAWS; ++i) {
        // Empty slots are drawn as well and simply cost a try, so matching countries have
        // practically equal chances. With c as NONE this picks a country that has no secret ally.
        XCountry* p = pCountries[rand() % SLOT_COUNT];
        if (p && p->nEconType == type && p->colSecretAlly == c)
            return p;
    }
    return nullptr;
}

} // namespace Windows
