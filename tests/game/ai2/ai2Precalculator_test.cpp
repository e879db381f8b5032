// Turn searches, the turn tables of a pass, limited countries and border
// violations.
#include "game/ai2/ai2Precalculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/ai2/Ai2TestGame.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const double kUnreached = 16843009.0;

// Country 3's limited table over the columns [from, to).
myTable<unsigned> LimitedColumns(int width, int height, int from, int to)
{
    myTable<unsigned> t(width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            t(x, y) = x >= from && x < to ? 3u : 0u;
    return t;
}

} // namespace

TEST(ai2TurnSearch, TurnsFromTheStartsPlusTheAddend)
{
    TinyMap map;
    map.terrain = [](int x, int) { return x == 2 ? 6 : 2; };   // heavy units pay 20 there
    Ai2Side side(map, 1);
    myTable<unsigned> free(8, 8);
    free.fill(0);
    ai2TurnTable t;
    side.pre.GetSelfTblTurns(t, {XPOS(1, 1)}, UA_HEAVY, 20, free, 0.5);
    EXPECT_DOUBLE_EQ(t(1, 1), 0.5);
    EXPECT_DOUBLE_EQ(t(0, 0), 10.0 / 20 + 0.5);
    EXPECT_DOUBLE_EQ(t(2, 2), 20.0 / 20 + 0.5);
    EXPECT_DOUBLE_EQ(t(3, 3), (20.0 + 10.0) / 20 + 0.5);

    side.pre.GetSelfTblTurns(t, {}, UA_HEAVY, 20, free, 2.0);
    EXPECT_DOUBLE_EQ(t(5, 5), kUnreached / 20 + 2.0);

    // Without movement only the starts and their neighbours, undivided.
    side.pre.GetSelfTblTurns(t, {XPOS(1, 1)}, UA_HEAVY, 0, free, 1.0);
    EXPECT_DOUBLE_EQ(t(1, 1), 1.0);
    EXPECT_DOUBLE_EQ(t(2, 2), 21.0);
    EXPECT_DOUBLE_EQ(t(3, 3), kUnreached + 1.0);
}

TEST(ai2TurnSearch, AKeptSearchGivesTheSameTurnsAndCellsBetweenHexesAreUnreached)
{
    TinyMap map;
    map.terrain = [](int x, int) { return x == 2 ? 6 : 2; };
    Ai2Side side(map, 1);
    myTable<unsigned> free(8, 8);
    free.fill(0);
    ai2TurnTable first, kept, trans;
    side.pre.GetSelfTblTurns(first, {XPOS(1, 1)}, UA_HEAVY, 20, free, 0.5);
    // The same search again, kept from the first, read with another addend.
    side.pre.GetSelfTblTurns(kept, {XPOS(1, 1)}, UA_HEAVY, 20, free, 2.0);
    side.pre.GetTransTblTurns(trans, {XPOS(1, 1)}, UA_HEAVY, 20, free, 0.5);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            EXPECT_DOUBLE_EQ(kept(x, y), first(x, y) + 1.5) << x << "," << y;
            EXPECT_LE(trans(x, y), first(x, y)) << x << "," << y;
            if ((x ^ y) & 1) {
                EXPECT_DOUBLE_EQ(first(x, y), kUnreached / 20 + 0.5) << x << "," << y;
                EXPECT_GT(trans(x, y), 1000.0) << x << "," << y;
            }
        }
    EXPECT_DOUBLE_EQ(first(3, 3), (20.0 + 10.0) / 20 + 0.5);
}

