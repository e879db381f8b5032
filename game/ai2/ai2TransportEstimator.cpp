/*
 * Works out how many turns a carrier needs to collect passengers and bring them to their targets;
 * the passengers are what the code calls transports, and the carrier sits in UNIT_SLOT.
 * GetTurnsToTarget looks for a stored answer and otherwise runs Search, cheapest first over states
 * of a hex and the set aboard: Board adds a passenger, Walk moves a hex, Arrive adds the convoy's
 * remaining trip. That trip comes from a fill spreading out from the target tables. UseMarking has
 * to select the enterable hexes before the fill and the states are set up.
 */
#include "game/ai2/ai2TransportEstimator.h"

#include <algorithm>

#include "Shared/Elements/QVAssert.h"
#include "game/ai2/ai2Precalculator.h"
#include "game/ai2/ai2Typer.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

// kTargetBound keeps larger target values out of the seeds. kLoadBound does the same for loading
// values and doubles as the turns reported where no route is found. kSearchEnd is the best cost a
// search starts from, and kNotYet is the loading value of a passenger still waiting.
const int kTargetBound = 100000;
const int kLoadBound = 1000000;
const int kSearchEnd = 10000000;
const int kNotYet = 100000;
// The turns of a unit aboard from the start whose convoy cannot reach the
// target.
const double kNoTripTurns = 10000.0;
// Answers kept before the store starts again.
const size_t kAnswersKept = 20000;

// The dearest step under IMPASSABLE_COST, 0 where none is.
int DearestStep(const int* step, size_t cells)
{
    int dearest = 0;
    for (size_t i = 0; i < cells; ++i)
        if (step[i] < IMPASSABLE_COST && step[i] > dearest)
            dearest = step[i];
    return dearest;
}

// Seeds made in cell order sorted by cost then cell: where their costs
// span little, by a count a cost (stable, so cells stay in order).
void SortSeeds(std::vector<std::pair<int, int>>& seeds, std::vector<int>& counts,
               std::vector<std::pair<int, int>>& sorted)
{
    if (seeds.size() < 2)
        return;
    int64_t lo = seeds.front().first, hi = lo;
    for (const auto& s : seeds) {
        lo = std::min<int64_t>(lo, s.first);
        hi = std::max<int64_t>(hi, s.first);
    }
    // A wide span would make the count array larger than it is worth: ten seeds use it while their
    // costs differ by less than 1064. Both ways give the same order as long as the seeds come in
    // rising cell order.
    if (hi - lo >= static_cast<int64_t>(4 * seeds.size() + 1024)) {
        std::sort(seeds.begin(), seeds.end());
        return;
    }
    // Each cost is tallied one slot up, so the running sum turns a slot into the first place of
    // its cost. Seeds costing 5, 3, 5 give tallies 0, 1, 0, 2, summed to 0, 1, 1, 3: the 3 goes to
    // place 0 and the two fives to places 1 and 2 in their old order.
    counts.assign(static_cast<size_t>(hi - lo) + 2, 0);
    for (const auto& s : seeds)
        ++counts[static_cast<size_t>(s.first - lo) + 1];
    for (size_t i = 1; i < counts.size(); ++i)
        counts[i] += counts[i - 1];
    sorted.resize(seeds.size());
    for (const auto& s : seeds)
        sorted[static_cast<size_t>(counts[static_cast<size_t>(s.first - lo)]++)] = s;
    seeds.swap(sorted);
}

// A missing table and a hex outside it both read as IMPASSABLE_COST, so the caller needs no check
// of its own.
int Cell(const myTable<int>* t, const XPOS& p)
{
    if (!t || p.x < 0 || p.y < 0 || p.x >= t->width() || p.y >= t->height())
        return IMPASSABLE_COST;
    return (*t)(p.x, p.y);
}

// Reads a table of the map's size straight from its cells, any other
// through the checked look-up.
struct TableView {
    const myTable<int>* t;
    const int* cells = nullptr;
    int w;

    TableView(const myTable<int>* table, int width, int height) : t(table), w(width)
    {
        // The direct pointer needs both dimensions to match, because a cell number is x + y * w of
        // the map and would name another hex in a table of another width. The view borrows the
        // table, which has to outlive it.
        if (t && width > 0 && t->width() == width && t->height() == height)
            cells = &(*t)(0, 0);
    }
    int At(int x, int y) const { return cells ? cells[x + y * w] : Cell(t, XPOS(x, y)); }
    int At(int cell) const { return cells ? cells[cell] : Cell(t, XPOS(cell % w, cell / w)); }
};

} // namespace

ai2TransportEstimator::ai2TransportEstimator(XLogicMap* map, ai2Typer* typer,
                                             const ai2Precalculator* precalc, bool usePrecalculator)
    : pMap(map), bUsePrecalculator(usePrecalculator), pTyper(typer), pPrecalculator(precalc)
{
}

// States lie in one block of nCells per passenger set: with 100 cells, width 10 and mask 2, hex
// (3, 4) is state 243.
int ai2TransportEstimator::Index(int mask, const XPOS& p) const
{
    return mask * nCells + p.x + p.y * nWidth;
}

// nHeapPos serves as a closed mark: -1 means the state takes no further cost, 0 that it is still
// open. A hex without a rank starts closed, so HeapLower ignores it.
void ai2TransportEstimator::FreshNode(int index)
{
    // Untouched this search: unreached, open unless its hex is not enterable.
    // At most 16 sets: counting them off is cheaper than a division.
    int cell = index;
    while (cell >= nCells)
        cell -= nCells;
    vecNodes[index] = Node{vecRank[cell] < 0 ? -1 : 0, IMPASSABLE_COST, nStamp, -1};
}

// Lower first: the cost, the transport set, then the hex's place in column
// order, so equal costs leave in one order whatever came before. One key
// holds all three: a single comparison, and the state comes back from it.
static_assert(int64_t{XLogicMap::MAX_SIDE} * XLogicMap::MAX_SIDE <=
                  int64_t{1} << ai2TransportEstimator::RANK_BITS,
              "a hex's place fits the entry key's low bits");

// Only reached states are in the heap; a state lowered again is put in once
// more, and the entry left behind is passed over when it comes out.
void ai2TransportEstimator::HeapLower(int index, int cost)
{
    if (NodeAt(index).nHeapPos < 0)
        return;
    // Undoes Index by taking off whole blocks: with 100 cells, state 243 yields mask 2 and cell
    // 43.
    int mask = 0, cell = index;
    while (cell >= nCells) {
        cell -= nCells;
        ++mask;
    }
    HeapPut(cost, mask, cell);
}

// Keeps flags, neighbours and step costs per ability until the number of cells changes. The
// pointer returned reaches into this object's storage. An ability outside the known range uses one
// extra slot that is refilled on each call, so what it points to lasts until the next such
// request.
const int* ai2StepCosts::Get(const XLogicMap* map, UNIT_ABILITY ua)
{
    const int w = map->GetWidth(), h = map->GetHeight();
    const size_t cells = static_cast<size_t>(w) * h;
    if (vecFlags.size() != cells) {
        vecFlags.assign(cells, 0);
        for (auto& costs : vecCosts)
            costs.clear();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (map->IsValidXY(x, y))
                    vecFlags[x + y * w] = static_cast<char>(
                        VALID | (map->GetTerrain(XPOS(x, y)) == T_COASTAL_SEA ? COASTAL_SEA : 0));
        // The sides need a second pass because a neighbour's VALID flag may belong to a later
        // cell. Each cell owns six slots in the order of pShifts, with -1 for a side that leads
        // off the map or to an invalid hex, which spares the fills any coordinate checks.
        vecSides.assign(cells * 6, -1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int side = 0; side < 6; ++side) {
                    const XPOS m(x + XLogicMap::pShifts[side].x, y + XLogicMap::pShifts[side].y);
                    if (m.x >= 0 && m.y >= 0 && m.x < w && m.y < h && (vecFlags[m.x + m.y * w] & VALID))
                        vecSides[static_cast<size_t>(x + y * w) * 6 + side] = m.x + m.y * w;
                }
    }
    const bool known = ua >= 0 && ua < UNIT_ABILITY_COUNT;
    std::vector<int>& costs = vecCosts[known ? ua : UNIT_ABILITY_COUNT];
    if (costs.size() != cells || !known) {
        costs.assign(cells, IMPASSABLE_COST);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (vecFlags[x + y * w] & VALID)
                    costs[x + y * w] = map->GetCostOfMovingNOVALIDCHECK(XPOS(x, y), ua);
    }
    return costs.data();
}

