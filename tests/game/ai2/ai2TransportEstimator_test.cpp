// The turns a unit needs when transports carry it.
#include "game/ai2/ai2TransportEstimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/ai2/Ai2TestGame.h"
#include "game/rules/XUnit.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int kFar = 16843009;

// A tank (20 points a turn) and land transports (50) on open land.
struct Trip {
    Trip() : side(TinyMap(), 1), estimator(side.game.data.logic_map, &side.typer, &side.pre, true)
    {
        for (myTable<int>* t : {&own, &load, &target}) {
            t->resize(8, 8);
            t->fill(kFar);
        }
        closed.resize(8, 8);
        closed.fill(false);
        s.nTransports = 1;
        s.aKind[0] = UK_LTRN;
        s.aKind[4] = UK_TANK;
        s.aLoadTbl[0] = &load;
        s.aLoadTbl[4] = &own;
        s.aTargetTbl[0] = &target;
    }

    double Run()
    {
        estimator.GetTurnsToTarget(s, UK_TANK, closed);
        return s.aTurns[0];
    }

    Ai2Side side;
    ai2TransportEstimator estimator;
    myTable<int> own, load, target;
    myTable<bool> closed;
    ai2TransportUnitStruc s;
};

// Mixed terrain: sea, coast and several land kinds.
TinyMap MixedMap()
{
    TinyMap map;
    map.width = 14;
    map.height = 12;
    map.terrain = [](int x, int y) { return (x * 7 + y * 3 + x * y) % TERRAIN_COUNT; };
    return map;
}

// A side on the mixed-terrain map and an estimator on it.
struct Mixed {
    Mixed() : map(MixedMap()), side(map, 1), logic(side.game.data.logic_map),
              estimator(logic, &side.typer, &side.pre, true)
    {
    }

    TinyMap map;
    Ai2Side side;
    XLogicMap* logic;
    ai2TransportEstimator estimator;
};

// Numbers below `below` from a fixed seed.
struct Draw {
    uint32_t seed;
    int operator()(int below)
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(below));
    }
};

} // namespace

TEST(ai2TransportEstimator, NoSearchWithoutOneToFourMovingTransports)
{
    for (int n : {0, 5}) {
        Trip trip;
        trip.s.nTransports = n;
        EXPECT_EQ(trip.Run(), 168430.0) << n;
    }
    Trip tower;
    tower.s.nTransports = 2;
    tower.s.aKind[1] = UK_TOWR;
    tower.Run();
    EXPECT_EQ(tower.s.aTurns[1], 1000000.0);
    EXPECT_EQ(tower.s.aTurns[0], 168430.0);
}

TEST(ai2TransportEstimator, AlreadyAboardWithNoWayToTheTarget)
{
    Trip trip;
    trip.s.aInside[0] = 1;
    trip.own(2, 2) = 0;
    EXPECT_EQ(trip.Run(), 10000.0);
    EXPECT_EQ(trip.s.aPos[4], XPOS(2, 2));
}

TEST(ai2TransportEstimator, TheUnitWaitsForALateTransport)
{
    struct Case {
        int loadAt;     // the transport's points until it can take the unit
        double turns;
    } cases[] = {{10, 0.0}, {101, 2.0},    // ti 0; ti 2 makes the state cost 40
                 // States far dearer than the walking ones (2,000, 16,000).
                 {5001, 100.0}, {40001, 800.0}};
    for (const Case& c : cases) {
        Trip trip;
        trip.own(2, 2) = 0;
        trip.load(2, 2) = c.loadAt;
        trip.target(2, 2) = 0;
        EXPECT_EQ(trip.Run(), c.turns) << c.loadAt;
        EXPECT_EQ(trip.s.aPos[0], XPOS(2, 2));
        EXPECT_EQ(trip.s.aOrder[0], 1);
        EXPECT_EQ(trip.s.aStart[4], XPOS(2, 2));
    }
}

TEST(ai2TransportEstimator, AStepThatDoesNotFitWaitsForTheNextTurn)
{
    // 15 of 20 points spent; the 10-point step to the loading hex ends at 30,
    // and the ride of 15 more ends in turn (30 + 15 - 1) / 20 = 2.
    Trip trip;
    trip.own(2, 2) = 15;
    trip.load(3, 3) = 10;
    trip.target(3, 3) = 38;   // 20 x 38 / 50 = 15 of the tank's points
    EXPECT_EQ(trip.Run(), 2.0);
    EXPECT_EQ(trip.s.aPos[0], XPOS(3, 3));
    EXPECT_EQ(trip.s.aStart[4], XPOS(2, 2));
    EXPECT_EQ(trip.s.aPos[4], XPOS(3, 3));
}