// More searches than the memo keeps (40 tables of a map this large), over
// three side-turns: kept tables, tables dropped and searched again, and the
// searches past the bound, the carried ones among them, answer as a fresh
// side does.
TEST(ai2TurnSearch, AFullMemoAnswersAsFreshSearches)
{
    TinyMap map;
    map.width = map.height = 512;
    map.terrain = [](int x, int y) { return x == 2 ? 6 : (y == 5 ? 1 : 2); };
    Ai2Side side(map, 1);
    myTable<unsigned> free(512, 512);
    free.fill(0);
    const XPOS probes[] = {XPOS(1, 1), XPOS(3, 1), XPOS(6, 6)};
    // The turns near each start when first searched (more than the memo
    // keeps); asked again each side-turn, kept or not, they are the same.
    std::vector<std::vector<double>> first(80);
    for (int turn = 0; turn < 3; ++turn) {
        for (size_t k = 0; k < first.size(); ++k) {
            const int x0 = static_cast<int>(k / 2) * 2 + 4, mp = static_cast<int>(k % 2) + 1;
            ai2TurnTable t;
            side.pre.GetSelfTblTurns(t, {XPOS(x0, 0)}, UA_HEAVY, mp, free, 0.0);
            std::vector<double> near;
            for (int x = x0 - 4; x <= x0 + 4; ++x)
                for (int y = 0; y < 4; ++y)
                    near.push_back(t(x, y));
            if (turn == 0)
                first[k] = near;
            ASSERT_EQ(near, first[k]) << turn << ": start " << x0 << ", " << mp;
        }
        Ai2Side fresh(map, 1);
        for (const XPOS& p : probes)
            for (const bool carried : {false, true}) {
                ai2TurnTable got, want;
                if (carried) {
                    side.pre.GetTransTblTurns(got, {p}, UA_HEAVY, 20, free, 0.5);
                    fresh.pre.GetTransTblTurns(want, {p}, UA_HEAVY, 20, free, 0.5);
                } else {
                    side.pre.GetSelfTblTurns(got, {p}, UA_HEAVY, 7 + turn, free, 1.0);
                    fresh.pre.GetSelfTblTurns(want, {p}, UA_HEAVY, 7 + turn, free, 1.0);
                }
                for (int x = 0; x < 24; ++x)
                    for (int y = 0; y < 24; ++y)
                        ASSERT_DOUBLE_EQ(got(x, y), want(x, y))
                            << turn << (carried ? " carried " : " own ") << p.x << "," << p.y << " at "
                            << x << "," << y;
                EXPECT_DOUBLE_EQ(got(400, 400), want(400, 400));
            }
        side.pre.ReleasePassTables();
    }
}

// The quicker of own and carried turns is kept whole: asked again with
// another addend, movement or limited table, and over side-turns, each
// answer is a fresh side's and the least of the two searches read with
// that addend, cell by cell.
TEST(ai2TurnSearch, AKeptQuickerTableAnswersOnlyItsOwnQuestion)
{
    TinyMap map = Stripes(12, 8, 5);
    map.terrain = [](int x, int) { return x == 4 || x == 5 ? 1 : (x == 8 ? 6 : 2); };
    myTable<unsigned> free(12, 8);
    free.fill(0);
    const myTable<unsigned> limited = LimitedColumns(12, 8, 6, 9);
    struct Ask {
        int mp;
        double addend;
        const myTable<unsigned>* limited;
    };
    const Ask asks[] = {{20, 0.0, &free},      {20, 0.1, &free}, {20, 0.7, &free},
                        {12, 0.1, &free},      {20, 0.1, &limited}, {12, 0.7, &limited},
                        {20, 0.0, &free}};
    Ai2Side side(map, 3);
    for (int turn = 0; turn < 2; ++turn) {
        for (const Ask& a : asks) {
            Ai2Side fresh(map, 3);
            ai2TurnTable got, want, own, carried;
            side.pre.GetTransTblTurns(got, {XPOS(3, 1)}, UA_HEAVY, a.mp, *a.limited, a.addend);
            fresh.pre.GetTransTblTurns(want, {XPOS(3, 1)}, UA_HEAVY, a.mp, *a.limited, a.addend);
            const int navalMP = fresh.typer.GetMP(UK_NTRN);
            fresh.pre.GetTblTurns(own, {XPOS(3, 1)}, UA_HEAVY, a.mp, *a.limited, a.addend,
                                  a.mp * 10 / navalMP + 1);
            fresh.pre.GetTblTurns(carried, {XPOS(3, 1)}, fresh.typer.GetAbility(UK_LTRN),
                                  fresh.typer.GetMP(UK_LTRN), *a.limited, a.addend, IMPASSABLE_COST);
            for (int x = 0; x < 12; ++x)
                for (int y = 0; y < 8; ++y) {
                    ASSERT_DOUBLE_EQ(got(x, y), want(x, y))
                        << turn << ": " << a.mp << " " << a.addend << " at " << x << "," << y;
                    ASSERT_EQ(got(x, y), std::min(own(x, y), carried(x, y)))
                        << turn << ": " << a.mp << " " << a.addend << " at " << x << "," << y;
                }
        }
        side.pre.ReleasePassTables();
    }
}

