// The players list's order, filters and cache, and the challenge records'
// edits, without the dialog's windows.

#include "online/XChallenges.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "online/cache/XClientStorage.h"
#include "support/CacheTestEnv.h"
#include "support/LoopbackServer_challenges.h"

using namespace Windows;
using korvane_test::Player;

namespace {

// The order of the statics is the program's; every test starts from it.
class PlayerOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        PLAYER5_RECORD::sort_type = 0;
        PLAYER5_RECORD::direction = 1;
    }
    // The order lives in static members, which outlast the fixture, so a test that pressed a
    // column would otherwise leave its order to whatever runs next in the process.
    void TearDown() override { SetUp(); }

    static std::vector<std::string> names(const std::vector<PLAYER5_RECORD>& players)
    {
        std::vector<std::string> out;
        for (const PLAYER5_RECORD& p : players)
            out.emplace_back(p.name);
        return out;
    }
    // The login filter is switched off because these players carry empty login stamps; the default
    // country lets all five through.
    std::vector<std::string> sorted()
    {
        PLAYER_FILTER all;
        all.lastLogin = false;
        return names(SortAndFilterPlayers(&players, all));
    }

    // The numbers are wins, losses and rank. bram and able tie on wins and rank, and Cora and dax
    // on rank, so the later keys of each sort get used.
    std::list<PLAYER5_RECORD> players = {
        Player("bram", 10, 1, 3, "Norway", {}),  Player("Cora", 2, 5, 6, "Chile", {}),
        Player("able", 10, 4, 3, "Chile", {}),    Player("the MENTOR", 0, 0, 1, "Chile", {}),
        Player("dax", 7, 9, 6, "Peru", {}),
    };
};

// Seconds of a local time stamp some whole days before now.
XTIME daysAgo(int days, time_t now)
{
    // The extra minute puts each stamp just past the whole day: daysAgo(7) is 7 days and 60
    // seconds old.
    time_t t = now - static_cast<time_t>(days) * 86400 - 60;
    std::tm local{};
    localtime_r(&t, &local);
    // XTIME counts both months and days from 0 but keeps the full year, so 10 June 2004 is {2004,
    // 5, 9}.
    return XTIME{local.tm_year + 1900, local.tm_mon, local.tm_mday - 1, local.tm_hour, local.tm_min, local.tm_sec};
}

} // namespace

TEST_F(PlayerOrder, NamePressesFlipTheDirectionAndAnotherSortStartsAtDirectionOne)
{
    // Letter case is ignored, or Cora would come before able. The MENTOR entry leads the name
    // order in both directions.
    EXPECT_EQ(sorted(), (std::vector<std::string>{"the MENTOR", "able", "bram", "Cora", "dax"}));
    PressPlayerSort(0);
    EXPECT_EQ(sorted(), (std::vector<std::string>{"the MENTOR", "dax", "Cora", "bram", "able"}));
    PressPlayerSort(0);
    EXPECT_EQ(PLAYER5_RECORD::direction, 1);
    EXPECT_EQ(sorted(), (std::vector<std::string>{"the MENTOR", "able", "bram", "Cora", "dax"}));
    // Most wins first; equal wins by rank, then name.
    PressPlayerSort(1);
    EXPECT_EQ(PLAYER5_RECORD::direction, 1);
    EXPECT_EQ(sorted(), (std::vector<std::string>{"able", "bram", "dax", "Cora", "the MENTOR"}));
    PressPlayerSort(1);
    // Only the wins turn round. able and bram, level on wins and rank, still go by ascending name.
    EXPECT_EQ(sorted(), (std::vector<std::string>{"the MENTOR", "Cora", "dax", "able", "bram"}));
    // Highest rank first; equal ranks by losses, most first, then wins.
    PressPlayerSort(2);
    // The wins column was left reversed, so a 1 here shows that changing the column resets the
    // direction.
    EXPECT_EQ(PLAYER5_RECORD::direction, 1);
    // dax and Cora share rank 6 and go 9 losses before 5; able and bram share rank 3 and go 4
    // before 1.
    EXPECT_EQ(sorted(), (std::vector<std::string>{"dax", "Cora", "able", "bram", "the MENTOR"}));
}

