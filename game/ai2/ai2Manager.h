#pragma once
// The strategist of the second computer player. Each management pass throws
// away the last plans, refreshes the precalculator, makes one plan per
// country, chooses the hidden allies to disclose, lists both sides' money and
// distributes units, money and planned purchases over the plans. It also
// remembers which plan each own unit served and saves the plans.

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/ai2/ai2Kinds.h"
#include "game/ai2/ai2Plan.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class XStream;
class XUnit;
class ai2Plan;
class ai2Precalculator;
class ai2Typer;
class ai2Util;
struct ai2MyVirtualUnit;
struct ai2Resource;

// The best and the second best of a row of values, each above 0 (0 when
// none), and the first index holding the best: what the distribution scores
// an item by.
struct ai2TopTwo {
    double best = 0.0, second = 0.0;
    size_t plan = 0;
    void Rank(const double* row, size_t n);
    // Entry y of the row was `was` and is now row[y]: the same as Rank
    // again, without the pass over the row where the change allows.
    void Change(size_t y, double was, const double* row, size_t n);
};

class ai2Manager {
public:
    ai2Manager(XGameData* gd, ai2Util* util, ai2Typer* typer, ai2Precalculator* precalc);
    ~ai2Manager();
    ai2Manager(const ai2Manager&) = delete;
    ai2Manager& operator=(const ai2Manager&) = delete;

    // One management pass.
    void Proceed();
    // One new plan per present, enabled country, in ascending id order.
    void CreatePlans(myList<ai2Plan*>& plans) const;
    const myList<ai2Plan*>& GetPlans() const { return lstPlans; }
    // Frees the plans' tables once the side's turn is made.
    void ReleasePlanTables();
    // The virtual units of every plan, all money phases.
    void GetMyVUnits(myList<ai2MyVirtualUnit*>& out) const;
    // The virtual units of the phase are bought: they leave their plans and
    // the busy-hex table.
    void ReleaseBoughtVUnits(AI2_MONEY_PHASE phase);
    // The plan each own unit served at the start of the last pass; 0 for none.
    unsigned GetRememberedPlan(const XUnit* unit) const;
    const myTable<ai2MyVirtualUnit*>& GetVUnitsTbl() const { return tblVUnits; }
    // Report lines and unit labels of the plans (nothing in a simulation).
    void ShowInfo() const;

    // The plans: count, then per plan its id and its record. Load leaves no
    // plan and answers false when the stream is short or names a country or
    // a count the game cannot have.
    void Save(XStream& s) const;
    bool Load(XStream& s);
    // No plans and no memory: a player that starts afresh.
    void Forget();

    // Disclosure of hidden allies.
    void GetCountriesToDisclose(myList<XCountry*>& out) const;
    void GetSafeCountriesForDisclosure(myList<XCountry*>& safe) const;
    void GetCountriesForUrgentDisclosure(myList<XCountry*>& urgent, myList<XCountry*>& other,
                                         const myList<XCountry*>& safe) const;
    // Called with a non-empty list; removes and answers the best.
    XCountry* GetMostUsableCountryForDisclosure(myList<XCountry*>& candidates) const;

    // Resources and their distribution. The distribution hands items to the
    // plans and removes them from the two lists; the caller frees the rest.
    void GetAllResources(myList<ai2Resource*>& out, const myList<XCountry*>& disclosed) const;
    double PreliminaryDistributeResources(const myList<ai2Plan*>& plans,
                                          myList<ai2Resource*>& resources,
                                          myList<ai2MyVirtualUnit*>& vunits) const;

    // Transports: empty ones go to the plans that gain most; new ones are
    // bought with the plans' free money or in place of their least useful
    // planned combat units.
    void DistributeTransports();
    void DistributeNewTransports(int turn, AI2_MONEY_PHASE phase);
    // Whether the side may plan one more land transport for the turn.
    bool RoomForLandTransport(int turn) const;
    // Drops from the unit's territory the hexes promised to a unit bought
    // no later.
    void DisableBusyHexes(ai2MyVirtualUnit* v) const;
    // Hexes enemy units cannot enter: immobile enemies, disabled and virgin
    // countries.
    void BuildEnProhibitionTable(myTable<bool>& table) const;

private:
    class Distribution;
    // Keeps the zone turns of units and resources while it lives.
    class TrialMemoScope {
    public:
        explicit TrialMemoScope(const ai2Manager& m);
        ~TrialMemoScope();
        TrialMemoScope(const TrialMemoScope&) = delete;
        TrialMemoScope& operator=(const TrialMemoScope&) = delete;

