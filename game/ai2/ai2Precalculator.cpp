#include "game/ai2/ai2Precalculator.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "game/ai2/ai2TransportEstimator.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

const double dMaxTurns = 15.0;

namespace {

// Movement points of turn searches kept by the searches' contents: 512
// tables of 64 x 64 hexes, fewer of a larger map (8 MB in all)...
const size_t kTurnsKeptCells = size_t{512} * 64 * 128;
// ...and twice as many on a map up to that size: a side-turn on 64 x 64
// reads 400 to 500 tables, each pass most of them again, and at 512 the
// second pass found half of them pushed out.
const size_t kTurnsKeptDoubledUpTo = size_t{64} * 128;
// On a larger map 1,024 tables of 128 x 128: a pass there reads 600 to 700
// and the next asks again for about half of them. The pass's own tables
// share the memo's cells, so the memo costs little more than the pass
// holds anyway (32 MB a player at most, about 20 MB between side-turns).
const size_t kTurnsKeptLargeCells = size_t{1024} * 128 * 256;
const size_t kTurnsKeptLeast = 16;
// Between side-turns a memo of more than 512 tables of 128 x 128 keeps only
// the last pass's.
const size_t kTurnsHeldCells = size_t{512} * 128 * 256;
// Marks the key of a quicker of own and carried turns.
const uint64_t kQuickerMark = 0x51C4E5ull;

// The half indexes a turn search sets to 0: its starts on the map.
std::vector<int> StartHalves(const XLogicMap* map, const myList<XPOS>& starts)
{
    std::vector<int> halves;
    halves.reserve(starts.size());
    for (const XPOS& p : starts)
        if (map->IsValidXY(p.x, p.y))
            halves.push_back((p.x + p.y * map->GetWidth()) >> 1);
    return halves;
}

int IdOf(const XCountry* c)
{
    return c ? static_cast<int>(c->nID) : 0;
}

} // namespace

ai2Precalculator::ai2Precalculator(XGameData* gd, ai2Util* util, ai2Typer* typer)
    : pGameData(gd), pTyper(typer), pUtil(util), vecEnHolders(COUNTRY_SLOTS),
      vecMyHolders(COUNTRY_SLOTS), vecMyFireMans(COUNTRY_SLOTS), vecEnFireMans(COUNTRY_SLOTS),
      vecMyBomderTargets(COUNTRY_SLOTS)
{
    const XLogicMap* map = gd->logic_map;
    heapSearch.resize(7 * map->GetWidth() * map->GetHeight() + 1);
}

ai2Precalculator::~ai2Precalculator() = default;

ai2TransportEstimator& ai2Precalculator::GetEstimator() const
{
    if (!pEstimator)
        pEstimator = std::make_unique<ai2TransportEstimator>(
            pGameData->logic_map, pTyper, this, true);
    return *pEstimator;
}

std::shared_ptr<ai2LeastTrips> ai2Precalculator::LeastTrips(
    const myTable<int>& target, const std::pair<uint64_t, uint64_t>& targetKey,
    AI_UNIT_KIND passenger, AI_UNIT_KIND transport)
{
    const XLogicMap* map = pGameData->logic_map;
    const size_t cells = static_cast<size_t>(std::max(map->GetWidth(), 0)) *
                         static_cast<size_t>(std::max(map->GetHeight(), 0));
    const TripsKey key{targetKey.first,
                       targetKey.second,
                       static_cast<int>(pTyper->GetAbility(transport)),
                       pTyper->GetMP(transport),
                       pTyper->GetMP(passenger),
                       cells};
    ++nTripsRead;
    auto found = mapTripsKept.find(key);
    if (found != mapTripsKept.end()) {
        found->second.nUsed = nTripsRead;
        return found->second.trips;
    }
    auto trips = GetEstimator().StartLeastTrips(target, passenger, transport, targetKey);
    const size_t bound =
        std::max(kTripsKeptLeast, kTripsKeptBytes / (std::max<size_t>(cells, 1) * sizeof(int)));
    if (mapTripsKept.size() >= bound)
        DropOldestTrips();
    mapTripsKept[key] = KeptTrips{trips, nTripsRead};
    return trips;
}

