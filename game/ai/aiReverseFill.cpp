#include "game/ai/aiReverseFill.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

#include "game/rules/XLogicMap.h"

namespace Windows {

std::vector<int> aiReverseFill::StepsOf(const XLogicMap& map, UNIT_ABILITY ua)
{
    const int w = map.GetWidth();
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(map.GetHeight());
    std::vector<int> steps(cells);
    for (size_t c = 0; c < cells; ++c)
        steps[c] = map.GetCostOfMovingNOVALIDCHECK(XPOS(static_cast<int>(c % w), static_cast<int>(c / w)), ua);
    return steps;
}

bool aiReverseFill::Serves(const XLogicMap& map, UNIT_ABILITY ua, const myList<XPOS>& starts, int a)
{
    if (ua < 0 || ua >= UA_HOP || a <= 0)
        return false;
    // A start given twice is listed twice.
    std::vector<int> cells;
    for (const XPOS& p : starts)
        if (p.x >= 0 && p.y >= 0 && p.x < map.GetWidth() && p.y < map.GetHeight())
            cells.push_back(p.y * map.GetWidth() + p.x);
    std::sort(cells.begin(), cells.end());
    return std::adjacent_find(cells.begin(), cells.end()) == cells.end();
}

// Seeded as the rules' reverse fill seeds: each start at its own cost.
aiReverseFill::aiReverseFill(const XLogicMap& map, std::shared_ptr<const std::vector<int>> stepCosts,
                             const myList<XPOS>& starts, int b, const myTable<bool>& prohibited)
    : width(map.GetWidth()), height(map.GetHeight()), budget(b), steps(std::move(stepCosts))
{
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (prohibited.width() == width && prohibited.height() == height && cells > 0) {
        // A bool is stored as one byte, 0 or 1.
        static_assert(sizeof(bool) == 1, "a bool is one byte");
        state.resize(cells);
        std::memcpy(state.data(), &prohibited(0, 0), cells);
    } else {
        // Outside a smaller table counts as open.
        state.assign(cells, 0);
        const int pw = std::min(width, prohibited.width());
        const int ph = std::min(height, prohibited.height());
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                state[static_cast<size_t>(y) * width + x] = prohibited(x, y) ? BLOCKED : 0;
    }
    best.assign(cells, IMPASSABLE_COST);
    for (const XPOS& p : starts) {
        if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)
            continue;
        const int c = p.y * width + p.x;
        best[static_cast<size_t>(c)] = (*steps)[static_cast<size_t>(c)];
        Push(best[static_cast<size_t>(c)], c);
    }
}

void aiReverseFill::Push(int cost, int cell)
{
    heap.push_back(Key(cost, cell));
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
}

// Settles the cheapest open cell: it lists what a unit there pays to the
// starts (its own step left out) and, within the budget, offers its
// neighbours that cost plus their steps.
void aiReverseFill::Step()
{
    std::pop_heap(heap.begin(), heap.end(), std::greater<>());
    const int cost = static_cast<int>(heap.back() >> 32);
    const int c = static_cast<int>(heap.back() & 0xffffffffu);
    heap.pop_back();
    const size_t cs = static_cast<size_t>(c);
    if (cost > best[cs] || (state[cs] & SETTLED))
        return;
    const std::vector<int>& st = *steps;
    state[cs] |= SETTLED;
    ++nSettled;
    const int x = c % width;
    const int y = c / width;
    if (((x ^ y) & 1) || cost > budget)
        return;
    for (int side = 0; side < 6; ++side) {
        const int nx = x + XLogicMap::pShifts[side].x;
        const int ny = y + XLogicMap::pShifts[side].y;
        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
            continue;
        const int n = ny * width + nx;
        const size_t ns = static_cast<size_t>(n);
        // A settled hex is never offered less than its final cost.
        if (state[ns])
            continue;
        const long long sum = static_cast<long long>(cost) + st[ns];
        const int cand = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
        if (cand < best[ns]) {
            best[ns] = cand;
            Push(cand, n);
        }
    }
}

} // namespace Windows