TEST_F(PlayerOrder, EqualNamesGoByRankThenWins)
{
    // The names are equal once case is ignored. Here the smaller value goes first, unlike in the
    // wins and rank columns: rank 2 leads, then 3 wins before 9.
    players = {Player("Eve", 9, 0, 4, "", {}), Player("eve", 3, 0, 4, "", {}), Player("EVE", 1, 0, 2, "", {})};
    std::vector<std::string> want{"EVE", "eve", "Eve"};
    EXPECT_EQ(sorted(), want);
}

TEST_F(PlayerOrder, LastLoginAndCountryFilters)
{
    const time_t now = std::time(nullptr);
    players = {Player("seven", 0, 0, 1, "Chile", daysAgo(7, now)), Player("eight", 0, 0, 1, "Chile", daysAgo(8, now)),
               Player("today", 0, 0, 1, "Peru", daysAgo(0, now))};
    PLAYER_FILTER f;
    // The filter gets the same clock reading the stamps were made from, so a second passing in
    // between cannot shift an age.
    f.now = static_cast<long>(now);
    EXPECT_EQ(names(SortAndFilterPlayers(&players, f)), (std::vector<std::string>{"seven", "today"}));
    // A list fetched a day ago counts the logins from its fetching.
    f.listAgeDays = 1;
    // At the fetch a day ago, the login now eight days old was only seven days old, so it passes.
    EXPECT_EQ(names(SortAndFilterPlayers(&players, f)), (std::vector<std::string>{"eight", "seven", "today"}));
    f.country = "Chile";
    EXPECT_EQ(names(SortAndFilterPlayers(&players, f)), (std::vector<std::string>{"eight", "seven"}));
    f.country = "chile";  // exactly the name
    EXPECT_TRUE(SortAndFilterPlayers(&players, f).empty());
    f.lastLogin = false;
    f.country = ALL_COUNTRIES;
    EXPECT_EQ(SortAndFilterPlayers(&players, f).size(), 3u);
}

TEST(ChallengeRecords, ASentChallengeCarriesTheSendersFlagBySide)
{
    const std::string longText(400, 'x');
    const CHALLENGE_RECORD first = MakeChallenge("me", "you", 1, "kaldris_war.scn", 3, longText.c_str());
    EXPECT_STREQ(first.player1, "me");
    EXPECT_STREQ(first.player2, "you");
    EXPECT_EQ(first.flags, CHF_ACCEPTED_BY_FIRST);
    // The scenario is cut at its first dot, not its last, which is why "a.b.scn" below gives "a".
    EXPECT_STREQ(first.scenario, "kaldris_war");
    EXPECT_STREQ(first.title, "poetic name");
    EXPECT_EQ(first.pending, CHP_CREATED);
    EXPECT_EQ(first.id, 0);
    // The deadline is a length of time written as a date counted from the start of 2000, not a
    // calendar day.
    EXPECT_EQ(first.deadline.year, 2000);
    EXPECT_EQ(first.deadline.DeadlineDays(), 3);
    // The 400 characters overrun the field, so the text is cut to leave room for the terminating
    // zero.
    EXPECT_EQ(std::strlen(first.text), sizeof first.text - 1);

    const CHALLENGE_RECORD second = MakeChallenge("me", "you", 0, "a.b.scn", 14, "hi");
    EXPECT_STREQ(second.player1, "you");
    EXPECT_STREQ(second.player2, "me");
    EXPECT_EQ(second.flags, CHF_ACCEPTED_BY_SECOND);
    EXPECT_STREQ(second.scenario, "a");
    EXPECT_STREQ(second.text, "hi");
}

TEST(ChallengeRecords, OnlyAPlainNameMakesAMapPath)
{
    std::string path;
    EXPECT_TRUE(ScenarioMapPath("kaldris_war", &path));
    EXPECT_EQ(path, "./maps/kaldris_war.map");
    // The name becomes part of a file path, so separators of either kind and any double dot are
    // refused, even inside a name as in "x..y".
    for (const char* bad : {"", ".", "..", "../etc", "a/b", "a\\b", "x..y", "/abs"})
        EXPECT_FALSE(ScenarioMapPath(bad, &path)) << bad;
    EXPECT_FALSE(ScenarioMapPath(nullptr, &path));
}