void ai2Precalculator::DropOldestTrips()
{
    auto oldest = mapTripsKept.begin();
    for (auto it = mapTripsKept.begin(); it != mapTripsKept.end(); ++it)
        if (it->second.nUsed < oldest->second.nUsed)
            oldest = it;
    if (oldest != mapTripsKept.end())
        mapTripsKept.erase(oldest);
}

const ai2TurnTable& ai2Precalculator::Find(const TurnMap& map, unsigned key)
{
    static const ai2TurnTable empty;
    auto it = map.find(key);
    return it == map.end() ? empty : it->second;
}

const ai2TurnTable& ai2Precalculator::GetTblTurnsToGet(const XUnit* unit, bool trans)
{
    const unsigned id = unit ? static_cast<unsigned>(unit->GetID()) : 0;
    return Lookup(trans ? mapUnitTurnsToGetTrans : mapUnitTurnsToGetSelf, id);
}

const ai2TurnTable& ai2Precalculator::GetTblTurnsToGet(const ai2MyVirtualUnit* unit, bool trans)
{
    const unsigned id = unit ? unit->nID : 0;
    return Lookup(trans ? mapVUnitTurnsToGetTrans : mapVUnitTurnsToGetSelf, id);
}

const ai2TurnTable& ai2Precalculator::GetTblMyTurnsToGet(const XCountry* country, bool trans)
{
    return Lookup(trans ? mapMyTurnsToGetTrans : mapMyTurnsToGetSelf,
                  static_cast<unsigned>(IdOf(country)));
}

const ai2TurnTable& ai2Precalculator::GetTblEnTurnsToGet(const XCountry* country, bool trans)
{
    return Lookup(trans ? mapEnTurnsToGetTrans : mapEnTurnsToGetSelf,
                  static_cast<unsigned>(IdOf(country)));
}

ai2Precalculator::TurnQuestion& ai2Precalculator::Ask(TurnMap& map, unsigned key, UNIT_ABILITY ua,
                                                        int mp, const myTable<unsigned>& limited,
                                                        double addend, bool trans)
{
    auto found = map.find(key);
    if (found != map.end())
        vecSpareTables.push_back(map.extract(found));
    TurnQuestion& q = mapTurnQuestions[{&map, key}];
    q.starts.clear();
    q.pLand = nullptr;
    q.ua = ua;
    q.mp = mp;
    q.limited = AskedLimitedOf(limited);
    q.addend = addend;
    q.quicker = trans && bUseTransports;
    return q;
}

void ai2Precalculator::AskLand(TurnMap& map, const XCountry* c, UNIT_ABILITY ua, int mp,
                               const myTable<unsigned>& limited, bool trans)
{
    Ask(map, static_cast<unsigned>(IdOf(c)), ua, mp, limited, 0.0, trans).pLand = &c->lstLand;
}

const ai2TurnTable& ai2Precalculator::Lookup(TurnMap& map, unsigned key)
{
    auto found = map.find(key);
    if (found != map.end())
        return found->second;
    auto asked = mapTurnQuestions.find({&map, key});
    if (asked == mapTurnQuestions.end())
        return Find(map, key);
    const TurnQuestion q = std::move(asked->second);
    mapTurnQuestions.erase(asked);
    ai2TurnTable& out = TableFor(map, key);
    const myList<XPOS>& starts = q.pLand ? *q.pLand : q.starts;
    if (q.quicker)
        GetTransTblTurns(out, starts, q.ua, q.mp, *q.limited, q.addend);
    else
        GetSelfTblTurns(out, starts, q.ua, q.mp, *q.limited, q.addend);
    return out;
}

const myTable<unsigned>* ai2Precalculator::AskedLimitedOf(const myTable<unsigned>& live)
{
    const auto digest = LimitedDigest(live);
    for (const AskedLimited& a : lstAskedLimited)
        if (a.digest == digest)
            return &a.table;
    lstAskedLimited.push_back(AskedLimited{live, digest});
    return &lstAskedLimited.back().table;
}