TEST(ai2TurnSearch, HexesPastTheCapKeepTheirFirstCostAndGoNoFurther)
{
    // One point a turn: the cap is 15 turns (no hex further away has any
    // worth), 15 points. Open land costs 10.
    Ai2Side side(TinyMap(), 1);
    myTable<unsigned> free(8, 8);
    free.fill(0);
    ai2TurnTable t;
    side.pre.GetSelfTblTurns(t, {XPOS(0, 0)}, UA_HEAVY, 1, free, 0.0);
    const struct {
        XPOS hex;
        double turns;
    } cases[] = {
        {XPOS(0, 0), 0.0},
        {XPOS(1, 1), 10.0},
        {XPOS(2, 2), 20.0},  // reached from a hex within the cap
        {XPOS(3, 3), kUnreached},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(t(c.hex.x, c.hex.y), c.turns) << c.hex.x << "," << c.hex.y;
}

TEST(ai2TurnSearch, APathIntoALimitedCountryStaysThere)
{
    Ai2Side side(Stripes(12, 8, 4), 3);
    side.country(1)->colSecretAlly = side.me();
    side.country(1)->bDisclosed = 1;
    side.country(3)->colAttackedBy = side.them();
    side.pre.BuildTblsLimitedCountries({});
    ai2TurnTable t;
    side.pre.GetSelfTblTurns(t, {XPOS(0, 0)}, UA_HEAVY, 20, side.pre.GetMyLimitedTbl(), 0.0);
    for (const XPOS& p : side.country(2)->lstLand)
        EXPECT_LT(t(p.x, p.y), 20.0) << p.x << "," << p.y;
    for (const XPOS& p : side.country(3)->lstLand)
        EXPECT_DOUBLE_EQ(t(p.x, p.y), kUnreached / 20) << p.x << "," << p.y;
}

TEST(ai2TurnSearch, LandUnitsStepOntoTheCoastAndFerryWithTransports)
{
    // Two columns of coastal sea between the land of two countries.
    TinyMap map = Stripes(12, 8, 5);
    map.terrain = [](int x, int) { return x == 4 || x == 5 ? 1 : 2; };
    Ai2Side side(map, 3);
    myTable<unsigned> free(12, 8);
    free.fill(0);
    ai2TurnTable self, trans;
    side.pre.GetSelfTblTurns(self, {XPOS(3, 1)}, UA_HEAVY, 20, free, 0.0);
    EXPECT_DOUBLE_EQ(self(4, 2), 10.0 / 20);   // one step onto the sea
    EXPECT_DOUBLE_EQ(self(5, 3), kUnreached / 20);
    EXPECT_DOUBLE_EQ(self(6, 2), kUnreached / 20);
    side.pre.GetTransTblTurns(trans, {XPOS(3, 1)}, UA_HEAVY, 20, free, 0.0);
    EXPECT_DOUBLE_EQ(trans(6, 2), (10.0 + 20 * 10 / 60 + 1 + 10.0) / 20);
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_LE(trans(x, y), self(x, y));
}

TEST(ai2TurnSearch, ASeaStepSearchAfterTheLandOneGivesTheFreshSearchsCells)
{
    // A strait of coastal sea with rough land beside it and a land bridge
    // at the top; country 3 (columns 8 to 11) limited in one case.
    TinyMap map = Stripes(16, 10, 4);
    map.terrain = [](int x, int y) {
        if (y >= 2 && x >= 5 && x <= 9)
            return 1;
        return x == 3 || x == 11 ? 6 : 2;
    };
    myTable<unsigned> free(16, 10);
    free.fill(0);
    const myTable<unsigned> limited = LimitedColumns(16, 10, 8, 12);
    struct Case {
        myList<XPOS> starts;
        int mp;
        const myTable<unsigned>* limited;
    };
    const Case cases[] = {
        {{XPOS(2, 2)}, 20, &free},
        {{XPOS(2, 2), XPOS(14, 8)}, 20, &free},
        {{XPOS(2, 2)}, 20, &limited},
        {{XPOS(9, 3)}, 20, &limited},   // a start at sea
        {{XPOS(2, 2)}, 3, &free},       // the cap falls on the strait
    };
    for (const Case& c : cases) {
        Ai2Side kept(map, 4), fresh(map, 4);
        ai2TurnTable land, fromLand, alone;
        kept.pre.GetSelfTblTurns(land, c.starts, UA_HEAVY, c.mp, *c.limited, 0.0);
        kept.pre.GetTransTblTurns(fromLand, c.starts, UA_HEAVY, c.mp, *c.limited, 0.0);
        fresh.pre.GetTransTblTurns(alone, c.starts, UA_HEAVY, c.mp, *c.limited, 0.0);
        bool lower = false;
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 10; ++y) {
                EXPECT_EQ(fromLand(x, y), alone(x, y)) << c.mp << " " << x << "," << y;
                lower = lower || fromLand(x, y) < land(x, y);
            }
        EXPECT_TRUE(lower) << c.mp;
    }
}

