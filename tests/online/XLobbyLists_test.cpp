// The lobby's lists over a cache fixture: which entries each list state
// shows, their deadlines and their orders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <list>
#include <string>
#include <vector>

#include "include/stream.h"
#include "online/XLobbyLists.h"
#include "online/XPlayerInfo.h"
#include "online/cache/XClientStorage.h"
#include "online/cache/XTime.h"
#include "support/CacheTestEnv.h"
#include "support/LogCapture.h"

using namespace Windows;

namespace {

const char ME[] = "ann";
const XTIME NOW{2004, 5, 9, 12, 0, 0};

long fixedClock()
{
    return XTime(NOW).GetStandardTime();
}

GAME_RECORD gameRec(int id, const char* first, const char* second, unsigned turns1, unsigned turns2, int state1 = 1,
                 int state2 = 1)
{
    GAME_RECORD g{};
    g.id = id;
    std::strcpy(g.player1, first);
    std::strcpy(g.player2, second);
    std::strcpy(g.scenario, "kaldris_war");
    g.turns1 = turns1;
    g.turns2 = turns2;
    g.state1 = state1;
    g.state2 = state2;
    g.deadline = XTIME{2000, 0, 3, 0, 0, 0};
    return g;
}

CHALLENGE_RECORD challenge(int id, const char* first, const char* second, int flags, int pending)
{
    CHALLENGE_RECORD c{};
    c.id = id;
    std::strcpy(c.player1, first);
    std::strcpy(c.player2, second);
    c.flags = flags;
    c.pending = pending;
    c.deadline = XTIME{2000, 0, 7, 0, 0, 0};
    c.issued = NOW;
    return c;
}

class LobbyLists : public korvane_test::CacheTest {
protected:
    LobbyLists() { lobby::fixedNow = fixedClock(); }
    ~LobbyLists() override { lobby::fixedNow = 0; }

    static void store(const std::list<GAME_RECORD>& games, const std::list<CHALLENGE_RECORD>& challenges)
    {
        ASSERT_TRUE(XClientStorage::StoreGamesList(&games));
        ASSERT_TRUE(XClientStorage::StoreChallengeList(&challenges));
    }
    static void putOut(int id)
    {
        XClientStorage::CreateGame(id);
        XMemoryStream turn;
        turn.Write("turn", 4);
        turn.Seek(0, SM_BEGIN);
        ASSERT_TRUE(XClientStorage::PutOutPack(id, &turn));
    }

    static std::vector<int> ids(const std::vector<SORT_CHALLENGES>& c, const std::vector<SORT_GAMES>& g)
    {
        std::vector<int> out;
        for (const auto& e : c)
            out.push_back(e.record.id);
        for (const auto& e : g)
            out.push_back(e.record.id);
        return out;
    }
    static std::vector<int> collect(BATTLENET_MENU_STATE state, int mode = GSM_ID)
    {
        std::vector<SORT_CHALLENGES> c;
        std::vector<SORT_GAMES> g;
        lobby::CollectEntries(state, mode, ME, &c, &g);
        return ids(c, g);
    }
};

} // namespace

// Challenges go to the current list while something is to be done about
// them, to the waiting list once I accepted and nothing is pending;
// games by whose move it is, or by a result claimed.
TEST_F(LobbyLists, EachListStateTakesItsEntries)
{
    store(
        {
            gameRec(101, "ann", "bob", 0, 0),          // first move: mine
            gameRec(102, "ann", "bob", 3, 3),          // first player, equal: mine
            gameRec(103, "ann", "bob", 3, 2),          // first player ahead: theirs
            gameRec(104, "bob", "ann", 3, 2),          // second player behind: mine
            gameRec(105, "bob", "ann", 3, 3),          // second player level: theirs
            gameRec(106, "ann", "bob", 3, 2, 1, 5),    // the opponent surrendered
            gameRec(107, "ann", "bob", 3, 3, 2, 4),    // both results in: neither
            gameRec(108, "ann", "bob", 4, 3),          // theirs, but my turn waits to go
            gameRec(109, "bob", "ann", 0, 0),          // second player, nothing made yet: mine
        },
        {
            challenge(1, "bob", "ann", CHF_ACCEPTED_BY_FIRST, CHP_IN_STEP),                    // to answer
            challenge(2, "ann", "bob", CHF_ACCEPTED_BY_FIRST, CHP_IN_STEP),                    // sent, waiting
            challenge(3, "ann", "bob", CHF_ACCEPTED_BY_FIRST, CHP_CREATED),                    // sent, not uploaded
            challenge(4, "ann", "bob", CHF_ACCEPTED_BY_FIRST | CHF_REJECTED, CHP_IN_STEP),     // turned down
            challenge(5, "bob", "ann", CHF_ACCEPTED_BY_FIRST | CHF_DELETED, CHP_CHANGED),      // deleted here
        });
    putOut(108);
    EXPECT_EQ(collect(BMS_CURRENT), (std::vector<int>{1, 3, 4, 101, 102, 104, 106, 109}));
    // The waiting list goes by the turn counts alone.
    EXPECT_EQ(collect(BMS_WAITING), (std::vector<int>{2, 103, 105, 106}));

    // Finished: cached games the server no longer lists, in folder order.
    for (int id : {7, 108, 5})
        XClientStorage::CreateGame(id);
    GAME_RECORD old = gameRec(7, "ann", "cy", 9, 9, 2, 4);
    XClientStorage::StoreGR(7, &old);
    GAME_RECORD older = gameRec(5, "dan", "ann", 2, 2, 4, 2);
    XClientStorage::StoreGR(5, &older);
    EXPECT_EQ(collect(BMS_FINISHED, GSM_ID), (std::vector<int>{5, 7}));
    EXPECT_EQ(collect(BMS_FINISHED, GSM_NAME), (std::vector<int>{7, 5}));   // cy before dan
}

