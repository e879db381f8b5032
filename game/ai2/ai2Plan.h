#pragma once
// One target country as the second computer player sees it for one
// management pass: the units, money and planned purchases counted for it on
// both sides, the estimated forces and holders, the priorities, and the
// efficiency, usability and support need the other modules ask of it.

#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "game/ai2/ai2Kinds.h"
#include "game/ai2/ai2TurnTable.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class XStream;
class XUnit;
class ai2LeastTrips;
class ai2Precalculator;
struct ai2ZoneHalves;
class ai2Typer;
class ai2Util;
struct ai2MyVirtualUnit;
struct ai2Resource;

// The transport factor of the usability formulas.
extern const double dTransK;
// The chance that a transport carries a unit worth x: x / 2 below 1, else 0.
double GetProbabilityOfTransporting(double x);

// An own transport and the passengers chosen for it.
struct ai2TransportGroup {
    XUnit* pTransport = nullptr;
    myList<XUnit*> lstPassangers;
};

class ai2Plan {
public:
    ai2Plan(XCountry* target, XGameData* gd, ai2Util* util, ai2Typer* typer,
            ai2Precalculator* precalc);
    // Frees the plan's resources and virtual units.
    ~ai2Plan();
    ai2Plan(const ai2Plan&) = delete;
    ai2Plan& operator=(const ai2Plan&) = delete;

    unsigned GetID() const;
    XCountry* GetTarget() const { return pTarget; }

    double GetMyPriority() const { return dMyPriority; }
    double GetEnPriority() const { return dEnPriority; }
    double GetPriority(COLOR c) const;
    double GetEstMyForces() const { return dEstMyForces; }
    double GetEstEnForces() const { return dEstEnForces; }
    double GetEstMyHolders() const { return dEstMyHolders; }
    double GetEstEnHolders() const { return dEstEnHolders; }
    double GetEstMyForces(AI_UNIT_KIND kind) const;
    double CalculateMyPriority(bool disclosed) const;
    double CalculateEnPriority(bool disclosed) const;
    // The disclosure search decided to disclose the target.
    void TargetWillBeDisclosed();

    double GetMySupportNeed() const;
    double GetEnSupportNeed() const;
    double GetSupportNeed(COLOR c) const;

    const myList<XPOS>& Get1LstTo(AI_UNIT_KIND kind, bool mine) const;
    const myList<XPOS>& Get2LstTo(AI_UNIT_KIND kind, bool mine) const;
    double GetEfficiencyOf(AI_UNIT_KIND kind, bool mine, const ai2TurnTable& turns) const;
    // The efficiencies of the least turns to each of the two target zones,
    // which the plan weighs by its zone weight.
    struct ZoneTurns {
        double e1 = 0.0, e2 = 0.0;
    };
    ZoneTurns GetZoneTurns(AI_UNIT_KIND kind, bool mine, const ai2TurnTable& turns) const;
    // The limited-country tables changed: the zone hexes that count are
    // asked for again.
    void ForgetZoneCells();
    // Frees the movement and closed-hex tables, as a plan read back from a
    // save has them; a pass's plan builds them again.
    void ReleaseTables();
    double GetEfficiencyOf(const ZoneTurns& z) const;
    double GetEfficiency(const XUnit* unit, bool transports) const;
    double GetUsability(const XUnit* unit) const;
    double GetUsability(const ai2Resource* r) const;
    // The same from the zone turns with and without transports.
    double GetUsability(const XUnit* unit, const ZoneTurns& withT, const ZoneTurns& alone) const;
    double GetUsability(const ai2Resource* r, const ZoneTurns& withT, const ZoneTurns& alone) const;
    // The tables the usability of a unit or a resource reads.
    const ai2TurnTable& TurnsOf(const XUnit* unit, bool transports) const;
    const ai2TurnTable& TurnsOf(const ai2Resource* r, bool transports) const;
    // Resources of turn -1 count only for the plan against their country.
    bool Counts(const ai2Resource* r) const;
    double GetUsability(const ai2MyVirtualUnit* v) const;

