// Scenario lists and scores: the score formula, "complete.bin" in both its
// kinds, the sorted folder listing with its marks, and the recording of won
// games.

#include "screens/frontend/XScenarioList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "include/enVuzazuProfile.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"

using namespace Windows;
namespace fs = std::filesystem;

namespace {

// Writes a small scenario script. A null title or score leaves that line out, which is how the
// tests get a script without a title and a campaign without a score of its own. The default score
// line asks for 20 turns, a ratio of 1.0 and a standard of 100, the same numbers as the first
// cases of the formula test.
std::string script(const char* title, int difficulty, int duration, const char* score = "SCORE, 20, 1.0, 100",
                   const char* type = "SCENARIO")
{
    std::string text = std::string("TYPE, ") + type + "\r\nMAP, \"miravel.map\"\r\n";
    if (title)
        text += std::string("TITLE, \"") + title + "\"\r\n";
    text += "DIFFICULTY, " + std::to_string(difficulty) + "\r\nDURATION, " + std::to_string(duration) + "\r\n";
    if (score)
        text += std::string(score) + "\r\n";
    return text;
}

// Names too long for their field are cut by snprintf with the closing zero kept, so 300 letters
// become 255. The -1 is what the file tests expect in reserved, both in written bytes and in
// converted records.
COMPLETE_SCENARIO record(const char* title, int score, const char* campaign = "")
{
    COMPLETE_SCENARIO r{};
    std::snprintf(r.title, sizeof r.title, "%s", title);
    std::snprintf(r.campaign, sizeof r.campaign, "%s", campaign);
    r.score = score;
    r.reserved = -1;
    return r;
}

// The title lies at the start and zeros fill the rest. It must not be longer than a record, or
// replace() would make the string grow past the record size.
std::string oldRecord(const std::string& title)
{
    std::string bytes(XScenarioList::OLD_RECORD_SIZE, '\0');
    bytes.replace(0, title.size(), title);
    return bytes;
}

class Scores : public ::testing::Test {
protected:
    // The working folder has changed by the time the body runs, so the relative paths in it, and
    // those the tests give to put(), end up in the temporary folder.
    Scores() : inside(dir.path())
    {
        fs::create_directories("scenarios/train");
        fs::create_directories("scenarios/campaign");
    }
    void put(const std::string& path, const std::string& text) { korvane_test::writeFile(path, text); }
    std::vector<COMPLETE_SCENARIO> stored()
    {
        std::vector<COMPLETE_SCENARIO> records;
        EXPECT_TRUE(XScenarioList::ReadRecords(&records, nullptr));
        return records;
    }

    korvane_test::PrefsTestEnv prefs;
    korvane_test::TempDir dir;
    korvane_test::PrivateDataFolder data;
    // Takes its path from data, so it has to stay declared below it.
    const std::string scores = data.file("complete.bin");
    korvane_test::ScopedChdir inside;
};

} // namespace

TEST(ScoreFormula, Cases)
{
    // The cases fit standard x level x sqrt(turnsNumber / (turns + 1)) x sqrt(ratio / lostRatio),
    // with a level factor of 0.6, 0.8 or 1 for levels 1 to 3. The played turns count from 0, so 19
    // meets a standard of 20. With 79 it is 20 / 80, whose root is a half: 50. The held value
    // 2147483520 is the largest float below 2^31, so it still fits an int.
    struct Case {
        int standard, turnsNumber;
        float lostRatio;
        int level, turns;
        float ratio;
        int score;
    } cases[] = {
        {100, 20, 1.0f, 3, 19, 1.0f, 100},
        {100, 20, 1.0f, 1, 19, 1.0f, 60},
        {100, 20, 1.0f, 2, 19, 1.0f, 80},
        {100, 20, 1.0f, 3, 79, 1.0f, 50},   // four times the turns: half
        {100, 20, 1.0f, 3, 19, 4.0f, 200},  // four times the ratio: double
        {100, 20, 0.0f, 3, 19, 4.0f, 100},  // no lost-ratio standard: no division
        {100, 20, 0.0f, 3, 19, 0.0f, 100},
        {100, 20, 1.0f, 3, 19, -1.0f, 0},   // a negative ratio scores 0, not NaN
        {100, 20, 1e-10f, 3, 19, 1e20f, 2147483520},  // huge: held at the top
        {100, 20, 1e-38f, 3, 19, 1e38f, 0},           // beyond floats: 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(XScenarioList::ComputeScore(c.standard, c.turnsNumber, c.lostRatio, c.level, c.turns, c.ratio),
                  c.score)
            << c.standard << " " << c.lostRatio << " " << c.level << " " << c.turns << " " << c.ratio;
}