// Marks a hex open when it is valid and not prohibited, and enterable when its step is below
// IMPASSABLE_COST as well. A prohibited table smaller than the map closes nothing beyond its
// edges.
void ai2TransportEstimator::MarkHexes(UNIT_ABILITY ua, const myTable<bool>& prohibited)
{
    const int w = pMap->GetWidth(), h = pMap->GetHeight();
    const size_t cells = static_cast<size_t>(w) * h;
    const int* costs = steps.Get(pMap, ua);
    vecEnterable.resize(cells);
    vecOpenCell.resize(cells);
    const int pw = prohibited.width(), ph = prohibited.height();
    // Written through locals: a char store could alias anything read.
    char* open = vecOpenCell.data();
    char* enterable = vecEnterable.data();
    const char* flags = pFlags;
    const bool* closed = pw == w && ph == h && cells > 0 ? &prohibited(0, 0) : nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = x + y * w;
            const bool shut = closed ? closed[i] : x < pw && y < ph && prohibited(x, y);
            const char o = (flags[i] & ai2StepCosts::VALID) && !shut;
            open[i] = o;
            enterable[i] = o && costs[i] < IMPASSABLE_COST;
        }
    // Ranks run down the columns, and vecHexOfRank leads back from rank to cell when Search takes
    // an entry off the heap. On a fully enterable 2 by 2 map, cells 0, 2, 1, 3 get ranks 0, 1, 2,
    // 3.
    vecRank.assign(cells, -1);
    vecHexOfRank.clear();
    int* rank = vecRank.data();
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (enterable[x + y * w]) {
                rank[x + y * w] = static_cast<int>(vecHexOfRank.size());
                vecHexOfRank.push_back(x + y * w);
            }
}

// Makes the marking for this ability and keyClosed current by swapping vectors with a few kept
// ones, so nothing is copied. The step, side and size fields are set before the early return and
// therefore match even when the marking is reused.
void ai2TransportEstimator::UseMarking(UNIT_ABILITY ua, const myTable<bool>& prohibited)
{
    pStep = steps.Get(pMap, ua);
    pFlags = steps.Flags();
    pSides = steps.Neighbours();
    nWidth = pMap->GetWidth();
    nCells = nWidth * pMap->GetHeight();
    if (bMarked && ua == uaMarked && keyClosed == keyMarked)
        return;
    Marking* keep = nullptr;
    for (Marking& m : aMarkings)
        if (m.bUsed && m.ua == ua && m.closed == keyClosed) {
            keep = &m;
            break;
        }
    const bool found = keep != nullptr;
    // Without a match the slot with the smallest nUsed is given up. Its vectors land in the
    // working members, where MarkHexes overwrites them and can reuse their storage.
    if (!found) {
        keep = &aMarkings[0];
        for (Marking& m : aMarkings)
            if (m.nUsed < keep->nUsed)
                keep = &m;
    }
    // The current marking goes where the wanted one was kept, or in place
    // of the least recently used one.
    std::swap(vecOpenCell, keep->vecOpenCell);
    std::swap(vecEnterable, keep->vecEnterable);
    std::swap(vecRank, keep->vecRank);
    std::swap(vecHexOfRank, keep->vecHexOfRank);
    std::swap(bMarked, keep->bUsed);
    std::swap(uaMarked, keep->ua);
    std::swap(keyMarked, keep->closed);
    // The slot now holds the marking just put away, so the clock records when that one was last
    // current.
    keep->nUsed = ++nMarkClock;
    if (!found)
        MarkHexes(ua, prohibited);
    bMarked = true;
    uaMarked = ua;
    keyMarked = keyClosed;
}

// A fill with origins also serves a request without them, but not the reverse, hence the one-sided
// test on bOrigins. pOrigin is null for a fill that has none, and Arrive then gives NO_XPOS as the
// final hex.
void ai2TransportEstimator::UseConvoy(const ai2TransportUnitStruc& s, bool origins)
{
    ConvoyFill* use = nullptr;
    for (ConvoyFill& f : aConvoys)
        if (f.nUsed != 0 && f.key == keyConvoy && (f.bOrigins || !origins)) {
            use = &f;
            break;
        }
    if (!use) {
        use = &aConvoys[0];
        for (ConvoyFill& f : aConvoys)
            if (f.nUsed < use->nUsed)
                use = &f;
        // keyConvoy has to describe the same question as `s`, because a later match goes by the
        // key and does not compare the tables.
        BuildConvoy(s, *use, origins);
        use->key = keyConvoy;
    }
    use->nUsed = ++nConvoyClock;
    pConvoyFill = use;
    pOrigin = use->bOrigins ? use->vecOrigin.data() : nullptr;
}

