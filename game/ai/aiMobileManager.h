#pragma once
// Decides which own units ride in which land transport of a plan, whether
// a plan wants more transports and where a new one should be bought.
// Short-lived; the estimates change nothing but their scratch tables.

#include <map>
#include <vector>

#include "game/ai/aiTypes.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XLogicMap;
class aiEnForces;
class aiMyMobileGroup;
class aiMyUnit;
class aiPlan;
class aiTurnsMemo;

class aiMobileManager {
public:
    aiMobileManager(XLogicMap* map, const myTable<bool>& prohibited, const myTable<bool>& soft)
        : pMap(map), tblProhibited(prohibited), tblSoft(soft)
    {
    }

    // Fills the plan's transports with the passengers that gain most.
    void RemanMobileGroups(aiPlan* plan, double threshold) const;
    aiMyUnit* GetBestPassanger(const aiMyMobileGroup* transport, const myList<aiMyUnit*>& candidates) const;
    // The gain of carrying the transport's passengers, and `extra` when given.
    double GetEst(const aiMyMobileGroup* transport, aiMyUnit* extra) const;
    bool IsMobileSaturated(const aiPlan* plan, double threshold) const;
    // The gain of a transport that is already at the unit.
    double GetEst(const aiPlan* plan, const aiMyUnit* unit, double threshold) const;
    // The gain of a new transport bought on a hex of `starts`.
    double GetEst(const aiPlan* plan, const myTable<bool>& starts, const aiMyUnit* unit, double threshold) const;
    XPOS GetPosForNewTransport(const aiPlan* plan, const myList<const XCountry*>& bases, aiEnForces* enemies,
                               const myTable<bool>& enProhibited);

private:
    struct Level {
        int level = -1;
        int unitCost = 0;
        int transportCost = 0;
    };
    // The transport's way to its first passenger and that passenger's level.
    // `searched` tells whether the level is known yet (the way alone is
    // enough to choose whom an empty transport weighs).
    struct FirstLeg {
        int cost = 0;
        XPOS pickUp;
        Level level;
        bool searched = false;
    };
    FirstLeg GetFirstLeg(const aiPlan* plan, const aiMyUnit* transport, const aiMyUnit* first, bool withLevel) const;
    void SearchFirstLevel(const aiPlan* plan, const aiMyUnit* transport, const aiMyUnit* first, FirstLeg& leg) const;
    // The same, kept for the transport and the passenger while estimates are kept.
    FirstLeg KeptFirstLeg(const aiPlan* plan, const aiMyUnit* transport, const aiMyUnit* first,
                          bool withLevel = true) const;
    // The first goal level the transport reaches from `from` clearly
    // sooner than the next one; level -1 when none up to 14.
    Level SearchLevel(const aiPlan* plan, const aiMyUnit* unit, const aiMyUnit* transport, const XPOS& from,
                      const myTable<bool>& allowed, int nextLevel, bool widenUnit, myTable<bool>& unitTbl) const;
    // Turns a new land transport needs from `from` to the unit's goals.
    bool SearchPlanLevel(const aiPlan* plan, const aiMyUnit* unit, const XPOS& from, const myTable<bool>& allowed,
                         int& level, double& tU, double& tT) const;
    // A new transport's way from the hexes it may be bought on to the unit.
    struct NewLeg {
        double turns = 0.0;
        XPOS pickUp;
    };
    bool GetNewLeg(const myTable<bool>& starts, const aiMyUnit* unit, NewLeg& leg) const;
    double GetEst(const aiPlan* plan, const NewLeg& leg, const aiMyUnit* unit, double threshold) const;
    int TransportPath(const XPOS& from, const myTable<bool>& goals, const myTable<bool>& table, bool skipStart,
                      myList<PandR>* path) const;
    void CandidatesOf(const aiPlan* plan, myList<aiMyUnit*>& out) const;
    // The transport's way from `from` over `table` to within a hex of each
    // unit, as the path search to it costs it (IMPASSABLE_COST past `b`):
    // one fill for all, kept by `key` and the unit while estimates are kept.
    void WaysTo(const aiMyUnit* transport, const XPOS& from, int b, const myTable<bool>& table,
                std::vector<int> key, const myList<aiMyUnit*>& units, std::vector<int>& costs) const;
    // The candidates the transport weighs: while it is empty, the few it
    // reaches cheapest; with a passenger, the few nearest the first one's
    // pick-up (a far one seldom gains, and each costs a level search).
    void WeighedOf(const aiMyMobileGroup* transport, const myList<aiMyUnit*>& candidates,
                   myList<aiMyUnit*>& out) const;
    // GetEst while RemanMobileGroups runs, kept by what it reads: the
    // tables, the plan's goals and the units' state; in the util's memo
    // while the model stands still, else for the one call.
    double KeptEst(const aiMyMobileGroup* transport, aiMyUnit* extra) const;
    void StartKeeping(const aiPlan* plan) const;

    XLogicMap* pMap;
    const myTable<bool>& tblProhibited;
    const myTable<bool>& tblSoft;
    mutable aiTurnsMemo* pMemo = nullptr;
    mutable bool bKeepEst = false;
    mutable bool bKeepInMemo = false;
    mutable std::vector<int> estPrefix;
    mutable std::map<std::vector<int>, double> keptEst;
    mutable std::map<std::vector<int>, FirstLeg> keptFirstLegs;
    mutable std::map<std::vector<int>, int> keptWays;
    mutable myTable<int> tblWays;
};

} // namespace Windows
