// Enemy fire per hex, and the movement tables for boarding transports.
#include "game/ai2/ai2Precalculator.h"

#include "game/ai2/ai2VirtualUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

// The loading searches' budget: the whole map.
const int kLoadBudget = 10000000;

// Returns a reference in every case: a null unit, or one whose ID has no entry, gets the shared
// empty table, so a caller that indexes cells has to look at the size first.
const myTable<int>& FindTable(const std::map<unsigned, myTable<int>>& map, const XUnit* unit)
{
    static const myTable<int> empty;
    if (!unit)
        return empty;
    auto it = map.find(static_cast<unsigned>(unit->GetID()));
    return it == map.end() ? empty : it->second;
}

// Positions outside the table are skipped, so a unit without a hex on the map causes no write out
// of range.
void MarkClosed(myTable<bool>& table, const XPOS& p)
{
    if (p.x >= 0 && p.y >= 0 && p.x < table.width() && p.y < table.height())
        table(p.x, p.y) = true;
}

} // namespace

// Builds the table on first request. PrecalculateMPsToLoadForMyUnits only records the inputs; the
// first call for an ID runs the search and stores the result, and later calls return the stored
// one. A unit without a recorded question gets the empty table.
const myTable<int>& ai2Precalculator::GetTblMPsToLoad(const XUnit* unit) const
{
    static const myTable<int> empty;
    if (!unit)
        return empty;
    const unsigned id = static_cast<unsigned>(unit->GetID());
    const auto built = mapMPsToLoad.find(id);
    if (built != mapMPsToLoad.end())
        return built->second;
    const auto asked = mapLoadQuestions.find(id);
    if (asked == mapLoadQuestions.end())
        return empty;
    const LoadQuestion& q = asked->second;
    const XLogicMap* map = pGameData->logic_map;
    // The entry is stored before the search, so a unit whose start is off the map keeps a table
    // full of IMPASSABLE_COST and is not searched again.
    myTable<int>& t = mapMPsToLoad[id];
    t.resize(map->GetWidth(), map->GetHeight(), IMPASSABLE_COST);
    if (map->IsValidXY(q.start.x, q.start.y))
        FillLoad(t, q.ua, q.start, q.mp, bLoadAfterCombat ? q.mp : 0, tblLoadSoft);
    return t;
}

// Digests what decides the loading table without building it: the pass key, the start hex, the
// ability and the movement points. The unit's ID is left out, so two units alike in these inputs
// get the same key.
std::pair<uint64_t, uint64_t> ai2Precalculator::GetLoadKey(const XUnit* unit) const
{
    if (!unit)
        return {};
    const auto asked = mapLoadQuestions.find(static_cast<unsigned>(unit->GetID()));
    if (asked == mapLoadQuestions.end())
        return {};
    const LoadQuestion& q = asked->second;
    ai2Digest key;
    key.Add(keyLoadPass);
    // x takes the upper 32 bits and y the lower. The cast through uint32_t keeps a negative y from
    // spreading its sign bits over x.
    key.Add(static_cast<uint64_t>(static_cast<uint32_t>(q.start.x)) << 32 |
            static_cast<uint32_t>(q.start.y));
    key.Add(static_cast<uint64_t>(q.ua));
    key.Add(static_cast<uint64_t>(static_cast<uint32_t>(q.mp)));
    return key.Get();
}

const myTable<int>& ai2Precalculator::GetTblMPs(const XUnit* unit) const
{
    return FindTable(mapMPs, unit);
}

const std::vector<std::pair<int, int>>& ai2Precalculator::GetStartsOfMPs(const XUnit* unit) const
{
    static const std::vector<std::pair<int, int>> none;
    if (!unit)
        return none;
    auto it = mapMPsStarts.find(static_cast<unsigned>(unit->GetID()));
    return it == mapMPsStarts.end() ? none : it->second;
}