// Lists (cell, value) pairs in rising cell order, which SortSeeds depends on for the order of
// equal costs. Invalid hexes and values above kTargetBound are left out.
void ai2TransportEstimator::ListTargetSeeds(std::vector<std::pair<int, int>>& out,
                                            const myTable<int>* target) const
{
    const int w = pMap->GetWidth(), h = pMap->GetHeight();
    const char* flags = steps.Flags();
    const TableView view(target, w, h);
    out.clear();
    auto take = [&](int at, int v) {
        if ((flags[at] & ai2StepCosts::VALID) && v <= kTargetBound)
            out.emplace_back(at, v);
    };
    if (view.cells) {
        const int cells = w * h;
        for (int at = 0; at < cells; ++at)
            take(at, view.cells[at]);
        return;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            take(x + y * w, view.At(x, y));
}

// Keeps the seed lists of recently used target tables, so that searches towards the same target
// need not scan the map again. A key of two zeros bypasses the store and refills vecLooseSeeds, so
// the reference returned for it is good until the next such request. A reference into the store
// lasts until its slot is replaced.
const std::vector<std::pair<int, int>>& ai2TransportEstimator::TargetSeedsOf(
    const myTable<int>* target, Key key)
{
    const int cells = pMap->GetWidth() * pMap->GetHeight();
    if (key.first == 0 && key.second == 0) {
        ListTargetSeeds(vecLooseSeeds, target);
        return vecLooseSeeds;
    }
    TargetSeeds* use = nullptr;
    for (TargetSeeds& t : aTargetSeeds)
        if (t.nUsed != 0 && t.key == key && t.nCells == cells) {
            use = &t;
            break;
        }
    if (!use) {
        use = &aTargetSeeds[0];
        for (TargetSeeds& t : aTargetSeeds)
            if (t.nUsed < use->nUsed)
                use = &t;
        ListTargetSeeds(use->vecCells, target);
        use->key = key;
        use->nCells = cells;
    }
    use->nUsed = ++nTargetSeedsClock;
    return use->vecCells;
}

// Combines the passengers' target tables into one cost per hex, counted on the carrier's scale by
// SeedPoints. The largest value wins, so the slowest passenger decides. A hex becomes a seed when
// all the tables reach it.
void ai2TransportEstimator::SeedConvoy(const ai2TransportUnitStruc& s, std::vector<int>& convoy,
                                       std::vector<std::pair<int, int>>* seeds)
{
    const int w = pMap->GetWidth(), h = pMap->GetHeight(), n = s.nTransports;
    const size_t cells = static_cast<size_t>(w) * h;
    const double unitMP = pTyper->GetMP(s.aKind[UNIT_SLOT]);
    convoy.assign(cells, IMPASSABLE_COST);
    // One table's hexes are all seeds: the coverage is read where several
    // tables seed and by the fill with origins.
    const bool counted = n > 1 || !seeds;
    // BuildConvoy reads the coverage for several passengers or for a fill with origins, so with a
    // single table and a seed list its old contents may stay.
    if (counted)
        vecCoverage.assign(cells, 0);
    int* cover = vecCoverage.data();
    int* least = convoy.data();
    for (int i = 0; i < n; ++i) {
        const double Mi = pTyper->GetMP(s.aKind[i]);
        for (const auto& [at, v] : TargetSeedsOf(s.aTargetTbl[i], aSlotTargetKey[i])) {
            const int wv = SeedPoints(v, Mi, unitMP);
            int& f = least[at];
            // IMPASSABLE_COST marks a hex without a value yet: the first one replaces it and later
            // ones can only raise it, so 30 then 50 and 50 then 30 both give 50.
            f = f >= IMPASSABLE_COST ? wv : (wv > f ? wv : f);
            // After the last table: every table reaches it.
            if (!counted)
                seeds->emplace_back(f, at);
            else if (++cover[at] == n && seeds)
                seeds->emplace_back(f, at);
        }
    }
}

// With origins the whole fill is done at once; without them the seeds are just sorted and queued,
// and SpreadConvoyStep carries the fill on one cost at a time. UseMarking must have run, since
// pStep and vecEnterable are read here.
void ai2TransportEstimator::BuildConvoy(const ai2TransportUnitStruc& s, ConvoyFill& fill, bool origins)
{
    fill.spread.vecSeeds.clear();
    SeedConvoy(s, fill.vecConvoy, origins ? nullptr : &fill.spread.vecSeeds);
    fill.bOrigins = origins;
    // A hex only some tables reach holds a bound the fill never spreads
    // from: the search's trip floor (ArrivalFloor) takes the least of them.
    fill.nPartialFloor = INT64_MAX;
    // The hex's own step is taken off its bound: a bound of 70 with a step of 20 lowers the floor
    // to 50 at most.
    if (s.nTransports > 1)
        for (size_t at = 0; at < fill.vecConvoy.size(); ++at)
            if (vecEnterable[at] && vecCoverage[at] > 0 && vecCoverage[at] < s.nTransports)
                fill.nPartialFloor = std::min<int64_t>(
                    fill.nPartialFloor, static_cast<int64_t>(fill.vecConvoy[at]) - pStep[at]);
    if (origins) {
        // A fill with origins leaves nothing to step, so its ring is freed and marked done before
        // the heap does the work.
        fill.spread.Release();
        fill.spread.bDone = true;
        SpreadConvoyWithOrigins(fill, s.nTransports);
    } else {
        std::vector<int>().swap(fill.vecOrigin);
        StartConvoy(fill);
    }
}

// A cheapest-first fill that also remembers, for each hex it reaches, the seed hex where the trip
// ends. It needs the coverage from SeedConvoy, where a count equal to seedCount means that all the
// tables reach the hex.
void ai2TransportEstimator::SpreadConvoyWithOrigins(ConvoyFill& fill, int seedCount)
{
    const int w = pMap->GetWidth(), h = pMap->GetHeight();
    std::vector<int>& vecConvoy = fill.vecConvoy;
    std::vector<int>& vecOrigin = fill.vecOrigin;
    vecOrigin.assign(vecConvoy.size(), -1);
    // Room for one entry per hex as a seed and one from each of its six neighbours, plus one more
    // because a heap count of 1 stands for empty.
    if (nSeedCapacity != 7 * w * h + 1) {
        nSeedCapacity = 7 * w * h + 1;
        heapSeeds.resize(nSeedCapacity);
    }
    heapSeeds._numelements = 1;
    // Seeds go in column order: the heap breaks ties by it.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if ((pFlags[x + y * w] & ai2StepCosts::VALID) && vecCoverage[x + y * w] == seedCount) {
                vecOrigin[x + y * w] = x + y * w;
                heapSeeds.Put(ai2CellCost{x + y * w, vecConvoy[x + y * w]});
            }
    int* convoy = vecConvoy.data();
    int* origin = vecOrigin.data();
    const char* enterable = vecEnterable.data();
    const int* step = pStep;
    while (heapSeeds._numelements > 1) {
        const ai2CellCost e = heapSeeds.Get();
        const int from = e.cell;
        // The hex was lowered after this entry went in, and its cheaper entry has already been
        // handled.
        if (e.cost > convoy[from])
            continue;
        // The neighbours in the sides' order, as the shifts give them.
        const int* next = pSides + static_cast<size_t>(from) * 6;
        for (int side = 0; side < 6; ++side) {
            const int to = next[side];
            if (to < 0 || !enterable[to])
                continue;
            // The step paid is that of the hex being added, and the origin is handed on unchanged,
            // so it still names the seed however far the fill has come.
            const int c = convoy[from] + step[to];
            if (c < convoy[to]) {
                convoy[to] = c;
                origin[to] = origin[from];
                heapSeeds.Put(ai2CellCost{to, c});
            }
        }
    }
}

void ai2TransportEstimator::StartConvoy(ConvoyFill& fill)
{
    // Start takes the first seed for the cheapest, so the sort has to come before it. DearestOf
    // goes by uaMarked, which must be the ability pStep was fetched for.
    SortSeeds(fill.spread.vecSeeds, vecSeedCounts, vecSortedSeeds);
    fill.spread.Start(DearestOf(uaMarked, pStep, fill.vecConvoy.size()));
}

void ai2TransportEstimator::SpreadConvoyStep(ConvoyFill& fill)
{
    fill.spread.Step(
        fill.vecConvoy, pStep, steps.Neighbours(),
        [this](int to) { return vecEnterable[static_cast<size_t>(to)] != 0; }, [](int) {});
}

// No entry lies further ahead of the cost being read than the dearest step, so one bucket per cost
// over that span is enough. With a dearest step of 30 there are 31 buckets: from a base of 100,
// cost 130 goes to bucket 30 and stays apart from bucket 0.
void ai2RingFill::Start(int dearest)
{
    vecRing.resize(static_cast<size_t>(dearest > 0 ? dearest : 0) + 1);
    for (std::vector<int>& bucket : vecRing)
        bucket.clear();
    nBase = vecSeeds.empty() ? 0 : vecSeeds.front().first;
    // Costs below nCursor are final; Least relies on this to tell a settled hex from one that may
    // still drop.
    nCursor = nBase;
    nNextSeed = 0;
    nOpen = 0;
    bDone = vecSeeds.empty();
    if (bDone)
        Release();
}

// Swapping with an empty vector gives the memory back, which clear() would keep.
void ai2RingFill::Release()
{
    std::vector<std::pair<int, int>>().swap(vecSeeds);
    std::vector<std::vector<int>>().swap(vecRing);
}

