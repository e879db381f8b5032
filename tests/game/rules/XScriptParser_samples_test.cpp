// Every scenario script shipped in the resources folder parses clean at
// every level and answers the menus' queries without a report.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/rules/XPlayer.h"
#include "game/rules/XScriptParser.h"
#include "include/enVuzazuProfile.h"
#include "support/LogCapture.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"

using namespace Windows;
namespace fs = std::filesystem;

namespace {

// The scripts of one folder of the scenario lists.
std::vector<fs::path> scriptsIn(const std::string& folder, const char* extension)
{
    std::vector<fs::path> found;
    const fs::path dir = fs::path(korvane_test::resourcesDir()) / folder;
    // A missing folder gives an empty list instead of an exception, and the test then reports the
    // folder by name.
    if (!fs::is_directory(dir))
        return found;
    // Subfolders are not entered. Otherwise "scenarios" would also yield the scripts of
    // "scenarios/net" and check them against the wrong type.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == extension)
            found.push_back(entry.path());
    }
    return found;
}

// What the scenario lists ask of a script, each on a parser of its own.
void checkMenuQueries(const fs::path& path, int expectedType)
{
    // A failed ASSERT leaves only this function, so checkGameQueries still runs for the same
    // script.
    XScriptParser parser;
    ASSERT_TRUE(parser.OpenScript(path.c_str()));
    EXPECT_EQ(parser.GetScriptType(), expectedType);
    ASSERT_NE(parser.GetScenarioTitle(), nullptr);
    EXPECT_NE(parser.GetDescription(), nullptr);
    EXPECT_GT(parser.GetDifficulty(), 0);
    EXPECT_GT(parser.GetDuration(), 0);
    EXPECT_GT(parser.GetScoreTurnsNumber(), 0);
    // Null is the expected answer: the shipped scripts name no picture.
    EXPECT_EQ(parser.GetPictureName(), nullptr);
}

// What building a game side asks, in its order, then the whole parse.
void checkGameQueries(const fs::path& path)
{
    XScriptParser parser;
    ASSERT_TRUE(parser.OpenScript(path.c_str()));
    // A false answer is no failure; the two players are compared only when the script describes
    // them.
    if (parser.GetPlayersInfo()) {
        EXPECT_NE(parser.GetPlayer(0)->race, parser.GetPlayer(1)->race);
        EXPECT_NE(parser.GetStartPhase(0), parser.GetStartPhase(1));
    }
    XPlayer side;
    parser.GetVictoryConditions(&side, 0);
    EXPECT_EQ(parser.IsNeedSaveCL(nullptr), 0);
    ASSERT_NE(parser.GetScenarioTitle(), nullptr);
    const char* map = parser.GetMapInfo();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(fs::is_regular_file(fs::path(korvane_test::resourcesDir()) / "maps" / map))
        << map;
    myList<UNIT_TYPE> disabled;
    parser.GetDisabledUnits(disabled);
    // Runs on the parser that has already answered the queries, so these must not spoil the full
    // parse.
    EXPECT_TRUE(parser.Parse());
}

void checkScript(const fs::path& path, int expectedType)
{
    SCOPED_TRACE(path.string());
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("AILevel " + std::to_string(level));
        // Written before the parsers are created, so that they find the level already set.
        enVuzazuProfile::WriteInt("misc", "AILevel", level);
        korvane_test::AssertCapture asserts;
        checkMenuQueries(path, expectedType);
        checkGameQueries(path);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
    }
}

} // namespace

TEST(ScriptSamples, EveryShippedScriptParsesClean)
{
    // Must be in place before checkScript writes AILevel to the preferences.
    korvane_test::PrefsTestEnv prefs;
    struct {
        const char* folder;
        int type;
    } folders[] = {
        {"scenarios/train", SCT_SCENARIO},
        {"scenarios", SCT_SCENARIO},
        {"scenarios/net", SCT_DEATHMATCH},
    };
    int total = 0;
    for (const auto& f : folders) {
        const std::vector<fs::path> scripts = scriptsIn(f.folder, ".scn");
        // EXPECT lets the other folders be checked even if one is empty.
        EXPECT_FALSE(scripts.empty()) << f.folder;
        for (const fs::path& path : scripts)
            checkScript(path, f.type);
        total += static_cast<int>(scripts.size());
    }
    // Three is the least possible with one script in each folder.
    EXPECT_GE(total, 3);
}
