#pragma once
// A whole-map reverse fill of stepping units (the rules' list fill with
// starts included), carried on only as far as its readers need: a cell's
// cost is read once the fill has settled it, and a later reader resumes
// the fill where the last one stopped.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

class XLogicMap;

class aiReverseFill {
public:
    // Each hex's cost to enter for the ability, by cell index.
    static std::vector<int> StepsOf(const XLogicMap& map, UNIT_ABILITY ua);
    // True when the fill below lists what XLogicMap::GetNearestAreas(list,
    // ua, starts, a, budget, reverse, prohibited, true, false) lists: a
    // stepping ability, points a turn and no start given twice.
    static bool Serves(const XLogicMap& map, UNIT_ABILITY ua, const myList<XPOS>& starts, int a);

    // steps: StepsOf(map, ua); the prohibited table is copied.
    aiReverseFill(const XLogicMap& map, std::shared_ptr<const std::vector<int>> steps, const myList<XPOS>& starts,
                  int budget, const myTable<bool>& prohibited);

    // What the whole fill lists at the cell (y * width + x), -1 where it
    // lists nothing.
    int CostAt(int cell)
    {
        const size_t c = static_cast<size_t>(cell);
        while (!(state[c] & SETTLED) && !heap.empty())
            Step();
        if (heap.empty() && heap.capacity() > 0)
            std::vector<uint64_t>().swap(heap);   // settled to the end: let go
        return state[c] & SETTLED ? best[c] - (*steps)[c] : -1;
    }
    // The cells settled so far.
    size_t Settled() const { return nSettled; }

private:
    // A cell's state: prohibited, settled (its best is final).
    static constexpr char BLOCKED = 1;
    static constexpr char SETTLED = 2;
    static uint64_t Key(int cost, int cell)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(cost)) << 32 | static_cast<uint32_t>(cell);
    }
    void Push(int cost, int cell);
    void Step();

    int width;
    int height;
    int budget;
    std::shared_ptr<const std::vector<int>> steps;
    std::vector<char> state;
    std::vector<int> best;      // the entering cost found so far
    std::vector<uint64_t> heap; // (cost, cell), least first
    size_t nSettled = 0;
};

} // namespace Windows
