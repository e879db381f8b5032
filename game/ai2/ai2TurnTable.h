#pragma once
// Turns from a turn search to every hex of the map, kept as the search's
// movement points: only the hexes are stored (half the map's cells), and
// the turns are worked out when read, the same value a table of turns held.
// A cell is the movement points of the unit's own search (0 and up) or of
// the carried search (-1 and down, kept as -1 - points). Cells are kept in
// 16 bits when every value fits (the searches stop at a few hundred points;
// the unreached value has a code of its own), else in 32. Copies share the
// cells (a copy costs a pointer); a table written to takes cells of its own.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

class ai2TurnTable {
public:
    int width() const { return nWidth; }
    int height() const { return nHeight; }

    // Turns at a hex; a cell between hexes has the value of the unreached.
    double operator()(int x, int y) const
    {
        if (x < 0 || x >= nWidth || y < 0 || y >= nHeight) {
            helpers_detail::fail("ai2TurnTable: out of range", 20);
            return helpers_detail::scratch<double>();
        }
        return ((x ^ y) & 1) ? Turns(nBetween) : Turns(Cell(Half(x, y)));
    }
    // Turns at a hex by its half index, and at a cell between hexes.
    double AtHalf(int k) const { return Turns(Cell(static_cast<std::size_t>(k))); }
    double Between() const { return Turns(nBetween); }

    // The least of `start` and the turns at the half indexes of hexes (none
    // below 0), and at a cell between hexes when `between`. Turns grow with
    // the points for either movement, so each movement's least points give
    // its least turns.
    double Least(const std::vector<int>& hexes, bool between, double start) const
    {
        int32_t own = INT32_MAX, carried = INT32_MAX;
        if (between) {
            if (nBetween >= 0)
                own = nBetween;
            else
                carried = -1 - nBetween;
        }
        if (hexes.empty()) {
        } else if (Wide().empty()) {
            LeastCodes(hexes, own, carried);
        } else {
            const int32_t* wide = Wide().data();
            for (const int k : hexes)
                FoldCell(wide[k], own, carried);
        }
        return TurnsOfLeast(own, carried, start);
    }
    // The same of a set of hexes (half indexes, ascending) with its edge:
    // those of them beside a hex outside the set. A search's cell past its
    // starts was lowered from a neighbour at no more points, so following
    // neighbours down from any cell of the set leaves it at an edge cell
    // or ends at a start in it: the least of those is the set's least. A
    // table of the quicker movement is the least of two such searches cell
    // by cell. Tables not from a search are read whole.
    double LeastOfSet(const std::vector<int>& hexes, const std::vector<int>& edge, bool between,
                      double start) const
    {
        const std::vector<int>* starts = pStore && pStore->bStartsKnown ? &pStore->starts : nullptr;
        if (!starts || edge.empty() || edge.size() + 4 * starts->size() >= hexes.size())
            return Least(hexes, between, start);
        int32_t own = INT32_MAX, carried = INT32_MAX;
        for (const int k : *starts)
            if (std::binary_search(hexes.begin(), hexes.end(), k))
                FoldCell(Cell(static_cast<std::size_t>(k)), own, carried);
        return TurnsOfLeast(own, carried, Least(edge, between, start));
    }
    // The same of half indexes where -1 stands for a cell between hexes.
    double Least(const std::vector<int>& halves, double start) const
    {
        std::vector<int> hexes;
        bool between = false;
        for (const int k : halves) {
            if (k < 0)
                between = true;
            else
                hexes.push_back(k);
        }
        return Least(hexes, between, start);
    }

    // The half index of a hex (x ^ y even) of a table of this width.
    static int HalfIndex(int x, int y, int width)
    {
        return static_cast<int>((static_cast<int64_t>(x) + static_cast<int64_t>(y) * width) >> 1);
    }

