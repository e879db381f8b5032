// Resources, their distribution over plans, and the choice of disclosures.
#include "game/ai2/ai2Manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "game/ai2/Ai2TestGame.h"
#include "game/ai2/ai2Plan.h"
#include "game/ai2/ai2Resource.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XScenario.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

namespace Windows {
double GetRealizationRatio(double ratio, double floor);
}

namespace {

using ResourceKey = std::tuple<COLOR, unsigned, int, int, int>;   // owner, country, phase, ready, turn

std::map<ResourceKey, int> tallyOf(const myList<ai2Resource*>& list)
{
    std::map<ResourceKey, int> n;
    for (const ai2Resource* r : list)
        ++n[ResourceKey(r->colOwner, r->pCountry->nID, r->nMoneyPhase, r->nReadyTurn, r->nTurn)];
    return n;
}

void FreeAll(myList<ai2Resource*>& list)
{
    for (ai2Resource* r : list)
        delete r;
    list.clear();
}

} // namespace

TEST(ai2Resources, BankRevenueAndDisclosedMoneyOfBothSides)
{
    ManagedSide side(Stripes(12, 4, 4), 3);
    side.Conquer(1, side.me());
    side.Conquer(2, side.them());
    for (int id : {1, 2}) {
        side.country(id)->nBank = 5;
        side.country(id)->am.amRevenueDoze = 4;
        side.country(id)->am.amTotalRevenue = 10;
    }
    side.country(3)->colSecretAlly = side.me();
    side.country(3)->am.amDisclosure = 7;
    myList<ai2Resource*> res;
    side.manager.GetAllResources(res, {side.country(3)});
    const COLOR me = side.me(), them = side.them();
    const std::map<ResourceKey, int> want = {
        // mine: bank and this turn's revenue, then 4, 4, 2 - 2 = 2
        {{me, 1, 1, 1, 0}, 5 + 4}, {{me, 1, 1, 2, 1}, 4}, {{me, 1, 1, 3, 2}, 2},
        // theirs: the bank, then the revenue of turns 0 to 2 (turn 3 has none)
        {{them, 2, 1, 1, 0}, 5 + 4}, {{them, 2, 1, 2, 1}, 4}, {{them, 2, 1, 3, 2}, 2},
        // the disclosed ally's money, and its revenue of turns 0 to 2
        {{me, 3, 2, 1, 0}, 7}, {{me, 3, 1, 2, 1}, 4}, {{me, 3, 1, 3, 2}, 4},
        {{me, 3, 1, 4, 3}, 4},
        // what country 1 would bring as the enemy's secret ally: 1/3 of 18
        {{them, 1, 2, 1, 0}, 6},
    };
    EXPECT_EQ(tallyOf(res), want);
    FreeAll(res);
}

TEST(ai2Distribution, RealizationRatioAndEmptyPlanLists)
{
    EXPECT_DOUBLE_EQ(GetRealizationRatio(1.0, 2.5), 1.0);
    EXPECT_DOUBLE_EQ(GetRealizationRatio(2.0, 3.0), 3.0 - 2.0 / 4);
    ManagedSide side(Stripes(8, 4, 4), 2);
    side.game.place(U_TANK, 1, 1);
    myList<ai2Resource*> res{new ai2Resource(side.me(), side.country(1), MPH_DEPLOYMENT, 1, 0)};
    myList<ai2MyVirtualUnit*> none;
    EXPECT_EQ(side.manager.PreliminaryDistributeResources({}, res, none), 0.0);
    EXPECT_EQ(res.size(), 1u);   // still the caller's
    FreeAll(res);
}

// A row's best two after one entry changes equal a fresh ranking, ties
// (the first index keeps the best), zeros and negatives included.
TEST(ai2Distribution, BestTwoFollowAChangeAsAFreshRankingDoes)
{
    const double levels[] = {-1.0, 0.0, 0.5, 1.0, 1.0, 2.0, 3.0};
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (size_t n : {1u, 2u, 3u, 6u}) {
        std::vector<double> row(n);
        for (double& v : row)
            v = levels[next(7)];
        ai2TopTwo kept;
        kept.Rank(row.data(), n);
        for (int step = 0; step < 2000; ++step) {
            const size_t y = next(static_cast<unsigned>(n));
            const double was = row[y];
            row[y] = levels[next(7)];
            kept.Change(y, was, row.data(), n);
            ai2TopTwo fresh;
            fresh.Rank(row.data(), n);
            ASSERT_EQ(kept.best, fresh.best) << n << " plans, step " << step;
            ASSERT_EQ(kept.second, fresh.second) << n << " plans, step " << step;
            if (fresh.best > 0.0) {
                ASSERT_EQ(kept.plan, fresh.plan) << n << " plans, step " << step;
            }
        }
    }
}