    void Add(XUnit* unit);
    // The plan owns what it is given.
    void Add(ai2Resource* r);
    void Add(ai2MyVirtualUnit* v);
    // Unlinks without freeing; the caller takes it back.
    void Remove(ai2MyVirtualUnit* v);
    int GetMyResources(const XCountry* country, int turn, AI2_MONEY_PHASE phase) const;
    // Spends (and frees) n own resources, counting them into the unit's
    // spent money.
    void SpendResources(ai2MyVirtualUnit& forUnit, int n, const XCountry* country, int turn,
                        AI2_MONEY_PHASE phase);
    // MPH_ALL gives all.
    void GetMyVUnits(myList<ai2MyVirtualUnit*>& out, AI2_MONEY_PHASE phase) const;
    // Unlinks and frees the virtual units of the phase (they are bought).
    void RemoveMyVUnits(AI2_MONEY_PHASE phase);
    // The least usable planned combat unit bought in the country in the
    // phase with money up to the turn; 10000 and none when there is none.
    double GetLeastUsableVCmbUnit(ai2MyVirtualUnit*& out, const XCountry* country, int turn,
                                  AI2_MONEY_PHASE phase) const;

    // What a unit brings when it reaches the target in the given turns.
    double GetMyAbsUsability(const XUnit* unit, double turns) const;
    double GetMyAbsUsability(const ai2MyVirtualUnit* v, double turns) const;
    // 0 until set.
    double GetGuaranteedAbsUsability(const XUnit* unit) const;
    double GetGuaranteedAbsUsability(const ai2MyVirtualUnit* v) const;
    void SetGuaranteedAbsUsability(const XUnit* unit, double value);
    void SetGuaranteedAbsUsability(const ai2MyVirtualUnit* v, double value);
    // Every own unit is worth at least what it brings in 10 turns (11 after
    // combat; a planned unit its ready turn more).
    void UpdateGuaranteedAbsUsabilityWithoutTransports();
    // Movement points from every hex to the target zones, per kind. The
    // hexes closed on the way are taken now; a kind's table is filled when
    // it is first read (the terrain and the zones stay as they are while
    // the plan lives).
    void BuildTblsMPsToTarget();
    const myTable<int>& GetTblMPsToTarget(AI_UNIT_KIND kind) const;
    // That table's contents' key, hashed once a fill.
    std::pair<uint64_t, uint64_t> GetTblMPsToTargetKey(AI_UNIT_KIND kind) const;
    // Turns each passenger needs to the target with the transport (0.5
    // added); the virtual form also gives the hex to buy the transport on,
    // and gives no turns when every answer is known to reach `giveUpAt`
    // (the transport's movement points) before the search ends; so does
    // the real one.
    myList<double> GetMyTurnsToTarget(const XUnit* transport, const myList<XUnit*>& passengers,
                                      int giveUpAt = 0) const;
    myList<double> GetMyTurnsToTarget(const ai2MyVirtualUnit* transport,
                                      const myList<XUnit*>& passengers, XPOS& start,
                                      int giveUpAt = 0) const;
    // Own combat units not aboard.
    void GetMyCombatUnits(myList<XUnit*>& out) const;
    // Of those, the ones a transport can speed up: they move, and alone
    // they are slower than the phase's fast pace.
    void GetMyCarriableUnits(myList<XUnit*>& out) const;
    // Chooses passengers for the transport; their total absolute usability.
    double GetBestPassangers(myList<XUnit*>& passengers, const XUnit* transport) const;
    // A planned transport's choice stops once the gain it can still reach
    // is no more than `beaten`: then `stopped` is set and the total is
    // what was chosen so far.
    static constexpr double NO_BOUND = -1e300;
    double GetBestPassangers(myList<XUnit*>& passengers, const ai2MyVirtualUnit* transport,
                             double beaten = NO_BOUND, bool* stopped = nullptr) const;
    // What the transport adds to the plan.
    double GetMyTransportUsability(const XUnit* transport) const;
    double GetMyTransportUsability(const ai2MyVirtualUnit* transport) const;
    // The same, or false when the passenger choice shows it cannot add
    // more than `beaten` (then nothing is kept in the memo).
    bool GetMyTransportUsabilityAbove(const ai2MyVirtualUnit* transport, double beaten,
                                      double& gain) const;
    // At least what the planned transport adds, without a convoy search:
    // its best passengers, each at the fewest turns any convoy gives it.
    // `scale`: the size of the terms summed, for the rounding of the total.
    double GetMostTransportUsability(const ai2MyVirtualUnit* transport, double& scale) const;
    // Commits the transport's best passengers; a planned transport is put
    // on the hex its route starts from.
    void UpdateGuaranteedAbsUsabilityForBestPassangers(const XUnit* transport);
    void UpdateGuaranteedAbsUsabilityForBestPassangers(ai2MyVirtualUnit* transport);
    // One group per own transport of the plan.
    void GetMyTransportGroups(myList<ai2TransportGroup>& out) const;
    // Transports are planned unless the target is my open ally, or untouched
    // and too strong.
    void UpdateTransportAcceptance();
    // Own units may enter the target in combat.
    void UpdateInvasionPermission();

