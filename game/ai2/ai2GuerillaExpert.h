#pragma once
// The best hexes for guerillas in a country: the free hex the attackers need
// the most turns to bring under fire.

#include <cstddef>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "game/ai2/ai2Kinds.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class XUnit;
class ai2Typer;
class ai2StepSearch;
class ai2Util;

class ai2GuerillaExpert {
public:
    // The attackers' fills run through `steps`.
    ai2GuerillaExpert(XGameData* gd, ai2Util* util, ai2Typer* typer, ai2StepSearch& steps)
        : pGameData(gd), pUtil(util), pTyper(typer), stepSearch(steps)
    {
    }

    // Places for the enemy's guerillas (my units attack). The turns to fire
    // at the chosen place, 0 when a money neighbour's boundary was added, -1
    // when nothing was chosen.
    int GetBestPlacesForEnGuerilla(myList<XPOS>& places, const XCountry* country);
    // The same for my guerillas (the enemy attacks).
    int GetBestPlacesForMyGuerilla(myList<XPOS>& places, const XCountry* country);

private:
    struct Side;
    // The attackers' cost tables from one side's starts with one set of
    // closed hexes; many countries close the same hexes. The last slot is
    // the units the attackers can buy; `stepped` where the step search made
    // the table.
    struct Fills {
        bool attackersMine = false;
        myTable<bool> closed;
        myTable<int> cost[AI_UNIT_KIND_COUNT + 1];
        bool filled[AI_UNIT_KIND_COUNT + 1] = {};
        bool stepped[AI_UNIT_KIND_COUNT + 1] = {};
        // A slot widened from the base's holds no table of its own: the
        // base's with `patch` (cell, cost before, cost after) on it is its.
        myTable<int>* patched[AI_UNIT_KIND_COUNT + 1] = {};
        std::vector<std::tuple<int, int, int>> patch[AI_UNIT_KIND_COUNT + 1];
    };
    // A slot's table while it lives: a patched slot's base table has its
    // patch on meanwhile.
    class Lent {
    public:
        Lent(Fills& fills, int slot);
        ~Lent();
        Lent(const Lent&) = delete;
        Lent& operator=(const Lent&) = delete;
        const myTable<int>& Table() const { return table; }

    private:
        myTable<int>& table;
        const std::vector<std::tuple<int, int, int>>* patch = nullptr;
    };
    // A country's fills are widened from one side's fills with every
    // guerilla country closed: the hexes the country opens are `opened`.
    struct Widening {
        Fills* base = nullptr;
        std::vector<int> opened;
    };
    static const int BOUGHT_SLOT = AI_UNIT_KIND_COUNT;
    // Kept for the expert's life, at most this many sets.
    static const size_t MAX_FILLS = 8;
    Fills& FillsFor(bool attackersMine, const myTable<bool>& closed);
    // Null base where the country's closed hexes are not within the base's.
    void WideningFor(Widening& widening, const Fills& fills);

    int BestPlaces(myList<XPOS>& places, const XCountry* country, const Side& side);
    void AddPresentAttackers(myTable<int>& minTurns, const XCountry* country,
                             const myList<XUnit*>& attackers, Fills& fills,
                             const Widening& widening);
    void AddBoughtAttackers(myTable<int>& minTurns, const XCountry* country, const Side& side,
                            Fills& fills, const Widening& widening);
    // Lowers minTurns on the country's land from a cost table of kind k.
    void LowerFrom(myTable<int>& minTurns, const XCountry* country, const myTable<int>& cost,
                   int kind, int extra);
    // The cost of every hex within `budget` from the starts, the closed
    // hexes of `fills` left out; true where the step search made it.
    bool Fill(myTable<int>& cost, UNIT_ABILITY ua, const myList<XPOS>& starts, int M, int budget,
              const Fills& fills);
    // Slot `slot` of `fills` filled, widened from the base's where it can be.
    void FillSlot(int slot, UNIT_ABILITY ua, const myList<XPOS>& starts, int M, int budget,
                  Fills& fills, const Widening& widening);

    XGameData* pGameData;
    ai2Util* pUtil;
    ai2Typer* pTyper;
    ai2StepSearch& stepSearch;
    myTable<int> tblMinTurns;
    std::vector<std::unique_ptr<Fills>> vecFills;
    // Fills pushed out, their tables taken again by the next fills.
    std::vector<std::unique_ptr<Fills>> vecSpareFills;
    std::unique_ptr<Fills> NewFills();
    // By side (attackers mine at 1), with every guerilla country closed.
    std::unique_ptr<Fills> baseFills[2];
    // The hexes at weapon range of a hex, as offsets and as index steps on
    // a map of `width`, by range; `min`/`max` bound the offsets.
    struct Ring {
        bool built = false;
        std::vector<XPOS> offsets;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        int width = -1;
        std::vector<ptrdiff_t> steps;
    };
    const Ring& RingOf(int minWR, int maxWR, int width);
    std::map<std::pair<int, int>, Ring> mapRings;
    // The cells a widening lowered, with their costs before.
    std::vector<std::pair<int, int>> vecLowered;
};

} // namespace Windows