TEST(ai2Distribution, UnwantedUnitsEndInTheFirstPlanButNotTransports)
{
    ManagedSide side(Stripes(12, 4, 4), 3);
    for (int id : {1, 2, 3})
        side.country(id)->am.amGuerilla = 0;   // nothing to fight for anywhere
    XUnit* tank = side.game.place(U_TANK, 1, 1);
    XUnit* carrier = side.game.place(U_LTRANSP, 2, 2);
    XUnit* rider = side.game.place(U_LBOT, 0, 0);
    ASSERT_TRUE(rider->GoIn(carrier));
    side.Precalculate();
    ai2PlanList plans;
    side.manager.CreatePlans(plans);
    ASSERT_EQ(plans.size(), 3u);
    myList<ai2Resource*> res;
    myList<ai2MyVirtualUnit*> none;
    EXPECT_EQ(side.manager.PreliminaryDistributeResources(plans, res, none), 0.0);
    EXPECT_EQ(plans.front()->GetMyUnits(), (myList<XUnit*>{tank}));
    for (const ai2Plan* p : plans)
        EXPECT_EQ(std::count(p->GetMyUnits().begin(), p->GetMyUnits().end(), carrier), 0);
}

TEST(ai2Distribution, PassengersGoWithTheirTransport)
{
    ManagedSide side(Stripes(12, 4, 4), 3);
    side.Conquer(3, side.them());
    side.game.enemy(U_TANK_A, 9, 1);
    XUnit* carrier = side.game.place(U_LTRANSP, 6, 2);
    XUnit* rider = side.game.place(U_LBOT, 6, 0);
    ASSERT_TRUE(rider->GoIn(carrier));
    side.Precalculate();
    ai2PlanList plans;
    side.manager.CreatePlans(plans);
    myList<ai2Resource*> res;
    myList<ai2MyVirtualUnit*> none;
    side.manager.PreliminaryDistributeResources(plans, res, none);
    for (const ai2Plan* p : plans) {
        const myList<XUnit*>& u = p->GetMyUnits();
        const bool hasCarrier = std::count(u.begin(), u.end(), carrier) == 1;
        const bool hasRider = std::count(u.begin(), u.end(), rider) == 1;
        EXPECT_EQ(hasCarrier, hasRider) << p->GetID();
    }
}

TEST(ai2Disclosure, ChoosesNoMoreThanTheScenarioAllows)
{
    ManagedSide side(Stripes(16, 4, 4), 4);
    side.country(2)->colSecretAlly = side.me();
    side.country(3)->colSecretAlly = side.me();
    side.Precalculate();
    struct Case {
        int allowed;
        size_t chosen;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}};
    for (const Case& c : cases) {
        side.game.data.scenario->nFirstDisclosures = c.allowed;
        LogCapture log;
        myList<XCountry*> out;
        side.manager.GetCountriesToDisclose(out);
        EXPECT_EQ(out.size(), c.chosen) << c.allowed;
        for (const XCountry* country : out)
            EXPECT_TRUE(side.game.data.IsHiddenAlly(country));
    }
}

// After the combat a pass takes the countries the side-turn's first pass
// found safe; a first pass sweeps again.
TEST(ai2Disclosure, ThePassAfterTheCombatKeepsTheFirstPassSafeCountries)
{
    ManagedSide side(Stripes(16, 4, 4), 4);
    side.country(2)->colSecretAlly = side.me();
    side.Precalculate();
    auto safeIn = [&side](GAME_PHASE phase) {
        side.game.data.game_phase = phase;
        myList<XCountry*> safe;
        side.manager.GetSafeCountriesForDisclosure(safe);
        return safe.size();
    };
    ASSERT_EQ(safeIn(GPH_GUERILLA), 1u);
    // The enemy crowds into the hidden ally.
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; x += 2)
            side.game.enemy(U_TANK_A, x + (y & 1), y);
    side.Precalculate();
    EXPECT_EQ(safeIn(GPH_DEPLOYMENT), 1u);
    EXPECT_EQ(safeIn(GPH_GUERILLA), 0u);
    EXPECT_EQ(safeIn(GPH_DEPLOYMENT), 0u);
}

