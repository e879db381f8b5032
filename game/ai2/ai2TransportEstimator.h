#pragma once
// How many turns one unit needs to reach a target when up to four transports
// carry it: a cheapest-cost search over (transports aboard, hex of the unit),
// in the unit's movement points, where the unit walks, waits, is taken
// aboard, and ends with the convoy's trip to the target. The plans ask it
// the other way round: a transport is the unit, its passengers the
// "transports" that come aboard, each with its own trip to the target.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "game/ai2/ai2Kinds.h"
#include "include/helpers.h"

namespace Windows {

class XLogicMap;
class XUnit;
class ai2Precalculator;
class ai2Typer;

// A hex (x + y * width) with a cost, ordered by the cost alone as PandR
// is: the same heap gives the same order among equal costs.
struct ai2CellCost {
    int cell;
    int cost;
};
inline int heapKey(const ai2CellCost& e) { return e.cost; }

// The step cost of every hex by movement class, and the hexes' flags; the
// terrain does not change after the map is loaded, so each is built once.
class ai2StepCosts {
public:
    static constexpr char VALID = 1;
    static constexpr char COASTAL_SEA = 2;

    const int* Get(const XLogicMap* map, UNIT_ABILITY ua);
    // Valid after Get: the flags by hex, and per hex its six neighbours'
    // indices side by side (-1 off the map or not valid).
    const char* Flags() const { return vecFlags.data(); }
    const int* Neighbours() const { return vecSides.data(); }

private:
    std::vector<char> vecFlags;
    std::vector<int> vecSides;
    // Out-of-range classes use the last slot, filled afresh each time.
    std::vector<int> vecCosts[UNIT_ABILITY_COUNT + 1];
};

// Two independent 64-bit hashes over values and whole tables: answers are
// kept by the contents of their questions.
class ai2Digest {
public:
    void Add(uint64_t v);
    void Add(const std::pair<uint64_t, uint64_t>& v)
    {
        Add(v.first);
        Add(v.second);
    }
    void AddBytes(const unsigned char* bytes, size_t size);
    template <class T>
    void AddTable(const myTable<T>* t)
    {
        if (!t) {
            Add(0xFFFFFFFFFFFFull);
            return;
        }
        const int w = t->width(), h = t->height();
        Add(static_cast<uint64_t>(w) << 32 | static_cast<uint32_t>(h));
        // A table's cells are contiguous.
        if (w > 0 && h > 0)
            AddBytes(reinterpret_cast<const unsigned char*>(&(*t)(0, 0)),
                     static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(T));
    }
    std::pair<uint64_t, uint64_t> Get() const { return {a, b}; }

private:
    uint64_t a = 1469598103934665603ull;
    uint64_t b = 0x9E3779B97F4A7C15ull;
};

// The question and the answer. The first slots are the transports, the
// last one (UNIT_SLOT) the unit. Every answer starts set.
struct ai2TransportUnitStruc {
    static const int MAX_TRANSPORTS = 4;
    static constexpr int UNIT_SLOT = MAX_TRANSPORTS;
    static const int SLOTS = UNIT_SLOT + 1;
    // The turns of a transport the search gave no answer for.
    static constexpr double UNANSWERED_TURNS = 168430.0;