// Settles a single cost per call and moves the cursor past it. It must not be called once bDone is
// set: with nothing open it reads the next seed without checking that there is one. `enter`
// decides which hexes may be entered, and `written` is told of each hex that gets a lower cost.
template <class Enter, class Written>
void ai2RingFill::Step(std::vector<int>& least, const int* step, const int* sides, Enter enter,
                       Written written)
{
    // Step costs are small integers: a ring of one bucket per cost over the
    // dearest step, the sorted seeds joining it as the cost reaches theirs.
    // The costs stay below IMPASSABLE_COST plus a step: they fit an int.
    const int64_t ring = static_cast<int64_t>(vecRing.size());
    auto bucketOf = [&](int64_t cost) -> std::vector<int>& {
        return vecRing[static_cast<size_t>((cost - nBase) % ring)];
    };
    int64_t cost = nCursor;
    // With nothing open the cursor jumps to the next seed's cost: after cost 40, a next seed at
    // 900 is handled by the very next call.
    if (nOpen == 0 && vecSeeds[nNextSeed].first > cost)
        cost = vecSeeds[nNextSeed].first;
    // The reference stays good while buckets grow, since vecRing itself keeps its size.
    std::vector<int>& bucket = bucketOf(cost);
    for (; nNextSeed < vecSeeds.size() && vecSeeds[nNextSeed].first == cost; ++nNextSeed) {
        bucket.push_back(vecSeeds[nNextSeed].second);
        ++nOpen;
    }
    // A zero step adds to the bucket being read.
    for (size_t k = 0; k < bucket.size(); ++k) {
        --nOpen;
        const int from = bucket[k];
        // The hex has been lowered since this entry was added and was settled at the cheaper cost.
        if (least[static_cast<size_t>(from)] != cost)
            continue;
        const int* around = sides + static_cast<size_t>(from) * 6;
        for (int side = 0; side < 6; ++side) {
            const int to = around[side];
            if (to < 0 || !enter(to))
                continue;
            const int64_t c = cost + step[to];
            if (c < least[static_cast<size_t>(to)]) {
                least[static_cast<size_t>(to)] = static_cast<int>(c);
                bucketOf(c).push_back(to);
                ++nOpen;
                written(to);
            }
        }
    }
    // The bucket is emptied because the cost one ring length further on uses it again.
    bucket.clear();
    nCursor = cost + 1;
    if (nNextSeed >= vecSeeds.size() && nOpen == 0) {
        bDone = true;
        Release();
    }
}

int ai2LeastTrips::Trip(size_t cell) const
{
    // A route walked from a start to where the convoy's trip begins pays
    // every step but the start's own.
    if (vecLeast[cell] == UNREACHED || pStep[cell] >= IMPASSABLE_COST)
        return IMPASSABLE_COST;
    // A least cost of 70 with a start step of 20 makes a trip of 50. Anything too long is cut to
    // IMPASSABLE_COST and so looks the same as an unreached hex.
    const int64_t v = static_cast<int64_t>(vecLeast[cell]) - pStep[cell];
    return v < IMPASSABLE_COST ? static_cast<int>(v) : IMPASSABLE_COST;
}

// Advances the fill by one cost and tells whether a watched hex was given a cost, which is the
// signal for Least to work out its limit afresh. The watch marks must cover the whole map before
// the call, as they are read without a size check.
bool ai2LeastTrips::Step()
{
    const int* step = pStep;
    const char* watch = pWatch->data();
    bool seen = false;
    spread.Step(
        vecLeast, step, pSides, [step](int to) { return step[to] < IMPASSABLE_COST; },
        [watch, &seen](int to) { seen = seen || watch[to] != 0; });
    return seen;
}

// Gives the smallest sum of points already spent and trip over the starts, running the fill just
// as far as the answer needs. The fill keeps its progress, so a later query goes on from there.
// INT64_MAX comes back when no start has a trip.
int64_t ai2LeastTrips::Least(const std::vector<std::pair<int, int>>& starts)
{
    auto counts = [this](int cell) {
        return cell >= 0 && static_cast<size_t>(cell) < vecLeast.size() &&
               pStep[cell] < IMPASSABLE_COST;
    };
    for (;;) {
        // The least over the starts whose trips are final...
        int64_t least = INT64_MAX;
        for (const auto& [cell, spent] : starts)
            if (counts(cell) && (spread.bDone || vecLeast[cell] < spread.nCursor)) {
                const int t = Trip(static_cast<size_t>(cell));
                if (t < IMPASSABLE_COST && static_cast<int64_t>(spent) + t < least)
                    least = static_cast<int64_t>(spent) + t;
            }
        // ...and how far the fill goes on for the others: a trip not final
        // is at least the cursor less the start's step, so each is read
        // once final, or once it can neither pass that least nor stay
        // under IMPASSABLE_COST. One not reached yet is watched: once
        // reached, its cost bounds how far.
        int64_t until = INT64_MAX;
        // The marks are scratch shared by the trips of one estimator. They are cleared again
        // below, or a later query would stop at hexes it did not ask about.
        std::vector<char>& watch = *pWatch;
        watch.resize(vecLeast.size());
        for (const auto& [cell, spent] : starts) {
            if (spread.bDone || !counts(cell) || vecLeast[cell] < spread.nCursor)
                continue;
            const int64_t step = pStep[cell];
            int64_t at = std::min<int64_t>(static_cast<int64_t>(vecLeast[cell]) + 1,
                                           IMPASSABLE_COST + step);
            // Say the least is 50, and this start has spent 10 and has a step of 20: the limit is
            // 50 - 10 + 20 = 60. At cursor 60 its trip is at least 40 and the sum at least 50, so
            // it can no longer improve the answer.
            if (least != INT64_MAX)
                at = std::min<int64_t>(at, least - spent + step);
            if (at > spread.nCursor) {
                until = std::min(until, at);
                watch[static_cast<size_t>(cell)] = vecLeast[cell] == UNREACHED;
            }
        }
        if (until == INT64_MAX)
            return least;
        // The loop also ends when a watched hex is reached, because its cost may now allow a
        // nearer limit than the one in use.
        while (!spread.bDone && spread.nCursor < until && !Step()) {
        }
        for (const auto& [cell, spent] : starts)
            if (counts(cell))
                watch[static_cast<size_t>(cell)] = 0;
    }
}

