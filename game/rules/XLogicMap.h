#pragma once
// The rules' hex map: terrain, country and unit per hex, the hex geometry the
// other rules build on, and what each movement class pays to enter a terrain.

#include <vector>

#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XStream;
class XUnit;

// One hex of the logic map.
struct HEX {
    int territory = 0;                  // country id 1..254, 0 for none
    TERRAIN terrain = T_COASTAL_SEA;
    XUnit* unit = nullptr;              // the unit registered on the hex
    int fly_block = 0;                  // consulted for every ability but UA_HOP2
    int fly_block2 = 0;                 // consulted for UA_HOP2
};

class XLogicMap {
public:
    // One side of one hex in a border outline; SEPARATOR ends a polyline.
    struct Pos_Point {
        int x;
        int y;
        int side;
    };
    static const Pos_Point SEPARATOR;

    // Neighbour offsets of the sides 0..5, then (0, 0). Constant from
    // program start, so geometry works before any map is made.
    static constexpr XPOS pShifts[7] = {{1, -1}, {1, 1}, {0, 2}, {-1, 1}, {-1, -1}, {0, -2}, {0, 0}};
    // The hex beside p on the given side.
    static XPOS Neighbour(const XPOS& p, int side)
    {
        return XPOS{p.x + pShifts[side].x, p.y + pShifts[side].y};
    }
    // Movement cost per terrain (row) and ability (column), in tenths of a hex.
    static const int std_terrains[TERRAIN_COUNT][UNIT_ABILITY_COUNT];
    // Largest width and height a map may have: the size a new map starts with.
    static constexpr int MAX_SIDE = 512;

    XLogicMap();

    // Reads height, width and the cells. False on a short stream or a value
    // out of range; the hexes read before the fault are kept.
    bool Load(XStream* stream);
    // Writes the form Load reads; false when a write failed.
    bool Store(XStream* stream) const;

    int GetWidth() const { return nWidth; }
    int GetHeight() const { return nHeight; }

    // Inside the map and x, y of the same parity (inline: the players ask
    // it in their inner loops).
    bool IsValidXY(int x, int y) const
    {
        return x >= 0 && x < nWidth && y >= 0 && y < nHeight && ((x ^ y) & 1) == 0;
    }
    // T_UNKNOWN for an invalid hex (inline, as the two below: the players
    // ask them in their inner loops).
    TERRAIN GetTerrain(const XPOS& p) const
    {
        return IsValidXY(p.x, p.y) ? Cell(p.x, p.y).terrain : T_UNKNOWN;
    }
    // 0 for an invalid hex.
    int GetTerritory(const XPOS& p) const
    {
        return IsValidXY(p.x, p.y) ? Cell(p.x, p.y).territory : 0;
    }

    // None for a hex outside the map.
    XUnit* GetUnit(int x, int y) const
    {
        return x >= 0 && x < nWidth && y >= 0 && y < nHeight ? Cell(x, y).unit : nullptr;
    }
    // Does nothing for an invalid hex.
    void SetUnit(int x, int y, XUnit* unit);

    // Counts the changes of the units on the hexes (a load counts as one).
    unsigned GetUnitStamp() const { return nUnitStamp; }
    // The hexes whose unit changed since the stamp, oldest first, when they
    // are still known; false when the changes since then are too many or
    // include a load.
    bool GetUnitChangesSince(unsigned stamp, myList<XPOS>& out) const;

    int GetCostOfMoving(XPOS p, UNIT_ABILITY ua) const;
    // Skips the parity test; p must lie inside the map.
    int GetCostOfMovingNOVALIDCHECK(XPOS p, UNIT_ABILITY ua) const;
    bool CanFly(XPOS p, UNIT_ABILITY ua) const;

    static int GetDistance(const XPOS& a, const XPOS& b)
    {
        const int dy = b.y > a.y ? b.y - a.y : a.y - b.y;
        const int dx = b.x > a.x ? b.x - a.x : a.x - b.x;
        return dy < dx ? dx : (dy + dx) / 2;
    }
    static bool AreNeighbors(const XPOS& a, const XPOS& b);
    // The territories on the two sides of s differ (off the map counts as 0).
    bool IsBorder(const XPOS& p, HEX_SIDE s) const;
    // Land p (or off the map) whose neighbour across s is coastal sea.
    bool IsCoast(const XPOS& p, HEX_SIDE s) const;

    // Appends the valid hexes of the ring at distance r, or of the rings
    // r1..r2 in order.
    void GetCircumferenceHexes(const XPOS& c, int r, myList<XPOS>& out) const;
    void GetCircumferenceHexes(const XPOS& c, int r1, int r2, myList<XPOS>& out) const;
    // The same without the validity test; around (0, 0) these are offsets.
    static void GetCircumferenceHexesNOVALIDCHECK(const XPOS& c, int r, myList<XPOS>& out);
    static void GetCircumferenceHexesNOVALIDCHECK(const XPOS& c, int r1, int r2,
                                                  myList<XPOS>& out);