void ai2Precalculator::ForgetQuestions()
{
    mapTurnQuestions.clear();
    lstAskedLimited.clear();
}

const ai2TurnTable& ai2Precalculator::GetTblMyNavalTurnsToGet(const XCountry* country)
{
    return NavalTurns(mapMyNavalTurnsToGet, country, tblMyLimited);
}

const ai2TurnTable& ai2Precalculator::GetTblEnNavalTurnsToGet(const XCountry* country)
{
    return NavalTurns(mapEnNavalTurnsToGet, country, tblEnLimited);
}

const ai2TurnTable& ai2Precalculator::NavalTurns(TurnMap& map, const XCountry* country,
                                                 const myTable<unsigned>& limited)
{
    const int id = IdOf(country);
    auto found = map.find(static_cast<unsigned>(id));
    if (found != map.end())
        return found->second;
    const XCountry* c = ActiveCountry(id);
    if (!c)
        return Find(map, static_cast<unsigned>(id));
    ai2TurnTable& out = TableFor(map, static_cast<unsigned>(id));
    GetSelfTblTurns(out, c->lstCoast, pTyper->GetAbility(UK_DSTR), pTyper->GetMP(UK_DSTR), limited,
                    0.0);
    return out;
}

XCountry* ai2Precalculator::ActiveCountry(int id) const
{
    XCountry* c = pGameData->GetCountry(id);
    return c && c->bDisabled != 1 ? c : nullptr;
}

void ai2Precalculator::SeedSearch(myTable<int>& shortest, const myList<XPOS>& starts)
{
    const XLogicMap* map = pGameData->logic_map;
    SizeToMap(shortest);
    shortest.fill(IMPASSABLE_COST);
    heapSearch._numelements = 1;
    for (const XPOS& s : starts) {
        if (!map->IsValidXY(s.x, s.y))
            continue;
        heapSearch.Put(PandR{s.x, s.y, 0});
        shortest(s.x, s.y) = 0;
    }
}

void ai2Precalculator::SizeToMap(myTable<int>& t) const
{
    const XLogicMap* map = pGameData->logic_map;
    if (t.width() != map->GetWidth() || t.height() != map->GetHeight())
        t.resize(map->GetWidth(), map->GetHeight());
}

void ai2Precalculator::GetTblTurns(ai2TurnTable& out, const myList<XPOS>& starts,
                                   UNIT_ABILITY ua, int mp, const myTable<unsigned>& limited,
                                   double addend, int seaStep, bool keep)
{
    const XLogicMap* map = pGameData->logic_map;
    if (map->GetWidth() <= 0 || map->GetHeight() <= 0) {
        out.Assign(myTable<int>(), mp, addend);
        return;
    }
    const auto key = TurnKey(starts, ua, mp, limited, seaStep);
    const auto kept = mapTurnsKept.find(key);
    if (kept != mapTurnsKept.end()) {
        kept->second.nUsed = nPass;
        out.CopyWith(kept->second.table, mp, addend);
        return;
    }
    // A search with sea steps differs from the same one without them only
    // where a step from sea to sea lowers a cost.
    const ai2TurnTable* land = nullptr;
    if (seaStep != IMPASSABLE_COST) {
        const auto found = mapTurnsKept.find(TurnKey(starts, ua, mp, limited, IMPASSABLE_COST));
        if (found != mapTurnsKept.end()) {
            found->second.nUsed = nPass;
            land = &found->second.table;
        }
    }
    // A search not kept is written straight into the caller's table.
    if (!keep) {
        TurnSearch(out, starts, ua, mp, limited, seaStep, land);
        out.SetAddend(addend);
        return;
    }
    ai2TurnTable& into = KeptFor(key, KeptBound());
    TurnSearch(into, starts, ua, mp, limited, seaStep, land);
    out.CopyWith(into, mp, addend);
}