    int nTransports = 0;
    int aInside[SLOTS] = {};
    double aTurns[SLOTS] = {UNANSWERED_TURNS, UNANSWERED_TURNS, UNANSWERED_TURNS, UNANSWERED_TURNS,
                            UNANSWERED_TURNS};
    // Up to 100000: the transport reaches the target from the hex.
    const myTable<int>* aTargetTbl[SLOTS] = {};
    // Transports: movement points until they can take the unit aboard on
    // the hex. The unit's slot: its movement points spent where it starts.
    const myTable<int>* aLoadTbl[SLOTS] = {};
    // A loading table's key from what it was built from, when its maker
    // gives one; {0, 0}: the memo hashes the table's contents.
    std::pair<uint64_t, uint64_t> aLoadKey[SLOTS] = {};
    // A target table's contents' key (ai2TransportEstimator::ContentKey),
    // when its owner keeps one; {0, 0}: the memo hashes the table.
    std::pair<uint64_t, uint64_t> aTargetKey[SLOTS] = {};
    AI_UNIT_KIND aKind[SLOTS] = {UK_INFA, UK_INFA, UK_INFA, UK_INFA, UK_INFA};
    // Where each transport takes the unit aboard; the unit's slot: the
    // final hex.
    XPOS aPos[SLOTS] = {NO_XPOS, NO_XPOS, NO_XPOS, NO_XPOS, NO_XPOS};
    // The unit's slot: where its route starts.
    XPOS aStart[SLOTS] = {NO_XPOS, NO_XPOS, NO_XPOS, NO_XPOS, NO_XPOS};
    // The cells (index, points) of the unit's table below IMPASSABLE_COST,
    // when its maker lists them: its starts are read from them, not from
    // a walk over the map.
    const std::vector<std::pair<int, int>>* pStartCells = nullptr;
    int aOrder[SLOTS] = {-1, -1, -1, -1, -1};
};

// An array of plain records whose first records are zero bytes on demand:
// storage is taken uninitialised and only the part asked for is cleared,
// so a store sized for the largest use costs what the uses reach.
template <class T>
class ai2ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    ai2ZeroedArray() = default;
    ai2ZeroedArray(const ai2ZeroedArray&) = delete;
    ai2ZeroedArray& operator=(const ai2ZeroedArray&) = delete;
    ~ai2ZeroedArray() { std::free(pData); }

    size_t size() const { return nSize; }
    // The records cleared so far, from the first.
    size_t zeroed() const { return nZeroed; }
    T& operator[](size_t i) { return pData[i]; }
    const T& operator[](size_t i) const { return pData[i]; }
    // Room for `count` records, none cleared; what was there is gone.
    void Reserve(size_t count)
    {
        Release();
        if (count == 0)
            return;
        pData = static_cast<T*>(std::malloc(count * sizeof(T)));
        if (!pData)
            throw std::bad_alloc();
        nSize = count;
    }
    // The first `count` records (at most size()) are zero bytes where not
    // cleared before; those cleared before keep what was written since.
    void ZeroTo(size_t count)
    {
        if (count > nSize)
            count = nSize;
        if (count <= nZeroed)
            return;
        std::memset(static_cast<void*>(pData + nZeroed), 0, (count - nZeroed) * sizeof(T));
        nZeroed = count;
    }
    void Release()
    {
        std::free(pData);
        pData = nullptr;
        nSize = 0;
        nZeroed = 0;
    }
    void Swap(ai2ZeroedArray& other)
    {
        std::swap(pData, other.pData);
        std::swap(nSize, other.nSize);
        std::swap(nZeroed, other.nZeroed);
    }

private:
    T* pData = nullptr;
    size_t nSize = 0;
    size_t nZeroed = 0;
};

// The least costs from seeds over step costs, spread one cost at a time so
// that a fill can stop where its readers' questions are answered and go on
// when a later one asks past that: costs below nCursor are final, the
// others no lower than it. The costs stay in an int table of the caller's.
struct ai2RingFill {
    // Every cost final.
    bool bDone = true;
    // The cost spread next, the seeds (cost, hex; sorted by cost) not yet
    // in the ring, the states in the ring, and the ring of one bucket a
    // cost from nBase.
    int64_t nCursor = 0;
    int64_t nBase = 0;
    size_t nNextSeed = 0;
    size_t nOpen = 0;
    std::vector<std::pair<int, int>> vecSeeds;
    std::vector<std::vector<int>> vecRing;

    // From the sorted seeds, with a bucket a cost over the dearest step.
    void Start(int dearest);
    // Spreads the next cost over the hexes `enter` takes; `written` is
    // told each hex whose cost it lowers.
    template <class Enter, class Written>
    void Step(std::vector<int>& least, const int* step, const int* sides, Enter enter,
              Written written);
    void Release();
};

// A transport's least trips to a target (ai2TransportEstimator::
// FillLeastTrips), filled only as far as they are read.
class ai2LeastTrips {
public:
    // The least, over the starts (hex index, points spent there), of the
    // points plus the hex's least trip where that trip is below
    // IMPASSABLE_COST; INT64_MAX when there is none.
    int64_t Least(const std::vector<std::pair<int, int>>& starts);
    // Every hex's least trip, as FillLeastTrips gives them.
    std::vector<int> Whole();

private:
    friend class ai2TransportEstimator;
    static constexpr int UNREACHED = INT32_MAX;
    // The trip from a hex whose cost is final.
    int Trip(size_t cell) const;
    // One cost spread; true when it reached a watched hex.
    bool Step();
    std::vector<int> vecLeast;
    // The transport's step costs, the map's neighbours and the marks of
    // hexes whose first cost is awaited (the estimator's, which stay while
    // the map's size does; one reader at a time).
    const int* pStep = nullptr;
    const int* pSides = nullptr;
    std::vector<char>* pWatch = nullptr;
    std::vector<int> vecOwnStep;
    ai2RingFill spread;
};

