// Enemy fire, loading tables, guerilla places, target zones, holders and
// firemen, flights between bases and bomber targets.
#include "game/ai2/ai2Precalculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "game/ai2/Ai2TestGame.h"
#include "game/ai2/ai2GuerillaExpert.h"
#include "game/ai2/ai2StepSearch.h"
#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int kUnreachedSeed = 16843009;

// A map of every terrain scattered by a hash of the hex.
TinyMap ScrambledMap(int width, int height, unsigned xMul, unsigned yMul, unsigned mix, int shift)
{
    TinyMap map;
    map.width = width;
    map.height = height;
    map.terrain = [=](int x, int y) {
        const unsigned v = (static_cast<unsigned>(x) * xMul + static_cast<unsigned>(y) * yMul) * mix;
        return static_cast<int>((v >> shift) % TERRAIN_COUNT);
    };
    return map;
}

// Hexes closed where (x * a + y * b) % n is 0.
myTable<bool> ClosedEvery(const TinyMap& map, int a, int b, int n)
{
    myTable<bool> closed(map.width, map.height);
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
            closed(x, y) = (x * a + y * b) % n == 0;
    return closed;
}

} // namespace

TEST(ai2EnemyFire, UnitsOncePerHexAndTheGuerillasStillOwed)
{
    Ai2Side side(Stripes(16, 8, 8), 2);
    side.country(2)->colAttackedBy = side.me();
    side.country(2)->am.amGuerilla = 5;
    side.game.enemy(U_LBOT_A, 1, 1);
    side.game.place(U_LBOT, 2, 2);
    side.pre.PrecalculateEnemyFire({});
    const myTable<int>& direct = side.pre.GetDirectEnFireTbl();
    const myTable<int>& moved = side.pre.GetEnFireTbl();
    EXPECT_EQ(direct(2, 2), 1);   // my unit's hex is still under fire
    EXPECT_EQ(direct(3, 3), 0);
    EXPECT_EQ(moved(2, 2), 1);
    EXPECT_EQ(direct(7, 1), 5);   // one hex from the owed country
    EXPECT_EQ(direct(6, 2), 0);
    EXPECT_EQ(moved(4, 2), 3);    // 0.75 x 5, four hexes out
    EXPECT_EQ(moved(3, 3), 0);

    side.country(2)->am.amGuerilla = 1;
    side.pre.PrecalculateEnemyFire({});
    EXPECT_EQ(side.pre.GetDirectEnFireTbl()(7, 1), 1);
    EXPECT_EQ(side.pre.GetEnFireTbl()(7, 1), 0);
}

TEST(ai2LoadingTables, TransportSeedsAndBoardingSteps)
{
    TinyMap map;
    map.terrain = [](int x, int) { return x == 0 ? 1 : 4; };   // light units pay 5 on 4
    Ai2Side side(map, 1);
    XUnit* ship = side.game.place(U_NTRANSP, 0, 2);
    ship->mp_left = 20;
    XUnit* bot = side.game.place(U_LBOT, 2, 2);
    XUnit* tower = side.game.place(U_GTOWER, 6, 6);

    side.game.data.game_phase = GPH_DEPLOYMENT;
    side.pre.PrecalculateMPsForMyTransports();
    const myTable<int>& seed = side.pre.GetTblMPs(ship);
    EXPECT_EQ(seed(0, 2), 40 + 60);
    EXPECT_EQ(seed(3, 3), kUnreachedSeed);

    side.game.data.game_phase = GPH_GUERILLA;
    side.pre.PrecalculateMPsToLoadForMyUnits();
    const myTable<int>& load = side.pre.GetTblMPsToLoad(bot);
    EXPECT_EQ(load(2, 2), 10);
    EXPECT_EQ(load(3, 3), 10);
    // Reached at 5, its last step would cross into the next turn.
    EXPECT_EQ(load(4, 4), 20);
    EXPECT_EQ(side.pre.GetTblMPsToLoad(tower).width(), 0);
}

