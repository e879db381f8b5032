/*
 * Picks the hexes of a country where a new guerilla is hardest for the other side to reach. For
 * each land hex it estimates the fewest turns an attacker, present or newly bought, needs to come
 * within weapon range, and takes the hex with the highest figure, then adds the borders with
 * paying neighbours. The movement costs behind this are kept per side and table of closed hexes.
 * Where possible they are derived from one base fill per side, stored as patches and written into
 * the base's table only while it is read. All of this holds only while units and control stay
 * unchanged during the expert's life.
 */
#include "game/ai2/ai2GuerillaExpert.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

#include "game/ai2/ai2StepSearch.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2Util.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

// What tells the two searches apart.
struct ai2GuerillaExpert::Side {
    // Chooses the closed table, the unit list and the base fill; true means my units attack and
    // the guerilla is the enemy's.
    bool attackersMine;
    // A country where the attackers can buy units.
    bool (*canBuyIn)(const XGameData*, const XCountry*);
    // A neighbour whose boundary with the country is added.
    bool (*moneyNeighbour)(const XGameData*, const XCountry*);
};

namespace {

// A hidden ally counts as well, since it can be disclosed and then buy.
bool MyBuyCountry(const XGameData* gd, const XCountry* c)
{
    return gd->IsMyTerritoryControl(c) || gd->IsHiddenAlly(c);
}

bool EnemyHolds(const XGameData* gd, const XCountry* c)
{
    return gd->IsEnemyTotalControl(c);
}

bool IHold(const XGameData* gd, const XCountry* c)
{
    return gd->IsMyTotalControl(c);
}

} // namespace

int ai2GuerillaExpert::GetBestPlacesForEnGuerilla(myList<XPOS>& places, const XCountry* country)
{
    static const Side side{true, MyBuyCountry, EnemyHolds};
    return BestPlaces(places, country, side);
}

int ai2GuerillaExpert::GetBestPlacesForMyGuerilla(myList<XPOS>& places, const XCountry* country)
{
    static const Side side{false, EnemyHolds, IHold};
    return BestPlaces(places, country, side);
}

// Returns 0 if any boundary hex was added, otherwise the turns of the chosen hex, or -1 if no land
// hex was free and passable. The chosen hex comes first in places; boundary hexes follow and may
// repeat it or one another.
int ai2GuerillaExpert::BestPlaces(myList<XPOS>& places, const XCountry* country, const Side& side)
{
    places.clear();
    const XLogicMap* map = pGameData->logic_map;
    myTable<bool> closed;
    // The country is passed here but not when WideningFor builds the base, and that is where the
    // two closed tables may differ.
    if (side.attackersMine) {
        pGameData->BuildSoftProhibitedTbl(closed, pGameData->player->color);
        pUtil->FillMyInvasionProhibitedTbl(closed, country);
    } else {
        pGameData->BuildSoftProhibitedTbl(closed, pGameData->opponent->color);
        pUtil->FillEnInvasionProhibitedTbl(closed, country);
    }
    myList<XUnit*> attackers;
    if (side.attackersMine)
        pGameData->GetMyUnits(attackers);
    else
        pGameData->GetEnUnits(attackers);
    if (tblMinTurns.width() != map->GetWidth() || tblMinTurns.height() != map->GetHeight())
        tblMinTurns.resize(map->GetWidth(), map->GetHeight());
    // Only the country's land is lowered and read.
    for (const XPOS& h : country->lstLand)
        tblMinTurns(h.x, h.y) = IMPASSABLE_COST;
    Fills& fills = FillsFor(side.attackersMine, closed);
    Widening widening;
    WideningFor(widening, fills);
    AddPresentAttackers(tblMinTurns, country, attackers, fills, widening);
    AddBoughtAttackers(tblMinTurns, country, side, fills, widening);

    // Starting at -1 lets a hex already within reach, at 0 turns, still be chosen. On a tie the
    // first in lstLand stays, and a hex no attacker lowered keeps IMPASSABLE_COST and so wins.
    int best = -1;
    XPOS place = NO_XPOS;
    for (const XPOS& h : country->lstLand) {
        if (map->GetCostOfMoving(h, UA_HEAVY) == IMPASSABLE_COST || pGameData->GetUnit(h))
            continue;
        if (tblMinTurns(h.x, h.y) > best) {
            best = tblMinTurns(h.x, h.y);
            place = h;
        }
    }
    if (place != NO_XPOS)
        places.push_back(place);
    bool boundary = false;
    for (const XCountry* n : pUtil->GetNeighborsOf(country)) {
        if (!side.moneyNeighbour(pGameData, n) || n->am.amTotalRevenue == 0)
            continue;
        const myList<XPOS>& b = pUtil->GetBoundary(country, n);
        places.insert(places.end(), b.begin(), b.end());
        boundary = boundary || !b.empty();
    }
    return boundary ? 0 : best;
}