class ai2TransportEstimator {
public:
    // The low bits of a search's heap key hold a hex's place on the map.
    static constexpr int RANK_BITS = 24;

    ai2TransportEstimator(XLogicMap* map, ai2Typer* typer, const ai2Precalculator* precalc,
                          bool usePrecalculator);

    // The search; nothing happens unless 1..4 transports are asked about.
    // With `giveUpAt` above 0 the search may stop once every answer is known
    // to be at least (giveUpAt - 1) / (the unit's movement points) turns;
    // then it returns false and leaves the question as it was. Without
    // `finalHex` the final hex (the unit's slot of aPos) is not looked for:
    // the convoy fill then needs only its costs, which no order among equal
    // costs changes, so the other answers are the same.
    bool GetTurnsToTarget(ai2TransportUnitStruc& s, AI_UNIT_KIND kind,
                          const myTable<bool>& prohibited, int giveUpAt = 0, bool finalHex = true);
    // One answer per transport for a real unit; more than four transports
    // are refused with 1000000 each; a search given up (above) gives no
    // answers. These two ask without the final hex.
    // `targetKeys`, when given: the targets' ContentKey, one each.
    void GetTurnsToTargetRealUnits(
        myList<double>& answers, const myList<const myTable<int>*>& targets, const XUnit* unit,
        const myList<XUnit*>& transports, const myTable<bool>& prohibited, int giveUpAt = 0,
        const myList<std::pair<uint64_t, uint64_t>>* targetKeys = nullptr);
    // The same for a planned unit of the kind starting from its own table;
    // the hex where its route starts. A search given up (above) gives no
    // answers. `ownCells`, when given: the cells the own table sets.
    XPOS GetTurnsToTargetRealUnitsVirtTrans(
        myList<double>& answers, const myList<const myTable<int>*>& targets, AI_UNIT_KIND kind,
        const myTable<int>* own, const myList<XUnit*>& transports,
        const myTable<bool>& prohibited, int giveUpAt = 0,
        const myList<std::pair<uint64_t, uint64_t>>* targetKeys = nullptr,
        std::pair<uint64_t, uint64_t> ownKey = {},
        const std::vector<std::pair<int, int>>* ownCells = nullptr);
    // The key of a w x h table of IMPASSABLE_COST but for the cells listed
    // (index, cost), one a cell: a maker's key for the unit's own table.
    static std::pair<uint64_t, uint64_t> CellsKey(int w, int h,
                                                  std::vector<std::pair<int, int>> cells);
    // A table's key by its contents, as the memo makes it: an owner that
    // keeps it while the table stays spares the memo hashing the table.
    static std::pair<uint64_t, uint64_t> ContentKey(const myTable<int>& t);

    // For a transport of `transport` carrying one passenger of `passenger`
    // whose own movement points to the target are `target`: by hex, at most
    // the transport's movement points from a start there to the end of the
    // convoy's trip, less the hex's own step; unreachable hexes get
    // IMPASSABLE_COST. No passenger set, loading or closed hex makes a
    // convoy search's trip cheaper, so its answers are never fewer turns
    // than this gives.
    void FillLeastTrips(std::vector<int>& out, const myTable<int>& target, AI_UNIT_KIND passenger,
                        AI_UNIT_KIND transport);
    // The same, filled as far as they are read. `targetKey`, when given:
    // the target's ContentKey.
    std::shared_ptr<ai2LeastTrips> StartLeastTrips(const myTable<int>& target,
                                                   AI_UNIT_KIND passenger, AI_UNIT_KIND transport,
                                                   std::pair<uint64_t, uint64_t> targetKey = {});