namespace {

// The loading table as the logic map's listed step search gives it.
myTable<int> ReferenceLoadTable(XLogicMap& map, UNIT_ABILITY ua, const XPOS& start, int M,
                                int offset, const myTable<bool>& soft)
{
    myTable<int> t(map.GetWidth(), map.GetHeight());
    t.fill(kUnreachedSeed);
    t(start.x, start.y) = 10;
    myList<PandR> reached;
    map.GetNearestAreas(reached, ua, myList<XPOS>{start}, M, 10000000, false, soft, true, false);
    for (const PandR& e : reached) {
        int v = e.cost + offset;
        if ((v - 1) / M < (v + 9) / M)
            v = ((v - 1) / M + 1) * M;
        for (int side = 0; side < 6; ++side) {
            const XPOS n(e.x + XLogicMap::pShifts[side].x, e.y + XLogicMap::pShifts[side].y);
            if (map.IsValidXY(n.x, n.y) && !soft(n.x, n.y) && v + 10 < t(n.x, n.y))
                t(n.x, n.y) = v + 10;
        }
    }
    return t;
}

} // namespace

TEST(ai2LoadingTables, BucketSearchEqualsTheListedSearch)
{
    // Mixed terrain (seas, mountains, marsh) with closed hexes, from
    // several starts and for every moving ability, before and after combat.
    const TinyMap map = ScrambledMap(23, 17, 7919, 104729, 2654435761u, 13);
    Ai2Side side(map, 1);
    XLogicMap& logic = *side.game.data.logic_map;
    const myTable<bool> soft = ClosedEvery(map, 31, 17, 11);
    int compared = 0;
    for (const UNIT_ABILITY ua : {UA_LIGHT, UA_HEAVY, UA_AMPHIBIOUS, UA_NAVAL, UA_FLY, UA_HOP})
        for (const XPOS start : {XPOS(0, 0), XPOS(11, 7), XPOS(22, 16), XPOS(5, 13)})
            for (const int M : {10, 35, 60})
                for (const int offset : {0, M}) {
                    if (!logic.IsValidXY(start.x, start.y))
                        continue;
                    myTable<int> t(map.width, map.height);
                    t.fill(kUnreachedSeed);
                    side.pre.FillMPsToLoad(t, ua, start, M, offset, soft);
                    const myTable<int> expected = ReferenceLoadTable(logic, ua, start, M, offset, soft);
                    for (int y = 0; y < map.height; ++y)
                        for (int x = 0; x < map.width; ++x)
                            ASSERT_EQ(t(x, y), expected(x, y))
                                << "ability " << ua << " from " << start.x << "," << start.y
                                << " M " << M << " offset " << offset << " at " << x << "," << y;
                    ++compared;
                }
    EXPECT_EQ(compared, 6 * 4 * 3 * 2);
}