TEST(ScoreFile, NewRecordsRoundTripBigEndian)
{
    const std::vector<COMPLETE_SCENARIO> records = {record("First Drill", 0), record("Step", 77, "Twin Worlds"),
                                                     record(std::string(300, 'x').c_str(), -5)};
    const std::string bytes = XScenarioList::FormatRecords(records);
    // 12 bytes of head and 520 for each record, 1572 in all.
    ASSERT_EQ(bytes.size(), 12u + 3 * 520u);
    // The length is given because the text has zero bytes in it and would end at the first. The
    // check after it reads at 12 + 520 + 512 = 1044, behind the second record's two texts: 77 is
    // 0x4d, and the four ff bytes are the reserved -1.
    EXPECT_EQ(bytes.substr(0, 12), std::string("KORVPASC\0\0\0\x02", 12));
    // The second record's score, most significant byte first.
    EXPECT_EQ(bytes.substr(12 + 520 + 512, 8), std::string("\0\0\0\x4d\xff\xff\xff\xff", 8));
    std::vector<COMPLETE_SCENARIO> back;
    // Starts with the opposite of the expected answer, so the check shows that ParseRecords sets
    // it.
    bool old = true;
    ASSERT_TRUE(XScenarioList::ParseRecords(bytes, &back, &old, nullptr));
    EXPECT_FALSE(old);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_STREQ(back[1].campaign, "Twin Worlds");
    EXPECT_EQ(back[1].score, 77);
    EXPECT_EQ(back[2].score, -5);
    EXPECT_EQ(std::string(back[2].title), std::string(255, 'x'));
    // A torn last record is left out, the whole ones stay.
    ASSERT_TRUE(XScenarioList::ParseRecords(bytes.substr(0, bytes.size() - 100), &back, &old, nullptr));
    // Without its last 100 bytes the third record has 420 of 520 and is dropped. Two, not five,
    // also shows that the list is replaced and not added to.
    EXPECT_EQ(back.size(), 2u);
}

TEST(ScoreFile, OldRecordsAreConvertedWithoutOverrun)
{
    // An old record has a title and no score. The conversion looks the title up in this list: a
    // training scenario gets 0, any other title 25.
    std::list<SORTED_SCENARIO> training(1);
    training.front().title = "First Drill";
    // A title filling its whole 260 bytes with no zero, and a torn last one.
    const std::string bytes = oldRecord("Border War") + oldRecord("First Drill") + std::string(260, 'T') +
                              std::string("Tail", 4);
    // The bytes make three records of 260 and four left over. Unlike in the new kind, the torn end
    // is kept, here as the title "Tail".
    std::vector<COMPLETE_SCENARIO> back;
    bool old = false;
    ASSERT_TRUE(XScenarioList::ParseRecords(bytes, &back, &old, &training));
    EXPECT_TRUE(old);
    ASSERT_EQ(back.size(), 4u);
    EXPECT_STREQ(back[0].title, "Border War");
    EXPECT_EQ(back[0].score, 25);
    EXPECT_EQ(back[1].score, 0);
    // 260 letters do not fit the new field, so 255 stay and the closing zero follows.
    EXPECT_EQ(std::string(back[2].title), std::string(255, 'T'));
    EXPECT_STREQ(back[3].title, "Tail");
    for (const COMPLETE_SCENARIO& r : back) {
        EXPECT_EQ(r.reserved, -1);
        EXPECT_STREQ(r.campaign, "");
    }
}

TEST_F(Scores, AnOldFileIsRewrittenInTheNewKindOnItsFirstRead)
{
    put(scores, oldRecord("A") + oldRecord("B") + oldRecord("C"));
    // This first read converts the 780 old bytes and writes them back as 1572 in the new kind.
    const std::vector<COMPLETE_SCENARIO> records = stored();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(korvane_test::readFile(scores).size(), 12u + 3 * 520u);
    // A second read, now of the new kind, gives the same score, so converting does not happen
    // twice.
    EXPECT_EQ(stored()[2].score, 25);
}

TEST_F(Scores, ListingSortsMarksAndSums)
{
    // The files are written out of order and with equal difficulties, so each sort key has to
    // decide somewhere: first the difficulty, then the duration, then the title.
    put("scenarios/b.scn", script("beta", 2, 1));
    put("scenarios/a.scn", script("Alpha", 2, 1));
    put("scenarios/c.scn", script("Gamma", 1, 3));
    put("scenarios/d.scn", script("Delta", 2, 0));
    put("scenarios/untitled.scn", script(nullptr, 3, 1));
    put("scenarios/broken.txt", "not a script");
    put("scenarios/e.scn", script("Alpha", 4, 4));   // shares its title with a.scn
    ASSERT_TRUE(XScenarioList::WriteRecords({record("Alpha", 40), record("Gamma", 90), record("Other", 5)}));

    std::list<SORTED_SCENARIO> list;
    XScenarioList::GetSortedList("./scenarios/", &list);
    std::vector<std::string> files;
    for (const SORTED_SCENARIO& e : list)
        files.push_back(e.file);
    // c has difficulty 1. Among those with 2, d comes first with duration 0, and a goes before b
    // by title. broken.txt is no script and is left out.
    EXPECT_EQ(files, (std::vector<std::string>{"c.scn", "d.scn", "a.scn", "b.scn", "untitled.scn", "e.scn"}));
    // 40 + 90 + 5: the sum is taken over the score file, so "Other" counts although no script has
    // that title, and "Alpha" counts once although two scripts share it.
    EXPECT_EQ(XScenarioList::nSumScore, 135);
    for (const SORTED_SCENARIO& e : list) {
        const bool alpha = e.title == "Alpha";
        // Marks go by title and not by file, so a.scn and e.scn both show as completed with 40.
        EXPECT_EQ(e.completed, alpha || e.title == "Gamma") << e.file;
        EXPECT_EQ(e.score, alpha ? 40 : e.title == "Gamma" ? 90 : 0) << e.file;
    }
    EXPECT_EQ(list.back().title, "Alpha");
    // A script without a title is listed under its file name.
    auto untitled = std::find_if(list.begin(), list.end(), [](const SORTED_SCENARIO& e) { return e.file == "untitled.scn"; });
    EXPECT_EQ(untitled->title, "untitled.scn");
}

