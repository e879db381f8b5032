// Movement and fire queries of one side's game data: where a unit may go,
// whom it may fire at, boarding and leaving transports, threats to a hex,
// and the plane counts of the bases these need.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "game/rules/XUnitTypes.h"

namespace Windows {

namespace {

// Smoothing keeps a waypoint whose neighbours' neighbours are this close.
const int SMOOTH_MIN_SPAN = 3;
// Measured in map coordinates from the straight line, so a hex one unit aside is still examined.
const float SMOOTH_CORRIDOR = 1.1f;
// Just has to exceed SMOOTH_CORRIDOR, so that a hex beyond either end of the step is passed over.
const float NOT_ON_SEGMENT = 10000.0f;

int Capacity(const XUnit* unit)
{
    // Without m_info the unit counts as one that carries nobody.
    return unit->m_info ? unit->m_info->capacity : 0;
}

int Distance(const XPOS& a, const XPOS& b)
{
    return XLogicMap::GetDistance(a, b);
}

// The unit's weapons reach `target` from hex p.
bool InRange(const XUnit* unit, const XPOS& p, const XPOS& target)
{
    // The caller must have checked m_info. A target closer than min_wr is out of range just like
    // one too far off.
    const int d = Distance(p, target);
    return d >= unit->m_info->min_wr && d <= unit->GetMaxWR();
}

bool AnyInRange(const XUnit* unit, const myList<XPOS>& hexes, const XPOS& target)
{
    for (const XPOS& p : hexes)
        if (InRange(unit, p, target))
            return true;
    return false;
}

void ToPositions(const myList<PandR>& in, myList<XPOS>& out)
{
    out.clear();
    for (const PandR& p : in)
        out.push_back(XPOS(p.x, p.y));
}

// A move into an untouched secret ally of the mover is allowed only from
// inside that country.
bool EntersVirginAlly(const XCountry* to, COLOR c, int fromTerritory, int toTerritory)
{
    // Without a country at the destination the answer is false, so the move isn't held back by
    // this rule.
    return to && to->isHiddenAlly(c) && to->isVirgin() && fromTerritory != toTerritory;
}

// Quick test: some passenger could come near enough to the target to fire.
bool MayPassengersReach(const XUnit* transport, const myList<XUnit*>& passengers, const XPOS& target)
{
    // Counts 5 points a hex against the full movement of transport and passenger together. With 30
    // and 20 points and a weapon range of 2, a target 12 hexes away passes, as 10 * 5 is 50; at 13
    // it fails. An empty list gives false.
    const int d = Distance(target, transport->GetPos());
    for (const XUnit* p : passengers)
        if (p->m_info && (d - p->GetMaxWR()) * 5 <= transport->m_info->mp + p->m_info->mp)
            return true;
    return false;
}

// A transport threatens the target through each passenger it could set down
// within that passenger's range; its id is added once per such passenger.
void AddTransportAttackers(XGameData& gd, myList<unsigned>& out, XUnit* transport,
                           const myList<XUnit*>& passengers, const XPOS& target,
                           myTable<bool>& soft)
{
    myList<XPOS> starts;
    // Finds every hex the transport can get to. Each passenger then spreads out from all of them
    // at once, by its own ability and with its own movement left.
    gd.GetAvailMovement(starts, transport, soft, 0, false);
    for (const XUnit* p : passengers) {
        if (!p->m_info)
            continue;
        myList<XPOS> reach;
        gd.logic_map->GetNearestAreas(reach, p->m_info->ability, starts, p->m_info->mp, p->GetMP(0),
                                      false, soft, false, false);
        if (AnyInRange(p, reach, target))
            out.push_back((unsigned)transport->GetID());
    }
}

// The unit's own weapons, or a carrier's planes.
void AddOwnWeaponAttacker(XGameData& gd, myList<unsigned>& out, XUnit* unit, const XPOS& target,
                          myTable<bool>& soft)
{
    // For a carrier the planes on board stand in for weapon strength, so one without planes is no
    // threat.
    const int weapons = IsCarrier(unit) ? unit->GetPlanesNumber() : unit->m_info->wd;
    if (weapons == 0)
        return;
    // A cheap test ahead of the costly search, with the same 5 points a hex. At distance 8 and
    // range 2 the unit needs 30 points, so one with 25 is dropped here.
    if ((Distance(target, unit->GetPos()) - unit->GetMaxWR()) * 5 > unit->m_info->mp)
        return;
    myList<XPOS> reach;
    gd.GetAvailMovement(reach, unit, soft, 0, false);
    if (AnyInRange(unit, reach, target))
        out.push_back((unsigned)unit->GetID());
}

// Every hex near the straight step from a to c must be as open as b.
bool IsSmoothAllowed(const XGameData& gd, const XPOS& a, const XPOS& b, const XPOS& c,
                     UNIT_ABILITY ua, const myTable<bool>& table)
{
    const XPOS d(c.x - a.x, c.y - a.y);
    if (d.x == 0 && d.y == 0)
        return false;   // a path that turns back on itself keeps its waypoint
    // Can't be 0, because equal ends have already returned, so the division below holds.
    const float len = std::sqrt((float)(d.x * d.x + d.y * d.y));
    // The waypoint that would be dropped sets the standard for cost and territory. The hex a is
    // left out of the comparison, but c must match as well.
    const int costB = gd.logic_map->GetCostOfMoving(b, ua);
    const int territoryB = gd.GetTerritoryID(b.x, b.y);
    // Only the box around the three points is searched, then narrowed to the hexes near the line.
    for (int x = std::min({a.x, b.x, c.x}); x <= std::max({a.x, b.x, c.x}); ++x) {
        for (int y = std::min({a.y, b.y, c.y}); y <= std::max({a.y, b.y, c.y}); ++y) {
            const XPOS h(x, y);
            if (!gd.IsValidXY(x, y) || h == a)
                continue;
            const int dh = d.x * h.x + d.y * h.y;
            // Projects the hex on the line from a to c and accepts it only between the two ends.
            const bool onSegment = dh - (d.x * a.x + d.y * a.y) >= 0 && (d.x * c.x + d.y * c.y) - dh >= 0;
            // The cross product divided by the length gives the distance from the line. From (0,0)
            // to (4,0), hex (2,1) gives 4 / 4 = 1 and is examined; hex (2,2) gives 8 / 4 = 2 and
            // is not.
            const float off = onSegment
                ? std::fabs((float)((d.x * a.y - d.y * a.x) - (d.x * h.y - d.y * h.x))) / len
                : NOT_ON_SEGMENT;
            if (!(off < SMOOTH_CORRIDOR))
                continue;
            if (table(x, y) || gd.logic_map->GetCostOfMoving(h, ua) != costB ||
                gd.GetTerritoryID(x, y) != territoryB)
                return false;
        }
    }
    return true;
}

// One pass: drops the first waypoint a straight step can skip.
bool SmoothOnce(const XGameData& gd, myList<XPOS>& path, UNIT_ABILITY ua, const myTable<bool>& table)
{
    // Starts at the second waypoint and stops before the last, so both ends of the path stay. The
    // path must hold at least three waypoints, which SmoothPath sees to.
    auto b = std::next(path.begin());
    for (; std::next(b) != path.end(); ++b) {
        const XPOS& a = *std::prev(b);
        const auto c = std::next(b);
        const auto afterC = std::next(c);
        // A path through a capital keeps that waypoint.
        if (gd.IsCapital(b->x, b->y))
            continue;
        // Near the end of the path there is no waypoint after c, and this test is skipped.
        if (afterC != path.end() && Distance(a, *afterC) < SMOOTH_MIN_SPAN)
            continue;
        if (IsSmoothAllowed(gd, a, *b, *c, ua, table)) {
            // Erasing makes b invalid, so the pass ends at once and the next one starts again from
            // the front.
            path.erase(b);
            return true;
        }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- fire

int XGameData::CanOneShootAnother(XUnit* attack, XUnit* victim, int nWeap, bool checkHistory)
{
    QV_ASSERT(attack && victim);
    QV_ASSERT(nWeap == -1);
    // Tested again after the asserts, so that the function still answers 0 if an assert lets it go
    // on.
    if (!attack || !victim || !attack->m_info || !victim->m_info)
        return 0;
    if (attack->m_info->wd2 != 0)
        QV_assert_failed("attack->GetWD2() == 0", __FILE__, __LINE__);
    const int damage = attack->m_info->wd;
    if (damage == 0 || attack->IsInside() || victim->IsInside())
        return 0;
    // Colour, range and history don't count in this mode, but a unit without weapon strength or
    // one inside a transport has already been refused.
    if (GOD_MODE && attack->hp_left > 0)
        return damage + attack->m_info->wd2;
    if (attack->GetColor() == victim->GetColor())
        return 0;
    if (!InRange(attack, attack->GetPos(), victim->GetPos()))
        return 0;
    // HasFired gives the id of the unit last fired at, so only a repeat on the same victim is
    // refused.
    if (checkHistory && turn_history->HasFired((unsigned)attack->GetID()) == (unsigned)victim->GetID())
        return 0;
    // The answer doubles as the weapon strength; 0 means the shot isn't possible.
    return damage;
}

bool XGameData::CanAttackSmbThisTurn(XUnit* unit)
{
    if (!unit || unit->IsInside())
        return false;
    // Refills the shared tblQueryProhibited, so a caller can't hold on to an earlier table in it.
    BuildStdProhibitedTbl(tblQueryProhibited, unit->GetColor());
    myList<XPOS> targets;
    // Covers firing after a move too: the list holds what the unit can hit from any hex it can
    // still get to this turn.
    GetAvailFire(targets, unit, tblQueryProhibited, 0, false);
    for (const XPOS& p : targets) {
        const XUnit* other = logic_map->GetUnit(p.x, p.y);
        if (other && other->hp_left > 0 && other->GetColor() != unit->GetColor())
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- transport

bool XGameData::CanOneTransportAnother(XUnit* transport, XUnit* unit) const
{
    if (!transport || !unit || transport == unit || !transport->m_info || !unit->m_info)
        return false;
    const int capacity = Capacity(transport);
    // A unit needs a full hex of movement left to board.
    return !transport->IsInside() && capacity > 0 && transport->GetColor() == unit->GetColor() &&
           unit->GetMP(0) > 9 && unit->m_info->ability != UA_NAVAL &&
           unit->GetLoadedUnitCount() == 0 &&
           XUnit::CanOneTransportAnother(transport->GetType(), unit->GetType()) > 0 &&
           transport->GetLoadedUnitCount() < capacity &&
           Distance(unit->GetPos(), transport->GetPos()) == 1;
}

bool XGameData::CanThisUnitBeReloaded(XUnit* to, XUnit* from, XUnit* unit) const
{
    if (!to || !from || !unit || !to->m_info || !unit->m_info)
        return false;
    // Direct change from one transport to another: the unit must be inside from, and to must have
    // a place left. The distance is taken from the unit's own position.
    return unit->GetMP(0) > 9 && to->GetID() != from->GetID() &&
           to->GetLoadedUnitCount() < Capacity(to) && unit->IsInside() &&
           unit->transport_id == from->GetID() &&
           XUnit::CanOneTransportAnother(to->GetType(), unit->GetType()) > 0 &&
           Distance(unit->GetPos(), to->GetPos()) == 1;
}

bool XGameData::CanThisUnitUnload(XUnit* transport, XUnit* unit, int x, int y) const
{
    if (!transport || !unit || !unit->m_info || !IsValidXY(x, y))
        return false;
    const XPOS p(x, y);
    // The territory left is that of the transport, which decides whether setting down would cross
    // into an untouched secret ally.
    const int from = GetTerritoryID(transport->GetPos().x, transport->GetPos().y);
    const int to = GetTerritoryID(x, y);
    const XCountry* country = GetCountry(to);
    if (country && country->bDisabled != 0)
        return false;
    if (EntersVirginAlly(country, unit->GetColor(), from, to))
        return false;
    if (GetUnit(p))
        return false;
    // The passenger pays for the hex with its own movement, and by its own ability rather than the
    // transport's.
    if (logic_map->GetCostOfMoving(p, unit->m_info->ability) > unit->GetMP(0))
        return false;
    return Distance(unit->GetPos(), p) == 1;
}

void XGameData::GetPassangers(myList<XUnit*>& out, XUnit* transport) const
{
    // Slots hold unit ids, with 0 for an empty one. Gaps are allowed, so all slots are looked at.
    // Units are added to out without clearing it, and transport must not be null.
    for (int i = 0; i < MAX_TRANSPORT; ++i) {
        XUnit* unit = transport->loaded[i] ? GetUnit((unsigned)transport->loaded[i]) : nullptr;
        if (unit)
            out.push_back(unit);
    }
}

// ---------------------------------------------------------------- movement

bool XGameData::CanThisUnitMoveTo(int x, int y, XUnit* unit)
{
    QV_ASSERT(unit);
    if (!unit || !unit->m_info || !IsValidXY(x, y))
        return false;
    const int from = GetTerritoryID(unit->GetPos().x, unit->GetPos().y);
    const int to = GetTerritoryID(x, y);
    // Tested before the path search, which isn't given this rule directly.
    if (EntersVirginAlly(GetCountry(to), unit->GetColor(), from, to))
        return false;
    // The kept table itself: the search below asks for no other.
    const myTable<bool>& prohibited =
        tblProhibitedKept.Get(*this, unit->GetColor(), XProhibitedTables::BR_ANY_UNIT, true);
    myList<PandR> path;
    // The search is bound by the movement left now, so an open hex that is too far also comes back
    // as IMPASSABLE_COST.
    const int cost = logic_map->GetOptimalPathAndCost(path, unit, XPOS(x, y), unit->GetMP(0),
                                                      prohibited, 0);
    return cost != IMPASSABLE_COST;
}

void XGameData::GetAvailMovement(myList<PandR>& out, XUnit* unit, myTable<bool>& prohibited,
                                 int turns, bool viaTransport)
{
    // Cleared before the unit is checked, so a missing unit gives an empty list and not an old
    // one.
    out.clear();
    if (!unit || !unit->m_info)
        return;
    const UNIT_ABILITY ua = unit->m_info->ability;
    const int perTurn = unit->m_info->mp;
    if (viaTransport && unit->IsInside()) {
        // A passenger may leave from any hex its transport reaches this turn.
        XUnit* transport = GetUnit((unsigned)unit->transport_id);
        if (!transport)
            return;
        myList<XPOS> starts;
        // Passing false stops the recursion after this one level.
        GetAvailMovement(starts, transport, prohibited, 0, false);
        // The transport's move doesn't use up the passenger's points: it starts from each of these
        // hexes with all it has left. The turns argument plays no part in this branch.
        logic_map->GetNearestAreas(out, ua, starts, perTurn, unit->GetMP(0), false, prohibited,
                                   false, false);
        return;
    }
    myList<XPOS> start;
    start.push_back(unit->GetPos());
    // Only the budget depends on turns; the full movement per turn goes along separately.
    logic_map->GetNearestAreas(out, ua, start, perTurn, unit->GetMP(turns), false, prohibited,
                               true, false);
}

void XGameData::GetAvailMovement(myList<XPOS>& out, XUnit* unit, myTable<bool>& prohibited,
                                 int turns, bool viaTransport)
{
    myList<PandR> reach;
    GetAvailMovement(reach, unit, prohibited, turns, viaTransport);
    ToPositions(reach, out);
}

const std::vector<XPOS>& XGameData::FireOffsets(int minRange, int maxRange)
{
    // Keeps the ring of the last range pair, worked out around (0,0), so that callers just add it
    // to each hex. A call with another pair overwrites the vector, and a reference taken earlier
    // then shows the new ring.
    if (minRange != nFireOffsetsMin || maxRange != nFireOffsetsMax) {
        myList<XPOS> ring;
        XLogicMap::GetCircumferenceHexesNOVALIDCHECK(XPOS(0, 0), minRange, maxRange, ring);
        vecFireOffsets.assign(ring.begin(), ring.end());
        nFireOffsetsMin = minRange;
        nFireOffsetsMax = maxRange;
    }
    return vecFireOffsets;
}

void XGameData::GetAvailFire(myList<XPOS>& out, XUnit* unit, myTable<bool>& prohibited,
                             int turns, bool viaTransport)
{
    // Unlike GetAvailMovement this adds to out without clearing it. Hexes already in the list
    // aren't marked, so they may appear a second time.
    if (!unit || !unit->m_info)
        return;
    myList<PandR> reach;
    GetAvailMovement(reach, unit, prohibited, turns, viaTransport);
    // Taken after the movement search and not asked for again in the loop, so the reference keeps
    // its contents throughout.
    const std::vector<XPOS>& offsets = FireOffsets(unit->m_info->min_wr, unit->GetMaxWR());
    const int w = logic_map->GetWidth();
    const int h = logic_map->GetHeight();
    // Filled only when the map size changes. Otherwise the table is clear already, which spares a
    // full wipe on each call.
    if (tblFireMarks.width() != w || tblFireMarks.height() != h) {
        tblFireMarks.resize(w, h);
        tblFireMarks.fill(false);
    }
    // The marks stand exactly on the hexes appended here; they are taken
    // back on the way out, so the table is clear between calls.
    struct Unmark {
        myTable<bool>& marks;
        myList<XPOS>& out;
        size_t added = 0;
        ~Unmark()
        {
            // Walks back from the end over just the entries this call added. The loop below must
            // therefore append only at the end and take nothing out.
            auto it = out.end();
            for (size_t k = 0; k < added; ++k) {
                --it;
                marks(it->x, it->y) = false;
            }
        }
    } unmark{tblFireMarks, out};
    for (const PandR& from : reach) {
        for (const XPOS& o : offsets) {
            const XPOS t(from.x + o.x, from.y + o.y);
            if (!IsValidXY(t.x, t.y) || tblFireMarks(t.x, t.y))
                continue;
            // Listed first, marked second, counted last. If the append threw, no mark would be
            // left without an entry to clear it by.
            out.push_back(t);
            tblFireMarks(t.x, t.y) = true;
            ++unmark.added;
        }
    }
}

void XGameData::GetAvailFire(myTable<int>& out, XUnit* unit, myTable<bool>& prohibited,
                             int turns, bool viaTransport)
{
    const int w = logic_map->GetWidth();
    const int h = logic_map->GetHeight();
    if (out.width() != w || out.height() != h)
        out.resize(w, h);
    // Hexes that can't be hit keep IMPASSABLE_COST. This happens before the unit check, so a
    // missing unit gives a table with no targets.
    out.fill(IMPASSABLE_COST);
    if (!unit || !unit->m_info)
        return;
    myList<PandR> reach;
    GetAvailMovement(reach, unit, prohibited, turns, viaTransport);
    const std::vector<XPOS>& offsets = FireOffsets(unit->m_info->min_wr, unit->GetMaxWR());
    for (const PandR& from : reach) {
        for (const XPOS& o : offsets) {
            const XPOS t(from.x + o.x, from.y + o.y);
            // Keeps the cheapest firing place. A target in range from hexes costing 30 and 20 ends
            // up with 20, whichever is seen first.
            if (IsValidXY(t.x, t.y) && from.cost < out(t.x, t.y))
                out(t.x, t.y) = from.cost;
        }
    }
}

int XGameData::GetOptimalPathAndCost(myList<PandR>& path, XUnit* unit, const myTable<bool>& goals,
                                     int b, const myTable<bool>& prohibited)
{
    return logic_map->GetOptimalPathAndCost(path, unit, goals, b, prohibited);
}

int XGameData::GetOptimalPathAndCost(myList<PandR>& path, XUnit* unit, const XPOS& target, int b,
                                     const myTable<bool>& prohibited)
{
    return logic_map->GetOptimalPathAndCost(path, unit, target, b, prohibited, 0);
}

int XGameData::GetOptimalPathAndCost(myList<PandR>& path, UNIT_ABILITY ua,
                                     const myList<XPOS>& starts, const myTable<bool>& goals, int a,
                                     int b, const myTable<bool>& prohibited, bool skipStarts,
                                     int seaCost)
{
    return logic_map->GetOptimalPathAndCost(path, ua, starts, goals, a, b, prohibited, skipStarts,
                                            seaCost);
}

// ---------------------------------------------------------------- threats

void XGameData::GetPotentialAttackersFromEnemies(myList<unsigned>& out, XPOS target)
{
    BuildSoftProhibitedTbl(tblQueryProhibited, GetOpponentColor(player->color));
    for (XUnit* unit : *all_units) {
        // Units inside a transport are left out because they are counted through it, and capitals
        // have their own loop below for their planes.
        if (!unit->m_info || unit->GetColor() == player->color || unit->IsInside() ||
            unit->hp_left <= 0 || unit->GetType() == U_CITY || unit->m_info->ability == UA_FLY)
            continue;
        if (Capacity(unit) > 0) {
            // An empty transport, or one too far away, is passed over whole.
            myList<XUnit*> passengers;
            GetPassangers(passengers, unit);
            if (!MayPassengersReach(unit, passengers, target))
                continue;
            AddTransportAttackers(*this, out, unit, passengers, target, tblQueryProhibited);
        }
        // A transport can add its id here as well, so one id may stand in out several times.
        AddOwnWeaponAttacker(*this, out, unit, target, tblQueryProhibited);
    }
    const int reach = _units_data[U_FIGHTER].mp / 20;
    for (int id = 1; id <= LAST_COUNTRY_ID; ++id) {
        const XCountry* country = GetCountry(id);
        // The null test must come first, since GetPlanesNumber asserts on an unknown country.
        if (!country || country->colCapitalColor == player->color || GetPlanesNumber(id) == 0)
            continue;
        if (Distance(target, country->capital.capital_position[0]) <= reach)
            out.push_back((unsigned)XCountryList::GetCityID(country));
    }
}

// ---------------------------------------------------------------- path smoothing and facing

void XGameData::SmoothPath(myList<XPOS>& path, XUnit* unit, myTable<bool>* prohibited)
{
    if (!unit || !unit->m_info)
        return;
    if (!prohibited) {
        // Without a table from the caller the shared one is refilled, which drops what an earlier
        // query left there.
        BuildStdProhibitedTbl(tblQueryProhibited, unit->GetColor());
        prohibited = &tblQueryProhibited;
    }
    // Each pass drops at most one waypoint; stop after a pass that drops none.
    bool dropped = true;
    // With fewer than three waypoints there is nothing between the ends, and SmoothOnce relies on
    // this limit. The loop ends because each further pass has shortened the path.
    while (dropped && path.size() >= 3)
        dropped = SmoothOnce(*this, path, unit->m_info->ability, *prohibited);
}

float XGameData::GetUnitAngle(XPOS from, XPOS to)
{
    const float pi = 3.1415927f;
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    // Taken apart because the division below needs dx other than 0. Two equal positions also end
    // here and give pi / 2.
    if (dx == 0)
        return dy <= 0 ? pi / 2 : 3 * pi / 2;
    if (dy == 0)
        return dx <= 0 ? pi : 0.0f;
    const float rise = (float)dy * std::sqrt(3.0f) * 0.5f;
    // The divisor can't become 0: even for dx of 1 or -1, 3 * dx / 2 is 1 or -1 in whole numbers.
    const float angle = std::atan(rise / (float)(3 * dx / 2));
    // atan covers only the right half circle, so half a turn is added when the target lies to the
    // left.
    return dx <= 0 ? angle + pi : angle;
}

// ---------------------------------------------------------------- plane counts

int XGameData::GetPlanesNumber(int id) const
{
    const XCountry* pCountry = GetCountry(id);
    if (!pCountry) {
        QV_ASSERT(0);
        return 0;
    }
    int planes = 0;
    for (int i = 0; i < MAX_CITY_PLANES; ++i) {
        if (!pCountry->capital.bStrip[i])
            continue;
        // Only occupied strips are checked, as the action of an empty one may be left over from a
        // plane that has gone. The value is unsigned, so only the upper bound needs a test.
        if (pCountry->capital.nPlanesAction[i] > 2)
            QV_assert_failed(
                "pCountry->capital.nPlanesAction[i] >= 0 && pCountry->capital.nPlanesAction[i] <= 2",
                __FILE__, __LINE__);
        ++planes;
    }
    return planes;
}

int XGameData::GetPlanesTotalForBase(int base) const
{
    if (IsCapital((unsigned)base))
        return GetPlanesNumber((base - XCountryList::FIRST_CITY_ID) / XCountryList::CITY_ID_STEP);
    const XUnit* _unit = GetUnit((unsigned)base);
    // Any other id counts as having no planes and isn't reported, so this can be asked about every
    // unit.
    if (!IsCarrier(_unit))
        return 0;
    int planes = 0;
    for (int i = 0; i < MAX_CARRIER_PLANES; ++i) {
        if (!_unit->bStrip[i])
            continue;
        if (_unit->nPlanesAction[i] > 2)
            QV_assert_failed("_unit->nPlanesAction[i] >= 0 && _unit->nPlanesAction[i] <= 2", __FILE__,
                             __LINE__);
        ++planes;
    }
    return planes;
}

} // namespace Windows
