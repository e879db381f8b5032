#pragma once
// The logic map's reverse table fill of a stepping ability (no sea cost):
// what a unit standing on a hex pays to reach the starts, its own step left
// out. It is carried on only as far as its readers ask, cheapest first by
// buckets of cost, and the next reader resumes it where the last stopped.

#include <memory>
#include <utility>
#include <vector>

#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

class XLogicMap;

// Each cell's step for an ability (IMPASSABLE_COST between hexes), made
// when first asked: shared by the fills over one map.
class ai2FillSteps {
public:
    const int* Get(const XLogicMap* map, UNIT_ABILITY ua);
    // The same with coastal sea costing seaCost (IMPASSABLE_COST: its own).
    const int* Get(const XLogicMap* map, UNIT_ABILITY ua, int seaCost);

private:
    std::vector<int> vecCosts[UNIT_ABILITY_COUNT];
    std::vector<int> vecSea[UNIT_ABILITY_COUNT];
    int aSeaCost[UNIT_ABILITY_COUNT] = {};
};

class ai2ReverseFill {
public:
    // A new fill: the logic map's GetNearestAreas(table, ua, starts, a,
    // budget, true, prohibited, IMPASSABLE_COST), which reads `a` only where
    // it is not above 0. False, with nothing filled, for the hopping
    // abilities, no points a turn, a prohibited table not of the map's size
    // and a budget at or past IMPASSABLE_COST: the logic map's fill serves
    // those. `steps` must outlive the fill; the prohibited table is copied.
    bool Reset(const XLogicMap* map, ai2FillSteps& steps, UNIT_ABILITY ua,
               const myList<XPOS>& starts, int a, int budget, const myTable<bool>& prohibited);
    bool Ready() const { return bReady; }
    UNIT_ABILITY Ability() const { return nAbility; }
    int Budget() const { return nBudget; }
    const myList<XPOS>& Starts() const { return lstStarts; }

    // The logic map's GetNearestAreas(out, ua, startCosts, a, budget, true,
    // prohibited, seaCost) whole, into `out`; false where Reset would be or
    // the start costs are not the map's size, with `out` untouched. The
    // fill is not Ready after it.
    bool FillFromCosts(const XLogicMap* map, ai2FillSteps& steps, UNIT_ABILITY ua,
                       const myTable<int>& startCosts, int a, int budget,
                       const myTable<bool>& prohibited, int seaCost, myTable<int>& out);

    // Settles the cell (x + y * width) if the whole fill reaches it, and
    // gives what the whole fill writes there (IMPASSABLE_COST where it
    // writes nothing). A cell no path can enter is known at once.
    int Need(int cell);
    // Settles every cell the whole fill reaches.
    void Finish();
    // Whether the logic map's fill settles the cell last of all (a start
    // past the budget or between hexes) or never (a hex no path enters):
    // a fill of it stopped once such a cell is settled runs to its end.
    bool SettledLast(int cell) const
    {
        return bReady && cell >= 0 && cell < nCells &&
               ((pState[cell] & LAST) ||
                (!(pState[cell] & (SETTLED | TOUCHED)) &&
                 ((pState[cell] & BLOCKED) || pStep[cell] >= IMPASSABLE_COST)));
    }
    // The whole fill's value at a settled cell, IMPASSABLE_COST at any
    // other.
    int Value(int cell) const
    {
        return cell >= 0 && cell < nCells && (pState[cell] & SETTLED) ? pBest[cell]
                                                                      : IMPASSABLE_COST;
    }
    size_t Settled() const { return nSettled; }

private:
    // A cell's state: prohibited (the table's byte), settled, best known,
    // a start never carried on from.
    static constexpr unsigned char BLOCKED = 1;
    static constexpr unsigned char SETTLED = 2;
    static constexpr unsigned char TOUCHED = 4;
    static constexpr unsigned char LAST = 8;

    bool Prepare(const XLogicMap* map, UNIT_ABILITY ua, int a, int budget,
                 const myTable<bool>& prohibited, int dearest);
    void Settle(int cell, int value);
    bool Step();
    enum class Take { Advanced, Stale, Settled };
    Take TakeOpen();
    // The bucket of the cost being settled.
    std::vector<int>& Bucket()
    {
        return vecRing[static_cast<size_t>(nCost % static_cast<long long>(vecRing.size()))];
    }
    // Within the budget, offers each open neighbour of the cell its cost
    // plus the neighbour's step, if that is below IMPASSABLE_COST.
    void Expand(int from);

    bool bReady = false;
    UNIT_ABILITY nAbility = UA_LIGHT;
    int nBudget = 0;
    int nWidth = 0;
    int nHeight = 0;
    int nCells = 0;
    myList<XPOS> lstStarts;
    const int* pStep = nullptr;
    // By cell, neither cleared: the state copies the prohibited table; the
    // best cost is read only where touched and holds the value once settled.
    std::unique_ptr<unsigned char[]> pState;
    std::unique_ptr<int[]> pBest;
    size_t nSettled = 0;
    // FillFromCosts' starts below IMPASSABLE_COST by cost, and those on
    // hexes no step enters.
    std::vector<std::pair<int, int>> vecSeeds;
    std::vector<int> vecWalled;
    // The open cells by cost modulo the ring's size (one more than the
    // dearest step): the bucket being read, the place in it.
    std::vector<std::vector<int>> vecRing;
    long long nCost = 0;
    size_t nPlace = 0;
    size_t nOpen = 0;
};

} // namespace Windows
