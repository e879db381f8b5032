// The players list fetched through the connection dialog into its six-day
// cache, the lobby's challenge handlers with their questions over the
// headless frame loop, and the test server's games made from challenges.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "include/enVuzazuProfile.h"
#include "online/XChallengeActions.h"
#include "online/XAvailGameCtrl.h"
#include "online/XChallenges.h"
#include "online/XLobbyMenu.h"
#include "online/XConnectionDialog.h"
#include "online/cache/XClientStorage.h"
#include "online/net/XOnlineRequests.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/LoopbackServer_challenges.h"
#include "support/TestSupport.h"
#include "tests/online/ChallengeTestEnv.h"
#include "ui/XEditCtrl.h"
#include "ui/XInputBox.h"

using namespace Windows;
using korvane_test::ChallengeServer;
using korvane_test::IntOf;
using korvane_test::LoopbackServer;
using korvane_test::Player;
using Clock = std::chrono::steady_clock;

namespace {

using korvane_test::ChallengeOnline;
using korvane_test::KEY_COMMAND;
using korvane_test::loginName;

} // namespace

TEST_F(ChallengeOnline, PlayersListIsFetchedOnceAndKeptSixDays)
{
    std::list<PLAYER5_RECORD> list;
    PlayersList::Load(&list);
    // The size is asserted first since front() and back() below need a filled list.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list.front().name, "bob");
    EXPECT_EQ(list.back().rank, 4);
    EXPECT_EQ(playersRequests(), 1);

    PlayersList::Load(&list);
    EXPECT_EQ(list.size(), 2u);
    // Still one request after the second Load, so that list came from the stored copy. The age of
    // the copy is counted in days, and 0 means fetched today.
    EXPECT_EQ(playersRequests(), 1);
    EXPECT_EQ(XClientStorage::GetLastPlayerListUpdate(), 0);
}

TEST_F(ChallengeOnline, AStaleOrEmptyListIsFetchedAgainAndAFailedFetchStoresNothing)
{
    std::list<PLAYER5_RECORD> list;
    PlayersList::Load(&list);
    // The limit includes the sixth day: at age 6 the stored list is used and the count stays at 1,
    // at age 7 the server is asked again, the count goes to 2 and the age returns to 0.
    ageStamp(6);
    PlayersList::Load(&list);
    EXPECT_EQ(playersRequests(), 1);
    EXPECT_EQ(XClientStorage::GetLastPlayerListUpdate(), 6);
    ageStamp(7);
    PlayersList::Load(&list);
    EXPECT_EQ(playersRequests(), 2);
    EXPECT_EQ(XClientStorage::GetLastPlayerListUpdate(), 0);

    // The button fetches whatever the age; a refused exchange leaves the
    // list, and its file, empty.
    players.players.clear();
    // Makes the server refuse the exchange with status -1 and a text. The box showing that text
    // waits for a key, which is why Escape is queued before Refresh is called.
    server->handlers[REQ_PLAYERS_LIST] = [](LoopbackServer&, const std::vector<korvane_test::WireRecord>&, int& status) {
        status = -1;
        return std::vector<korvane_test::WireRecord>{korvane_test::StringRecord("No list today.")};
    };
    key(KEY_ESCAPE);  // closes the box that shows the server's text
    PlayersList::Refresh(&list);
    EXPECT_TRUE(list.empty());
    // Starts with one entry on purpose: it has to be gone afterwards, which shows that restoring
    // replaces the contents and does not add to them. The return of 1 shows that an empty list
    // still counts as read.
    std::list<PLAYER5_RECORD> file{Player("x", 0, 0, 0, "", {})};
    EXPECT_EQ(XClientStorage::RestorePlayersList(&file), 1);
    EXPECT_TRUE(file.empty());
    // An empty stored list is fetched again at the next opening.
    players.Install(*server);
    // The last good fetch left the age at 0, so the new request comes from the list being empty
    // and not from its age.
    players.players = {Player("cid", 0, 0, 1, "", {})};
    PlayersList::Load(&list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list.front().name, "cid");
}