    // Frees the kept fills, markings and table copies, and passes the search
    // states' storage on to the next estimator of this thread to search; the
    // answers stay. The next search builds what it needs again.
    void ReleaseScratch();

private:
    static constexpr int UNIT_SLOT = ai2TransportUnitStruc::UNIT_SLOT;
    // What the search needs of every state...
    struct Node {
        // 0: open; -1: closed, or a hex not entered.
        int nHeapPos = -1;
        int nCost = 0;
        // The search that wrote it.
        uint32_t nStamp = 0;
        // Its route in vecRoutes; -1 while unreached.
        int nRoute = -1;
    };
    // ...and what only reached states carry. States reached by walking
    // share their predecessor's route, so routes are kept apart, one per
    // start hex and per load.
    struct Hex {
        int x;
        int y;
    };
    static Hex HexOf(const XPOS& p) { return Hex{p.x, p.y}; }
    static XPOS PosOf(const Hex& h) { return XPOS(h.x, h.y); }
    struct Route {
        int aLoadMPs[ai2TransportUnitStruc::SLOTS];
        Hex aLoadPos[ai2TransportUnitStruc::SLOTS];
        int aOrder[ai2TransportUnitStruc::SLOTS];
        int nLoads;
    };
    // A heap entry is its key: the cost, the transport set and the hex's
    // place in column order (lower first); the place gives the hex back.
    using Entry = int64_t;
    // The transport set takes the cost's low bits, one bit a transport; the
    // place takes the lowest bits of the entry's key (a map has fewer hexes).
    static constexpr int MASK_BITS = ai2TransportUnitStruc::MAX_TRANSPORTS;
    static constexpr int64_t MASK_PART = (int64_t{1} << MASK_BITS) - 1;
    static int64_t HeapKey(int cost, int mask)
    {
        return static_cast<int64_t>(cost) * (MASK_PART + 1) + mask;
    }
    static int64_t EntryKey(int cost, int mask, int rank)
    {
        return HeapKey(cost, mask) * (int64_t{1} << RANK_BITS) + rank;
    }
    static int CostOfKey(int64_t key) { return static_cast<int>(key >> (RANK_BITS + MASK_BITS)); }
    static int MaskOfKey(int64_t key) { return static_cast<int>((key >> RANK_BITS) & MASK_PART); }
    static int RankOfKey(int64_t key)
    {
        return static_cast<int>(key & ((int64_t{1} << RANK_BITS) - 1));
    }

    // What a search leaves in the question; `written` is false when it left
    // the question as it was.
    struct Answer {
        bool written = false;
        double aTurns[ai2TransportUnitStruc::MAX_TRANSPORTS] = {};
        XPOS aPos[ai2TransportUnitStruc::MAX_TRANSPORTS];
        int aOrder[ai2TransportUnitStruc::MAX_TRANSPORTS] = {};
        XPOS final = NO_XPOS;
        XPOS start = NO_XPOS;
    };
    using Key = std::pair<uint64_t, uint64_t>;
    // The convoy's movement points to the target by hex and, for a question
    // with the final hex, the hex its trip there starts from (the plans'
    // questions need the costs alone). The plans try passenger sets in
    // turn, from each country's closed hexes, so the last 64 fills are kept
    // (16 were refilled for half the fills); the least recently used one is
    // refilled. A fill of costs only spreads as far as the searches read it.
    struct ConvoyFill {
        Key key{};
        uint64_t nUsed = 0;
        std::vector<int> vecConvoy;
        // By hex: the index of the hex the trip starts from (-1: none);
        // empty in a fill of costs only.
        std::vector<int> vecOrigin;
        bool bOrigins = false;
        // The least, over the hexes the state search may enter that only
        // some passengers' tables reach (a bound there, never spread from),
        // of that bound less the hex's step; INT64_MAX where none is.
        int64_t nPartialFloor = INT64_MAX;
        ai2RingFill spread;
    };