    const myList<XUnit*>& GetMyUnits() const { return lstMyUnits; }
    const myList<XUnit*>& GetEnUnits() const { return lstEnUnits; }
    // The ids of the units above: they stay readable after a unit dies.
    const std::vector<unsigned>& GetMyUnitIDs() const { return vecMyUnitIDs; }
    const std::vector<unsigned>& GetEnUnitIDs() const { return vecEnUnitIDs; }
    const myList<ai2Resource*>& GetMyResourceList() const { return lstMyResources; }
    const myList<ai2Resource*>& GetEnResourceList() const { return lstEnResources; }
    double GetControl() const { return dControl; }
    double GetZoneWeight() const { return dZoneWeight; }

    // The ids of the own and the enemy units (big-endian, as the whole state).
    void Save(XStream& s) const;
    // False on a short stream or a count beyond the bound; the lists then
    // hold what was read.
    bool Load(XStream& s);

    double dMyRealization = 1.0;
    double dEnRealization = 1.0;
    bool bInvasionPermitted = false;
    bool bTransportAccepted = false;

private:
    void EstimateHolders();
    // Contribution (when disclosed) and revenue, as the priorities count them.
    double Earnings(bool disclosed) const;
    // At least 1, and 15 for a country of either victory list.
    double Floored(double p) const;
    double SupportShape(double A, double D, double lo, double hi) const;
    double Usability(double priority, double withTransports, double alone, double p) const;