TEST(ai2TransportEstimator, AHexOnlyOneTargetReachesIsStillSoughtPastTheFirstAnswer)
{
    // Both transports aboard. Both targets reach the far corner (7, 7), 100
    // of the tank's points from the target; only the first reaches (1, 1),
    // two steps behind the start, where the convoy's trip is then that
    // target's alone. The way there leads away from the corner: the first
    // answer, at the start (a trip of 140: 6 turns), must not stop the
    // search short of it (two steps, the second in the next turn, and no
    // trip: 1 turn).
    for (const bool finalHex : {true, false}) {
        Trip trip;
        myTable<int> second = trip.target;
        trip.s.nTransports = 2;
        trip.s.aKind[1] = UK_LTRN;
        trip.s.aInside[0] = trip.s.aInside[1] = 1;
        trip.s.aLoadTbl[1] = &trip.load;
        trip.s.aTargetTbl[1] = &second;
        trip.own(3, 3) = 0;
        trip.target(7, 7) = 250;
        trip.target(1, 1) = 0;
        second(7, 7) = 250;
        trip.estimator.GetTurnsToTarget(trip.s, UK_TANK, trip.closed, 0, finalHex);
        EXPECT_EQ(trip.s.aTurns[0], 1.0) << finalHex;
        EXPECT_EQ(trip.s.aTurns[1], 1.0) << finalHex;
    }
}

TEST(ai2TransportEstimator, PassengersOfATransportFromTheirOwnPositions)
{
    Ai2Side side(TinyMap(), 1);
    XUnit* carrier = side.game.place(U_LTRANSP, 3, 3);
    XUnit* rider = side.game.place(U_LBOT, 2, 2);
    XUnit* aboard = side.game.place(U_LBOT, 5, 5);
    ASSERT_TRUE(aboard->GoIn(carrier));
    myTable<bool> closed(8, 8);
    closed.fill(false);
    myTable<int> target(8, 8);
    target.fill(kFar);
    target(6, 6) = 0;
    ai2TransportEstimator estimator(side.game.data.logic_map, &side.typer, &side.pre, false);
    myList<double> answers;
    estimator.GetTurnsToTargetRealUnits(answers, {&target, &target}, carrier, {rider, aboard},
                                        closed);
    ASSERT_EQ(answers.size(), 2u);
    for (double turns : answers) {
        EXPECT_GE(turns, 0.0);
        EXPECT_LT(turns, 3.0);
    }

    // More than four are refused, one answer each.
    answers.clear();
    myList<XUnit*> five(5, rider);
    estimator.GetTurnsToTargetRealUnits(answers, {}, carrier, five, closed);
    EXPECT_EQ(answers, (myList<double>(5, 1000000.0)));
}

TEST(ai2TransportEstimator, OneEstimatorAnswersEachQuestionAsAFreshOne)
{
    // The same estimator, its tables and kept answers reused: a wider search
    // between two asks, and a table changed in place, give the answers of a
    // fresh estimator.
    Trip late;
    late.own(2, 2) = 0;
    late.load(2, 2) = 101;
    late.target(2, 2) = 0;
    Trip step;
    step.own(2, 2) = 15;
    step.load(3, 3) = 10;
    step.target(3, 3) = 38;
    step.s.nTransports = 2;
    step.s.aKind[1] = UK_LTRN;
    step.s.aLoadTbl[1] = &step.load;
    step.s.aTargetTbl[1] = &step.target;

    ai2TransportEstimator& shared = late.estimator;
    EXPECT_EQ(late.Run(), 2.0);
    shared.GetTurnsToTarget(step.s, UK_TANK, step.closed);
    Trip fresh;
    fresh.own = step.own;
    fresh.load = step.load;
    fresh.target = step.target;
    fresh.s = step.s;
    fresh.s.aLoadTbl[0] = fresh.s.aLoadTbl[1] = &fresh.load;
    fresh.s.aTargetTbl[0] = fresh.s.aTargetTbl[1] = &fresh.target;
    fresh.s.aLoadTbl[4] = &fresh.own;
    fresh.Run();
    EXPECT_EQ(step.s.aTurns[0], fresh.s.aTurns[0]);
    EXPECT_EQ(step.s.aTurns[1], fresh.s.aTurns[1]);
    EXPECT_EQ(step.s.aPos[4], fresh.s.aPos[4]);

    // The transport now arrives at once: the kept answer must not be reused.
    EXPECT_EQ(late.Run(), 2.0);
    late.load(2, 2) = 10;
    EXPECT_EQ(late.Run(), 0.0);
}