    // The question's contents: kinds, flags and every table it reads.
    // `convoy`: the part of the question the convoy fill reads.
    // `closed`: the prohibited table's alone.
    Key MakeKey(const ai2TransportUnitStruc& s, AI_UNIT_KIND kind,
                const myTable<bool>& prohibited, bool finalHex, Key& convoy, Key& closed);
    // A table's digest by its contents; tables seen lately are compared
    // with a copy instead of hashed again.
    template <class T>
    Key Digest(const myTable<T>* t)
    {
        const int w = t ? t->width() : 0, h = t ? t->height() : 0;
        const size_t size = w > 0 && h > 0 ? static_cast<size_t>(w) * h * sizeof(T) : 0;
        return TableDigest(t, w, h, size ? static_cast<const void*>(&(*t)(0, 0)) : nullptr, size);
    }
    Key TableDigest(const void* table, int w, int h, const void* cells, size_t size);
    static Key HashCells(int w, int h, const void* cells, size_t size);
    // A transport slot's target table: its owner's key or its contents'.
    Key TargetDigest(const ai2TransportUnitStruc& s, int slot);
    // A transport slot's loading table: its maker's key or its contents'.
    Key LoadDigest(const ai2TransportUnitStruc& s, int slot);
    static void Apply(const Answer& a, ai2TransportUnitStruc& s);
    // `given` is set when the search stopped at `giveUpAt` (above).
    Answer Search(const ai2TransportUnitStruc& s, AI_UNIT_KIND kind,
                  const myTable<bool>& prohibited,
                  const int (&M)[ai2TransportUnitStruc::MAX_TRANSPORTS], int U, UNIT_ABILITY A,
                  int giveUpAt, bool finalHex, bool& given);
    // The steps of a search (the inner ones inline: they run for every
    // state). Frame: its question, its bounds and its best answer so far.
    struct Frame;
    // The route of the start states: transports the unit is aboard are
    // loaded at the last start hex; the set of those in `mask`.
    static Route StartRoute(const ai2TransportUnitStruc& s, const XPOS& lastStart, int& mask);
    // Every start hex of the unit's own table as a state in the heap; false
    // when there is none.
    bool SeedStarts(const ai2TransportUnitStruc& s, int w, int h);
    // Every transport aboard at the hex: the convoy's trip from there.
    void Arrive(Frame& f, int cost, int at, const Route& route);
    // The transports not yet aboard take the unit aboard at the hex.
    inline void Board(const Frame& f, int state, int cost, int mask, int at, int route);
    // The unit walks on to the neighbours, its transport set unchanged.
    inline void Walk(int cost, int mask, int at, int route, int U);
    // The state, open and of this search, of the set and hex, is reached
    // by the route at the cost.
    inline void Assign(int index, int route, int cost, int mask, int cell);
    // The hexes the unit may enter and their order.
    void MarkHexes(UNIT_ABILITY ua, const myTable<bool>& prohibited);
    // The step costs, and the marking of the ability and the closed hexes
    // (keyClosed): the current one, a kept one, or a new one.
    void UseMarking(UNIT_ABILITY ua, const myTable<bool>& prohibited);
    void ResetStates(int masks);
    // The states' storage one estimator leaves for the next on this thread
    // (the first pass's, the combat's, the second pass's, the other side's),
    // so that it is cleared once, not for each. The stamps come from one
    // clock a thread: states another estimator wrote read as unwritten.
    // `nEra` counts the clock's wraps; a store of an older one has its
    // stamps cleared.
    struct NodeStore {
        ai2ZeroedArray<Node> nodes;
        uint64_t nEra = 0;
    };
    static NodeStore& SpareStore();
    // A new stamp from the thread's clock, and the clock's era.
    static uint32_t NextStamp(uint64_t& era);
    int Index(int mask, const XPOS& p) const;
    // A state, set to unreached when this search has not written it yet.
    Node& NodeAt(int index)
    {
        if (vecNodes[index].nStamp != nStamp)
            FreshNode(index);
        return vecNodes[index];
    }
    // The same where the caller knows the state's hex.
    Node& NodeAt(int index, int cell)
    {
        Node& node = vecNodes[index];
        if (node.nStamp != nStamp)
            node = Node{vecRank[cell] < 0 ? -1 : 0, IMPASSABLE_COST, nStamp, -1};
        return node;
    }
    void FreshNode(int index);
    // The least key leaves the heap first.
    Entry HeapGet()
    {
        std::pop_heap(vecHeap.begin(), vecHeap.end(), std::greater<Entry>());
        const Entry top = vecHeap.back();
        vecHeap.pop_back();
        return top;
    }
    // The state, open, is reached at the cost: it goes into the heap.
    void HeapLower(int index, int cost);
    // The same for a state known open, of the set and hex.
    void HeapPut(int cost, int mask, int cell)
    {
        vecHeap.push_back(EntryKey(cost, mask, vecRank[cell]));
        std::push_heap(vecHeap.begin(), vecHeap.end(), std::greater<Entry>());
    }
    // Movement points from every hex to the target, with the seed used
    // when `origins` is set.
    void BuildConvoy(const ai2TransportUnitStruc& s, ConvoyFill& fill, bool origins);
    // The convoy's seeds' costs in fill.vecConvoy: each hex every
    // passenger's table reaches is a seed; a hex only some reach holds the
    // dearest of theirs as a bound, never a seed.
    // With `seeds`: the seeds (cost, hex) too, in the hexes' order.
    void SeedConvoy(const ai2TransportUnitStruc& s, std::vector<int>& convoy,
                    std::vector<std::pair<int, int>>* seeds);
    // From the seeds (the hexes `seedCount` tables reach), in the heap's
    // order, each hex's seed in vecOrigin.
    void SpreadConvoyWithOrigins(ConvoyFill& fill, int seedCount);
    // The same, costs only (any exact fill gives them): the seeds SeedConvoy
    // gave sorted and the ring set, nothing spread yet.
    void StartConvoy(ConvoyFill& fill);
    // Spreads the fill's next cost.
    void SpreadConvoyStep(ConvoyFill& fill);
    // The convoy's trip from the hex, exact where below `limit`; else a
    // cost no lower than `limit`.
    // No arrival from a state on the hex costs less than the state's cost
    // plus this: a walk into a hex pays its step, and the trip from a hex
    // is at most the hex's step more than from a neighbour the fill
    // spread from. Reads the fill as far as it has gone.
    int64_t ArrivalFloor(int at) const
    {
        const ConvoyFill& f = *pConvoyFill;
        int64_t trip = f.vecConvoy[static_cast<size_t>(at)];
        if (!f.spread.bDone && trip > f.spread.nCursor)
            trip = f.spread.nCursor;
        trip -= pStep[at];
        return trip < f.nPartialFloor ? trip : f.nPartialFloor;
    }
    // A state whose floor is at least this cannot better the answer, nor
    // (the search no longer able to give up) change anything read: it is
    // neither put in the heap nor spread from. INT64_MAX while the search
    // has no answer or may still give up.
    int64_t nPruneAt = INT64_MAX;
    int ConvoyTrip(int at, int limit)
    {
        ConvoyFill& f = *pConvoyFill;
        const int* convoy = f.vecConvoy.data();
        while (!f.spread.bDone && convoy[at] >= f.spread.nCursor && f.spread.nCursor < limit)
            SpreadConvoyStep(f);
        return convoy[at];
    }
    // The fill of this question's convoy key, built when not kept; a fill
    // of costs only serves a question that needs no final hex.
    void UseConvoy(const ai2TransportUnitStruc& s, bool origins);
    // Fills the transport slots; false, with the answers given, when there
    // are too many transports or one cannot move.
    bool TakeTransports(ai2TransportUnitStruc& s, myList<double>& answers,
                        const myList<const myTable<int>*>& targets, const XUnit* unit,
                        const myList<XUnit*>& transports, const myTable<bool>& prohibited,
                        myTable<int> (&built)[ai2TransportUnitStruc::SLOTS],
                        const myList<std::pair<uint64_t, uint64_t>>* targetKeys);
    void BuildLoadTable(myTable<int>& out, const XUnit* transport,
                        const myTable<bool>& prohibited) const;

