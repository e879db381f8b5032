// Target zones, holders and firemen of every country.
#include "game/ai2/ai2Precalculator.h"

#include <algorithm>

#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2Util.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

// Clamps instead of failing: a negative range reads level 0, and one past the end reads the last
// level.
int LevelOf(int range)
{
    return range < 0 ? 0 : (range >= ai2Precalculator::RANGE_LEVELS
                                ? ai2Precalculator::RANGE_LEVELS - 1
                                : range);
}

// A null country or an ID beyond the slots falls back to slot 0. The zone and holder loops start
// at country 1 and so never fill that slot on purpose.
int SlotOf(const XCountry* c)
{
    return c && c->nID < static_cast<unsigned>(ai2Precalculator::COUNTRY_SLOTS)
               ? static_cast<int>(c->nID)
               : 0;
}

} // namespace

// The reference is to the stored list itself, which BuildZones refills in place when the country's
// inputs change.
const myList<XPOS>& ai2Precalculator::Get1LstTo(const XCountry* country, int range,
                                                bool mine) const
{
    return (mine ? aMyZones1 : aEnZones1).lst[LevelOf(range)][SlotOf(country)];
}

const myList<XPOS>& ai2Precalculator::Get2LstTo(const XCountry* country, int range,
                                                bool mine) const
{
    return (mine ? aMyZones2 : aEnZones2).lst[LevelOf(range)][SlotOf(country)];
}

// Reduces a zone to sorted half indices and remembers the result. The entry is rebuilt when the
// zone has been built anew or the side's limited table has another digest. A country whose zones
// were never built has build number 0 and gets the shared empty result.
const ai2ZoneHalves& ai2Precalculator::HalvesOf(const XCountry* country, int which,
                                                                int range, bool mine)
{
    static const ai2ZoneHalves none;
    const int id = SlotOf(country);
    const unsigned build = static_cast<size_t>(id) < vecZoneBuild.size() ? vecZoneBuild[id] : 0u;
    if (build == 0)
        return none;
    const myTable<unsigned>& limited = mine ? tblMyLimited : tblEnLimited;
    const auto digest = mine ? digestMyLimited : digestEnLimited;
    if (vecZoneHalves.empty())
        vecZoneHalves.resize(static_cast<size_t>(COUNTRY_SLOTS) * 2 * 2 * RANGE_LEVELS);
    const int level = LevelOf(range);
    // Slots are ordered by country, then zone list, then side, then level. Country 3, second list,
    // mine, level 1 gives ((3 * 2 + 1) * 2 + 1) * RANGE_LEVELS + 1, which is 15 * RANGE_LEVELS +
    // 1.
    ai2ZoneHalves& z = vecZoneHalves[((static_cast<size_t>(id) * 2 + (which == 1 ? 0 : 1)) * 2 +
                                   (mine ? 1 : 0)) * RANGE_LEVELS + static_cast<size_t>(level)];
    if (z.nZoneBuild == build && z.limited == digest)
        return z;
    // The two stamps are written before the cells are filled, so even a zone that turns out
    // irregular is remembered and not worked out again.
    z.nZoneBuild = build;
    z.limited = digest;
    z.regular = true;
    z.between = false;
    z.cells.clear();
    const myList<XPOS>& zone = which == 1 ? Get1LstTo(country, range, mine)
                                          : Get2LstTo(country, range, mine);
    const XLogicMap* map = pGameData->logic_map;
    const int w = map->GetWidth(), h = map->GetHeight();
    for (const XPOS& p : zone) {
        // One hex off the map makes the whole zone irregular: the cells gathered so far are
        // dropped, and EdgeOf then leaves the edge empty too.
        if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) {
            z.regular = false;
            z.between = false;
            z.cells.clear();
            break;
        }
        // A hex counts if it is not limited for this side, or if it lies in the target country
        // itself, whose own land stays a valid goal even while it is limited.
        if (p.x >= limited.width() || p.y >= limited.height() || limited(p.x, p.y) == 0 ||
            map->GetTerritory(p) == id) {
            // Only hexes whose x and y are both even or both odd have a half index. (3, 5) gives 3
            // ^ 5 = 6 and is kept; (3, 4) gives 7, which is odd, and only sets the between flag.
            if ((p.x ^ p.y) & 1)
                z.between = true;
            else
                z.cells.push_back(ai2TurnTable::HalfIndex(p.x, p.y, w));
        }
    }
    // Only the least is read: each cell once, in the table's order.
    std::sort(z.cells.begin(), z.cells.end());
    // Removing repeats needs the sort above, since std::unique only drops equal neighbours.
    z.cells.erase(std::unique(z.cells.begin(), z.cells.end()), z.cells.end());
    EdgeOf(z, w, h);
    return z;
}