TEST(ai2TurnTables, AddendsOfUnitsAndPlannedUnits)
{
    Ai2Side side(Stripes(12, 8, 6), 2);
    XUnit* mine = side.game.place(U_TANK, 1, 1);
    XUnit* theirs = side.game.enemy(U_TANK_A, 9, 1);
    side.pre.BuildTblsLimitedCountries({});
    side.pre.PrecalculateTurnsForUnits();
    EXPECT_DOUBLE_EQ(side.pre.GetTblTurnsToGet(mine, false)(1, 1), 0.0);
    EXPECT_DOUBLE_EQ(side.pre.GetTblTurnsToGet(theirs, true)(9, 1), 0.5);
    side.game.data.game_phase = GPH_DEPLOYMENT;
    side.pre.PrecalculateTurnsForUnits();
    EXPECT_DOUBLE_EQ(side.pre.GetTblTurnsToGet(mine, false)(1, 1), 1.0);

    ai2Factory factory(&side.typer);
    std::unique_ptr<ai2MyVirtualUnit> v(
        factory.CreateMyVirtualUnit(UK_TANK, side.country(1), MPH_DEPLOYMENT, 0));
    v->pos = XPOS(2, 2);
    side.pre.PrecalculateTurnsForVUnits({v.get()});
    EXPECT_DOUBLE_EQ(side.pre.GetTblTurnsToGet(v.get(), false)(2, 2), 1.0);
    side.pre.ForgetVirtualUnits();
    EXPECT_EQ(side.pre.GetTblTurnsToGet(v.get(), false).width(), 0);

    // A later planned unit measures from its own hex only.
    std::unique_ptr<ai2MyVirtualUnit> w(
        factory.CreateMyVirtualUnit(UK_TANK, side.country(1), MPH_DEPLOYMENT, 0));
    w->pos = XPOS(6, 6);
    side.pre.PrecalculateTurnsForVUnits({w.get()});
    EXPECT_EQ(side.pre.GetTblTurnsToGet(v.get(), false).width(), 0);
    EXPECT_DOUBLE_EQ(side.pre.GetTblTurnsToGet(w.get(), false)(6, 6), 1.0);
    EXPECT_GT(side.pre.GetTblTurnsToGet(w.get(), false)(2, 2), 1.0);
    EXPECT_GT(side.pre.GetTblTurnsToGet(w.get(), true)(2, 2), 1.0);
}

TEST(ai2TurnTables, CountryTablesFollowTheTransportSwitch)
{
    Ai2Side side(Stripes(12, 8, 6), 2);
    side.country(2)->bDisabled = 1;
    TransportSwitch off(false);
    side.pre.BuildTblsLimitedCountries({});
    side.pre.PrecalculateTurnsForCountries();
    const ai2TurnTable& self = side.pre.GetTblMyTurnsToGet(side.country(1), false);
    const ai2TurnTable& trans = side.pre.GetTblMyTurnsToGet(side.country(1), true);
    ASSERT_EQ(self.width(), 12);
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(self(x, y), trans(x, y));
    EXPECT_EQ(side.pre.GetTblMyTurnsToGet(side.country(2), false).width(), 0);
    // No coastal sea: every hex is out of a warship's reach.
    EXPECT_DOUBLE_EQ(side.pre.GetTblMyNavalTurnsToGet(side.country(1))(0, 0),
                     kUnreached / side.typer.GetMP(UK_DSTR));
}

