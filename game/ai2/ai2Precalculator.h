#pragma once
// The per-pass tables of the second computer player: turns from countries,
// units and planned purchases to every hex, limited countries, possible
// border violations, target zones, holders and firemen, enemy fire, loading
// tables, guerilla places, flights between bases and bomber targets. The
// management pass refreshes them; every other module only reads them.
// Tables of units and planned purchases are keyed by id.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "game/ai2/ai2Kinds.h"
#include "game/ai2/ai2StepSearch.h"
#include "game/ai2/ai2TransportEstimator.h"
#include "game/ai2/ai2TurnTable.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class XUnit;
class ai2TransportEstimator;
class ai2Typer;
class ai2Util;
struct ai2MyVirtualUnit;

// Caps every turn search: past 15 turns a hex has no worth (_GetEfficiency).
extern const double dMaxTurns;

// The digest of a search's question: ability, movement, sea step, starts.
ai2Digest SearchDigest(UNIT_ABILITY ua, int mp, int seaStep, const myList<XPOS>& starts);

// The half indexes (ai2TurnTable) of a zone's hexes that count for the
// side (a hex of a limited country only in the target itself), in the
// table's order, and whether a cell between hexes does; not regular when
// a hex lies off the map (then the zone is walked as it is).
struct ai2ZoneHalves {
    bool regular = true;
    bool between = false;
    std::vector<int> cells;
    // Those of them beside a hex of the map outside the zone (as counted).
    std::vector<int> edge;
    // Built from this build of the country's zones and limited table.
    unsigned nZoneBuild = 0;
    std::pair<uint64_t, uint64_t> limited{};
};

class ai2Precalculator {
public:
    static const int COUNTRY_SLOTS = 256;
    static const int RANGE_LEVELS = 7;

    ai2Precalculator(XGameData* gd, ai2Util* util, ai2Typer* typer);
    ~ai2Precalculator();
    ai2Precalculator(const ai2Precalculator&) = delete;
    ai2Precalculator& operator=(const ai2Precalculator&) = delete;

    // The plans' transport estimator, reading these tables; its storage is
    // kept from search to search.
    ai2TransportEstimator& GetEstimator() const;
    // The estimator's least trips (FillLeastTrips) to a target table whose
    // contents' key is `targetKey`, kept by what the fill reads: plans of
    // equal targets and later passes share them, each filled as far as any
    // reader has read it.
    std::shared_ptr<ai2LeastTrips> LeastTrips(const myTable<int>& target,
                                              const std::pair<uint64_t, uint64_t>& targetKey,
                                              AI_UNIT_KIND passenger, AI_UNIT_KIND transport);

    // Look-ups; a key the pass did not ask for gives an empty (0 x 0)
    // table. A table is searched when first looked up, as it was asked for.
    const ai2TurnTable& GetTblTurnsToGet(const XUnit* unit, bool trans);
    const ai2TurnTable& GetTblTurnsToGet(const ai2MyVirtualUnit* unit, bool trans);
    const ai2TurnTable& GetTblMyTurnsToGet(const XCountry* country, bool trans);
    const ai2TurnTable& GetTblEnTurnsToGet(const XCountry* country, bool trans);
    // Built when first asked for after the countries' tables.
    const ai2TurnTable& GetTblMyNavalTurnsToGet(const XCountry* country);
    const ai2TurnTable& GetTblEnNavalTurnsToGet(const XCountry* country);
    const myTable<bool>& GetPossibleBorderViolationsTbl() const { return tblPossibleBorderViolations; }
    const myTable<unsigned>& GetMyLimitedTbl() const { return tblMyLimited; }
    const myTable<unsigned>& GetEnLimitedTbl() const { return tblEnLimited; }

    // The turn searches: turns from the starts to every hex plus the addend.
    // A search not kept (`keep` false) is still answered from the memo.
    void GetTblTurns(ai2TurnTable& out, const myList<XPOS>& starts, UNIT_ABILITY ua, int mp,
                     const myTable<unsigned>& limited, double addend, int seaStep,
                     bool keep = true);
    void GetSelfTblTurns(ai2TurnTable& out, const myList<XPOS>& starts, UNIT_ABILITY ua,
                         int mp, const myTable<unsigned>& limited, double addend);
    // Own movement or carried, whichever is quicker.
    void GetTransTblTurns(ai2TurnTable& out, const myList<XPOS>& starts, UNIT_ABILITY ua,
                          int mp, const myTable<unsigned>& limited, double addend);

