/*
 * Checks the hex map rules: coordinates, distances, movement costs, the binary map section and the
 * outlines of countries. Hexes lie where x + y is even, so a neighbour in the same column is two
 * rows away and one in the next column a single row up or down. The fixture turns a terrain and a
 * territory function into bytes and loads them into its map, so most map tests load first and
 * query afterwards. Geometry and cost table tests work on static members and need no map. The
 * border tests draw small countries with the territory function and check the sides that come out.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"
#include "support/LogicMapTestMaps.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Marks impassable both in the cost rows and in the answers expected for hexes or abilities out of
// range.
const int XX = IMPASSABLE_COST;

// Copies the list so that one comparison covers content, order and length together.
std::vector<XPOS> toVector(const myList<XPOS>& list)
{
    return std::vector<XPOS>(list.begin(), list.end());
}

// A map of open land (terrain 2) where `territory` names each hex's country.
class LogicMapTest : public ::testing::Test {
protected:
    // A failed ASSERT in here returns from load only, so the test body goes on with whatever the
    // map then holds.
    void load(int width, int height, const std::function<int(int, int)>& territory,
              const std::function<int(int, int)>& terrain = [](int, int) { return 2; })
    {
        ASSERT_TRUE(loadBytes(map, logicMapBytes(width, height, terrain, territory)));
    }

    XLogicMap map;
};

} // namespace

TEST_F(LogicMapTest, NewMapHasShiftsAndFullSizeOfNewHexes)
{
    // The index is the side number. Sides 0 to 5 change x + y by an even amount, which keeps a
    // neighbour on the valid grid, and the seventh entry is the zero shift, which leaves a hex
    // where it is.
    const XPOS expected[7] = {{1, -1}, {1, 1}, {0, 2}, {-1, 1}, {-1, -1}, {0, -2}, {0, 0}};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(XLogicMap::pShifts[i], expected[i]) << "side " << i;
    EXPECT_EQ(map.GetWidth(), 512);
    EXPECT_EQ(map.GetHeight(), 512);
    // (510, 510) lies near the far corner of the 512 by 512 map, so the defaults are checked well
    // away from the origin.
    EXPECT_EQ(map.GetTerrain(XPOS(510, 510)), T_COASTAL_SEA);
    EXPECT_EQ(map.GetTerritory(XPOS(510, 510)), 0);
    EXPECT_EQ(map.GetUnit(510, 510), nullptr);
}

TEST_F(LogicMapTest, Validity)
{
    load(4, 5, [](int, int) { return 0; });
    // A hex is valid when 0 <= x < 4, 0 <= y < 5 and x + y is even. (2, 3) fails on parity alone,
    // (4, 4) on the width alone, and (-1, 1) on the negative x alone, since its sum is even.
    struct Case {
        int x, y;
        bool valid;
    } cases[] = {
        {0, 0, true},  {2, 3, false}, {-1, 1, false}, {1, 1, true},   {3, 3, true},
        {3, 4, false}, {4, 4, false}, {2, 4, true},   {0, 5, false},  {-2, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.IsValidXY(c.x, c.y), c.valid) << c.x << "," << c.y;
}

TEST(LogicMapGeometry, DistanceAndNeighbours)
{
    // Each column crossed also covers one row, and the rows left over are covered two at a time.
    // From (2, 2) to (7, 9) that is 5 columns, then (7 - 5) / 2 = 1 more step, so 6. From (0, 0)
    // to (3, 1) the columns already cover the row, so 3.
    struct Case {
        XPOS a, b;
        int distance;
    } cases[] = {
        {{0, 0}, {0, 2}, 1}, {{0, 0}, {2, 0}, 2},  {{0, 0}, {3, 1}, 3}, {{4, 4}, {5, 1}, 2},
        {{5, 5}, {5, 5}, 0}, {{5, 5}, {1, 1}, 4},  {{0, 0}, {0, 8}, 4}, {{2, 2}, {7, 9}, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XLogicMap::GetDistance(c.a, c.b), c.distance) << c.a.x << "," << c.a.y << " "
                                                              << c.b.x << "," << c.b.y;
        EXPECT_EQ(XLogicMap::GetDistance(c.b, c.a), c.distance);
        // Neighbours are exactly the pairs at distance 1, so a hex is not its own neighbour: (5,
        // 5) with itself has distance 0.
        EXPECT_EQ(XLogicMap::AreNeighbors(c.a, c.b), c.distance == 1);
    }
    for (int s = 0; s < 6; ++s) {
        const XPOS n(5 + XLogicMap::pShifts[s].x, 5 + XLogicMap::pShifts[s].y);
        EXPECT_TRUE(XLogicMap::AreNeighbors(XPOS(5, 5), n)) << "side " << s;
    }
}

TEST_F(LogicMapTest, RingsRunFromTheSideFourCornerInShiftOrder)
{
    // Seven by eight is just large enough for all six neighbours of (5, 5), whose extremes are (6,
    // 6) and (5, 7).
    load(7, 8, [](int, int) { return 0; });
    myList<XPOS> ring;
    // The ring starts at the centre plus shift 4, here (4, 4), and then steps along shifts 0, 1, 2
    // and so on: (5, 3), (6, 4), (6, 6), (5, 7), (4, 6).
    map.GetCircumferenceHexes(XPOS(5, 5), 1, ring);
    EXPECT_EQ(toVector(ring),
              (std::vector<XPOS>{{4, 4}, {5, 3}, {6, 4}, {6, 6}, {5, 7}, {4, 6}}));

    ring.clear();
    // The full ring would be (-1, -1), (0, -2), (1, -1), (1, 1), (0, 2), (-1, 1). Hexes off the
    // map are skipped and the others keep their order.
    map.GetCircumferenceHexes(XPOS(0, 0), 1, ring);
    EXPECT_EQ(toVector(ring), (std::vector<XPOS>{{1, 1}, {0, 2}}));

    ring.clear();
    map.GetCircumferenceHexes(XPOS(3, 3), 0, ring);
    EXPECT_EQ(toVector(ring), (std::vector<XPOS>{{3, 3}}));

    ring.clear();
    // With a smallest radius of 2 and a largest of 1 the range is empty, so nothing is added.
    map.GetCircumferenceHexes(XPOS(3, 3), 2, 1, ring);
    EXPECT_TRUE(ring.empty());

    ring.clear();
    // The unchecked form keeps negative hexes. At radius 2 each of the six edges has two hexes, so
    // the corners stand at the even indexes: from (-2, -2), two steps of (1, -1) reach (0, -4) at
    // index 2.
    XLogicMap::GetCircumferenceHexesNOVALIDCHECK(XPOS(0, 0), 2, ring);
    std::vector<XPOS> r2 = toVector(ring);
    ASSERT_EQ(r2.size(), 12u);
    EXPECT_EQ(r2.front(), XPOS(-2, -2));
    EXPECT_EQ(r2[2], XPOS(0, -4));
    EXPECT_EQ(r2[4], XPOS(2, -2));
    EXPECT_EQ(r2[6], XPOS(2, 2));
    EXPECT_EQ(r2[8], XPOS(0, 4));
    EXPECT_EQ(r2[10], XPOS(-2, 2));
}

TEST(LogicMapGeometry, RingsCoverEachDistanceOnce)
{
    // Rings 0 to 4 are appended to one list from the inside out.
    myList<XPOS> rings;
    XLogicMap::GetCircumferenceHexesNOVALIDCHECK(XPOS(1, 3), 0, 4, rings);
    std::set<std::pair<int, int>> seen;
    int expectedRadius = 0;
    // Counts the hexes still due in the current ring: 1 for the centre, then 6 times the radius.
    // When it reaches 0, the next hex must belong to the next ring.
    int left = 1;
    for (const XPOS& p : rings) {
        if (left == 0) {
            ++expectedRadius;
            left = 6 * expectedRadius;
        }
        --left;
        EXPECT_EQ(XLogicMap::GetDistance(XPOS(1, 3), p), expectedRadius) << p.x << "," << p.y;
        EXPECT_EQ((p.x + p.y) % 2, 0);
        // insert reports false for a hex already in the set, so an overlap between rings or within
        // one is caught here.
        EXPECT_TRUE(seen.insert({p.x, p.y}).second) << "repeated " << p.x << "," << p.y;
    }
    // The sum is 61 hexes. Together with the distance check and the absence of repeats, this shows
    // that no hex within distance 4 is left out.
    EXPECT_EQ(seen.size(), 1u + 6 + 12 + 18 + 24);
}

TEST(LogicMapCosts, TableMatchesTheRulesRowByRow)
{
    // Rows copied from the rules: terrain, then light heavy amphibious naval fly hop hop2.
    const int rows[][8] = {
        {0, 10, 10, 2, 3, 10, XX, XX},        {1, XX, XX, 10, 10, 10, XX, XX},
        {4, 5, 10, 10, XX, 10, 10, 10},      {5, XX, XX, XX, XX, 10, XX, XX},
        {6, 10, 20, XX, XX, 10, XX, XX},        {10, XX, XX, 10, XX, 10, XX, XX},
        {12, 10, 20, XX, XX, 10, 10, 10},
    };
    // The first number of a row is the terrain, so the cost for ability ua stands one place
    // further on, at ua + 1.
    for (const auto& row : rows)
        for (int ua = 0; ua < UNIT_ABILITY_COUNT; ++ua)
            EXPECT_EQ(XLogicMap::std_terrains[row[0]][ua], row[ua + 1])
                << "terrain " << row[0] << " ability " << ua;

    // Two rules hold for every terrain, including those without a row above: flying costs 10
    // everywhere, and both hop abilities cost the same.
    for (int t = 0; t < TERRAIN_COUNT; ++t) {
        EXPECT_EQ(XLogicMap::std_terrains[t][UA_FLY], 10) << "terrain " << t;
        EXPECT_EQ(XLogicMap::std_terrains[t][UA_HOP], XLogicMap::std_terrains[t][UA_HOP2]);
    }
}

TEST_F(LogicMapTest, CostOfMovingReadsTheHexTerrain)
{
    // Terrain = x on row 0 and 2 (x 0..12); row 1 holds the odd columns.
    load(13, 3, [](int, int) { return 0; }, [](int x, int) { return x; });
    for (int t = 0; t < TERRAIN_COUNT; ++t)
        for (int ua = 0; ua < UNIT_ABILITY_COUNT; ++ua) {
            // x picks the terrain, while t % 2 picks row 0 for even columns and row 1 for odd
            // ones, so that x + y is even.
            const XPOS p(t, t % 2);
            EXPECT_EQ(map.GetCostOfMoving(p, UNIT_ABILITY(ua)), XLogicMap::std_terrains[t][ua]);
            EXPECT_EQ(map.GetCostOfMovingNOVALIDCHECK(p, UNIT_ABILITY(ua)),
                      XLogicMap::std_terrains[t][ua]);
        }
    // The unchecked form ignores parity.
    EXPECT_EQ(map.GetCostOfMovingNOVALIDCHECK(XPOS(4, 1), UA_LIGHT), 5);
}

TEST_F(LogicMapTest, CostQueriesOffTheMapReportAndAnswerImpassable)
{
    load(4, 4, [](int, int) { return 0; });
    LogCapture log;
    // (1, 2) is inside the 4 by 4 bounds but has an odd sum, so it has no terrain. The query logs
    // the failed check and still returns a usable cost.
    EXPECT_EQ(map.GetCostOfMoving(XPOS(1, 2), UA_FLY), XX);
    EXPECT_TRUE(log.contains("terra != T_UNKNOWN"));
    EXPECT_EQ(map.GetCostOfMoving(XPOS(-1, -1), UA_FLY), XX);
    // x = 4 is one past the last column. Even the form without the validity check answers
    // impassable here, so it can be asked about a neighbour beyond the edge.
    EXPECT_EQ(map.GetCostOfMovingNOVALIDCHECK(XPOS(4, 0), UA_FLY), XX);
    // Abilities outside the table, above or below, give the impassable cost even on a valid hex.
    EXPECT_EQ(map.GetCostOfMoving(XPOS(0, 0), UNIT_ABILITY(7)), XX);
    EXPECT_EQ(map.GetCostOfMoving(XPOS(0, 0), UNIT_ABILITY(-1)), XX);
    EXPECT_FALSE(map.CanFly(XPOS(9, 9), UA_HOP));
    EXPECT_EQ(map.GetUnit(-1, 0), nullptr);
    map.SetUnit(1, 0, reinterpret_cast<XUnit*>(&map));  // invalid hex: ignored
    EXPECT_EQ(map.GetUnit(1, 0), nullptr);
}

TEST_F(LogicMapTest, UnitsAndFlightOnValidHexes)
{
    load(4, 4, [](int, int) { return 0; });
    // The map's own address serves as a non-null unit pointer. The test only compares it and never
    // reads through it.
    XUnit* unit = reinterpret_cast<XUnit*>(&map);
    map.SetUnit(1, 3, unit);
    EXPECT_EQ(map.GetUnit(1, 3), unit);
    EXPECT_TRUE(map.CanFly(XPOS(1, 3), UA_HOP));
    EXPECT_TRUE(map.CanFly(XPOS(1, 3), UA_HOP2));
    map.SetUnit(1, 3, nullptr);
    EXPECT_EQ(map.GetUnit(1, 3), nullptr);
}

TEST_F(LogicMapTest, LoadReadsRowsAndClearsTerritoryOfNoMansTerrain)
{
    // Territory is x + 10 * y + 1, so each hex of this map has its own number: (4, 2) gives 4 + 20
    // + 1 = 25. The hexes (1, 1) and (3, 1), with terrain 5 and 11, would have 12 and 14 but come
    // back as 0.
    load(
        5, 3, [](int x, int y) { return x + 10 * y + 1; },
        [](int x, int y) { return (x == 1 && y == 1) ? 5 : (x == 3 && y == 1) ? 11 : 7; });
    EXPECT_EQ(map.GetWidth(), 5);
    EXPECT_EQ(map.GetHeight(), 3);
    EXPECT_EQ(map.GetTerrain(XPOS(4, 2)), 7);
    EXPECT_EQ(map.GetTerritory(XPOS(4, 2)), 25);
    EXPECT_EQ(map.GetTerritory(XPOS(2, 0)), 3);
    EXPECT_EQ(map.GetTerrain(XPOS(1, 1)), 5);
    EXPECT_EQ(map.GetTerritory(XPOS(1, 1)), 0);
    EXPECT_EQ(map.GetTerritory(XPOS(3, 1)), 0);
    EXPECT_EQ(map.GetTerrain(XPOS(1, 0)), T_UNKNOWN);  // mixed parity
}

TEST_F(LogicMapTest, StoreWritesWhatLoadReads)
{
    // Every terrain but 5 and 11, whose territory loading drops.
    const std::string bytes = logicMapBytes(
        6, 4,
        [](int x, int y) {
            // Terrain 5 becomes 4 and 11 becomes 10. The territory below is taken modulo 255 and
            // so stays within 0 to 254, the range that loading accepts.
            const int t = (x * 7 + y * 3) % 13;
            return t == 5 || t == 11 ? t - 1 : t;
        },
        [](int x, int y) { return (x * 31 + y * 17) % 255; });
    ASSERT_TRUE(loadBytes(map, bytes));
    EXPECT_EQ(storeBytes(map), bytes);

    XLogicMap copy;
    ASSERT_TRUE(loadBytes(copy, storeBytes(map)));
    EXPECT_EQ(storeBytes(copy), bytes);
}

TEST_F(LogicMapTest, CorruptSectionsAreRefusedWithALogLine)
{
    auto cells = [](int w, int h) { return logicMapBytes(w, h, [](int, int) { return 2; },
                                                         [](int, int) { return 1; }); };
    // Overwrites one cell of a good section. A cell is two ints, terrain then territory, after the
    // 8 bytes of the size. Cells run row by row, so index 5 in a map 3 wide is x = 2, y = 1.
    auto patched = [&](int cellIndex, int terrain, int territory) {
        std::string b = cells(3, 3);
        std::string t;
        appendInt(t, terrain);
        appendInt(t, territory);
        b.replace(8 + 8 * cellIndex, 8, t);
        return b;
    };
    // Builds the size alone, with the height stored before the width.
    auto sizes = [](int height, int width) {
        std::string b;
        appendInt(b, height);
        appendInt(b, width);
        return b;
    };
    const std::string good = cells(3, 3);
    // A 3 by 3 section has 8 + 9 * 8 = 80 bytes, as cells with an odd x + y are stored too.
    // Cutting 3 bytes leaves the last cell, (2, 2), incomplete. The huge sides would overflow an
    // int when multiplied, and 513 is one more than the largest side.
    struct Case {
        const char* name;
        std::string bytes;
        const char* logText;
    } cases[] = {
        {"empty", "", "ends before the map size"},
        {"height only", good.substr(0, 4), "ends before the map size"},
        {"zero width", sizes(3, 0), "bad size"},
        {"negative height", sizes(-1, 3), "bad size"},
        {"huge", sizes(0x7FFFFFFF, 0x7FFFFFFF) + good.substr(8), "bad size"},
        {"one too wide", sizes(1, 513), "bad size"},
        {"truncated cells", good.substr(0, good.size() - 3), "ends at hex (2, 2)"},
        {"no cells", sizes(3, 3), "ends at hex (0, 0)"},
        {"terrain 13", patched(4, 13, 1), "bad terrain 13 at hex (1, 1)"},
        {"negative terrain", patched(0, -1, 1), "bad terrain -1 at hex (0, 0)"},
        {"territory 255", patched(5, 2, 255), "bad territory 255 at hex (2, 1)"},
        {"negative territory", patched(8, 2, -7), "bad territory -7 at hex (2, 2)"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a line logged by an earlier case cannot satisfy
        // this one.
        LogCapture log;
        XLogicMap& m = map;
        EXPECT_FALSE(loadBytes(m, c.bytes)) << c.name;
        EXPECT_TRUE(log.contains(c.logText)) << c.name;
        EXPECT_TRUE(log.contains("ERROR [game]")) << c.name;
        // Whatever was kept answers every query inside its bounds.
        for (int y = 0; y < m.GetHeight(); y += 7)
            for (int x = y % 2; x < m.GetWidth(); x += 14)
                EXPECT_NE(m.GetCostOfMoving(XPOS(x, y), UA_LIGHT), 0) << c.name;
    }
}

TEST_F(LogicMapTest, BadSizeKeepsThePreviousMap)
{
    load(3, 3, [](int, int) { return 4; });
    std::string b;
    appendInt(b, 100000);
    appendInt(b, 3);
    // The size is checked before the map is touched, so width and territory are still those of the
    // first load.
    EXPECT_FALSE(loadBytes(map, b));
    EXPECT_EQ(map.GetWidth(), 3);
    EXPECT_EQ(map.GetTerritory(XPOS(2, 2)), 4);
}

TEST_F(LogicMapTest, TerritoryOfNoMansTerrainIsNotChecked)
{
    // The loader drops it anyway, so any stored value is accepted.
    load(2, 1, [](int, int) { return 999; }, [](int, int) { return 5; });
    EXPECT_EQ(map.GetTerritory(XPOS(0, 0)), 0);
}

TEST_F(LogicMapTest, MutatedSectionsNeverLeaveValuesOutOfRange)
{
    const std::string good =
        logicMapBytes(9, 7, [](int x, int y) { return (x + y) % 13; },
                      [](int x, int y) { return (x * y) % 255; });
    // The fixed seed makes each run use the same mutations, so a failing round number can be
    // reproduced.
    std::mt19937 rng(12345);
    LogCapture quiet;
    int loaded = 0;
    int refused = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string b = good;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e)
            b[rng() % b.size()] = static_cast<char>(rng());
        // About one section in four is also cut short. The new length is less than the old one and
        // may be 0.
        if (rng() % 4 == 0)
            b.resize(rng() % b.size());
        (loadBytes(map, b) ? loaded : refused)++;
        // The checks run after a refused load too, because it can leave the map partly filled.
        ASSERT_LE(map.GetWidth(), XLogicMap::MAX_SIDE);
        ASSERT_LE(map.GetHeight(), XLogicMap::MAX_SIDE);
        for (int y = 0; y < map.GetHeight() && y < 16; ++y)
            for (int x = y % 2; x < map.GetWidth() && x < 16; x += 2) {
                const int t = map.GetTerrain(XPOS(x, y));
                ASSERT_TRUE(t >= 0 && t < TERRAIN_COUNT) << round;
                ASSERT_TRUE(between(map.GetTerritory(XPOS(x, y)), 0, 254)) << round;
                // The result is not compared. The call shows that a terrain value which got
                // through can be used to look up a cost.
                map.GetCostOfMoving(XPOS(x, y), UA_HEAVY);
            }
        // Refused rounds add log lines, so they are dropped here instead of piling up over 1500
        // rounds.
        quiet.lines.clear();
    }
    // Both paths were taken.
    EXPECT_GT(loaded, 50);
    EXPECT_GT(refused, 50);
}

// ------------------------------------------------------------------ borders

TEST_F(LogicMapTest, BorderAndCoastSides)
{
    // Country 1 in the west half, country 2 in the east, sea (terrain 1,
    // no country) on row 0.
    load(
        6, 6, [](int x, int y) { return y == 0 ? 0 : (x < 3 ? 1 : 2); },
        [](int, int y) { return y == 0 ? 1 : 2; });
    // A side is a border when the two hexes differ in territory. Off the map counts as different
    // from a hex on it, but two hexes off the map do not differ.
    EXPECT_TRUE(map.IsBorder(XPOS(2, 2), HEX_SIDE(0)));   // (3, 1): country 2
    EXPECT_TRUE(map.IsBorder(XPOS(2, 2), HEX_SIDE(1)));   // (3, 3): country 2
    EXPECT_FALSE(map.IsBorder(XPOS(2, 2), HEX_SIDE(2)));  // (2, 4): own
    EXPECT_TRUE(map.IsBorder(XPOS(1, 1), HEX_SIDE(5)));   // off the map
    EXPECT_TRUE(map.IsBorder(XPOS(0, 2), HEX_SIDE(4)));   // (-1, 1)
    EXPECT_FALSE(map.IsBorder(XPOS(9, 9), HEX_SIDE(0)));  // both off the map

    // A coast side needs a hex that is not sea, with sea across that side, so the same edge is a
    // coast from the land only.
    EXPECT_TRUE(map.IsCoast(XPOS(1, 1), HEX_SIDE(0)));    // (2, 0) is sea
    EXPECT_TRUE(map.IsCoast(XPOS(1, 1), HEX_SIDE(4)));    // (0, 0) is sea
    EXPECT_FALSE(map.IsCoast(XPOS(1, 1), HEX_SIDE(1)));   // (2, 2) is land
    EXPECT_FALSE(map.IsCoast(XPOS(2, 0), HEX_SIDE(1)));   // sea itself
    EXPECT_TRUE(map.IsCoast(XPOS(1, -1), HEX_SIDE(1)));   // off the map, next to sea
    EXPECT_FALSE(map.IsCoast(XPOS(0, 0), HEX_SIDE(4)));
}

TEST_F(LogicMapTest, BorderHexesAreListedOncePerForeignSide)
{
    // Country 1 is the hex (3, 5); its sides 0 and 1 face country 2, side 2
    // faces country 3, sides 3 and 4 face no country and side 5 itself.
    load(8, 10, [](int x, int y) {
        if ((x == 3 && y == 5) || (x == 3 && y == 3))
            return 1;
        if (x == 4)
            return 2;
        if (x == 3 && y == 7)
            return 3;
        return 0;
    });
    XCountry country;
    // The border hexes are collected from lstLand in its order, while the countries across the
    // sides come from the map, so the two are set up to agree.
    country.lstLand = {XPOS(3, 5), XPOS(3, 3)};
    myList<XPOS> out;
    map.GetCountryBorderHexes(out, &country);
    // (3, 5): sides 0, 1, 2; (3, 3): sides 0 and 1 face (4, 2) and (4, 4).
    EXPECT_EQ(toVector(out), (std::vector<XPOS>{{3, 5}, {3, 5}, {3, 5}, {3, 3}, {3, 3}}));
}

namespace {

// Flattens each entry to {x, y, side}, so that whole outlines compare in one step and a mismatch
// prints as numbers.
std::vector<std::vector<int>> points(const myList<XLogicMap::Pos_Point>& list)
{
    std::vector<std::vector<int>> v;
    for (const auto& p : list)
        v.push_back({p.x, p.y, p.side});
    return v;
}

// The entry that closes a run of border sides. Its side 6 is HS_NONE, which no real side uses, so
// it can be told from a border point.
const std::vector<int> SEP = {-10, -10, 6};

} // namespace

TEST_F(LogicMapTest, OutlineOfAnEnclosedHexIsOneRun)
{
    // All six neighbours belong to country 2, so the walk goes round the hex through sides 0 to 5
    // and adds one separator when it is back at the start.
    load(7, 10, [](int x, int y) { return (x == 3 && y == 5) ? 1 : 2; });
    myList<XLogicMap::Pos_Point> out;
    map.GetCountryBorderPoints(out, myList<XPOS>{XPOS(3, 5)});
    EXPECT_EQ(points(out), (std::vector<std::vector<int>>{
                               {3, 5, 0}, {3, 5, 1}, {3, 5, 2}, {3, 5, 3}, {3, 5, 4}, {3, 5, 5}, SEP}));
}

TEST_F(LogicMapTest, OutlineWithoutForeignNeighboursIsOnlyTheSeparator)
{
    // Country 1 on the middle hexes; sea without a country around it.
    load(7, 10, [](int x, int y) { return (x >= 2 && x <= 4 && y >= 3 && y <= 6) ? 1 : 0; });
    myList<XLogicMap::Pos_Point> out;
    // The listed hexes touch only their own country or territory 0. No run is started, yet the
    // list still gets its separator, so an outline without points is not an empty list.
    map.GetCountryBorderPoints(out, myList<XPOS>{XPOS(2, 4), XPOS(3, 3), XPOS(3, 5)});
    EXPECT_EQ(points(out), (std::vector<std::vector<int>>{SEP}));
}

TEST_F(LogicMapTest, OutlineRunEndsAtTheFirstSideFacingNoCountry)
{
    // Country 1 is (3, 5) and (3, 7); country 2 lies east of them, sea west.
    load(8, 10, [](int x, int y) {
        // From (3, 5), side 2 faces (3, 7), which is the same country, so the walk moves on to
        // that hex. There, side 2 faces (3, 9), which has no country. That side is still listed,
        // and the run ends with it.
        if (x == 3 && (y == 5 || y == 7))
            return 1;
        return x >= 4 ? 2 : 0;
    });
    XCountry country;
    country.lstLand = {XPOS(3, 5), XPOS(3, 7)};
    myList<XLogicMap::Pos_Point> out;
    map.GetCountryBorderPoints(out, &country);
    // The walk starts mid-run at (3, 5) side 0 and comes back to it, so the
    // run is rotated to the front and its first side appears twice.
    EXPECT_EQ(points(out),
              (std::vector<std::vector<int>>{
                  {3, 5, 0}, {3, 5, 0}, {3, 5, 1}, {3, 7, 0}, {3, 7, 1}, {3, 7, 2}, SEP}));
}

TEST_F(LogicMapTest, OutlineOfALargerCountryClosesEveryRun)
{
    // Country 1 is a block; country 2 covers the rest of the east, sea the west.
    load(12, 14, [](int x, int y) {
        if (x >= 3 && x <= 7 && y >= 3 && y <= 9)
            return 1;
        return x >= 6 ? 2 : 0;
    });
    // Lists the land row by row. The validity check is needed because half the positions in the
    // block have an odd x + y and are no hexes.
    myList<XPOS> land;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 12; ++x)
            if (map.IsValidXY(x, y) && map.GetTerritory(XPOS(x, y)) == 1)
                land.push_back(XPOS(x, y));
    myList<XLogicMap::Pos_Point> out;
    map.GetCountryBorderPoints(out, land);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(points(out).back(), SEP);
    int separators = 0;
    for (const auto& p : out) {
        // Separators have no position on the map, so they are counted and kept away from the
        // territory and border checks.
        if (p.side == HS_NONE) {
            ++separators;
            continue;
        }
        EXPECT_EQ(map.GetTerritory(XPOS(p.x, p.y)), 1);
        // IsBorder also holds towards territory 0, so the last side of a run passes although no
        // country lies across it.
        EXPECT_TRUE(map.IsBorder(XPOS(p.x, p.y), HEX_SIDE(p.side)));
    }
    EXPECT_EQ(separators, 1);  // one stretch of border with country 2
}