// The same starts, movement and limited countries give the same table.
std::pair<uint64_t, uint64_t> ai2Precalculator::TurnKey(const myList<XPOS>& starts, UNIT_ABILITY ua,
                                                        int mp, const myTable<unsigned>& limited,
                                                        int seaStep) const
{
    ai2Digest digest = SearchDigest(ua, mp, seaStep, starts);
    digest.Add(LimitedDigest(limited));
    return digest.Get();
}

ai2Digest SearchDigest(UNIT_ABILITY ua, int mp, int seaStep, const myList<XPOS>& starts)
{
    ai2Digest digest;
    digest.Add(static_cast<uint64_t>(ua));
    digest.Add(static_cast<uint64_t>(static_cast<uint32_t>(mp)));
    digest.Add(static_cast<uint64_t>(static_cast<uint32_t>(seaStep)));
    digest.Add(starts.size());
    for (const XPOS& p : starts)
        digest.Add(static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32 |
                   static_cast<uint32_t>(p.y));
    return digest;
}

namespace {

// The turn search's spread from its seeded buckets, `queued` hexes in them.
template <class Cell>
void SpreadTurns(Cell* shortest, std::vector<uint32_t>* buckets, int cap, size_t queued,
                 const uint32_t* halfSides, const int* halfSteps, const uint32_t* halfCells,
                 const unsigned* zone)
{
    for (int cost = 0; cost <= cap && queued > 0; ++cost) {
        std::vector<uint32_t>& bucket = buckets[cost];
        // A zero step adds to the bucket being read: read in runs, up to
        // its size at each run's start.
        for (size_t k = 0, end = 0; k < bucket.size(); k = end) {
            end = bucket.size();
            queued -= end - k;
            for (; k < end; ++k) {
                const uint32_t from = bucket[k];
                // A hex expanded at a lower cost adds nothing more.
                if (shortest[from] < cost)
                    continue;
                const size_t six = static_cast<size_t>(from) * 6;
                const int* step = halfSteps + six;
                const uint32_t* next = halfSides + six;
                auto relax = [&](uint32_t to, int s) {
                    const int c = cost + s;
                    if (c < shortest[to]) {
                        shortest[to] = static_cast<Cell>(c);
                        if (c <= cap) {
                            buckets[c].push_back(to);
                            ++queued;
                        }
                    }
                };
                // Out of a limited country only into the same one (the starts
                // may leave theirs; past them every hex came from a side).
                const unsigned own = cost > 0 ? zone[halfCells[from]] : 0u;
                if (own == 0) {
                    relax(next[0], step[0]);
                    relax(next[1], step[1]);
                    relax(next[2], step[2]);
                    relax(next[3], step[3]);
                    relax(next[4], step[4]);
                    relax(next[5], step[5]);
                } else {
                    for (int side = 0; side < 6; ++side)
                        if (zone[halfCells[next[side]]] == own)
                            relax(next[side], step[side]);
                }
            }
        }
        bucket.clear();
    }
}

} // namespace

