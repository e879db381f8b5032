#pragma once
// Finds good next steps for one group of own units: every unit moves by at
// most one hex; combinatorial units are enumerated in every combination,
// task units are placed together by an assignment of the most desirable
// hexes. One object serves one group's tactical search.

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class XLogicMap;
class aiEnUnit;
class aiMove;
class aiMyGroup;
class aiMyUnit;
class aiReverseFill;
class XUnit;

class aiMoveOptimizer2 {
public:
    aiMoveOptimizer2(const myVector<aiMyUnit*>& myUnits, const myVector<aiEnUnit*>& enUnits,
                     const myVector<bool>& targets, const myVector<bool>& threats, XGameData* data, XLogicMap* map,
                     const XCountry* target);
    ~aiMoveOptimizer2();
    aiMoveOptimizer2(const aiMoveOptimizer2&) = delete;
    aiMoveOptimizer2& operator=(const aiMoveOptimizer2&) = delete;

    // Appends at most n new moves from the root, best first; the caller
    // owns them. True when the enumeration stopped at its cap. With
    // countFirst, a search whose ways alone give more combinations than
    // the cap appends nothing and answers true without placing a unit.
    bool GenerateGoodMoves(myList<aiMove*>& out, aiMove* root, int n, double pull, double tolerance,
                           const myTable<bool>& soft, const myTable<bool>& prohibited,
                           myTable<bool>& enProhibited, bool countFirst = false);

    // Starts another search of the group, as a new optimizer would, with
    // the kept fills of the last; the threat flags may have changed since.
    void BeginSearch() { bNoMoves = 0; }

    double GetPosDesirability(int unit, const XPOS& hex) const { return (*vecPosDes[unit])(hex.x, hex.y); }
    double GetNegDesirability(int unit, const XPOS& hex) const { return (*vecNegDes[unit])(hex.x, hex.y); }
    double GetDesirability(int unit, const XPOS& hex) const
    {
        return GetPosDesirability(unit, hex) + GetNegDesirability(unit, hex);
    }
    // Builds the unit's two tables and sets its task value.
    void GenerateDesirability(int unit, const myTable<bool>& soft, myTable<bool>& enProhibited);
    // The unit's tables from its hex and points of this call, kept or built.
    void KeptDesirability(int unit, const myTable<bool>& soft, myTable<bool>& enProhibited);
    void BuildDesirability(int unit, const myTable<bool>& soft, myTable<bool>& enProhibited);
    // Whether the units can carry out the step one after another; writes
    // the order into the move.
    bool IsRealizable(aiMove* move);
    double EstimateMoveForFuture(const aiMove* move);

    // The task placement memo of the last search: its states, and the
    // values kept for them (keys, choices, marks).
    size_t PlacementStates() const { return mapPlacements.size(); }
    // Branches of the last search the candidates' bound left out.
    long long Pruned() const { return nPruned; }
    size_t PlacementValues() const;

    // A hex can be a way of at most this many task units.
    static constexpr int MAX_LINKS = 7;
    // What the rules charge to board a transport (XUnit::GoIn), whatever the
    // ground; a unit needs as much left to board.
    static constexpr int BOARDING_COST = 10;

private:
    struct avail_moves {
        int num = 0;
        int unit[MAX_LINKS] = {};
        int way[MAX_LINKS] = {};
    };
    static constexpr int NO_CHOICE = -1;
    static constexpr int LAST = 100000;

    int Count() const { return pMyUnits.size(); }
    bool IsTask(int i) const;
    // A unit whose start hex an earlier unit of the search holds (both
    // aboard one transport) stays where it is and marks no hex.
    bool Pinned(int i) const { return i < static_cast<int>(vecPinned.size()) && vecPinned[i]; }
    std::vector<char> vecPinned;
    std::vector<long long> vecCells;
    XPOS Chosen(int i) const { return vecWays[i][vecChoice[i]]; }
    int CostOf(int i, const XPOS& hex) const;
    // A step's points: a hex where a transport stays that can carry the
    // unit is a boarding, which the rules charge a flat sum whatever the
    // ground.
    int StepCost(int i, const XPOS& hex) const;
    // Hexes of this root where a transport stays (one outside the search,
    // or one aboard which another unit moves for the hex), by cell, with
    // the transport's type.
    void FindBoardCells();
    std::vector<std::pair<int, UNIT_TYPE>> vecBoardCells;
    std::vector<const XUnit*> vecSearchUnits;
    void Take(int i);
    void Drop(int i);