TEST_F(ChallengeOnline, AnOverlongPlayersCountIsRefused)
{
    // Overwrites the count in the reply with one more than MAX_PLAYERS. Such a count is refused
    // outright and the list stays empty, unlike a count within the limit that merely promises too
    // many.
    server->SetFault({LoopbackServer::SET_INT, REQ_PLAYERS_LIST, 0, 0, XOnlineCaps::MAX_PLAYERS + 1, ""});
    std::list<PLAYER5_RECORD> list;
    key(KEY_ESCAPE);
    EXPECT_FALSE(PlayersList::Fetch(&list));
    EXPECT_TRUE(list.empty());
}

// More players announced than sent: those sent are kept, and the box and
// the log say the list could not be read.
TEST_F(ChallengeOnline, AShortPlayersListIsKeptAndReported)
{
    // The capture has to exist before the fetch, or the line it counts would already have been
    // written.
    korvane_test::LogCapture log("could not be read");
    // The reply announces three players and holds the fixture's two, so reading runs out after the
    // second.
    server->SetFault({LoopbackServer::SET_INT, REQ_PLAYERS_LIST, 0, 0, 3, ""});
    bool shown = false;
    // Escape is queued only once the box's last message is nc_016, so shown proves what the user
    // got to read. The flag also keeps the key from being queued on each following frame.
    onFrame = [&] {
        auto* top = dynamic_cast<XConnectionDialog*>(XWin::exclusive.empty() ? nullptr : XWin::exclusive.front().get());
        if (!shown && top && !top->Messages().empty() && top->Messages().back() == XWin::GetString("nc_016")) {
            shown = true;
            key(KEY_ESCAPE);
        }
    };
    std::list<PLAYER5_RECORD> list;
    // False with two entries in the list: a caller cannot take a failed fetch to mean an empty
    // list.
    EXPECT_FALSE(PlayersList::Fetch(&list));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(shown);
    EXPECT_EQ(log.count("the players list"), 1);
}

namespace {

// Builds a challenge as it stands after an exchange with the server: it has an id and is marked
// CHP_IN_STEP, with nothing waiting to be sent. ann is the sender, so only her acceptance is set.
CHALLENGE_RECORD uploaded(int id, const char* scenario)
{
    CHALLENGE_RECORD c = MakeChallenge("ann", "bob", 1, scenario, 7, "come and play");
    c.id = id;
    c.pending = CHP_IN_STEP;
    return c;
}

} // namespace

TEST_F(ChallengeOnline, AcceptNeedsTheMapHereAndAsksWhenToConnect)
{
    // Three cases in one list: a map that is present, one that is not, and a name with path steps
    // in it, which is treated like a missing map.
    std::list<CHALLENGE_RECORD> list{uploaded(12, "kaldris_war"), uploaded(13, "nowhere"), uploaded(14, "../maps/x")};
    ASSERT_TRUE(XClientStorage::StoreChallengeList(&list));
    key(KEY_ESCAPE);  // connect later
    // Escape answers the question about connecting with later, and Accept returns NEXT_REFILL;
    // answering with Enter below gives NEXT_REFRESH.
    EXPECT_EQ(ChallengeActions::Accept(12, "bob"), ChallengeActions::NEXT_REFILL);
    std::list<CHALLENGE_RECORD> now = stored();
    // Accepting adds the second flag to the first, empties the text and leaves the entry as
    // CHP_CREATED, whereas rejecting or deleting an uploaded entry marks it CHP_CHANGED.
    EXPECT_EQ(now.front().flags, CHF_ACCEPTED_BY_FIRST | CHF_ACCEPTED_BY_SECOND);
    EXPECT_EQ(now.front().pending, CHP_CREATED);
    EXPECT_STREQ(now.front().text, "");

    for (int id : {13, 14}) {
        // Two boxes follow each other here, so two keys are queued in their order. With one key
        // short, the second box would find nothing in the queue to close it.
        key(KEY_ENTER);  // the warning's OK
        key(KEY_ENTER);  // connect now
        EXPECT_EQ(ChallengeActions::Accept(id, "bob"), ChallengeActions::NEXT_REFRESH) << id;
    }
    now = stored();
    // The stored order is kept, so the second entry is 13 and the last is 14. Both hold the
    // sender's flag alone: without the map, the acceptance is not recorded.
    EXPECT_EQ(std::next(now.begin())->flags, CHF_ACCEPTED_BY_FIRST);
    EXPECT_EQ(now.back().flags, CHF_ACCEPTED_BY_FIRST);
    EXPECT_EQ(now.back().pending, CHP_IN_STEP);
}

