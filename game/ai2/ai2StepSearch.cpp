/*
 * Searches outward from a set of starts for the least cost at which an ability can enter the hexes
 * around them, settling hexes in rising order of cost. Run keeps its result in vecCost and
 * vecReached, and WriteTable copies that result into a table the size of the map. Widen works on a
 * caller's table instead and lowers the costs that newly opened hexes make cheaper, without
 * touching Run's result. Run reads its steps through a small cache keyed by ability and closed
 * hexes, and it must fetch the plain steps before it asks that cache. A refused Run leaves the
 * previous result in place.
 */
#include "game/ai2/ai2StepSearch.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

#include "game/rules/XLogicMap.h"

namespace Windows {

namespace {

// Calls open(to) for each side of `from` on the map and not closed.
template <class Open>
void EachOpenSide(const int* sides, const bool* closed, int from, Open open)
{
    // Sides lie six to a cell, so cell 10 has entries 60 to 65; a negative entry means there is no
    // neighbour on that side.
    const int* next = sides + static_cast<size_t>(from) * 6;
    for (int side = 0; side < 6; ++side) {
        const int to = next[side];
        if (to >= 0 && !closed[to])
            open(to);
    }
}

} // namespace

// Looks for a kept copy with the same ability and the same closed bytes, and otherwise refills the
// slot used longest ago. The pointer it returns holds until a later call refills that slot or the
// cell count changes.
const int* ai2StepSearch::OpenStepsOf(UNIT_ABILITY ua, const myTable<bool>& closedTable,
                                      const int* step, size_t cells)
{
    const bool* closed = &closedTable(0, 0);
    // Kept copies belong to one cell count, so they are dropped together with the old sides. A
    // missing side becomes the index just past the map: with 100 cells, -1 turns into 100, the
    // extra entry at the end of vecStep.
    if (vecSides.size() != cells * 6) {
        for (OpenSteps& o : aOpenSteps)
            o = OpenSteps();
        const int* sides = steps.Neighbours();
        vecSides.resize(cells * 6);
        for (size_t i = 0; i < cells * 6; ++i)
            vecSides[i] = sides[i] < 0 ? static_cast<int>(cells) : sides[i];
    }
    static_assert(sizeof(bool) == 1, "closed tables are compared by their bytes");
    // The size is compared before the bytes, so memcmp cannot read past the end of a shorter copy.
    auto same = [&](const OpenSteps& o) {
        return o.bUsed && o.ua == ua && o.vecClosed.size() == cells &&
               std::memcmp(o.vecClosed.data(), closed, cells) == 0;
    };
    OpenSteps* use = nullptr;
    for (OpenSteps& o : aOpenSteps)
        if (same(o)) {
            use = &o;
            break;
        }
    if (!use) {
        // An empty slot has nUsed 0 while the clock's first stamp is 1, so empty slots are filled
        // before a used one is replaced.
        use = &aOpenSteps[0];
        for (OpenSteps& o : aOpenSteps)
            if (o.nUsed < use->nUsed)
                use = &o;
        use->bUsed = true;
        use->ua = ua;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(closed);
        use->vecClosed.assign(bytes, bytes + cells);
        use->vecStep.resize(cells + 1);
        for (size_t i = 0; i < cells; ++i)
            use->vecStep[i] = closed[i] ? IMPASSABLE_COST : step[i];
        use->vecStep[cells] = IMPASSABLE_COST;
    }
    // Stamped on a hit as well, so the slot given up is the one unused for longest, not the one
    // filled first.
    use->nUsed = ++nOpenClock;
    return use->vecStep.data();
}

bool ai2StepSearch::Run(const XLogicMap* map, UNIT_ABILITY ua, const myList<XPOS>& starts,
                        int budget, const myTable<bool>& closedTable)
{
    const int w = map->GetWidth(), h = map->GetHeight();
    // A budget past the impassable cost would step onto impassable hexes.
    if (ua == UA_HOP || ua == UA_HOP2 || ua < 0 || ua >= UNIT_ABILITY_COUNT || w <= 0 || h <= 0 ||
        closedTable.width() != w || closedTable.height() != h || budget >= IMPASSABLE_COST)
        return false;
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    const int* step = steps.Get(map, ua);
    // Undoes just the cells the last run wrote, which is cheaper than clearing the map. It has to
    // come before the size check, because these indexes belong to the old size.
    for (const int at : vecReached)
        vecCost[static_cast<size_t>(at)] = INT_MAX;
    vecReached.clear();
    if (vecCost.size() != cells)
        vecCost.assign(cells, INT_MAX);
    if (nDearestCells != cells) {
        nDearestCells = cells;
        for (int& d : aDearest)
            d = -1;
    }
    int& dearest = aDearest[ua];
    // A value of -1 means not worked out yet. Impassable steps are left out of the maximum, or the
    // ring would grow to the length of IMPASSABLE_COST.
    if (dearest < 0) {
        dearest = 0;
        for (size_t i = 0; i < cells; ++i)
            if (step[i] < IMPASSABLE_COST && step[i] > dearest)
                dearest = step[i];
    }
    const size_t ring = static_cast<size_t>(dearest) + 1;
    // The ring grows but does not shrink; a smaller search uses its first buckets. They are empty
    // here because a search ends only after reading and clearing every bucket that held a hex.
    if (vecRing.size() < ring)
        vecRing.resize(ring);
    size_t open = 0;
    for (const XPOS& p : starts) {
        if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
            continue;
        const int at = p.x + p.y * w;
        // Costs were reset above, so a 0 here means the same start was listed twice. A start on a
        // closed hex is still accepted, since closing bars entry alone.
        if (vecCost[static_cast<size_t>(at)] == INT_MAX)
            vecReached.push_back(at);
        else if (vecCost[static_cast<size_t>(at)] == 0)
            continue;
        vecCost[static_cast<size_t>(at)] = 0;
        vecRing[0].push_back(at);
        ++open;
    }
    // Closed hexes and the sides off the map cost IMPASSABLE_COST, past any
    // budget: one test takes them all. A step that is taken is at most the
    // dearest, so its bucket is at most one turn of the ring on.
    const int* openStep = OpenStepsOf(ua, closedTable, step, cells);
    const int* around = vecSides.data();
    size_t slot = 0;
    // The slot is cost modulo ring, kept without a division. With a dearest step of 3 the ring is
    // 4, and cost 5 is slot 1; a step of 3 from there gives cost 8 in slot 0.
    for (long long cost = 0; open > 0; ++cost, slot = slot + 1 == ring ? 0 : slot + 1) {
        std::vector<int>& bucket = vecRing[slot];
        // A step of 0 would add to the bucket being read.
        for (size_t k = 0; k < bucket.size(); ++k) {
            const int from = bucket[k];
            --open;
            // A hex made cheaper stays in its old bucket too. If it was queued at 7 and then at 5,
            // it is expanded at 5 and skipped here at 7.
            if (vecCost[static_cast<size_t>(from)] != cost)
                continue;
            const int* next = around + static_cast<size_t>(from) * 6;
            for (int side = 0; side < 6; ++side) {
                const int to = next[side];
                // The neighbour may be the extra cell past the map, which vecCost lacks, so the
                // budget test has to come before vecCost is read.
                const int stepTo = openStep[to];
                const long long c = cost + stepTo;
                if (c > budget)
                    continue;
                int& best = vecCost[static_cast<size_t>(to)];
                if (c < best) {
                    if (best == INT_MAX)
                        vecReached.push_back(to);
                    best = static_cast<int>(c);
                    const size_t at = slot + static_cast<size_t>(stepTo);
                    vecRing[at >= ring ? at - ring : at].push_back(to);
                    ++open;
                }
            }
        }
        bucket.clear();
    }
    return true;
}

// Writes the stored cell indexes as they are, so the map must have the size used by the last Run.
void ai2StepSearch::WriteTable(const XLogicMap* map, myTable<int>& out) const
{
    const int w = map->GetWidth(), h = map->GetHeight();
    if (out.width() != w || out.height() != h)
        out.resize(w, h, IMPASSABLE_COST);
    else
        out.fill(IMPASSABLE_COST);
    if (w <= 0 || h <= 0)
        return;
    int* cells = &out(0, 0);
    for (const int at : vecReached)
        cells[at] = vecCost[static_cast<size_t>(at)];
}

bool ai2StepSearch::Widen(const XLogicMap* map, UNIT_ABILITY ua, int budget,
                          const myTable<bool>& closedTable, const std::vector<int>& opened,
                          myTable<int>& costTable, std::vector<std::pair<int, int>>* lowered)
{
    const int w = map->GetWidth(), h = map->GetHeight();
    if (ua == UA_HOP || ua == UA_HOP2 || ua < 0 || ua >= UNIT_ABILITY_COUNT || w <= 0 || h <= 0 ||
        closedTable.width() != w || closedTable.height() != h || costTable.width() != w ||
        costTable.height() != h || budget >= IMPASSABLE_COST)
        return false;
    const int* step = steps.Get(map, ua);
    const int* sides = steps.Neighbours();
    const bool* closed = &closedTable(0, 0);
    int* cost = &costTable(0, 0);
    // Every other hex's cost already holds for paths that avoid the opened
    // ones; a shorter path enters one from a hex beside it (sides go both
    // ways), so those hexes start the search again.
    std::vector<std::pair<int, int>>& heap = vecHeap;
    heap.clear();
    const auto later = std::greater<std::pair<int, int>>();
    for (const int at : opened)
        for (int side = 0; side < 6; ++side) {
            // A hex beside two opened ones is added twice, which does no harm: its second turn
            // finds nothing left to lower.
            const int from = sides[static_cast<size_t>(at) * 6 + side];
            if (from >= 0 && cost[from] <= budget)
                heap.emplace_back(cost[from], from);
        }
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const int at = heap.back().first, from = heap.back().second;
        heap.pop_back();
        // An entry whose cost has since been lowered is out of date; the cheaper entry was pushed
        // when the cost changed.
        if (cost[from] != at)
            continue;
        EachOpenSide(sides, closed, from, [&](int to) {
            // Unreached hexes hold IMPASSABLE_COST, which is above the budget, so a first arrival
            // counts as a lowering like the rest.
            const long long c = static_cast<long long>(at) + step[to];
            if (c > budget || c >= cost[to])
                return;
            // Saved before it is overwritten. A cell lowered twice appears twice, so undoing the
            // changes means going from the last back to the first.
            if (lowered)
                lowered->emplace_back(to, cost[to]);
            cost[to] = static_cast<int>(c);
            heap.emplace_back(cost[to], to);
            std::push_heap(heap.begin(), heap.end(), later);
        });
    }
    return true;
}

} // namespace Windows