    void GetGoodNeighbors(std::vector<XPOS>& ways, const XPOS& hex, int i, double tolerance,
                          const myTable<bool>& blocked) const;
    void BuildWays(double tolerance);
    void BlockImmobile(double tolerance);
    void ReduceCombinations();
    void WidenCombinations();
    void MakeOrder();
    void MakeLinks();
    void ApplyTargetPull(double pull, const myTable<bool>& soft);
    void ApplySharingPenalty();
    // Cells of the unit's negative table written before its clamp.
    void BeginNegMarks();
    void MarkNeg(int x, int y);
    myTable<int> tblNegMark;
    int nNegMark = 0;
    std::vector<int> vecNegMarked;
    void AddEnemyThreat(int i, const myList<PandR>& reach, int e, myTable<bool>& enProhibited);
    // The enemies' prohibited table of this search, as a stamp that names
    // its cells (equal cells, equal stamp, while no other table comes between).
    long long nEnStamp = 0;
    // The same for the caller's soft table.
    long long nSoftStamp = 0;
    // A table's stamp; each slot keeps the cells of its own last table.
    static long long StampOf(const myTable<bool>& table, int slot = 0);
    void AddEnemyTarget(int i, const myList<PandR>& reach, int e, const myTable<bool>& soft);
    // The targets a unit's tables weigh: the nearest few (all at the same
    // distance as the last of them) and every one within twice its reach
    // and its range, so every target it can fire on this turn. A farther
    // target's fire positions lie turns beyond theirs; its pull seldom
    // passes theirs on the reach, and its fire range fill is the cost.
    void NearTargets(int i, const myList<PandR>& reach);
    void NearTargetsOf(int i, const myList<PandR>& reach, std::vector<std::pair<int, int>>& dist,
                       std::vector<int>& near) const;
    static constexpr size_t NEAREST_TARGETS = 6;
    // The cells of the reaches, from this search's first root, of every unit
    // that weighs target e with unit i's fire range (ability and ranges),
    // built at the first ask: the target's fire range stopped there serves
    // each of them (the later roots' reaches lie within), where one stopped
    // at a single reach was filled again whole. Only those units read it.
    const std::vector<int>& TargetReach(int i, int e, const myTable<bool>& soft);
    std::map<std::array<int, 4>, std::vector<int>> mapTargetReach;
    std::vector<std::pair<int, int>> vecTargetDist;
    std::vector<int> vecNearTargets;
    // The enemy aviation's damage and rings, gathered at the first build.
    myList<std::pair<int, myList<XPOS>>> lstAirRings;
    bool bAirRingsKnown = false;
    void AddTargetCountry(int i, const myList<PandR>& reach, const myTable<bool>& soft);
    // A kept fill's cost by cell (-1 where it did not reach), built once
    // per fill; empty when the fill lists a cell twice.
    const std::vector<int>& FillCosts(const myList<PandR>& fill);
    std::unordered_map<const myList<PandR>*, std::vector<int>> mapFillCosts;
    // The reach's cells, each once.
    myTable<int> tblReachSeen;
    int nReachSeen = 0;
    std::vector<PandR> vecReachOnce;