TEST(ai2Disclosure, NoHiddenAllyNoSweep)
{
    ManagedSide side(Stripes(8, 4, 4), 2);
    side.Precalculate();
    myList<XCountry*> safe, urgent, other;
    side.manager.GetSafeCountriesForDisclosure(safe);
    side.manager.GetCountriesForUrgentDisclosure(urgent, other, safe);
    EXPECT_TRUE(safe.empty());
    EXPECT_TRUE(urgent.empty());
    EXPECT_TRUE(other.empty());
}

TEST(ai2Transports, EnemiesCannotEnterTowersOrUntouchedCountries)
{
    ManagedSide side(Stripes(12, 4, 4), 3);
    side.Conquer(1, side.them());
    side.Conquer(3, side.me());
    side.game.enemy(U_GTOWER_A, 1, 1);
    side.game.enemy(U_TANK_A, 3, 3);
    myTable<bool> closed;
    side.manager.BuildEnProhibitionTable(closed);
    ASSERT_EQ(closed.width(), 12);
    EXPECT_TRUE(closed(1, 1));    // an immobile enemy
    EXPECT_FALSE(closed(3, 3));
    EXPECT_FALSE(closed(0, 0));
    EXPECT_TRUE(closed(4, 0));    // untouched
    EXPECT_FALSE(closed(8, 0));
    side.country(3)->bDisabled = 1;
    side.manager.BuildEnProhibitionTable(closed);
    EXPECT_TRUE(closed(8, 0));
}

namespace {

// Four stripes: mine with a land transport and enough units for a second,
// two open to pass through, the enemy's.
XUnit* SetUpTransportPass(ManagedSide& side)
{
    side.Conquer(1, side.me());
    side.country(1)->nBank = 12;
    side.Conquer(4, side.them());
    for (int id : {2, 3}) {
        side.country(id)->am.amGuerilla = 0;
        side.country(id)->colAttackedBy = side.me();   // open to pass through
    }
    side.game.enemy(U_TANK_A, 13, 3);
    side.game.enemy(U_LBOT_A, 14, 4);
    XUnit* carrier = side.game.place(U_LTRANSP, 1, 1);
    side.game.place(U_TANK, 0, 0);
    side.game.place(U_HBOT, 2, 2);
    side.game.place(U_LBOT, 0, 2);
    // Enough units for a second land transport.
    for (const auto& [x, y] : {std::pair{3, 0}, {3, 2}, {3, 4}, {1, 5}, {2, 6}, {0, 6}, {3, 6}, {1, 7}})
        side.game.place(U_LBOT, x, y);
    return carrier;
}

} // namespace

TEST(ai2Transports, APassWithTransportsGivesEachTransportOnePlan)
{
    ManagedSide side(Stripes(16, 8, 4), 4);
    XUnit* carrier = SetUpTransportPass(side);
    TransportSwitch on(true);
    AssertCapture asserts;
    side.manager.Proceed();
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
    int holders = 0;
    for (const ai2Plan* p : side.manager.GetPlans()) {
        holders += static_cast<int>(
            std::count(p->GetMyUnits().begin(), p->GetMyUnits().end(), carrier));
        myList<ai2TransportGroup> groups;
        p->GetMyTransportGroups(groups);
        for (const ai2TransportGroup& g : groups)
            EXPECT_LE(g.lstPassangers.size(), static_cast<size_t>(carrier->m_info->capacity));
    }
    EXPECT_EQ(holders, 1);
    // New land transports were bought; whatever was planned stands on a
    // hex of its own.
    myList<ai2MyVirtualUnit*> planned;
    side.manager.GetMyVUnits(planned);
    EXPECT_GE(std::count_if(planned.begin(), planned.end(),
                            [](const ai2MyVirtualUnit* v) { return v->kind == UK_LTRN; }),
              1);
    for (const ai2MyVirtualUnit* v : planned) {
        if (v->pos != NO_XPOS) {
            EXPECT_EQ(side.manager.GetVUnitsTbl()(v->pos.x, v->pos.y), v);
        }
    }
}