// Picks the cells of the zone that have at least one neighbour outside it. Since a side off the
// map points back to the hex itself, the map's border alone does not make a cell an edge cell.
void ai2Precalculator::EdgeOf(ai2ZoneHalves& z, int w, int h)
{
    z.edge.clear();
    if (!z.regular || z.cells.empty() || w <= 0 || h <= 0)
        return;
    // The marks are cleared after each zone: only its own cells are set.
    const size_t halves = (static_cast<size_t>(w) * static_cast<size_t>(h) + 1) / 2;
    // Half the cells, rounded up: a 7 by 5 map has 35 cells and 18 halves. The marks are zeroed
    // only on a change of size; otherwise they must already be all zero from the previous call.
    if (vecZoneMember.size() != halves)
        vecZoneMember.assign(halves, 0);
    for (const int k : z.cells)
        vecZoneMember[static_cast<size_t>(k)] = 1;
    // The neighbours by half index; a side off the map is the hex itself.
    steps.Get(pGameData->logic_map, pTyper->GetAbility(UK_TANK));
    HalfSidesOf(steps.Neighbours(), static_cast<size_t>(w) * static_cast<size_t>(h), w);
    const uint32_t* sides = vecHalfSides.data();
    const char* member = vecZoneMember.data();
    for (const int k : z.cells) {
        const uint32_t* next = sides + static_cast<size_t>(k) * 6;
        for (int side = 0; side < 6; ++side)
            if (!member[next[side]]) {
                // One outside neighbour is enough. Leaving the loop here lists the cell once and
                // keeps the edge in the sorted order of the cells.
                z.edge.push_back(k);
                break;
            }
    }
    for (const int k : z.cells)
        vecZoneMember[static_cast<size_t>(k)] = 0;
}

// The reference holds until the next PrecalculateTargetsForCountries, which replaces all four sets
// of lists.
const myList<XUnit*>& ai2Precalculator::GetMyHolders(const XCountry* country) const
{
    return vecMyHolders[SlotOf(country)];
}

const myList<XUnit*>& ai2Precalculator::GetEnHolders(const XCountry* country) const
{
    return vecEnHolders[SlotOf(country)];
}

// Holds units whose fire reaches some hex of the country, wherever they stand themselves; a unit
// can be in the lists of several countries.
const myList<XUnit*>& ai2Precalculator::GetMyFireMans(const XCountry* country) const
{
    return vecMyFireMans[SlotOf(country)];
}

const myList<XUnit*>& ai2Precalculator::GetEnFireMans(const XCountry* country) const
{
    return vecEnFireMans[SlotOf(country)];
}