    bool rNextMove(int i);
    bool rNextMoveTask(int i);
    // A branch whose choices so far plus the best way of every unit after
    // them stays below the worst kept candidate cannot add a candidate and
    // is left out. Only while the search cannot reach its combination cap,
    // so the count of the combinations left out changes nothing.
    void PrepareBound();
    bool Hopeless(int i);
    double OpenWaysBest(int i) const;
    bool bBound = false;
    bool bBoundNow = false;
    double dBar = 0.0;
    double dBoundSlack = 0.0;
    // Per unit in enumeration order: the unit before it (-1 for the
    // first), the sum of its choice and those before it, and the sum of
    // the best ways from it to the last unit.
    std::vector<int> vecPrev;
    std::vector<double> vecPartial;
    std::vector<double> vecRestMax;
    // Combinations the bound left out, for the tests.
    long long nPruned = 0;
    // The combinations of the ways from unit i on, task units not placed
    // (each an upper bound of what the enumeration reaches); stops past cap.
    long long CountCombinations(int i, long long cap);
    // Whether the product of the enumerated units' ways, a bound of that
    // count, stays within the cap.
    bool WithinCap(long long cap) const;
    bool CanBe(int i) const;
    double EstimateMove(double& pos, double& neg) const;
    // Places every task unit from i on; false when it failed.
    bool rNextMoveSpendMPForTaskMOVE(int i);
    bool PlaceTaskUnits(int first);
    // The cells the task placement reads (every start hex and the task
    // units' ways) and what it made of each state of them.
    void PreparePlacementMemo();
    // The marks a placement left on the cells, only those set (a few per
    // unit where the cells are thousands): a large group's memo kept every
    // cell of every state and grew by hundreds of megabytes.
    struct Placement {
        bool ok = false;
        std::vector<int> choices;
        std::vector<std::pair<int, XPOS>> taken;    // cell index, mark
    };
    // What the memo holds, in kept values; past the bound it starts afresh.
    size_t nPlacementValues = 0;
    std::vector<XPOS> vecPlacementCells;
    // The ways once final, flat: unit i's run from vecWayFirst[i] to
    // vecWayFirst[i + 1], each way's cell, the unit starting there (-1 for
    // none) and its desirability; and the unit at each unit's start hex.
    std::vector<int> vecWayFirst;
    std::vector<int> vecWayCell;
    std::vector<int> vecWayOwner;
    std::vector<double> vecWayDes;
    std::vector<int> vecStartUnit;
    // Per way: its cell when the placement reads it, else -1.
    std::vector<int> vecWayKey;
    // FNV-1a over a key of ints.
    struct KeyHash {
        template <class Key>
        size_t operator()(const Key& key) const
        {
            size_t h = 1469598103934665603ull;
            for (int v : key)
                h = (h ^ static_cast<unsigned>(v)) * 1099511628211ull;
            return h;
        }
    };
    std::unordered_map<std::vector<int>, Placement, KeyHash> mapPlacements;
    std::vector<int> vecPlacementKey;
    bool PlacementPass(const std::vector<int>& queue, bool& finished);
    bool ChainCheck(int u, const XPOS* taken, const int* unitAt, int width);
    void CarryOutChain(int w);
    // Each task unit's best open way of the last pass, its chain then, and
    // whether a change since may have moved it.
    void ScanWays(int u, double potential, const XPOS* taken);
    void StaleAt(const XPOS& hex);
    void ChainStaleAt(const XPOS& hex);
    std::vector<char> vecChainStale;
    std::vector<char> vecScanStale;
    std::vector<char> vecScanReached;
    std::vector<double> vecScanBest;
    std::vector<int> vecScanAlt;
    std::vector<std::vector<int>> vecScanChain;
    std::vector<int> vecChainNow;
    int nChainNow = 0;
    // A hex had more ways than links: the link lists are incomplete.
    bool bLinksFull = false;
    void ClearTaskChoices(int first);

    // The steps of GenerateGoodMoves.
    // Takes the root's hexes and points; false when a unit stands off the map.
    bool TakeRoot(const aiMove* root);
    // The caller's prohibited table with the moving units' start hexes freed.
    void PrepareBlocked(const myTable<bool>& prohibited);
    // Clears the work tables where the last call wrote them.
    void ClearStartCells();
    void ClearTaken();
    // Every unit's tables, its ways and their order for the enumeration.
    void PrepareWays(double pull, double tolerance, const myTable<bool>& soft, myTable<bool>& enProhibited);
    // Every combination of ways, the best n kept; true when it stopped at
    // its cap.
    bool Enumerate(myList<aiMove*>& candidates, aiMove* root, int n);
    void DropChoices();
    void KeepRealizable(myList<aiMove*>& candidates);
    void RankCandidates(myList<aiMove*>& candidates, aiMove* root, int n, double pos, double neg);
    void SelectOutput(myList<aiMove*>& out, myList<aiMove*>& candidates, int n);