// Tables are searched when first looked up, as they were asked for: after
// the limited tables change, the units move and the transports are switched
// off, a late look-up gives what one right after the pass's question gave.
TEST(ai2TurnTables, ALateLookUpGivesTheTableAsAskedFor)
{
    const TinyMap map = Stripes(16, 8, 4);
    struct Side : Ai2Side {
        Side(const TinyMap& m) : Ai2Side(m, 4)
        {
            mine = game.place(U_TANK, 3, 1);
            theirs = game.enemy(U_TANK_A, 13, 1);
        }
        void Ask()
        {
            pre.BuildTblsLimitedCountries({});
            pre.PrecalculateTurnsForCountries();
            pre.PrecalculateTurnsForUnits();
        }
        std::vector<const ai2TurnTable*> LookUp()
        {
            std::vector<const ai2TurnTable*> got;
            for (const bool trans : {false, true}) {
                got.push_back(&pre.GetTblTurnsToGet(mine, trans));
                got.push_back(&pre.GetTblTurnsToGet(theirs, trans));
                for (int id = 1; id <= 4; ++id) {
                    got.push_back(&pre.GetTblMyTurnsToGet(country(id), trans));
                    got.push_back(&pre.GetTblEnTurnsToGet(country(id), trans));
                }
            }
            return got;
        }
        XUnit* mine;
        XUnit* theirs;
    };
    TransportSwitch on(true);
    Side now(map), late(map);
    now.Ask();
    const std::vector<const ai2TurnTable*> want = now.LookUp();
    late.Ask();
    late.pre.BuildTblsLimitedCountries({late.country(2), late.country(3)});
    late.mine->SetPos(9, 3);
    late.theirs->SetPos(5, 5);
    bUseTransports = false;
    const std::vector<const ai2TurnTable*> got = late.LookUp();
    ASSERT_EQ(got.size(), want.size());
    bool limitedRead = false;
    for (size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(got[k]->width(), 16) << k;
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 8; ++y)
                ASSERT_EQ((*got[k])(x, y), (*want[k])(x, y)) << k << " at " << x << "," << y;
    }
    // The changed limited table would have given other turns.
    ai2TurnTable fresh;
    late.pre.GetSelfTblTurns(fresh, {XPOS(3, 1)}, now.mine->m_info->ability, now.mine->m_info->mp,
                             late.pre.GetMyLimitedTbl(), 0.0);
    for (int x = 0; x < 16 && !limitedRead; ++x)
        for (int y = 0; y < 8; ++y)
            limitedRead = limitedRead || fresh(x, y) != (*want[0])(x, y);
    EXPECT_TRUE(limitedRead);
}

TEST(ai2Limited, WhichCountriesEachSideMayEnterFreely)
{
    Ai2Side side(Stripes(20, 4, 4), 5);
    side.country(1)->colAttackedBy = side.me();
    side.country(2)->colSecretAlly = side.me();
    side.country(2)->bDisclosed = 1;
    side.country(3)->colSecretAlly = side.them();
    side.country(3)->bDisclosed = 1;
    side.pre.BuildTblsLimitedCountries({side.country(4)});
    const myTable<unsigned>& my = side.pre.GetMyLimitedTbl();
    const myTable<unsigned>& en = side.pre.GetEnLimitedTbl();
    struct Case {
        int id;
        unsigned mine;
        unsigned theirs;
    } cases[] = {{1, 0, 0}, {2, 0, 2}, {3, 3, 0}, {4, 0, 4}, {5, 5, 5}};
    for (const Case& c : cases) {
        const XPOS p = side.country(c.id)->lstLand.front();
        EXPECT_EQ(my(p.x, p.y), c.mine) << c.id;
        EXPECT_EQ(en(p.x, p.y), c.theirs) << c.id;
    }
}