// A new transport's weighing that stops by its bound could not have passed
// the value it was asked to pass; one that answers gives the whole value.
TEST(ai2Transports, AWeighingStoppedByItsBoundCouldNotHavePassedIt)
{
    ManagedSide side(Stripes(16, 8, 4), 4);
    SetUpTransportPass(side);
    TransportSwitch on(true);
    side.manager.Proceed();
    ai2Factory factory(&side.typer);
    int stops = 0, answers = 0;
    for (const ai2Plan* p : side.manager.GetPlans()) {
        if (!p->bTransportAccepted || p->GetMyUnits().empty())
            continue;
        const XUnit* any = p->GetMyUnits().front();
        // Keeps every value and forgets the plan's weighings.
        auto forget = [&] {
            const_cast<ai2Plan*>(p)->SetGuaranteedAbsUsability(any, p->GetGuaranteedAbsUsability(any));
        };
        ai2MyVirtualUnit* probe = factory.CreateMyVirtualUnit(UK_LTRN, side.country(1), MPH_DEPLOYMENT, 0);
        forget();
        const double whole = p->GetMyTransportUsability(probe);
        for (double beaten : {whole - 1.0, whole - 1e-3, whole, whole + 1e-3, whole + 1.0, whole + 100.0}) {
            forget();
            double gain = -1.0;
            if (p->GetMyTransportUsabilityAbove(probe, beaten, gain)) {
                EXPECT_EQ(gain, whole) << beaten;
                ++answers;
            } else {
                EXPECT_LE(whole, beaten) << beaten;
                ++stops;
            }
        }
        delete probe;
    }
    EXPECT_GT(answers, 0);
    EXPECT_GT(stops, 0);
}

namespace {

// An own transport's passengers chosen from whole searches: every candidate
// searched, dropped when its answer leaves it worth no more than it is
// guaranteed, the first best trial taken each round.
double ChoiceFromWholeSearches(const ai2Plan& p, const XUnit* carrier, const GAME_PHASE phase,
                               myList<XUnit*>& P)
{
    myList<XUnit*> C;
    p.GetMyCombatUnits(C);
    const double fast = _GetEfficiency(GetGamePhase(phase) == MPH_GUERILLA ? 1.0 : 2.0);
    // Those aboard ride in every trial, worth their trip alone.
    double S = 0.0;
    if (!P.empty()) {
        const myList<double> aboard = p.GetMyTurnsToTarget(carrier, P);
        auto a = aboard.begin();
        for (const XUnit* x : P)
            S += p.GetMyAbsUsability(x, *a++);
    }
    while (P.size() < static_cast<size_t>(carrier->m_info->capacity)) {
        XUnit* best = nullptr;
        for (auto it = C.begin(); it != C.end();) {
            XUnit* u = *it;
            if (!u->m_info || u->m_info->mp == 0 || p.GetEfficiency(u, false) >= fast) {
                ++it;
                continue;
            }
            myList<XUnit*> trial = P;
            trial.push_back(u);
            const myList<double> turns = p.GetMyTurnsToTarget(carrier, trial);
            if (p.GetMyAbsUsability(u, turns.back()) <= p.GetGuaranteedAbsUsability(u)) {
                it = C.erase(it);
                continue;
            }
            double N = -p.GetGuaranteedAbsUsability(u);
            auto t = turns.begin();
            for (const XUnit* x : trial)
                N += p.GetMyAbsUsability(x, *t++);
            if (N > S) {
                best = u;
                S = N;
            }
            ++it;
        }
        if (!best)
            break;
        P.push_back(best);
        S += p.GetGuaranteedAbsUsability(best);
        C.remove(best);
    }
    return S;
}

} // namespace

