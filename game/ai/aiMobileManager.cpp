/*
 * Works out which units of a plan gain from a ride, seats them on its transports and finds a hex
 * for a new one. RemanMobileGroups does the seating: WeighedOf narrows the passengers, KeptEst
 * scores each pairing through GetEst, and GetEst relies on KeptFirstLeg and SearchLevel. Results
 * are kept only while that loop runs, between StartKeeping and its return, apart from those in the
 * shared memo. IsMobileSaturated and GetPosForNewTransport score a transport that does not exist
 * yet, through SearchPlanLevel. Many scratch tables are static, so the estimates must not run
 * concurrently.
 */
#include "game/ai/aiMobileManager.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Shared/Elements/QVAssert.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiMyMobileGroup.h"
#include "game/ai/aiPlan.h"
#include "game/ai/aiTurnsMemo.h"
#include "game/ai/aiTyper.h"
#include "game/ai/aiUnit.h"
#include "game/ai/aiUtil.h"
#include "game/rules/CellHash.h"
#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

// Level searches try 0 to 14. A second passenger for whom none fits is counted at 15, which
// divides its value by 16.
const int LAST_LEVEL = 14;
// A transport's way to a passenger dearer than this makes it worth
// nothing: the searches for it stop there.
const int FAR_LEG = 500;
// First passengers weighed for an empty transport.
const size_t FIRST_PASSENGERS = 16;
// Second passengers weighed for a transport that carries one.
const size_t SECOND_PASSENGERS = 8;
// Units weighed for a new transport's place.
const size_t NEW_TRANSPORT_UNITS = 4;

// With no goal hex no search can end: the cost is known without one.
template <class Search>
int IfAnyGoal(const myTable<bool>& goals, myList<PandR>& path, Search search)
{
    // The scan needs the table's cells to lie in one block of single bytes, with true stored as 1.
    // An empty table is caught first, as it has no cell to take the address of.
    const size_t n = static_cast<size_t>(goals.width()) * static_cast<size_t>(goals.height());
    if (n == 0 || !std::memchr(&goals(0, 0), true, n)) {
        path.clear();
        return IMPASSABLE_COST;
    }
    return search();
}

int TransportMP()
{
    return aiTyper::theTyper ? aiTyper::theTyper->GetMP(UK_LTRN) : 0;
}

// Only a unit the transport's type can take aboard is a passenger for it:
// a naval unit or another transport never is.
bool CanCarry(const aiMyMobileGroup* t, const aiMyUnit* u)
{
    const aiMyUnit* tr = t->GetTransport();
    const XUnit* carrier = tr ? tr->GetUnit() : nullptr;
    const XUnit* x = u->GetUnit();
    return carrier && x && x->m_info && x->m_info->ability != UA_NAVAL &&
           XUnit::CanOneTransportAnother(carrier->GetType(), x->GetType()) > 0;
}

} // namespace

void aiMobileManager::CandidatesOf(const aiPlan* plan, myList<aiMyUnit*>& out) const
{
    for (const aiMyGroup* g : plan->lstMyGroups)
        if (g->GetTask() != TSK_MOBILE)
            out.insert(out.end(), g->lstMembers.begin(), g->lstMembers.end());
}