// Runs the fill to its end and returns the trip of each cell. The watch marks are sized first
// because Step indexes them even though its result is ignored here.
std::vector<int> ai2LeastTrips::Whole()
{
    if (pWatch)
        pWatch->resize(vecLeast.size());
    while (!spread.bDone)
        Step();
    std::vector<int> out(vecLeast.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = Trip(i);
    return out;
}

// One spare per thread lets an estimator that releases its scratch hand its node storage on to the
// next one that needs it.
ai2TransportEstimator::NodeStore& ai2TransportEstimator::SpareStore()
{
    static thread_local NodeStore spare;
    return spare;
}

// The clock is shared by the estimators of a thread because node storage moves between them, and a
// stamp written by one must not look current to another. After 4294967295 it wraps, 0 is skipped
// and the era goes up, which tells ResetStates that old stamps may come round again.
uint32_t ai2TransportEstimator::NextStamp(uint64_t& era)
{
    // 0 is the stamp of cleared states, which no search has.
    static thread_local uint32_t clock = 0;
    static thread_local uint64_t wraps = 0;
    if (++clock == 0) {
        clock = 1;
        ++wraps;
    }
    era = wraps;
    return clock;
}

// Frees the working storage but keeps the stored answers and step costs. The flags have to be
// reset with it: with bMarked or bStartsKept still set, UseMarking and SeedStarts could take
// emptied vectors for valid ones.
void ai2TransportEstimator::ReleaseScratch()
{
    if (vecNodes.size() > 0) {
        NodeStore& spare = SpareStore();
        // The larger store survives as the spare, and its era goes with it because its stamps can
        // be judged only together with it. The smaller one is then freed through vecNodes.
        if (spare.nodes.size() <= vecNodes.size()) {
            spare.nodes.Swap(vecNodes);
            spare.nEra = nNodesEra;
        }
        vecNodes.Release();
    }
    std::vector<Route>().swap(vecRoutes);
    std::vector<int>().swap(vecStarts);
    bStartsKept = false;
    std::vector<Entry>().swap(vecHeap);
    std::vector<int>().swap(vecCoverage);
    heapSeeds.resize(0);
    nSeedCapacity = 0;
    std::vector<char>().swap(vecOpenCell);
    std::vector<char>().swap(vecEnterable);
    std::vector<int>().swap(vecRank);
    std::vector<int>().swap(vecHexOfRank);
    bMarked = false;
    for (Marking& m : aMarkings)
        m = Marking();
    for (ConvoyFill& f : aConvoys)
        f = ConvoyFill();
    for (TargetSeeds& t : aTargetSeeds)
        t = TargetSeeds();
    std::vector<std::pair<int, int>>().swap(vecLooseSeeds);
    pConvoyFill = nullptr;
    pOrigin = nullptr;
    for (TableSeen& t : aSeen)
        t = TableSeen();
}

void ai2TransportEstimator::ResetStates(int masks)
{
    const int cells = nCells;
    // Grown, never shrunk: later searches reuse the storage. Sized at once
    // for every transport set, cleared as far as the sets searched so far
    // (most searches carry one or two passengers).
    const size_t total = static_cast<size_t>(masks) * cells;
    const size_t most = (size_t{1} << ai2TransportUnitStruc::MAX_TRANSPORTS) * static_cast<size_t>(cells);
    const size_t size = total > most ? total : most;
    // The spare is taken when it can hold the full size, otherwise that size is reserved. With
    // 10000 hexes and one passenger, 20000 states are needed now but 160000 are provided for, so a
    // later search with four passengers fits too.
    if (vecNodes.size() < total) {
        NodeStore& spare = SpareStore();
        if (spare.nodes.size() >= size) {
            vecNodes.Swap(spare.nodes);
            nNodesEra = spare.nEra;
            spare.nodes.Release();
        } else {
            vecNodes.Reserve(size);
        }
    }
    vecNodes.ZeroTo(total);
    vecHeap.clear();
    // A new stamp stands for every state unreached: states not written
    // since read as such, whichever estimator wrote them.
    uint64_t era = 0;
    nStamp = NextStamp(era);
    // After a wrap, stamps still in the store could equal coming ones and make old states look
    // reached, so they are cleared.
    if (era != nNodesEra) {
        for (size_t i = 0; i < vecNodes.zeroed(); ++i)
            vecNodes[i].nStamp = 0;
        nNodesEra = era;
    }
}

// Returns false when the search was given up, and `s` then keeps its old results; input that
// cannot be searched counts as answered. A giveUpAt of 0 or less turns giving up off. A fresh
// answer is stored before it is copied into `s`.
bool ai2TransportEstimator::GetTurnsToTarget(ai2TransportUnitStruc& s, AI_UNIT_KIND kind,
                                             const myTable<bool>& prohibited, int giveUpAt,
                                             bool finalHex)
{
    const int n = s.nTransports;
    if (n < 1 || n > ai2TransportUnitStruc::MAX_TRANSPORTS)
        return true;
    int M[ai2TransportUnitStruc::MAX_TRANSPORTS] = {};
    for (int i = 0; i < n; ++i) {
        M[i] = pTyper->GetMP(s.aKind[i]);
        // A passenger that cannot move ends the question, with kLoadBound for itself and the other
        // entries left as they were. This also keeps a zero out of the divisions by M.
        if (M[i] == 0) {
            s.aTurns[i] = kLoadBound;
            return true;
        }
    }
    const int U = pTyper->GetMP(kind);
    const UNIT_ABILITY A = pTyper->GetAbility(kind);
    if (U == 0) {
        for (int i = 0; i < n; ++i)
            s.aTurns[i] = kLoadBound;
        return true;
    }
    // This comes before Search because UseConvoy and UseMarking match their kept work against
    // keyConvoy and keyClosed.
    const Key key = MakeKey(s, kind, prohibited, finalHex, keyConvoy, keyClosed);
    auto found = mapAnswers.find(key);
    if (found == mapAnswers.end()) {
        // A search given up is not an answer; only the cost it passed is kept.
        auto passed = mapGivenUp.find(key);
        // An earlier search has shown that the cost is not below the limit kept: after giving up
        // at 300, a request with 200 is refused at once, while one with 400 searches again.
        if (giveUpAt > 0 && passed != mapGivenUp.end() && giveUpAt <= passed->second)
            return false;
        bool given = false;
        Answer a = Search(s, kind, prohibited, M, U, A, giveUpAt, finalHex, given);
        if (given) {
            if (mapGivenUp.size() >= kAnswersKept)
                mapGivenUp.clear();
            int& most = mapGivenUp[key];
            // The highest limit is the one to keep, since it covers the lower ones too.
            most = most > giveUpAt ? most : giveUpAt;
            return false;
        }
        if (mapAnswers.size() >= kAnswersKept)
            mapAnswers.clear();
        found = mapAnswers.emplace(key, a).first;
    }
    Apply(found->second, s);
    return true;
}

// An answer that is not written comes from a search without an enterable start hex, and the
// question's fields are then left alone.
void ai2TransportEstimator::Apply(const Answer& a, ai2TransportUnitStruc& s)
{
    if (!a.written)
        return;
    for (int i = 0; i < s.nTransports; ++i) {
        s.aTurns[i] = a.aTurns[i];
        s.aPos[i] = a.aPos[i];
        s.aOrder[i] = a.aOrder[i];
    }
    s.aPos[UNIT_SLOT] = a.final;
    s.aStart[UNIT_SLOT] = a.start;
}

// One search's question, what it reads of the transports, and its best
// answer so far.
struct ai2TransportEstimator::Frame {
    const int n;
    // A reference to the caller's array, as `out` is to the caller's answer, so a Frame must not
    // outlive the search that made it.
    const int (&M)[ai2TransportUnitStruc::MAX_TRANSPORTS];
    const int U;
    const int w;
    // The set with every transport aboard.
    const int full;
    const TableView loads[ai2TransportUnitStruc::MAX_TRANSPORTS];
    // The cheapest cost to the target so far.
    int best;
    Answer& out;
    const int giveUpAt;
};

// Builds the route that the starts share. A passenger aboard from the beginning sets its bit in
// `mask` and gets the order -2 - i, distinct from the 1, 2 and so on given by Board and from the
// -1 of one still waiting. Passengers 0 and 2 aboard give mask 5 and orders -2 and -4.
ai2TransportEstimator::Route ai2TransportEstimator::StartRoute(const ai2TransportUnitStruc& s,
                                                               const XPOS& lastStart, int& mask)
{
    Route first{};
    for (int i = 0; i < ai2TransportUnitStruc::SLOTS; ++i) {
        first.aLoadMPs[i] = kNotYet;
        first.aLoadPos[i] = HexOf(NO_XPOS);
        first.aOrder[i] = -1;
    }
    mask = 0;
    for (int i = 0; i < s.nTransports; ++i)
        if (s.aInside[i]) {
            mask |= 1 << i;
            first.aLoadMPs[i] = -1;
            first.aOrder[i] = -2 - i;
            first.aLoadPos[i] = HexOf(lastStart);
        }
    return first;
}

// Puts a state into the heap for each enterable start hex, at the cost its table holds, and
// returns false when there is none. ResetStates must have emptied the heap, and UseMarking must
// have set the open and enterable marks.
bool ai2TransportEstimator::SeedStarts(const ai2TransportUnitStruc& s, int w, int h)
{
    const TableView own(s.aLoadTbl[UNIT_SLOT], w, h);
    // The start hexes in column order, in one pass over the map; the trials
    // of one transport ask with the same table, so the list is kept for it.
    const int cells = w * h;
    if (!bStartsKept || keyStarts != keyOwn || nStartsCells != cells) {
        vecStarts.clear();
        if (s.pStartCells) {
            for (const auto& cell : *s.pStartCells)
                if (cell.first >= 0 && cell.first < cells && own.At(cell.first) < IMPASSABLE_COST)
                    vecStarts.push_back(cell.first);
            // The given cells may come in another order or with repeats. Sorted by x, then y, they
            // match the full scan below, so the same cells lead to the same last start and route
            // numbers from either source.
            std::sort(vecStarts.begin(), vecStarts.end(), [w](int a, int b) {
                return a % w != b % w ? a % w < b % w : a / w < b / w;
            });
            vecStarts.erase(std::unique(vecStarts.begin(), vecStarts.end()), vecStarts.end());
        } else {
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < h; ++y)
                    if (own.At(x + y * w) < IMPASSABLE_COST)
                        vecStarts.push_back(x + y * w);
        }
        bStartsKept = true;
        keyStarts = keyOwn;
        nStartsCells = cells;
    }
    // The last open start is where the transports the unit is aboard took it.
    XPOS lastStart = NO_XPOS;
    for (const int at : vecStarts)
        if (vecOpenCell[at])
            lastStart = XPOS(at % w, at / w);
    int mask = 0;
    const Route first = StartRoute(s, lastStart, mask);
    bool any = false;
    vecRoutes.clear();
    for (const int at : vecStarts) {
        if (!vecEnterable[at])
            continue;
        const int t = own.At(at);
        // With passengers already aboard, the search begins in the block of their set instead of
        // block 0.
        const int index = mask * nCells + at;
        Node& node = NodeAt(index);
        node.nCost = t;
        node.nRoute = static_cast<int>(vecRoutes.size());
        vecRoutes.push_back(first);
        vecRoutes.back().aLoadPos[UNIT_SLOT] = Hex{at % w, at / w};
        HeapLower(index, t);
        any = true;
    }
    return any;
}

