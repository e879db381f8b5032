#include "game/ai2/ai2ReverseFill.h"

#include <algorithm>
#include <cstring>

#include "game/rules/XLogicMap.h"

namespace Windows {

namespace {

// The dearest step of the ability below IMPASSABLE_COST, the sea cost
// included (at least 1).
int Dearest(UNIT_ABILITY ua, int seaCost)
{
    int dearest = seaCost < IMPASSABLE_COST ? std::max(seaCost, 1) : 1;
    for (int t = 0; t < TERRAIN_COUNT; ++t) {
        const int step = t == T_COASTAL_SEA && seaCost != IMPASSABLE_COST ? seaCost : XLogicMap::std_terrains[t][ua];
        if (step < IMPASSABLE_COST)
            dearest = std::max(dearest, step);
    }
    return dearest;
}

} // namespace

const int* ai2FillSteps::Get(const XLogicMap* map, UNIT_ABILITY ua)
{
    const int w = map->GetWidth(), h = map->GetHeight();
    std::vector<int>& costs = vecCosts[ua];
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (costs.size() != cells) {
        costs.assign(cells, IMPASSABLE_COST);
        for (int y = 0; y < h; ++y)
            for (int x = y & 1; x < w; x += 2)
                costs[static_cast<size_t>(x) + static_cast<size_t>(y) * w] =
                    map->GetCostOfMovingNOVALIDCHECK(XPOS(x, y), ua);
    }
    return costs.data();
}

const int* ai2FillSteps::Get(const XLogicMap* map, UNIT_ABILITY ua, int seaCost)
{
    if (seaCost == IMPASSABLE_COST)
        return Get(map, ua);
    const int w = map->GetWidth(), h = map->GetHeight();
    std::vector<int>& costs = vecSea[ua];
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (costs.size() != cells || aSeaCost[ua] != seaCost) {
        const int* own = Get(map, ua);
        costs.assign(own, own + cells);
        aSeaCost[ua] = seaCost;
        for (int y = 0; y < h; ++y)
            for (int x = y & 1; x < w; x += 2)
                if (map->GetTerrain(XPOS(x, y)) == T_COASTAL_SEA)
                    costs[static_cast<size_t>(x) + static_cast<size_t>(y) * w] = seaCost;
    }
    return costs.data();
}

bool ai2ReverseFill::Prepare(const XLogicMap* map, UNIT_ABILITY ua, int a, int budget,
                             const myTable<bool>& prohibited, int dearest)
{
    bReady = false;
    const int w = map->GetWidth(), h = map->GetHeight();
    if (ua == UA_HOP || ua == UA_HOP2 || ua < 0 || ua >= UNIT_ABILITY_COUNT || a <= 0 || w <= 0 ||
        h <= 0 || prohibited.width() != w || prohibited.height() != h ||
        budget >= IMPASSABLE_COST)
        return false;
    const int cells = w * h;
    if (cells != nCells) {
        pState.reset(new unsigned char[static_cast<size_t>(cells)]);
        pBest.reset(new int[static_cast<size_t>(cells)]);
        nCells = cells;
    }
    nWidth = w;
    nHeight = h;
    // A bool is one byte, 0 or 1: BLOCKED where prohibited.
    static_assert(sizeof(bool) == 1, "a bool is one byte");
    std::memcpy(pState.get(), &prohibited(0, 0), static_cast<size_t>(cells));
    nSettled = 0;
    vecRing.resize(static_cast<size_t>(dearest) + 1);
    for (std::vector<int>& bucket : vecRing)
        bucket.clear();
    nCost = 0;
    nPlace = 0;
    nOpen = 0;
    nAbility = ua;
    nBudget = budget;
    return true;
}

bool ai2ReverseFill::Reset(const XLogicMap* map, ai2FillSteps& steps, UNIT_ABILITY ua,
                           const myList<XPOS>& starts, int a, int budget,
                           const myTable<bool>& prohibited)
{
    if (!Prepare(map, ua, a, budget, prohibited, Dearest(ua, IMPASSABLE_COST)))
        return false;
    const int w = nWidth, h = nHeight;
    pStep = steps.Get(map, ua);
    lstStarts = starts;
    // A start pays its own step (every step is above 0), which no path
    // from elsewhere beats: its value is 0 from the outset. One between
    // hexes or past the budget is never carried on from.
    for (const XPOS& p : starts) {
        if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
            continue;
        const int c = p.x + p.y * w;
        const unsigned char state = pState[c];
        if (state & (SETTLED | TOUCHED))
            continue;
        if (((p.x ^ p.y) & 1) || pStep[c] > budget) {
            Settle(c, 0);
            pState[c] |= LAST;
            continue;
        }
        pState[c] = state | TOUCHED;
        pBest[c] = pStep[c];
        vecRing[static_cast<size_t>(pStep[c]) % vecRing.size()].push_back(c);
        ++nOpen;
    }
    bReady = true;
    return true;
}

void ai2ReverseFill::Settle(int cell, int value)
{
    pState[cell] |= SETTLED;
    pBest[cell] = value;
    ++nSettled;
}

void ai2ReverseFill::Expand(int from)
{
    const size_t ring = vecRing.size();
    const int x = from % nWidth, y = from / nWidth;
    for (int side = 0; side < 6; ++side) {
        const int nx = x + XLogicMap::pShifts[side].x, ny = y + XLogicMap::pShifts[side].y;
        if (nx < 0 || ny < 0 || nx >= nWidth || ny >= nHeight)
            continue;
        const int to = nx + ny * nWidth;
        const unsigned char state = pState[to];
        if (state & (BLOCKED | SETTLED))
            continue;
        const long long c = nCost + pStep[to];
        if (c >= IMPASSABLE_COST || ((state & TOUCHED) && c >= pBest[to]))
            continue;
        pState[to] = state | TOUCHED;
        pBest[to] = static_cast<int>(c);
        vecRing[static_cast<size_t>(c % static_cast<long long>(ring))].push_back(to);
        ++nOpen;
    }
}

// Settles the cheapest open cell: it holds what a unit there pays to the
// starts, its own step left out, and within the budget it offers each open
// neighbour that cost plus the neighbour's step.
bool ai2ReverseFill::Step()
{
    while (nOpen > 0)
        if (TakeOpen() == Take::Settled)
            return true;
    return false;
}

// One move of the queue, some cell open: the next bucket when this cost's
// is read, else its next cell, settled unless reached more cheaply since.
ai2ReverseFill::Take ai2ReverseFill::TakeOpen()
{
    std::vector<int>& bucket = Bucket();
    if (nPlace >= bucket.size()) {
        bucket.clear();
        nPlace = 0;
        ++nCost;
        return Take::Advanced;
    }
    const int from = bucket[nPlace++];
    --nOpen;
    if (pBest[from] != nCost || (pState[from] & SETTLED))
        return Take::Stale;
    Settle(from, static_cast<int>(nCost) - pStep[from]);
    if (nCost <= nBudget)
        Expand(from);
    return Take::Settled;
}

int ai2ReverseFill::Need(int cell)
{
    if (!bReady || cell < 0 || cell >= nCells)
        return IMPASSABLE_COST;
    // Only a start enters a prohibited or impassable hex (or a cell between
    // hexes), and every start was seen by Reset.
    if (SettledLast(cell))
        return Value(cell);
    const unsigned char& state = pState[cell];
    while (!(state & SETTLED) && Step()) {
    }
    return Value(cell);
}

void ai2ReverseFill::Finish()
{
    if (!bReady)
        return;
    while (Step()) {
    }
}

// Each hex of the map with a start cost is seeded at that cost plus its
// step, and the fill runs from the seeds taken in order of cost as the
// buckets reach them. A seed on a hex no step enters costs IMPASSABLE_COST
// and more, after all the others: it keeps the least of its start cost and
// the costs of the neighbours carried on from, and is never carried on
// from itself.
bool ai2ReverseFill::FillFromCosts(const XLogicMap* map, ai2FillSteps& steps, UNIT_ABILITY ua,
                                   const myTable<int>& startCosts, int a, int budget,
                                   const myTable<bool>& prohibited, int seaCost,
                                   myTable<int>& out)
{
    if (startCosts.width() != map->GetWidth() || startCosts.height() != map->GetHeight() ||
        budget <= 0 || !Prepare(map, ua, a, budget, prohibited, Dearest(ua, seaCost)))
        return false;
    const int w = nWidth;
    pStep = steps.Get(map, ua, seaCost);
    lstStarts.clear();
    vecSeeds.clear();
    vecWalled.clear();
    const int* start = &startCosts(0, 0);
    for (int y = 0; y < nHeight; ++y)
        for (int x = y & 1; x < w; x += 2) {
            const int c = x + y * w;
            if (start[c] > IMPASSABLE_COST - 1)
                continue;
            if (pStep[c] >= IMPASSABLE_COST) {
                vecWalled.push_back(c);
                continue;
            }
            pState[c] |= TOUCHED;
            pBest[c] = start[c] + pStep[c];
            vecSeeds.emplace_back(pBest[c], c);
        }
    std::sort(vecSeeds.begin(), vecSeeds.end());
    size_t next = 0;
    for (;;) {
        if (nOpen == 0) {
            if (next == vecSeeds.size())
                break;
            Bucket().clear();
            nPlace = 0;
            nCost = std::max<long long>(nCost, vecSeeds[next].first);
        }
        std::vector<int>& bucket = Bucket();
        for (; next < vecSeeds.size() && vecSeeds[next].first == nCost; ++next) {
            bucket.push_back(vecSeeds[next].second);
            ++nOpen;
        }
        TakeOpen();
    }
    out.resize(w, nHeight, IMPASSABLE_COST);
    int* cells = &out(0, 0);
    for (int c = 0; c < nCells; ++c)
        if (pState[c] & SETTLED)
            cells[c] = pBest[c];
    for (const int c : vecWalled) {
        int least = start[c];
        if (!(pState[c] & BLOCKED)) {
            const int x = c % w, y = c / w;
            for (int side = 0; side < 6; ++side) {
                const int nx = x + XLogicMap::pShifts[side].x, ny = y + XLogicMap::pShifts[side].y;
                if (nx < 0 || ny < 0 || nx >= w || ny >= nHeight)
                    continue;
                const int n = nx + ny * w;
                // A neighbour's value is its cost less its step.
                if ((pState[n] & SETTLED) && pStep[n] < IMPASSABLE_COST &&
                    static_cast<long long>(pBest[n]) + pStep[n] <= nBudget)
                    least = std::min(least, pBest[n] + pStep[n]);
            }
        }
        cells[c] = least;
    }
    return true;
}

} // namespace Windows