// Looks the fills up by side and by the content of the closed table. The reference survives growth
// of vecFills, as the entries are held by pointer, but not the entry's later reuse.
ai2GuerillaExpert::Fills& ai2GuerillaExpert::FillsFor(bool attackersMine,
                                                       const myTable<bool>& closed)
{
    for (auto& f : vecFills)
        if (f->attackersMine == attackersMine && ai2SameTable(f->closed, closed))
            return *f;
    // The oldest entry is retired before NewFills runs, so its tables can be reused at once.
    if (vecFills.size() >= MAX_FILLS) {
        vecSpareFills.push_back(std::move(vecFills.front()));
        vecFills.erase(vecFills.begin());
    }
    vecFills.push_back(NewFills());
    Fills& f = *vecFills.back();
    f.attackersMine = attackersMine;
    f.closed = closed;
    return f;
}

// Clears the slot flags only; the caller must set attackersMine and closed. Old patch lists may
// stay, because they are read only where patched is set, and FillSlot rewrites them before setting
// it.
std::unique_ptr<ai2GuerillaExpert::Fills> ai2GuerillaExpert::NewFills()
{
    if (vecSpareFills.empty())
        return std::make_unique<Fills>();
    std::unique_ptr<Fills> f = std::move(vecSpareFills.back());
    vecSpareFills.pop_back();
    // The cost tables keep their cells: a fill rewrites every one.
    for (bool& b : f->filled)
        b = false;
    for (bool& b : f->stepped)
        b = false;
    for (myTable<int>*& p : f->patched)
        p = nullptr;
    return f;
}

// Lists the cells that are closed in the side's base table but open in this one. If this table
// closes a cell the base leaves open, the base's costs may run through it, so no base is handed
// over and FillSlot fills from scratch.
void ai2GuerillaExpert::WideningFor(Widening& widening, const Fills& fills)
{
    const int side = fills.attackersMine ? 1 : 0;
    // The game stands still for the expert's life: a side's base is built
    // once.
    std::unique_ptr<Fills>& base = baseFills[side];
    if (!base) {
        base = NewFills();
        base->attackersMine = fills.attackersMine;
        base->closed = myTable<bool>();
        if (fills.attackersMine) {
            pGameData->BuildSoftProhibitedTbl(base->closed, pGameData->player->color);
            pUtil->FillMyInvasionProhibitedTbl(base->closed);
        } else {
            pGameData->BuildSoftProhibitedTbl(base->closed, pGameData->opponent->color);
            pUtil->FillEnInvasionProhibitedTbl(base->closed);
        }
    }
    const myTable<bool>& tblBaseClosed = base->closed;
    const myTable<bool>& wide = fills.closed;
    if (wide.width() != tblBaseClosed.width() || wide.height() != tblBaseClosed.height() ||
        wide.width() == 0 || wide.height() == 0)
        return;
    const bool* b = &tblBaseClosed(0, 0);
    const bool* c = &wide(0, 0);
    const int cells = wide.width() * wide.height();
    // Nearly all cells agree: runs of eight equal ones are passed over whole.
    const int runs = cells / 8 * 8;
    // With 100 cells runs is 96: the last block compared covers cells 88 to 95, and 96 to 99 are
    // checked singly, so memcmp stays inside the tables.
    for (int i = 0; i < cells; ++i) {
        if (i % 8 == 0 && i < runs && std::memcmp(b + i, c + i, 8) == 0) {
            // The loop's own increment makes it eight, which keeps i on a block start.
            i += 7;
            continue;
        }
        if (c[i] && !b[i])
            return;
        if (b[i] && !c[i])
            widening.opened.push_back(i);
    }
    widening.base = base.get();
}