// Writes the node directly: Board and Walk have both fetched the state through NodeAt before they
// come here.
inline void ai2TransportEstimator::Assign(int index, int route, int cost, int mask, int cell)
{
    Node& node = vecNodes[index];
    node.nRoute = route;
    node.nCost = cost;
    HeapPut(cost, mask, cell);
}

// Completes a route whose passengers are all aboard by adding the convoy's trip from this hex, and
// keeps it if the sum beats the best. A dearer arrival with a shorter trip may still win, which is
// why Search walks on after an arrival.
void ai2TransportEstimator::Arrive(Frame& f, int cost, int at, const Route& route)
{
    Answer& out = f.out;
    // A trip no cheaper than best - cost changes nothing below.
    const int trip = ConvoyTrip(at, f.best - cost);
    const XPOS start = PosOf(route.aLoadPos[UNIT_SLOT]);
    if (cost == 0 && f.best == kSearchEnd && trip > kLoadBound) {
        // Aboard from the start, and the convoy cannot reach the target.
        for (int i = 0; i < f.n; ++i) {
            out.aTurns[i] = kNoTripTurns;
            out.aPos[i] = PosOf(route.aLoadPos[i]);
            out.aOrder[i] = route.aOrder[i];
        }
        out.final = XPOS(at % f.w, at / f.w);
        out.start = start;
    }
    if (cost + trip >= f.best)
        return;
    f.best = cost + trip;
    // With a limit given, pruning waits for an answer below it; without one, the first answer
    // starts it.
    if (f.giveUpAt <= 0 || f.best < f.giveUpAt)
        nPruneAt = f.best;
    out.final = !pOrigin || pOrigin[at] < 0 ? NO_XPOS : XPOS(pOrigin[at] % f.w, pOrigin[at] / f.w);
    out.start = start;
    // Rounding two legs separately can lose a turn, so the turns of the whole cost are the lower
    // bound. With U 100, cost 150 and trip 160 the legs give 1 + 1 = 2, but 309 / 100 raises it to
    // 3.
    const int fewest = (f.best - 1) / f.U;
    for (int i = 0; i < f.n; ++i) {
        // The passenger's way to its loading hex is counted in its own points, and the later of it
        // and the carrier decides.
        const int ride = (route.aLoadMPs[i] - 1) / f.M[i], walk = (cost - 1) / f.U;
        int t = (ride > walk ? ride : walk) + (trip - 1) / f.U;
        if (t < fewest)
            t = fewest;
        out.aTurns[i] = t;
        out.aPos[i] = PosOf(route.aLoadPos[i]);
        out.aOrder[i] = route.aOrder[i];
    }
}

// Tries each waiting passenger on this hex. Success leads to a state on the same hex in the block
// with the passenger's bit set, and the carrier pays nothing beyond the wait.
inline void ai2TransportEstimator::Board(const Frame& f, int state, int cost, int mask, int at, int route)
{
    // Each boarding's route adds to the one before in this step (the
    // state's own at first).
    int last = route;
    for (int i = 0; i < f.n; ++i) {
        if (mask & (1 << i))
            continue;
        const int v = f.loads[i].At(at);
        if (v > kLoadBound)
            continue;
        // Arrivals are compared in whole turns. With U 100 and M 50, a passenger needing 130 comes
        // in turn 129 / 50 = 2. A carrier there at cost 80 is in turn 0 and waits until 2 * 100 =
        // 200, while one at cost 250 is in turn 2 and goes on at 250.
        const int ti = (v - 1) / f.M[i], tu = (cost - 1) / f.U;
        const int boarded = tu < ti ? ti * f.U : cost;
        const int index = state + ((1 << i) * nCells);
        const Node& there = NodeAt(index, at);
        if (!vecEnterable[at] || there.nHeapPos < 0)
            continue;
        // An unreached state has loaded nothing yet.
        const int had = there.nCost >= IMPASSABLE_COST
                            ? kNotYet
                            : vecRoutes[static_cast<size_t>(there.nRoute)].aLoadMPs[i];
        // A tie in cost goes to the route that loads this passenger for less. The second condition
        // drops a state that could not beat the best answer even with the least trip from here.
        if ((boarded < there.nCost || (boarded == there.nCost && v < had)) &&
            (nPruneAt == INT64_MAX || boarded + ArrivalFloor(at) < nPruneAt)) {
            // Routes are appended and referred to by index because the vector may move as it
            // grows; `work` is taken after the append for the same reason.
            vecRoutes.push_back(vecRoutes[static_cast<size_t>(last)]);
            Route& work = vecRoutes.back();
            work.aLoadMPs[i] = v;
            work.aLoadPos[i] = Hex{at % f.w, at / f.w};
            work.aOrder[i] = ++work.nLoads;
            last = static_cast<int>(vecRoutes.size()) - 1;
            Assign(index, last, boarded, mask | (1 << i), at);
        }
    }
}