void ai2Precalculator::TurnSearch(ai2TurnTable& into, const myList<XPOS>& starts, UNIT_ABILITY ua,
                                  int mp, const myTable<unsigned>& limited, int seaStep,
                                  const ai2TurnTable* land)
{
    const XLogicMap* map = pGameData->logic_map;
    const int w = map->GetWidth(), h = map->GetHeight();
    const int cap = static_cast<int>(mp * dMaxTurns);
    const size_t cells = static_cast<size_t>(w > 0 ? w : 1) * static_cast<size_t>(h > 0 ? h : 1);
    const SeaSteps& sea = SeaStepsFor(ua, seaStep);
    const unsigned* zone = ZoneCells(limited, w, h);
    // Off the map a side is the hex itself, whose step is impassable: an
    // impassable step never lowers a cell (the unreached lie below it).
    const uint32_t* halfSides = vecHalfSides.data();
    const uint32_t* halfCells = vecHalfCells.data();
    const int* halfSteps = sea.halfSteps.data();
    // Only hexes are searched: a hex's points are at its half index, in a
    // work table kept from search to search.
    const bool fromLand = land && land->width() == w && land->height() == h;
    const bool codes = SearchStart(cap, sea.maxStep, fromLand ? land : nullptr, (cells + 1) / 2);
    // Costs are small integers: one bucket per cost up to the cap. A hex
    // past the cap keeps its cost but is never expanded.
    if (cap >= 0 && vecBuckets.size() < static_cast<size_t>(cap) + 1)
        vecBuckets.resize(static_cast<size_t>(cap) + 1);
    std::vector<uint32_t>* const buckets = vecBuckets.data();
    auto seed = [&](auto* shortest) {
        size_t queued = 0;
        if (fromLand) {
            // Every cost of the search without sea steps is reached with them
            // too; only the sea steps are new, so the coastal sea hexes it
            // expanded are expanded again, and what they lower after them.
            for (const uint32_t at : sea.coastal) {
                const int c = shortest[at];
                if (c <= cap) {
                    buckets[c].push_back(at);
                    ++queued;
                }
            }
        } else {
            for (const XPOS& p : starts) {
                if (!map->IsValidXY(p.x, p.y))
                    continue;
                const uint32_t half = static_cast<uint32_t>(p.x + p.y * w) >> 1;
                shortest[half] = 0;
                if (cap >= 0) {
                    buckets[0].push_back(half);
                    ++queued;
                }
            }
        }
        return queued;
    };
    if (codes) {
        int16_t* shortest = vecSearchCodes.data();
        SpreadTurns(shortest, buckets, cap, seed(shortest), halfSides, halfSteps, halfCells, zone);
        into.TakeSearchCodes(w, h, mp, vecSearchCodes);
    } else {
        int32_t* shortest = vecSearchPoints.data();
        SpreadTurns(shortest, buckets, cap, seed(shortest), halfSides, halfSteps, halfCells, zone);
        into.TakeSearch(w, h, mp, vecSearchPoints);
    }
    into.SetStarts(StartHalves(map, starts));
}

const unsigned* ai2Precalculator::ZoneCells(const myTable<unsigned>& limited, int w, int h)
{
    // A map-sized limited table is read straight from its cells.
    if (w > 0 && limited.width() == w && limited.height() == h)
        return &limited(0, 0);
    vecZoneCells.assign(static_cast<size_t>(w > 0 ? w : 1) * static_cast<size_t>(h > 0 ? h : 1), 0u);
    for (int y = 0; y < h && y < limited.height(); ++y)
        for (int x = 0; x < w && x < limited.width(); ++x)
            vecZoneCells[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(w)] =
                limited(x, y);
    return vecZoneCells.data();
}

bool ai2Precalculator::SearchStart(int cap, int maxStep, const ai2TurnTable* land, size_t halves)
{
    if (cap >= 0 && ai2TurnTable::SearchFitsCodes(static_cast<int64_t>(cap) + maxStep)) {
        if (!land) {
            vecSearchCodes.assign(halves, ai2TurnTable::UnreachedCode());
            return true;
        }
        if (land->OwnCodesInto(vecSearchCodes))
            return true;
    }
    if (land)
        land->PointsInto(vecSearchPoints);
    else
        vecSearchPoints.assign(halves, IMPASSABLE_COST);
    return false;
}

