// Aviation bases of one side's game data: the planes standing on the strips
// of capitals and carriers, their reach, bombing and changing base.

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "game/rules/XUnitTypes.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// Planes fly a tenth of a fighter's movement to change base, and half that
// to bomb and come back.
int TransferReach()
{
    // Integer division drops the remainder: with 95 movement points a plane may change base over 9
    // hexes, not 9.5.
    return _units_data[U_FIGHTER].mp / 10;
}

int BombReach()
{
    // The result counts hexes one way. With 70 points a plane bombs up to 3 hexes off, while
    // TransferReach gives it 7. GetPotentialAttackersFromEnemies repeats this formula, so change
    // both together.
    return _units_data[U_FIGHTER].mp / 20;
}

// The strips of one base: a capital's or a unit's. No strips: no base.
struct Strips {
    // FindStrips sets at most one of country and unit. The methods test country first and treat
    // unit as the other case.
    XCountry* country = nullptr;
    XUnit* unit = nullptr;
    // Points at the base's own data, so a write through it changes the base, even from a const
    // Strips. For a plane, 0 means ready, 1 has bombed, 2 has arrived by transfer this turn.
    unsigned char* action = nullptr;
    // Stays 0 when the id matches nothing. Loops over the strips then do nothing and Occupied
    // answers false.
    int count = 0;

    bool IsBase() const { return country || IsCarrier(unit); }
    bool Occupied(int s) const
    {
        // Also guards the pointers: with no country and no unit, count is 0, so the function
        // returns here before unit is used.
        if (s < 0 || s >= count)
            return false;
        return country ? country->capital.bStrip[s] != 0 : unit->bStrip[s];
    }
    void SetOccupied(int s, bool on)
    {
        // There is no range check here as in Occupied. The caller must have tested s against count
        // and know that a country or unit was found.
        if (country)
            country->capital.bStrip[s] = on ? 1 : 0;
        else
            unit->bStrip[s] = on;
    }
    // With actedOnly set, planes that bombed and planes that arrived both count, as any action but
    // 0 passes.
    int Planes(bool actedOnly) const
    {
        int planes = 0;
        for (int s = 0; s < count; ++s)
            if (Occupied(s) && (!actedOnly || action[s] != 0))
                ++planes;
        return planes;
    }
    // The strip of the n-th plane, or -1.
    int PlaneStrip(int n) const
    {
        // Planes are numbered from 0 over the occupied strips only, since k moves on just for
        // those. With planes on strips 1 and 3, plane 1 is on strip 3. Once strip 1 is empty, the
        // plane on strip 3 becomes plane 0, so a plane number doesn't outlast a transfer.
        for (int s = 0, k = 0; s < count; ++s)
            if (Occupied(s) && k++ == n)
                return s;
        return -1;
    }
    XPOS Pos() const
    {
        if (country)
            return country->capital.capital_position[0];
        // A missing base gives a position off the map rather than an error.
        return unit ? unit->GetPos() : XPOS(-1, -1);
    }
    COLOR Color() const
    {
        if (country)
            return country->colCapitalColor;
        return unit ? unit->GetColor() : NONE;
    }
};

// A unit that is no carrier is reported and its own strips are used.
Strips FindStrips(const XGameData& gd, unsigned base, bool report = true)
{
    Strips s;
    // Capitals are looked up first, so an id that names a city is never sought among the units.
    s.country = gd.country_list->GetCountryByCityID((int)base);
    if (s.country) {
        s.action = s.country->capital.nPlanesAction;
        s.count = MAX_CITY_PLANES;
        return s;
    }
    s.unit = gd.GetUnit(base);
    if (!s.unit)
        return s;
    // Callers that only ask whether an id is a base pass report as false, since an ordinary unit
    // is then a normal answer.
    if (report && !IsCarrier(s.unit))
        QV_assert_failed("_unit && _unit->IsCarrier()", __FILE__, __LINE__);
    // The count is set for any unit, carrier or not. A count above 0 is therefore no proof of a
    // base; IsBase has to be asked for that.
    s.action = s.unit->nPlanesAction;
    s.count = MAX_CARRIER_PLANES;
    return s;
}

const char* ColorWord(COLOR c)
{
    switch (c) {
    case RED: return "RED";
    case GREEN: return "GREEN";
    default: return "NONE!!!INCREDIBLE!!!";
    }
}

// The destination takes one more plane of colour c.
bool HasRoomFor(const Strips& to, COLOR c)
{
    // IsBase comes first because a unit that is no carrier also has a colour and a strip count. A
    // plane takes up room whatever its action.
    return to.IsBase() && to.Color() == c && to.Planes(false) < to.count;
}

} // namespace

// ---------------------------------------------------------------- counting

int XGameData::GetPlanesActedForBase(unsigned base) const
{
    return FindStrips(*this, base).Planes(true);
}

