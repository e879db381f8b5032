#pragma once
// The second computer player's combat phase: one record per own and enemy
// unit, the hexes own units must avoid, the damage the enemy can deal to
// every hex next turn, a desirability table per own unit; transports drive
// their groups, the move search moves the others, the fire distribution
// picks targets and the phase issues the shots.

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "game/ai2/ai2HexTable.h"
#include "game/ai2/ai2ReverseFill.h"
#include "game/ai2/ai2TransportEstimator.h"
#include "include/helpers.h"

namespace Windows {

class XBasicCmd;
class XGameData;
class XLogicMap;
class XUnit;
class ai2Manager;
class ai2Map;
class ai2Plan;
class ai2Precalculator;
class ai2StepSearch;
class ai2TransportEstimator;
class ai2Typer;

// One own unit in combat. The path holds the unit's planned steps; its
// first entry is where the unit stood when combat began (or where the
// transport tactics last put it).
struct ai2TacticMyUnit {
    static const int MAX_PASSENGERS = 4;
    static const int PATH_SIZE = 7;

    XUnit* pUnit = nullptr;
    ai2Plan* pPlan = nullptr;
    int nPassengers = 0;
    int aPassengers[MAX_PASSENGERS] = {-1, -1, -1, -1};
    int nCarrier = -1;
    int nStep = 0;
    XPOS aPath[PATH_SIZE];
    int aMP[PATH_SIZE] = {};
    int nTarget = -1;
    // Shared by the copies the move search makes.
    std::shared_ptr<ai2HexTable<double>> pTblDes;
    int bTransportDone = 0;
    // 0: the move search moves it; -1: the transport tactics do.
    int nGroup = 0;

    const XPOS& Pos() const { return aPath[nStep]; }
};

// One enemy unit.
struct ai2TacticEnUnit {
    XUnit* pUnit = nullptr;
};

class ai2Tactic {
public:
    ai2Tactic();
    virtual ~ai2Tactic();
    ai2Tactic(const ai2Tactic&) = delete;
    ai2Tactic& operator=(const ai2Tactic&) = delete;

    // Once per turn, before the combat phase.
    int Initialize(XGameData* gameData, ai2Typer* typer, ai2Precalculator* precalculator);
    // The whole combat phase.
    int HandleCombatPhase(const myList<ai2Plan*>& plans, ai2Manager* manager);

    void CalcDesirability(myList<ai2Plan*> plans);
    int BuildProhibitedTbl(myList<ai2Plan*> plans);
    void RecalculateEnDamage(myTable<bool>& enProhibited);
    void UpdateDesirability();
    // Transport tactics for the transport of record `index`.
    void CalcTransportDes(int index, ai2Plan* plan);
    void ExecuteOrders();
    void FreeCombatData();

    const myVector<ai2TacticMyUnit>& GetMyUnits() const { return vecMyUnits; }
    const myVector<ai2TacticEnUnit>& GetEnUnits() const { return vecEnUnits; }
    const myTable<int>& GetEnDamage() const { return tblEnDamage; }
    const myTable<bool>& GetProhibited() const { return tblProhibited; }
    // The sea map, built when first asked for: the combat reads none of it.
    const ai2Map* GetSeaMap() const;

private:
    class Transport;

    int CountPlannedUnits(const myList<ai2Plan*>& plans) const;
    void FillRecord(int i, XUnit* unit, ai2Plan* plan);
    void LinkTransportGroups(ai2Plan* plan, int first, int end);
    int FindRecord(const XUnit* unit, int first, int end) const;
    // Whether my units may go onto a hex of the country (off the coastal
    // sea, where they always may).
    bool AllowedIn(const XCountry* c) const;
    void CloseUnplannedUnits();
    void RefreshUnitAt();
    void TransportPass();
    void FillDesirability(ai2TacticMyUnit& rec);
    bool Valid(const XPOS& p) const;

    myVector<ai2TacticMyUnit> vecMyUnits;
    myVector<ai2TacticEnUnit> vecEnUnits;
    myTable<int> tblMyUnitAt;
    myTable<bool> tblProhibited;
    myTable<bool> tblEnProhibited;
    myTable<int> tblEnDamage;
    // The hexes an enemy's fire reaches next turn are marked with its own
    // number while its damage is added, so each hex counts once.
    std::vector<uint32_t> vecFireMark;
    uint32_t nFireMark = 0;
    mutable ai2Map* pSeaMap = nullptr;
    XGameData* pGameData = nullptr;
    XLogicMap* pLogicMap = nullptr;
    ai2Manager* pManager = nullptr;
    ai2Typer* pTyper = nullptr;
    ai2TransportEstimator* pTransportEstimator = nullptr;
    // The passengers' reach for their loading tables, made when first used.
    std::unique_ptr<ai2StepSearch> pLoadSearch;
    // A transport's estimator answer by its record, for the next transport
    // pass while the prohibited hexes stay and neither the transport nor
    // its passengers moved: it reads nothing else that changes in the
    // combat.
    struct Prepared {
        const ai2Plan* plan = nullptr;
        std::vector<int> key;
        ai2TransportUnitStruc question;
    };
    std::map<int, Prepared> mapPrepared;
    // A transport's distances to its last starts by its record, kept from
    // pass to pass while the prohibited hexes stay: carried on as far as
    // its moves read. The table serves the abilities the fill does not.
    struct Driven {
        ai2ReverseFill fill;
        myTable<int> distance;
    };
    std::map<int, Driven> mapDriven;
    // A walking passenger's distances to its pick-up ring by its record,
    // where the logic map's fill would run to its end: kept while the
    // prohibited hexes stay.
    std::map<int, ai2ReverseFill> mapWalkers;
    // The steps the fills read; the target fills' scratch.
    ai2FillSteps fillSteps;
    ai2ReverseFill targetFill;
    // A plan's distances to its target carried on with a movement from its
    // table, by table, ability and movement: every unit of the kind reads
    // the same while the prohibited hexes stay.
    std::map<std::tuple<const myTable<int>*, int, int>, myTable<int>> mapTargetFills;
};

} // namespace Windows