TEST(ai2Zones, DiscsAwayFromTheEdgesAreTheSearchsOwnHexesInItsOrder)
{
    TinyMap map;
    map.width = 40;
    map.height = 30;
    map.terrain = [](int x, int y) { return (x * 7 + y * 3) % 13; };
    Ai2Side side(map, 1);
    side.pre.PrecalculateTargetsForCountries();
    XLogicMap* logic = side.game.data.logic_map;
    myTable<bool> open(map.width, map.height);
    open.fill(false);
    size_t hexes = 0;
    for (int range = 0; range < ai2Precalculator::RANGE_LEVELS; ++range)
        for (int y = 0; y < map.height; ++y)
            for (int x = (y & 1); x < map.width; x += 2) {
                myList<XPOS> searched;
                logic->GetNearestAreas(searched, UA_FLY, myList<XPOS>{XPOS(x, y)}, 10,
                                                          10 * range, false, open, true, false);
                const std::vector<XPOS> want(searched.begin(), searched.end());
                ASSERT_EQ(side.pre.DiscOf(XPOS(x, y), range), want) << x << "," << y << " range " << range;
                hexes += want.size();
            }
    EXPECT_TRUE(logic->IsValidXY(20, 14));
    EXPECT_EQ(side.pre.DiscOf(XPOS(20, 14), 2).size(), 19u);
    EXPECT_GT(hexes, 0u);
}

// A zone's least turns read from its edge (and the table's starts inside
// it) are those of all its hexes: tables of one start and of a country's
// land, own and quicker, free and limited, over zones of every range; a
// table not from a search is read whole.
TEST(ai2Zones, TheLeastTurnsOfAZoneAreThoseOfItsEdgeAndStarts)
{
    TinyMap map = Stripes(24, 16, 6);
    map.terrain = [](int x, int y) {
        if (x >= 10 && x <= 13 && y >= 3)
            return 1;   // a strait of coastal sea
        return (x * 7 + y * 3) % 5 == 0 ? 6 : 2;
    };
    Ai2Side side(map, 4);
    side.country(2)->colAttackedBy = side.them();
    side.country(3)->colSecretAlly = side.me();
    side.country(3)->bDisclosed = 1;
    side.game.place(U_TANK, 4, 4);
    side.game.place(U_TANK, 20, 10);
    side.game.enemy(U_TANK_A, 8, 12);
    side.game.enemy(U_TANK_A, 16, 2);
    side.pre.BuildTblsLimitedCountries({});
    side.pre.PrecalculateTargetsForCountries();
    std::vector<const ai2ZoneHalves*> zones[2];
    size_t fromEdge = 0;
    for (int id = 1; id <= 4; ++id)
        for (const int which : {1, 2})
            for (const bool mine : {false, true})
                for (int range = 0; range < ai2Precalculator::RANGE_LEVELS; ++range) {
                    const ai2ZoneHalves& z = side.pre.HalvesOf(side.country(id), which, range, mine);
                    if (!z.regular || z.cells.empty())
                        continue;
                    zones[mine ? 1 : 0].push_back(&z);
                    fromEdge += z.edge.size() + 4 < z.cells.size() ? 1 : 0;
                }
    ASSERT_GT(fromEdge, 10u);
    std::vector<myList<XPOS>> starts;
    for (int y = 0; y < map.height; y += 3)
        for (int x = y & 1; x < map.width; x += 4)
            starts.push_back({XPOS(x, y)});
    for (int id = 1; id <= 4; ++id)
        starts.push_back(side.country(id)->lstLand);
    for (const bool mine : {false, true}) {
        const myTable<unsigned>& limited =
            mine ? side.pre.GetMyLimitedTbl() : side.pre.GetEnLimitedTbl();
        for (const myList<XPOS>& s : starts)
            for (const bool trans : {false, true}) {
                ai2TurnTable t;
                if (trans)
                    side.pre.GetTransTblTurns(t, s, UA_HEAVY, 20, limited, 0.5);
                else
                    side.pre.GetSelfTblTurns(t, s, UA_HEAVY, 20, limited, 0.5);
                for (const ai2ZoneHalves* z : zones[mine ? 1 : 0])
                    ASSERT_EQ(t.LeastOfSet(z->cells, z->edge, z->between, 1000.0),
                              t.Least(z->cells, z->between, 1000.0))
                        << s.front().x << "," << s.front().y << " of " << s.size() << " trans " << trans
                        << " mine " << mine << " zone of " << z->cells.size();
            }
    }
    // A search's table rewritten by Assign is read whole: its edge given
    // (the first hex) is not trusted any more.
    ai2TurnTable t;
    t.TakeSearch(4, 2, 20, {40, 40, 20, 40});
    t.SetStarts({});
    EXPECT_DOUBLE_EQ(t.LeastOfSet({0, 1, 2, 3}, {0}, false, 1000.0), 2.0);
    myTable<int> points(4, 2);
    points.fill(40);
    points(1, 1) = 20;
    t.Assign(points, 20, 0.0);
    EXPECT_DOUBLE_EQ(t.LeastOfSet({0, 1, 2, 3}, {0}, false, 1000.0), 1.0);
}