// Sums wd over the enemy units whose fire reaches a hex: two units with wd 4 and 6 leave 10 there.
// Hexes held by my units and by the planned ones are closed to the enemy first. AddGuerillaThreat
// adds to the same two tables, so it has to run after they are zeroed.
void ai2Precalculator::PrecalculateEnemyFire(const myList<ai2MyVirtualUnit*>& units)
{
    myList<XUnit*> my, en;
    pGameData->GetMyUnits(my);
    pGameData->GetEnUnits(en);
    myTable<bool> closed;
    pGameData->BuildVerySoftProhibitedTbl(closed, pGameData->player->color);
    for (const XUnit* u : my)
        MarkClosed(closed, u->GetPos());
    for (const ai2MyVirtualUnit* v : units)
        MarkClosed(closed, v->pos);
    SizeToMap(tblEnFire);
    SizeToMap(tblDirectEnFire);
    tblEnFire.fill(0);
    tblDirectEnFire.fill(0);
    for (XUnit* u : en) {
        if (!u->m_info)
            continue;
        const int d = u->m_info->wd;
        myList<XPOS> hexes;
        pGameData->GetAvailFire(hexes, u, closed, 0, false);
        for (const XPOS& p : hexes)
            tblEnFire(p.x, p.y) += d;
        hexes.clear();
        pGameData->GetAvailFire(hexes, u, closed, -1, false);
        for (const XPOS& p : hexes)
            tblDirectEnFire(p.x, p.y) += d;
    }
    AddGuerillaThreat();
}

// Countries that must set up guerrillas against the opponent's colour count as fire too: the full
// strength goes into the direct table within a flight budget of 10 around their land, and a
// reduced share into the wider table within 40.
void ai2Precalculator::AddGuerillaThreat()
{
    const XLogicMap* map = pGameData->logic_map;
    myTable<bool> none(map->GetWidth(), map->GetHeight());
    none.fill(false);
    const COLOR them = pGameData->opponent->color;
    for (int id = 1; id < COUNTRY_SLOTS - 1; ++id) {
        const XCountry* c = ActiveCountry(id);
        if (!c || !c->isMustSetupGuerilla(them))
            continue;
        const int g = c->am.amGuerilla;
        myList<XPOS> near, wide;
        pGameData->logic_map->GetNearestAreas(near, UA_FLY, c->lstLand, 10, 10, false, none, true,
                                              false);
        for (const XPOS& p : near)
            tblDirectEnFire(p.x, p.y) += g;
        pGameData->logic_map->GetNearestAreas(wide, UA_FLY, c->lstLand, 40, 40, false, none, true,
                                              false);
        // The cast drops the fraction: a strength of 10 gives 7.5 and so 7, and a strength of 1
        // adds nothing.
        const int share = static_cast<int>(0.75 * g);
        for (const XPOS& p : wide)
            tblEnFire(p.x, p.y) += share;
    }
}

// Gives each of my units with a capacity a table that is impassable everywhere except its own hex,
// which holds the points already used. The starts list repeats that one cell as an index and cost
// pair.
void ai2Precalculator::PrecalculateMPsForMyTransports()
{
    mapMPs.clear();
    mapMPsStarts.clear();
    const XLogicMap* map = pGameData->logic_map;
    const bool afterCombat = GetGamePhase(pGameData->game_phase) > MPH_GUERILLA;
    myList<XUnit*> my;
    pGameData->GetMyUnits(my);
    for (const XUnit* u : my) {
        if (!u->m_info || u->m_info->capacity <= 0)
            continue;
        myTable<int>& t = mapMPs[static_cast<unsigned>(u->GetID())];
        t.resize(map->GetWidth(), map->GetHeight(), IMPASSABLE_COST);
        // With an mp of 60 and GetMP(0) returning 20, used is 40; after combat a whole turn is
        // added and it becomes 100.
        int used = u->m_info->mp - u->GetMP(0);
        if (afterCombat)
            used += u->m_info->mp;
        const XPOS p = u->GetPos();
        std::vector<std::pair<int, int>>& starts = mapMPsStarts[static_cast<unsigned>(u->GetID())];
        if (map->IsValidXY(p.x, p.y)) {
            t(p.x, p.y) = used;
            // The cell index runs row by row: on a map 100 wide, hex (5, 2) is 205.
            if (used < IMPASSABLE_COST)
                starts.emplace_back(p.x + p.y * map->GetWidth(), used);
        }
    }
}