// Returns a plane number, not a strip. With planes on strips 1 and 3 and the first one used, the
// answer is 1, which GetStripNo turns into strip 3. The answer is -1 when no plane is ready.
int XGameData::GetFirstReadyPlaneForBase(unsigned base) const
{
    const Strips s = FindStrips(*this, base);
    for (int strip = 0, n = 0; strip < s.count; ++strip) {
        if (!s.Occupied(strip))
            continue;
        if (s.action[strip] == 0)
            return n;
        ++n;
    }
    return -1;
}

// Turns a plane number into a strip. A number with no plane behind it is logged, so code that
// merely probes uses PlaneStrip directly.
int XGameData::GetStripNo(unsigned base, int n) const
{
    const int strip = FindStrips(*this, base).PlaneStrip(n);
    if (strip < 0)
        XSmartLog::WriteError("Aviation not found based[%d], plane[%d]", (int)base, n);
    return strip;
}

int XGameData::GetFreeStrip(unsigned base) const
{
    // A base without planes has its first strip free, so no search is needed.
    // GetPlanesTotalForBase also gives 0 for an id that is no base, so a 0 from here doesn't show
    // that the base exists.
    if (GetPlanesTotalForBase((int)base) == 0)
        return 0;
    const Strips s = FindStrips(*this, base);
    for (int strip = 0; strip < s.count; ++strip)
        if (!s.Occupied(strip))
            return strip;
    // Here -1 means that every strip is taken.
    return -1;
}

int XGameData::GetPlayersPlanesTotal(COLOR c) const
{
    int total = 0;
    // Country ids start at 1. The colour of the capital decides whose planes these are.
    for (int id = 1; id <= LAST_COUNTRY_ID; ++id) {
        const XCountry* country = GetCountry(id);
        if (!country || country->colCapitalColor != c)
            continue;
        const int nPlanes = GetPlanesNumber(id);
        if (nPlanes < 0 || nPlanes > MAX_CITY_PLANES)
            QV_assert_failed("nPlanes >= 0 && nPlanes <= MAX_CITY_PLANES", __FILE__, __LINE__);
        total += nPlanes;
    }
    for (const XUnit* unit : *all_units) {
        if (!IsCarrier(unit) || unit->GetColor() != c || unit->hp_left <= 0)
            continue;
        const int nPlanes = GetPlanesTotalForBase(unit->GetID());
        if (nPlanes < 0 || nPlanes > MAX_CARRIER_PLANES)
            QV_assert_failed("nPlanes >= 0 && nPlanes <= MAX_CARRIER_PLANES", __FILE__, __LINE__);
        total += nPlanes;
    }
    return total;
}

// ---------------------------------------------------------------- the base

bool XGameData::IsBase(unsigned id) const
{
    // Asks without reporting, because a plain unit's id is a fair question here.
    return FindStrips(*this, id, false).IsBase();
}

XPOS XGameData::GetBasePos(unsigned base) const
{
    return FindStrips(*this, base).Pos();
}

COLOR XGameData::GetBaseColor(unsigned base) const
{
    return FindStrips(*this, base).Color();
}

int XGameData::GetPlaneAction(unsigned base, int strip) const
{
    const Strips s = FindStrips(*this, base);
    // The -1 keeps an empty or out of range strip apart from 0, which is a plane that is ready.
    return s.Occupied(strip) ? s.action[strip] : -1;
}

void XGameData::SetBombAction(unsigned base, int strip)
{
    const Strips s = FindStrips(*this, base);
    // The strip comes from a stored record: never mark outside the base.
    if (strip < 0 || strip >= s.count) {
        XSmartLog::WriteError("Aviation not found based[%d], strip[%d]", (int)base, strip);
        return;
    }
    // From now on GetFirstReadyPlaneForBase passes this plane over, but the form of
    // CanTransferPlanes without a strip still lets it change base.
    s.action[strip] = 1;
}

// ---------------------------------------------------------------- transfer

int XGameData::TransferPlanes(unsigned from, int n, unsigned to, int strip, bool unselect)
{
    // The source is given as a plane number, the destination as a strip. The result is the strip
    // the plane left, or -1 when nothing was changed.
    const int old = GetStripNo(from, n);
    if (old < 0 || from == to || to == 0)
        return -1;
    Strips source = FindStrips(*this, from);
    Strips destination = FindStrips(*this, to);
    // Checked before the source lets go, so a bad strip loses no plane.
    if (strip < 0 || strip >= destination.count) {
        XSmartLog::WriteError("Aviation not found based[%d], strip[%d]", (int)to, strip);
        return -1;
    }
    source.SetOccupied(old, false);
    // The 2 bars the plane from bombing and from a second transfer. Whether the strip is free
    // isn't tested here; the form of CanTransferPlanes that takes a strip does that.
    destination.action[strip] = 2;
    destination.SetOccupied(strip, true);
    if (XRulesDisplay::theDisplay)
        XRulesDisplay::theDisplay->UnselectAviation(unselect);
    return old;
}