TEST_F(ChallengeOnline, RejectTakesTheReasonAndCancelChangesNothing)
{
    std::list<CHALLENGE_RECORD> list{uploaded(12, "kaldris_war")};
    ASSERT_TRUE(XClientStorage::StoreChallengeList(&list));
    key(KEY_ESCAPE);
    // A cancelled reason box still returns NEXT_REFILL, so the return value does not tell whether
    // anything changed; the stored entry does.
    EXPECT_EQ(ChallengeActions::Reject(12, "bob"), ChallengeActions::NEXT_REFILL);
    EXPECT_EQ(stored().front().pending, CHP_IN_STEP);

    bool typed = false;
    // Enters the reason into the box's edit control once, on the first frame where an input box is
    // in front.
    onFrame = [&] {
        if (typed || XWin::exclusive.empty())
            return;
        if (auto* box = dynamic_cast<XInputBox*>(XWin::exclusive.front().get())) {
            for (char c : std::string("busy"))
                box->pInput->onChar(c);
            typed = true;
        }
    };
    // Leaves the hook room to type before the chord confirms the box. The Escape queued last is
    // meant for the question that follows.
    for (int i = 0; i < 3; ++i)
        keyboard.events.push_back({korvane_test::ScriptedInputDevice::EMPTY, 0, 0, 0, 0});
    chord(KEY_COMMAND, KEY_ENTER);
    key(KEY_ESCAPE);  // connect later
    EXPECT_EQ(ChallengeActions::Reject(12, "ann"), ChallengeActions::NEXT_REFILL);
    EXPECT_TRUE(typed);
    const CHALLENGE_RECORD c = stored().front();
    // Compared for equality and not by mask: the sender's acceptance is dropped, and CHF_REJECTED
    // stands alone.
    EXPECT_EQ(c.flags, CHF_REJECTED);
    EXPECT_EQ(c.pending, CHP_CHANGED);
    EXPECT_EQ(std::string(c.text).rfind("busy", 0), 0u) << c.text;
}

TEST_F(ChallengeOnline, DeleteAsksForANewOneAndInTheWaitingList)
{
    // This one was never uploaded, so it has no id from the server, while the other has id 30.
    // Delete treats the two differently.
    const CHALLENGE_RECORD fresh = MakeChallenge("ann", "bob", 1, "kaldris_war.scn", 7, "a");
    const CHALLENGE_RECORD old = uploaded(30, "kaldris_war");
    std::list<CHALLENGE_RECORD> list{fresh, old};
    ASSERT_TRUE(XClientStorage::StoreChallengeList(&list));

    key(KEY_ESCAPE);
    // Escape means no: the result is NEXT_NOTHING and both entries stay. Enter on the same
    // question removes the new challenge from the store altogether, since the server knows nothing
    // of it.
    EXPECT_EQ(ChallengeActions::Delete(fresh, false), ChallengeActions::NEXT_NOTHING);
    EXPECT_EQ(stored().size(), 2u);
    key(KEY_ENTER);
    EXPECT_EQ(ChallengeActions::Delete(fresh, false), ChallengeActions::NEXT_REFILL);
    ASSERT_EQ(stored().size(), 1u);

    // No question in the current list; the uploaded one waits, marked.
    EXPECT_EQ(ChallengeActions::Delete(old, false), ChallengeActions::NEXT_REFILL);
    // The uploaded entry remains with CHF_DELETED added, so that the next exchange can still carry
    // the deletion to the server.
    EXPECT_EQ(stored().front().flags, CHF_ACCEPTED_BY_FIRST | CHF_DELETED);
    EXPECT_EQ(stored().front().pending, CHP_CHANGED);
    // With true as the second argument the same uploaded entry does bring up a question, so a key
    // is needed here and Escape refuses.
    key(KEY_ESCAPE);
    EXPECT_EQ(ChallengeActions::Delete(stored().front(), true), ChallengeActions::NEXT_NOTHING);
}