    private:
        const ai2Manager& m;
        bool bOwner;
    };

    void FreePlans();
    // The unit goes: its hex is no longer promised.
    void ForgetHex(const ai2MyVirtualUnit* v);
    // A hex promised to several units keeps the one bought first, which is
    // the one that makes it busy for the others.
    void PromiseHex(ai2MyVirtualUnit* v);
    // No unit stands on the hex and none bought no later than v is promised it.
    bool IsFreeFor(const XPOS& p, const ai2MyVirtualUnit* v) const;
    void Remember();
    // Plans made, resources listed with the countries counted as disclosed,
    // and distributed; the answer is the distribution's value.
    double Trial(myList<ai2Plan*>& plans, const myList<XCountry*>& disclosed) const;
    void FindSafeCountriesForDisclosure(myList<XCountry*>& safe) const;
    void SafetySweep(myList<XCountry*>& safe, myVector<bool>& candidate) const;
    void AddTrialMoney(ai2Plan* plan, bool candidate, myList<ai2Resource*>& resources) const;
    int Revenue(const XCountry* c, int turn) const;
    void AddResources(myList<ai2Resource*>& out, int n, COLOR owner, const XCountry* c,
                      AI2_MONEY_PHASE phase, int ready, int turn) const;
    XCountry* ActiveCountry(int id) const;
    struct Offer;
    // The value of buying the kind in the country for each plan; false when
    // the country cannot gather its price. A cell whose bound cannot pass
    // `best` (the sweep's highest value so far) is not weighed: `weighed`
    // says which were, and `best` rises with them.
    bool EvaluateNewTransport(AI_UNIT_KIND kind, const XCountry* c, int turn,
                              AI2_MONEY_PHASE phase, std::vector<double>& row,
                              std::vector<bool>& weighed, double& best, Offer& offer);
    void BuyNewTransport(AI_UNIT_KIND kind, const XCountry* c, ai2Plan* plan, int turn,
                         AI2_MONEY_PHASE phase, const Offer& offer, double value);

    myList<ai2Plan*> lstPlans;
    // Own empty transports are weighed for every plan before the combat;
    // after it, in the same side-turn, those still empty go to the plans
    // they were given then, in the same order, unweighed. Transport id and
    // plan id (0: none gained from it), and the turn.
    std::vector<std::pair<unsigned, unsigned>> vecTransportsGiven;
    int nTransportsGivenTurn = -1;
    // Plan id by own unit id.
    std::map<unsigned, unsigned> mapUnitPlanID;
    XGameData* pGameData;
    ai2Util* pUtil;
    ai2Typer* pTyper;
    ai2Precalculator* pPrecalculator;
    myTable<ai2MyVirtualUnit*> tblVUnits;
    // The zone turns (with and without transports) of units and resources
    // for each plan, kept while the disclosure trials run: every trial reads
    // the same tables. Keyed by plan, item kind and id; never iterated.
    using ZoneTurnsPair = std::pair<ai2Plan::ZoneTurns, ai2Plan::ZoneTurns>;
    mutable std::unordered_map<std::uint64_t, ZoneTurnsPair> mapTrialTurns;
    mutable bool bTrialMemo = false;
    // The countries the side-turn's first pass found safe for disclosure,
    // by id, and the turn it was.
    mutable std::vector<unsigned> vecSafeFirstPass;
    mutable int nSafeTurn = -1;
};

// Frees the plans of a list when it goes.
class ai2PlanList : public myList<ai2Plan*> {
public:
    ai2PlanList() = default;
    ~ai2PlanList();
    ai2PlanList(const ai2PlanList&) = delete;
    ai2PlanList& operator=(const ai2PlanList&) = delete;
};

} // namespace Windows