TEST(ai2LoadingTables, AskedLaterTheyAreThoseOfWhatThePassSaw)
{
    // The tables are built when first asked for: one asked after its unit
    // moved, an enemy came beside it or the phase turned is still the one
    // of the hex, the closed hexes and the phase the pass noted.
    const TinyMap map = ScrambledMap(19, 15, 7919, 104729, 2654435761u, 13);
    Ai2Side side(map, 1);
    XLogicMap& logic = *side.game.data.logic_map;
    XUnit* bot = side.game.place(U_LBOT, 4, 6);
    XUnit* tank = side.game.place(U_TANK, 12, 8);
    side.game.data.game_phase = GPH_DEPLOYMENT;
    side.pre.PrecalculateMPsToLoadForMyUnits();
    myTable<bool> soft;
    side.game.data.BuildSoftProhibitedTbl(soft, side.me());
    auto expected = [&](const XUnit* u, const XPOS& start) {
        const int M = u->m_info->mp;
        return ReferenceLoadTable(logic, u->m_info->ability, start, M, M, soft);
    };
    const myTable<int> botWanted = expected(bot, XPOS(4, 6));
    const myTable<int> tankWanted = expected(tank, XPOS(12, 8));

    const myTable<int>& first = side.pre.GetTblMPsToLoad(bot);
    bot->SetPos(6, 6);
    side.game.enemy(U_LBOT, 11, 9);
    XUnit* late = side.game.place(U_LBOT, 2, 2);
    side.game.data.game_phase = GPH_GUERILLA;
    const myTable<int>& tankTable = side.pre.GetTblMPsToLoad(tank);
    const myTable<int>& again = side.pre.GetTblMPsToLoad(bot);
    EXPECT_EQ(&first, &again);
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
            ASSERT_EQ(again(x, y), botWanted(x, y)) << x << "," << y;
            ASSERT_EQ(tankTable(x, y), tankWanted(x, y)) << x << "," << y;
        }
    // A unit the pass did not see has none, until the next pass.
    EXPECT_EQ(side.pre.GetTblMPsToLoad(late).width(), 0);
    side.pre.PrecalculateMPsToLoadForMyUnits();
    EXPECT_EQ(side.pre.GetTblMPsToLoad(late).width(), map.width);
    side.pre.FreePassTables();
    EXPECT_EQ(side.pre.GetTblMPsToLoad(bot).width(), 0);
}

TEST(ai2LoadingTables, KeysFollowWhatTheTablesAreBuiltFrom)
{
    // The estimator's memo takes a loading table's key for its contents:
    // equal keys must mean equal tables, and a pass that sees the same gives
    // the same keys (the answers carry over).
    const TinyMap map = ScrambledMap(19, 15, 7919, 104729, 2654435761u, 13);
    Ai2Side side(map, 1);
    XUnit* bot = side.game.place(U_LBOT, 4, 6);
    XUnit* tank = side.game.place(U_TANK, 12, 8);
    using Key = std::pair<uint64_t, uint64_t>;
    std::vector<std::pair<Key, myTable<int>>> seen;
    auto pass = [&] {
        side.pre.PrecalculateMPsToLoadForMyUnits();
        std::vector<Key> keys;
        for (const XUnit* u : {bot, tank}) {
            const myTable<int> table = side.pre.GetTblMPsToLoad(u);
            keys.push_back(side.pre.GetLoadKey(u));
            EXPECT_NE(keys.back(), Key{});
            seen.emplace_back(keys.back(), table);
        }
        return keys;
    };
    side.game.data.game_phase = GPH_GUERILLA;
    const std::vector<Key> first = pass();
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(pass(), first);
    side.game.enemy(U_LBOT, 5, 7);
    const std::vector<Key> closed = pass();
    EXPECT_NE(closed[0], first[0]);
    side.game.data.game_phase = GPH_DEPLOYMENT;
    EXPECT_NE(pass()[1], closed[1]);
    bot->SetPos(6, 6);
    EXPECT_NE(pass()[0], closed[0]);
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            if (seen[i].first != seen[j].first)
                continue;
            for (int y = 0; y < map.height; ++y)
                for (int x = 0; x < map.width; ++x)
                    ASSERT_EQ(seen[i].second(x, y), seen[j].second(x, y)) << i << " " << j;
        }
    side.pre.FreePassTables();
    EXPECT_EQ(side.pre.GetLoadKey(bot), Key{});
}