// Moves the carrier one hex with its passengers and route unchanged. Points left over are lost
// when a step does not fit: with U 100, cost 80 and a step of 30, 110 passes turnEnd 100, so the
// step is paid from nextTurn 100 and ends at 130. A step of 10 simply gives 90.
inline void ai2TransportEstimator::Walk(int cost, int mask, int at, int route, int U)
{
    const int* next = pSides + static_cast<size_t>(at) * 6;
    const int base = mask * nCells;
    // Where costs are not below 0 the divisions floor: a cost reached leaves
    // this turn when it reaches the next turn's first point.
    const bool floors = cost >= 0 && U > 0;
    const int turnEnd = floors ? (cost / U + 1) * U : 0;
    const int nextTurn = ((cost - 1) / U + 1) * U;
    for (int side = 0; side < 6; ++side) {
        const int m = next[side];
        if (m < 0 || !vecEnterable[m])
            continue;
        const int index = base + m;
        const Node& there = NodeAt(index, m);
        if (there.nHeapPos < 0)
            continue;
        const int step = pStep[m];
        int reached = cost + step;
        // Starting a new turn can only add cost, so a step that is already too dear needs no
        // further look.
        if (reached > there.nCost)
            continue;
        // A step that does not fit into this turn starts the next one.
        if (floors && reached >= cost ? reached >= turnEnd : cost / U != reached / U)
            reached = step + nextTurn;
        if (reached < there.nCost &&
            (nPruneAt == INT64_MAX || reached + ArrivalFloor(m) < nPruneAt))
            Assign(index, route, reached, mask, m);
    }
}

// Runs one question that has no stored answer. When `given` comes back true the answer is
// unfinished, and GetTurnsToTarget keeps the limit instead of storing it.
ai2TransportEstimator::Answer ai2TransportEstimator::Search(
    const ai2TransportUnitStruc& s, AI_UNIT_KIND, const myTable<bool>& prohibited,
    const int (&M)[ai2TransportUnitStruc::MAX_TRANSPORTS], int U, UNIT_ABILITY A, int giveUpAt,
    bool finalHex, bool& given)
{
    given = false;
    const int n = s.nTransports;
    Answer out;
    for (int i = 0; i < n; ++i) {
        out.aTurns[i] = kLoadBound;
        out.aPos[i] = NO_XPOS;
        out.aOrder[i] = -1;
    }
    // The order matters: UseMarking sets the sizes, steps and hex marks that the convoy fill,
    // ResetStates and SeedStarts read.
    UseMarking(A, prohibited);
    UseConvoy(s, finalHex);

    // Every state of every transport set, all unreached.
    const int w = pMap->GetWidth(), h = pMap->GetHeight(), masks = 1 << n;
    ResetStates(masks);
    if (!SeedStarts(s, w, h))
        return out;
    out.written = true;

    Frame f{n, M, U, w, masks - 1,
            {{s.aLoadTbl[0], w, h}, {s.aLoadTbl[1], w, h}, {s.aLoadTbl[2], w, h}, {s.aLoadTbl[3], w, h}},
            kSearchEnd, out, giveUpAt};
    nPruneAt = INT64_MAX;
    while (!vecHeap.empty()) {
        const Entry e = HeapGet();
        const int c = CostOfKey(e);
        const int mask = MaskOfKey(e);
        const int at = vecHexOfRank[static_cast<size_t>(RankOfKey(e))];
        const int state = mask * nCells + at;
        // Closed already, or reached since at a lower cost.
        Node& node = vecNodes[state];
        if (node.nHeapPos < 0 || node.nCost != c)
            continue;
        // From here on HeapLower, Board and Walk pass this state over.
        node.nHeapPos = -1;
        // Keys leave the heap in rising order: nothing after this can win.
        if (c >= kSearchEnd || c >= f.best)
            break;
        // Every later arrival costs at least c, and each answer is at least
        // (best - 1) / U turns.
        if (giveUpAt > 0 && c >= giveUpAt && f.best >= giveUpAt) {
            given = true;
            break;
        }
        // The bound may have dropped since this state was put in, so it is tested again on the way
        // out.
        if (nPruneAt != INT64_MAX && c + ArrivalFloor(at) >= nPruneAt)
            continue;
        const int route = node.nRoute;
        if (mask == f.full)
            Arrive(f, c, at, vecRoutes[static_cast<size_t>(route)]);
        else
            Board(f, state, c, mask, at, route);
        Walk(c, mask, at, route, U);
    }
    return out;
}

void ai2TransportEstimator::FillLeastTrips(std::vector<int>& out, const myTable<int>& target,
                                           AI_UNIT_KIND passenger, AI_UNIT_KIND transport)
{
    out = StartLeastTrips(target, passenger, transport)->Whole();
}

// Starts a fill that bounds a single passenger's trip from below and leaves it for Least or Whole
// to carry on. The result borrows this estimator's neighbour table and watch marks, so it must not
// be stepped after the estimator is gone.
std::shared_ptr<ai2LeastTrips> ai2TransportEstimator::StartLeastTrips(const myTable<int>& target,
                                                                       AI_UNIT_KIND passenger,
                                                                       AI_UNIT_KIND transport,
                                                                       Key targetKey)
{
    auto trips = std::make_shared<ai2LeastTrips>();
    const int w = pMap->GetWidth(), h = pMap->GetHeight();
    const size_t cells = static_cast<size_t>(w > 0 ? w : 0) * static_cast<size_t>(h > 0 ? h : 0);
    const UNIT_ABILITY ua = pTyper->GetAbility(transport);
    trips->vecLeast.assign(cells, ai2LeastTrips::UNREACHED);
    trips->pStep = steps.Get(pMap, ua);
    // An ability without a step table of its own has its steps built
    // afresh for each reader: these trips keep a copy.
    if (ua < 0 || ua >= UNIT_ABILITY_COUNT) {
        trips->vecOwnStep.assign(trips->pStep, trips->pStep + cells);
        trips->pStep = trips->vecOwnStep.data();
    }
    trips->pSides = steps.Neighbours();
    trips->pWatch = &vecTripWatch;
    const double unitMP = pTyper->GetMP(transport);
    const double Mi = pTyper->GetMP(passenger);
    // Without cells or movement points for the passenger nothing is seeded, and vecLeast stays
    // UNREACHED throughout.
    if (cells == 0 || Mi == 0)
        return trips;
    // The convoy fill's seeds and steps, every hex the transport can enter
    // open: a closed hex or another passenger only raises the trip.
    std::vector<std::pair<int, int>>& seeds = trips->spread.vecSeeds;
    const std::vector<std::pair<int, int>>& reached = TargetSeedsOf(&target, targetKey);
    seeds.reserve(reached.size());
    for (const auto& [at, v] : reached) {
        const int wv = SeedPoints(v, Mi, unitMP);
        trips->vecLeast[static_cast<size_t>(at)] = wv;
        seeds.emplace_back(wv, at);
    }
    SortSeeds(seeds, vecSeedCounts, vecSortedSeeds);
    trips->spread.Start(DearestOf(ua, trips->pStep, cells));
    return trips;
}

// -1 stands for not measured yet, since 0 is a real result of DearestStep. For an ability outside
// the known range the steps are measured on each call.
int ai2TransportEstimator::DearestOf(UNIT_ABILITY ua, const int* step, size_t cells)
{
    // A known ability's step table stays as long as the map's size.
    if (nTripDearestCells != cells) {
        nTripDearestCells = cells;
        for (int& d : aTripDearest)
            d = -1;
    }
    const bool known = ua >= 0 && ua < UNIT_ABILITY_COUNT;
    if (known && aTripDearest[ua] < 0)
        aTripDearest[ua] = DearestStep(step, cells);
    return known ? aTripDearest[ua] : DearestStep(step, cells);
}