TEST_F(ChallengeOnline, AcceptingAResultRewritesTheGameAndItsEntries)
{
    GAME_RECORD g{};
    g.id = 7;
    std::strcpy(g.player1, "ann");
    std::strcpy(g.player2, "bob");
    g.state1 = GPS_IN_PLAY;
    g.state2 = GPS_SURRENDERED;
    GAME_RECORD other = g;
    other.id = 8;
    ASSERT_TRUE(XClientStorage::CreateGame(7));
    ASSERT_TRUE(XClientStorage::StoreGR(7, &g));
    GAME_RECORD listed = g;
    // The list's copy of game 7 lags behind the game's own record, in which bob has already
    // surrendered.
    listed.state2 = GPS_IN_PLAY;  // the list's copy is older
    // Game 7 is listed twice to show that each matching entry is rewritten, and game 8 stands
    // between them to show that others are left alone.
    std::list<GAME_RECORD> games{listed, other, listed};
    ASSERT_TRUE(XClientStorage::StoreGamesList(&games));
    // The result can be accepted by the player still in play once the opponent has surrendered.
    // bob is the one who surrendered, and in the older copy nobody has, so both of those are
    // refused.
    EXPECT_TRUE(ChallengeActions::CanAcceptResult(g, "ann"));
    EXPECT_FALSE(ChallengeActions::CanAcceptResult(g, "bob"));
    EXPECT_FALSE(ChallengeActions::CanAcceptResult(listed, "ann"));

    EXPECT_EQ(ChallengeActions::AcceptResult(7), ChallengeActions::NEXT_REFILL);
    GAME_RECORD now{};
    ASSERT_TRUE(XClientStorage::RestoreGR(7, &now));
    EXPECT_EQ(now.state1, GPS_WON);
    games.clear();
    ASSERT_TRUE(XClientStorage::RestoreGamesList(&games));
    std::vector<int> states;
    for (const GAME_RECORD& e : games)
        states.push_back(e.state1 * 10 + e.state2);
    // 25 is GPS_WON with GPS_SURRENDERED, 15 is GPS_IN_PLAY with GPS_SURRENDERED. The listed
    // copies had state2 in play, so the surrender was taken over from the game's record along with
    // the win.
    EXPECT_EQ(states, (std::vector<int>{25, 15, 25}));
    // A game without its record changes nothing.
    EXPECT_EQ(ChallengeActions::AcceptResult(99), ChallengeActions::NEXT_NOTHING);
}

// Calls MakeGames directly on a server object, without the client or any traffic, to check what
// becomes of each kind of challenge.
TEST(ChallengeServerGames, BothAcceptsMakeAGameAndDeletedOnesGo)
{
    LoopbackServer server;
    ChallengeServer s;
    CHALLENGE_RECORD both = MakeChallenge("ann", "bob", 1, "kaldris_war.scn", 3, "");
    both.id = 1;
    both.flags |= CHF_ACCEPTED_BY_SECOND;
    CHALLENGE_RECORD one = both;
    one.id = 2;
    one.flags = CHF_ACCEPTED_BY_FIRST;
    // Deleted and accepted by one side only: it goes without leaving a game behind.
    CHALLENGE_RECORD deleted = one;
    deleted.id = 3;
    deleted.flags |= CHF_DELETED;
    // Copied from the challenge both accepted, so it carries both acceptances and the rejection.
    // The rejection wins: no game is made, and the entry stays in the list.
    CHALLENGE_RECORD rejected = both;
    rejected.id = 4;
    rejected.flags |= CHF_REJECTED;
    server.challenges = {both, one, deleted, rejected};
    s.MakeGames(server);
    ASSERT_EQ(server.games.size(), 1u);
    const GAME_RECORD& g = server.games[0];
    EXPECT_STREQ(g.player1, "ann");
    EXPECT_STREQ(g.player2, "bob");
    EXPECT_STREQ(g.scenario, "kaldris_war");
    EXPECT_EQ(g.state1, GPS_IN_PLAY);
    EXPECT_EQ(g.deadline.DeadlineDays(), 3);
    // Of four challenges, 1 became the game and 3 was dropped; 2 and 4 remain in their old order.
    ASSERT_EQ(server.challenges.size(), 2u);
    EXPECT_EQ(server.challenges[0].id, 2);
    EXPECT_EQ(server.challenges[1].id, 4);
}