    // From a search's movement points: turns = points / mp + addend.
    void Assign(const myTable<int>& mps, int mp, double addend)
    {
        nWidth = mps.width();
        nHeight = mps.height();
        nMP = mp;
        nCarriedMP = mp;
        dAddend = addend;
        const std::size_t cells = static_cast<std::size_t>(nWidth > 0 ? nWidth : 0) *
                                  static_cast<std::size_t>(nHeight > 0 ? nHeight : 0);
        Store& store = Fresh();
        store.small.clear();
        store.cells.assign((cells + 1) / 2, 0);
        nBetween = 0;
        if (cells == 0) {
            nWidth = nHeight = 0;
            Compact();
            return;
        }
        std::vector<int32_t>& vecCells = store.cells;
        const int* src = &mps(0, 0);
        bool between = false;
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x) {
                const int v = src[x + static_cast<std::size_t>(y) * nWidth];
                if (((x ^ y) & 1) == 0)
                    vecCells[Half(x, y)] = v;
                else if (!between) {
                    nBetween = v;
                    between = true;
                }
            }
        Compact();
    }
    // A search's points by half index (HalfIndex); the cells between hexes
    // unreached: the same table as Assign of a search's map-sized table
    // whose cells between hexes stayed unreached.
    void TakeSearch(int width, int height, int mp, const std::vector<int32_t>& points)
    {
        const std::size_t n = (ShapeOfSearch(width, height, mp) + 1) / 2;
        Store& store = Fresh();
        store.small.resize(n);
        int16_t* small = store.small.data();
        // A search's points are the unreached or 0 up to SMALL_MAX: one
        // loop without branches (vectorised); anything else the loop below.
        if (EncodeSearch(points.data(), small, n)) {
            std::vector<int32_t>().swap(store.cells);
            return;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const int32_t c = points[i];
            if (!Fits(c)) {
                store.small.clear();
                store.cells.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n));
                return;
            }
            small[i] = Encode(c);
        }
        std::vector<int32_t>().swap(store.cells);
    }
    // Whether a search whose points stay at or below `most` keeps them in
    // 16-bit codes: the points themselves, the unreached as UnreachedCode().
    static bool SearchFitsCodes(int64_t most) { return most >= 0 && most <= SMALL_MAX; }
    static int16_t UnreachedCode() { return OWN_UNREACHED; }
    // A search's 16-bit codes by half index (as SearchFitsCodes says),
    // taken by swapping: `codes` gets back cells to be rewritten. The same
    // table as TakeSearch of the points.
    void TakeSearchCodes(int width, int height, int mp, std::vector<int16_t>& codes)
    {
        codes.resize((ShapeOfSearch(width, height, mp) + 1) / 2);
        Store& store = Fresh();
        store.small.swap(codes);
        std::vector<int32_t>().swap(store.cells);
    }
    // The 16-bit codes of a table without carried cells; false when it has
    // none (kept in 32 bits) or holds a carried cell.
    bool OwnCodesInto(std::vector<int16_t>& out) const
    {
        const std::vector<int16_t>& small = Small();
        if (!Wide().empty() || small.empty())
            return false;
        int16_t lo = 0;
        for (const int16_t v : small)
            lo = v < lo ? v : lo;
        if (lo < 0)
            return false;
        out.assign(small.begin(), small.end());
        return true;
    }
    // The stored points by half index (carried ones as -1 - points).
    void PointsInto(std::vector<int32_t>& out) const
    {
        if (!Wide().empty()) {
            out = Wide();
            return;
        }
        const std::vector<int16_t>& small = Small();
        out.resize(small.size());
        const int16_t* from = small.data();
        int32_t* to = out.data();
        // Decode without branches (vectorised).
        for (std::size_t i = 0; i < small.size(); ++i) {
            const int16_t c = from[i];
            to[i] = c == OWN_UNREACHED ? IMPASSABLE_COST
                    : c == CARRIED_UNREACHED ? -1 - IMPASSABLE_COST
                                            : static_cast<int32_t>(c);
        }
    }
    // The cells in 16 bits when every one fits.
    void Compact()
    {
        const std::vector<int32_t>& wide = Wide();
        std::vector<int16_t> small(wide.size());
        for (std::size_t i = 0; i < wide.size(); ++i) {
            if (!Fits(wide[i]))
                return;
            small[i] = Encode(wide[i]);
        }
        Store& store = Owned();
        store.small.swap(small);
        std::vector<int32_t>().swap(store.cells);
    }
    // The starts of the search whose points the table took (TakeSearch,
    // TakeSearchCodes): the half indexes it set to 0.
    void SetStarts(std::vector<int> halves)
    {
        std::sort(halves.begin(), halves.end());
        halves.erase(std::unique(halves.begin(), halves.end()), halves.end());
        Store& store = Owned();
        store.starts.swap(halves);
        store.bStartsKnown = true;
    }
    // Another table's points, read with this movement and addend.
    void CopyWith(const ai2TurnTable& o, int mp, double addend)
    {
        *this = o;
        nMP = nCarriedMP = mp;
        dAddend = addend;
    }
    // The same cells and movements read with another addend.
    void SetAddend(double addend) { dAddend = addend; }
    // Every hex at the given points (tests).
    void Fill(int width, int height, int points, int mp, double addend)
    {
        myTable<int> t(width, height);
        t.fill(points);
        Assign(t, mp, addend);
    }
    // Each hex the quicker of this table and the carried one (same size and
    // addend, built by Assign).
    void TakeQuicker(const ai2TurnTable& carried)
    {
        const std::size_t n = Size();
        // The cells are the least of two searches from the same starts.
        const bool sameStarts = pStore && carried.pStore && pStore->bStartsKnown &&
                                carried.pStore->bStartsKnown &&
                                pStore->starts == carried.pStore->starts;
        if (!sameStarts && pStore && pStore->bStartsKnown) {
            Store& store = Owned();
            store.starts.clear();
            store.bStartsKnown = false;
        }
        if (Wide().empty() && carried.Wide().empty() && carried.Small().size() == n) {
            // Both in 16 bits: either one's points fit as the carried ones.
            nCarriedMP = carried.nMP;
            // Each code's turns worked out once, by the same expression.
            const CodeTurns mine(*this), theirs(carried);
            // By every code, only the carried table's written: kept from
            // call to call.
            static thread_local std::vector<int16_t> below;
            if (mine.LeastOwnCodes(theirs, below)) {
                // A carried code wins where the own code is above its
                // entry; -1 - code is its carried code (the unreached too).
                const int16_t* from = below.data();
                const int16_t* theirCells = carried.Small().data();
                int16_t* cells = Owned().small.data();
                auto take = [&](std::size_t i) {
                    const int16_t c = theirCells[i];
                    if (cells[i] > from[static_cast<uint16_t>(c)])
                        cells[i] = static_cast<int16_t>(-1 - c);
                };
                // Four cells a round: the loop's own count is a third of it.
                std::size_t i = 0;
                for (; i + 4 <= n; i += 4) {
                    take(i);
                    take(i + 1);
                    take(i + 2);
                    take(i + 3);
                }
                for (; i < n; ++i)
                    take(i);
            } else {
                const int16_t* theirCells = carried.Small().data();
                int16_t* cells = Owned().small.data();
                for (std::size_t i = 0; i < n; ++i) {
                    const int16_t c = theirCells[i];
                    if (theirs.Of(c) <= mine.Of(cells[i]))
                        cells[i] = Encode(-1 - Decode(c));
                }
            }
        } else {
            TakeQuickerWide(carried);
        }
        if (carried.Turns(carried.nBetween) <= Turns(nBetween))
            nBetween = -1 - carried.nBetween;
    }