TEST(ai2StepSearch, TablesEqualTheLogicMapFill)
{
    const TinyMap map = ScrambledMap(21, 19, 6151, 98317, 2246822519u, 11);
    Ai2Side side(map, 1);
    XLogicMap& logic = *side.game.data.logic_map;
    const myTable<bool> closed = ClosedEvery(map, 13, 29, 9);
    ai2StepSearch search;
    const std::vector<myList<XPOS>> starts{
        {XPOS(4, 6)}, {XPOS(0, 0), XPOS(20, 18), XPOS(10, 10)}, {XPOS(3, 3), XPOS(3, 3)}, {}};
    for (const UNIT_ABILITY ua : {UA_LIGHT, UA_HEAVY, UA_AMPHIBIOUS, UA_NAVAL, UA_FLY})
        for (const myList<XPOS>& from : starts)
            for (const int budget : {0, 35, 200, 10000000}) {
                ASSERT_TRUE(search.Run(&logic, ua, from, budget, closed));
                myTable<int> got(1, 1), expected;
                search.WriteTable(&logic, got);
                logic.GetNearestAreas(expected, ua, from, 10, budget, false, closed, IMPASSABLE_COST);
                ASSERT_EQ(got.width(), expected.width());
                for (int y = 0; y < map.height; ++y)
                    for (int x = 0; x < map.width; ++x)
                        ASSERT_EQ(got(x, y), expected(x, y))
                            << "ability " << ua << " budget " << budget << " at " << x << "," << y;
            }
    // The hopping abilities, a budget past the impassable cost and a closed
    // table of another size are left to the logic map.
    EXPECT_FALSE(search.Run(&logic, UA_HOP, starts[0], 100, closed));
    EXPECT_FALSE(search.Run(&logic, UA_LIGHT, starts[0], IMPASSABLE_COST, closed));
    EXPECT_FALSE(search.Run(&logic, UA_LIGHT, starts[0], 100, myTable<bool>(3, 3)));
}

TEST(ai2StepSearch, AClosedTableChangedInPlaceIsReadAfresh)
{
    const TinyMap map = ScrambledMap(21, 19, 6151, 98317, 2246822519u, 11);
    Ai2Side side(map, 1);
    XLogicMap& logic = *side.game.data.logic_map;
    myTable<bool> closed = ClosedEvery(map, 13, 29, 9);
    ai2StepSearch search;
    const myList<XPOS> from{XPOS(4, 6)};
    // The same table, a band of rows turned over between runs, read by two
    // abilities in turn.
    for (int round = 0; round < 6; ++round) {
        const UNIT_ABILITY ua = round % 2 ? UA_HEAVY : UA_LIGHT;
        ASSERT_TRUE(search.Run(&logic, ua, from, 10000000, closed));
        myTable<int> got, expected;
        search.WriteTable(&logic, got);
        logic.GetNearestAreas(expected, ua, from, 10, 10000000, false, closed, IMPASSABLE_COST);
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x)
                ASSERT_EQ(got(x, y), expected(x, y)) << "round " << round << " at " << x << "," << y;
        for (int y = 8 + round / 2; y < 11 + round / 2; ++y)
            for (int x = 0; x < map.width; ++x)
                closed(x, y) = !closed(x, y);
    }
}