// Rebuilds the unit lists and control flags on every call, but the zones only where their inputs
// changed. The order matters: ZoneInputs and BuildZones read the firemen, the holders and the
// control flags, so those have to be ready first.
void ai2Precalculator::PrecalculateTargetsForCountries()
{
    // The collectors only append, so they need fresh lists, or units from the last pass would
    // remain.
    for (UnitLists* v : {&vecMyHolders, &vecEnHolders, &vecMyFireMans, &vecEnFireMans})
        *v = UnitLists(COUNTRY_SLOTS);
    const XLogicMap* map = pGameData->logic_map;
    // An all-false table is what the disc searches pass as their closed hexes, so nothing blocks a
    // disc.
    tblIsNoProhibited.resize(map->GetWidth(), map->GetHeight());
    tblIsNoProhibited.fill(false);
    pGameData->BuildSoftProhibitedTbl(tblIsMySoftProhibited, pGameData->player->color);
    pGameData->BuildSoftProhibitedTbl(tblIsEnSoftProhibited, pGameData->opponent->color);
    myList<XUnit*> en, my;
    pGameData->GetEnUnits(en);
    pGameData->GetMyUnits(my);
    CollectFireMans(my, tblIsMySoftProhibited, vecMyFireMans);
    CollectFireMans(en, tblIsEnSoftProhibited, vecEnFireMans);
    vecHeld.assign(COUNTRY_SLOTS, 0);
    for (int id = 1; id < COUNTRY_SLOTS; ++id)
        if (const XCountry* c = pGameData->GetCountry(id)) {
            // Bit 1 stands for my total control and bit 2 for the enemy's; 0 means neither side
            // holds the country whole.
            const int held = (pGameData->IsMyTotalControl(c) ? 1 : 0) |
                             (pGameData->IsEnemyTotalControl(c) ? 2 : 0);
            vecHeld[static_cast<size_t>(SlotOf(c))] = static_cast<unsigned char>(held);
        }
    for (int id = 1; id < COUNTRY_SLOTS - 1; ++id) {
        const XCountry* c = ActiveCountry(id);
        if (!c)
            continue;
        CollectHolders(c, en, my);
        // Zones built from the same inputs as last time are kept.
        if (vecZoneInputs.size() != static_cast<size_t>(COUNTRY_SLOTS))
            vecZoneInputs.assign(COUNTRY_SLOTS, std::vector<int>());
        ZoneInputs(c, vecZoneInputsScratch);
        if (vecZoneInputsScratch == vecZoneInputs[static_cast<size_t>(id)])
            continue;
        // The swap stores the new inputs and leaves the old vector's memory in the scratch for the
        // next country.
        vecZoneInputs[static_cast<size_t>(id)].swap(vecZoneInputsScratch);
        for (int r = 0; r < RANGE_LEVELS; ++r)
            BuildZones(c, r);
        if (vecZoneBuild.size() != static_cast<size_t>(COUNTRY_SLOTS))
            vecZoneBuild.assign(COUNTRY_SLOTS, 0u);
        // The new number makes the entries HalvesOf remembers for this country out of date, on
        // every level and for both sides.
        vecZoneBuild[static_cast<size_t>(id)] = ++nZoneBuilds;
    }
}

// Reads the flags gathered by PrecalculateTargetsForCountries, so control gained since that call
// does not show here.
bool ai2Precalculator::MyHeld(const XCountry* c) const
{
    return (vecHeld[static_cast<size_t>(SlotOf(c))] & 1) != 0;
}

bool ai2Precalculator::EnHeld(const XCountry* c) const
{
    return (vecHeld[static_cast<size_t>(SlotOf(c))] & 2) != 0;
}

// Flattens the changing state BuildZones works from into one row of numbers, so that comparing two
// rows tells whether the zones must be rebuilt. If BuildZones comes to read another changing
// value, it has to be added here, or old zones will be kept by mistake.
void ai2Precalculator::ZoneInputs(const XCountry* c, std::vector<int>& out) const
{
    const int id = static_cast<int>(c->nID);
    const int kEnd = -2;
    out.clear();
    auto add = [&out](const XPOS& p) {
        out.emplace_back(p.x);
        out.emplace_back(p.y);
    };
    auto units = [&](const myList<XUnit*>& list) {
        for (const XUnit* u : list)
            add(u->GetPos());
        // The end mark keeps neighbouring lists apart. A hex (1, 2) in the first of two lists
        // gives 1 2 -2 -2, and in the second -2 1 2 -2; without the marks both would read the
        // same.
        out.emplace_back(kEnd);
    };
    auto places = [&](const myList<XPOS>& list) {
        for (const XPOS& p : list)
            add(p);
        out.emplace_back(kEnd);
    };
    // The four numbers follow the order of the branches in BuildZones, so a country that moves to
    // another branch gets different inputs.
    out.emplace_back(c->isVirgin() ? 0
                  : MyHeld(c) ? 1
                  : EnHeld(c) ? 2
                                                       : 3);
    out.emplace_back(static_cast<int>(c->colCapitalColor));
    add(c->capital.capital_position[0]);
    places(GetMyBestGuerillaPoses(c));
    places(GetEnBestGuerillaPoses(c));
    units(vecMyHolders[id]);
    units(vecEnHolders[id]);
    units(vecMyFireMans[id]);
    units(vecEnFireMans[id]);
    for (const XCountry* n : pUtil->GetNeighborsOf(c)) {
        // Control of a neighbour counts only while it has money, the same test as in
        // AddMoneyBoundaries. A bank that goes from 5 to 9 therefore changes nothing, while one
        // that falls to zero with no revenue does.
        const bool money = n->nBank + n->am.amTotalRevenue > 0;
        out.emplace_back(static_cast<int>(n->nID));
        out.emplace_back((money && MyHeld(n) ? 1 : 0) | (money && EnHeld(n) ? 2 : 0));
    }
}