    XLogicMap* pMap;
    XGameData* pData;
    const myVector<aiMyUnit*>& pMyUnits;
    const myVector<aiEnUnit*>& pEnUnits;
    const myVector<bool>& pTargets;
    const myVector<bool>& pThreats;
    // Each unit's tables of this call, kept in mapDes.
    std::vector<myTable<double>*> vecPosDes;
    std::vector<myTable<double>*> vecNegDes;
    myTable<bool> tblBlocked;
    std::vector<std::vector<XPOS>> vecWays;
    std::vector<int> vecMP;
    std::vector<XPOS> vecStart;
    myTable<XPOS> tblTaken;
    // The realisability check's marks and working storage.
    myTable<XPOS> tblHeld;
    std::vector<int> vecRealOrder;
    std::vector<char> vecRealDone;
    myTable<int> tblUnitAt;
    // A link table that hands its cells over whole: an optimizer takes a
    // clean one of the map's size from the thread's spare instead of
    // clearing a new one, and gives it back clean.
    struct LinkTable : myTable<avail_moves> {
        void Swap(LinkTable& o)
        {
            std::swap(_cells, o._cells);
            std::swap(_width, o._width);
            std::swap(_height, o._height);
        }
    };
    static LinkTable& SpareLinks();
    void ReturnLinks();
    LinkTable tblLinks;
    // The cells of tblUnitAt and tblLinks that the last call set.
    std::vector<int> vecStartCells;
    std::vector<int> vecLinkCells;
    std::vector<int> vecChoice;
    std::vector<int> vecAlt;
    std::vector<int> pNext;
    std::vector<int> pOrder;
    int nFirst = 0;
    int nTaskThreshold = 5;
    // Working storage of the task placement, one entry per unit.
    std::vector<int> vecQueue;
    std::vector<double> vecPotential;
    std::vector<char> vecVisited;
    std::vector<int> vecStamp;
    std::vector<double> vecGain;
    std::vector<int> vecReached;
    int nStamp = 0;
    myRevertHeap<PandReal> heapGains;
    const XCountry* pTarget;
    int bNoMoves = 0;