TEST(ai2StepSearch, WidenedTablesEqualAFreshFill)
{
    const TinyMap map = ScrambledMap(21, 19, 6151, 98317, 2246822519u, 11);
    Ai2Side side(map, 1);
    XLogicMap& logic = *side.game.data.logic_map;
    const myTable<bool> wide = ClosedEvery(map, 1, 3, 4);
    // A band of the closed hexes opened, a start among them.
    myTable<bool> narrow = wide;
    std::vector<int> opened;
    for (int y = 0; y < map.height; ++y)
        for (int x = 6; x < 14; ++x)
            if (wide(x, y)) {
                narrow(x, y) = false;
                opened.push_back(x + y * map.width);
            }
    ai2StepSearch search;
    const std::vector<myList<XPOS>> starts{{XPOS(2, 6)}, {XPOS(0, 0), XPOS(8, 0)}, {}};
    for (const UNIT_ABILITY ua : {UA_LIGHT, UA_HEAVY, UA_NAVAL})
        for (const myList<XPOS>& from : starts)
            for (const int budget : {0, 35, 200, 10000000}) {
                ASSERT_TRUE(search.Run(&logic, ua, from, budget, wide));
                myTable<int> got, expected;
                search.WriteTable(&logic, got);
                const myTable<int> before = got;
                std::vector<std::pair<int, int>> lowered;
                ASSERT_TRUE(search.Widen(&logic, ua, budget, narrow, opened, got, &lowered));
                ASSERT_TRUE(search.Run(&logic, ua, from, budget, narrow));
                search.WriteTable(&logic, expected);
                for (int y = 0; y < map.height; ++y)
                    for (int x = 0; x < map.width; ++x)
                        ASSERT_EQ(got(x, y), expected(x, y))
                            << "ability " << ua << " budget " << budget << " at " << x << "," << y;
                // The changes taken back, last first, give the table it was.
                for (auto it = lowered.rbegin(); it != lowered.rend(); ++it)
                    got(it->first % map.width, it->first / map.width) = it->second;
                for (int y = 0; y < map.height; ++y)
                    for (int x = 0; x < map.width; ++x)
                        ASSERT_EQ(got(x, y), before(x, y)) << "at " << x << "," << y;
            }
    myTable<int> other(3, 3);
    other.fill(7);
    EXPECT_FALSE(search.Widen(&logic, UA_HOP, 100, narrow, opened, other));
    EXPECT_FALSE(search.Widen(&logic, UA_LIGHT, 100, narrow, opened, other));
    EXPECT_EQ(other(1, 1), 7);
}

TEST(ai2GuerillaPlaces, FreeHexesFirstInListAndMoneyNeighbours)
{
    Ai2Side side(Stripes(12, 4, 4), 3);
    side.game.place(U_LBOT, 4, 0);
    side.pre.PrecalculateBestGuerillaPosesForCountries();
    const XCountry* c = side.country(2);
    // Nobody can reach it: every hex ties at the fastest kind's bound.
    EXPECT_EQ(side.pre.GetMyBestGuerillaPoses(c), (myList<XPOS>{XPOS(6, 0)}));
    EXPECT_EQ(side.pre.GetTurnToMyBestGuerilla(c),
              (kUnreachedSeed + side.typer.GetMP(UK_BTSH) - 1) / side.typer.GetMP(UK_BTSH));

    side.Conquer(1, side.me());
    side.pre.PrecalculateBestGuerillaPosesForCountries();
    myList<XPOS> expected{XPOS(6, 0)};
    const myList<XPOS>& boundary = side.util.GetBoundary(c, side.country(1));
    expected.insert(expected.end(), boundary.begin(), boundary.end());
    EXPECT_EQ(side.pre.GetMyBestGuerillaPoses(c), expected);
    EXPECT_EQ(side.pre.GetTurnToMyBestGuerilla(c), 0);
}

TEST(ai2GuerillaPlaces, AnAttackedUndisclosedCountryKeepsMyPlacesWeighedEveryPass)
{
    // The purchases read my guerillas' places of an attacked country that
    // is not disclosed: they follow the attackers from pass to pass.
    Ai2Side side(Stripes(12, 4, 4), 3);
    XCountry* c = side.country(2);
    c->colAttackedBy = side.them();
    c->am.amGuerilla = 3;
    XUnit* bot = side.game.enemy(U_LBOT, 0, 0);
    ai2StepSearch steps;
    for (const XPOS at : {XPOS(0, 0), XPOS(10, 2)}) {
        bot->SetPos(at.x, at.y);
        side.pre.PrecalculateBestGuerillaPosesForCountries();
        myList<XPOS> places;
        const int turns = ai2GuerillaExpert(&side.game.data, &side.util, &side.typer, steps)
                              .GetBestPlacesForMyGuerilla(places, c);
        EXPECT_EQ(side.pre.GetMyBestGuerillaPoses(c), places) << at.x;
        EXPECT_EQ(side.pre.GetTurnToMyBestGuerilla(c), turns) << at.x;
    }
}

