/*
 * Checks the rules data of one game side in isolation: its state after construction, the colour
 * tied to a race, territory lookup, phase texts, unit twins, the disabled-unit list and the
 * lifetime of the shared turn buffer. Most tests build an XGameData directly or through
 * UnitTestGame, set its public fields and compare results with small tables. The start god mode
 * and the turn buffer are static, so they outlive a single object and make the order of
 * construction matter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/rules/XLogicMap.h"
#include "game/rules/XUnitTypes.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

TEST(GameData, StartsWithEmptyPartsAndTheWindowsGodMode)
{
    UnitStatics keep;
    // Must be set before the constructor runs, since the new object is expected to have taken its
    // GOD_MODE from this static.
    XGameData::nStartGodMode = 3;
    XGameData data;
    ASSERT_NE(data.country_list, nullptr);
    ASSERT_NE(data.start_country_list, nullptr);
    ASSERT_NE(data.logic_map, nullptr);
    EXPECT_EQ(data.logic_map->GetWidth(), XLogicMap::MAX_SIDE);
    EXPECT_EQ(data.all_units->GetCount(), 0);
    for (const XPlayer* p : {data.player, data.opponent}) {
        EXPECT_EQ(p->GetType(), PT_HUMAN);
        EXPECT_EQ(p->GetPercentage(), 100);
        EXPECT_STREQ(p->name, "");
        EXPECT_EQ(p->unit_counter, 0);
        EXPECT_TRUE(p->victory_list.empty());
    }
    EXPECT_EQ(data.GOD_MODE, 3);
}

TEST(GameData, RaceGivesTheColour)
{
    XPlayer p;
    p.SetRace(ALIENS);
    EXPECT_EQ(p.color, RED);
    p.SetRace(HUMANS);
    EXPECT_EQ(p.color, GREEN);
    korvane_test::LogCapture log;
    // 7 is neither race, so the call must log and leave the colour as the previous call set it.
    // The expected text stops after the colon, so moving code within the header does not break the
    // test.
    p.SetRace((RACE)7);
    EXPECT_EQ(p.color, GREEN);
    EXPECT_TRUE(log.contains("0 (XPlayer.h:"));
}

TEST(GameData, TerritoryOfLandAndCoastalSea)
{
    // Columns 0-2 country 1, column 3 sea between the two countries, columns
    // 4-5 country 2, then sea; (1, 7) is sea inside country 1's corner.
    TinyMap map;
    map.terrain = [](int x, int y) { return x == 3 || x >= 6 || (x == 1 && y == 7) ? 1 : 2; };
    // The sea test must match the one in the terrain lambda: territory 0 goes with terrain 1.
    map.territory = [](int x, int y) {
        if (x == 3 || x >= 6 || (x == 1 && y == 7))
            return 0;
        return x < 3 ? 1 : 2;
    };
    UnitTestGame game(map);
    // In a valid hex both coordinates are even or both odd: (2, 3) mixes them, while (-1, 1) fails
    // only for lying outside the map.
    const struct {
        int x, y, id;
    } cases[] = {
        {2, 2, 1}, {4, 4, 2},   // land
        {3, 3, 0},              // touches both countries
        {6, 6, 2},              // sea touching country 2 only
        {7, 7, 0},              // open sea
        {1, 7, 1},              // coastal sea touching country 1 only
        {2, 3, 0}, {-1, 1, 0},  // not hexes
    };
    for (const auto& c : cases)
        EXPECT_EQ(game.data.GetTerritoryID(c.x, c.y), c.id) << c.x << "," << c.y;
}

TEST(GameData, PhaseNames)
{
    const char* names[] = {"",           "GUERILLA", "COMBAT",        "CONTRIBUTION", "DISCLOSE",
                           "DEPLOYMENT", "END TURN", "SHOW MOVEMENT", "SHOW REPLAY",  ""};
    for (int phase = 0; phase <= 9; ++phase)
        EXPECT_STREQ(XGameData::GetPhaseText(GAME_PHASE(phase)), names[phase]) << phase;
    EXPECT_STREQ(XGameData::GetPhaseText(GAME_PHASE(-3)), "");
}

TEST(GameData, EveryBuyableTypeHasItsTwinOfTheOtherRace)
{
    korvane_test::LogCapture log;
    for (int t = 0; t < U_EOF; ++t) {
        const UNIT_TYPE twin = XGameData::GetAntipode(UNIT_TYPE(t));
        // U_LBOT_A is the offset between the two halves: type 0 gives U_LBOT_A, which gives 0
        // again.
        EXPECT_EQ(twin, t < U_LBOT_A ? t + U_LBOT_A : t - U_LBOT_A) << t;
        EXPECT_EQ(XGameData::GetAntipode(twin), t);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST(GameData, DisabledTypesBecomeTheComputerSidesOwn)
{
    const struct {
        RACE race;
        PLAYER_TYP type;
        std::vector<int> expected;
    } cases[] = {
        // a computer player of humans: its own types, sorted, once each
        {HUMANS, PT_AI, {U_LBOT, U_TANK, U_CARRIER}},
        // a human player: the computer is the other side (aliens)
        {HUMANS, PT_HUMAN, {U_LBOT_A, U_TANK_A, U_CARRIER_A}},
        {ALIENS, PT_AI, {U_LBOT_A, U_TANK_A, U_CARRIER_A}},
    };
    for (const auto& c : cases) {
        UnitTestGame game(TinyMap(), c.race);
        game.data.player->type = c.type;
        // Both races are mixed on purpose. For the alien result U_TANK turns into U_TANK_A,
        // already listed, and must merge with it, while U_LBOT_A can come only from converting
        // U_LBOT.
        game.data.disabled_units = {U_CARRIER_A, U_TANK, U_LBOT, U_TANK_A, U_CARRIER};
        game.data.TreatDisabledUnitsList();
        EXPECT_EQ(std::vector<int>(game.data.disabled_units.begin(), game.data.disabled_units.end()),
                  c.expected);
        EXPECT_EQ(game.data.GetDisabledUnits(), nullptr);   // the script named none
        game.data.has_disabled_units = true;
        EXPECT_EQ(game.data.GetDisabledUnits(), &game.data.disabled_units);
    }
}

TEST(GameData, TheSharedTurnBufferLivesWhileASideIsBuiltAndDiesWithOne)
{
    // Holds only if no side from an earlier test is still alive.
    EXPECT_EQ(XGameData::pBuffer, nullptr);
    auto first = std::make_unique<XGameData>();
    XMemoryStream* buffer = XGameData::pBuffer;
    ASSERT_NE(buffer, nullptr);
    auto second = std::make_unique<XGameData>();
    EXPECT_EQ(XGameData::pBuffer, buffer);      // shared, not replaced
    // Destroying either side clears the pointer, even with the other alive, so the first one's
    // destructor then has to cope with a null buffer.
    second.reset();
    EXPECT_EQ(XGameData::pBuffer, nullptr);
    first.reset();
    EXPECT_EQ(XGameData::pBuffer, nullptr);
}
