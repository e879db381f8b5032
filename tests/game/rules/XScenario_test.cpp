/*
 * Checks how a scenario decides who has won, on a small made-up map and, for campaigns, with
 * progress files in folders of their own. The tests set countries, units, victory conditions and
 * history directly, then ask CheckForVictory. Given a player, it answers 1 or 0 for that player;
 * given a bool, it answers with a CHV_ value for the data's side, and in a campaign true also
 * saves the progress. Bad input is checked twice, by the answer and by the report that
 * AssertCapture collects. Changes add up within a test, so the order of its steps matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/rules/XCommands_phase.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "game/rules/XMission.h"
#include "game/rules/XScenario.h"
#include "support/HistoryAccess.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using korvane_test::AssertCapture;
namespace fs = std::filesystem;

namespace {

// The expression must stand directly before the scenario marker, but other text may come before
// it: "country" would also match a line that has "!country (scenario:".
bool reportedInScenario(const AssertCapture& asserts, const std::string& expression)
{
    for (const std::string& line : asserts.lines) {
        if (line.find(expression + " (scenario:") != std::string::npos)
            return true;
    }
    return false;
}

// Ten countries side by side on a 20 x 4 map, two columns each: country id
// = x / 2 + 1. All untouched and neutral; the player is GREEN.
korvane_test::TinyMap tenCountries()
{
    korvane_test::TinyMap map;
    map.width = 20;
    map.height = 4;
    // Integer division gives two columns to each country: x = 0 and 1 give 1, x = 18 and 19 give
    // 10. The row plays no part.
    map.territory = [](int x, int) { return x / 2 + 1; };
    return map;
}

// The helpers write the fields directly and play no moves, so a test can set up just the position
// it needs. Nobody holds a country or has a unit until the test says so.
class VictoryTest : public ::testing::Test {
protected:
    VictoryTest() : game(tenCountries(), HUMANS), data(game.data), scn(*data.scenario)
    {
        for (int id = 1; id <= 10; ++id) {
            auto* country = new XCountry();
            // A low economy weighs 8 in the deathmatch sums, which is where the totals 8 and 16 in
            // the tests come from.
            country->nEconType = ET_LOW;
            data.country_list->SetCountry(id, country);
        }
        data.country_list->Init(&data);
    }

    // The list hands out a pointer that is dereferenced unchecked, so id must be one that has been
    // set.
    XCountry& country(int id) { return *(*data.country_list)[id]; }

    // Disclosed for c and held by it.
    void own(int id, COLOR c)
    {
        // Ally and capital colour are set alike, which makes the country the side's own and not
        // one captured from the other side's ally.
        country(id).bDisclosed = 1;
        country(id).colSecretAlly = c;
        country(id).colCapitalColor = c;
    }

    void disableAllBut(std::initializer_list<int> ids)
    {
        // Listed countries are switched on again even if they were disabled before. Only ids 1 to
        // 10 are touched, not a country a test adds.
        for (int id = 1; id <= 10; ++id)
            country(id).bDisabled = 1;
        for (int id : ids)
            country(id).bDisabled = 0;
    }

    // A RED unit in country id (first hex of its columns); ids below 4096
    // are RED's.
    XUnit* placeRed(int id) { return game.placeWithID(U_TANK_A, m_nextRed++, (id - 1) * 2, 0); }

    // Only records the command; no turn is played. The cursor then goes to the end so that the new
    // command lies before it.
    void endTurn(COLOR c)
    {
        korvane_test::Commands(*data.game_history).push_back(new XEndTurnCmd(c));
        korvane_test::Cursor(*data.game_history) = korvane_test::Commands(*data.game_history).end();
    }

    // The order of these members counts: statics is built before game and destroyed after it, and
    // data and scn are bound to a finished game.
    korvane_test::UnitStatics statics;
    // Starting at 100 keeps these ids apart from the 5 and 6 used in unit victory lists. The unit
    // for country 9 goes to x = 16, and 16 / 2 + 1 is 9 again.
    unsigned m_nextRed = 100;
    korvane_test::UnitTestGame game;
    XGameData& data;
    XScenario& scn;
};

TEST_F(VictoryTest, DeathmatchNeedsThreeTimesTheEnemysWeightedCountries)
{
    data.is_deathmatch = true;
    // The enemy's country weighs 12; ours 36 (9:3) or 32 (8:3).
    own(1, RED);
    country(1).nEconType = ET_MEDIUM;
    // Without a living unit RED would count as beaten, and the ratio would not be tested.
    placeRed(1);
    own(2, GREEN);
    own(3, GREEN);
    // High weighs 18, so 18 + 18 = 36 is exactly three times 12, and reaching the ratio is enough.
    country(2).nEconType = ET_HIGH;
    country(3).nEconType = ET_HIGH;
    EXPECT_EQ(scn.CheckForVictory(data.player), 1);
    EXPECT_EQ(scn.nOwnCC, 36);
    EXPECT_EQ(scn.nEnemyCC, 12);

    // Now 32 falls short of the 36 needed.
    country(2).nEconType = ET_MEDIUM;
    country(3).nEconType = ET_MEDIUM;
    own(4, GREEN);      // 12 + 12 + 8
    EXPECT_EQ(scn.CheckForVictory(data.player), 0);
    EXPECT_EQ(scn.nOwnCC, 32);
}

TEST_F(VictoryTest, DeathmatchWithoutEnemyCountries)
{
    data.is_deathmatch = true;
    placeRed(5);        // an enemy unit in a neutral country: not lost
    {
        // The inner scope gives each call a capture of its own, so the second report cannot be the
        // first one seen again.
        AssertCapture asserts;
        EXPECT_EQ(scn.CheckForVictory(data.player), 0);     // 0 : 0
        EXPECT_TRUE(reportedInScenario(asserts, "nEnemyCC > 0"));
    }
    own(1, GREEN);
    AssertCapture asserts;
    EXPECT_EQ(scn.CheckForVictory(data.player), 1);         // 8 : 0
    EXPECT_TRUE(reportedInScenario(asserts, "nEnemyCC > 0"));
}

TEST_F(VictoryTest, DeathmatchIsWonWhenTheEnemyHasNothingLeft)
{
    data.is_deathmatch = true;
    // By weight GREEN would lose with 0 against 16; it wins because RED has no unit.
    own(1, RED);
    own(2, RED);
    EXPECT_EQ(scn.CheckForVictory(data.player), 1);
    EXPECT_EQ(scn.nEnemyCC, 16);
}

TEST_F(VictoryTest, NoSideWinsBeforeRedHasEndedTheFirstVictoryTurn)
{
    data.player->nVictoryType = 1;
    data.player->victory_list.push_back(5);     // gone from the start
    data.player->first_victory_turn = 2;
    EXPECT_EQ(scn.CheckForVictory(data.player), 0);
    // RED's first end and both of GREEN's leave the game undecided, because only RED's ends count
    // towards first_victory_turn. RED's second end reaches 2.
    endTurn(RED);
    endTurn(GREEN);
    endTurn(GREEN);
    EXPECT_EQ(scn.CheckForVictory(data.player), 0);
    endTurn(RED);
    EXPECT_EQ(scn.CheckForVictory(data.player), 1);
}

TEST_F(VictoryTest, UnitVictoryWhenEveryListedUnitIsGone)
{
    data.player->nVictoryType = 1;
    data.player->victory_list.push_back(5);
    data.player->victory_list.push_back(6);
    game.placeWithID(U_GTOWER_A, 5, 0, 0);
    game.placeWithID(U_GTOWER_A, 6, 2, 0)->hp_left = 0;     // fallen, not removed
    EXPECT_EQ(scn.CheckForVictory(data.player), 0);
    // Remove gives the unit back and the caller deletes it. Unit 6 still blocks the victory with
    // hp_left at 0, so being in all_units is what counts.
    delete data.all_units->Remove(5);
    EXPECT_EQ(scn.CheckForVictory(data.player), 0);
    delete data.all_units->Remove(6);
    EXPECT_EQ(scn.CheckForVictory(data.player), 1);

    data.player->victory_list.clear();
    AssertCapture asserts;
    scn.CheckForVictory(data.player);
    EXPECT_TRUE(reportedInScenario(asserts, "player->victory_list.size() != 0"));
}

TEST_F(VictoryTest, SpecificCountriesMustAllBeHeldDisabledOnesExcepted)
{
    // A living RED unit rules out a win by the enemy being finished, so only the list decides.
    placeRed(9);
    own(9, RED);
    // With nVictoryType left as it was, the list holds country ids and not unit ids.
    for (int id : {2, 3, 4})
        data.player->victory_list.push_back(id);
    country(4).bDisabled = 1;
    own(2, GREEN);
    EXPECT_EQ(scn.CheckForVictory(data.player), 0);
    own(3, GREEN);
    EXPECT_EQ(scn.CheckForVictory(data.player), 1);

    // Guerillas the enemy still has to place there.
    country(3).colAttackedBy = GREEN;
    country(3).am.amGuerilla = 0;
    EXPECT_EQ(scn.CheckForVictory(data.player), 1);
    // RED's ally attacked by GREEN, with 4 guerillas left, means RED can still put units there, so
    // holding the country is not enough.
    country(3).colSecretAlly = RED;
    country(3).am.amGuerilla = 4;
    EXPECT_EQ(scn.CheckForVictory(data.player), 0);

    // A listed country the map lacks is passed over.
    country(3).am.amGuerilla = 0;
    data.player->victory_list.push_back(77);
    AssertCapture asserts;
    EXPECT_EQ(scn.CheckForVictory(data.player), 1);
    EXPECT_TRUE(reportedInScenario(asserts, "country"));
}

TEST_F(VictoryTest, SpecificIsMetWhenTheEnemyIsFinished)
{
    disableAllBut({2, 3});
    data.player->victory_list.push_back(2);
    data.player->victory_list.push_back(3);
    own(2, GREEN);      // 3 still untouched, but the enemy has nothing
    // An untouched neutral country could still give RED recruits; as GREEN's hidden ally it
    // cannot.
    country(3).colSecretAlly = GREEN;
    EXPECT_EQ(scn.CheckForVictory(data.player), 1);

    // A plane in a capital is still something to fight with.
    own(7, RED);
    country(7).capital.bStrip[1] = 1;
    // The argument is the side that asks, not the enemy. Country 7 is disabled, so the plane alone
    // makes the difference.
    EXPECT_FALSE(scn.HasEnemyLostAllUnits(GREEN));
    EXPECT_EQ(scn.CheckForVictory(data.player), 0);
    country(7).capital.bStrip[1] = 0;
    // A unit without hit points does not keep the enemy in the game, unlike in a unit victory
    // list.
    placeRed(7)->hp_left = 0;
    EXPECT_EQ(scn.CheckForVictory(data.player), 1);
    placeRed(8);
    EXPECT_EQ(scn.CheckForVictory(data.player), 0);
}

TEST_F(VictoryTest, PercentageOfTheCountriesInPlay)
{
    placeRed(10);
    own(10, RED);
    country(9).bDisabled = 1;
    data.player->percentage = 50;
    // Countries 1..8 and 10 in play, plus 11 added: ten in all.
    auto* extra = new XCountry();
    // The disabled 9 is left out and 11 counted, so four countries are 40 percent and the fifth
    // reaches 50 exactly. Were 9 counted too, 5 of 11 would fall short.
    data.country_list->SetCountry(11, extra);
    for (int id = 1; id <= 4; ++id)
        own(id, GREEN);
    EXPECT_EQ(scn.CheckForVictory(data.player), 0);
    own(5, GREEN);
    EXPECT_EQ(scn.CheckForVictory(data.player), 1);

    data.player->percentage = 0;
    AssertCapture asserts;
    EXPECT_EQ(scn.CheckForVictory(data.player), 1);
    EXPECT_TRUE(reportedInScenario(asserts, "0 != player->GetPercentage()"));
}

TEST_F(VictoryTest, CanRecruitNewUnits)
{
    // With a single country in play, each answer below comes from that country alone.
    disableAllBut({1});
    XCountry& c = country(1);
    EXPECT_TRUE(scn.CanRecruitNewUnits(GREEN));     // untouched and neutral
    c.colSecretAlly = RED;
    EXPECT_FALSE(scn.CanRecruitNewUnits(GREEN));    // someone's hidden ally
    c.colAttackedBy = RED;
    EXPECT_TRUE(scn.CanRecruitNewUnits(GREEN));     // guerillas to place
    // The answer flips here, so a new XCountry must start with some guerillas.
    c.am.amGuerilla = 0;
    EXPECT_FALSE(scn.CanRecruitNewUnits(GREEN));

    // Held by GREEN: revenue, or a captured enemy ally's contribution.
    c.colAttackedBy = GREEN;
    c.bDisclosed = 1;
    c.colCapitalColor = GREEN;
    EXPECT_TRUE(scn.CanRecruitNewUnits(GREEN));
    // The ally is still RED, so the contribution alone is enough until it is cleared too.
    c.am.amTotalRevenue = 0;
    EXPECT_TRUE(scn.CanRecruitNewUnits(GREEN));
    c.am.amContribution = 0;
    EXPECT_FALSE(scn.CanRecruitNewUnits(GREEN));
    c.am.amContribution = 5;
    // A contribution counts only from the enemy's ally; from GREEN's own it gives nothing.
    c.colSecretAlly = GREEN;
    EXPECT_FALSE(scn.CanRecruitNewUnits(GREEN));
    c.am.amTotalRevenue = 9;
    // Revenue alone would be enough again, but a disabled country gives nothing.
    c.bDisabled = 1;
    EXPECT_FALSE(scn.CanRecruitNewUnits(GREEN));
}

TEST_F(VictoryTest, WholeGameAnswersForTheDataSide)
{
    placeRed(9);
    data.player->victory_list.push_back(1);
    data.opponent->victory_list.push_back(2);
    EXPECT_EQ(scn.CheckForVictory(true), CHV_NONE);
    own(2, RED);
    EXPECT_EQ(scn.CheckForVictory(true), CHV_LOOSE);
    // Both sides now meet their conditions, and the data side's victory goes first.
    own(1, GREEN);
    EXPECT_EQ(scn.CheckForVictory(true), CHV_VICTORY);
}

// A campaign of three steps in a working folder of its own, its progress in
// a data folder of its own.
class CampaignVictoryTest : public VictoryTest {
protected:
    korvane_test::PrivateDataFolder m_data;
    const std::string PROGRESS = m_data.file("campaign/test.st");

    CampaignVictoryTest() : m_chdir(m_dir.path())
    {
        fs::create_directories("scenarios/campaign");
        korvane_test::writeFile(MISSION, "TYPE, MISSION\nSTAGES, 3\nSTEP, 1, \"a.scn\"\n"
                                         "STEP, 2, \"b.scn\"\nSTEP, 3, \"c.scn\"\n");
        // The player wins at once; the enemy has a unit.
        placeRed(9);
        data.player->nVictoryType = 1;
        data.player->victory_list.push_back(5);
    }

    // Loads everything anew on each call, so it sees what was really saved. Steps count from 0
    // here but from 1 in SetCampaignStep; -1 means that loading failed.
    int currentStep()
    {
        XMission mission;
        if (!mission.Load(MISSION) || !mission.LoadMissionState())
            return -1;
        return mission.GetCurrentScenario();
    }

    std::string progress() { return korvane_test::readFile(PROGRESS); }

    static constexpr const char* MISSION = "./scenarios/campaign/test.msn";

    // The folder must exist before m_chdir enters it, and m_chdir is destroyed first, so the
    // folder is left before m_dir goes.
    korvane_test::TempDir m_dir;
    korvane_test::ScopedChdir m_chdir;
};

TEST_F(CampaignVictoryTest, WonStepIsSavedAndTheNextBecomesCurrent)
{
    ASSERT_EQ(currentStep(), 0);
    scn.SetCampaignStep(false, "test.st", 1);
    const std::string before = progress();
    // Two empty texts would compare equal below and prove nothing.
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(scn.CheckForVictory(false), CHV_VICTORY);
    EXPECT_EQ(progress(), before);

    EXPECT_EQ(scn.CheckForVictory(true), CHV_VICTORY);
    EXPECT_EQ(currentStep(), 1);
    scn.SetCampaignStep(true, "test.st", 2);
    EXPECT_EQ(scn.CheckForVictory(true), CHV_VICTORY);
    EXPECT_EQ(currentStep(), 2);
    EXPECT_FALSE(scn.IsThisScenarioLastInMission("test.msn"));
    scn.SetCampaignStep(false, "test.st", 3);
    EXPECT_TRUE(scn.IsThisScenarioLastInMission("test.msn"));
}

TEST_F(CampaignVictoryTest, ProgressThatCannotBeWrittenIsReportedAndStillWon)
{
    ASSERT_EQ(currentStep(), 0);
    const std::string before = progress();
    // Progress files outside the progress folder that a script must not reach.
    fs::create_directories(m_data.file("campaign/sub"));
    // Both copies hold the same progress as the real file, so a step saved through one of the
    // names would show as a difference.
    korvane_test::writeFile(m_data.file("test.st"), before);
    korvane_test::writeFile(m_data.file("campaign/sub/test.st"), before);
    for (const char* name : {"none.st", "../test.st", "sub/test.st", "sub\\test.st", ""}) {
        SCOPED_TRACE(name);
        scn.SetCampaignStep(false, name, 1);
        AssertCapture asserts;
        // The player has won in any case; failing to save is reported but does not take the
        // victory away.
        EXPECT_EQ(scn.CheckForVictory(true), CHV_VICTORY);
        EXPECT_TRUE(reportedInScenario(asserts, "nResult"));
    }
    EXPECT_EQ(progress(), before);
    EXPECT_EQ(korvane_test::readFile(m_data.file("test.st")), before);
    EXPECT_EQ(korvane_test::readFile(m_data.file("campaign/sub/test.st")), before);
    EXPECT_FALSE(fs::exists(m_data.file("campaign/none.st")));

    AssertCapture asserts;
    // A mission without steps is reported and not taken for finished.
    EXPECT_FALSE(scn.IsThisScenarioLastInMission("none.msn"));
    EXPECT_TRUE(reportedInScenario(asserts, "nSteps > 0"));
}

} // namespace