    // Searches that repeat from root to root, kept while the caller's
    // tables stay the same.
    void KeepTables(const myTable<bool>& soft, const myTable<bool>& prohibited, const myTable<bool>& enProhibited);
    myTable<bool> tblKeptSoft, tblKeptProhibited, tblKeptEnProhibited;
    // Each unit's two tables and task value by its hex and points, before
    // the pull and the sharing penalty.
    struct KeptDes {
        myTable<double> pos, neg;
        int task = 10;
        // The threat flags' generation its negative table was built with.
        long long threats = 0;
        // The cells the builds wrote, each once (every cell when `all`);
        // the rest hold the fill.
        std::vector<int> cells;
        bool all = false;
    };
    // The cells the build in progress writes, each once, marked in
    // tblTouched with nTouched.
    std::vector<int> vecBuildCells;
    bool bBuildAll = false;
    myTable<int> tblTouched;
    int nTouched = 0;
    // Starts a build's list of written cells with `cells`.
    void BeginTouch(const std::vector<int>& cells, bool all);
    void EndTouch(KeptDes& kept);
    // Resets the written cells of the tables to their fill.
    static void ResetCells(myTable<double>& table, const KeptDes& kept, double fill);
    void Touch(int x, int y);
    static constexpr size_t MAX_KEPT_DES_CELLS = 1u << 21;
    std::map<std::array<int, 4>, KeptDes> mapDes;
    // Dropped entries keep their tables' storage for the next fresh key,
    // in this search or a later one.
    using KeptDesMap = std::map<std::array<int, 4>, KeptDes>;
    struct SpareDes;
    static SpareDes& Spares();
    void DropKeptDes();
    KeptDes& TakeKeptDes(const std::array<int, 4>& key, bool& fresh);
    struct DesUndo {
        double* cell;
        double old;
    };
    std::vector<DesUndo> vecDesUndo;
    // The threat flags of this call and their generation.
    std::vector<char> vecDesThreats;
    long long nThreatsGen = 0;
    void KeepThreats();
    void BuildNegative(int unit, const myList<PandR>& reach, myTable<bool>& enProhibited);
    void ChangeDes(double& cell, double value);
    void RestoreDes();
    // Start hexes the caller's table prohibits that this call frees, and
    // those it blocks as immobile, as cell indices in order: with the
    // caller's table they make tblBlocked.
    std::vector<int> vecFreed;
    std::vector<int> vecImmobile;
    // A pull path's cost by unit and freed hexes.
    std::map<std::vector<int>, int> mapPullCost;
    // Per unit: the pull cost with no start hex freed and with every hex of
    // `freeable` freed. Freeing hexes never makes a path dearer, so when the
    // two agree every freed set within `freeable` gives that cost too, and
    // so does every set that frees the hexes the second's path enters.
    struct PullBounds {
        bool known = false;
        int blocked = 0;
        int freed = 0;
        std::vector<int> freeable;   // ordered cell indices
        std::vector<int> entered;    // of them, those the `freed` path enters
    };
    std::vector<PullBounds> vecPullBounds;
    int PullCost(int i, const XPOS& capital);
    int PullSearch(int i, const XPOS& capital, const std::vector<int>& freed, myList<PandR>& path);
    void NoteEntered(PullBounds& b, const myList<PandR>& path) const;
    myList<PandR> lstPullPath;
    int LeastPullCost(int i, const XPOS& capital) const;
    // The pull's candidates by their least turns, then by index.
    std::vector<std::pair<double, int>> vecPullOrder;
    // Fills by what they were asked: kind, ability, movement, start, ...
    // The whole-map ones from the target's land and capital are shared with
    // the game's other searches over the same soft table (aiUtil::FindFill).
    std::map<std::vector<int>, std::shared_ptr<const myList<PandR>>> mapFills;
    std::map<std::vector<int>, myList<XPOS>> mapAreas;
    // A fill over the caller's soft table, starts included.
    const myList<PandR>& KeptFill(UNIT_ABILITY ua, const myList<XPOS>& starts, int a, int b, bool reverse,
                                  const myTable<bool>& soft);
    const myList<PandR>& KeptFill(UNIT_ABILITY ua, const XPOS& start, int a, int b, bool reverse,
                                  const myTable<bool>& soft);
    // The fills' key, built in one kept buffer: found without allocating.
    std::vector<int> vecFillKey;
    void BeginFillKey(UNIT_ABILITY ua, int a, int b, bool reverse);
    const myList<PandR>* FoundFill() const;
    const myList<PandR>& NewFill(UNIT_ABILITY ua, const myList<XPOS>& starts, int a, int b, bool reverse,
                                 const myTable<bool>& soft);
    // The whole-map reverse fills of stepping units, carried on only as far
    // as the reaches read need; shared with the game's other searches over
    // the same soft table (aiUtil::FindPullFill). Null where the list form
    // must be laid whole.
    std::map<std::vector<int>, std::shared_ptr<aiReverseFill>> mapPullFills;
    aiReverseFill* PullFill(UNIT_ABILITY ua, const myList<XPOS>& starts, int a, const myTable<bool>& soft);
    // The target's land widened by `rings` rings.
    const myList<XPOS>& TargetArea(int rings, const myTable<bool>& soft);
    // Every reach searched, with the blocked marks of the cells its search
    // read (the reach and its neighbours): the same marks there give the
    // same reach whatever else is blocked. Found by ability, movement,
    // hex and points.
    struct KeptReach {
        std::vector<XPOS> reach;
        std::vector<int> cells;
        std::vector<char> marks;
        bool checkable = false;
    };
    std::vector<std::unique_ptr<KeptReach>> vecReachStore;
    std::unordered_map<std::array<int, 5>, std::vector<const KeptReach*>, KeyHash> mapReachVariants;
    myTable<int> tblReachMark;
    int nReachMark = 0;
    std::vector<int> vecNoteCells;
    std::vector<char> vecNoteMarks;
    static constexpr size_t MAX_KEPT_REACHES = 1u << 16;
    static constexpr size_t MAX_REACH_VARIANTS = 16;
    void ClearReaches();
    // Per unit: its hexes and points of this call, their variants, and the
    // variant found last while tblBlocked stood as at nBlockedGen.
    struct ReachSlot {
        XPOS hex;
        int mp;
        std::vector<const KeptReach*>* variants;
        int gen;
        const KeptReach* last;
    };
    std::vector<std::vector<ReachSlot>> vecReachSlots;
    int nBlockedGen = 0;
    void ForgetReachSlots();
    myList<XPOS> lstReachFound;
    std::vector<XPOS> vecBlockedHere;
    const KeptReach* SearchReach(int i, const XPOS& hex, int mp);
    // The unit's reach from the hex over tblBlocked as it stands, for the
    // future estimate.
    const std::vector<XPOS>& FutureReach(int i, const XPOS& hex, int mp);
};

// Hit points of the group's units that stand in the country after the move.
int GetTotalHPOfStandingOn(const aiMyGroup* group, const aiMove* move, const XCountry* country,
                           const XLogicMap* map);

} // namespace Windows