const ai2Precalculator::SeaSteps& ai2Precalculator::SeaStepsFor(UNIT_ABILITY ua, int seaStep)
{
    const XLogicMap* map = pGameData->logic_map;
    const size_t cells = static_cast<size_t>(map->GetWidth()) * static_cast<size_t>(map->GetHeight());
    for (const SeaSteps& s : vecSeaSteps)
        if (s.ua == ua && s.seaStep == seaStep && s.cells == cells)
            return s;
    const int* step = steps.Get(map, ua);
    const char* flags = steps.Flags();
    const int* sides = steps.Neighbours();
    const int w = map->GetWidth();
    HalfSidesOf(sides, cells, w);
    // The first step is onto the side off the map (-1): impassable.
    std::vector<int> landSteps(cells + 1, IMPASSABLE_COST), seaSteps(cells + 1, IMPASSABLE_COST);
    std::copy(step, step + cells, landSteps.begin() + 1);
    std::copy(step, step + cells, seaSteps.begin() + 1);
    int* fromLand = landSteps.data() + 1;
    int* fromSea = seaSteps.data() + 1;
    SeaSteps made{ua, seaStep, cells, std::vector<int>((cells + 1) / 2 * 6, IMPASSABLE_COST), {}, 0};
    for (size_t i = 0; i < cells; ++i) {
        if (step[i] == IMPASSABLE_COST && (flags[i] & ai2StepCosts::COASTAL_SEA)) {
            fromLand[i] = 10;
            fromSea[i] = seaStep;
        }
        const size_t x = i % static_cast<size_t>(w), y = i / static_cast<size_t>(w);
        if ((flags[i] & ai2StepCosts::COASTAL_SEA) && ((x ^ y) & 1) == 0)
            made.coastal.push_back(static_cast<uint32_t>(i >> 1));
        for (const int st : {fromLand[i], fromSea[i]})
            if (st < IMPASSABLE_COST && st > made.maxStep)
                made.maxStep = st;
    }
    for (size_t i = 0; i < cells; ++i) {
        if (((i % static_cast<size_t>(w)) ^ (i / static_cast<size_t>(w))) % 2 != 0)
            continue;
        const int* onto = (flags[i] & ai2StepCosts::COASTAL_SEA) ? fromSea : fromLand;
        for (size_t side = 0; side < 6; ++side)
            made.halfSteps[(i >> 1) * 6 + side] = onto[sides[i * 6 + side]];
    }
    // A handful of kinds move alike; the bound only guards.
    if (vecSeaSteps.size() >= 64)
        vecSeaSteps.clear();
    vecSeaSteps.push_back(std::move(made));
    return vecSeaSteps.back();
}

void ai2Precalculator::HalfSidesOf(const int* sides, size_t cells, int w)
{
    // A hex's neighbours side by side by its half index: the search reads
    // one short run a hex. Each half index holds one hex.
    if (nHalfSidesCells == cells)
        return;
    vecHalfSides.assign((cells + 1) / 2 * 6, 0);
    vecHalfCells.assign((cells + 1) / 2, 0);
    for (size_t i = 0; i < cells; ++i) {
        if (((i % static_cast<size_t>(w)) ^ (i / static_cast<size_t>(w))) % 2 != 0)
            continue;
        const uint32_t half = static_cast<uint32_t>(i >> 1);
        vecHalfCells[half] = static_cast<uint32_t>(i);
        for (size_t side = 0; side < 6; ++side) {
            const int nb = sides[i * 6 + side];
            vecHalfSides[half * 6 + side] = nb < 0 ? half : static_cast<uint32_t>(nb) >> 1;
        }
    }
    nHalfSidesCells = cells;
}

// A full memo first drops the tables neither this pass nor the last read;
// when every table is of the two, they stay (a pass asks again for most of
// the last one's, in the same order) and the search goes to the scratch
// table, not kept. A spare table is taken when there is one: the search
// rewrites every cell.
ai2TurnTable& ai2Precalculator::KeptFor(const std::pair<uint64_t, uint64_t>& key, size_t bound)
{
    if (mapTurnsKept.size() >= bound && nFullAt != nPass) {
        DropKeptBefore(nPass - 1);
        if (mapTurnsKept.size() >= bound)
            nFullAt = nPass;
    }
    if (mapTurnsKept.size() >= bound)
        return tblSearchScratch;
    Kept* kept = nullptr;
    if (vecSpareKept.empty())
        kept = &mapTurnsKept[key];
    else {
        auto node = std::move(vecSpareKept.back());
        vecSpareKept.pop_back();
        node.key() = key;
        kept = &mapTurnsKept.insert(std::move(node)).position->second;
    }
    kept->nUsed = nPass;
    return kept->table;
}

