/*
 * Tests the requests and replies of the online play at two levels. The first tests build packets
 * in memory, take them apart into typed records and check counts, order, sizes and the limits the
 * readers keep. The later ones run a link against a loopback server that is told to cut, stall or
 * alter a chosen reply. Both levels share the small record makers at the top, and the server tests
 * go through refresh(), which sends request 9 and then request 14 on a link that must already be
 * logged in.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "include/xpacket.h"
#include "online/net/XOnlineRequests.h"
#include "online/net/XServerLink.h"
#include "support/LoopbackServer.h"

using namespace Windows;
using korvane_test::BlockRecord;
using korvane_test::IntOf;
using korvane_test::IntRecord;
using korvane_test::LoopbackServer;
using korvane_test::WireRecord;
using Fault = LoopbackServer::Fault;

namespace {

// The records of a packet, taken off in order.
std::vector<WireRecord> recordsOf(XPacket* p)
{
    // Reading empties the packet, so a test that still needs the contents has to pack the returned
    // records again with packAll. Strings come back with their terminating zero counted in the
    // bytes.
    std::vector<WireRecord> out;
    PACKET_TYPES type;
    while (p->GetTopDataType(&type)) {
        // One MiB is far above the records packed here. A record that does not unpack ends the
        // list early, which then shows as a wrong record count in the caller.
        std::vector<char> buf(1 << 20);
        int len = 0;
        if (!p->UnpackData(type, buf.data(), static_cast<int>(buf.size()), &len))
            break;
        out.push_back({type, std::string(buf.data(), static_cast<size_t>(len))});
    }
    return out;
}

// Packs the bytes unchanged under the given type, without any of the checks of the real builders.
// That lets a test form replies that break the rules, such as a block one byte too long or a count
// with nothing behind it.
void packAll(XPacket* p, const std::vector<WireRecord>& records)
{
    for (const WireRecord& r : records)
        p->PackData(r.type, r.bytes.data(), static_cast<int>(r.bytes.size()));
}

GAME_RECORD game(int id, unsigned turns1, unsigned turns2)
{
    // The record starts zeroed, so fields not set here, such as the deadline, have a known value
    // and two records can be compared with memcmp. The creation time is fixed for the same reason.
    GAME_RECORD g{};
    g.id = id;
    std::strcpy(g.player1, "ann");
    std::strcpy(g.player2, "bob");
    std::strcpy(g.scenario, "duel");
    g.state1 = GPS_IN_PLAY;
    g.state2 = GPS_IN_PLAY;
    g.turns1 = turns1;
    g.turns2 = turns2;
    g.created = XTIME{2004, 1, 2, 3, 4, 5};
    return g;
}

MESSAGE_RECORD message(int id, const char* text)
{
    // The text is copied without a length check, so it must fit the record's field together with
    // its terminating zero.
    MESSAGE_RECORD m{};
    m.id = id;
    std::strcpy(m.text, text);
    return m;
}

} // namespace

// ------------------------------------------------------------- requests

TEST(OnlineRequests, StatusRequestCarriesItsCountsAndUploads)
{
    // With nothing to send, the request still carries its three counts as zeros after the code, so
    // a reader finds them at fixed places: 9, 0, 0, 0.
    XPacket empty;
    BuildStatusRequest(&empty, {}, {}, {});
    std::vector<WireRecord> r = recordsOf(&empty);
    ASSERT_EQ(r.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r[i].type, PACKET_INT);
    EXPECT_EQ(IntOf(r[0]), 9);
    EXPECT_EQ(IntOf(r[1]) + IntOf(r[2]) + IntOf(r[3]), 0);

    CHALLENGE_RECORD c{};
    c.id = 77;
    c.pending = CHP_CHANGED;
    XPacket full;
    // One request with two ids, one challenge and two games, so that each list has to follow its
    // own count. The indexes below come from that order: the ids are records 2 and 3, the
    // challenge is record 5, and the games start at 7 and 11, four records apart.
    BuildStatusRequest(&full, {5, 6}, {c},
                       {GAME_UPLOAD{40, {'t', 'u'}, 1, 1}, GAME_UPLOAD{41, {}, GPS_WON, GPS_LOST}});
    r = recordsOf(&full);
    // code, m, 2 ids, c, 1 block, g, 2 x (id, turn, state, state)
    ASSERT_EQ(r.size(), 1u + 1 + 2 + 1 + 1 + 1 + 8);
    EXPECT_EQ(IntOf(r[1]), 2);
    EXPECT_EQ(IntOf(r[3]), 6);
    EXPECT_EQ(IntOf(r[4]), 1);
    EXPECT_EQ(r[5].type, PACKET_BLOCK);
    // The challenge travels as one block of fixed size, however little of it is filled in. A
    // change of this number is a change of the wire form.
    EXPECT_EQ(r[5].bytes.size(), 504u);
    EXPECT_EQ(IntOf(r[6]), 2);
    EXPECT_EQ(IntOf(r[7]), 40);
    EXPECT_EQ(r[8].bytes, "tu");
    // A finished game without a turn goes with an empty turn block.
    EXPECT_EQ(IntOf(r[11]), 41);
    EXPECT_EQ(r[12].type, PACKET_BLOCK);
    EXPECT_TRUE(r[12].bytes.empty());
    EXPECT_EQ(IntOf(r[13]), GPS_WON);
    EXPECT_EQ(IntOf(r[14]), GPS_LOST);
}

// Games new to this side go with their turn counts zeroed, while games that only lack a turn keep
// theirs. Here game 1 goes in with 4 and 3 and comes out with 0 and 0, and game 2 keeps 5 and 4.
TEST(OnlineRequests, SecondStepSendsNewGamesWithoutTurnCounts)
{
    XPacket none;
    BuildSecondStepRequest(&none, {}, {});
    std::vector<WireRecord> r = recordsOf(&none);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(IntOf(r[0]), 14);
    EXPECT_EQ(IntOf(r[1]), 0);
    EXPECT_EQ(IntOf(r[2]), 0);

    XPacket some;
    BuildSecondStepRequest(&some, {game(1, 4, 3)}, {game(2, 5, 4)});
    XPacket read;
    // Taking the records off for inspection leaves the packet empty, so they are packed into a
    // second one for the typed readers.
    r = recordsOf(&some);
    packAll(&read, r);
    // The readers must run in wire order: code, count of new games, the new games, count of known
    // games, the known games. The && chain keeps that order and stops at the first failure.
    int code = 0, a = 0, b = 0;
    GAME_RECORD fresh{}, known{};
    ASSERT_TRUE(ReadInt(&read, &code) && ReadInt(&read, &a) && ReadRecord(&read, &fresh) &&
                ReadInt(&read, &b) && ReadRecord(&read, &known));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(fresh.id, 1);
    EXPECT_EQ(fresh.turns1 + fresh.turns2, 0u);
    EXPECT_EQ(known.turns1, 5u);
    EXPECT_EQ(known.turns2, 4u);
}

TEST(OnlineRequests, AccountAndPlayerRequestsCarryTheirRecords)
{
    XPacket created;
    BuildNewPlayerRequest(&created, "Al", "al@example.org", "Norland", "al", "secret", "");
    std::vector<WireRecord> r = recordsOf(&created);
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(IntOf(r[0]), REQ_NEW_PLAYER);
    const char* strings[] = {"Al", "al@example.org", "Norland", "al", "secret", ""};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r[i + 1].type, PACKET_STRING);
        // A string record includes its terminating zero, so "Al" is three bytes and the empty last
        // argument is one byte, not an empty record.
        EXPECT_EQ(r[i + 1].bytes, std::string(strings[i], std::strlen(strings[i]) + 1));
    }

    XPacket list;
    BuildPlayersListRequest(&list);
    r = recordsOf(&list);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(IntOf(r[0]), REQ_PLAYERS_LIST);
    EXPECT_EQ(IntOf(r[1]), 0);

    ONLINE_PROFILE_RECORD profile{};
    profile.option1 = 1;
    // Fills the alias to its full width with no terminating zero. The record must still go out at
    // its fixed size of 360 bytes, so nothing may measure this field as a C string.
    std::memset(profile.alias, 'a', ONLINE_PROFILE_RECORD::ALIAS_WIDTH);
    XPacket change;
    BuildChangeProfileRequest(&change, profile);
    r = recordsOf(&change);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(IntOf(r[0]), REQ_CHANGE_PROFILE);
    EXPECT_EQ(r[1].bytes.size(), 360u);

    XPacket card;
    BuildPlayerCardRequest(&card, "bob");
    r = recordsOf(&card);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(IntOf(r[0]), REQ_PLAYER_CARD);
    EXPECT_EQ(r[1].bytes, std::string("bob", 4));
}

// The player card's ten integers travel little-endian; its other bytes as
// they are.
TEST(OnlineReadRules, PlayerCardRoundTripsAndRefusesALongerBlock)
{
    PLAYER_CARD sent{};
    std::strcpy(sent.head, "bob");
    for (int i = 0; i < PLAYER_CARD::VALUE_COUNT; ++i)
        sent.values[i] = 1000 * i - 3;
    sent.tail[0] = 'z';
    XPacket p;
    PackRecord(&p, sent);
    const std::string bytes = recordsOf(&p)[0].bytes;
    ASSERT_EQ(bytes.size(), 648u);
    // The integers start at byte 352, so the second one is at 356. 997 is 0x3E5, which is e5 03 00
    // 00 with the low byte first.
    EXPECT_EQ(bytes.substr(352 + 4, 4), std::string("\xe5\x03\0\0", 4));  // 997
    XPacket back;
    // The same block twice, the second time one byte longer. The exact size is read and the longer
    // one refused, so a record never takes in more than its own size.
    packAll(&back, {BlockRecord(bytes), BlockRecord(bytes + "x")});
    PLAYER_CARD read{};
    ASSERT_EQ(ReadRecord(&back, &read), 1);
    EXPECT_EQ(std::memcmp(&read, &sent, sizeof read), 0);
    EXPECT_EQ(ReadRecord(&back, &read), 0);
}

// ------------------------------------------------------------ read rules

TEST(OnlineReadRules, BlocksShorterAcceptedLongerOrOtherTypesRefused)
{
    GAME_RECORD g = game(7, 2, 1);
    XPacket whole;
    PackRecord(&whole, g);
    std::string bytes = recordsOf(&whole)[0].bytes;

    struct Case {
        const char* name;
        WireRecord record;
        bool accepted;
    } cases[] = {
        {"whole", BlockRecord(bytes), true},
        {"shorter", BlockRecord(bytes.substr(0, 4)), true},
        {"empty", BlockRecord(""), true},
        {"longer", BlockRecord(bytes + "x"), false},
        {"an int", IntRecord(7), false},
        {"a string", {PACKET_STRING, bytes}, false},
    };
    for (const Case& c : cases) {
        // The target is filled with values that differ from the block's (id 99 against 7, turns 8
        // against 2 and 1), so it can be seen which fields a read has overwritten and that a
        // refused one changes nothing.
        GAME_RECORD r = game(99, 8, 8);
        const GAME_RECORD before = r;
        XPacket p;
        // The 5 behind the tested record is a marker: if a refused record were left in the packet,
        // the next ReadInt would meet that record instead.
        packAll(&p, {c.record, IntRecord(5)});
        EXPECT_EQ(ReadRecord(&p, &r), c.accepted ? 1 : 0) << c.name;
        // The record was taken off in every case.
        int next = 0;
        EXPECT_TRUE(ReadInt(&p, &next)) << c.name;
        EXPECT_EQ(next, 5);
        if (!c.accepted) {
            EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << c.name;
        } else if (c.record.bytes.size() == 4) {
            // The front is the block's, the rest stays.
            EXPECT_EQ(r.id, 7);
            EXPECT_EQ(r.turns1, 8u);
            EXPECT_STREQ(r.player1, "ann");
        }
    }
    GAME_RECORD r{};
    XPacket p;
    packAll(&p, {BlockRecord(bytes)});
    ASSERT_EQ(ReadRecord(&p, &r), 1);
    EXPECT_EQ(std::memcmp(&r, &g, sizeof r), 0);
}

TEST(OnlineReadRules, CountsAndLengthsAreCapped)
{
    // The cap itself is accepted: with a cap of 10, both 0 and 10 pass, while 11 and -1 fail. Four
    // bytes sent as a block are no count either, since the type is checked and not just the
    // length.
    struct Case {
        WireRecord record;
        int cap;
        bool accepted;
    } counts[] = {
        {IntRecord(0), 10, true},   {IntRecord(10), 10, true}, {IntRecord(11), 10, false},
        {IntRecord(-1), 10, false}, {BlockRecord("abcd"), 10, false},
    };
    for (const Case& c : counts) {
        XPacket p;
        packAll(&p, {c.record});
        int n = -7;
        EXPECT_EQ(ReadCount(&p, c.cap, &n), c.accepted ? 1 : 0) << IntOf(c.record);
    }
    // The same rule for a block's length, with the cap of 4 passed below: empty and four bytes
    // pass, five fail.
    struct Block {
        WireRecord record;
        bool accepted;
    } blocks[] = {
        {BlockRecord(""), true}, {BlockRecord("abcd"), true}, {BlockRecord("abcde"), false},
        {IntRecord(1), false},
    };
    for (const Block& b : blocks) {
        XPacket p;
        packAll(&p, {b.record});
        std::vector<char> out;
        EXPECT_EQ(ReadBlock(&p, &out, 4), b.accepted ? 1 : 0) << b.record.bytes;
    }
}

// A reply read part by part: what was read before a failure stays.
TEST(OnlineReadRules, StatusReplyKeepsThePartsReadBeforeAFailure)
{
    // The reply has four parts: the time, the messages, a list that is empty in these cases, and
    // the games. After the time, each part begins with its count.
    XTIME now{2004, 6, 1, 2, 3, 4};
    XPacket timeOnly;
    PackRecord(&timeOnly, now);
    std::vector<WireRecord> head = recordsOf(&timeOnly);
    XPacket m1;
    PackRecord(&m1, message(3, "hello"));
    const WireRecord msg = recordsOf(&m1)[0];
    XPacket g1;
    PackRecord(&g1, game(8, 1, 1));
    const WireRecord gm = recordsOf(&g1)[0];

    // Here parts counts the parts read whole, while messages counts what was kept even from a
    // broken part. With two messages announced and one sent, only the time is whole (1 part), yet
    // the one message stays. A count over the cap fails before any message is read. The "no games"
    // reply ends where the games' count should be, which is a failure, unlike a count of 0.
    struct Case {
        const char* name;
        std::vector<WireRecord> tail;
        int parts;
        size_t messages;
    } cases[] = {
        {"whole", {IntRecord(1), msg, IntRecord(0), IntRecord(1), gm}, 4, 1},
        {"no games", {IntRecord(1), msg, IntRecord(0)}, 3, 1},
        {"a message missing", {IntRecord(2), msg}, 1, 1},
        {"messages over the cap", {IntRecord(XOnlineCaps::MAX_MESSAGES + 1)}, 1, 0},
        {"games count a block", {IntRecord(0), IntRecord(0), msg}, 3, 0},
    };
    for (const Case& c : cases) {
        std::vector<WireRecord> all = head;
        all.insert(all.end(), c.tail.begin(), c.tail.end());
        XPacket p;
        packAll(&p, all);
        STATUS_REPLY out;
        EXPECT_EQ(ReadStatusReply(&p, &out), c.parts == 4 ? 1 : 0) << c.name;
        EXPECT_EQ(out.partsRead, c.parts) << c.name;
        EXPECT_EQ(out.messages.size(), c.messages) << c.name;
        EXPECT_EQ(out.serverTime.month, 6);
    }
}

TEST(OnlineReadRules, PlayersListAndNewPlayerReplies)
{
    // One block is packed once and used for both entries, as only the number of entries and the
    // kept fields matter here.
    PLAYER5_RECORD pl{};
    std::strcpy(pl.name, "cid");
    pl.wins = 3;
    XPacket one;
    PackRecord(&one, pl);
    const WireRecord block = recordsOf(&one)[0];
    XPacket p;
    packAll(&p, {IntRecord(3), block, block});
    std::list<PLAYER5_RECORD> players;
    // Three announced, two sent: the two are kept and the list is reported
    // short.
    EXPECT_EQ(ReadPlayersList(&p, &players), 0);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players.front().wins, 3);
    XPacket over;
    // A count over the cap is refused outright: the block behind it is not read, so the list stays
    // empty, unlike the short list above.
    packAll(&over, {IntRecord(XOnlineCaps::MAX_PLAYERS + 1), block});
    players.clear();
    EXPECT_EQ(ReadPlayersList(&over, &players), 0);
    EXPECT_TRUE(players.empty());

    XPacket ok;
    packAll(&ok, {IntRecord(0)});
    int status = -9;
    // The message starts with a text so that the success case shows it being cleared. Status 0
    // comes with no message behind it, and a caller must not be left with an old text.
    MESSAGE_RECORD m = message(1, "x");
    EXPECT_EQ(ReadNewPlayerReply(&ok, &status, &m), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(m.text[0], 0);
    XPacket taken;
    XPacket mp;
    PackRecord(&mp, message(2, "Name taken"));
    // A status of 1 is followed by a message block with the reason. The reader still returns 1,
    // because the reply itself was read well; the refusal is told by the status alone.
    packAll(&taken, {IntRecord(1), recordsOf(&mp)[0]});
    EXPECT_EQ(ReadNewPlayerReply(&taken, &status, &m), 1);
    EXPECT_EQ(status, 1);
    EXPECT_STREQ(m.text, "Name taken");
}

// --------------------------------------------------- against the server

namespace {

// Both steps of a refresh on one link: request 9, then request 14 for the
// first game as new and the last as lacking its turn.
int refresh(XServerLink& link, STATUS_REPLY* status, std::list<GAME_DOWNLOAD>* downloads,
            std::string* error)
{
    XPacket request;
    BuildStatusRequest(&request, {}, {}, {});
    XPacket reply;
    // A failure in either half ends the refresh before request 14 is built, so downloads is
    // untouched and status holds the parts read so far.
    if (!link.Exchange(&request, &reply, error) || !ReadStatusReply(&reply, status))
        return 0;
    // Needs at least one game in the status reply, as front() and back() of an empty list are
    // undefined. With a single game the same one would go into both lists.
    std::list<GAME_RECORD> fresh{status->games.front()}, missing{status->games.back()};
    XPacket second;
    BuildSecondStepRequest(&second, fresh, missing);
    XPacket reply2;
    if (!link.Exchange(&second, &reply2, error))
        return 0;
    // The second reply holds only blocks, with no game ids, so the reader needs the very lists the
    // request was built from to tell which block belongs to which game.
    return ReadSecondStepReply(&reply2, fresh, missing, downloads);
}

// Each test gets its own server and link. The link is declared last and so destroyed first, while
// the server it is connected to still exists.
struct ServerFixture : ::testing::Test {
    LoopbackServer server;
    XServerLink link;

    void SetUp() override
    {
        server.accounts["ann"] = {"pw1", PLAYER6_INFO{5, 2, 300, 4, 17}};
        server.messages = {message(11, "welcome")};
        // The order matters: refresh() asks for the first game as new and the last as lacking a
        // turn, and the data below is filled to match, with a country list and history for 21 and
        // a turn for 22.
        server.games = {game(21, 0, 0), game(22, 3, 2)};
        server.gameData[21].countryList = "countries";
        server.gameData[21].history = "history bytes";
        // ann moves first: bob's last turn is hers to see.
        server.gameData[22].turn2 = "opponent turn";
        // Long enough for a loaded machine; stalling replies set their own.
        link.SetWaitLimit(10 * 1000);
    }

    bool login()
    {
        // Logs in only once connected. The error text is dropped, so tests that check it call
        // Login themselves.
        std::string error;
        return link.Connect("127.0.0.1", server.Port()) &&
               link.Login("ann", "pw1", 0, nullptr, &error);
    }

};

} // namespace

TEST_F(ServerFixture, LoginAcceptedOrRefusedWithTheServersText)
{
    struct Case {
        const char* name;
        const char* password;
        bool accepted;
        const char* error;
    } cases[] = {
        {"ann", "pw1", true, ""},
        {"ann", "wrong", false, "Invalid password."},
        {"zed", "pw1", false, "User not found."},
    };
    for (const Case& c : cases) {
        // A new link for each case, so a refused login cannot affect the next one.
        XServerLink l;
        ASSERT_EQ(l.Connect("127.0.0.1", server.Port()), 1);
        PLAYER6_INFO info{};
        std::string error;
        EXPECT_EQ(l.Login(c.name, c.password, 3, &info, &error), c.accepted ? 1 : 0) << c.name;
        EXPECT_EQ(error, c.error);
        if (c.accepted) {
            EXPECT_EQ(info.score, 300);
            EXPECT_EQ(info.position, 17);
        }
    }
    const auto logins = server.Logins();
    // Refused attempts are recorded too, hence three. In the first one, record 1 is the name with
    // its terminating zero, and record 3 is the number given to Login as its third argument.
    ASSERT_EQ(logins.size(), 3u);
    EXPECT_EQ(IntOf(logins[0][0]), 4097);
    EXPECT_EQ(logins[0][1].bytes, std::string("ann", 4));
    EXPECT_EQ(IntOf(logins[0][3]), 3);
}

TEST_F(ServerFixture, LoginReplyWithALongerBlockIsRefused)
{
    // Makes the first block of the login reply one byte longer. The login is refused although the
    // caller passes no place for the player's info, so the block is checked even when nobody wants
    // it.
    server.SetFault({LoopbackServer::GROW_BLOCK, 0, 0, 0, 1, ""});
    ASSERT_EQ(link.Connect("127.0.0.1", server.Port()), 1);
    std::string error;
    EXPECT_EQ(link.Login("ann", "pw1", 0, nullptr, &error), 0);
}

TEST_F(ServerFixture, RefreshTakesBothStepsOnOneConnection)
{
    ASSERT_TRUE(login());
    STATUS_REPLY status;
    std::list<GAME_DOWNLOAD> downloads;
    std::string error;
    ASSERT_EQ(refresh(link, &status, &downloads, &error), 1) << error;
    // Exchange must keep the connection open between the steps, since a second connection would
    // not be logged in.
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(status.serverTime.year, 2004);
    ASSERT_EQ(status.messages.size(), 1u);
    EXPECT_STREQ(status.messages.front().text, "welcome");
    ASSERT_EQ(downloads.size(), 2u);
    EXPECT_EQ(std::string(downloads.front().countryList.begin(), downloads.front().countryList.end()),
              "countries");
    EXPECT_EQ(std::string(downloads.back().turn.begin(), downloads.back().turn.end()), "opponent turn");
    const auto requests = server.Requests();
    // The login is not among these; the server keeps it in Logins().
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(IntOf(requests[1][0]), 14);
}

// Every fault fails the exchange or its reading within the wait limit,
// and the reply's parts before the fault are all that was read.
TEST_F(ServerFixture, FaultsFailTheRefreshWithoutHanging)
{
    // Reply 9 here: time, 1, message, 0, 2, game, game (7 records).
    struct Case {
        const char* name;
        Fault fault;
        bool exchangeFails;
        const char* error;
    } cases[] = {
        {"closed in the header", {LoopbackServer::CLOSE_AFTER, 9, 2, 0, 0, ""}, true, nullptr},
        {"closed in a record", {LoopbackServer::CLOSE_AFTER, 9, 700, 0, 0, ""}, true, nullptr},
        {"closed before the status", {LoopbackServer::CLOSE_AFTER, 9, 1184, 0, 0, ""}, true, nullptr},
        {"stalls", {LoopbackServer::STALL_AFTER, 9, 100, 0, 0, ""}, true, nullptr},
        {"stalls in step two", {LoopbackServer::STALL_AFTER, 14, 30, 0, 0, ""}, true, nullptr},
        {"wrong type", {LoopbackServer::WRONG_TYPE, 9, 0, 1, 0, ""}, false, nullptr},
        {"count over the cap", {LoopbackServer::SET_INT, 9, 0, 4, XOnlineCaps::MAX_GAMES + 1, ""},
         false, nullptr},
        {"game block too long", {LoopbackServer::GROW_BLOCK, 9, 0, 5, 1, ""}, false, nullptr},
        {"turn block of another type", {LoopbackServer::WRONG_TYPE, 14, 0, 2, 0, ""}, false, nullptr},
        {"length over the reply cap",
         {LoopbackServer::HUGE_LENGTH, 9, 0, 2, XOnlineCaps::MAX_REPLY_BYTES + 1, ""}, true, nullptr},
        {"error status", {LoopbackServer::ERROR_STATUS, 9, 0, 0, 0, "Server is busy."}, true,
         "Server is busy."},
    };
    for (const Case& c : cases) {
        LoopbackServer s;
        s.accounts = server.accounts;
        s.messages = server.messages;
        s.games = server.games;
        s.gameData = server.gameData;
        s.SetFault(c.fault);
        XServerLink l;
        // A stalled reply ends only by the wait limit, so that is kept at 200 ms. The others get a
        // minute, well over the 20 seconds allowed below, so a closed connection must be noticed
        // at once and not merely waited out.
        l.SetWaitLimit(c.fault.kind == LoopbackServer::STALL_AFTER ? 200 : 60 * 1000);
        std::string error;
        ASSERT_TRUE(l.Connect("127.0.0.1", s.Port()) && l.Login("ann", "pw1", 0, nullptr, &error));
        const auto start = std::chrono::steady_clock::now();
        STATUS_REPLY status;
        std::list<GAME_DOWNLOAD> downloads;
        const int ok = refresh(l, &status, &downloads, &error);
        EXPECT_EQ(ok, 0) << c.name;
        // Games read whole before the fault are kept; the last never is.
        EXPECT_LT(downloads.size(), 2u) << c.name;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0)
            << c.name;
        // Where the exchange itself fails, the status is not read at all. Faults in reply 14 are
        // left out because reply 9 was then read whole, with all 4 parts.
        if (c.fault.requestCode == 9 && !c.exchangeFails) {
            EXPECT_LT(status.partsRead, 4) << c.name;
        }
        if (c.error) {
            EXPECT_EQ(error, c.error);
        }
    }
}

// A connection that ends anywhere inside either reply fails that exchange
// and never yields a game.
TEST_F(ServerFixture, EveryCutPointOfBothRepliesFails)
{
    // Record boundaries of reply 9 (time, 1, message, 0, 2, game, game) and
    // of reply 14 (country list, history, turn), and a byte after each.
    auto cuts = [](std::vector<int> lengths) {
        // Cuts before anything, inside the 4 leading bytes and right after them. Each record then
        // adds its start, one byte into its 8-byte header, the header's end and one byte into its
        // data. For lengths 9, 13 and 13 the records start at 4, 21 and 42 and end at 63; the last
        // cuts are 63 and 66, before and inside the closing status.
        std::vector<int> out{0, 1, 4};
        int at = 4;
        for (int len : lengths) {
            for (int k : {0, 1, 8, 9})
                out.push_back(at + k);
            at += 8 + len;
        }
        out.push_back(at);
        out.push_back(at + 3);
        return out;
    };
    // These are the data sizes of the fixture's replies. The 9, 13 and 13 are the lengths of
    // "countries", "history bytes" and "opponent turn", so changing those texts means changing the
    // numbers here.
    const std::vector<int> cuts9 = cuts({24, 4, 520, 4, 4, 284, 284});
    const std::vector<int> cuts14 = cuts({9, 13, 13});
    for (int code : {9, 14}) {
        for (int cut : code == 9 ? cuts9 : cuts14) {
            // Replaces the fault of the round before. The server has closed that connection, so
            // each cut also needs a new link and login.
            server.SetFault({LoopbackServer::CLOSE_AFTER, code, cut, 0, 0, ""});
            XServerLink l;
            l.SetWaitLimit(10 * 1000);
            std::string error;
            ASSERT_TRUE(l.Connect("127.0.0.1", server.Port()) && l.Login("ann", "pw1", 0, nullptr, &error));
            STATUS_REPLY status;
            std::list<GAME_DOWNLOAD> downloads;
            const int ok = refresh(l, &status, &downloads, &error);
            EXPECT_EQ(ok, 0) << code << " cut at " << cut;
            // Empty even when the cut comes after the first game's two blocks: the exchange fails
            // before the reader runs, so a partly received reply yields nothing.
            EXPECT_TRUE(downloads.empty()) << code << " cut at " << cut;
        }
    }
}