    // Turn tables of countries, units and planned purchases.
    void PrecalculateTurnsForCountries();
    void PrecalculateTurnsForUnits();
    void PrecalculateTurnsForVUnits(const myList<ai2MyVirtualUnit*>& units);
    // Drops the tables of planned purchases (their units die with the pass).
    void ForgetVirtualUnits();
    // Frees the pass's turn and loading tables once the side's turn is made:
    // the next pass builds them all again (the searches' memo stays).
    void ReleasePassTables();
    // The same before the combat, which reads none of them, so the combat's
    // tables do not come on top; the side-turn goes on.
    void FreePassTables();

    // Limited countries and possible border violations.
    void BuildTblsLimitedCountries(const myList<XCountry*>& exceptions);
    void PrecalculatePossibleBorderViolationsTbl(const myList<XCountry*>& countries);
    void FillPossibleBorderViolations(myTable<bool>& out, const myList<XPOS>& starts,
                                      UNIT_ABILITY ua, int mp, const myTable<unsigned>& marks);

    // Target zones, holders and firemen.
    void PrecalculateTargetsForCountries();
    const myList<XPOS>& Get1LstTo(const XCountry* country, int range, bool mine) const;
    const myList<XPOS>& Get2LstTo(const XCountry* country, int range, bool mine) const;
    // The hexes a flight reaches within `range` hexes of one hex, in the
    // search's order; kept.
    const std::vector<XPOS>& DiscOf(const XPOS& at, int range);
    // Zone 1 or 2 of the country at the range, kept until the zones or the
    // side's limited table change.
    const ai2ZoneHalves& HalvesOf(const XCountry* country, int which, int range, bool mine);
    const myList<XUnit*>& GetMyHolders(const XCountry* country) const;
    const myList<XUnit*>& GetEnHolders(const XCountry* country) const;
    const myList<XUnit*>& GetMyFireMans(const XCountry* country) const;
    const myList<XUnit*>& GetEnFireMans(const XCountry* country) const;

    // Enemy fire and loading tables.
    void PrecalculateEnemyFire(const myList<ai2MyVirtualUnit*>& units);
    const myTable<int>& GetEnFireTbl() const { return tblEnFire; }
    const myTable<int>& GetDirectEnFireTbl() const { return tblDirectEnFire; }
    // Notes where each own unit stands and what closes the way; a unit's
    // loading table is built when first asked for (only transports' are).
    void PrecalculateMPsToLoadForMyUnits();
    void PrecalculateMPsForMyTransports();
    const myTable<int>& GetTblMPsToLoad(const XUnit* unit) const;
    // What the unit's loading table is built from (its start, ability and
    // movement points, the phase, the closed hexes' digest) as a key; equal
    // keys, equal tables. {0, 0} where GetTblMPsToLoad gives none.
    std::pair<uint64_t, uint64_t> GetLoadKey(const XUnit* unit) const;
    // A unit's loading table (filled with IMPASSABLE_COST, the start valid):
    // from every hex its step search from the start settles, at cost v plus
    // the offset (raised to a whole turn when a last step of 10 would split
    // across two), its open neighbours at that plus 10; the start at 10.
    void FillMPsToLoad(myTable<int>& t, UNIT_ABILITY ua, const XPOS& start, int M, int offset,
                       const myTable<bool>& soft)
    {
        FillLoad(t, ua, start, M, offset, soft);
    }
    const myTable<int>& GetTblMPs(const XUnit* unit) const;
    // The hexes GetTblMPs reaches, as (x + y * width, points) in the
    // table's row order; empty where it gives none.
    const std::vector<std::pair<int, int>>& GetStartsOfMPs(const XUnit* unit) const;

    // Best guerilla places of the countries with guerillas. The target
    // zones read both sides' places of untouched countries only, the
    // purchases my guerillas' places of undisclosed ones only; the pass
    // weighs just those (another country keeps the places last weighed;
    // a country once attacked or disclosed stays so).
    void PrecalculateBestGuerillaPosesForCountries();
    const myList<XPOS>& GetMyBestGuerillaPoses(const XCountry* country) const;
    const myList<XPOS>& GetEnBestGuerillaPoses(const XCountry* country) const;
    int GetTurnToMyBestGuerilla(const XCountry* country) const;
    int GetTurnToEnBestGuerilla(const XCountry* country) const;

    // Flights between my capitals and bomber targets.
    void PrecalculateMyTurnsBetweenBases();
    int GetMyTurnsBetweenBases(const XCountry* a, const XCountry* b) const;
    void PrecalculateBomdersPotentialTargets();
    const myList<XUnit*>& GetMyBomderPotentialTargets(const XCountry* country) const;

private:
    using TurnMap = std::map<unsigned, ai2TurnTable>;
    using UnitLists = myVector<myList<XUnit*>>;