    // Appends each land hex of the country once per side that faces another
    // country.
    void GetCountryBorderHexes(myList<XPOS>& out, XCountry* country) const;
    void GetCountryBorderHexes(myList<XPOS>& out, const myList<XPOS>& land) const;
    // Appends the country's border outline: runs of sides facing other
    // countries, each ended by SEPARATOR.
    void GetCountryBorderPoints(myList<Pos_Point>& out, XCountry* country) const;
    void GetCountryBorderPoints(myList<Pos_Point>& out, const myList<XPOS>& land) const;

    // Path searches and area fills (XLogicMap_paths.cpp): one uniform-cost
    // search over the hexes, paying each hex's cost when it is entered. ua
    // selects the cost column (UA_HOP and UA_HOP2 move by hops of whole
    // turns), a is the movement per turn, b the highest total cost a reached
    // hex may have; hexes set in `prohibited` are never entered. Costs are in
    // tenths of a hex and IMPASSABLE_COST means unreached. With a or b 0 no
    // search runs. Not re-entrant: a search must not start another.

    // Cheapest path from the starts to the first hex within `stop` hexes of
    // the target. The path runs from the first step to that hex, each hex
    // with its total cost; the result is its cost, or IMPASSABLE_COST.
    int GetOptimalPathAndCost(myList<PandR>& path, UNIT_ABILITY ua, const myList<XPOS>& starts,
                              const XPOS& target, int a, int b,
                              const myTable<bool>& prohibited, int stop);
    int GetOptimalPathAndCost(myList<PandR>& path, UNIT_ABILITY ua, const XPOS& start,
                              const XPOS& target, int a, int b,
                              const myTable<bool>& prohibited, int stop);
    // Cheapest path to the nearest hex set in `goals`. With skipStarts a
    // start is never a goal; seaCost, unless IMPASSABLE_COST, is what
    // entering coastal sea costs.
    int GetOptimalPathAndCost(myList<PandR>& path, UNIT_ABILITY ua, const myList<XPOS>& starts,
                              const myTable<bool>& goals, int a, int b,
                              const myTable<bool>& prohibited, bool skipStarts, int seaCost);
    int GetOptimalPathAndCost(myList<PandR>& path, UNIT_ABILITY ua, const XPOS& start,
                              const myTable<bool>& goals, int a, int b,
                              const myTable<bool>& prohibited, bool skipStarts, int seaCost);
    // The unit forms take ua, a and (unless given) the start from the unit.
    int GetOptimalPathAndCost(myList<PandR>& path, const XUnit* u, const myTable<bool>& goals,
                              int b, const myTable<bool>& prohibited);
    int GetOptimalPathAndCost(myList<PandR>& path, const XUnit* u, const XPOS& target, int b,
                              const myTable<bool>& prohibited, int stop);
    int GetOptimalPathAndCost(myList<PandR>& path, const XUnit* u, const XPOS& start,
                              const myTable<bool>& goals, int b,
                              const myTable<bool>& prohibited);
    int GetOptimalPathAndCost(myList<PandR>& path, const XUnit* u, const XPOS& start,
                              const XPOS& target, int b, const myTable<bool>& prohibited,
                              int stop);

    // What the search from a fill's starts to within `stop` hexes of the
    // target costs (with a and b above 0), read off that forward fill: the
    // least of the cells there.
    static int CostWithin(const myTable<int>& fill, const XPOS& target, int stop);

    // Map-sized table of the cost of every hex reached, IMPASSABLE_COST
    // elsewhere. With `reverse` a cell holds what a unit standing there pays
    // to reach the starts.
    void GetNearestAreas(myTable<int>& out, UNIT_ABILITY ua, const myList<XPOS>& starts, int a,
                         int b, bool reverse, const myTable<bool>& prohibited, int seaCost);
    // The same fill stopped once every cell of `needed` (cell indices) is
    // settled: those cells, and every other one written, hold what the whole
    // fill writes there; the rest hold IMPASSABLE_COST. True when it ran to
    // its end (a needed cell out of reach, or none left unsettled before).
    bool GetNearestAreas(myTable<int>& out, UNIT_ABILITY ua, const myList<XPOS>& starts, int a,
                         int b, bool reverse, const myTable<bool>& prohibited, int seaCost,
                         const std::vector<int>& needed);
    // The same from every hex whose start cost is reachable, at that cost.
    void GetNearestAreas(myTable<int>& out, UNIT_ABILITY ua, const myTable<int>& startCosts,
                         int a, int b, bool reverse, const myTable<bool>& prohibited,
                         int seaCost);
    // The hexes reached, in the order they were settled. Starts appear at
    // cost 0 only with includeStarts; with needExit only hexes that have a
    // neighbour within the budget appear.
    void GetNearestAreas(myList<PandR>& out, UNIT_ABILITY ua, const myList<XPOS>& starts, int a,
                         int b, bool reverse, const myTable<bool>& prohibited,
                         bool includeStarts, bool needExit);
    void GetNearestAreas(myList<XPOS>& out, UNIT_ABILITY ua, const myList<XPOS>& starts, int a,
                         int b, bool reverse, const myTable<bool>& prohibited,
                         bool includeStarts, bool needExit);
    void GetNearestAreas(myList<XPOS>& out, UNIT_ABILITY ua, const XPOS& start, int a, int b,
                         bool reverse, const myTable<bool>& prohibited, bool includeStarts,
                         bool needExit);
    void GetNearestAreas(myList<XPOS>& out, const XUnit* u, int b, bool reverse,
                         const myTable<bool>& prohibited, bool includeStarts, bool needExit);
    // The same as the form from one hex, never kept: for a caller that keeps
    // its own answers and asks with a new table nearly every time, where the
    // memo would copy and hash every table and crowd out other answers.
    void GetNearestAreasUnkept(myList<XPOS>& out, UNIT_ABILITY ua, const XPOS& start, int a,
                               int b, const myTable<bool>& prohibited, bool includeStarts,
                               bool needExit);