// An own transport's trial searches stop where the trial can neither win
// nor keep its candidate: the same passengers and total as whole searches,
// whatever each unit is guaranteed, empty or with a passenger aboard.
TEST(ai2Transports, AnOwnTransportsStoppedTrialsChooseAsWholeSearches)
{
    int compared = 0, loaded = 0;
    // Each unit guaranteed what it brings in this many turns alone.
    for (const bool withRider : {false, true})
        for (const double turns : {0.5, 1.5, 2.5, 4.0, 8.0}) {
            ManagedSide side(Stripes(16, 8, 4), 4);
            XUnit* carrier = SetUpTransportPass(side);
            if (withRider) {
                XUnit* rider = side.game.place(U_LBOT, 1, 2);
                ASSERT_TRUE(rider->GoIn(carrier));
            }
            {
                // A pass without transports: no trial is answered before.
                TransportSwitch off(false);
                side.manager.Proceed();
            }
            TransportSwitch on(true);
            side.pre.PrecalculateMPsForMyTransports();
            side.pre.PrecalculateMPsToLoadForMyUnits();
            for (const ai2Plan* p : side.manager.GetPlans()) {
                if (!p->bTransportAccepted || p->GetMyUnits().empty())
                    continue;
                ai2Plan* plan = const_cast<ai2Plan*>(p);
                myList<XUnit*> units;
                p->GetMyCombatUnits(units);
                int k = 0;
                for (const XUnit* u : units)
                    plan->SetGuaranteedAbsUsability(u, p->GetMyAbsUsability(u, turns + 0.5 * (k++ % 3)));
                // The stopped searches first: the whole ones keep their answers.
                myList<XUnit*> whole, chosen;
                const double total = p->GetBestPassangers(chosen, carrier);
                side.game.data.GetPassangers(whole, carrier);
                loaded += whole.empty() ? 0 : 1;
                EXPECT_EQ(total, ChoiceFromWholeSearches(*p, carrier, side.game.data.game_phase, whole))
                    << turns << " " << withRider;
                EXPECT_EQ(chosen, whole) << turns << " " << withRider;
                ++compared;
            }
        }
    EXPECT_GT(compared, 0);
    EXPECT_GT(loaded, 0);
}

namespace {

// The plan holding the unit; 0 for none, -1 for more than one.
int HolderOf(const ai2Manager& manager, const XUnit* u)
{
    int holder = 0;
    for (const ai2Plan* p : manager.GetPlans())
        if (std::count(p->GetMyUnits().begin(), p->GetMyUnits().end(), u) != 0)
            holder = holder == 0 ? static_cast<int>(p->GetID()) : -1;
    return holder;
}

} // namespace

// After the combat an own empty transport goes to the plan the same turn's
// first pass gave it, unweighed; weighed afresh it would go elsewhere.
TEST(ai2Transports, AfterTheCombatAnEmptyTransportKeepsItsPlan)
{
    ManagedSide side(Stripes(16, 8, 4), 4);
    XUnit* carrier = SetUpTransportPass(side);
    TransportSwitch on(true);
    side.manager.Proceed();
    const int first = HolderOf(side.manager, carrier);
    ASSERT_GT(first, 0);
    // The combat took the carrier into a far corner of its own country.
    side.game.data.game_phase = GPH_DEPLOYMENT;
    carrier->ChangePos(0, 7);
    side.manager.Proceed();
    EXPECT_EQ(HolderOf(side.manager, carrier), first);
    // A player that starts afresh weighs it.
    side.manager.Forget();
    side.manager.Proceed();
    const int fresh = HolderOf(side.manager, carrier);
    EXPECT_GT(fresh, 0);
    EXPECT_NE(fresh, first);
}

// Units of the last pass that died before the next one: the memory and the
// saved plans go by id and never read the dead units (ASan checks).
TEST(ai2Memory, UnitsThatDiedSinceThePassAreForgotten)
{
    ManagedSide side(Stripes(12, 4, 4), 3);
    side.Conquer(1, side.me());
    side.country(1)->nBank = 6;
    side.Conquer(3, side.them());
    side.game.enemy(U_TANK_A, 9, 1);
    XUnit* lost = side.game.place(U_TANK, 1, 1);
    XUnit* kept = side.game.place(U_LBOT, 2, 2);
    const unsigned lostID = static_cast<unsigned>(lost->GetID());
    side.manager.Proceed();
    unsigned keptPlan = 0, lostPlan = 0;
    for (const ai2Plan* p : side.manager.GetPlans())
        for (const XUnit* u : p->GetMyUnits()) {
            keptPlan = u == kept ? p->GetID() : keptPlan;
            lostPlan = u == lost ? p->GetID() : lostPlan;
        }
    ASSERT_NE(keptPlan, 0u);
    ASSERT_NE(lostPlan, 0u);
    XMemoryStream before;
    side.manager.Save(before);

    lost->hp_left = 0;
    side.game.data.all_units->RemoveDead(false);
    ASSERT_EQ(side.game.data.GetUnit(lostID), nullptr);
    XMemoryStream after;
    side.manager.Save(after);
    EXPECT_EQ(streamBytes(after), streamBytes(before));
    side.manager.Proceed();
    EXPECT_EQ(side.manager.GetRememberedPlan(kept), keptPlan);
}