TEST(ai2TransportEstimator, KeptFillsAndClosedHexesGiveFreshAnswers)
{
    // More convoys than one estimator keeps, asked again from another start
    // cost, closed hexes changed between two otherwise equal questions, and
    // its scratch freed now and then: each answer is a fresh estimator's.
    auto ask = [](Trip& trip, int target, bool closeRoute, int startCost) {
        trip.own(0, 0) = startCost;
        trip.load(6, 6) = 10;
        trip.target.fill(kFar);
        trip.target(target % 8, target % 2 == 0 ? 0 : 7) = target;
        trip.closed.fill(false);
        if (closeRoute)
            for (int y = 0; y < 8; ++y)
                trip.closed(3, y) = true;
        trip.s = ai2TransportUnitStruc();
        trip.s.nTransports = 1;
        trip.s.aKind[0] = UK_LTRN;
        trip.s.aKind[4] = UK_TANK;
        trip.s.aLoadTbl[0] = &trip.load;
        trip.s.aLoadTbl[4] = &trip.own;
        trip.s.aTargetTbl[0] = &trip.target;
        trip.Run();
    };
    Trip shared;
    for (int round = 0; round < 2; ++round)
        for (int target = 0; target < 40; ++target)
            for (bool closeRoute : {false, true}) {
                if (target % 5 == 0)
                    shared.estimator.ReleaseScratch();
                ask(shared, target, closeRoute, round * 5);
                Trip fresh;
                ask(fresh, target, closeRoute, round * 5);
                const std::string at = std::to_string(target) + (closeRoute ? " closed" : "");
                EXPECT_EQ(shared.s.aTurns[0], fresh.s.aTurns[0]) << at;
                EXPECT_EQ(shared.s.aPos[0], fresh.s.aPos[0]) << at;
                EXPECT_EQ(shared.s.aPos[4], fresh.s.aPos[4]) << at;
                EXPECT_EQ(shared.s.aStart[4], fresh.s.aStart[4]) << at;
            }
}

TEST(ai2TransportEstimator, StartsFollowTheUnitsTableChangedInPlace)
{
    // The start hexes are kept for the unit's table while its contents stay:
    // a start added, one taken away, and closed hexes moving the start the
    // carrier aboard took it at, each in place, give a fresh estimator's
    // answers.
    const std::vector<std::function<void(Trip&)>> steps = {
        [](Trip& t) { t.own(5, 5) = 0; },
        [](Trip& t) { t.own(0, 0) = kFar; },
        [](Trip& t) { t.own(1, 5) = 5; t.s.aInside[0] = 1; },
        [](Trip& t) { t.closed(5, 5) = true; },
    };
    Trip shared;
    auto first = [](Trip& t) {
        t.own(0, 0) = 0;
        t.load(6, 6) = 10;
        t.target(6, 6) = 0;
        t.target(0, 6) = 0;
    };
    first(shared);
    shared.Run();
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i](shared);
        shared.Run();
        Trip fresh;
        first(fresh);
        for (size_t j = 0; j <= i; ++j)
            steps[j](fresh);
        fresh.Run();
        EXPECT_EQ(shared.s.aTurns[0], fresh.s.aTurns[0]) << i;
        EXPECT_EQ(shared.s.aPos[0], fresh.s.aPos[0]) << i;
        EXPECT_EQ(shared.s.aPos[4], fresh.s.aPos[4]) << i;
        EXPECT_EQ(shared.s.aStart[4], fresh.s.aStart[4]) << i;
    }
}

TEST(ai2TransportEstimator, CellsKeysTellTablesApartByContents)
{
    // A unit's own table keyed by its cells: the same contents, listed in
    // any order or with an impassable cell, share a key; others do not.
    using Cells = std::vector<std::pair<int, int>>;
    const auto key = ai2TransportEstimator::CellsKey(4, 3, Cells{{1, 10}, {5, 20}});
    EXPECT_EQ(key, ai2TransportEstimator::CellsKey(4, 3, Cells{{5, 20}, {1, 10}}));
    EXPECT_EQ(key,
              ai2TransportEstimator::CellsKey(4, 3, Cells{{5, 20}, {9, IMPASSABLE_COST}, {1, 10}}));
    for (const auto& other : {ai2TransportEstimator::CellsKey(3, 4, Cells{{1, 10}, {5, 20}}),
                              ai2TransportEstimator::CellsKey(4, 3, Cells{{1, 10}, {5, 21}}),
                              ai2TransportEstimator::CellsKey(4, 3, Cells{{1, 10}, {6, 20}}),
                              ai2TransportEstimator::CellsKey(4, 3, Cells{{1, 10}}),
                              ai2TransportEstimator::CellsKey(0, 0, Cells{})})
        EXPECT_NE(key, other);
}