namespace {

// Country 1 (columns 0 to 3, capital at 0, 0) attacked by me, my tank on
// 2, 2 and the enemy's on 1, 1.
TinyMap ContestedMap()
{
    TinyMap map = Stripes(12, 8, 4);
    map.territory = [](int x, int) { return x >= 10 ? 0 : 1 + x / 4; };
    return map;
}

struct Contested : Ai2Side {
    Contested() : Ai2Side(ContestedMap(), 3), c(country(1))
    {
        c->colAttackedBy = me();
        c->am.amGuerilla = 0;
        mine = game.place(U_TANK, 2, 2);
        theirs = game.enemy(U_TANK_A, 1, 1);
    }

    XCountry* c;
    XUnit* mine;
    XUnit* theirs;
};

} // namespace

TEST(ai2Targets, ContestedZonesHoldersAndFiremen)
{
    Contested side;
    XCountry* c = side.c;
    XUnit* mine = side.mine;
    XUnit* theirs = side.theirs;
    XUnit* gun = side.game.place(U_ARTILLERY, 5, 3);
    side.pre.PrecalculateTargetsForCountries();

    EXPECT_EQ(side.pre.Get1LstTo(c, 0, false), (myList<XPOS>{XPOS(2, 2), XPOS(0, 0)}));
    EXPECT_EQ(side.pre.Get2LstTo(c, 0, true).front(), XPOS(1, 1));
    EXPECT_EQ(side.pre.Get2LstTo(c, 0, true).size(), 2u);   // the enemy, then the capital
    EXPECT_EQ(side.pre.Get1LstTo(c, 0, true).size(), c->lstLand.size());
    EXPECT_EQ(side.pre.GetMyHolders(c), (myList<XUnit*>{mine}));
    EXPECT_EQ(side.pre.GetEnHolders(c), (myList<XUnit*>{theirs}));

    // The capital under the holder is not listed twice.
    c->capital.capital_position[0] = XPOS(2, 2);
    side.pre.PrecalculateTargetsForCountries();
    EXPECT_EQ(side.pre.Get1LstTo(c, 0, false), (myList<XPOS>{XPOS(2, 2)}));

    for (int id : {1, 2, 3}) {
        const myList<XUnit*>& f = side.pre.GetMyFireMans(side.country(id));
        EXPECT_EQ(std::count(f.begin(), f.end(), gun), 1) << id;
    }
    const myList<XUnit*>& none = side.pre.GetMyFireMans(nullptr);
    EXPECT_EQ(std::count(none.begin(), none.end(), gun), 1);
}

TEST(ai2Targets, ZonesAskedLaterAreThoseOfThePassesHolders)
{
    // Zones are built when first asked for, from the holders the pass
    // collected: a holder that moves after the pass does not move them,
    // the next pass does.
    Contested side;
    XCountry* c = side.c;
    side.pre.PrecalculateTargetsForCountries();
    const myList<XPOS> first = side.pre.Get2LstTo(c, 1, true);
    side.pre.PrecalculateTargetsForCountries();
    side.theirs->SetPos(3, 1);
    EXPECT_EQ(side.pre.Get2LstTo(c, 1, true), first);
    side.pre.PrecalculateTargetsForCountries();
    EXPECT_NE(side.pre.Get2LstTo(c, 1, true), first);
}