    // Zones of one side and kind: [range level][country id].
    struct Zones {
        myList<XPOS> lst[RANGE_LEVELS][COUNTRY_SLOTS];
    };

    static const ai2TurnTable& Find(const TurnMap& map, unsigned key);
    // A turn table asked for by the pass: what it is searched from, kept
    // until it is first looked up (the limited table as it was then).
    struct TurnQuestion {
        myList<XPOS> starts;
        // A country's land, read in place of `starts` (it stays all game).
        const myList<XPOS>* pLand = nullptr;
        UNIT_ABILITY ua;
        int mp;
        const myTable<unsigned>* limited;
        double addend;
        // Own movement or carried, whichever is quicker.
        bool quicker;
    };
    std::map<std::pair<const TurnMap*, unsigned>, TurnQuestion> mapTurnQuestions;
    // The limited tables the questions read, with their digests.
    struct AskedLimited {
        myTable<unsigned> table;
        std::pair<uint64_t, uint64_t> digest;
    };
    std::list<AskedLimited> lstAskedLimited;
    const myTable<unsigned>* AskedLimitedOf(const myTable<unsigned>& live);
    // Asks for the table of the key (own movement, or with `trans` and the
    // transports in use the quicker of own and carried), dropping an
    // earlier answer; Lookup answers it.
    TurnQuestion& Ask(TurnMap& map, unsigned key, UNIT_ABILITY ua, int mp,
                      const myTable<unsigned>& limited, double addend, bool trans);
    void Ask(TurnMap& map, unsigned key, const myList<XPOS>& starts, UNIT_ABILITY ua, int mp,
             const myTable<unsigned>& limited, double addend, bool trans)
    {
        Ask(map, key, ua, mp, limited, addend, trans).starts = starts;
    }
    void AskLand(TurnMap& map, const XCountry* c, UNIT_ABILITY ua, int mp,
                 const myTable<unsigned>& limited, bool trans);
    const ai2TurnTable& Lookup(TurnMap& map, unsigned key);
    void ForgetQuestions();
    const ai2TurnTable& NavalTurns(TurnMap& map, const XCountry* country,
                                   const myTable<unsigned>& limited);
    // The table of the key, taken from the retired ones when there is one:
    // the turn searches rewrite every cell. Retire empties a map into them.
    ai2TurnTable& TableFor(TurnMap& map, unsigned key);
    void Retire(TurnMap& map);
    // The country of an id 1..254 that exists and is not disabled.
    XCountry* ActiveCountry(int id) const;
    // Every cost unreached but the starts', which go into the emptied heap.
    void SeedSearch(myTable<int>& shortest, const myList<XPOS>& starts);
    void SizeToMap(myTable<int>& t) const;

    // Target zones.
    void CollectFireMans(const myList<XUnit*>& units, const myTable<bool>& prohibited,
                         UnitLists& out);
    void CollectHolders(const XCountry* country, const myList<XUnit*>& en,
                        const myList<XUnit*>& my);
    void BuildZones(const XCountry* country, int range);
    // Everything a country's zones are built from (its control, capital,
    // holders, firemen, guerilla places and money neighbours), in order:
    // equal inputs build equal zones.
    void ZoneInputs(const XCountry* country, std::vector<int>& out) const;
    // Who holds each country wholly while the zones are built (no unit moves
    // meanwhile): bit 1 my side, bit 2 the enemy, by country id; each a walk
    // of the country's land asked once, not once a zone and neighbour.
    std::vector<unsigned char> vecHeld;
    bool MyHeld(const XCountry* c) const;
    bool EnHeld(const XCountry* c) const;
    // The inputs each country's zones were last built from.
    std::vector<std::vector<int>> vecZoneInputs;
    std::vector<int> vecZoneInputsScratch;
    // Each country's last build of its zones (0: none yet), and the zone
    // halves by country, zone, side and range level.
    std::vector<unsigned> vecZoneBuild;
    unsigned nZoneBuilds = 0;
    std::vector<ai2ZoneHalves> vecZoneHalves;
    // Sets the zone's edge from its cells; marks by half index, scratch.
    void EdgeOf(ai2ZoneHalves& z, int w, int h);
    std::vector<char> vecZoneMember;
    // Least trips by target key, transport ability and movement, passenger
    // movement and map cells; the least recently read goes first.
    struct KeptTrips {
        std::shared_ptr<ai2LeastTrips> trips;
        uint64_t nUsed = 0;
    };
    using TripsKey = std::tuple<uint64_t, uint64_t, int, int, int, size_t>;
    std::map<TripsKey, KeptTrips> mapTripsKept;
    uint64_t nTripsRead = 0;
    // About this many bytes of trips are kept (at least kTripsKeptLeast).
    static constexpr size_t kTripsKeptBytes = size_t{2} << 20;
    static constexpr size_t kTripsKeptLeast = 16;
    void DropOldestTrips();
    void ResetZone(myList<XPOS>& zone);
    void AddHex(myList<XPOS>& zone, const XPOS& p);
    void AddDisc(myList<XPOS>& zone, const myList<XPOS>& starts, int range);
    void AddDiscs(myList<XPOS>& zone, const myList<XUnit*>& units, int range);
    void AddLand(myList<XPOS>& zone, const XCountry* country);
    void AddMoneyBoundaries(myList<XPOS>& zone, const XCountry* country, bool mySide);