void ai2Precalculator::DropKeptBefore(unsigned pass)
{
    for (auto it = mapTurnsKept.begin(); it != mapTurnsKept.end();) {
        auto next = std::next(it);
        if (it->second.nUsed < pass) {
            vecSpareKept.push_back(mapTurnsKept.extract(it));
        }
        it = next;
    }
}

std::pair<uint64_t, uint64_t> ai2Precalculator::LimitedDigest(const myTable<unsigned>& limited) const
{
    if (&limited == &tblMyLimited)
        return digestMyLimited;
    if (&limited == &tblEnLimited)
        return digestEnLimited;
    for (const AskedLimited& a : lstAskedLimited)
        if (&limited == &a.table)
            return a.digest;
    ai2Digest digest;
    digest.AddTable(&limited);
    return digest.Get();
}

void ai2Precalculator::GetSelfTblTurns(ai2TurnTable& out, const myList<XPOS>& starts,
                                       UNIT_ABILITY ua, int mp, const myTable<unsigned>& limited,
                                       double addend)
{
    GetTblTurns(out, starts, ua, mp, limited, addend, IMPASSABLE_COST);
}

void ai2Precalculator::GetTransTblTurns(ai2TurnTable& out, const myList<XPOS>& starts,
                                        UNIT_ABILITY ua, int mp, const myTable<unsigned>& limited,
                                        double addend)
{
    if (mp == 0) {
        GetTblTurns(out, starts, ua, mp, limited, addend, IMPASSABLE_COST);
        return;
    }
    const UNIT_ABILITY carriedUA = pTyper->GetAbility(UK_LTRN);
    const int carriedMP = pTyper->GetMP(UK_LTRN);
    const int navalMP = pTyper->GetMP(UK_NTRN);
    const int seaStep = navalMP > 0 ? mp * 10 / navalMP + 1 : IMPASSABLE_COST;
    // The quicker table is kept as well, read with the addend asked for:
    // which of the two is quicker at a hex does not hang on the addend
    // (turns of different points lie far more than a rounding apart).
    ai2Digest digest = SearchDigest(ua, mp, seaStep, starts);
    digest.Add(kQuickerMark);
    digest.Add(static_cast<uint64_t>(carriedUA));
    digest.Add(static_cast<uint64_t>(static_cast<uint32_t>(carriedMP)));
    digest.Add(LimitedDigest(limited));
    const auto key = digest.Get();
    const auto kept = mapTurnsKept.find(key);
    if (kept != mapTurnsKept.end()) {
        kept->second.nUsed = nPass;
        out = kept->second.table;
        out.SetAddend(addend);
        return;
    }
    ai2TurnTable& carried = tblCarried;
    // The two searches serve the quicker table alone: they are not kept.
    GetTblTurns(carried, starts, carriedUA, carriedMP, limited, 0.0, IMPASSABLE_COST, false);
    GetTblTurns(out, starts, ua, mp, limited, 0.0, seaStep, false);
    if (out.width() <= 0 || out.height() <= 0) {
        out.SetAddend(addend);
        return;
    }
    // Both tables have the map's size.
    out.TakeQuicker(carried);
    KeptFor(key, KeptBound()) = out;
    out.SetAddend(addend);
}

size_t ai2Precalculator::KeptBound() const
{
    const XLogicMap* map = pGameData->logic_map;
    const size_t cells = static_cast<size_t>(std::max(map->GetWidth(), 1)) *
                         static_cast<size_t>(std::max(map->GetHeight(), 1));
    if (cells <= kTurnsKeptDoubledUpTo)
        return 2 * std::max(kTurnsKeptLeast, kTurnsKeptCells / cells);
    return std::max(kTurnsKeptLeast, kTurnsKeptLargeCells / cells);
}

size_t ai2Precalculator::KeptBetweenTurns() const
{
    const XLogicMap* map = pGameData->logic_map;
    const size_t cells = static_cast<size_t>(std::max(map->GetWidth(), 1)) *
                         static_cast<size_t>(std::max(map->GetHeight(), 1));
    return std::max(kTurnsKeptLeast, kTurnsHeldCells / cells);
}

} // namespace Windows
