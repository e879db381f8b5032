#include "game/ai2/ai2ReverseFill.h"

#include <algorithm>
#include <cstring>

#include "game/rules/XLogicMap.h"

namespace Windows {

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

bool ai2ReverseFill::Reset(const XLogicMap* map, ai2FillSteps& steps, UNIT_ABILITY ua,
                           const myList<XPOS>& starts, int a, int budget,
                           const myTable<bool>& prohibited)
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
    pStep = steps.Get(map, ua);
    // A bool is one byte, 0 or 1: BLOCKED where prohibited.
    static_assert(sizeof(bool) == 1, "a bool is one byte");
    std::memcpy(pState.get(), &prohibited(0, 0), static_cast<size_t>(cells));
    nSettled = 0;
    int dearest = 1;
    for (int t = 0; t < TERRAIN_COUNT; ++t)
        if (XLogicMap::std_terrains[t][ua] < IMPASSABLE_COST)
            dearest = std::max(dearest, XLogicMap::std_terrains[t][ua]);
    vecRing.resize(static_cast<size_t>(dearest) + 1);
    for (std::vector<int>& bucket : vecRing)
        bucket.clear();
    nCost = 0;
    nPlace = 0;
    nOpen = 0;
    nAbility = ua;
    nBudget = budget;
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

// Settles the cheapest open cell: it holds what a unit there pays to the
// starts, its own step left out, and within the budget it offers each open
// neighbour that cost plus the neighbour's step.
bool ai2ReverseFill::Step()
{
    const size_t ring = vecRing.size();
    while (nOpen > 0) {
        std::vector<int>& bucket = vecRing[static_cast<size_t>(nCost % static_cast<long long>(ring))];
        if (nPlace >= bucket.size()) {
            bucket.clear();
            nPlace = 0;
            ++nCost;
            continue;
        }
        const int from = bucket[nPlace++];
        --nOpen;
        if (pBest[from] != nCost || (pState[from] & SETTLED))
            continue;
        Settle(from, static_cast<int>(nCost) - pStep[from]);
        if (nCost > nBudget)
            return true;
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
        return true;
    }
    return false;
}

int ai2ReverseFill::Need(int cell)
{
    if (!bReady || cell < 0 || cell >= nCells)
        return IMPASSABLE_COST;
    const unsigned char& state = pState[cell];
    // Only a start enters a prohibited or impassable hex (or a cell between
    // hexes), and every start was seen by Reset.
    if (SettledLast(cell))
        return Value(cell);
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

} // namespace Windows