// Records the questions that GetTblMPsToLoad answers later. Old tables go first because they rest
// on the previous soft table and phase. The digest over map size, phase and soft table is shared
// by all the units' keys.
void ai2Precalculator::PrecalculateMPsToLoadForMyUnits()
{
    mapMPsToLoad.clear();
    mapLoadQuestions.clear();
    pGameData->BuildSoftProhibitedTbl(tblLoadSoft, pGameData->player->color);
    bLoadAfterCombat = GetGamePhase(pGameData->game_phase) > MPH_GUERILLA;
    const XLogicMap* map = pGameData->logic_map;
    ai2Digest pass;
    pass.Add(static_cast<uint64_t>(static_cast<uint32_t>(map->GetWidth())) << 32 |
             static_cast<uint32_t>(map->GetHeight()));
    pass.Add(bLoadAfterCombat ? 1u : 0u);
    pass.AddTable(&tblLoadSoft);
    keyLoadPass = pass.Get();
    myList<XUnit*> my;
    pGameData->GetMyUnits(my);
    for (const XUnit* u : my) {
        const int M = u->m_info ? u->m_info->mp : 0;
        // Units with no movement points get no question, because FillLoad divides by that number.
        if (M != 0)
            mapLoadQuestions[static_cast<unsigned>(u->GetID())] =
                LoadQuestion{u->GetPos(), u->m_info->ability, M};
    }
}

// Lowers cells of t, which must arrive filled with IMPASSABLE_COST, to the least cost of boarding
// there. The three branches below apply the same boarding rule and differ only in which search ran
// and how cells are addressed.
void ai2Precalculator::FillLoad(myTable<int>& t, UNIT_ABILITY ua, const XPOS& start, int M,
                                int offset, const myTable<bool>& soft) const
{
    XLogicMap* map = pGameData->logic_map;
    const int w = map->GetWidth(), h = map->GetHeight();
    t(start.x, start.y) = 10;
    // Boards from a hex the unit reaches at cost v: its neighbours at v + 10.
    // The last step of 10 never splits across two turns.
    auto boarding = [&](int cost) {
        int v = cost + offset;
        // With M at 60, a cost of 50 ends at 60 within the turn. A cost of 55 would cross the
        // turn's end, so it is raised to 60 and the result is 70.
        if ((v - 1) / M < (v + 9) / M)
            v = ((v - 1) / M + 1) * M;
        return v + 10;
    };
    auto board = [&](const XPOS& at, int cost) {
        const int v = boarding(cost);
        for (int side = 0; side < 6; ++side) {
            const XPOS n(at.x + XLogicMap::pShifts[side].x, at.y + XLogicMap::pShifts[side].y);
            if (!map->IsValidXY(n.x, n.y) || soft(n.x, n.y))
                continue;
            if (v < t(n.x, n.y))
                t(n.x, n.y) = v;
        }
    };
    // When the step search declines to run, the map's own search supplies the reached hexes.
    if (!stepSearch.Run(map, ua, myList<XPOS>{start}, kLoadBudget, soft)) {
        myList<PandR> reached;
        map->GetNearestAreas(reached, ua, myList<XPOS>{start}, M, kLoadBudget, false, soft, true,
                             false);
        for (const PandR& e : reached)
            board(XPOS(e.x, e.y), e.cost);
        return;
    }
    if (t.width() != w || t.height() != h) {
        for (const int at : stepSearch.Reached())
            board(XPOS(at % w, at / w), stepSearch.Cost(at));
        return;
    }
    // Both tables have the map's size (the search ran on `soft`): read by
    // cell, through the search's valid neighbours (-1 off the map).
    const int* sides = stepSearch.Neighbours();
    const bool* closed = &soft(0, 0);
    int* cells = &t(0, 0);
    for (const int at : stepSearch.Reached()) {
        const int v = boarding(stepSearch.Cost(at));
        // Each cell owns six consecutive entries: cell 7 has its neighbours at 42 to 47.
        const int* next = sides + static_cast<size_t>(at) * 6;
        for (int side = 0; side < 6; ++side) {
            const int n = next[side];
            // The sign test has to come first, because -1 would index before the start of both
            // arrays.
            if (n >= 0 && !closed[n] && v < cells[n])
                cells[n] = v;
        }
    }
}

} // namespace Windows
