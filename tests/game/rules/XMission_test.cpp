/*
 * Checks how a campaign moves from step to step and keeps its progress on disk. The progress file
 * holds the step count and then one int flag for each step. Loading a mission gives the step
 * names, loading its state reads the flags, and winning a step sets its flag for the next load.
 * Step indexes count from 0 when read, but saving takes them from 1. The small fixture works on
 * scripts written by the tests, while the shipped campaigns are parsed and played through in a
 * working folder of their own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/rules/XGameData.h"
#include "game/rules/XMission.h"
#include "game/rules/XScenario.h"
#include "game/rules/XScriptParser.h"
#include "include/enVuzazuProfile.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"

using namespace Windows;
using korvane_test::AssertCapture;
using korvane_test::ints;
namespace fs = std::filesystem;

namespace {

const char MISSION[] = "./scenarios/campaign/test.msn";

// The middle STEP number is 7, so a lookup by that number would give another result than a lookup
// by position.
const char THREE_STEPS[] =
    "TYPE, MISSION\n"
    "TITLE, \"Test\"\n"
    "STAGES, 3\n"
    "STEP, 1, \"one.scn\"\n"
    "STEP, 7, \"two.scn\"\n"
    "STEP, 3, \"three.scn\"\n";

// Looks for the expression directly before " (mission:" in a captured line. The start is not tied
// down, so the text passed may be just the end of the reported expression.
bool reported(const AssertCapture& asserts, const std::string& expression)
{
    for (const std::string& line : asserts.lines) {
        if (line.find(expression + " (mission:") != std::string::npos)
            return true;
    }
    return false;
}

// A campaign folder of its own as the working folder, as the game has it;
// the progress goes to a data folder of its own.
class MissionTest : public ::testing::Test {
protected:
    // The order of these three members matters: the path is built from the data folder, and
    // PROGRESS points into the path's own buffer, which stays put because the string is const.
    korvane_test::PrivateDataFolder m_data;
    const std::string m_progress = m_data.file("campaign/test.st");
    const char* const PROGRESS = m_progress.c_str();

    // m_dir is declared before m_chdir and so exists when its path is used here. The relative
    // folder below is created only after the switch to it.
    MissionTest() : m_chdir(m_dir.path())
    {
        fs::create_directories("scenarios/campaign");
    }

    void writeMission(const std::string& text, const char* path = MISSION)
    {
        korvane_test::writeFile(path, text);
    }

    std::string progress() const { return korvane_test::readFile(PROGRESS); }

    // Load and LoadMissionState on a fresh object; the current step, or -1
    // when either fails.
    int currentStep()
    {
        // A new object each time, so that the result depends on the files alone and not on flags
        // an earlier object still holds.
        XMission mission;
        mission.SetPath("./scenarios/campaign/");
        if (!mission.Load(MISSION) || !mission.LoadMissionState())
            return -1;
        return mission.GetCurrentScenario();
    }

    korvane_test::PrefsTestEnv m_prefs;
    korvane_test::TempDir m_dir;
    korvane_test::ScopedChdir m_chdir;
};

TEST_F(MissionTest, FirstLoadWritesFreshProgressAndNamesTheSteps)
{
    writeMission(THREE_STEPS);
    XMission mission;
    ASSERT_TRUE(mission.Load(MISSION));
    EXPECT_EQ(mission.GetStepCount(), 3);
    ASSERT_TRUE(mission.LoadMissionState());
    // The count 3 comes first, then a flag of 0 for each step.
    EXPECT_EQ(progress(), ints({3, 0, 0, 0}));
    EXPECT_EQ(mission.GetCurrentScenario(), 0);
    // Steps are numbered by their lines, not by the STEP numbers.
    EXPECT_STREQ(mission.GetNameForScenarioNumber(1), "two.scn");
    EXPECT_STREQ(mission.GetNameForScenarioNumber(2), "three.scn");
    // The valid indexes are 0 to 2, so 3, one past the end, gives null.
    EXPECT_EQ(mission.GetNameForScenarioNumber(3), nullptr);
    EXPECT_EQ(XMission::GetNumberOfSteps(MISSION), 3);
    // Saving goes through a file with .tmp added to its name, and none may be left over.
    EXPECT_FALSE(fs::exists(m_progress + ".tmp"));
    // The player's progress never lands among the game's data.
    EXPECT_FALSE(fs::exists("scenarios/campaign/test.st"));
}

TEST_F(MissionTest, WonStepsMoveTheCampaignOnUntilItStartsOver)
{
    writeMission(THREE_STEPS);
    ASSERT_EQ(currentStep(), 0);
    // Saving counts steps from 1, so marking step 1 sets the first flag and makes index 1 current,
    // the second script.
    ASSERT_TRUE(XMission::SaveMissionState(PROGRESS, 1));
    EXPECT_EQ(currentStep(), 1);
    ASSERT_TRUE(XMission::SaveMissionState(PROGRESS, 2));
    EXPECT_EQ(progress(), ints({3, 1, 1, 0}));
    EXPECT_EQ(currentStep(), 2);

    // With all three flags set, the next LoadMissionState still reports 3, equal to the step
    // count, and resets the file as it does so. A caller therefore sees the finished state only
    // once.
    ASSERT_TRUE(XMission::SaveMissionState(PROGRESS, 3));
    XMission finished;
    ASSERT_TRUE(finished.Load(MISSION));
    ASSERT_TRUE(finished.LoadMissionState());
    // The object keeps the flags it read; the disk starts over.
    EXPECT_EQ(finished.GetCurrentScenario(), 3);
    EXPECT_EQ(progress(), ints({3, 0, 0, 0}));
    EXPECT_EQ(currentStep(), 0);
}

TEST_F(MissionTest, MarkingKeepsTrailingBytesAndIgnoresStepsOutOfRange)
{
    const std::string stored = ints({3, 0, 1, 0}) + "tail";
    korvane_test::writeFile(PROGRESS, stored);
    // With three steps only 1 to 3 can be marked. 0, 4 and -1 count as success but change nothing,
    // so the return value does not tell whether a flag was set.
    for (int step : {0, 4, -1}) {
        EXPECT_TRUE(XMission::SaveMissionState(PROGRESS, step)) << step;
        EXPECT_EQ(progress(), stored) << step;
    }
    EXPECT_TRUE(XMission::SaveMissionState(PROGRESS, 3));
    EXPECT_EQ(progress(), ints({3, 0, 1, 1}) + "tail");
}

TEST_F(MissionTest, BadProgressFilesFailWithoutDamage)
{
    // Marking a step never creates a progress file. Only loading the state does that.
    EXPECT_FALSE(XMission::SaveMissionState("./scenarios/campaign/none.st", 1));
    EXPECT_FALSE(fs::exists("scenarios/campaign/none.st"));

    // A count that promises more flags than the file holds.
    const std::string shortFile = ints({5, 1, 0});
    korvane_test::writeFile(PROGRESS, shortFile);
    // The file promises five flags and holds two. Step 1 would fit, but the whole file is refused
    // and left as it was.
    EXPECT_FALSE(XMission::SaveMissionState(PROGRESS, 1));
    EXPECT_EQ(progress(), shortFile);

    // The replacement cannot be written: the old file stays whole.
    const std::string good = ints({3, 0, 0, 0});
    korvane_test::writeFile(PROGRESS, good);
    // A folder with the temporary file's name stops that file from being written, so the save
    // fails before the old progress is replaced.
    fs::create_directory(m_progress + ".tmp");
    EXPECT_FALSE(XMission::SaveMissionState(PROGRESS, 1));
    EXPECT_EQ(progress(), good);
}

TEST_F(MissionTest, EmptyProgressIsReplacedAndAWrongCountIsNeverRepaired)
{
    writeMission(THREE_STEPS);
    korvane_test::writeFile(PROGRESS, "");
    // The load that meets an empty file fails but writes fresh progress, so the next one succeeds
    // with step 0.
    EXPECT_EQ(currentStep(), -1);
    EXPECT_EQ(progress(), ints({3, 0, 0, 0}));
    EXPECT_EQ(currentStep(), 0);

    // This file is complete in itself, with two flags for a count of 2, but the mission has three
    // steps.
    const std::string wrong = ints({2, 1, 0});
    korvane_test::writeFile(PROGRESS, wrong);
    // The second round shows that the first failure did not repair the file, unlike the empty one
    // above.
    for (int i = 0; i < 2; ++i) {
        AssertCapture asserts;
        EXPECT_EQ(currentStep(), -1);
        EXPECT_TRUE(reported(asserts, "0"));
    }
    EXPECT_EQ(progress(), wrong);

    // Too short for the flags its count promises.
    korvane_test::writeFile(PROGRESS, ints({3, 1}));
    EXPECT_EQ(currentStep(), -1);
}

TEST_F(MissionTest, UnusableMissionsDoNotLoad)
{
    struct Case {
        const char* name;
        std::string text;
        const char* report;     // null: no report expected
    } cases[] = {
        {"not a mission", "TYPE, SCENARIO\nSTAGES, 2\n", "nSteps < 10 && nSteps > 0"},
        {"no count", "TYPE, MISSION\nSTEP, 1, \"a.scn\"\n", "nSteps < 10 && nSteps > 0"},
        {"ten steps", "TYPE, MISSION\nSTAGES, 10\n", "nSteps < 10 && nSteps > 0"},
        {"names missing", "TYPE, MISSION\nSTAGES, 2\nSTEP, 1, \"a.scn\"\n", "n == nSteps"},
    };
    // The step count must lie between 1 and 9, and there must be as many STEP names as STAGES
    // says. Two stages with a single STEP line therefore fail on the second check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeMission(c.text);
        AssertCapture asserts;
        XMission mission;
        EXPECT_FALSE(mission.Load(MISSION));
        EXPECT_TRUE(reported(asserts, c.report));
        // After a failed Load there is no usable step count, so the state must fail as well and
        // not create progress.
        EXPECT_FALSE(mission.LoadMissionState());
    }
    XMission missing;
    EXPECT_FALSE(missing.Load("./scenarios/campaign/none.msn"));
    // A missing script gives 0 and a script without STAGES gives -1, so a caller has to treat both
    // as unusable.
    EXPECT_EQ(XMission::GetNumberOfSteps("./scenarios/campaign/none.msn"), 0);
    writeMission("TYPE, SCENARIO\n");
    EXPECT_EQ(XMission::GetNumberOfSteps(MISSION), -1);

    // A name too long for the mission's name field.
    const std::string longName = "./scenarios/campaign/" + std::string(240, 'x') + ".msn";
    writeMission(THREE_STEPS, longName.c_str());
    XMission tooLong;
    EXPECT_FALSE(tooLong.Load(longName.c_str()));
    EXPECT_FALSE(tooLong.LoadMissionState());
}

TEST_F(MissionTest, WithoutAStateNoStepIsCurrent)
{
    AssertCapture asserts;
    XMission empty;
    // 0 is also the index of the first step, so the value alone does not tell that no state is
    // loaded. The report of scn_complete does.
    EXPECT_EQ(empty.GetCurrentScenario(), 0);
    EXPECT_TRUE(reported(asserts, "scn_complete"));
    EXPECT_FALSE(empty.LoadMissionState());
    EXPECT_EQ(empty.GetNameForScenarioNumber(0), nullptr);
    EXPECT_EQ(empty.GetCountryList().GetCountryCount(), 0);
}

TEST(MissionNames, OnlyBareFileNamesAreAccepted)
{
    // A name is refused when it is null or empty, is "..", or holds a slash of either kind, so a
    // progress name cannot lead out of its folder.
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"twin_worlds.st", true}, {"a", true},          {"", false},
        {nullptr, false},         {"../x.st", false},   {"..", false},
        {"sub/x.st", false},      {"sub\\x.st", false}, {"/etc/x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XMission::IsPlainFileName(c.name), c.plain) << (c.name ? c.name : "null");
}

// The campaigns shipped in the resources folder, copied with links to the
// maps into a working folder of their own, so progress files land there.
class ShippedCampaignTest : public ::testing::Test {
protected:
    ShippedCampaignTest()
    {
        const fs::path source = fs::path(korvane_test::resourcesDir()) / "scenarios/campaign";
        const fs::path target = fs::path(m_dir.path()) / "scenarios/campaign";
        fs::create_directories(target);
        // Iterating over a folder that does not exist would throw in the constructor. With this
        // check m_missions stays empty, and the tests fail on their first ASSERT instead.
        if (fs::is_directory(source)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
                const std::string ext = entry.path().extension().string();
                // Only the scripts are copied. A progress file lying in the source folder is left
                // behind, so each campaign starts from its first step.
                if (ext == ".msn" || ext == ".scn")
                    fs::copy_file(entry.path(), target / entry.path().filename());
                if (ext == ".msn")
                    m_missions.push_back(entry.path().filename().string());
            }
        }
        fs::create_directory_symlink(fs::path(korvane_test::resourcesDir()) / "maps",
                                     fs::path(m_dir.path()) / "maps");
        // Held by pointer so that the switch can wait until the folder has been filled.
        m_chdir = std::make_unique<korvane_test::ScopedChdir>(m_dir.path());
    }

    static std::string campaignPath(const std::string& name)
    {
        return "./scenarios/campaign/" + name;
    }

    // The step's SAVE line: its step number, kind and progress file.
    static bool readSave(const std::string& script, int& step, bool& keepList, std::string& file)
    {
        std::istringstream lines(korvane_test::readFile(script));
        std::string line;
        while (std::getline(lines, line)) {
            char kind[32] = {0};
            char name[256] = {0};
            // The kind is read up to the comma because it can contain a space, as in COUNTRY LIST.
            // The widths 31 and 255 leave room for the final zero in both buffers, and a result of
            // 3 means that all the fields were found.
            if (std::sscanf(line.c_str(), "SAVE, %d, %31[^,], \"%255[^\"]\"", &step, kind,
                            name) == 3) {
                keepList = std::string(kind) == "COUNTRY LIST";
                file = name;
                return true;
            }
        }
        return false;
    }

    void checkStepScript(const std::string& path)
    {
        SCOPED_TRACE(path);
        XScriptParser parser;
        // A failed ASSERT leaves only this function, so the caller still goes on to the remaining
        // steps.
        ASSERT_TRUE(parser.OpenScript(path.c_str()));
        EXPECT_EQ(parser.GetScriptType(), SCT_CAMPAIGN_STEP);
        EXPECT_EQ(parser.IsNeedSaveCL(nullptr), 1);
        EXPECT_NE(parser.GetScenarioTitle(), nullptr);
        EXPECT_NE(parser.GetDescription(), nullptr);
        EXPECT_GT(parser.GetDifficulty(), 0);
        EXPECT_GT(parser.GetDuration(), 0);
        EXPECT_TRUE(parser.GetPlayersInfo());
        const char* map = parser.GetMapInfo();
        ASSERT_NE(map, nullptr);
        // The map is looked up through the link to the maps folder, relative to the working
        // folder, as the script gives only its file name.
        EXPECT_TRUE(fs::is_regular_file(fs::path("maps") / map)) << map;
        // The whole parse on a parser of its own, as the game data has it:
        // the menus' queries above already treated the one-only texts.
        XScriptParser game;
        ASSERT_TRUE(game.OpenScript(path.c_str()));
        EXPECT_TRUE(game.Parse());
    }

    void checkScripts(const std::string& mission)
    {
        XScriptParser parser;
        ASSERT_TRUE(parser.OpenScript(campaignPath(mission).c_str()));
        EXPECT_EQ(parser.GetScriptType(), SCT_MISSION);
        EXPECT_NE(parser.GetScenarioTitle(), nullptr);
        EXPECT_NE(parser.GetDescription(), nullptr);
        EXPECT_NE(parser.GetCongrats(), nullptr);
        EXPECT_GT(parser.GetDifficulty(), 0);
        EXPECT_GT(parser.GetDuration(), 0);
        XMission loaded;
        ASSERT_TRUE(loaded.Load(campaignPath(mission).c_str()));
        // Names come back without a folder, so the campaign path is put in front of each before it
        // is opened.
        for (int step = 0; step < loaded.GetStepCount(); ++step)
            checkStepScript(campaignPath(loaded.GetNameForScenarioNumber(step)));
    }

    // Plays the current step: builds both sides and lets the human one win.
    void winStep(const std::string& mission, int step, int steps)
    {
        // Loading afresh for every step takes the position from the progress file. The check on
        // the current step therefore fails if the victory before was not saved.
        XMission current;
        ASSERT_TRUE(current.Load(campaignPath(mission).c_str()));
        ASSERT_TRUE(current.LoadMissionState());
        ASSERT_EQ(current.GetCurrentScenario(), step);
        std::string script = campaignPath(current.GetNameForScenarioNumber(step));
        SCOPED_TRACE(script);
        int saveStep = 0;
        bool keepList = false;
        std::string progress;
        ASSERT_TRUE(readSave(script, saveStep, keepList, progress));
        // The script counts its step from 1 and the campaign from 0, so the script at index 0 must
        // say 1.
        EXPECT_EQ(saveStep, step + 1);
        // The progress file is named after the mission: a mission called a.msn must save to a.st.
        EXPECT_EQ(progress, mission.substr(0, mission.find(".msn")) + ".st");

        AssertCapture asserts;
        // Both sides are built from the same script, as players 0 and 1. The name is passed
        // through data() because script is a string that can be changed.
        XGameData human(0, script.data(), GT_CAMPAIGN, 0, PT_HUMAN, nullptr, true, true);
        XGameData computer(1, script.data(), GT_CAMPAIGN, 0, PT_AI, nullptr, true, true);
        // The text after << is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
        ASSERT_TRUE(human.IsValid());
        ASSERT_TRUE(computer.IsValid());
        EXPECT_NE(human.player->color, computer.player->color);
        // A newly built scenario must not count as won already. Otherwise the victory below would
        // prove nothing.
        EXPECT_EQ(human.scenario->CheckForVictory(false), CHV_NONE);

        // A victory: every unit the human side must destroy is gone.
        human.player->nVictoryType = 1;
        human.player->victory_list.clear();
        human.player->victory_list.push_back(4095);
        human.player->first_victory_turn = 0;
        // The step, the progress file and the keepList choice have to be set before the victory
        // check below, as the scenario needs them to record the win.
        human.scenario->SetCampaignStep(keepList, progress.c_str(), saveStep);
        // True for the last step only: with three steps, index 2 gives 2 + 1 == 3.
        EXPECT_EQ(human.scenario->IsThisScenarioLastInMission(mission.c_str()), step + 1 == steps);
        // This call also marks the step in the progress file, which the next winStep, or the final
        // load after the last step, relies on.
        EXPECT_EQ(human.scenario->CheckForVictory(true), CHV_VICTORY);
    }

    korvane_test::PrefsTestEnv m_prefs;
    korvane_test::TempDir m_dir;
    std::unique_ptr<korvane_test::ScopedChdir> m_chdir;
    std::vector<std::string> m_missions;
};

TEST_F(ShippedCampaignTest, EveryScriptParsesCleanAtEveryLevel)
{
    ASSERT_FALSE(m_missions.empty());
    for (const std::string& mission : m_missions) {
        SCOPED_TRACE(mission);
        for (int level = 1; level <= 3; ++level) {
            SCOPED_TRACE("AILevel " + std::to_string(level));
            // The level is stored before any parser is opened, so the scripts are read with this
            // level in effect.
            enVuzazuProfile::WriteInt("misc", "AILevel", level);
            // A new capture per level, so a report is counted for the level and mission named in
            // the trace.
            AssertCapture asserts;
            checkScripts(mission);
            EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
        }
    }
}

TEST_F(ShippedCampaignTest, PlaysThroughFromStartToEnd)
{
    ASSERT_FALSE(m_missions.empty());
    for (const std::string& mission : m_missions) {
        SCOPED_TRACE(mission);
        // Read once from the script. It limits the loop and is also the value expected as the
        // current step at the end.
        const int steps = XMission::GetNumberOfSteps(campaignPath(mission).c_str());
        ASSERT_GE(steps, 2);
        // The steps must be won in order, since each winStep expects the progress left by the one
        // before.
        for (int step = 0; step < steps; ++step)
            winStep(mission, step, steps);
        XMission finished;
        ASSERT_TRUE(finished.Load(campaignPath(mission).c_str()));
        ASSERT_TRUE(finished.LoadMissionState());
        // One past the last index, as all the flags are set. This load has also reset the file,
        // which is why the next object starts at 0.
        EXPECT_EQ(finished.GetCurrentScenario(), steps);
        // Played to the end, the campaign starts over.
        XMission again;
        ASSERT_TRUE(again.Load(campaignPath(mission).c_str()));
        ASSERT_TRUE(again.LoadMissionState());
        EXPECT_EQ(again.GetCurrentScenario(), 0);
    }
}

} // namespace