TEST(ai2BorderViolations, EnemyStopsInUntouchedCountriesAndAtMyBorders)
{
    Ai2Side side(Stripes(16, 8, 4), 4);
    side.pre.PrecalculatePossibleBorderViolationsTbl({});
    const myTable<bool>& bv = side.pre.GetPossibleBorderViolationsTbl();
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_FALSE(bv(x, y));

    // Enemy tanks (two hexes a turn) on the edges of countries 1 and 4,
    // which they took; country 2 is untouched, country 3 mine.
    side.Conquer(1, side.them());
    side.Conquer(3, side.me());
    side.Conquer(4, side.them());
    side.game.enemy(U_TANK_A, 3, 3);
    side.game.enemy(U_TANK_A, 12, 2);
    side.pre.PrecalculatePossibleBorderViolationsTbl({});
    EXPECT_TRUE(bv(3, 3));
    EXPECT_TRUE(bv(1, 3));
    EXPECT_TRUE(bv(4, 2));    // into the untouched country ...
    EXPECT_FALSE(bv(5, 1));   // ... but no further
    EXPECT_TRUE(bv(11, 3));   // my border hex ...
    EXPECT_FALSE(bv(10, 2));  // ... but not inside
}

TEST(ai2LeastTrips, KeptTripsAnswerAsFreshFillsAndOtherQuestionsAreFilledAfresh)
{
    TinyMap map;
    map.width = 12;
    map.height = 10;
    // Coastal sea in the middle columns, heavy ground here and there.
    map.terrain = [](int x, int y) { return x == 5 || x == 6 ? 1 : (x + y) % 4 == 0 ? 6 : 2; };
    Ai2Side side(map, 1);
    myTable<int> target(12, 10);
    target.fill(200000);   // past the fill's bound: no seed
    target(2, 2) = 40;
    target(9, 7) = 130;
    const myTable<int> same = target;
    myTable<int> other = target;
    other(10, 0) = 0;
    auto fresh = [&](const myTable<int>& t, AI_UNIT_KIND passenger, AI_UNIT_KIND transport) {
        std::vector<int> trips;
        side.pre.GetEstimator().FillLeastTrips(trips, t, passenger, transport);
        return trips;
    };
    auto kept = [&](const myTable<int>& t, AI_UNIT_KIND passenger, AI_UNIT_KIND transport) {
        return side.pre.LeastTrips(t, ai2TransportEstimator::ContentKey(t), passenger, transport);
    };
    const auto first = kept(target, UK_TANK, UK_LTRN);
    EXPECT_EQ(first->Whole(), fresh(target, UK_TANK, UK_LTRN));
    // Equal contents in another table: the kept trips themselves.
    EXPECT_EQ(kept(same, UK_TANK, UK_LTRN).get(), first.get());
    // Other contents, another transport or passenger: their own fills.
    const auto changed = kept(other, UK_TANK, UK_LTRN);
    EXPECT_NE(changed->Whole(), first->Whole());
    EXPECT_EQ(changed->Whole(), fresh(other, UK_TANK, UK_LTRN));
    for (const auto& [passenger, transport] : {std::make_pair(UK_TANK, UK_NTRN),
                                               std::make_pair(UK_INFA, UK_LTRN),
                                               std::make_pair(UK_ARTI, UK_NTRN)}) {
        const auto trips = kept(target, passenger, transport);
        EXPECT_EQ(trips->Whole(), fresh(target, passenger, transport)) << passenger << " " << transport;
        EXPECT_EQ(kept(same, passenger, transport).get(), trips.get());
    }
    EXPECT_EQ(kept(target, UK_TANK, UK_LTRN)->Whole(), fresh(target, UK_TANK, UK_LTRN));
}
