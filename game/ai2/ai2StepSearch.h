#pragma once
// The logic map's plain step search (forward, no sea cost: every hex costs
// its terrain's step for the ability), run by buckets of cost. Steps are
// small integers, so a ring of buckets one longer than the dearest step
// holds every cost still open; the answers are the logic map's.

#include <utility>
#include <vector>

#include "game/ai2/ai2TransportEstimator.h"
#include "include/helpers.h"

namespace Windows {

class XLogicMap;

class ai2StepSearch {
public:
    // Every hex reached from the starts (those on the map) at a cost up to
    // the budget, entering no closed hex. False, with nothing searched, for
    // the hopping abilities and a closed table not of the map's size: the
    // logic map's own search serves those.
    bool Run(const XLogicMap* map, UNIT_ABILITY ua, const myList<XPOS>& starts, int budget,
             const myTable<bool>& closed);
    // The hexes reached (cell indexes x + y * width), each once.
    const std::vector<int>& Reached() const { return vecReached; }
    int Cost(int cell) const { return vecCost[static_cast<size_t>(cell)]; }
    // After a run that answered: per cell its six valid neighbours' cells
    // side by side, -1 for none.
    const int* Neighbours() const { return steps.Neighbours(); }
    // The logic map's fill table: the map's size, IMPASSABLE_COST where no
    // cost was reached.
    void WriteTable(const XLogicMap* map, myTable<int>& out) const;
    // `cost`, a fill of this ability and budget from the same starts with
    // the `opened` cells (x + y * width) closed as well, made the fill with
    // them open: the search goes on from the hexes beside them. False, with
    // `cost` untouched, where Run would be false or `cost` is not the map's
    // size. With `lowered`, each change is appended to it in order: the
    // cell and its cost before.
    bool Widen(const XLogicMap* map, UNIT_ABILITY ua, int budget, const myTable<bool>& closed,
               const std::vector<int>& opened, myTable<int>& cost,
               std::vector<std::pair<int, int>>* lowered = nullptr);

private:
    // A hex's step where it is open and IMPASSABLE_COST where closed, one
    // more cell past the map that the sides off it point at; by ability
    // and closed hexes (a copy of them tells a table changed in place).
    struct OpenSteps {
        bool bUsed = false;
        UNIT_ABILITY ua{};
        std::vector<unsigned char> vecClosed;
        std::vector<int> vecStep;
        uint64_t nUsed = 0;
    };
    const int* OpenStepsOf(UNIT_ABILITY ua, const myTable<bool>& closed, const int* step,
                           size_t cells);
    static const int OPEN_STEPS_KEPT = 4;
    OpenSteps aOpenSteps[OPEN_STEPS_KEPT];
    uint64_t nOpenClock = 0;
    // Per cell its six sides, the cell past the map where there is none.
    std::vector<int> vecSides;
    ai2StepCosts steps;
    // INT_MAX where unreached; reset by the next run.
    std::vector<int> vecCost;
    std::vector<int> vecReached;
    std::vector<std::pair<int, int>> vecHeap;
    std::vector<std::vector<int>> vecRing;
    size_t nDearestCells = 0;
    int aDearest[UNIT_ABILITY_COUNT] = {};
};

} // namespace Windows