// Adds a unit to the list of each territory in which it can fire at some hex. The met flags let it
// in once per territory, however many hexes it reaches there.
void ai2Precalculator::CollectFireMans(const myList<XUnit*>& units,
                                       const myTable<bool>& prohibited, UnitLists& out)
{
    const XLogicMap* map = pGameData->logic_map;
    myTable<bool> closed = prohibited;
    bool met[COUNTRY_SLOTS];
    for (XUnit* u : units) {
        // The flags belong to one unit; left standing, they would keep the next unit out of the
        // same territories.
        for (bool& m : met)
            m = false;
        myList<XPOS> hexes;
        pGameData->GetAvailFire(hexes, u, closed, 0, false);
        for (const XPOS& p : hexes) {
            const int t = map->GetTerritory(p);
            // The range check has to precede met[t], because a hex may report a territory without
            // a slot.
            if (t < 0 || t >= COUNTRY_SLOTS || met[t])
                continue;
            met[t] = true;
            out[t].push_back(u);
        }
    }
}

// Sorts units by the country they stand in. It appends, so it may run only once per country after
// the lists are renewed.
void ai2Precalculator::CollectHolders(const XCountry* country, const myList<XUnit*>& en,
                                      const myList<XUnit*>& my)
{
    const XLogicMap* map = pGameData->logic_map;
    const int id = static_cast<int>(country->nID);
    for (XUnit* u : en)
        if (map->GetTerritory(u->GetPos()) == id)
            vecEnHolders[id].push_back(u);
    for (XUnit* u : my)
        if (map->GetTerritory(u->GetPos()) == id)
            vecMyHolders[id].push_back(u);
}

// Opens a new zone. Raising the stamp makes all earlier marks stale without touching the table:
// cells stamped 5 no longer count once the stamp is 6.
void ai2Precalculator::ResetZone(myList<XPOS>& zone)
{
    const XLogicMap* map = pGameData->logic_map;
    if (tblZoneMarks.width() != map->GetWidth() || tblZoneMarks.height() != map->GetHeight()) {
        tblZoneMarks.resize(map->GetWidth(), map->GetHeight());
        tblZoneMarks.fill(0);
        nZoneStamp = 0;
    }
    // When the counter wraps to 0 it would equal cleared cells and later meet old stamps again, so
    // the table is wiped and counting restarts at 1.
    if (++nZoneStamp == 0) {
        tblZoneMarks.fill(0);
        nZoneStamp = 1;
    }
    // Moves the old zone's nodes to the spare list, which empties the zone without freeing memory.
    lstZoneNodes.splice(lstZoneNodes.end(), zone);
}