    XLogicMap* pMap;
    bool bUsePrecalculator;
    ai2Typer* pTyper;
    const ai2Precalculator* pPrecalculator;
    // Kept between searches: states of every transport set and hex.
    // Zero bytes: a stamp of 0, which no search has; a search clears the
    // sets it can reach that no search cleared before.
    ai2ZeroedArray<Node> vecNodes;
    std::vector<Route> vecRoutes;
    // The start hexes of the search, in column order, and the digest of
    // the unit's table they were listed from (keyOwn: the current question's).
    std::vector<int> vecStarts;
    bool bStartsKept = false;
    Key keyStarts{};
    int nStartsCells = 0;
    Key keyOwn{};
    int nWidth = 0;
    int nCells = 0;
    // The reached states not yet taken, as a heap of their keys.
    std::vector<Entry> vecHeap;
    // Valid and not prohibited; and that with a finite step cost.
    std::vector<char> vecOpenCell;
    std::vector<char> vecEnterable;
    // The map's hexes and this search's step costs.
    ai2StepCosts steps;
    const char* pFlags = nullptr;
    const int* pStep = nullptr;
    const int* pSides = nullptr;
    // Each hex's place among the enterable ones in column order, which
    // breaks the heap's ties (-1: not enterable), and the hex of each place.
    std::vector<int> vecRank;
    std::vector<int> vecHexOfRank;
    // The stamp of this search: states with another are unwritten.
    uint32_t nStamp = 0;
    // The stamp clock's era the stored states' stamps belong to.
    uint64_t nNodesEra = 0;
    int nSeedCapacity = 0;
    struct TableSeen {
        const void* pTable = nullptr;
        int nWidth = 0;
        int nHeight = 0;
        std::vector<unsigned char> vecCopy;
        Key digest{};
        uint64_t nUsed = 0;
    };
    // A side-turn's questions read more tables than 24 (every plan's closed
    // hexes and targets, every passenger's loading table): with 24 kept,
    // nearly half the hashing was of tables pushed out since last hashed.
    static const int TABLES_SEEN = 96;
    TableSeen aSeen[TABLES_SEEN];
    uint64_t nSeenClock = 0;
    // Answers by the question's contents; the plans ask the same questions
    // many times a pass.
    std::map<Key, Answer> mapAnswers;
    // Questions whose search was given up, with the most movement points it
    // passed: every answer is known to be at least that far.
    std::map<Key, int> mapGivenUp;
    // The current question's convoy key and prohibited table's key.
    Key keyConvoy{};
    Key keyClosed{};
    // What the marked hexes were built for.
    bool bMarked = false;
    UNIT_ABILITY uaMarked{};
    Key keyMarked{};
    // Markings kept for other abilities and closed hexes: the plans' questions
    // go from plan to plan.
    struct Marking {
        bool bUsed = false;
        UNIT_ABILITY ua{};
        Key closed{};
        uint64_t nUsed = 0;
        std::vector<char> vecOpenCell;
        std::vector<char> vecEnterable;
        std::vector<int> vecRank;
        std::vector<int> vecHexOfRank;
    };
    static const int MARKINGS_KEPT = 8;
    Marking aMarkings[MARKINGS_KEPT];
    uint64_t nMarkClock = 0;
    static const int CONVOYS_KEPT = 64;
    ConvoyFill aConvoys[CONVOYS_KEPT];
    uint64_t nConvoyClock = 0;
    ConvoyFill* pConvoyFill = nullptr;
    const int* pOrigin = nullptr;
    // How many passengers' tables reach each hex, while filling.
    std::vector<int> vecCoverage;
    // The hexes a target table reaches (valid, at most kTargetBound) with
    // its points there, in the hexes' order: where the convoy fills and
    // the least trips seed. The plans' questions go over the same few
    // targets with other closed hexes and transports, so the last few are
    // kept by the table's key.
    struct TargetSeeds {
        Key key{};
        int nCells = 0;
        uint64_t nUsed = 0;
        std::vector<std::pair<int, int>> vecCells;
    };
    static const int TARGET_SEEDS_KEPT = 16;
    TargetSeeds aTargetSeeds[TARGET_SEEDS_KEPT];
    uint64_t nTargetSeedsClock = 0;
    // The current question's target keys by slot (MakeKey's).
    Key aSlotTargetKey[ai2TransportUnitStruc::MAX_TRANSPORTS] = {};
    std::vector<std::pair<int, int>> vecLooseSeeds;
    // The target's hexes; with the key {0, 0} listed afresh.
    const std::vector<std::pair<int, int>>& TargetSeedsOf(const myTable<int>* target, Key key);
    // A seed's points: the passenger's points to the target in the
    // transport's movement.
    static int SeedPoints(int v, double passengerMP, double transportMP)
    {
        return static_cast<int>(transportMP * (static_cast<double>(v) / passengerMP));
    }
    void ListTargetSeeds(std::vector<std::pair<int, int>>& out, const myTable<int>* target) const;
    // The seeds' sort by counting: counts by cost, and the sorted seeds.
    std::vector<int> vecSeedCounts;
    std::vector<std::pair<int, int>> vecSortedSeeds;
    // The hexes the least trips being read wait for (ai2LeastTrips).
    std::vector<char> vecTripWatch;
    // The dearest step of each ability's step table, -1 until worked out,
    // for a map of `nTripDearestCells`.
    int aTripDearest[UNIT_ABILITY_COUNT] = {};
    size_t nTripDearestCells = 0;
    // The dearest step of the ability's table, worked out once for a
    // known ability.
    int DearestOf(UNIT_ABILITY ua, const int* step, size_t cells);
    myHeap<ai2CellCost> heapSeeds;
};

} // namespace Windows