// Each kind gets one fill started from all its units together, so a cell holds the cost for the
// nearest of them. Kinds without movement are skipped, also because LowerFrom divides by M.
void ai2GuerillaExpert::AddPresentAttackers(myTable<int>& minTurns, const XCountry* country,
                                            const myList<XUnit*>& attackers, Fills& fills,
                                            const Widening& widening)
{
    for (int k = UK_INFA; k <= UK_BTSH; ++k) {
        const AI_UNIT_KIND kind = static_cast<AI_UNIT_KIND>(k);
        const int M = pTyper->GetMP(kind);
        if (pTyper->GetWD(kind) == 0 || M == 0)
            continue;
        // A filled slot is reused without comparing the starts, which is right only while the
        // units stand where they stood.
        if (!fills.filled[k]) {
            myList<XPOS> starts;
            for (const XUnit* u : attackers)
                if (pTyper->GetKind(u->GetType()) == kind)
                    starts.push_back(u->GetPos());
            FillSlot(k, pTyper->GetAbility(kind), starts, M, 20 * M, fills, widening);
        }
        // The loan ends with this pass of the loop, giving the base's table its own costs back
        // before anything else uses it.
        const Lent lent(fills, k);
        LowerFrom(minTurns, country, lent.Table(), k, 0);
    }
}

void ai2GuerillaExpert::AddBoughtAttackers(myTable<int>& minTurns, const XCountry* country,
                                           const Side& side, Fills& fills,
                                           const Widening& widening)
{
    const int M = pTyper->GetMP(UK_TANK);
    if (M == 0)
        return;
    if (!fills.filled[BOUGHT_SLOT]) {
        myList<XPOS> starts;
        // The last territory id is left out, and ids without a country are skipped.
        for (int id = 0; id < ai2Util::TERRITORY_COUNT - 1; ++id) {
            const XCountry* c = pGameData->GetCountry(id);
            if (c && side.canBuyIn(pGameData, c) && c->am.amTotalRevenue != 0)
                starts.insert(starts.end(), c->lstLand.begin(), c->lstLand.end());
        }
        FillSlot(BOUGHT_SLOT, pTyper->GetAbility(UK_TANK), starts, M, 20 * M, fills, widening);
    }
    const Lent lent(fills, BOUGHT_SLOT);
    // The extra turn accounts for the unit having to be bought first.
    LowerFrom(minTurns, country, lent.Table(), UK_TANK, 1);
}

// Writes the widened costs into the base's table for the life of this object. Two loans of the
// same patched slot must not overlap, or one would read the other's costs. A slot with its own
// table is lent as it is.
ai2GuerillaExpert::Lent::Lent(Fills& fills, int slot)
    : table(fills.patched[slot] ? *fills.patched[slot] : fills.cost[slot])
{
    if (!fills.patched[slot])
        return;
    patch = &fills.patch[slot];
    // The patch's cells are the base table's, of the map's size.
    int* cells = &table(0, 0);
    for (const auto& change : *patch)
        cells[std::get<0>(change)] = std::get<2>(change);
}

// Undone from back to front, so that a cell listed twice ends with its oldest value.
ai2GuerillaExpert::Lent::~Lent()
{
    if (!patch)
        return;
    int* cells = &table(0, 0);
    for (auto it = patch->rbegin(); it != patch->rend(); ++it)
        cells[std::get<0>(*it)] = std::get<1>(*it);
}

// Returns true when the step search made the table; only such a table can later be widened.
bool ai2GuerillaExpert::Fill(myTable<int>& cost, UNIT_ABILITY ua, const myList<XPOS>& starts, int M,
                             int budget, const Fills& fills)
{
    XLogicMap* map = pGameData->logic_map;
    if (stepSearch.Run(map, ua, starts, budget, fills.closed)) {
        stepSearch.WriteTable(map, cost);
        return true;
    }
    map->GetNearestAreas(cost, ua, starts, M, budget, false, fills.closed, IMPASSABLE_COST);
    return false;
}

// Fills the base's slot first if needed, then widens it by the opened cells and keeps just the
// changes. If there is no base, or either step is refused, the slot gets a full fill of its own.
// The starts must be the same for the base and for fills, which holds because both belong to one
// side.
void ai2GuerillaExpert::FillSlot(int slot, UNIT_ABILITY ua, const myList<XPOS>& starts, int M,
                                 int budget, Fills& fills, const Widening& widening)
{
    Fills* base = widening.base;
    fills.filled[slot] = true;
    if (base && base != &fills) {
        if (!base->filled[slot]) {
            base->stepped[slot] = Fill(base->cost[slot], ua, starts, M, budget, *base);
            base->filled[slot] = true;
        }
        if (base->stepped[slot]) {
            // Widened in the base's table, which gets its own costs back.
            myTable<int>& shared = base->cost[slot];
            vecLowered.clear();
            fills.stepped[slot] = stepSearch.Widen(pGameData->logic_map, ua, budget, fills.closed,
                                                   widening.opened, shared, &vecLowered);
            if (fills.stepped[slot]) {
                int* cells = &shared(0, 0);
                std::vector<std::tuple<int, int, int>>& patch = fills.patch[slot];
                patch.clear();
                // Each entry is cell, base cost, widened cost. A cell lowered from 30 to 20 to 10
                // is listed with 30 and then 20, both times with 10 as its widened cost; the
                // backward pass below writes 20, then 30.
                for (const auto& [cell, before] : vecLowered)
                    patch.emplace_back(cell, before, cells[cell]);
                for (auto it = vecLowered.rbegin(); it != vecLowered.rend(); ++it)
                    cells[it->first] = it->second;
                fills.patched[slot] = &shared;
                return;
            }
        }
    }
    fills.patched[slot] = nullptr;
    fills.stepped[slot] = Fill(fills.cost[slot], ua, starts, M, budget, fills);
}