// Appends a hex unless it is off the map or already in the zone opened last. The stamp is shared,
// so one zone has to be finished before ResetZone opens the next.
void ai2Precalculator::AddHex(myList<XPOS>& zone, const XPOS& p)
{
    if (!pGameData->logic_map->IsValidXY(p.x, p.y) || tblZoneMarks(p.x, p.y) == nZoneStamp)
        return;
    tblZoneMarks(p.x, p.y) = nZoneStamp;
    if (lstZoneNodes.empty()) {
        zone.push_back(p);
        return;
    }
    // Writes the position into a spare node and moves that node to the end, so the order of adding
    // is kept and no node is allocated.
    lstZoneNodes.front() = p;
    zone.splice(zone.end(), lstZoneNodes, lstZoneNodes.begin());
}

// Runs one search from all the starts together, while AddDiscs takes a remembered disc for each
// unit. A range of 3 gives a flight budget of 30.
void ai2Precalculator::AddDisc(myList<XPOS>& zone, const myList<XPOS>& starts, int range)
{
    myList<XPOS> disc;
    pGameData->logic_map->GetNearestAreas(disc, UA_FLY, starts, 10, 10 * range, false,
                                          tblIsNoProhibited, true, false);
    for (const XPOS& p : disc)
        AddHex(zone, p);
}

// Discs of units close together overlap; AddHex drops the repeats.
void ai2Precalculator::AddDiscs(myList<XPOS>& zone, const myList<XUnit*>& units, int range)
{
    for (const XUnit* u : units)
        for (const XPOS& p : DiscOf(u->GetPos(), range))
            AddHex(zone, p);
}

// The disc's fill has no closed hex and reads only the terrain, so the same
// hex and range give the same hexes in the same order all game long.
const std::vector<XPOS>& ai2Precalculator::DiscOf(const XPOS& at, int range)
{
    const XLogicMap* map = pGameData->logic_map;
    // A full memo loses its discs but keeps the shapes, which only a new map size makes invalid.
    // Since it can be emptied here, a returned reference should not be held across another call.
    if (map->GetWidth() != nDiscsWidth || map->GetHeight() != nDiscsHeight ||
        mapDiscs.size() >= kDiscsKept) {
        if (map->GetWidth() != nDiscsWidth || map->GetHeight() != nDiscsHeight)
            for (DiscShape& shape : aDiscShapes)
                shape = DiscShape();
        mapDiscs.clear();
        nDiscsWidth = map->GetWidth();
        nDiscsHeight = map->GetHeight();
    }
    // x starts at bit 40, y takes 24 bits from bit 16, and the range the low 16. Hex (3, 5) with
    // range 2 becomes 3 << 40 | 5 << 16 | 2.
    const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(at.x)) << 40 |
                         static_cast<uint64_t>(static_cast<uint32_t>(at.y) & 0xFFFFFFu) << 16 |
                         static_cast<uint16_t>(range);
    auto found = mapDiscs.find(key);
    if (found != mapDiscs.end())
        return found->second;
    std::vector<XPOS>& kept = mapDiscs[key];
    // A flight costs the same on every terrain: away from the map's edges a
    // disc is the first such disc's shape moved, hexes and order alike.
    DiscShape* shape = range >= 0 && range < RANGE_LEVELS ? &aDiscShapes[range] : nullptr;
    // An offset of (1, 1) around hex (20, 30) yields (21, 31). Near an edge the shape cannot be
    // used, and the search below runs instead.
    if (shape && shape->made && shape->Clear(at, nDiscsWidth, nDiscsHeight)) {
        kept.reserve(shape->offsets.size());
        for (const XPOS& o : shape->offsets)
            kept.push_back(XPOS(at.x + o.x, at.y + o.y));
        return kept;
    }
    myList<XPOS> disc;
    pGameData->logic_map->GetNearestAreas(disc, UA_FLY, myList<XPOS>{at}, 10, 10 * range, false,
                                          tblIsNoProhibited, true, false);
    kept.assign(disc.begin(), disc.end());
    if (shape && !shape->made) {
        DiscShape made;
        for (const XPOS& p : kept) {
            const XPOS o(p.x - at.x, p.y - at.y);
            made.offsets.push_back(o);
            made.minX = std::min(made.minX, o.x), made.maxX = std::max(made.maxX, o.x);
            made.minY = std::min(made.minY, o.y), made.maxY = std::max(made.maxY, o.y);
        }
        // A disc cut off by the map's edge lacks hexes, so it must not become the shape for
        // others. The shape then stays unmade until a later disc lies clear.
        if (made.Clear(at, nDiscsWidth, nDiscsHeight)) {
            made.made = true;
            *shape = std::move(made);
        }
    }
    return kept;
}