TEST(ai2TransportEstimator, NoAnswerBelowTheTurnBeforeTheStart)
{
    // Plans skip passenger trials by this bound: a unit that starts with r
    // turns' points spent gives no answer below r - 1, and meets it when the
    // passenger is aboard at once on the target.
    for (int r = 1; r <= 4; ++r)
        for (int loadAt : {10, 101, 250}) {
            Trip trip;
            trip.own(2, 2) = 20 * r;
            trip.own(5, 5) = 20 * r;
            trip.load(2, 2) = loadAt;
            trip.load(4, 4) = 10;
            trip.target(2, 2) = 0;
            trip.target(6, 6) = 0;
            const double turns = trip.Run();
            EXPECT_GE(turns, r - 1.0) << r << " " << loadAt;
            if (loadAt == 10) {
                EXPECT_EQ(turns, r - 1.0) << r;
            }
        }
}

TEST(ai2TransportEstimator, NoAnswerBelowTheLeastTripFromTheStarts)
{
    // Plans skip passenger searches by this bound: no answer, for any set of
    // carriers, loading points or closed hexes, is below the least trip from
    // a start that either carrier's own target table gives.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % below);
    };
    for (int round = 0; round < 60; ++round) {
        Trip trip;
        const int n = 1 + round % 2;
        trip.s.nTransports = n;
        myTable<int> second = trip.target;
        myTable<int> secondLoad = trip.load;
        trip.s.aKind[1] = UK_LTRN;
        trip.s.aLoadTbl[1] = &secondLoad;
        trip.s.aTargetTbl[1] = &second;
        for (int k = 0; k < 3; ++k) {
            const int x = next(8), y = next(8);
            if (((x ^ y) & 1) == 0)
                trip.own(x, y) = next(60);
        }
        for (myTable<int>* t : {&trip.load, &secondLoad, &trip.target, &second})
            for (int k = 0; k < 4; ++k) {
                const int x = next(8), y = next(8);
                if (((x ^ y) & 1) == 0)
                    (*t)(x, y) = t == &trip.load || t == &secondLoad ? 10 + next(150) : next(120);
            }
        for (int k = 0; k < round % 5; ++k)
            trip.closed(next(8), next(8)) = true;
        const double turns[2] = {trip.Run(), trip.s.aTurns[1]};
        for (const myTable<int>* target : {&trip.target, &second}) {
            if (n == 1 && target == &second)
                continue;
            std::vector<int> trips;
            trip.estimator.FillLeastTrips(trips, *target, UK_LTRN, UK_TANK);
            long least = -1;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    if (trip.own(x, y) < kFar && trips[static_cast<size_t>(x + y * 8)] < kFar) {
                        const long c = trip.own(x, y) + trips[static_cast<size_t>(x + y * 8)];
                        least = least < 0 || c < least ? c : least;
                    }
            if (least < 1)
                continue;
            for (int i = 0; i < n; ++i)
                EXPECT_GE(turns[i], static_cast<double>((least - 1) / 20)) << round << " " << i;
        }
    }
}