    // Enemy fire.
    void AddGuerillaThreat();

    XGameData* pGameData;
    ai2Typer* pTyper;
    ai2Util* pUtil;

    myTable<unsigned> tblMyLimited;
    myTable<unsigned> tblEnLimited;
    // Their contents' digests, taken whenever they are rebuilt.
    std::pair<uint64_t, uint64_t> digestMyLimited = ai2Digest().Get();
    std::pair<uint64_t, uint64_t> digestEnLimited = ai2Digest().Get();
    std::pair<uint64_t, uint64_t> LimitedDigest(const myTable<unsigned>& limited) const;
    // Movement points from the starts, searched straight into the table
    // (its addend 0). With `land`, the kept search of the same question
    // without steps from sea to sea: only what those steps lower is searched
    // again.
    void TurnSearch(ai2TurnTable& into, const myList<XPOS>& starts, UNIT_ABILITY ua, int mp,
                    const myTable<unsigned>& limited, int seaStep, const ai2TurnTable* land);
    std::pair<uint64_t, uint64_t> TurnKey(const myList<XPOS>& starts, UNIT_ABILITY ua, int mp,
                                          const myTable<unsigned>& limited, int seaStep) const;
    // A turn search's step onto each hex from land and from coastal sea:
    // the ability's step, or on coastal sea it cannot enter 10 from land
    // and the sea step from sea; onto a side off the map (-1) impassable.
    // Built once for each ability and sea step.
    struct SeaSteps {
        UNIT_ABILITY ua;
        int seaStep;
        // The map's cell count when made.
        size_t cells = 0;
        // Six a hex by half index, side by side: the step from the hex onto
        // its neighbour (from the coastal sea the sea step), impassable off
        // the map.
        std::vector<int> halfSteps;
        // The coastal sea hexes (half indexes), where a sea step may start.
        std::vector<uint32_t> coastal;
        // The dearest step of either kind that is not impassable.
        int maxStep = 0;
    };
    std::vector<SeaSteps> vecSeaSteps;
    // Six a hex by half index: the neighbours' half indexes, the hex's own
    // off the map (its step there is impassable); and each half index's
    // cell. For a map of nHalfSidesCells cells.
    std::vector<uint32_t> vecHalfSides;
    std::vector<uint32_t> vecHalfCells;
    size_t nHalfSidesCells = 0;
    // Builds the two from the map's neighbours (ai2StepCosts) when stale.
    void HalfSidesOf(const int* sides, size_t cells, int w);
    const SeaSteps& SeaStepsFor(UNIT_ABILITY ua, int seaStep);
    // Movement points of the turn searches by their digests, hexes only,
    // with the pass that last read each.
    struct Kept {
        ai2TurnTable table;
        unsigned nUsed = 0;
    };
    using KeptMap = std::map<std::pair<uint64_t, uint64_t>, Kept>;
    KeptMap mapTurnsKept;
    // Tables dropped from the memo, refilled by the next searches.
    std::vector<KeptMap::node_type> vecSpareKept;
    // The pass counter, and the last pass whose memo was full of its own
    // and the last pass's tables (later searches go to the scratch table
    // until the next).
    unsigned nPass = 2;
    unsigned nFullAt = 0;
    // Drops the memo's tables last read before the pass.
    void DropKeptBefore(unsigned pass);
    ai2TurnTable tblSearchScratch;
    std::vector<int32_t> vecSearchPoints;
    // The same in 16-bit codes, for a search whose points all fit.
    std::vector<int16_t> vecSearchCodes;
    // A turn search's work table at its start: the land search's cells (or
    // none reached), in 16-bit codes (the table's own, no encoding after)
    // when the cap and the dearest step keep every point within them
    // (true), else in 32 bits.
    bool SearchStart(int cap, int maxStep, const ai2TurnTable* land, size_t halves);
    ai2TurnTable& KeptFor(const std::pair<uint64_t, uint64_t>& key, size_t bound);
    // How many tables the memo keeps on this map, and how many of them at
    // most between side-turns.
    size_t KeptBound() const;
    size_t KeptBetweenTurns() const;
    Zones aMyZones1, aMyZones2, aEnZones1, aEnZones2;
    // The nodes of the zones rebuilt, taken again by the next ones: a pass
    // rebuilds every zone, and freeing and allocating their nodes one by
    // one cost more than the marking.
    myList<XPOS> lstZoneNodes;
    UnitLists vecEnHolders, vecMyHolders, vecMyFireMans, vecEnFireMans;
    UnitLists vecMyBomderTargets;