bool XGameData::CanTransferPlanes(unsigned from, unsigned to, int n, COLOR c) const
{
    if (from == to || from == 0 || to == 0)
        return false;
    const Strips source = FindStrips(*this, from, false);
    const Strips destination = FindStrips(*this, to, false);
    // PlaneStrip is used instead of GetStripNo, so a wrong plane number is refused without an
    // entry in the log.
    const int old = source.PlaneStrip(n);
    // One that arrived this turn stays; one that has bombed may still go.
    if (old < 0 || !source.IsBase() || source.Color() != c || source.action[old] == 2)
        return false;
    if (!HasRoomFor(destination, c))
        return false;
    // The limit itself is allowed: with a reach of 7, a base 7 hexes away is accepted and one at 8
    // is not.
    return XLogicMap::GetDistance(source.Pos(), destination.Pos()) <= TransferReach();
}

bool XGameData::CanTransferPlanes(unsigned from, unsigned to, int n, int strip, COLOR c) const
{
    if (!CanTransferPlanes(from, to, n, c))
        return false;
    const Strips source = FindStrips(*this, from, false);
    const Strips destination = FindStrips(*this, to, false);
    // Stricter than the form without a strip: a plane that has bombed passes there and fails here.
    // PlaneStrip can't give -1 at this point, because the call above has already found plane n.
    if (source.Planes(true) >= source.Planes(false) || source.action[source.PlaneStrip(n)] != 0)
        return false;
    return strip >= 0 && strip < destination.count && !destination.Occupied(strip);
}

// ---------------------------------------------------------------- bombing

bool XGameData::CanBombOrRedirect(unsigned base, int strip, unsigned victimID) const
{
    const XUnit* victim = GetUnit(victimID);
    if (!victim) {
        QV_assert_failed("unit", __FILE__, __LINE__);
        return false;
    }
    const Strips s = FindStrips(*this, base);
    if (s.count == 0 || victim->GetColor() == s.Color())
        return false;
    // An action of 1 still counts as ready, so a plane that has bombed can be sent at another
    // victim.
    const bool ready = s.Occupied(strip) && s.action[strip] != 2;
    // In this mode range, history and the player's colour are not looked at. The victim must still
    // differ in colour from the base.
    if (GOD_MODE)
        return ready;
    if (victim->GetColor() == player->color || base == 0 || !ready)
        return false;
    // Refuses only the same plane against the same victim again.
    if (turn_history && turn_history->HasBombedThisPlane(base, strip, victimID))
        return false;
    return XLogicMap::GetDistance(victim->GetPos(), s.Pos()) <= BombReach();
}

bool XGameData::AreAliveEnemyToBomb(XPOS hex)
{
    myList<XPOS> candidates;
    // A capital stands still, so the ring of hexes around it is enough. A carrier can sail first,
    // so its targets come from GetAvailFire, which joins movement and weapon range.
    if (IsCapital(hex.x, hex.y)) {
        logic_map->GetCircumferenceHexes(hex, 1, BombReach(), candidates);
    } else {
        XUnit* unit = GetUnit(hex);
        if (!IsCarrier(unit))
            QV_assert_failed("unit && unit->IsCarrier()", __FILE__, __LINE__);
        if (!unit)
            return false;
        // Overwrites tblQueryProhibited, the table that other queries in this class fill as well.
        // Its old contents must not be needed after this call.
        BuildSoftProhibitedTbl(tblQueryProhibited, GetOpponentColor(player->color));
        GetAvailFire(candidates, unit, tblQueryProhibited, 0, false);
    }
    for (const XPOS& p : candidates) {
        const XUnit* other = GetUnit(p);
        if (other && other->hp_left > 0 && IsEnemy(other))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- logging

void XGameData::WriteLogInfoAbout(unsigned id) const
{
    // Units are tried before capitals here, the reverse of FindStrips.
    if (const XUnit* unit = GetUnit(id)) {
        XSmartLog::WriteDebug("Unit %d, %s, HP = %d, MP = %d, x = %d, y = %d", (int)id,
                              unit->GetUnitName(), unit->hp_left, unit->GetMP(0),
                              unit->GetPos().x, unit->GetPos().y);
        return;
    }
    if (const XCountry* country = country_list->GetCountryByCityID((int)id)) {
        XSmartLog::WriteDebug("Base - the capital of %s, color - %s", country->GetName(),
                              ColorWord(country->colCapitalColor));
        return;
    }
    XSmartLog::WriteDebug("Unit %d not found in the list", (int)id);
}

} // namespace Windows