// Gives the cheapest cost at which the passenger `transport` can load on each hex. A hex counts
// when it is open and next to one the passenger reaches, whether or not its own ability could
// enter it; its own hex costs 10.
void ai2TransportEstimator::BuildLoadTable(myTable<int>& out, const XUnit* transport,
                                           const myTable<bool>& prohibited) const
{
    out.resize(pMap->GetWidth(), pMap->GetHeight(), IMPASSABLE_COST);
    const XPOS at = transport->GetPos();
    const int C = transport->m_info ? transport->m_info->mp : 0;
    if (!pMap->IsValidXY(at.x, at.y) || C == 0)
        return;
    out(at.x, at.y) = 10;
    myList<PandR> reached;
    pMap->GetNearestAreas(reached, transport->m_info->ability, myList<XPOS>{at}, C, 10000000,
                          false, prohibited, true, false);
    for (const PandR& e : reached) {
        const int v = e.cost;
        // The 10 added has to fit into a single turn. With C 50, v 30 gives 29 / 50 = 39 / 50 = 0
        // and a cost of 40. For v 45 the quotients are 0 and 1, so the rest of the turn is lost
        // and the cost is 50 + 10 = 60.
        const int cost = (v - 1) / C < (v + 9) / C ? C * ((v - 1) / C + 1) + 10 : v + 10;
        for (int side = 0; side < 6; ++side) {
            const XPOS m(e.x + XLogicMap::pShifts[side].x, e.y + XLogicMap::pShifts[side].y);
            if (!pMap->IsValidXY(m.x, m.y) ||
                (m.x < prohibited.width() && m.y < prohibited.height() && prohibited(m.x, m.y)))
                continue;
            if (cost < out(m.x, m.y))
                out(m.x, m.y) = cost;
        }
    }
}

// Fills in the passengers' part of the question. False means there is nothing to search and
// `answers` already holds one value per transport. `built` belongs to the caller because
// s.aLoadTbl keeps pointers into it, so it has to live as long as `s` is in use.
bool ai2TransportEstimator::TakeTransports(ai2TransportUnitStruc& s, myList<double>& answers,
                                           const myList<const myTable<int>*>& targets,
                                           const XUnit* unit, const myList<XUnit*>& transports,
                                           const myTable<bool>& prohibited,
                                           myTable<int> (&built)[ai2TransportUnitStruc::SLOTS],
                                           const myList<Key>* targetKeys)
{
    if (transports.size() > static_cast<size_t>(ai2TransportUnitStruc::MAX_TRANSPORTS)) {
        answers.insert(answers.end(), transports.size(), static_cast<double>(kLoadBound));
        return false;
    }
    // A single passenger without type data or movement points settles the whole list, with 0.0 for
    // each.
    for (const XUnit* t : transports)
        if (!t->m_info || t->m_info->mp == 0) {
            answers.insert(answers.end(), transports.size(), 0.0);
            return false;
        }
    s.nTransports = static_cast<int>(transports.size());
    auto target = targets.begin();
    // Keys are matched to targets by position, so a list of another length is ignored rather than
    // giving a table the wrong key.
    const bool keyed = targetKeys && targetKeys->size() == targets.size();
    auto targetKey = keyed ? targetKeys->begin() : myList<Key>::const_iterator{};
    int i = 0;
    for (const XUnit* t : transports) {
        s.aKind[i] = pTyper->GetKind(t->GetType());
        // With a null `unit`, as for a carrier given by kind, nobody counts as aboard.
        s.aInside[i] = unit && t->IsInside() && t->transport_id == unit->GetID() ? 1 : 0;
        if (target != targets.end()) {
            s.aTargetTbl[i] = *target++;
            if (keyed)
                s.aTargetKey[i] = *targetKey++;
        }
        // The search never boards one aboard from the start: its loading
        // table is not read.
        static const myTable<int> none;
        if (s.aInside[i]) {
            s.aLoadTbl[i] = &none;
        } else if (bUsePrecalculator) {
            s.aLoadTbl[i] = &pPrecalculator->GetTblMPsToLoad(t);
            s.aLoadKey[i] = pPrecalculator->GetLoadKey(t);
        } else {
            BuildLoadTable(built[i], t, prohibited);
            s.aLoadTbl[i] = &built[i];
        }
        ++i;
    }
    return true;
}

// Appends one number of turns per transport, in their order. A search given up appends nothing, so
// a caller that sets giveUpAt has to allow for a shorter list.
void ai2TransportEstimator::GetTurnsToTargetRealUnits(myList<double>& answers,
                                                      const myList<const myTable<int>*>& targets,
                                                      const XUnit* unit,
                                                      const myList<XUnit*>& transports,
                                                      const myTable<bool>& prohibited,
                                                      int giveUpAt, const myList<Key>* targetKeys)
{
    ai2TransportUnitStruc s;
    myTable<int> built[ai2TransportUnitStruc::SLOTS];
    if (!TakeTransports(s, answers, targets, unit, transports, prohibited, built, targetKeys))
        return;
    s.aKind[UNIT_SLOT] = pTyper->GetKind(unit->GetType());
    if (bUsePrecalculator) {
        const myTable<int>& own = pPrecalculator->GetTblMPs(unit);
        s.aLoadTbl[UNIT_SLOT] = &own;
        s.pStartCells = &pPrecalculator->GetStartsOfMPs(unit);
        s.aLoadKey[UNIT_SLOT] = CellsKey(own.width(), own.height(), *s.pStartCells);
    } else {
        myTable<int>& own = built[UNIT_SLOT];
        own.resize(pMap->GetWidth(), pMap->GetHeight(), IMPASSABLE_COST);
        const XPOS p = unit->GetPos();
        // The start cost is what the unit has already spent this turn: with 70 of 100 points left
        // it is 30, so the search begins 30 points into turn 0.
        if (pMap->IsValidXY(p.x, p.y) && unit->m_info)
            own(p.x, p.y) = unit->m_info->mp - unit->GetMP(0);
        s.aLoadTbl[UNIT_SLOT] = &own;
    }
    if (!GetTurnsToTarget(s, s.aKind[UNIT_SLOT], prohibited, giveUpAt, false))
        return;
    for (int k = 0; k < s.nTransports; ++k)
        answers.push_back(s.aTurns[k]);
}

// Asks the same question for a carrier given by its kind and a table of start costs instead of a
// unit. Returns the start hex of the best route, or NO_XPOS when the transports were turned down
// or the search was given up.
XPOS ai2TransportEstimator::GetTurnsToTargetRealUnitsVirtTrans(
    myList<double>& answers, const myList<const myTable<int>*>& targets, AI_UNIT_KIND kind,
    const myTable<int>* own, const myList<XUnit*>& transports, const myTable<bool>& prohibited,
    int giveUpAt, const myList<Key>* targetKeys, Key ownKey,
    const std::vector<std::pair<int, int>>* ownCells)
{
    ai2TransportUnitStruc s;
    myTable<int> built[ai2TransportUnitStruc::SLOTS];
    if (!TakeTransports(s, answers, targets, nullptr, transports, prohibited, built, targetKeys))
        return NO_XPOS;
    s.aKind[UNIT_SLOT] = kind;
    s.aLoadTbl[UNIT_SLOT] = own;
    s.aLoadKey[UNIT_SLOT] = ownKey;
    s.pStartCells = ownCells;
    if (!GetTurnsToTarget(s, kind, prohibited, giveUpAt, false))
        return NO_XPOS;
    for (int k = 0; k < s.nTransports; ++k)
        answers.push_back(s.aTurns[k]);
    return s.aStart[UNIT_SLOT];
}

} // namespace Windows
