/*
 * Compares the table of unit types with figures written out by hand and checks the functions that
 * read it: record and name lookup, loadability and terrain access. Some tests go through the
 * lookup functions and others index the tables directly, so both the data and the range checks in
 * front of it are covered. Human and alien types are also compared with each other, since their
 * figures have to stay equal.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/rules/XLogicMap.h"
#include "game/rules/XUnitTypes.h"
#include "support/LogicMapTestMaps.h"

using namespace Windows;
using korvane_test::LogCapture;

namespace {

// One expected unit type. The rows below are filled by position, so moving a field here could
// shift figures into the wrong field without a compile error.
struct Row {
    int type;
    unsigned res;
    const char* icon;
    const char* picture;
    const char* name;
    int hp, mp, max_wr, min_wr, wd, max_wr2, min_wr2, wd2, ability, capacity, cost, race;
    float fire, move, scale;
};

// Copied by hand from the rules' tables.
const Row rows[] = {
    {0, 81, "8F20.tga", "80A0.tga", "LBOT", 4, 10, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0.2f, 0.5f, 0.08f},
    {6, 88, "8F16.tga", "80A6.tga", "LTRANSP", 3, 50, 0, 0, 0, 0, 0, 0, 1, 2, 2, 0, 10, 10, 0.06f},
    {11, 91, "8F22.tga", "80AB.tga", "AIR", 0, 120, 6, 1, 1, 0, 0, 0, 4, 0, 3, 0, 10, 10, 0.1f},
    {16, 139, "8F33.tga", "8073.tga", "ARTILLERYA", 3, 10, 4, 2, 3, 0, 0, 0, 0, 0, 4, 1, 5, 0.7f, 0.06f},
    {25, 157, "8F42.tga", "807C.tga", "CARRIERA", 7, 30, 6, 1, 0, 0, 0, 0, 3, 0, 6, 1, 1, 2, 0.04f},
    {26, 0, "", "", "---------", 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {27, 89, "8F21.tga", "8F21.tga", "Repairer", 3, 20, 0, 0, -1, 1, 0, 3, 0, 0, 0, 0, 0, 0, 0},
    {28, 417, "8F30.tga", "8F21.tga", "City", 0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 0, 0, 0, 0, 0},
};

} // namespace

TEST(UnitTypes, RecordsMatchTheRulesTable)
{
    for (const Row& r : rows) {
        const UNIT* u = GetUnitTypeRecord(UNIT_TYPE(r.type));
        // A null record has to end the test here, because the checks below read through the
        // pointer.
        ASSERT_NE(u, nullptr) << r.type;
        SCOPED_TRACE(r.name);
        EXPECT_EQ(u->type, r.type);
        EXPECT_EQ(u->unit_res_id, r.res);
        EXPECT_EQ(u->icon, r.icon);
        EXPECT_EQ(u->picture, r.picture);
        EXPECT_EQ(u->name, r.name);
        EXPECT_EQ(u->hp, r.hp);
        EXPECT_EQ(u->mp, r.mp);
        EXPECT_EQ(u->max_wr, r.max_wr);
        EXPECT_EQ(u->min_wr, r.min_wr);
        EXPECT_EQ(u->wd, r.wd);
        EXPECT_EQ(u->max_wr2, r.max_wr2);
        EXPECT_EQ(u->min_wr2, r.min_wr2);
        EXPECT_EQ(u->wd2, r.wd2);
        EXPECT_EQ(u->ability, r.ability);
        EXPECT_EQ(u->capacity, r.capacity);
        EXPECT_EQ(u->cost, r.cost);
        EXPECT_EQ(u->race, r.race);
        EXPECT_FLOAT_EQ(u->fire_speed, r.fire);
        EXPECT_FLOAT_EQ(u->move_speed, r.move);
        EXPECT_FLOAT_EQ(u->card_scale, r.scale);
        EXPECT_STREQ(GetUnitNameKey(UNIT_TYPE(r.type)), r.name);
    }
}

TEST(UnitTypes, EveryRecordIsItsOwnTypeAndAlienTwinsDifferOnlyInLooksAndRace)
{
    for (int t = 0; t < UNIT_TYPE_COUNT; ++t)
        EXPECT_EQ(_units_data[t].type, t);
    for (int t = U_LBOT; t <= U_CARRIER; ++t) {
        const UNIT& h = _units_data[t];
        // Human types fill 0 to 12 and their alien twins follow in the same order, 13 further on:
        // the carrier is 12 and CARRIERA is 12 + 13 = 25.
        const UNIT& a = _units_data[t + 13];
        SCOPED_TRACE(h.name);
        EXPECT_EQ(a.name, h.name + "A") << "(AIR's twin is AIRA)";
        EXPECT_EQ(h.race, HUMANS);
        EXPECT_EQ(a.race, ALIENS);
        EXPECT_NE(a.unit_res_id, h.unit_res_id);
        EXPECT_NE(a.icon, h.icon);
        EXPECT_NE(a.picture, h.picture);
        const int hv[] = {h.hp, h.mp, h.max_wr, h.min_wr, h.wd, h.max_wr2, h.min_wr2,
                          h.wd2, h.ability, h.capacity, h.cost};
        const int av[] = {a.hp, a.mp, a.max_wr, a.min_wr, a.wd, a.max_wr2, a.min_wr2,
                          a.wd2, a.ability, a.capacity, a.cost};
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(av[i], hv[i]) << "figure " << i;
        EXPECT_EQ(a.fire_speed, h.fire_speed);
        EXPECT_EQ(a.move_speed, h.move_speed);
        EXPECT_EQ(a.card_scale, h.card_scale);
    }
}

TEST(UnitTypes, Loadability)
{
    // The first type carries the second, and 0 means that it cannot. Sides do not mix: a carrier
    // takes its own side's fighter but not the other side's.
    EXPECT_EQ(GetUnitLoadability(U_NTRANSP, U_LTRANSP), 4);
    EXPECT_EQ(GetUnitLoadability(U_LTRANSP, U_LTRANSP), 0);
    EXPECT_EQ(GetUnitLoadability(U_CARRIER, U_FIGHTER), 4);
    EXPECT_EQ(GetUnitLoadability(U_CARRIER, U_FIGHTER_A), 0);
    EXPECT_EQ(GetUnitLoadability(U_LTRANSP, U_AMPHIBIA), 2);
    EXPECT_EQ(GetUnitLoadability(U_LTRANSP, U_GTOWER), 0);
    EXPECT_EQ(GetUnitLoadability(U_NTRANSP_A, U_LTRANSP_A), 4);
    EXPECT_EQ(GetUnitLoadability(U_LTRANSP_A, U_MORTAR_A), 2);
    EXPECT_EQ(GetUnitLoadability(U_LTRANSP_A, U_MORTAR), 0);
    EXPECT_EQ(GetUnitLoadability(U_CARRIER_A, U_FIGHTER_A), 4);

    // The six carriers above take 6 + 7 + 1 kinds each side, nothing else.
    int allowed = 0;
    for (int p = 0; p < LOADABLE_TYPE_COUNT; ++p)
        for (int c = 0; c < LOADABLE_TYPE_COUNT; ++c)
            if (_unit_loadability[p][c] != 0) {
                // Two sides with 6 + 7 + 1 pairs each make 28. A pair allowed by mistake breaks
                // this total even if both types are of one race.
                ++allowed;
                EXPECT_EQ(_units_data[p].race, _units_data[c].race) << p << " in " << c;
            }
    EXPECT_EQ(allowed, 28);
}

TEST(UnitTypes, TypesFromOutsideAreRangeChecked)
{
    LogCapture log;
    EXPECT_STREQ(_units_data[U_CITY].name.c_str(), "City");
    EXPECT_EQ(GetUnitTypeRecord(U_CITY), &_units_data[U_CITY]);
    EXPECT_TRUE(log.lines.empty());

    // The city is the last type with 28, so 29 is the first bad number. The range has to be
    // checked before the table is indexed.
    EXPECT_EQ(GetUnitTypeRecord(UNIT_TYPE(29)), nullptr);
    EXPECT_TRUE(log.contains("0 && \"unit ID too high!\""));
    EXPECT_EQ(GetUnitTypeRecord(UNIT_TYPE(-1)), nullptr);
    EXPECT_EQ(GetUnitTypeRecord(UNIT_TYPE(0x7FFFFFFF)), nullptr);
    // An unknown type gives an empty string and not null, so the result can be used as a C string
    // without a test.
    EXPECT_STREQ(GetUnitNameKey(UNIT_TYPE(40)), "");

    // Cities, repairers and the end marker carry nothing; unknown types are reported.
    log.lines.clear();
    EXPECT_EQ(GetUnitLoadability(U_CITY, U_LBOT), 0);
    EXPECT_EQ(GetUnitLoadability(U_NTRANSP, U_REPAIRER), 0);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(GetUnitLoadability(UNIT_TYPE(29), U_LBOT), 0);
    EXPECT_EQ(GetUnitLoadability(U_NTRANSP, UNIT_TYPE(-3)), 0);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(UnitTypes, CanGetToFollowsTheCostTable)
{
    XLogicMap map;
    // Row 0: terrains 0 (open), 1 (coastal sea), 5 and 6 at x = 0, 2, 4, 6.
    const int terrains[] = {0, 1, 5, 6};
    ASSERT_TRUE(korvane_test::loadBytes(
        map, korvane_test::logicMapBytes(
                 8, 1, [&](int x, int) { return terrains[x / 2]; }, [](int, int) { return 0; })));
    const UNIT& tank = _units_data[U_TANK];
    const UNIT& ship = _units_data[U_DESTROYER];
    const UNIT& plane = _units_data[U_FIGHTER_A];
    // Each terrain that stops one unit lets another through: 1 stops the tank but not the ship, 6
    // the ship but not the tank, 5 the tank but not the plane. A refusal therefore depends on the
    // unit and not on a hex closed to everyone.
    EXPECT_TRUE(tank.CanGetTo(&map, 0, 0));
    EXPECT_FALSE(tank.CanGetTo(&map, 2, 0));
    EXPECT_TRUE(tank.CanGetTo(&map, 6, 0));
    EXPECT_TRUE(ship.CanGetTo(&map, 2, 0));
    EXPECT_FALSE(ship.CanGetTo(&map, 6, 0));
    EXPECT_FALSE(tank.CanGetTo(&map, 4, 0));
    EXPECT_TRUE(plane.CanGetTo(&map, 4, 0));
    LogCapture quiet;
    EXPECT_FALSE(plane.CanGetTo(&map, 1, 0));  // not a hex
}

TEST(UnitTypes, NullStringsBecomeEmpty)
{
    // Building a std::string from a null pointer is undefined, so the constructor has to turn a
    // null icon or name into an empty string itself. The picture between them shows that a given
    // text still reaches its own field.
    const UNIT made(U_TANK, 1, nullptr, "p.tga", nullptr, 1, 2, 3, 4, 5, 6, 7, 8, UA_HEAVY, 9, 10,
                    ALIENS, 0.5f, 0.25f, 2.0f);
    EXPECT_EQ(made.icon, "");
    EXPECT_EQ(made.name, "");
    EXPECT_EQ(made.picture, "p.tga");
}