    XGameData* pGameData;
    ai2Util* pUtil;
    ai2Typer* pTyper;
    ai2Precalculator* pPrecalculator;
    XCountry* pTarget;
    myList<XUnit*> lstMyUnits;
    myList<XUnit*> lstEnUnits;
    std::vector<unsigned> vecMyUnitIDs;
    std::vector<unsigned> vecEnUnitIDs;
    myList<ai2Resource*> lstMyResources;
    myList<ai2Resource*> lstEnResources;
    myList<ai2MyVirtualUnit*> lstMyVUnits;
    double dMyPriority = 1.0;
    double dEnPriority = 1.0;
    double dControl = 0.5;
    double dZoneWeight = 0.5;
    double dEstMyForces = 0.0001;
    double dEstEnForces = 0.0001;
    double dEstMyHolders = 0.0001;
    double dEstEnHolders = 0.0001;
    // Who holds the target, as the pass found it.
    bool bMyTotalControl = false;
    bool bMixedControl = false;
    // Guaranteed absolute usability of own units and virtual units, by id.
    std::map<unsigned, double> mapAbsUsability;
    std::map<unsigned, double> mapVAbsUsability;
    // The transport chosen for each passenger, by unit id.
    std::map<unsigned, unsigned> mapTransportOf;
    void FillTblMPsToTarget(int kind) const;
    mutable myTable<int> tblMPsToTarget[AI_UNIT_KIND_COUNT];
    mutable bool abMPsFilled[AI_UNIT_KIND_COUNT] = {};
    // 1 + the earlier kind whose table a kind shares; 0: its own.
    mutable int anMPsSharedWith[AI_UNIT_KIND_COUNT] = {};
    // Each table's key since its last fill.
    mutable std::pair<uint64_t, uint64_t> aMPsKey[AI_UNIT_KIND_COUNT] = {};
    mutable bool abMPsKeyed[AI_UNIT_KIND_COUNT] = {};
    bool bMPsBuilt = false;
    myTable<bool> tblClosedForMPs;
    // An earlier kind that moves and reaches the target zones alike, or -1.
    int SameReach(AI_UNIT_KIND kind) const;
    // The passengers' gain over what they are worth without the transport.
    template <class Transport>
    double TransportGain(const Transport* transport) const;
    // Hexes my units may not use on the way to the target (from anywhere,
    // and from a paying country by its id), as the pass found them.
    const myTable<bool>& ClosedOnTheWay() const;
    const myTable<bool>& ClosedOnTheWayFrom(const XCountry* c) const;
    mutable myTable<bool> tblClosed;
    mutable bool bClosedBuilt = false;
    mutable std::map<unsigned, myTable<bool>> mapClosedFrom;
    double LeastTurns(int which, AI_UNIT_KIND kind, bool mine,
                      const ai2TurnTable& turns) const;
    // The precalculator's zone hexes that count, by zone (1 or 2), side and
    // range level, as first asked for in the pass.
    static const int ZONE_LEVELS = 7;
    mutable const ai2ZoneHalves* aZoneHalves[2][2][ZONE_LEVELS] = {};
    // What a planned transport adds, by what its passengers' choice reads of
    // it: kind, country, ready turn, the free hexes it may start on and the
    // game phase. Dropped whenever the plan's units, their guaranteed
    // usability, its priority or its tables change.
    using GainKey = std::tuple<int, unsigned, int, int, std::vector<std::pair<int, int>>>;
    mutable std::map<GainKey, double> mapVTransportGain;
    // FillLeastTrips of the movement tables to the target, by (transport
    // kind, passenger kind), from the precalculator's kept trips; dropped
    // with those tables.
    mutable std::map<std::pair<int, int>, std::shared_ptr<ai2LeastTrips>> mapLeastTrips;
    ai2LeastTrips& LeastTrips(AI_UNIT_KIND transport, AI_UNIT_KIND passenger) const;
    // The fewest turns a convoy search gives a passenger of the kind, for
    // a transport of `transport` starting from the cells (map index,
    // movement points spent there), and never under `fewest`.
    struct TurnsFloor {
        AI_UNIT_KIND transport;
        double fewest;
        std::vector<std::pair<int, int>> starts;
        double of[AI_UNIT_KIND_COUNT];
        bool known[AI_UNIT_KIND_COUNT] = {};
    };
    double FewestTurns(TurnsFloor& floor, AI_UNIT_KIND passenger) const;
    // A planned transport starts on the free hexes of its country at its
    // ready turn's points, no answer under one turn less.
    TurnsFloor FloorOf(const ai2MyVirtualUnit* transport) const;
    // Each own combat unit a transport may carry and its most: its
    // usability at its fewest turns (a little above) over what it is
    // guaranteed. The answer is the size of the terms, for rounding.
    double PassengerTerms(std::vector<std::pair<const XUnit*, double>>& terms,
                          TurnsFloor& floor) const;
};

} // namespace Windows