// Offsets are worked out once per weapon range, around hex (0, 0), while the index steps depend on
// the map's width and are rebuilt when it changes. At width 100 the offset (2, -1) becomes the
// step -98.
const ai2GuerillaExpert::Ring& ai2GuerillaExpert::RingOf(int minWR, int maxWR, int w)
{
    Ring& ring = mapRings[std::make_pair(minWR, maxWR)];
    if (!ring.built) {
        ring.built = true;
        myList<XPOS> hexes;
        XLogicMap::GetCircumferenceHexesNOVALIDCHECK(XPOS(0, 0), minWR, maxWR, hexes);
        ring.offsets.assign(hexes.begin(), hexes.end());
        for (const XPOS& o : ring.offsets) {
            ring.minX = std::min(ring.minX, o.x), ring.maxX = std::max(ring.maxX, o.x);
            ring.minY = std::min(ring.minY, o.y), ring.maxY = std::max(ring.maxY, o.y);
        }
    }
    if (ring.width != w) {
        ring.width = w;
        ring.steps.clear();
        for (const XPOS& o : ring.offsets)
            ring.steps.push_back(static_cast<ptrdiff_t>(o.x) + static_cast<ptrdiff_t>(o.y) * w);
    }
    return ring;
}

// Lowers each land hex to the turns this kind needs to reach the cheapest hex from which it can
// fire there, if that beats the figure already held.
void ai2GuerillaExpert::LowerFrom(myTable<int>& minTurns, const XCountry* country,
                                  const myTable<int>& cost, int kind, int extra)
{
    const AI_UNIT_KIND k = static_cast<AI_UNIT_KIND>(kind);
    const int M = pTyper->GetMP(k);
    const XLogicMap* map = pGameData->logic_map;
    const int w = map->GetWidth(), h = map->GetHeight();
    const Ring& ring = RingOf(pTyper->GetMinWR(k), pTyper->GetMaxWR(k), w);
    if (ring.offsets.empty())
        return;
    const bool flat = w > 0 && h > 0 && cost.width() == w && cost.height() == h;
    const int* cells = flat ? &cost(0, 0) : nullptr;
    for (const XPOS& p : country->lstLand) {
        int least = INT_MAX;
        bool any = false;
        // A ring wholly on the map is read by index steps; its hexes are
        // hexes of the map wherever the centre is one.
        if (flat && p.x + ring.minX >= 0 && p.x + ring.maxX < w && p.y + ring.minY >= 0 &&
            p.y + ring.maxY < h && map->IsValidXY(p.x, p.y)) {
            const int* at = cells + (static_cast<ptrdiff_t>(p.x) + static_cast<ptrdiff_t>(p.y) * w);
            for (const ptrdiff_t step : ring.steps)
                least = std::min(least, at[step]);
            any = true;
        } else {
            // Near the map's edge each hex of the ring is tested on its own.
            for (const XPOS& o : ring.offsets)
                if (map->IsValidXY(p.x + o.x, p.y + o.y)) {
                    least = std::min(least, cost(p.x + o.x, p.y + o.y));
                    any = true;
                }
        }
        // Turns grow with the cost, so the cheapest hex of the ring decides.
        if (!any)
            continue;
        // Rounds up to whole turns: with M 6 a cost of 13 gives 3, and a cost of 0 gives 0 before
        // the extra. Skipping empty rings above also keeps INT_MAX out of this sum, which would
        // overflow.
        const int t = (least + M - 1) / M + extra;
        if (t < minTurns(p.x, p.y))
            minTurns(p.x, p.y) = t;
    }
}

} // namespace Windows