// Cuts the candidates down to those worth a full estimate, ranked by the cost of the transport's
// way to them. The list stays empty when the transport or plan is absent, or when the first
// passenger aboard cannot be reached or has no level.
void aiMobileManager::WeighedOf(const aiMyMobileGroup* t, const myList<aiMyUnit*>& candidates,
                                myList<aiMyUnit*>& out) const
{
    out.clear();
    const aiMyUnit* tr = t->GetTransport();
    const aiPlan* plan = t->GetPlan();
    std::vector<std::pair<int, aiMyUnit*>> ways;
    // The few nearest by the way kept in `ways`, in the candidates' order
    // (as every weighing goes; the order breaks ties).
    auto nearest = [&](size_t n) {
        // With costs 5, 3 and 5 and room for two, the 3 and the first 5 are kept, and they are put
        // out in the candidates' order: the 5, then the 3.
        std::stable_sort(ways.begin(), ways.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        if (ways.size() > n)
            ways.resize(n);
        for (aiMyUnit* u : candidates)
            if (std::any_of(ways.begin(), ways.end(), [u](const auto& w) { return w.second == u; }))
                out.push_back(u);
    };
    if (!tr || !plan)
        return;
    if (t->lstMembers.size() < 2) {
        // The first leg's way to each; past the far leg the estimate is nothing.
        std::vector<int> costs;
        // The bound must match the one in GetFirstLeg. Otherwise units could pass here that GetEst
        // then scores at nothing, or be dropped though it would accept them.
        WaysTo(tr, tr->GetUnit() ? tr->GetUnit()->GetPos() : tr->GetPos(), std::min(tr->GetMP(20), FAR_LEG),
               tblProhibited, {0}, candidates, costs);
        size_t i = 0;
        for (aiMyUnit* u : candidates) {
            const int c = costs[i++];
            if (CanCarry(t, u) && c <= FAR_LEG)
                ways.emplace_back(c, u);
        }
        nearest(FIRST_PASSENGERS);
        return;
    }
    // The transport's way from its first passenger's pick-up to each: the
    // leg every route of the pair takes. Past the far leg the estimate is
    // nothing; the order of the candidates breaks ties.
    myList<aiMyUnit*> aboard;
    t->GetPassangers(aboard);
    if (aboard.empty())
        return;
    const aiMyUnit* u1 = aboard.front();
    const FirstLeg leg = KeptFirstLeg(plan, tr, u1);
    if (leg.cost > FAR_LEG || leg.level.level < 0)
        return;
    static myTable<bool> tblW;
    CopyCells(tblW, tblProhibited);
    // Once picked up, the first passenger no longer blocks its hex. SearchFirstLevel and GetEst
    // open it in the same way.
    tblW(u1->GetPos().x, u1->GetPos().y) = false;
    std::vector<int> direct;
    std::vector<int> fromPickUp;
    WaysTo(tr, tr->GetUnit() ? tr->GetUnit()->GetPos() : tr->GetPos(), FAR_LEG, tblProhibited, {0}, candidates,
           direct);
    WaysTo(tr, leg.pickUp, FAR_LEG, tblW, {1, u1->GetPos().x, u1->GetPos().y}, candidates, fromPickUp);
    size_t i = 0;
    for (aiMyUnit* u : candidates) {
        const size_t k = i++;
        if (!CanCarry(t, u) || direct[k] > FAR_LEG)
            continue;
        // Only the direct way can rule a unit out, as in GetEst. A way from the pick-up that is
        // too dear is set to 501, so the unit ranks last but can still fill a free place.
        ways.emplace_back(std::min(fromPickUp[k], FAR_LEG + 1), u);
    }
    nearest(SECOND_PASSENGERS);
}

namespace {

// Everything of a unit that the estimates read.
void UnitKey(std::vector<int>& key, const aiMyUnit* u)
{
    const XUnit* x = u->GetUnit();
    const XPOS p = u->GetPos();
    // The kept results are found by these values, so an estimate that comes to read something more
    // of a unit needs it added here, or it will get stale answers. Each unit gives nine numbers,
    // which keeps joined keys from running into each other.
    key.insert(key.end(), {u->GetID(), x ? static_cast<int>(x->GetType()) : -1, p.x, p.y, u->GetMP(0), u->GetMP(1),
                           u->IsInside() ? 1 : 0, u->GetValue(), u->GetMaxWR()});
}

} // namespace

// Gives the cost of the transport's way to each unit, in the order of the units. One area fill
// from the start serves all units not already kept; without movement or a positive bound each is
// searched singly. The key passed in must differ for each table: 0 stands for tblProhibited, and 1
// with a hex for the same table with that hex opened.
void aiMobileManager::WaysTo(const aiMyUnit* tr, const XPOS& from, int b, const myTable<bool>& table,
                            std::vector<int> key, const myList<aiMyUnit*>& units, std::vector<int>& costs) const
{
    costs.assign(units.size(), IMPASSABLE_COST);
    const XUnit* x = tr->GetUnit();
    UnitKey(key, tr);
    key.insert(key.end(), {from.x, from.y, b});
    const size_t prefix = key.size();
    std::vector<size_t> missing;
    size_t i = 0;
    for (const aiMyUnit* u : units) {
        const size_t k = i++;
        if (bKeepEst) {
            key.resize(prefix);
            UnitKey(key, u);
            if (const auto it = keptWays.find(key); it != keptWays.end()) {
                costs[k] = it->second;
                continue;
            }
        }
        missing.push_back(k);
    }
    if (missing.empty() || !x || !x->m_info)
        return;
    const UNIT* info = x->m_info;
    myList<PandR> path;
    const bool fill = info->mp > 0 && b > 0;
    if (fill) {
        const myList<XPOS> starts{from};
        pMap->GetNearestAreas(tblWays, info->ability, starts, info->mp, b, false, table, IMPASSABLE_COST);
    }
    auto it = units.begin();
    size_t at = 0;
    for (const size_t k : missing) {
        // The missing indexes rise, so the list is walked once: for 2 and 5 the iterator moves by
        // 2 and then by 3.
        std::advance(it, static_cast<std::ptrdiff_t>(k - at));
        at = k;
        const XPOS p = (*it)->GetPos();
        const int c = fill ? XLogicMap::CostWithin(tblWays, p, 1)
                           : pMap->GetOptimalPathAndCost(path, x, from, p, b, table, 1);
        costs[k] = c;
        if (bKeepEst) {
            key.resize(prefix);
            UnitKey(key, *it);
            keptWays.emplace(key, c);
        }
    }
}

// Empties the kept results and builds the part of the key shared by the whole plan. Whatever the
// goal tables depend on must be in it, as the memo belongs to aiUtil and outlives this run: the
// two table ids, the target, its guerilla flag and the enemy positions.
void aiMobileManager::StartKeeping(const aiPlan* plan) const
{
    keptEst.clear();
    keptFirstLegs.clear();
    keptWays.clear();
    bKeepEst = true;
    estPrefix.clear();
    bKeepInMemo = false;
    pMemo = aiUtil::theUtil ? &aiUtil::theUtil->TransportMemo() : nullptr;
    if (pMemo) {
        const int prohibited = pMemo->TableId(tblProhibited);
        const int soft = pMemo->TableId(tblSoft);
        // Without an id for both tables, the memo could not tell results for different tables
        // apart. The estimates then go to keptEst, which lasts for this run only.
        bKeepInMemo = prohibited >= 0 && soft >= 0;
        estPrefix.insert(estPrefix.end(), {prohibited, soft});
    }
    // What the plan's goal tables are built from.
    const XCountry* target = plan->GetTarget();
    estPrefix.push_back(target ? static_cast<int>(target->nID) : -1);
    estPrefix.push_back(target && target->am.amGuerilla >= 1 ? 1 : 0);
    myList<aiEnUnit*> enemies;
    plan->GetEnUnits(enemies);
    estPrefix.push_back(static_cast<int>(enemies.size()));
    for (const aiEnUnit* e : enemies)
        estPrefix.insert(estPrefix.end(), {e->GetPos().x, e->GetPos().y});
}

// Looks the estimate up by the plan's prefix, the transport, its members and the extra passenger.
// The member count comes before the members, and a lone -1 stands for no extra.
double aiMobileManager::KeptEst(const aiMyMobileGroup* t, aiMyUnit* extra) const
{
    if (!bKeepEst)
        return GetEst(t, extra);
    std::vector<int> key = estPrefix;
    const aiMyUnit* tr = t->GetTransport();
    key.push_back(tr ? tr->GetID() : -1);
    key.push_back(static_cast<int>(t->lstMembers.size()));
    for (const aiMyUnit* m : t->lstMembers)
        UnitKey(key, m);
    if (extra)
        UnitKey(key, extra);
    else
        key.push_back(-1);
    if (bKeepInMemo) {
        if (const double* known = pMemo->Find(key))
            return *known;
    } else if (const auto it = keptEst.find(key); it != keptEst.end()) {
        return it->second;
    }
    const double e = GetEst(t, extra);
    if (bKeepInMemo)
        pMemo->Keep(key, e);
    else
        keptEst.emplace(std::move(key), e);
    return e;
}

// Each round seats one unit, on the transport whose best estimate is highest, above the threshold
// and above what that transport has now. With a threshold of 1.8, a transport A going from 0 to
// 2.5 wins over a B whose best is 4.0 but which already stands at 4.5. The loop ends when no
// transport qualifies.
void aiMobileManager::RemanMobileGroups(aiPlan* plan, double threshold) const
{
    StartKeeping(plan);
    // The destructor ends the keeping on each way out of the method, so estimates asked for later
    // are not answered from a state that has changed.
    struct Stop {
        const aiMobileManager* m;
        ~Stop()
        {
            m->bKeepEst = false;
            m->keptEst.clear();
            m->keptFirstLegs.clear();
            m->keptWays.clear();
        }
    } stop{this};
    myList<aiMyUnit*> candidates;
    CandidatesOf(plan, candidates);
    myList<aiMyMobileGroup*> transports;
    plan->GetMyGroups(transports);
    myList<aiMyUnit*> weighed;
    for (;;) {
        aiMyMobileGroup* winner = nullptr;
        double bestGain = threshold;
        for (aiMyMobileGroup* t : transports) {
            if (t->IsComplete())
                continue;
            double d = 0.0;
            WeighedOf(t, candidates, weighed);
            for (aiMyUnit* u : weighed) {
                const double e = KeptEst(t, u);
                if (e > d)
                    d = e;
            }
            if (d > bestGain && d > KeptEst(t, nullptr)) {
                bestGain = d;
                winner = t;
            }
        }
        if (!winner)
            return;
        aiMyUnit* best = GetBestPassanger(winner, candidates);
        if (!best) {
            // The winner beat its present estimate above, and the same units are scored again
            // here, so one of them must be found.
            QV_assert_failed("pBestPassanger", "aiMobileManager", __LINE__);
            return;
        }
        best->GetGroup()->Remove(best);
        winner->Add(best);
        const int id = best->GetID();
        // The candidates were copied from the groups, so moving the unit does not take it off the
        // list; left there, it could be seated twice.
        candidates.remove_if([id](const aiMyUnit* u) { return u->GetID() == id; });
    }
}

aiMyUnit* aiMobileManager::GetBestPassanger(const aiMyMobileGroup* t, const myList<aiMyUnit*>& candidates) const
{
    double best = KeptEst(t, nullptr);
    aiMyUnit* chosen = nullptr;
    myList<aiMyUnit*> weighed;
    WeighedOf(t, candidates, weighed);
    for (aiMyUnit* u : weighed) {
        const double e = KeptEst(t, u);
        if (e > best) {
            best = e;
            chosen = u;
        }
    }
    return chosen;
}

int aiMobileManager::TransportPath(const XPOS& from, const myTable<bool>& goals, const myTable<bool>& table,
                                   bool skipStart, myList<PandR>* path) const
{
    myList<PandR> scratch;
    const int mp = TransportMP();
    if (mp <= 0 || !aiTyper::theTyper)
        return IMPASSABLE_COST;
    myList<PandR>& out = path ? *path : scratch;
    return IfAnyGoal(goals, out, [&] {
        return pMap->GetOptimalPathAndCost(out, aiTyper::theTyper->GetAbility(UK_LTRN), from, goals, mp,
                                           IMPASSABLE_COST, table, skipStart, IMPASSABLE_COST);
    });
}

// Finds the first level where going on to the next would save the transport less than one full
// turn. With 10 movement points and costs of 25, 12 and 8 for levels 0 to 2, level 0 goes on
// because 25 is not below 12 + 10, and level 1 ends because 12 is below 8 + 10. The unit's own
// cost and the transport's must also sum to 10000 or less. A nextLevel of 0 or more replaces the
// next level in the comparison with that fixed one.
aiMobileManager::Level aiMobileManager::SearchLevel(const aiPlan* plan, const aiMyUnit* u, const aiMyUnit* tr,
                                                    const XPOS& from, const myTable<bool>& allowed, int nextLevel,
                                                    bool widenUnit, myTable<bool>& unitTbl) const
{
    // The transport's goals at a level and at the next one. A level's
    // "next" table and cost are the following level's own, so each is built
    // and searched once.
    static myTable<bool> tblA;
    static myTable<bool> tblB;
    myTable<bool>* level = &tblA;
    myTable<bool>* next = &tblB;
    bool levelReady = false;
    int levelCost = 0;
    bool fixedReady = false;
    int fixedCost = 0;
    myList<XPOS> fire;
    plan->GetFireArea(fire, u, tblSoft);
    myList<PandR> path;
    Level found;
    for (int i = 0; i <= LAST_LEVEL; ++i) {
        if (!levelReady) {
            plan->BuildToTbl(*level, u, i, true, tblProhibited, tblSoft, fire);
            levelCost = IfAnyGoal(*level, path, [&] {
                return pMap->GetOptimalPathAndCost(path, tr->GetUnit(), from, *level, IMPASSABLE_COST, allowed);
            });
        }
        levelReady = false;
        found.transportCost = levelCost;
        // The unit's own way only counts where the level can end the search,
        // and at the last level, whose costs are returned.
        const bool last = i == LAST_LEVEL;
        auto unitCost = [&](const myTable<bool>& levelGoals) {
            // Widened, the unit's goals are the transport's.
            if (!widenUnit)
                plan->BuildToTbl(unitTbl, u, i, false, tblProhibited, tblSoft, fire);
            const myTable<bool>& unitGoals = widenUnit ? levelGoals : unitTbl;
            return IfAnyGoal(unitGoals, path, [&] {
                return pMap->GetOptimalPathAndCost(path, u->GetUnit(), unitGoals, IMPASSABLE_COST, tblSoft);
            });
        };
        // A unit's cost is never negative.
        if (found.transportCost > 10000) {
            if (last)
                found.unitCost = unitCost(*level);
            continue;
        }
        int further;
        // Taken before the swap below, after which level points to the following level's table
        // while the unit's cost still needs this one.
        const myTable<bool>* levelGoals = level;
        if (nextLevel < 0) {
            plan->BuildToTbl(*next, u, i + 1, true, tblProhibited, tblSoft, fire);
            further = IfAnyGoal(*next, path, [&] {
                return pMap->GetOptimalPathAndCost(path, tr->GetUnit(), from, *next, IMPASSABLE_COST, allowed);
            });
            std::swap(level, next);
            levelCost = further;
            levelReady = true;
        } else {
            // The fixed level does not depend on the loop, so its table and cost are worked out
            // once and stay in next, which is not swapped in this case.
            if (!fixedReady) {
                plan->BuildToTbl(*next, u, nextLevel, true, tblProhibited, tblSoft, fire);
                fixedCost = IfAnyGoal(*next, path, [&] {
                    return pMap->GetOptimalPathAndCost(path, tr->GetUnit(), from, *next, IMPASSABLE_COST, allowed);
                });
                fixedReady = true;
            }
            further = fixedCost;
        }
        const bool ends = found.transportCost < further + tr->GetMaxMP();
        if (!ends && !last)
            continue;
        found.unitCost = unitCost(*levelGoals);
        if (ends && found.unitCost + found.transportCost <= 10000) {
            found.level = i;
            return found;
        }
    }
    // The costs left here are those of the last level. GetEst still uses them for a second
    // passenger, so they must be filled even when no level fits.
    found.level = -1;
    return found;
}

aiMobileManager::FirstLeg aiMobileManager::GetFirstLeg(const aiPlan* plan, const aiMyUnit* tr, const aiMyUnit* u1,
                                                       bool withLevel) const
{
    FirstLeg leg;
    myList<PandR> path;
    leg.cost = pMap->GetOptimalPathAndCost(path, tr->GetUnit(), u1->GetPos(), std::min(tr->GetMP(20), FAR_LEG),
                                           tblProhibited, 1);
    if (leg.cost > FAR_LEG) {
        leg.searched = true;
        return leg;
    }
    // An empty path means the transport need not move, so it picks the unit up where it stands.
    leg.pickUp = path.empty() ? tr->GetPos() : XPOS(path.back().x, path.back().y);
    if (withLevel)
        SearchFirstLevel(plan, tr, u1, leg);
    return leg;
}

void aiMobileManager::SearchFirstLevel(const aiPlan* plan, const aiMyUnit* tr, const aiMyUnit* u1,
                                       FirstLeg& leg) const
{
    static myTable<bool> tblIsToForUnit;
    static myTable<bool> tblW;
    CopyCells(tblW, tblProhibited);
    tblW(u1->GetPos().x, u1->GetPos().y) = false;
    leg.level = SearchLevel(plan, u1, tr, leg.pickUp, tblW, -1, false, tblIsToForUnit);
    leg.searched = true;
}

aiMobileManager::FirstLeg aiMobileManager::KeptFirstLeg(const aiPlan* plan, const aiMyUnit* tr,
                                                        const aiMyUnit* u1, bool withLevel) const
{
    if (!bKeepEst)
        return GetFirstLeg(plan, tr, u1, withLevel);
    // The key names neither the plan nor the table. That holds only because StartKeeping empties
    // these legs for each plan.
    std::vector<int> key;
    UnitKey(key, tr);
    UnitKey(key, u1);
    auto it = keptFirstLegs.find(key);
    if (it == keptFirstLegs.end())
        it = keptFirstLegs.emplace(std::move(key), GetFirstLeg(plan, tr, u1, withLevel)).first;
    else if (withLevel && !it->second.searched)
        SearchFirstLevel(plan, tr, u1, it->second);
    return it->second;
}

// A passenger's gain is its value over level + 1, times how much longer it walks than it rides,
// less one. A value of 6 at level 1 gives 3; with 6 turns on foot against 2 by transport that
// makes 3 * (6 / 2 - 1) = 6. A lone passenger delivered in under one turn gets a flat factor of 3
// instead. The result is 0 when a leg is too dear, or when a unit that is not inside has a way of
// its own costing 20 or less.
double aiMobileManager::GetEst(const aiMyMobileGroup* t, aiMyUnit* extra) const
{
    static myTable<bool> tblIsToForUnit2;
    static myTable<bool> tblW;
    myList<aiMyUnit*> passengers;
    if (!t->lstMembers.empty())
        t->GetPassangers(passengers);
    if (extra)
        passengers.push_back(extra);
    aiMyUnit* tr = t->GetTransport();
    const aiPlan* plan = t->GetPlan();
    if (passengers.empty() || !tr || !plan)
        return 0.0;
    aiMyUnit* u1 = passengers.front();
    const FirstLeg leg = KeptFirstLeg(plan, tr, u1);
    const int c0 = leg.cost;
    if (c0 > FAR_LEG)
        return 0.0;
    const XPOS m1 = leg.pickUp;
    const Level l1 = leg.level;
    if (l1.level < 0)
        return 0.0;
    const double s1 = u1->GetValue() / (l1.level + 1.0);
    if (passengers.size() == 1) {
        const double tN = tr->GetTurnsNeeded(c0 + l1.transportCost);
        if (l1.unitCost <= 20 && !u1->IsInside())
            return 0.0;
        return tN >= 1.0 ? s1 * (u1->GetTurnsNeeded(l1.unitCost) / tN - 1.0) : s1 * 3.0;
    }
    myList<PandR> path;
    CopyCells(tblW, tblProhibited);
    tblW(u1->GetPos().x, u1->GetPos().y) = false;
    if (passengers.size() != 2)
        QV_assert_failed("lstPassangers.size() == 2", "aiMobileManager", __LINE__);
    aiMyUnit* u2 = passengers.back();
    const int c2 = pMap->GetOptimalPathAndCost(path, tr->GetUnit(), u2->GetPos(), FAR_LEG, tblProhibited, 1);
    if (c2 > FAR_LEG)
        return 0.0;
    const int c12 = pMap->GetOptimalPathAndCost(path, tr->GetUnit(), m1, u2->GetPos(), IMPASSABLE_COST, tblW, 1);
    const XPOS m2 = path.empty() ? m1 : XPOS(path.back().x, path.back().y);
    tblW(u2->GetPos().x, u2->GetPos().y) = false;
    Level l2 = SearchLevel(plan, u2, tr, m2, tblW, l1.level + 1, true, tblIsToForUnit2);
    int j = l2.level;
    if (j < 0) {
        // A second passenger without a level still counts, at a sixteenth of its value, unless the
        // first one is at level 1.
        j = LAST_LEVEL + 1;
        if (l1.level == 1)
            return 0.0;
    }
    const double s2 = u2->GetValue() / (j + 1.0);
    // The passenger with the cheaper last leg is picked up last. With c0 10, c2 12, c12 5 and last
    // legs of 30 for the first and 20 for the second, the route is 10 + 5 + 20 = 35; were the
    // first's 15, it would be 12 + 5 + 15 = 32.
    const int route = l2.transportCost < l1.transportCost ? c0 + c12 + l2.transportCost : c2 + c12 + l1.transportCost;
    const double tN = tr->GetTurnsNeeded(route);
    if ((l1.unitCost <= 20 && !u1->IsInside()) || (l2.unitCost <= 20 && !u2->IsInside()))
        return 0.0;
    if (tN < 1.0 && l1.level == 1 && j == 1)
        return (s1 + s2) * 10.0;
    return s1 * (u1->GetTurnsNeeded(l1.unitCost) / tN - 1.0) + s2 * (u2->GetTurnsNeeded(l2.unitCost) / tN - 1.0);
}

bool aiMobileManager::SearchPlanLevel(const aiPlan* plan, const aiMyUnit* u, const XPOS& from,
                                      const myTable<bool>& allowed, int& level, double& tU, double& tT) const
{
    // The goals at a level and at the next; the next level's are searched
    // once for both (as in SearchLevel).
    static myTable<bool> tblA;
    static myTable<bool> tblB;
    myTable<bool>* tblIsTo = &tblA;
    myTable<bool>* tbl2IsTo = &tblB;
    const int mp = TransportMP();
    if (mp <= 0)
        return false;
    bool ready = false;
    myList<XPOS> fire;
    plan->GetFireArea(fire, u, tblSoft);
    myList<PandR> path;
    for (int i = 0; i <= LAST_LEVEL; ++i) {
        if (!ready) {
            plan->BuildToTbl(*tblIsTo, u, i, true, tblProhibited, tblSoft, fire);
            tT = static_cast<double>(TransportPath(from, *tblIsTo, allowed, false, nullptr)) / mp;
        }
        ready = false;
        // The unit's turns are never negative, and are searched only where
        // the level can end the search.
        if (tT > 1000.0)
            continue;
        plan->BuildToTbl(*tbl2IsTo, u, i + 1, true, tblProhibited, tblSoft, fire);
        const double next = static_cast<double>(TransportPath(from, *tbl2IsTo, allowed, false, nullptr)) / mp;
        if (tT < next + 1.0) {
            tU = u->GetTurnsNeeded(IfAnyGoal(*tblIsTo, path, [&] {
                return pMap->GetOptimalPathAndCost(path, u->GetUnit(), *tblIsTo, IMPASSABLE_COST, tblSoft);
            }));
            if (tU + tT <= 1000.0) {
                level = i;
                return true;
            }
        }
        std::swap(tblIsTo, tbl2IsTo);
        tT = next;
        ready = true;
    }
    return false;
}

// Scores the unit as if a transport already stood on its hex, so no way to the pick-up is charged.
// The threshold is in turns: a unit that gets there by itself in that many or fewer gains nothing,
// nor does one whose way costs 20 or less.
double aiMobileManager::GetEst(const aiPlan* plan, const aiMyUnit* u, double threshold) const
{
    int level = 0;
    double tU = 0.0, tT = 0.0;
    if (!SearchPlanLevel(plan, u, u->GetPos(), tblProhibited, level, tU, tT) || tU <= threshold)
        return 0.0;
    if (tU * u->GetMaxMP() <= 20.0)
        return 0.0;
    const double g = tT < 1.0 && level == 1 ? 3.0 : tU / tT - 1.0;
    return u->GetValue() / (level + 1.0) * g;
}

// The search runs from the unit back to the starting hexes, so the pick-up is the front of the
// path, where GetFirstLeg takes the back. A leg of over 50 turns is refused.
bool aiMobileManager::GetNewLeg(const myTable<bool>& starts, const aiMyUnit* u, NewLeg& leg) const
{
    const int mp = TransportMP();
    if (mp <= 0)
        return false;
    myList<PandR> path;
    leg.turns = static_cast<double>(TransportPath(u->GetPos(), starts, tblProhibited, true, &path)) / mp;
    leg.pickUp = path.empty() ? u->GetPos() : XPOS(path.front().x, path.front().y);
    return leg.turns <= 50.0;
}

// As the estimate above, with the turns to the pick-up added: 1.5 for the leg and 1.5 onward
// against 9 on foot give a factor of 9 / 3 - 1 = 2.
double aiMobileManager::GetEst(const aiPlan* plan, const NewLeg& leg, const aiMyUnit* u, double threshold) const
{
    static myTable<bool> tblW;
    CopyCells(tblW, tblProhibited);
    tblW(u->GetPos().x, u->GetPos().y) = false;
    int level = 0;
    double tU = 0.0, tT = 0.0;
    if (!SearchPlanLevel(plan, u, leg.pickUp, tblW, level, tU, tT) || tU <= threshold)
        return 0.0;
    if (tU * u->GetMaxMP() <= 20.0)
        return 0.0;
    const double t = leg.turns + tT;
    const double g = t < 1.0 && level == 1 ? 3.0 : tU / t - 1.0;
    return u->GetValue() / (level + 1.0) * g;
}

double aiMobileManager::GetEst(const aiPlan* plan, const myTable<bool>& starts, const aiMyUnit* u,
                               double threshold) const
{
    NewLeg leg;
    return GetNewLeg(starts, u, leg) ? GetEst(plan, leg, u, threshold) : 0.0;
}

// True when no candidate would gain even from a transport on its own hex. The remembered unit only
// changes the order of asking, so an outdated id costs time but cannot alter the answer.
bool aiMobileManager::IsMobileSaturated(const aiPlan* plan, double threshold) const
{
    myList<aiMyUnit*> candidates;
    CandidatesOf(plan, candidates);
    // Any order gives the same answer; the unit that wanted a ride last
    // time mostly still does, so it is asked first.
    const auto keen = std::find_if(candidates.begin(), candidates.end(),
                                   [plan](const aiMyUnit* u) { return u->GetID() == plan->nKeenUnit; });
    if (keen != candidates.end() && GetEst(plan, *keen, threshold) > 0.0)
        return false;
    for (auto it = candidates.begin(); it != candidates.end(); ++it)
        if (it != keen && GetEst(plan, *it, threshold) > 0.0) {
            plan->nKeenUnit = (*it)->GetID();
            return false;
        }
    return true;
}

XPOS aiMobileManager::GetPosForNewTransport(const aiPlan* plan, const myList<const XCountry*>& bases, aiEnForces*,
                                            const myTable<bool>&)
{
    static myTable<bool> tblSupporters;
    if (tblSupporters.width() != pMap->GetWidth() || tblSupporters.height() != pMap->GetHeight())
        tblSupporters.resize(pMap->GetWidth(), pMap->GetHeight());
    // The table is static and still holds the bases of the last call.
    tblSupporters.fill(false);
    for (const XCountry* b : bases)
        for (const XPOS& p : b->lstLand)
            tblSupporters(p.x, p.y) = true;
    myList<aiMyUnit*> candidates;
    CandidatesOf(plan, candidates);
    // Only the few units a transport bought there reaches soonest are
    // weighed (a farther one seldom gains more; each costs a level search),
    // in the candidates' order, which breaks ties.
    std::vector<std::pair<const aiMyUnit*, NewLeg>> legs;
    for (const aiMyUnit* u : candidates) {
        NewLeg leg;
        if (GetNewLeg(tblSupporters, u, leg))
            legs.emplace_back(u, leg);
    }
    if (legs.size() > NEW_TRANSPORT_UNITS) {
        std::vector<std::pair<const aiMyUnit*, NewLeg>> nearest = legs;
        std::stable_sort(nearest.begin(), nearest.end(),
                         [](const auto& a, const auto& b) { return a.second.turns < b.second.turns; });
        // Units level with the fourth all stay: turns of 1, 2, 3, 4, 4 and 6 leave five, not four.
        const double last = nearest[NEW_TRANSPORT_UNITS - 1].second.turns;
        legs.erase(std::remove_if(legs.begin(), legs.end(), [&](const auto& l) { return l.second.turns > last; }),
                   legs.end());
    }
    int bar = aiTyper::theTyper ? 2 * aiTyper::theTyper->GetValue(UK_LTRN) : 0;
    const aiMyUnit* best = nullptr;
    for (const auto& [u, leg] : legs) {
        // A unit that needs 7 turns or fewer on foot scores 0 here, so it cannot call for a new
        // transport.
        const double e = GetEst(plan, leg, u, 7.0);
        if (e > bar) {
            best = u;
            bar = static_cast<int>(e);
        }
    }
    if (!best)
        return NO_XPOS;
    myList<PandR> path;
    // The legs kept only their turns and pick-up, so the winner's path is searched again. It
    // starts at the unit, which puts the hex for the new transport, on the land of a base, at its
    // back.
    if (TransportPath(best->GetPos(), tblSupporters, tblProhibited, true, &path) == IMPASSABLE_COST || path.empty())
        return NO_XPOS;
    return XPOS(path.back().x, path.back().y);
}

} // namespace Windows