// The search offers the hexes beside the disc's edge too: two columns and
// rows of margin keep every one of them on the map.
bool ai2Precalculator::DiscShape::Clear(const XPOS& at, int w, int h) const
{
    // With minX at -2, a centre at x = 4 just passes, since 4 - 2 - 2 is 0, and one at x = 3
    // fails.
    return at.x + minX - 2 >= 0 && at.x + maxX + 2 < w && at.y + minY - 2 >= 0 &&
           at.y + maxY + 2 < h;
}

void ai2Precalculator::AddLand(myList<XPOS>& zone, const XCountry* country)
{
    for (const XPOS& p : country->lstLand)
        AddHex(zone, p);
}

// Adds the hexes on the border with each neighbour that the given side holds whole and that has a
// bank or revenue.
void ai2Precalculator::AddMoneyBoundaries(myList<XPOS>& zone, const XCountry* country,
                                          bool mySide)
{
    for (const XCountry* n : pUtil->GetNeighborsOf(country)) {
        const bool held = mySide ? MyHeld(n) : EnHeld(n);
        if (!held || n->nBank + n->am.amTotalRevenue <= 0)
            continue;
        for (const XPOS& p : pUtil->GetBoundary(country, n))
            AddHex(zone, p);
    }
}

// Fills the four zones of one country at one level. Each is reset and completed before the next
// reset, as AddHex knows only the latest stamp.
void ai2Precalculator::BuildZones(const XCountry* c, int r)
{
    const int id = static_cast<int>(c->nID);
    myList<XPOS>& en1 = aEnZones1.lst[r][id];
    myList<XPOS>& en2 = aEnZones2.lst[r][id];
    myList<XPOS>& my2 = aMyZones2.lst[r][id];
    myList<XPOS>& my1 = aMyZones1.lst[r][id];
    const COLOR me = pGameData->player->color, them = pGameData->opponent->color;
    const XPOS capital = c->capital.capital_position[0];
    if (c->isVirgin()) {
        ResetZone(en1), AddDisc(en1, GetMyBestGuerillaPoses(c), r);
        ResetZone(en2), AddLand(en2, c);
        ResetZone(my2), AddDisc(my2, GetEnBestGuerillaPoses(c), r);
        ResetZone(my1), AddLand(my1, c);
    } else if (MyHeld(c)) {
        ResetZone(en1), AddDiscs(en1, vecMyHolders[id], r), AddLand(en1, c);
        // Both zones have the same hexes here, so the finished one is copied.
        en2 = en1;
        ResetZone(my2), AddDiscs(my2, vecEnFireMans[id], r), AddMoneyBoundaries(my2, c, false);
        ResetZone(my1), AddLand(my1, c);
    } else if (EnHeld(c)) {
        ResetZone(en1), AddDiscs(en1, vecMyFireMans[id], r), AddMoneyBoundaries(en1, c, true);
        ResetZone(en2), AddLand(en2, c);
        ResetZone(my2), AddDiscs(my2, vecEnHolders[id], r), AddLand(my2, c);
        my1 = my2;
    } else {
        ResetZone(en1), AddDiscs(en1, vecMyHolders[id], r);
        // The capital joins en1 unless it has the opponent's colour, and my2 unless it has the
        // player's. A capital of neither colour is therefore in both.
        if (c->colCapitalColor != them)
            AddHex(en1, capital);
        ResetZone(en2), AddDiscs(en2, vecMyHolders[id], r), AddLand(en2, c);
        ResetZone(my2), AddDiscs(my2, vecEnHolders[id], r);
        if (c->colCapitalColor != me)
            AddHex(my2, capital);
        ResetZone(my1), AddDiscs(my1, vecEnHolders[id], r), AddLand(my1, c);
    }
}

} // namespace Windows