TEST(ai2TransportEstimator, EqualCostsKeepTheirBoardingHexesAndOrder)
{
    // Among routes of equal cost the order the search takes its states in
    // (cost, carriers aboard, the hex's place in column order) picks where
    // each carrier takes the unit aboard and in which order; the plans'
    // choices follow those hexes. Questions full of equal loading and trip
    // costs, one to four carriers, give the answers recorded here.
    uint32_t seed = 777;
    auto next = [&seed](uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % below);
    };
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](int64_t v) {
        for (int b = 0; b < 8; ++b) {
            hash ^= static_cast<uint64_t>(v >> (8 * b)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    int boarded = 0;
    for (int round = 0; round < 80; ++round) {
        Trip trip;
        const int n = 1 + round % 4;
        myTable<int> loads[4] = {trip.load, trip.load, trip.load, trip.load};
        myTable<int> targets[4] = {trip.target, trip.target, trip.target, trip.target};
        trip.s.nTransports = n;
        for (int i = 0; i < n; ++i) {
            trip.s.aKind[i] = UK_LTRN;
            trip.s.aLoadTbl[i] = &loads[i];
            trip.s.aTargetTbl[i] = &targets[i];
            for (int k = 0; k < 10; ++k) {
                const int x = next(8), y = next(8);
                if (((x ^ y) & 1) == 0)
                    loads[i](x, y) = 10 + 20 * next(3);
            }
            for (int k = 0; k < 6; ++k) {
                const int x = next(8), y = next(8);
                if (((x ^ y) & 1) == 0)
                    targets[i](x, y) = 25 * next(3);
            }
        }
        for (int k = 0; k < 3; ++k) {
            const int x = next(8), y = next(8);
            if (((x ^ y) & 1) == 0)
                trip.own(x, y) = 5 * next(3);
        }
        trip.Run();
        for (int i = 0; i < n; ++i) {
            mix(static_cast<int64_t>(trip.s.aTurns[i] * 2.0));
            mix(trip.s.aPos[i].x * 64 + trip.s.aPos[i].y);
            mix(trip.s.aOrder[i]);
            boarded += trip.s.aPos[i] != NO_XPOS ? 1 : 0;
        }
        mix(trip.s.aPos[4].x * 64 + trip.s.aPos[4].y);
        mix(trip.s.aStart[4].x * 64 + trip.s.aStart[4].y);
    }
    EXPECT_GT(boarded, 60);
    EXPECT_EQ(hash, 6862383980335236884ull);
}

TEST(ai2TransportEstimator, LeastTripsAreTheCheapestFillFromTheTarget)
{
    // Mixed terrain (sea, coast and several land kinds) and target tables
    // with spread, equal and out-of-bound values: every hex's least trip is
    // a plain fill's, less the hex's own step.
    Mixed mixed;
    Draw next{777};
    const int w = mixed.map.width, h = mixed.map.height;
    for (int round = 0; round < 12; ++round) {
        myTable<int> target(w, h);
        target.fill(kFar);
        for (int k = 0; k < 1 + round * 3; ++k)
            target(next(w), next(h)) = round % 3 == 0 ? 40 : next(round % 2 ? 900 : 60);
        const AI_UNIT_KIND carrier = round % 2 ? UK_NTRN : UK_LTRN;
        std::vector<int> trips;
        mixed.estimator.FillLeastTrips(trips, target, UK_TANK, carrier);
        const UNIT_ABILITY ua = mixed.side.typer.GetAbility(carrier);
        std::vector<long> plain(static_cast<size_t>(w * h), -1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (mixed.logic->IsValidXY(x, y) && target(x, y) <= 100000)
                    plain[static_cast<size_t>(x + y * w)] =
                        static_cast<int>(mixed.side.typer.GetMP(carrier) *
                                         (static_cast<double>(target(x, y)) / mixed.side.typer.GetMP(UK_TANK)));
        auto stepAt = [&](int x, int y) { return mixed.logic->GetCostOfMovingNOVALIDCHECK(XPOS(x, y), ua); };
        // Relax until nothing changes: a plain fill.
        for (bool changed = true; changed;) {
            changed = false;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const long from = plain[static_cast<size_t>(x + y * w)];
                    if (from < 0)
                        continue;
                    for (int s = 0; s < 6; ++s) {
                        const XPOS m(x + XLogicMap::pShifts[s].x, y + XLogicMap::pShifts[s].y);
                        if (!mixed.logic->IsValidXY(m.x, m.y) || stepAt(m.x, m.y) >= IMPASSABLE_COST)
                            continue;
                        long& to = plain[static_cast<size_t>(m.x + m.y * w)];
                        if (to < 0 || from + stepAt(m.x, m.y) < to) {
                            to = from + stepAt(m.x, m.y);
                            changed = true;
                        }
                    }
                }
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const long p = plain[static_cast<size_t>(x + y * w)];
                const int want = p < 0 || !mixed.logic->IsValidXY(x, y) || stepAt(x, y) >= IMPASSABLE_COST
                                     ? IMPASSABLE_COST
                                     : static_cast<int>(p - stepAt(x, y));
                EXPECT_EQ(trips[static_cast<size_t>(x + y * w)], want) << round << " " << x << "," << y;
            }
    }
}

TEST(ai2TransportEstimator, LeastTripsFilledAsFarAsReadAnswerAsAWholeFill)
{
    // Trips filled only as far as their questions are read. On a long strip
    // of light and heavy ground with the targets at its west end, questions
    // of one start and of several, ever farther east, with points spent
    // (so that a far start can still win), unreached and off-map starts,
    // asked of one fill one after another, each give the least of a whole
    // fill's trips; so do the trips once filled to the end.
    TinyMap strip;
    strip.width = 40;
    strip.height = 6;
    strip.terrain = [](int x, int y) { return (x * 3 + y * 5) % 7 < 2 ? 6 : 2; };
    Ai2Side side(strip, 1);
    ai2TransportEstimator estimator(side.game.data.logic_map, &side.typer, &side.pre, true);
    Draw next{515};
    const int w = strip.width, h = strip.height;
    int reached = 0;
    for (int round = 0; round < 6; ++round) {
        myTable<int> target(w, h);
        target.fill(kFar);
        for (int k = 0; k < 2 + round; ++k) {
            const int x = next(3);
            target(x, next(h)) = next(round % 2 ? 300 : 40);
        }
        const AI_UNIT_KIND passenger = round % 2 ? UK_TANK : UK_INFA;
        std::vector<int> whole;
        estimator.FillLeastTrips(whole, target, passenger, UK_LTRN);
        const auto lazy = estimator.StartLeastTrips(target, passenger, UK_LTRN);
        for (int q = 0; q < 36; ++q) {
            std::vector<std::pair<int, int>> starts;
            for (int k = 0; k < 1 + q % 3; ++k) {
                const int x = std::min(w - 1, q + next(4));
                const int cell = q == 7 ? w * h : x + next(h) * w;
                starts.emplace_back(cell, k == 0 ? next(400) : next(40));
            }
            int64_t least = INT64_MAX;
            for (const auto& [cell, spent] : starts)
                if (cell < w * h && whole[static_cast<size_t>(cell)] < kFar)
                    least = std::min<int64_t>(least, spent + whole[static_cast<size_t>(cell)]);
            EXPECT_EQ(lazy->Least(starts), least) << round << " " << q;
            reached += least != INT64_MAX ? 1 : 0;
        }
        // A near start that loses to a far one by a few points: the fill
        // goes on past the near one's trip until the far one's is known.
        const auto late = estimator.StartLeastTrips(target, passenger, UK_LTRN);
        for (int q = 0; q < 12; ++q) {
            const int nearCell = 3 + next(3) + next(h) * w;
            const int farCell = w - 1 - next(8) + next(h) * w;
            const int nearTrip = whole[static_cast<size_t>(nearCell)];
            const int farTrip = whole[static_cast<size_t>(farCell)];
            if (nearTrip >= kFar || farTrip >= kFar)
                continue;
            const int spent = next(40);
            const int nearSpent = std::max(0, farTrip + spent - nearTrip + 1 + next(20));
            const std::vector<std::pair<int, int>> starts = {{nearCell, nearSpent}, {farCell, spent}};
            EXPECT_EQ(late->Least(starts), std::min(nearSpent + nearTrip, spent + farTrip))
                << round << " " << q;
            ++reached;
        }
        EXPECT_EQ(lazy->Whole(), whole) << round;
    }
    EXPECT_GT(reached, 150) << reached;
}

TEST(ai2TransportEstimator, ACostsOnlyConvoyFillGivesTheSameAnswers)
{
    // The plans ask without the final hex, and the convoy fill is then one
    // of costs only. On mixed terrain with closed hexes, carriers whose
    // target tables reach different hexes, and equal costs, every other
    // answer is the one given with the final hex; and a kept fill of costs
    // only never serves a question that asks for the final hex.
    Mixed shared;
    Draw next{4242};
    const int w = shared.map.width, h = shared.map.height;
    int answered = 0;
    for (int round = 0; round < 60; ++round) {
        const int n = 1 + round % 4;
        // Every other round a closed band down the middle, with a gap now
        // and then: the targets west of it, the unit and carriers east.
        const bool band = round % 2 == 1;
        // Each hex drawn x first: the draws are sequenced whatever the
        // compiler's order of arguments.
        auto west = [&] {
            const int x = band ? next(w / 2) : next(w);
            return XPOS(x, next(h));
        };
        auto east = [&] {
            const int x = band ? w / 2 + 1 + next(w - w / 2 - 1) : next(w);
            return XPOS(x, next(h));
        };
        myTable<int> loads[4], targets[4], own(w, h);
        myTable<bool> closed(w, h);
        own.fill(kFar);
        closed.fill(false);
        ai2TransportUnitStruc s;
        s.nTransports = n;
        s.aKind[4] = UK_TANK;
        s.aLoadTbl[4] = &own;
        for (int i = 0; i < n; ++i) {
            loads[i].resize(w, h);
            loads[i].fill(kFar);
            targets[i].resize(w, h);
            targets[i].fill(kFar);
            for (int k = 0; k < 12; ++k) {
                const XPOS p = east();
                loads[i](p.x, p.y) = 10 + 20 * next(3);
            }
            // A wide target most of the time, so that the carriers' tables
            // overlap in part.
            const int spots = round % 3 == 0 ? 6 : w * h / 2;
            for (int k = 0; k < spots; ++k) {
                const XPOS p = west();
                targets[i](p.x, p.y) = 25 * next(4);
            }
            s.aKind[i] = i % 2 ? UK_NTRN : UK_LTRN;
            s.aLoadTbl[i] = &loads[i];
            s.aTargetTbl[i] = &targets[i];
        }
        for (int k = 0; k < 3; ++k) {
            const XPOS p = east();
            own(p.x, p.y) = 5 * next(3);
        }
        for (int y = 0; y < h && band; ++y)
            closed(w / 2, y) = y != next(2 * h);
        ai2TransportUnitStruc costsOnly = s, withFinal = s, alone = s;
        shared.estimator.GetTurnsToTarget(costsOnly, UK_TANK, closed, 0, false);
        shared.estimator.GetTurnsToTarget(withFinal, UK_TANK, closed);
        ai2TransportEstimator(shared.logic, &shared.side.typer, &shared.side.pre, true)
            .GetTurnsToTarget(alone, UK_TANK, closed);
        const std::string at = std::to_string(round);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(costsOnly.aTurns[i], alone.aTurns[i]) << at;
            EXPECT_EQ(costsOnly.aPos[i], alone.aPos[i]) << at;
            EXPECT_EQ(costsOnly.aOrder[i], alone.aOrder[i]) << at;
            EXPECT_EQ(withFinal.aTurns[i], alone.aTurns[i]) << at;
            answered += alone.aTurns[i] < 1000.0 ? 1 : 0;
        }
        EXPECT_EQ(costsOnly.aStart[4], alone.aStart[4]) << at;
        EXPECT_EQ(withFinal.aPos[4], alone.aPos[4]) << at;
        EXPECT_EQ(withFinal.aStart[4], alone.aStart[4]) << at;
    }
    EXPECT_GT(answered, 25) << answered;
}

TEST(ai2TransportEstimator, AConvoyFillSpreadOnlyAsFarAsAskedGoesOnForLaterQuestions)
{
    // A fill of costs only stops where its question is answered. On a long
    // strip of land with heavy ground here and there, the same carriers
    // asked from starts ever farther from the targets at the west end, and
    // then from all of them at once, read it past where it stopped: every
    // answer is a fresh estimator's with the fill whole.
    TinyMap strip;
    strip.width = 40;
    strip.height = 6;
    strip.terrain = [](int x, int y) { return (x * 3 + y * 5) % 7 == 0 ? 6 : 2; };
    Ai2Side side(strip, 1);
    XLogicMap* logic = side.game.data.logic_map;
    ai2TransportEstimator shared(logic, &side.typer, &side.pre, true);
    Draw next{9090};
    const int w = strip.width, h = strip.height;
    int answered = 0;
    for (int round = 0; round < 6; ++round) {
        shared.ReleaseScratch();
        const int n = 1 + round % 2;
        myTable<int> loads[2], targets[2];
        myTable<bool> closed(w, h);
        closed.fill(false);
        for (int k = 0; k < round; ++k)
            closed(4 + next(w - 4), next(h)) = true;
        ai2TransportUnitStruc s;
        s.nTransports = n;
        s.aKind[4] = UK_TANK;
        for (int i = 0; i < n; ++i) {
            loads[i].resize(w, h);
            loads[i].fill(kFar);
            targets[i].resize(w, h);
            targets[i].fill(kFar);
            for (int k = 0; k < w * h / 2; ++k) {
                const int x = next(w);
                loads[i](x, next(h)) = 10 + 20 * next(3);
            }
            for (int k = 0; k < 4; ++k) {
                const int x = next(3);
                targets[i](x, next(h)) = 25 * next(3);
            }
            s.aKind[i] = UK_LTRN;
            s.aLoadTbl[i] = &loads[i];
            s.aTargetTbl[i] = &targets[i];
        }
        std::vector<myTable<int>> owns;
        for (int x = 4; x < w; x += 5) {
            myTable<int> own(w, h);
            own.fill(kFar);
            own(x, next(h)) = 0;
            owns.push_back(own);
        }
        owns.push_back(owns.front());
        for (const myTable<int>& o : owns)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    owns.back()(x, y) = std::min(owns.back()(x, y), o(x, y));
        for (size_t k = 0; k < owns.size(); ++k) {
            ai2TransportUnitStruc costsOnly = s, alone = s;
            costsOnly.aLoadTbl[4] = alone.aLoadTbl[4] = &owns[k];
            shared.GetTurnsToTarget(costsOnly, UK_TANK, closed, 0, false);
            ai2TransportEstimator(logic, &side.typer, &side.pre, true)
                .GetTurnsToTarget(alone, UK_TANK, closed);
            const std::string at = std::to_string(round) + " " + std::to_string(k);
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(costsOnly.aTurns[i], alone.aTurns[i]) << at;
                EXPECT_EQ(costsOnly.aPos[i], alone.aPos[i]) << at;
                answered += alone.aTurns[i] < 1000.0 ? 1 : 0;
            }
            EXPECT_EQ(costsOnly.aStart[4], alone.aStart[4]) << at;
        }
    }
    EXPECT_GT(answered, 30) << answered;
}