TEST_F(Scores, MissingScoreFileMarksNothing)
{
    put("scenarios/a.scn", script("Alpha", 1, 1));
    // A leftover from an earlier listing. It has to fall to 0 even though there is no file to add
    // up.
    XScenarioList::nSumScore = 99;
    std::list<SORTED_SCENARIO> list;
    XScenarioList::GetSortedList("./scenarios/", &list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list.front().completed);
    EXPECT_EQ(XScenarioList::nSumScore, 0);
}

TEST_F(Scores, WinsAreRecordedOnceAndOnlyRaised)
{
    put("scenarios/a.scn", script("Alpha", 1, 1));
    // Level 3 has the factor 1, so the scores below are those of the formula alone.
    enVuzazuProfile::WriteInt("misc", "AILevel", 3);
    EXPECT_EQ(XScenarioList::MarkAsCompleted("./scenarios/a.scn", 1.0f, 19, nullptr, false), 100);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(korvane_test::readFile(scores).size(), 12u + 520u);
    // The player's scores are never written among the game's data.
    EXPECT_FALSE(fs::exists("complete.bin"));
    // Lower: kept. Higher: raised.
    EXPECT_EQ(XScenarioList::MarkAsCompleted("./scenarios/a.scn", 1.0f, 79, nullptr, false), 50);
    // The call returns what this game scored, 50, while the file keeps the better 100.
    EXPECT_EQ(stored()[0].score, 100);
    EXPECT_EQ(XScenarioList::MarkAsCompleted("./scenarios/a.scn", 4.0f, 19, nullptr, false), 200);
    EXPECT_EQ(stored()[0].score, 200);
    // A script that does not open records nothing.
    EXPECT_EQ(XScenarioList::MarkAsCompleted("./scenarios/none.scn", 1.0f, 1, nullptr, false), -1);
    // The -1 marks a failure, and the file still has its one record.
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(Scores, TrainingRecordsZeroAndNeverChanges)
{
    put("scenarios/train/t.scn", script("Drill", 1, 1));
    // The formula's score is still returned, but a training game is stored with 0. The level is
    // not set in this test, so just the sign is checked.
    EXPECT_GT(XScenarioList::MarkAsCompleted("./scenarios/train/t.scn", 4.0f, 1, nullptr, true), 0);
    EXPECT_EQ(stored()[0].score, 0);
    // A better second game neither raises the 0 nor adds a second record.
    XScenarioList::MarkAsCompleted("./scenarios/train/t.scn", 9.0f, 0, nullptr, true);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].score, 0);
}

TEST_F(Scores, CampaignStepsTakeTheNewScoreAndTheCampaignSumsThem)
{
    put("scenarios/campaign/s1.scn", script("Step One", 1, 1));
    put("scenarios/campaign/s2.scn", script("Step Two", 1, 1));
    // A campaign has no SCORE line here, because its score is made from its steps. They are
    // matched by its title, "Saga", which the calls below pass as the campaign's name.
    put("scenarios/campaign/c.msn", script("Saga", 1, 1, nullptr, "MISSION"));
    enVuzazuProfile::WriteInt("misc", "AILevel", 3);
    EXPECT_EQ(XScenarioList::MarkAsCompleted("./scenarios/campaign/s1.scn", 4.0f, 19, "Saga", false), 200);
    EXPECT_EQ(XScenarioList::MarkAsCompleted("./scenarios/campaign/s2.scn", 1.0f, 19, "Saga", false), 100);
    // Replayed lower: the step takes the lower score.
    EXPECT_EQ(XScenarioList::MarkAsCompleted("./scenarios/campaign/s1.scn", 1.0f, 79, "Saga", false), 50);
    // The steps now hold 50 and 100, so the campaign gets 150. The first 200 of step one is gone:
    // a step takes its latest score, where a single scenario keeps its best.
    EXPECT_EQ(XScenarioList::MarkAsCompleted("./scenarios/campaign/c.msn", 1.0f, 0, nullptr, false), 150);
    const std::vector<COMPLETE_SCENARIO> records = stored();
    // Two steps and the campaign: the replay reused the record of step one instead of adding a
    // fourth.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_STREQ(records[0].campaign, "Saga");
    EXPECT_EQ(records[0].score, 50);
    EXPECT_EQ(records[2].score, 150);
}