TEST_F(LobbyLists, DeadlinesCountFromTheTurnThatStartedThem)
{
    GAME_RECORD mine = gameRec(1, "ann", "bob", 2, 2);
    mine.last_turn2 = XTIME{2004, 5, 9, 0, 0, 0};   // theirs, 12 h ago
    GAME_RECORD theirs = gameRec(2, "ann", "bob", 3, 2);
    theirs.last_turn1 = XTIME{2004, 5, 8, 12, 0, 0}; // mine, a day ago
    store({mine, theirs}, {challenge(9, "bob", "ann", CHF_ACCEPTED_BY_FIRST, CHP_IN_STEP)});
    std::vector<SORT_CHALLENGES> c;
    std::vector<SORT_GAMES> g;
    lobby::CollectEntries(BMS_CURRENT, GSM_ID, ME, &c, &g);
    ASSERT_EQ(c.size(), 1u);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_DOUBLE_EQ(c[0].left, 7 * 86400.0);
    EXPECT_DOUBLE_EQ(g[0].left, 3 * 86400.0 - 12 * 3600.0);
    lobby::CollectEntries(BMS_WAITING, GSM_ID, ME, &c, &g);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_DOUBLE_EQ(g[0].left, 2 * 86400.0);

    // The server's clock runs an hour behind ours.
    long server = long(std::time(nullptr)) - 3600;
    ASSERT_TRUE(XClientStorage::SetServerTime(&server));
    long stored = 0;
    XClientStorage::GetServerTime(&stored);
    EXPECT_NEAR(double(stored), 3600.0, 5.0);
    const XTIME oneDay{2000, 0, 1, 0, 0, 0};
    EXPECT_DOUBLE_EQ(RestToDeadline(&NOW, &oneDay), 86400.0 + double(stored));
}

TEST_F(LobbyLists, SortModesOrderChallengesAndGamesApart)
{
    GAME_RECORD a = gameRec(30, "ann", "zed", 1, 1);
    GAME_RECORD b = gameRec(-4, "cal", "ann", 3, 2);
    GAME_RECORD c = gameRec(12, "ann", "max", 5, 5);
    a.last_turn1 = XTIME{2004, 5, 1, 0, 0, 0};
    a.last_turn2 = XTIME{2004, 5, 9, 11, 0, 0};
    b.last_turn1 = XTIME{2004, 5, 3, 0, 0, 0};   // b's opponent is the first player
    b.last_turn2 = XTIME{2004, 5, 2, 0, 0, 0};
    c.last_turn1 = XTIME{2004, 4, 1, 0, 0, 0};
    c.last_turn2 = XTIME{2004, 5, 5, 0, 0, 0};
    CHALLENGE_RECORD x = challenge(8, "ann", "ole", 0, CHP_IN_STEP);
    CHALLENGE_RECORD y = challenge(2, "bea", "ann", CHF_ACCEPTED_BY_FIRST, CHP_IN_STEP);
    x.issued = XTIME{2004, 5, 8, 0, 0, 0};
    y.issued = XTIME{2004, 5, 9, 0, 0, 0};
    store({a, b, c}, {x, y});
    // Challenges always come first.
    EXPECT_EQ(collect(BMS_CURRENT, GSM_NAME), (std::vector<int>{2, 8, -4, 12, 30}));   // bea, ole; cal, max, zed
    EXPECT_EQ(collect(BMS_CURRENT, GSM_TIME), (std::vector<int>{8, 2, -4, 12, 30}));   // theirs: 3 May, 5 Jun, 9 Jun
    EXPECT_EQ(collect(BMS_CURRENT, GSM_DEADLINE), (std::vector<int>{8, 2, -4, 12, 30}));
    EXPECT_EQ(collect(BMS_CURRENT, GSM_ID), (std::vector<int>{2, 8, -4, 12, 30}));

    // In the other lists the time is my last turn.
    std::vector<SORT_GAMES> games = {{a, 0}, {b, 0}, {c, 0}};
    std::vector<SORT_CHALLENGES> none;
    lobby::SortEntries(BMS_WAITING, GSM_TIME, ME, &none, &games);
    EXPECT_EQ(ids(none, games), (std::vector<int>{12, 30, -4}));   // 1 May (c), 1 Jun (a), 2 Jun (b)
}

TEST_F(LobbyLists, FinishedGamesSortedByDeadlineStayInFolderOrderAndReport)
{
    for (int id : {9, 3, 6}) {
        XClientStorage::CreateGame(id);
        GAME_RECORD g = gameRec(id, "ann", id == 3 ? "zed" : "abe", 1, 1, 2, 4);
        XClientStorage::StoreGR(unsigned(id), &g);
    }
    store({}, {});
    EXPECT_EQ(collect(BMS_FINISHED, GSM_ID), (std::vector<int>{3, 6, 9}));
    korvane_test::AssertCapture asserts;
    std::vector<SORT_CHALLENGES> c;
    std::vector<SORT_GAMES> g;
    for (int id : {9, 3, 6}) {
        GAME_RECORD r = gameRec(id, "ann", "x", 1, 1);
        g.push_back({r, double(id)});
    }
    lobby::SortEntries(BMS_FINISHED, GSM_DEADLINE, ME, &c, &g);
    EXPECT_EQ(ids(c, g), (std::vector<int>{9, 3, 6}));
    EXPECT_EQ(asserts.lines.size(), 1u);
    lobby::SortEntries(BMS_WAITING, GSM_DEADLINE, ME, &c, &g);
    EXPECT_EQ(ids(c, g), (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(asserts.lines.size(), 1u);
}
