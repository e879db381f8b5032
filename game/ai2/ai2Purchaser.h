#pragma once
// Turns the money the plans hold into planned purchases: infantry on
// threatened borders, guerilla towers, combat units near the targets, and
// tanks in place of infantry where the enemy fire allows. The budgets of
// the paying countries are visited in country id order.

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "game/ai2/ai2Kinds.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class ai2Plan;
class ai2Precalculator;
class ai2Typer;
class ai2Util;
struct ai2Resource;

class ai2Purchaser {
public:
    ai2Purchaser(XGameData* gd, myTable<ai2MyVirtualUnit*>& vunits, ai2Util* util,
                 ai2Typer* typer, ai2Precalculator* precalc);

    // Infantry on the free border hexes the enemy can reach, paid from this
    // turn's money of my countries; before the distribution. `left` and
    // `spent` share the resources of `all`.
    void CoverBorders(myList<ai2MyVirtualUnit*>& vunits, myList<ai2Resource*>& left,
                      myList<ai2Resource*>& spent, const myList<ai2Resource*>& all);
    // At most one tower per plan on its target's best guerilla hex.
    void ScheduleGuerillaTowersPurchases(const myList<ai2Plan*>& plans);
    void ScheduleCombatPurchases(const myList<ai2Plan*>& plans, AI_UNIT_KIND kind);
    void SchedulePreHoldersPurchases(int& n, ai2Plan* plan, const XCountry* c,
                                     AI2_MONEY_PHASE phase);
    void ScheduleCombatPurchases(int& n, ai2Plan* plan, const XCountry* c, AI_UNIT_KIND kind,
                                 AI2_MONEY_PHASE phase);
    void PromoteBotsToTanksWhenNeeded(const myList<ai2Plan*>& plans);
    // Units of the kind with money of turns first..end-1, one at a time on the
    // paying country's hex that reaches the target zones best.
    void ScheduleDistantPurchases(const myList<ai2Plan*>& plans, AI_UNIT_KIND kind, int first,
                                  int end);
    void ScheduleDistantPurchases(int& n, ai2Plan* plan, const XCountry* c, AI_UNIT_KIND kind,
                                  int turn, AI2_MONEY_PHASE phase, bool tankCap);
    // This turn's guerilla and disclosure money, without the tank cap.
    void ScheduleSurplusPurchases(const myList<ai2Plan*>& plans, AI_UNIT_KIND kind);

private:
    // Budget per paying country, by its id.
    using Budgets = std::map<unsigned, std::pair<const XCountry*, int>>;

    // Money of the phase and of turns up to `turn`.
    Budgets CountMoney(const ai2Plan* plan, AI2_MONEY_PHASE phase, int turn = 0) const;
    // Three movement tables from a zone: own, by land transport, by sea.
    struct Reach;
    void BuildReach(Reach& r, const myList<XPOS>& zone, AI_UNIT_KIND kind,
                    const std::vector<int>& read);
    // A reverse fill from the zone under tblIsMySoftProhibited (its digest
    // `closed`), kept for the purchaser's life: countries of one plan that
    // the invasion rule treats alike ask for the same fills. Only the cells
    // `read` (indices x + y * width) are sure to hold the whole fill's cost.
    const myTable<int>& ReachFill(const myList<XPOS>& zone, UNIT_ABILITY ua, int mp, int seaCost,
                                  const std::pair<uint64_t, uint64_t>& closed,
                                  const std::vector<int>& read);
    double Score(const Reach& r, const XPOS& h, AI_UNIT_KIND kind) const;
    // The zone-weighted score of every land hex of c (in its list order)
    // for a unit of the kind bought there for the plan. The tables behind it
    // read only the real units, which stay put while the purchaser lives.
    const std::vector<double>& DistantScores(const ai2Plan* plan, const XCountry* c,
                                             AI_UNIT_KIND kind);
    // Busy hexes and the countries my units would invade on the way from c
    // to the target.
    void BuildProhibited(const XCountry* target, const XCountry* c);
    bool IsFree(const XPOS& p) const;
    bool CanStand(AI_UNIT_KIND kind, const XPOS& p) const;
    void Place(AI_UNIT_KIND kind, const XPOS& p, ai2Plan* plan, const XCountry* c,
               AI2_MONEY_PHASE phase, int turn, int& n);

    XGameData* pGameData;
    ai2Util* pUtil;
    ai2Typer* pTyper;
    ai2Precalculator* pPrecalculator;
    ai2Factory factory;
    myTable<ai2MyVirtualUnit*>& tblVUnits;
    myTable<bool> tblIsMySoftProhibited;
    // The paying country's land, marked with nSrcMark for the call.
    myTable<unsigned> tblIsSrc;
    unsigned nSrcMark = 0;
    // By plan id, paying country id and kind.
    std::map<std::tuple<unsigned, unsigned, int>, std::vector<double>> mapDistantScores;
    // A fill stopped once the cells its first reader needed were settled;
    // `whole` once it ran to its end.
    struct KeptFill {
        myTable<int> table;
        bool whole = false;
    };
    // The reach fills by the digest of their question.
    std::map<std::pair<uint64_t, uint64_t>, KeptFill> mapReachFills;
    // Whether the kept fill holds the whole fill's cost at every cell read.
    static bool Settled(const KeptFill& kept, const std::vector<int>& read);
};

} // namespace Windows