// A country's zones are kept while what they are built from stays: after
// each change (none, a holder moved, a country conquered, a money neighbour
// won and spent, a capital's colour) they are those a fresh pass builds.
TEST(ai2Targets, ZonesKeptFromPassToPassAreThoseAFreshPassBuilds)
{
    Contested side;
    const std::function<void()> changes[] = {
        [] {},
        [&] { side.theirs->SetPos(3, 1); },
        [&] {
            side.theirs->hp_left = 0;
            side.Conquer(1, side.me());
        },
        [&] {
            side.Conquer(2, side.them());
            side.country(2)->nBank = 5;
        },
        [&] { side.country(2)->nBank = 0; },
        [&] { side.country(3)->colCapitalColor = side.me(); },
    };
    int step = 0;
    for (const auto& change : changes) {
        change();
        side.pre.PrecalculateTargetsForCountries();
        ai2Precalculator fresh(&side.game.data, &side.util, &side.typer);
        fresh.PrecalculateTargetsForCountries();
        for (int id = 1; id <= 3; ++id)
            for (int range = 0; range < ai2Precalculator::RANGE_LEVELS; ++range)
                for (const bool mine : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "step " << step << " country " << id
                                                    << " range " << range << " mine " << mine);
                    const XCountry* c = side.country(id);
                    EXPECT_EQ(side.pre.Get1LstTo(c, range, mine), fresh.Get1LstTo(c, range, mine));
                    EXPECT_EQ(side.pre.Get2LstTo(c, range, mine), fresh.Get2LstTo(c, range, mine));
                }
        ++step;
    }
}

// Discs are kept from pass to pass by hex and range: every range's zone is
// still the hexes within it of each holder in later passes with more
// holders (one in the first's column, one in its row).
TEST(ai2Targets, ZonesFromKeptDiscsHoldTheHexesWithinRangeOfEachHolder)
{
    Contested side;
    const TinyMap map = ContestedMap();
    myList<XPOS> holders{XPOS(2, 2)};
    const XPOS later[] = {XPOS(2, 6), XPOS(0, 2)};
    for (int pass = 0; pass < 3; ++pass) {
        if (pass > 0) {
            const XPOS h = later[pass - 1];
            holders.push_back(h);
            side.game.place(U_TANK, h.x, h.y);
        }
        side.pre.PrecalculateTargetsForCountries();
        for (int range = 0; range < ai2Precalculator::RANGE_LEVELS; ++range) {
            SCOPED_TRACE(testing::Message() << pass << " " << range);
            std::set<std::pair<int, int>> expected{{0, 0}};   // the capital
            for (int y = 0; y < map.height; ++y)
                for (int x = (y & 1); x < map.width; x += 2)
                    for (const XPOS& h : holders)
                        if (XLogicMap::GetDistance(XPOS(x, y), h) <= range)
                            expected.insert({x, y});
            std::set<std::pair<int, int>> zone;
            for (const XPOS& p : side.pre.Get1LstTo(side.c, range, false))
                zone.insert({p.x, p.y});
            EXPECT_EQ(zone, expected);
        }
    }
}

TEST(ai2Bases, FlightsBetweenMyCapitalsAndBomberTargets)
{
    Ai2Side side(Stripes(60, 2, 12), 5);
    for (int id : {1, 2, 3, 4})
        side.country(id)->colCapitalColor = side.me();
    side.country(4)->capital.capital_position[0] = XPOS(48, 0);
    side.pre.PrecalculateMyTurnsBetweenBases();
    struct Case {
        int a, b, turns;
    } cases[] = {{1, 2, 1}, {1, 3, 2}, {3, 1, 2}, {2, 2, 0},
                 {4, 4, 0}, {4, 1, kUnreachedSeed}, {5, 5, kUnreachedSeed}};
    for (const Case& k : cases)
        EXPECT_EQ(side.pre.GetMyTurnsBetweenBases(side.country(k.a), side.country(k.b)), k.turns)
            << k.a << "-" << k.b;

    XUnit* onCapital = side.game.enemy(U_TANK_A, 12, 0);
    XUnit* between = side.game.enemy(U_TANK_A, 6, 0);
    side.game.place(U_TANK, 13, 1);
    side.pre.PrecalculateBomdersPotentialTargets();
    EXPECT_EQ(side.pre.GetMyBomderPotentialTargets(side.country(2)),
              (myList<XUnit*>{onCapital, between}));
    EXPECT_EQ(side.pre.GetMyBomderPotentialTargets(side.country(1)), (myList<XUnit*>{between}));
    EXPECT_TRUE(side.pre.GetMyBomderPotentialTargets(side.country(3)).empty());
}