TEST(ai2TransportEstimator, StartsReadFromTheListedCellsAsFromTheTable)
{
    // A unit's table whose cells are listed, in any order and once more
    // over: its starts, among them equal costs, give the answers of the
    // same table walked over the map; so does the start a carrier the unit
    // is aboard took it at (the last in column order).
    Draw next{31};
    int answered = 0;
    for (int round = 0; round < 20; ++round) {
        Mixed listed, walked;
        const int w = listed.map.width, h = listed.map.height;
        myTable<int> load(w, h), target(w, h), own(w, h);
        myTable<bool> closed(w, h);
        load.fill(kFar);
        target.fill(kFar);
        own.fill(kFar);
        closed.fill(false);
        for (int k = 0; k < w * h / 2; ++k) {
            const int x = next(w);
            load(x, next(h)) = 10 + 20 * next(3);
        }
        for (int k = 0; k < w * h / 3; ++k) {
            const int x = next(w);
            target(x, next(h)) = 25 * next(4);
        }
        std::vector<std::pair<int, int>> cells;
        for (int k = 0; k < 1 + round % 6; ++k) {
            const int x = next(w), y = next(h);
            own(x, y) = 5 * next(2);
            cells.emplace_back(x + y * w, own(x, y));
        }
        cells.push_back(cells.front());
        std::reverse(cells.begin(), cells.end());
        ai2TransportUnitStruc s;
        s.nTransports = 1;
        s.aKind[0] = UK_LTRN;
        s.aKind[4] = UK_TANK;
        s.aInside[0] = round % 2;
        s.aLoadTbl[0] = &load;
        s.aTargetTbl[0] = &target;
        s.aLoadTbl[4] = &own;
        ai2TransportUnitStruc fromList = s;
        fromList.pStartCells = &cells;
        listed.estimator.GetTurnsToTarget(fromList, UK_TANK, closed);
        walked.estimator.GetTurnsToTarget(s, UK_TANK, closed);
        EXPECT_EQ(fromList.aTurns[0], s.aTurns[0]) << round;
        EXPECT_EQ(fromList.aPos[0], s.aPos[0]) << round;
        EXPECT_EQ(fromList.aPos[4], s.aPos[4]) << round;
        EXPECT_EQ(fromList.aStart[4], s.aStart[4]) << round;
        answered += s.aTurns[0] < 1000.0 ? 1 : 0;
    }
    EXPECT_GT(answered, 8) << answered;
}