// A challenge sent by one player and accepted by the other over request 9
// becomes a game the server lists.
TEST_F(ChallengeOnline, AChallengeAcceptedOverTheStatusRequestBecomesAGame)
{
    // Plays one exchange as the named player: the login name is switched first, then a status
    // request with a single challenge is sent and its reply parsed. The reply is read only if
    // sending succeeded; otherwise the status returned is empty and the size checks after the call
    // catch it.
    auto upload = [&](const char* who, const CHALLENGE_RECORD& c) {
        loginName = who;
        XConnectionDialog* d = new XConnectionDialog(false);
        XPacket request, reply;
        BuildStatusRequest(&request, {}, {c}, {});
        STATUS_REPLY status;
        const bool ok = d->SentPacket(&request, &reply, "up") && ReadStatusReply(&reply, &status);
        d->Remove();
        EXPECT_TRUE(ok) << who;
        return status;
    };
    STATUS_REPLY sent = upload("ann", MakeChallenge("ann", "bob", 1, "kaldris_war.scn", 7, "a duel"));
    ASSERT_EQ(sent.challenges.size(), 1u);
    EXPECT_TRUE(sent.games.empty());
    // Taken from the server's reply and not from the record ann made, so bob answers the challenge
    // in the form the server holds it.
    CHALLENGE_RECORD c = sent.challenges.front();
    ApplyAccept(&c, "bob");
    STATUS_REPLY accepted = upload("bob", c);
    // With both acceptances in place the challenge has turned into a game, so it is no longer
    // listed as a challenge.
    EXPECT_TRUE(accepted.challenges.empty());
    loginName = "ann";
    // ann's next exchange brings her the new game. The challenge sent along has only her
    // acceptance, so it is the single one still listed at the end.
    STATUS_REPLY games = upload("ann", MakeChallenge("ann", "bob", 0, "kaldris_war.scn", 7, "another"));
    ASSERT_EQ(games.games.size(), 1u);
    EXPECT_STREQ(games.games.front().player1, "ann");
    EXPECT_STREQ(games.games.front().player2, "bob");
    EXPECT_STREQ(games.games.front().scenario, "kaldris_war");
    // Made by the rules from the scenario's map and script.
    EXPECT_FALSE(server->gameData[games.games.front().id].countryList.empty());
    EXPECT_EQ(games.challenges.size(), 1u);
}

// The lobby's accept and delete buttons reach the stored challenge.
TEST_F(ChallengeOnline, TheLobbysButtonsEditTheSelectedChallenge)
{
    // bob is the challenged player, so it is his acceptance that is added to ann's.
    loginName = "bob";
    std::list<CHALLENGE_RECORD> list{uploaded(12, "kaldris_war")};
    ASSERT_TRUE(XClientStorage::StoreChallengeList(&list));
    // The lobby is built from the stored list, so the challenge has to be stored before this line.
    auto* lobby = new XLobbyMenu(XLobbyMenu::ENTRY_FROM_CACHE);
    XWin::main->Add(lobby);
    lobby->SelectItem(12, true);
    ASSERT_NE(lobby->GetSelected(), nullptr);
    key(KEY_ESCAPE);  // connect later
    lobby->onAcceptChallenge();
    EXPECT_EQ(stored().front().flags, CHF_ACCEPTED_BY_FIRST | CHF_ACCEPTED_BY_SECOND);
    // Accepting fills the list again, yet the same challenge is still selected afterwards; the
    // delete below acts on that selection.
    ASSERT_NE(lobby->GetSelected(), nullptr);
    EXPECT_EQ(lobby->GetSelected()->challenge.id, 12);
    lobby->onDeleteChallenge();
    // Tested by mask because the acceptance flags may stand beside it. The entry is marked and not
    // removed, as with other uploaded challenges.
    EXPECT_EQ(stored().front().flags & CHF_DELETED, CHF_DELETED);
    lobby->Remove();
}
