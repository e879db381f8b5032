/*
 * Builds whole game sides from scripts and checks what arrives in them. A script names its map and
 * settings; one side is built for index 0 and another for index 1, and the two must mirror each
 * other in colours, opponents and victory targets. The first tests use the sample scenarios from
 * the resources folder, the others write small scripts into a private folder. Paths are relative,
 * so the working folder has to be set before a side is built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "support/LogicMapTestMaps.h"
#include "support/ScriptSide.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// With countries left null, the side takes its countries from the map; a given list replaces them.
std::unique_ptr<XGameData> BuildSide(const std::string& script, int index, GAME_TYPE type,
                                     PLAYER_TYP player_type, XCountryList* countries = nullptr,
                                     int online_id = 0)
{
    return korvane_test::ScriptSide(script, index, type, player_type, online_id, countries);
}

std::vector<int> Disabled(XGameData& side)
{
    // The list pointer may be null, which is read here as no disabled units.
    const myList<UNIT_TYPE>* list = side.GetDisabledUnits();
    return list ? std::vector<int>(list->begin(), list->end()) : std::vector<int>();
}

// A set drops repeats and order, so targets read more than once from the script compare equal.
std::set<int> Targets(const XPlayer& p)
{
    return std::set<int>(p.victory_list.begin(), p.victory_list.end());
}

// A private working folder that sees the build's maps as "maps".
class GameFolder : public ::testing::Test {
protected:
    GameFolder() : m_cd(m_dir.path())
    {
        // The link is made in the current folder, which m_cd has already switched to the temporary
        // one, since members are built before this body runs.
        std::filesystem::create_directory_symlink(resourcesDir() + "/maps", "maps");
    }

    // Writes into the temporary folder and returns the bare name, so a call can stand where a path
    // is wanted. Reusing a name replaces the earlier script.
    static std::string Script(const std::string& name, const std::string& text)
    {
        korvane_test::writeFile(name, text);
        return name;
    }

private:
    // The order matters: m_cd is built from the path of m_dir and is destroyed before it.
    TempDir m_dir;
    ScopedChdir m_cd;
};

} // namespace

TEST(GameDataSamples, EverySampleScenarioBuildsBothSidesOnItsMap)
{
    ScopedChdir cd(resourcesDir());
    const struct {
        const char* script;
        GAME_TYPE type;
        const char* map;
        const char* title;
        COLOR color0;               // side 0's colour
        GAME_PHASE phase0, start0;  // side 0
        GAME_PHASE phase1, start1;  // side 1
        std::vector<int> disabled;
    } samples[] = {
        {"scenarios/western_front.scn", GT_SCENARIO, "orvanth.map", "The Western Front", GREEN,
         GPH_DISCLOSE, GPH_DISCLOSE, GPH_SHOW_MOVEMENT, GPH_END_TURN, {U_CARRIER_A}},
        {"scenarios/train/miravel_drill.scn", GT_TRAINING, "miravel.map", "First Drill", GREEN,
         GPH_DISCLOSE, GPH_DISCLOSE, GPH_SHOW_MOVEMENT, GPH_END_TURN,
         // naval, air and special, as the alien computer's types
         {U_AMPHIBIA_A, U_DESTROYER_A, U_BSHIP_A, U_FIGHTER_A, U_CARRIER_A}},
        {"scenarios/net/orvanth_open.scn", GT_DEATHMATCH, "orvanth.map", "Orvanth Open War", RED,
         GPH_DISCLOSE, GPH_DISCLOSE, GPH_DISCLOSE, GPH_DISCLOSE, {}},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(s.script);
        auto side0 = BuildSide(s.script, 0, s.type, PT_HUMAN);
        auto side1 = BuildSide(s.script, 1, s.type, PT_AI);
        for (XGameData* side : {side0.get(), side1.get()}) {
            // Stops the test here if the build failed, before the map and the lists are read.
            ASSERT_TRUE(side->IsValid());
            EXPECT_STREQ(side->map_name, s.map);
            EXPECT_STREQ(side->title, s.title);
            EXPECT_STREQ(side->script_name, s.script);
            EXPECT_EQ(side->game_type, s.type);
            EXPECT_GT(side->logic_map->GetWidth(), 0);
            EXPECT_LT(side->logic_map->GetWidth(), XLogicMap::MAX_SIDE);
            EXPECT_GT(side->country_list->GetCountryCount(), 0);
            // The countries came from the map, so none are kept as the start.
            EXPECT_EQ(side->start_country_list->GetCountryCount(), 0);
            // Compared as vectors, so the order of the disabled types counts as well as the types.
            EXPECT_EQ(Disabled(*side), s.disabled);
            EXPECT_EQ(side->turn_waiting, false);
        }
        EXPECT_EQ(side0->player->color, s.color0);
        // Each side holds its own pair of players, so the colours are checked across: one side's
        // opponent must match the other side's player.
        EXPECT_EQ(side0->opponent->color, side1->player->color);
        EXPECT_EQ(side1->opponent->color, s.color0);
        EXPECT_EQ(side1->player->GetType(), PT_AI);
        EXPECT_STREQ(side1->player->name, "AI");
        EXPECT_EQ(side0->player->GetType(), PT_HUMAN);
        EXPECT_EQ(side0->game_phase, s.phase0);
        EXPECT_EQ(side0->start_phase, s.start0);
        EXPECT_EQ(side1->game_phase, s.phase1);
        EXPECT_EQ(side1->start_phase, s.start1);
        // pBuffer is static and shared by the sides. It is set while this pair lives, and after
        // the loop, with each pair destroyed, it must be null again.
        EXPECT_NE(XGameData::pBuffer, nullptr);
    }
    EXPECT_EQ(XGameData::pBuffer, nullptr);     // freed with the sides
}

TEST(GameDataSamples, ScriptVictoryAndDeathmatchSettingsReachBothSides)
{
    ScopedChdir cd(resourcesDir());
    auto drill0 = BuildSide("scenarios/train/miravel_drill.scn", 0, GT_TRAINING, PT_HUMAN);
    auto drill1 = BuildSide("scenarios/train/miravel_drill.scn", 1, GT_TRAINING, PT_AI);
    // Each reading of the script may repeat the targets; only the set counts.
    EXPECT_EQ(Targets(*drill0->player), std::set<int>({3}));
    // The targets are mirrored: side 0 needs 3 and side 1 needs 1, and each side also knows what
    // its opponent needs.
    EXPECT_EQ(Targets(*drill0->opponent), std::set<int>({1}));
    EXPECT_EQ(Targets(*drill1->player), std::set<int>({1}));
    EXPECT_EQ(Targets(*drill1->opponent), std::set<int>({3}));
    EXPECT_EQ(drill0->player->first_victory_turn, 1);
    EXPECT_FALSE(drill0->is_deathmatch);
    // Lets the first pair go before the next script is built, so the second starts with the shared
    // buffer freed.
    drill0.reset();
    drill1.reset();

    // No PLAYER lines: side 0 is the aliens, and the other side gets the
    // other kind of player.
    auto war0 = BuildSide("scenarios/net/orvanth_open.scn", 0, GT_DEATHMATCH, PT_HUMAN);
    auto war1 = BuildSide("scenarios/net/orvanth_open.scn", 1, GT_DEATHMATCH, PT_AI);
    EXPECT_TRUE(war0->is_deathmatch);
    EXPECT_EQ(war0->script_type, 2);
    for (XGameData* side : {war0.get(), war1.get()}) {
        // The setting is not tied to one player: both the player and the opponent of each side get
        // turn 4.
        EXPECT_EQ(side->player->first_victory_turn, 4);
        EXPECT_EQ(side->opponent->first_victory_turn, 4);
    }
    EXPECT_EQ(war0->player->race, ALIENS);
    EXPECT_STREQ(war0->opponent->name, "AI");
    EXPECT_EQ(war0->opponent->GetType(), PT_AI);
    EXPECT_EQ(war1->player->race, HUMANS);
    EXPECT_EQ(war1->opponent->GetType(), PT_HUMAN);
}

TEST_F(GameFolder, AFailedScriptOrMapLeavesTheSideInvalid)
{
    // A script that is complete on its own, so a case that adds one line to it can fail only
    // through that line.
    const std::string good = "TYPE, SCENARIO\r\nMAP, \"miravel.map\"\r\n";
    const struct {
        const char* what;
        std::string text;       // empty: no script file at all
        const char* logged;
    } cases[] = {
        {"missing script", "", "Can't open the script"},
        {"missing map", "TYPE, SCENARIO\r\nMAP, \"nowhere.map\"\r\n", "Can't open the map file"},
        {"no map line", "TYPE, SCENARIO\r\n", "names no usable map"},
        {"map outside the maps folder", "TYPE, SCENARIO\r\nMAP, \"../maps/miravel.map\"\r\n",
         "refused"},
        {"bad statement", good + "MONEY, 1, NOTHING, 5\r\n", "Script has error!"},
        {"unknown keyword", good + "FLY, 1\r\n", "Script has error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.text.empty() ? "absent.scn" : Script("case.scn", c.text);
        LogCapture log;
        auto side = BuildSide(path, 0, GT_SCENARIO, PT_HUMAN);
        EXPECT_FALSE(side->IsValid());
        EXPECT_TRUE(log.contains(c.logged));
    }
    // A long script path is refused, never cut to another file's name.
    LogCapture log;
    // The name is 304 characters long. script_name stays empty, so no shortened path is left
    // behind to be opened later.
    auto side = BuildSide(std::string(300, 'a') + ".scn", 0, GT_SCENARIO, PT_HUMAN);
    EXPECT_FALSE(side->IsValid());
    EXPECT_STREQ(side->script_name, "");
}

TEST_F(GameFolder, AGivenCountryListBecomesBothTheCurrentAndTheStartingList)
{
    const std::string path = Script("drill.scn", "TYPE, SCENARIO\r\nMAP, \"miravel.map\"\r\n");
    XCountryList given;
    ASSERT_EQ(given.RestoreFromMap("miravel.map"), 1);
    // Changes the list after reading it from the same map, so 777 shows that the side used the
    // given list and did not read the countries afresh.
    given[1]->nBank = 777;
    auto side = BuildSide(path, 0, GT_SCENARIO, PT_HUMAN, &given);
    ASSERT_TRUE(side->IsValid());
    EXPECT_EQ(side->country_list->GetCountryCount(), given.GetCountryCount());
    EXPECT_EQ(side->start_country_list->GetCountryCount(), given.GetCountryCount());
    EXPECT_EQ((*side->country_list)[1]->nBank, 777);
    EXPECT_EQ((*side->start_country_list)[1]->nBank, 777);
    // The side holds its own country objects, so later changes in play do not reach the caller's
    // list.
    EXPECT_NE((*side->country_list)[1], given[1]);
    // The country's hexes are collected from the map.
    EXPECT_FALSE((*side->country_list)[1]->lstLand.empty());
    // Only the current list gets its hexes; the starting list keeps the countries without them.
    EXPECT_TRUE((*side->start_country_list)[1]->lstLand.empty());
}