    // While kept, the path searches and list fills remember their answers:
    // the same question again (same form, inputs and tables, same map) gets
    // the remembered answer without a search. A search depends only on the
    // map's terrain and its inputs, so an answer stays right until the next
    // Load. Switching either way forgets every answer; memory is bounded.
    void KeepSearchAnswers(bool keep);
    bool KeepsSearchAnswers() const { return memo.p != nullptr; }

private:
    class PathSearch;
    class SearchMemo;
    // Owns the memo; a copied map starts without one.
    struct MemoSlot {
        SearchMemo* p = nullptr;
        MemoSlot() = default;
        MemoSlot(const MemoSlot&) {}
        MemoSlot& operator=(const MemoSlot& o);
        ~MemoSlot();
        void Reset(bool keep);
    };
    MemoSlot memo;

    // Search state of one hex, valid only while `stamp` is the current
    // search's, so no table is cleared between searches.
    struct SearchCell {
        unsigned stamp = 0;
        int best = 0;       // cheapest cost found so far
        int prev = -1;      // index of the predecessor hex, -1 for a start
    };
    // One hex of a hop: its offset and its distance.
    struct HopOffset {
        int dx;
        int dy;
        int dist;
    };

    bool IsInside(const XPOS& p) const;
    int CostOf(TERRAIN terra, UNIT_ABILITY ua) const;
    bool ReadSize(XStream* stream, int& width, int& height);
    bool ReadCell(XStream* stream, int x, int y);
    bool ReadCells(XStream* stream);
    XPOS FindOutlineStart(const XPOS& first) const;
    // A hex inside the map. A new map's hexes are all alike and take no
    // memory until one of them changes or a search runs.
    const HEX& Cell(int x, int y) const { return tblHexes.width() ? tblHexes(x, y) : kNewHex; }
    static const HEX kNewHex;
    HEX& CellToChange(int x, int y);
    void MakeCells();

    // The last changes of units on hexes, by stamp modulo the log's size.
    static const unsigned UNIT_LOG_SIZE = 256;
    unsigned nUnitStamp = 0;
    unsigned nLoadStamp = 0;
    XPOS aUnitLog[UNIT_LOG_SIZE];

    int nWidth = MAX_SIDE;
    int nHeight = MAX_SIDE;
    myTable<HEX> tblHexes;      // empty while the map is new
    myHeap<PandR> heapPaths;    // shared by the path searches; sized by the first
    // The table fills' queue: entries within FILL_RING of the cost being
    // settled sit in buckets by cost, later ones in a heap by cost. A
    // table's cells do not depend on the order equal costs leave in.
    static const int FILL_RING = 64;
    std::vector<PandR> aFillRing[FILL_RING];
    std::vector<PandR> vecFillFar;

    // Kept between searches; sized on first use and on a change of size.
    std::vector<SearchCell> vecSearch;
    unsigned nSearchStamp = 0;
    std::vector<HopOffset> vecHopOffsets;   // rings 1, 2, ... around (0, 0)

    // A table fill clears only what an earlier fill wrote when it is handed
    // a table one of the last FILL_SLOTS fills wrote, still holding what that
    // fill wrote there; any other table is cleared whole.
    struct FillCell {
        int x;
        int y;
        int value;
    };
    struct FillSlot {
        const myTable<int>* table = nullptr;
        const int* cells = nullptr;
        std::vector<FillCell> written;
    };
    void PrepareFillTable(myTable<int>& out);
    bool HoldsFill(const FillSlot& slot, const myTable<int>& out) const;
    void WriteFill(myTable<int>& out, const XPOS& p, int value);
    static const int FILL_SLOTS = 4;
    FillSlot aFillSlots[FILL_SLOTS];    // the latest fill's first
    // The needed cells of a stopping fill, all clear between calls.
    std::vector<char> vecFillWanted;
};

// Keeps a map's search answers for its own lifetime.
class KeptSearchAnswers {
public:
    explicit KeptSearchAnswers(XLogicMap* map) : pMap(map)
    {
        if (pMap)
            pMap->KeepSearchAnswers(true);
    }
    ~KeptSearchAnswers()
    {
        if (pMap)
            pMap->KeepSearchAnswers(false);
    }
    KeptSearchAnswers(const KeptSearchAnswers&) = delete;
    KeptSearchAnswers& operator=(const KeptSearchAnswers&) = delete;

private:
    XLogicMap* pMap;
};

} // namespace Windows