private:
    // The least points of either movement, with a cell's.
    static void FoldCell(int32_t c, int32_t& own, int32_t& carried)
    {
        if (c >= 0)
            own = c < own ? c : own;
        else
            carried = -1 - c < carried ? -1 - c : carried;
    }
    // The least of `start` and the turns of the least points of either
    // movement (INT32_MAX: none).
    double TurnsOfLeast(int32_t own, int32_t carried, double start) const
    {
        double t = start;
        if (own != INT32_MAX && Turns(own) < t)
            t = Turns(own);
        if (carried != INT32_MAX && Turns(-1 - carried) < t)
            t = Turns(-1 - carried);
        return t;
    }
    // A search table's size and movement, no addend; its cell count.
    std::size_t ShapeOfSearch(int width, int height, int mp)
    {
        nWidth = width > 0 ? width : 0;
        nHeight = height > 0 ? height : 0;
        nMP = mp;
        nCarriedMP = mp;
        dAddend = 0.0;
        const std::size_t cells = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
        // A one-hex map has no cell between hexes.
        nBetween = cells > 1 ? IMPASSABLE_COST : 0;
        if (cells == 0)
            nWidth = nHeight = 0;
        return cells;
    }
    // The turns of a 16-bit table's codes: the points 0 up to its largest
    // and the own unreached kept, any other code worked out when read.
    class CodeTurns {
    public:
        explicit CodeTurns(const ai2TurnTable& t) : table(t)
        {
            // The greatest code but the own unreached, and the least, in one
            // loop without branches (vectorised).
            int16_t hiCode = -1, loCode = 0;
            for (const int16_t v : t.Small()) {
                const int16_t m = v == OWN_UNREACHED ? static_cast<int16_t>(-1) : v;
                hiCode = m > hiCode ? m : hiCode;
                loCode = v < loCode ? v : loCode;
            }
            const int32_t hi = hiCode;
            bCarriedCodes = loCode < 0;
            byPoints.resize(static_cast<std::size_t>(hi + 1));
            for (int32_t p = 0; p <= hi; ++p)
                byPoints[static_cast<std::size_t>(p)] = t.Turns(p);
            unreached = t.Turns(IMPASSABLE_COST);
        }
        // At each code of `carried` (0 up to its largest, and its
        // unreached), one below the least own code whose turns are not
        // below the carried code's: OWN_UNREACHED - 1 when only the
        // unreached is, OWN_UNREACHED when none. `out` has an entry for
        // every code from 0 up; those of other codes are left as they were.
        // False when a table holds a carried code or the own turns do not
        // grow with the code.
        bool LeastOwnCodes(const CodeTurns& carried, std::vector<int16_t>& out) const
        {
            if (bCarriedCodes || carried.bCarriedCodes)
                return false;
            for (std::size_t p = 1; p < byPoints.size(); ++p)
                if (byPoints[p] < byPoints[p - 1])
                    return false;
            if (!byPoints.empty() && unreached < byPoints.back())
                return false;
            out.resize(static_cast<std::size_t>(OWN_UNREACHED) + 1);
            // The carried turns grow with the code as a rule: the own code
            // found for one is where the search for the next starts (the
            // first own code whose turns are not below, as lower_bound).
            std::size_t at = 0;
            double last = 0.0;
            const std::size_t points = carried.byPoints.size();
            for (std::size_t c = 0; c <= points; ++c) {
                const double t = c < points ? carried.byPoints[c] : carried.unreached;
                if (c == 0 || t < last)
                    at = 0;
                last = t;
                while (at < byPoints.size() && byPoints[at] < t)
                    ++at;
                int16_t below = OWN_UNREACHED;
                if (at < byPoints.size())
                    below = static_cast<int16_t>(static_cast<int>(at) - 1);
                else if (t <= unreached)
                    below = static_cast<int16_t>(OWN_UNREACHED - 1);
                out[c < points ? c : static_cast<std::size_t>(OWN_UNREACHED)] = below;
            }
            return true;
        }
        double Of(int16_t code) const
        {
            if (code == OWN_UNREACHED)
                return unreached;
            if (code >= 0)
                return byPoints[static_cast<std::size_t>(code)];
            return table.Turns(Decode(code));
        }

    private:
        const ai2TurnTable& table;
        std::vector<double> byPoints;
        double unreached = 0.0;
        bool bCarriedCodes = false;
    };

    // The least points of either movement at the hexes (some), from the
    // 16-bit cells read undecoded: own codes (0 up, the unreached last) lie
    // below carried ones (-32768 up) as unsigned values, own codes grow with
    // the points and carried ones fall, so the least unsigned value is the
    // own least when there is an own cell, and the greatest the carried
    // least when there is a carried one. Flipping the top bit keeps that
    // order in signed values: one loop without branches.
    void LeastCodes(const std::vector<int>& hexes, int32_t& own, int32_t& carried) const
    {
        const int16_t* small = Small().data();
        // Two cells a round, each into its own pair of bounds.
        int16_t lo = INT16_MAX, hi = INT16_MIN, lo2 = INT16_MAX, hi2 = INT16_MIN;
        const int* k = hexes.data();
        const std::size_t n = hexes.size();
        for (std::size_t i = 1; i < n; i += 2) {
            const int16_t v = static_cast<int16_t>(small[k[i - 1]] ^ INT16_MIN);
            const int16_t v2 = static_cast<int16_t>(small[k[i]] ^ INT16_MIN);
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
            lo2 = v2 < lo2 ? v2 : lo2;
            hi2 = v2 > hi2 ? v2 : hi2;
        }
        if (n % 2 != 0) {
            const int16_t v = static_cast<int16_t>(small[k[n - 1]] ^ INT16_MIN);
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
        lo = lo2 < lo ? lo2 : lo;
        hi = hi2 > hi ? hi2 : hi;
        const int16_t least = static_cast<int16_t>(lo ^ INT16_MIN);
        const int16_t most = static_cast<int16_t>(hi ^ INT16_MIN);
        if (least >= 0)
            own = std::min(own, Decode(least));
        if (most < 0)
            carried = std::min(carried, -1 - Decode(most));
    }
    void TakeQuickerWide(const ai2TurnTable& carried)
    {
        const std::size_t n = Size();
        std::vector<int32_t> cells(n);
        for (std::size_t i = 0; i < n; ++i)
            cells[i] = Cell(i);
        nCarriedMP = carried.nMP;
        for (std::size_t i = 0; i < n; ++i) {
            const int32_t c = carried.Cell(i);
            if (carried.Turns(c) <= Turns(cells[i]))
                cells[i] = -1 - c;
        }
        Store& store = Owned();
        store.small.clear();
        store.cells.swap(cells);
        Compact();
    }

    // 16-bit codes: the unreached (IMPASSABLE_COST) points of either
    // movement have one each; other points up to SMALL_MAX fit.
    static constexpr int32_t SMALL_MAX = 32766;
    static constexpr int16_t OWN_UNREACHED = 32767;
    static constexpr int16_t CARRIED_UNREACHED = -32768;
    static bool Fits(int32_t c)
    {
        return (c >= -1 - SMALL_MAX && c <= SMALL_MAX) || c == IMPASSABLE_COST ||
               c == -1 - IMPASSABLE_COST;
    }
    // Encodes points that are all the own unreached or 0 up to SMALL_MAX;
    // false (the cells then unset) when one is not.
    static bool EncodeSearch(const int32_t* points, int16_t* small, std::size_t n)
    {
        uint32_t wild = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const int32_t c = points[i];
            const bool unreached = c == IMPASSABLE_COST;
            wild |= static_cast<uint32_t>(!unreached &
                                          (static_cast<uint32_t>(c) > static_cast<uint32_t>(SMALL_MAX)));
            small[i] = unreached ? OWN_UNREACHED : static_cast<int16_t>(c);
        }
        return wild == 0;
    }
    static int16_t Encode(int32_t c)
    {
        if (c == IMPASSABLE_COST)
            return OWN_UNREACHED;
        if (c == -1 - IMPASSABLE_COST)
            return CARRIED_UNREACHED;
        return static_cast<int16_t>(c);
    }
    static int32_t Decode(int16_t c)
    {
        if (c == OWN_UNREACHED)
            return IMPASSABLE_COST;
        if (c == CARRIED_UNREACHED)
            return -1 - IMPASSABLE_COST;
        return c;
    }
    std::size_t Size() const { return Wide().empty() ? Small().size() : Wide().size(); }
    int32_t Cell(std::size_t k) const
    {
        return Wide().empty() ? Decode(Small()[k]) : Wide()[k];
    }
    std::size_t Half(int x, int y) const { return static_cast<std::size_t>(HalfIndex(x, y, nWidth)); }
    double Turns(int32_t c) const
    {
        const int mp = c >= 0 ? nMP : nCarriedMP;
        const int points = c >= 0 ? c : -1 - c;
        return mp != 0 ? static_cast<double>(points) / mp + dAddend : points + dAddend;
    }

    int nWidth = 0;
    int nHeight = 0;
    int nMP = 0;
    int nCarriedMP = 0;
    double dAddend = 0.0;
    int32_t nBetween = 0;
    // One of the two holds the cells (both empty: no hexes).
    struct Store {
        std::vector<int32_t> cells;
        std::vector<int16_t> small;
        // The half indexes the search set to 0, ascending, when known.
        std::vector<int> starts;
        bool bStartsKnown = false;
    };
    std::shared_ptr<Store> pStore;
    const std::vector<int32_t>& Wide() const { return pStore ? pStore->cells : NoStore().cells; }
    const std::vector<int16_t>& Small() const { return pStore ? pStore->small : NoStore().small; }
    static const Store& NoStore()
    {
        static const Store none;
        return none;
    }
    // Cells this table alone holds, to be written whole (their old values
    // may be dropped)...
    Store& Fresh()
    {
        if (!pStore || pStore.use_count() > 1)
            pStore = std::make_shared<Store>();
        pStore->starts.clear();
        pStore->bStartsKnown = false;
        return *pStore;
    }
    // ...or changed where they are (a shared table's are copied first).
    Store& Owned()
    {
        if (!pStore)
            pStore = std::make_shared<Store>();
        else if (pStore.use_count() > 1)
            pStore = std::make_shared<Store>(*pStore);
        return *pStore;
    }
};

} // namespace Windows