    TurnMap mapUnitTurnsToGetTrans, mapUnitTurnsToGetSelf;
    TurnMap mapMyTurnsToGetTrans, mapMyTurnsToGetSelf;
    TurnMap mapEnTurnsToGetTrans, mapEnTurnsToGetSelf;
    TurnMap mapMyNavalTurnsToGet, mapEnNavalTurnsToGet;
    TurnMap mapVUnitTurnsToGetTrans, mapVUnitTurnsToGetSelf;
    std::vector<TurnMap::node_type> vecSpareTables;

    std::map<unsigned, myList<XPOS>> mapMyBestGuerillaPoses, mapEnBestGuerillaPoses;
    std::map<unsigned, int> mapTurnToMyBestGuerilla, mapTurnToEnBestGuerilla;

    std::map<unsigned, myTable<int>> mapMPs;
    std::map<unsigned, std::vector<std::pair<int, int>>> mapMPsStarts;
    // The loading tables' questions as the pass saw them, and the tables
    // built from them so far.
    struct LoadQuestion {
        XPOS start;
        UNIT_ABILITY ua;
        int mp;
    };
    std::map<unsigned, LoadQuestion> mapLoadQuestions;
    myTable<bool> tblLoadSoft;
    // The digest of the closed hexes and the phase the loading tables read.
    std::pair<uint64_t, uint64_t> keyLoadPass{};
    bool bLoadAfterCombat = false;
    mutable std::map<unsigned, myTable<int>> mapMPsToLoad;
    // The loading and guerilla searches.
    mutable ai2StepSearch stepSearch;
    void FillLoad(myTable<int>& t, UNIT_ABILITY ua, const XPOS& start, int M, int offset,
                  const myTable<bool>& soft) const;

    myTable<bool> tblPossibleBorderViolations;
    myTable<int> tblEnFire;
    myTable<int> tblDirectEnFire;
    myTable<int> tblMyTurnsBetweenBases;
    myTable<bool> tblAreConnected;

    myHeap<PandR> heapSearch;
    mutable std::unique_ptr<ai2TransportEstimator> pEstimator;
    // Hexes (half indexes) by cost, for the turn searches.
    std::vector<std::vector<uint32_t>> vecBuckets;
    // The limited countries of a search by map index (a copy when the
    // table is not map-sized).
    const unsigned* ZoneCells(const myTable<unsigned>& limited, int w, int h);
    std::vector<unsigned> vecZoneCells;
    // Scratch: the carried turns of the transport rule.
    ai2TurnTable tblCarried;
    ai2StepCosts steps;
    myTable<int> tblShortestBV;
    myTable<unsigned> tblZoneMarks;
    unsigned nZoneStamp = 0;
    // Discs by hex and range, for the map of this size (at most 4,096).
    static constexpr size_t kDiscsKept = 4096;
    std::unordered_map<uint64_t, std::vector<XPOS>> mapDiscs;
    int nDiscsWidth = 0;
    int nDiscsHeight = 0;
    // A disc's hexes by range as offsets from its centre, in the search's
    // order, taken from the first disc clear of the map's edges.
    struct DiscShape {
        bool made = false;
        std::vector<XPOS> offsets;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        // The shape moved to `at` and the hexes beside it are on a map of w x h.
        bool Clear(const XPOS& at, int w, int h) const;
    };
    DiscShape aDiscShapes[RANGE_LEVELS];
    myTable<bool> tblIsNoProhibited, tblIsMySoftProhibited, tblIsEnSoftProhibited;
};

} // namespace Windows