TEST(ChallengeRecords, AcceptAndRejectSetMyBitByMySide)
{
    CHALLENGE_RECORD c = MakeChallenge("ann", "bob", 1, "s.scn", 7, "come");
    c.id = 12;
    c.pending = CHP_IN_STEP;
    c.flags |= CHF_REJECTED;
    ApplyAccept(&c, "bob");
    // bob is player2, so his acceptance adds the second bit; it also clears the earlier rejection
    // and empties the text.
    EXPECT_EQ(c.flags, CHF_ACCEPTED_BY_FIRST | CHF_ACCEPTED_BY_SECOND);
    EXPECT_EQ(c.pending, CHP_CREATED);
    EXPECT_STREQ(c.text, "");

    ApplyReject(&c, "bob", "busy");
    // A rejection takes back only the rejecting side's bit, so ann's acceptance stands until she
    // rejects too.
    EXPECT_EQ(c.flags, CHF_ACCEPTED_BY_FIRST | CHF_REJECTED);
    EXPECT_EQ(c.pending, CHP_CHANGED);
    EXPECT_STREQ(c.text, "busy");
    ApplyReject(&c, "ann", "no");
    EXPECT_EQ(c.flags, CHF_REJECTED);
    // Someone else's challenge keeps its players' bits.
    ApplyAccept(&c, "cid");
    // Accepting clears the rejection whoever does it, but a name that is neither player sets no
    // bit, so nothing is left.
    EXPECT_EQ(c.flags, 0);
}

TEST(ChallengeRecords, DeleteRemovesANewOneAndMarksAnUploadedOne)
{
    CHALLENGE_RECORD fresh = MakeChallenge("ann", "bob", 1, "s.scn", 7, "a");
    CHALLENGE_RECORD uploaded = MakeChallenge("ann", "cid", 1, "s.scn", 7, "b");
    uploaded.id = 40;
    uploaded.pending = CHP_IN_STEP;
    std::list<CHALLENGE_RECORD> list{fresh, uploaded};
    CHALLENGE_RECORD other = uploaded;
    std::strcpy(other.text, "changed");
    // This copy differs from the stored record in its text alone, so a matching id is not enough
    // to delete.
    EXPECT_FALSE(ApplyDelete(&list, other));
    EXPECT_TRUE(ApplyDelete(&list, fresh));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(ApplyDelete(&list, uploaded));
    ASSERT_EQ(list.size(), 1u);
    // The uploaded record stays in the list with the deleted bit added to its flags and is marked
    // as changed.
    EXPECT_EQ(list.front().flags, CHF_ACCEPTED_BY_FIRST | CHF_DELETED);
    EXPECT_EQ(list.front().pending, CHP_CHANGED);
}

TEST(ChallengeRecords, AcceptingAResultFollowsTheOpponentsState)
{
    // A side in state 1 takes 2 when the other is in 4 or 5, and 4 when the other is in 2. With
    // both in 1, or neither, nothing moves.
    struct Case {
        int s1, s2, want1, want2;
    } cases[] = {
        {1, 5, 2, 5}, {1, 4, 2, 4}, {1, 2, 4, 2}, {5, 1, 5, 2}, {4, 1, 4, 2}, {2, 1, 2, 4}, {1, 1, 1, 1}, {2, 4, 2, 4},
    };
    for (const Case& c : cases) {
        GAME_RECORD g{};
        g.state1 = c.s1;
        g.state2 = c.s2;
        // The result must be true exactly when a state changed, so the last two rows expect false.
        EXPECT_EQ(ApplyAcceptResult(&g), c.s1 != c.want1 || c.s2 != c.want2) << c.s1 << c.s2;
        EXPECT_EQ(g.state1, c.want1) << c.s1 << c.s2;
        EXPECT_EQ(g.state2, c.want2) << c.s1 << c.s2;
    }
}