TEST(ai2TransportEstimator, ZeroedArrayClearsOnlyWhatWasNotClearedBefore)
{
    struct Rec {
        int a;
        int b;
    };
    ai2ZeroedArray<Rec> store;
    store.Reserve(8);
    EXPECT_EQ(store.size(), 8u);
    store.ZeroTo(3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(store[i].a + store[i].b, 0);
    store[1] = Rec{5, 6};
    // Growing the cleared part keeps what was written in it.
    store.ZeroTo(6);
    EXPECT_EQ(store[1].a, 5);
    EXPECT_EQ(store[1].b, 6);
    for (size_t i : {3u, 4u, 5u})
        EXPECT_EQ(store[i].a + store[i].b, 0);
    store.ZeroTo(2);
    EXPECT_EQ(store[1].a, 5);
    store.ZeroTo(100);
    EXPECT_EQ(store.zeroed(), 8u);
    store.Reserve(4);
    EXPECT_EQ(store.zeroed(), 0u);
}

TEST(ai2TransportEstimator, AnEstimatorAfterAnotherReadsItsStatesAsUnwritten)
{
    // The search states' storage goes on from one estimator to the next on
    // a thread: the states the first wrote are unwritten to the next.
    Trip first;
    first.own(2, 2) = 0;
    first.load(6, 6) = 10;
    first.target(6, 6) = 0;
    first.Run();
    first.estimator.ReleaseScratch();
    Trip next;
    next.own(2, 2) = 0;
    next.load(2, 2) = 101;
    next.target(2, 2) = 0;
    EXPECT_EQ(next.Run(), 2.0);
    // And again after the next gave the storage back.
    next.estimator.ReleaseScratch();
    Trip again;
    again.own = first.own;
    again.load = first.load;
    again.target = first.target;
    EXPECT_EQ(again.Run(), first.s.aTurns[0]);
}
