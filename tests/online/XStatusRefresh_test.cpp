#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "include/XSecureFile.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"
#include "include/xpacket.h"
#include "online/XConnectionDialog.h"
#include "online/XPlayerInfo.h"
#include "online/XStatusRefresh.h"
#include "online/cache/XClientStorage.h"
#include "online/net/XOnlineRequests.h"
#include "support/FakeOnlineHost.h"
#include "support/KeyCodes.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/ScriptSide.h"
#include "support/TestSupport.h"
#include "support/TurnTestPlay.h"
#include "ui/UIFrames.h"

using namespace Windows;
using korvane_test::IntOf;
using korvane_test::LoopbackServer;
using korvane_test::WireRecord;
using Fault = LoopbackServer::Fault;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

std::string g_name;
std::string g_password;

bool refreshProfileLogin(std::string* name, std::string* password)
{
    *name = g_name;
    *password = g_password;
    return true;
}

GAME_RECORD gameRecord(int id, const char* first, const char* second, unsigned turns1, unsigned turns2)
{
    GAME_RECORD g{};
    g.id = id;
    std::snprintf(g.player1, sizeof g.player1, "%s", first);
    std::snprintf(g.player2, sizeof g.player2, "%s", second);
    std::snprintf(g.scenario, sizeof g.scenario, "orvanth_open");
    g.state1 = GPS_IN_PLAY;
    g.state2 = GPS_IN_PLAY;
    g.turns1 = turns1;
    g.turns2 = turns2;
    return g;
}

MESSAGE_RECORD messageRecord(int id, const char* text)
{
    MESSAGE_RECORD m{};
    m.id = id;
    std::snprintf(m.text, sizeof m.text, "%s", text);
    return m;
}

// Two players' caches over the headless frame loop, against the loopback
// server. A box that shows a failure is closed with Esc, as a user would.
class StatusRefresh : public korvane_test::UIFrames {
protected:
    static constexpr int WAIT_MS = 30000;
    // The limit while a reply stalls.
    static constexpr int STALL_WAIT_MS = 500;

    void SetUp() override
    {
        UIFrames::SetUp();
        // Long enough for a loaded machine under the sanitizers.
        XConnectionDialog::replyWaitMs = WAIT_MS;
        host = std::make_unique<korvane_test::FakeOnlineHost>();
        host->login = &refreshProfileLogin;
        newWorld();
        script->step = [this] { watch(); };
    }

    void TearDown() override
    {
        XClientStorage::SetRoot("");
        XConnectionDialog::replyWaitMs = 180 * 1000;
        host.reset();
        UIFrames::TearDown();
        server.reset();
    }

    // A fresh server and empty caches.
    void newWorld()
    {
        XClientStorage::SetRoot("");
        server.reset();
        server = std::make_unique<LoopbackServer>();
        server->accounts["ann"] = {"pw1", PLAYER6_INFO{}};
        server->accounts["bob"] = {"pw2", PLAYER6_INFO{}};
        enVuzazuProfile::WriteString("network", "server_host", "127.0.0.1");
        enVuzazuProfile::WriteInt("network", "server_port", static_cast<unsigned>(server->Port()));
        enVuzazuProfile::WriteInt("network", "was_error", 0);
        for (const char* who : {"ann", "bob"}) {
            fs::remove_all(cache.path() + "/" + who);
            fs::create_directories(cache.path() + "/" + who + "/net");
        }
    }

    void as(const std::string& who)
    {
        g_name = who;
        g_password = passwords[who];
        XClientStorage::SetRoot((cache.path() + "/" + who + "/net").c_str());
    }

    bool refresh(const std::string& who)
    {
        as(who);
        shown.clear();
        started = Clock::now();
        failures = 0;
        resetInput();
        return XStatusRefresh::Run(who.c_str(), [this](const MESSAGE_RECORD& m) { shown.push_back(m.id); });
    }

    void watch()
    {
        if (Clock::now() - started > std::chrono::seconds(120) && engine)
            engine->quitRequested();
        auto* top = XWin::exclusive.empty() ? nullptr
                                            : dynamic_cast<XConnectionDialog*>(XWin::exclusive.front().get());
        if (!top)
            return;
        int n = 0;
        for (const std::string& line : top->Messages())
            n += line == XWin::GetString("nc_013") || line == XWin::GetString("nc_014") ||
                 line == XWin::GetString("nc_016");
        if (n > failures) {
            failures = n;
            key(KEY_ESCAPE);
        }
    }

    std::string gameFile(const std::string& who, int id, const char* name) const
    {
        char folder[16];
        std::snprintf(folder, sizeof folder, "%09d", id);
        return cache.path() + "/" + who + "/net/" + folder + "/" + name;
    }
    bool exists(const std::string& who, int id, const char* name) const
    {
        return fs::exists(gameFile(who, id, name));
    }

    void putOut(const std::string& who, int id, const std::string& turn)
    {
        as(who);
        XMemoryStream s;
        s.Write(turn.data(), static_cast<int>(turn.size()));
        ASSERT_EQ(XClientStorage::PutOutPack(id, &s), 1);
    }

    // The turn waiting in packet.in.
    std::string incoming(const std::string& who, int id)
    {
        as(who);
        XPacket packet;
        XMemoryStream turn;
        if (!XClientStorage::GetInPack(id, &packet) || !packet.Pop(&turn))
            return "";
        std::string bytes(static_cast<size_t>(turn.Size()), '\0');
        turn.Seek(0, SM_BEGIN);
        turn.Read(bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    }

    // What ending a turn leaves in the cache: the shown turn taken in, the
    // own turn waiting for upload.
    void commit(const std::string& who, int id, const std::string& turn)
    {
        as(who);
        XClientStorage::DelInPack(id);
        putOut(who, id, turn);
    }

    GAME_RECORD stored(const std::string& who, int id)
    {
        as(who);
        GAME_RECORD g{};
        XClientStorage::RestoreGR(static_cast<unsigned>(id), &g);
        return g;
    }

    // A game as the player's cache holds it: record and list entry.
    void storeGames(const std::string& who, std::list<GAME_RECORD> games)
    {
        as(who);
        for (GAME_RECORD& g : games) {
            ASSERT_EQ(XClientStorage::CreateGame(g.id), 1);
            ASSERT_EQ(XClientStorage::StoreGR(static_cast<unsigned>(g.id), &g), 1);
        }
        ASSERT_EQ(XClientStorage::StoreGamesList(&games), 1);
    }

    // A file's bytes; a country list's as they were before scrambling,
    // which differs from one writing to the next.
    static std::string fileBytes(const fs::path& path)
    {
        if (path.filename() != "cl.bin")
            return korvane_test::readFile(path.string());
        XMemoryStream m;
        if (!XSecureFile::Decode(&m, path.string().c_str()))
            return "undecodable";
        std::string bytes(static_cast<size_t>(m.Size()), '\0');
        m.Seek(0, SM_BEGIN);
        m.Read(bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    }

    // Every file of the player's cache but the clock difference.
    std::map<std::string, std::string> snapshot(const std::string& who) const
    {
        std::map<std::string, std::string> out;
        const fs::path root = cache.path() + "/" + who + "/net";
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().filename() != "time.bin")
                out[fs::relative(e.path(), root).string()] = fileBytes(e.path());
        return out;
    }

    std::vector<std::vector<WireRecord>> requests(int code) const
    {
        std::vector<std::vector<WireRecord>> out;
        for (const auto& r : server->Requests())
            if (!r.empty() && IntOf(r[0]) == code)
                out.push_back(r);
        return out;
    }

    // The files in which two snapshots differ.
    static std::string differences(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b)
    {
        std::string out;
        for (const auto& [file, bytes] : a)
            if (!b.count(file) || b.at(file) != bytes)
                out += file + " ";
        for (const auto& [file, bytes] : b)
            if (!a.count(file))
                out += file + "(new) ";
        return out;
    }

    static int wasError() { return enVuzazuProfile::GetInt("network", "was_error", -1); }

    korvane_test::TempDir cache;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<korvane_test::FakeOnlineHost> host;
    std::map<std::string, std::string> passwords{{"ann", "pw1"}, {"bob", "pw2"}};
    std::vector<int> shown;
    Clock::time_point started;
    int failures = 0;
};

// The ints of a request after its code (blocks as their sizes, negated).
std::vector<int> shape(const std::vector<WireRecord>& r)
{
    std::vector<int> out;
    for (size_t i = 1; i < r.size(); ++i)
        out.push_back(r[i].type == PACKET_INT ? IntOf(r[i]) : -static_cast<int>(r[i].bytes.size()));
    return out;
}

} // namespace

TEST_F(StatusRefresh, AnEmptyCacheSendsZeroCountsAndStoresEmptyLists)
{
    enVuzazuProfile::WriteInt("network", "was_error", 0);
    ASSERT_TRUE(refresh("ann"));
    ASSERT_EQ(requests(9).size(), 1u);
    EXPECT_EQ(shape(requests(9)[0]), std::vector<int>({0, 0, 0}));
    ASSERT_EQ(requests(14).size(), 1u);
    EXPECT_EQ(shape(requests(14)[0]), std::vector<int>({0, 0}));
    EXPECT_EQ(server->Connections(), 1);
    for (const char* list : {"gml.bin", "chl.bin", "msgl.bin"}) {
        ASSERT_TRUE(fs::exists(cache.path() + "/ann/net/" + list)) << list;
        EXPECT_EQ(fs::file_size(cache.path() + "/ann/net/" + list), 0u) << list;
    }
    EXPECT_TRUE(fs::exists(cache.path() + "/ann/net/time.bin"));
    EXPECT_EQ(wasError(), 0);
    // The box is gone.
    EXPECT_TRUE(XWin::exclusive.empty());
}

// Turns made on each side travel one per move: uploaded, applied by the
// server, fetched by the opponent as his incoming turn.
TEST_F(StatusRefresh, TurnsGoRoundThroughTheServerOnePerMove)
{
    server->AddGame(5, "ann", "bob", "orvanth_open");
    const std::string countries = server->gameData[5].countryList;
    ASSERT_GT(countries.size(), 100u);

    ASSERT_TRUE(refresh("ann"));
    EXPECT_TRUE(exists("ann", 5, "cl.bin"));
    EXPECT_FALSE(exists("ann", 5, "history.bin"));  // nothing played yet
    EXPECT_EQ(stored("ann", 5).turns1, 0u);
    as("ann");
    XMemoryStream cl;
    ASSERT_EQ(XClientStorage::RestoreCountryList(5, &cl), 1);
    EXPECT_EQ(cl.Size(), static_cast<int>(countries.size()));
    // The second player sees the game once the first has moved.
    ASSERT_TRUE(refresh("bob"));
    EXPECT_FALSE(exists("bob", 5, "info.bin"));

    putOut("ann", 5, "a1");
    ASSERT_TRUE(refresh("ann"));
    EXPECT_FALSE(exists("ann", 5, "packet.out"));
    ASSERT_TRUE(refresh("bob"));
    EXPECT_EQ(korvane_test::readFile(gameFile("bob", 5, "history.bin")), "a1");
    EXPECT_FALSE(exists("bob", 5, "packet.in"));
    EXPECT_EQ(stored("bob", 5).turns1, 1u);

    const char* moves[][2] = {{"bob", "b1"}, {"ann", "a2"}, {"bob", "b2"}, {"ann", "a3"}};
    for (const auto& move : moves) {
        const std::string mover = move[0], other = mover == "ann" ? "bob" : "ann";
        commit(mover, 5, move[1]);
        ASSERT_TRUE(refresh(mover)) << move[1];
        // Nothing comes back to the mover: the opponent's move is due.
        EXPECT_FALSE(exists(mover, 5, "packet.in")) << move[1];
        ASSERT_TRUE(refresh(other)) << move[1];
        EXPECT_EQ(incoming(other, 5), move[1]);
        // While it waits, it is not asked for again.
        ASSERT_TRUE(refresh(other)) << move[1];
        EXPECT_EQ(shape(requests(14).back()), std::vector<int>({0, 0})) << move[1];
    }
    const GAME_RECORD g = *server->FindGame(5);
    EXPECT_EQ(g.turns1, 3u);
    EXPECT_EQ(g.turns2, 2u);
    EXPECT_EQ(server->gameData[5].history, "a1b1a2b2a3");
    for (const char* who : {"ann", "bob"}) {
        EXPECT_EQ(stored(who, 5).turns1, 3u) << who;
        EXPECT_EQ(stored(who, 5).turns2, 2u) << who;
    }
}

// A server's clock runs: its refresh reply and the stamps it puts on the
// records come from it, so the elapsed texts count from each stamp to the
// server's time at the last refresh.
TEST_F(StatusRefresh, ElapsedTimesFollowTheServersRunningClock)
{
    XTIME now{2004, 5, 9, 12, 30, 0};
    server->clock = [&now] { return now; };
    auto at = [&](int hour, int minute) {
        auto lock = server->LockContent();
        now.hour = hour;
        now.minute = minute;
    };
    server->AddGame(5, "ann", "bob", "orvanth_open");
    ASSERT_TRUE(refresh("ann"));
    at(13, 30);
    putOut("ann", 5, "a1");
    ASSERT_TRUE(refresh("ann"));
    at(15, 42);
    ASSERT_TRUE(refresh("ann"));
    const GAME_RECORD g = stored("ann", 5);
    auto ago = [](int d, int h, int m) {
        char text[128];
        std::snprintf(text, sizeof text, XWin::GetFormatString("ni_001", "%d%d%d"), d, h, m);
        return std::string(text);
    };
    EXPECT_EQ(GetIssueDate(&g.created), ago(0, 3, 12));
    EXPECT_EQ(GetIssueDate(&g.last_turn1), ago(0, 2, 12));
    EXPECT_EQ(GetIssueDate(&g.last_turn2), ago(0, 3, 12));
}

// A reply lost after the server applied a turn leaves the turn in
// packet.out; the next refresh sends it again and the server, seeing it is
// not the player's move any more, does not apply it twice.
TEST_F(StatusRefresh, ATurnSentAgainAfterALostReplyIsNotAppliedTwice)
{
    server->AddGame(5, "ann", "bob", "orvanth_open");
    ASSERT_TRUE(refresh("ann"));
    putOut("ann", 5, "a1");
    ASSERT_TRUE(refresh("ann"));
    ASSERT_TRUE(refresh("bob"));
    commit("bob", 5, "b1");
    ASSERT_TRUE(refresh("bob"));
    ASSERT_TRUE(refresh("ann"));
    ASSERT_EQ(incoming("ann", 5), "b1");

    commit("ann", 5, "a2");
    server->SetFault({LoopbackServer::CLOSE_AFTER, 9, 30, 0, 0, ""});
    EXPECT_FALSE(refresh("ann"));
    EXPECT_TRUE(exists("ann", 5, "packet.out"));
    EXPECT_EQ(server->FindGame(5)->turns1, 2u);
    // The opponent answers before the turn is sent again: by the counts it
    // is the player's move once more, but he has not seen that answer.
    ASSERT_TRUE(refresh("bob"));
    ASSERT_EQ(incoming("bob", 5), "a2");
    commit("bob", 5, "b2");
    ASSERT_TRUE(refresh("bob"));
    ASSERT_TRUE(refresh("ann"));
    EXPECT_FALSE(exists("ann", 5, "packet.out"));
    EXPECT_EQ(server->gameData[5].history, "a1b1a2b2");
    EXPECT_EQ(server->FindGame(5)->turns1, 2u);
    EXPECT_EQ(incoming("ann", 5), "b2");
}

// What request 9 uploads and which turns request 14 asks for, from the
// stored records.
TEST_F(StatusRefresh, UploadsAndTurnRequestsFollowTheRecords)
{
    struct Case {
        int id;
        const char* first;
        const char* second;
        unsigned turns1, turns2;
        int myState;            // ann's, in her stored record
        const char* out;        // her packet.out; null for none
        bool hasIn;             // a turn waits in her packet.in
        bool uploaded;
        bool turnRequested;
    } cases[] = {
        {1, "ann", "bob", 1, 1, GPS_IN_PLAY, "t", false, true, true},
        {2, "ann", "bob", 2, 1, GPS_SURRENDERED, nullptr, false, true, false},
        {3, "ann", "bob", 2, 1, GPS_IN_PLAY, nullptr, false, false, false},
        {4, "ann", "bob", 0, 0, GPS_IN_PLAY, nullptr, false, false, false},
        {5, "ann", "bob", 3, 3, GPS_IN_PLAY, nullptr, false, false, true},
        {6, "ann", "bob", 3, 2, GPS_IN_PLAY, nullptr, false, false, false},
        {7, "bob", "ann", 4, 3, GPS_IN_PLAY, nullptr, false, false, true},
        {8, "bob", "ann", 3, 3, GPS_IN_PLAY, nullptr, false, false, false},
        {9, "bob", "ann", 1, 0, GPS_IN_PLAY, nullptr, false, false, false},
        {10, "ann", "bob", 3, 3, GPS_IN_PLAY, nullptr, true, false, false},
        {11, "bob", "ann", 2, 1, GPS_WON, "x", false, true, true},
    };
    std::list<GAME_RECORD> mine;
    for (const Case& c : cases) {
        GAME_RECORD g = gameRecord(c.id, c.first, c.second, c.turns1, c.turns2);
        server->games.push_back(g);
        server->gameData[c.id].turn1 = "turn of " + std::to_string(c.id);
        server->gameData[c.id].turn2 = "turn of " + std::to_string(c.id);
        (std::strcmp(c.first, "ann") == 0 ? g.state1 : g.state2) = c.myState;
        mine.push_back(g);
    }
    storeGames("ann", mine);
    for (const Case& c : cases) {
        if (c.out)
            putOut("ann", c.id, c.out);
        if (c.hasIn) {
            XMemoryStream s;
            s.Write("in", 2);
            XPacket p;
            p.Push(&s);
            ASSERT_EQ(XClientStorage::PutInPack(c.id, &p), 1);
        }
    }
    ASSERT_TRUE(refresh("ann"));

    // Request 9: no messages, no challenges, then (id, turn, state1, state2).
    const std::vector<WireRecord> r9 = requests(9).at(0);
    std::map<int, std::vector<int>> uploads;
    ASSERT_GE(r9.size(), 4u);
    const int count = IntOf(r9[3]);
    ASSERT_EQ(r9.size(), 4u + 4u * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const size_t at = 4 + 4 * static_cast<size_t>(i);
        uploads[IntOf(r9[at])] = {static_cast<int>(r9[at + 1].bytes.size()), IntOf(r9[at + 2]),
                                  IntOf(r9[at + 3])};
    }
    // Request 14: no new games, then the games whose turn is due.
    const std::vector<WireRecord> r14 = requests(14).at(0);
    ASSERT_EQ(IntOf(r14[1]), 0);
    std::vector<int> requested;
    for (size_t i = 3; i < r14.size(); ++i)
        requested.push_back(IntOf({PACKET_INT, r14[i].bytes.substr(0, 4)}));
    EXPECT_EQ(IntOf(r14[2]), static_cast<int>(requested.size()));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(uploads.count(c.id) == 1, c.uploaded);
        if (c.uploaded) {
            const bool firstIsMe = std::strcmp(c.first, "ann") == 0;
            EXPECT_EQ(uploads[c.id][0], c.out ? static_cast<int>(std::strlen(c.out)) : 0);
            EXPECT_EQ(uploads[c.id][firstIsMe ? 1 : 2], c.myState);
            EXPECT_EQ(uploads[c.id][firstIsMe ? 2 : 1], GPS_IN_PLAY);
        }
        EXPECT_EQ(std::count(requested.begin(), requested.end(), c.id) == 1, c.turnRequested);
        EXPECT_FALSE(exists("ann", c.id, "packet.out"));
        if (c.turnRequested) {
            EXPECT_EQ(incoming("ann", c.id), "turn of " + std::to_string(c.id));
        }
    }
    // The server took the claimed results.
    EXPECT_EQ(server->FindGame(2)->state1, GPS_SURRENDERED);
    EXPECT_EQ(server->FindGame(11)->state2, GPS_WON);
}

// A message is shown in the refresh that brings it and acknowledged by
// the next, after which the server no longer sends it.
TEST_F(StatusRefresh, MessagesAreShownAndAcknowledgedByTheNextRefresh)
{
    server->messages = {messageRecord(31, "for all")};
    server->messagesTo["ann"] = {messageRecord(32, "for ann")};
    server->messagesTo["bob"] = {messageRecord(33, "for bob")};
    ASSERT_TRUE(refresh("ann"));
    EXPECT_EQ(shown, std::vector<int>({31, 32}));
    as("ann");
    std::list<MESSAGEX_RECORD> list;
    ASSERT_EQ(XClientStorage::RestoreMessageList(&list), 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().shown, 1);
    EXPECT_STREQ(list.back().message.text, "for ann");

    ASSERT_TRUE(refresh("ann"));
    EXPECT_EQ(shape(requests(9).back()), std::vector<int>({2, 31, 32, 0, 0}));
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(XClientStorage::RestoreMessageList(&list), 1);
    EXPECT_TRUE(list.empty());
    // Bob has not seen his, nor the one for everybody.
    ASSERT_TRUE(refresh("bob"));
    EXPECT_EQ(shown, std::vector<int>({31, 33}));
}

// Challenges with a pending change go up, the server's list comes back in
// step; a new one sent twice is made once.
TEST_F(StatusRefresh, ChallengesAreUploadedAndMergedById)
{
    CHALLENGE_RECORD known{};
    known.id = 4;
    std::strcpy(known.player1, "bob");
    std::strcpy(known.player2, "ann");
    std::strcpy(known.scenario, "kaldris_war");
    known.flags = CHF_ACCEPTED_BY_FIRST;
    server->challenges = {known};
    int merged = 0;
    server->onChallengesMerged = [&](LoopbackServer& s) {
        ++merged;
        EXPECT_EQ(s.Player(), "ann");
    };
    ASSERT_TRUE(refresh("ann"));
    EXPECT_EQ(merged, 1);

    as("ann");
    std::list<CHALLENGE_RECORD> list;
    ASSERT_EQ(XClientStorage::RestoreChallengeList(&list), 1);
    ASSERT_EQ(list.size(), 1u);
    list.front().flags |= CHF_ACCEPTED_BY_SECOND;
    list.front().pending = CHP_CREATED;
    CHALLENGE_RECORD fresh{};
    std::strcpy(fresh.player1, "ann");
    std::strcpy(fresh.player2, "bob");
    std::strcpy(fresh.scenario, "orvanth_open");
    fresh.flags = CHF_ACCEPTED_BY_FIRST;
    fresh.pending = CHP_CREATED;
    list.push_back(fresh);
    ASSERT_EQ(XClientStorage::StoreChallengeList(&list), 1);

    // The first reply is lost: both go up again.
    server->SetFault({LoopbackServer::CLOSE_AFTER, 9, 20, 0, 0, ""});
    EXPECT_FALSE(refresh("ann"));
    ASSERT_TRUE(refresh("ann"));
    EXPECT_EQ(shape(requests(9).back()).at(1), 2);
    ASSERT_EQ(server->challenges.size(), 2u);
    EXPECT_EQ(server->challenges[0].flags, CHF_ACCEPTED_BY_FIRST | CHF_ACCEPTED_BY_SECOND);
    EXPECT_EQ(server->challenges[1].id, 5);
    ASSERT_EQ(XClientStorage::RestoreChallengeList(&list), 1);
    ASSERT_EQ(list.size(), 2u);
    for (const CHALLENGE_RECORD& c : list)
        EXPECT_EQ(c.pending, CHP_IN_STEP);
    EXPECT_EQ(list.back().id, 5);

    // Deleted here: dropped there.
    list.back().flags |= CHF_DELETED;
    list.back().pending = CHP_CHANGED;
    ASSERT_EQ(XClientStorage::StoreChallengeList(&list), 1);
    ASSERT_TRUE(refresh("ann"));
    EXPECT_EQ(server->challenges.size(), 1u);
    ASSERT_EQ(XClientStorage::RestoreChallengeList(&list), 1);
    EXPECT_EQ(list.size(), 1u);
}

// A failed second step is no failure of the refresh: the turns are gone
// up, the messages are shown, and the next refresh fetches what is missing.
TEST_F(StatusRefresh, AFailedSecondStepStillEndsTheRefresh)
{
    server->AddGame(5, "bob", "ann", "orvanth_open");
    server->games.back().turns1 = 1;
    server->gameData[5].history = "b1";
    server->messages = {messageRecord(7, "hello")};
    storeGames("ann", {gameRecord(6, "ann", "bob", 0, 0)});
    server->games.push_back(gameRecord(6, "ann", "bob", 0, 0));
    putOut("ann", 6, "a1");
    const std::string oldList = korvane_test::readFile(cache.path() + "/ann/net/gml.bin");

    server->SetFault({LoopbackServer::ERROR_STATUS, 14, 0, 0, 0, "Server is busy."});
    EXPECT_TRUE(refresh("ann"));
    EXPECT_FALSE(exists("ann", 6, "packet.out"));
    EXPECT_FALSE(exists("ann", 5, "info.bin"));
    EXPECT_EQ(korvane_test::readFile(cache.path() + "/ann/net/gml.bin"), oldList);
    EXPECT_EQ(shown, std::vector<int>({7}));
    EXPECT_EQ(wasError(), 0);
    EXPECT_EQ(server->FindGame(6)->turns1, 1u);

    ASSERT_TRUE(refresh("ann"));
    EXPECT_EQ(korvane_test::readFile(gameFile("ann", 5, "history.bin")), "b1");
    EXPECT_EQ(stored("ann", 6).turns1, 1u);
}

TEST_F(StatusRefresh, AFailedRefreshIsLoggedByTheNextOne)
{
    passwords["ann"] = "wrong";
    korvane_test::LogCapture log("Last Connection Error Detected!");
    EXPECT_FALSE(refresh("ann"));
    EXPECT_EQ(wasError(), 1);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(XWin::exclusive.empty());
    passwords["ann"] = "pw1";
    ASSERT_TRUE(refresh("ann"));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(wasError(), 0);
}

// A reply that comes whole but holds records the client cannot take: the
// box says so until the player closes it, the log has it, and the refresh
// fails as one cut short does.
TEST_F(StatusRefresh, UnreadableRecordsAreShownAndLogged)
{
    const Fault faults[] = {
        {LoopbackServer::SET_INT, 9, 0, 1, 5, ""},     // five messages announced, none sent
        {LoopbackServer::WRONG_TYPE, 9, 0, 0, 0, ""},  // the time of another type
        {LoopbackServer::GROW_BLOCK, 9, 0, 0, 1, ""},  // the time longer than its record
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.kind);
        korvane_test::LogCapture log("could not be read");
        server->SetFault(fault);
        EXPECT_FALSE(refresh("ann"));
        EXPECT_GE(failures, 1);
        EXPECT_EQ(log.count("the status refresh"), 1);
        EXPECT_EQ(wasError(), 1);
        EXPECT_TRUE(XWin::exclusive.empty());
    }
}

namespace {

// A small refresh with something of every kind: ann's turn waits for
// upload in game 5, game 6 is new to her, bob's turn in game 7 is due, she
// accepts one challenge and issues another.
class RefreshFaults : public StatusRefresh {
protected:
    void stage()
    {
        newWorld();
        GAME_RECORD& g5 = server->AddGame(5, "ann", "bob", "orvanth_open");
        g5.turns1 = g5.turns2 = 1;
        server->gameData[5].history = "a1b1";
        server->gameData[5].turn1 = "a1";
        server->gameData[5].turn2 = "b1";
        server->gameData[5].delivered1 = server->gameData[5].delivered2 = 1;
        GAME_RECORD& g6 = server->AddGame(6, "bob", "ann", "kaldris_war");
        g6.turns1 = 1;
        server->gameData[6].history = server->gameData[6].turn1 = "c1";
        GAME_RECORD& g7 = server->AddGame(7, "ann", "bob", "orvanth_open");
        g7.turns1 = g7.turns2 = 2;
        server->gameData[7].history = "d1e1d2e2";
        server->gameData[7].turn1 = "d2";
        server->gameData[7].turn2 = "e2";
        server->gameData[7].delivered1 = 1;
        server->gameData[7].delivered2 = 2;
        CHALLENGE_RECORD offered{};
        offered.id = 4;
        std::strcpy(offered.player1, "bob");
        std::strcpy(offered.player2, "ann");
        std::strcpy(offered.scenario, "kaldris_war");
        offered.flags = CHF_ACCEPTED_BY_FIRST;
        server->challenges = {offered};

        GAME_RECORD mine5 = *server->FindGame(5), mine7 = *server->FindGame(7);
        mine7.turns2 = 1;
        storeGames("ann", {mine5, mine7});
        commit("ann", 5, "a2");
        CHALLENGE_RECORD issued{};
        std::strcpy(issued.player1, "ann");
        std::strcpy(issued.player2, "bob");
        std::strcpy(issued.scenario, "orvanth_open");
        issued.flags = CHF_ACCEPTED_BY_FIRST;
        issued.pending = CHP_CREATED;
        offered.flags |= CHF_ACCEPTED_BY_SECOND;
        offered.pending = CHP_CREATED;
        std::list<CHALLENGE_RECORD> challenges{offered, issued};
        ASSERT_EQ(XClientStorage::StoreChallengeList(&challenges), 1);
    }

    // What the server holds of the games and challenges.
    std::string serverState()
    {
        std::string out;
        for (const GAME_RECORD& g : server->games) {
            const LoopbackServer::GameData& d = server->gameData[g.id];
            out += std::to_string(g.id) + ":" + std::to_string(g.turns1) + "/" + std::to_string(g.turns2) + " " +
                   d.history + " " + d.turn1 + " " + d.turn2 + "\n";
        }
        for (const CHALLENGE_RECORD& c : server->challenges)
            out += std::to_string(c.id) + " " + c.player1 + " " + std::to_string(c.flags) + "\n";
        return out;
    }

    // Record boundaries of a reply, a byte and a record header's parts
    // after each.
    static std::vector<int> cuts(const std::vector<int>& lengths)
    {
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
    }
};

} // namespace

// Every fault at every cut point: the refresh fails or, for the second
// step, ends without its downloads; each file is the old one or the new
// one whole; the next refresh ends where a refresh that never failed ends,
// with no lost and no doubled turn.
TEST_F(RefreshFaults, EveryCutPointEndsCleanAndTheNextRefreshCatchesUp)
{
    stage();
    ASSERT_TRUE(refresh("ann"));
    const auto reference = snapshot("ann");
    const std::string referenceServer = serverState();
    ASSERT_TRUE(reference.count("000000005/packet.out") == 0);
    ASSERT_TRUE(reference.count("000000006/history.bin") == 1);
    ASSERT_TRUE(reference.count("000000007/packet.in") == 1);
    const int countryList = static_cast<int>(server->gameData[6].countryList.size());

    struct Case {
        std::string name;
        Fault fault;
        bool ok;   // the refresh reports success
    };
    std::vector<Case> cases;
    // Reply 9: time, 0, 2, two challenges, 3, three games.
    for (int cut : cuts({24, 4, 4, 504, 504, 4, 284, 284, 284}))
        cases.push_back({"9 cut at " + std::to_string(cut), {LoopbackServer::CLOSE_AFTER, 9, cut, 0, 0, ""}, false});
    // Reply 14: game 6's country list and history, game 7's turn.
    for (int cut : cuts({countryList, 2, 2}))
        cases.push_back({"14 cut at " + std::to_string(cut), {LoopbackServer::CLOSE_AFTER, 14, cut, 0, 0, ""}, true});
    const std::vector<Case> others = {
        {"9 stalls", {LoopbackServer::STALL_AFTER, 9, 100, 0, 0, ""}, false},
        {"14 stalls", {LoopbackServer::STALL_AFTER, 14, 30, 0, 0, ""}, true},
        {"9 message count of another type", {LoopbackServer::WRONG_TYPE, 9, 0, 1, 0, ""}, false},
        {"9 game of another type", {LoopbackServer::WRONG_TYPE, 9, 0, 6, 0, ""}, false},
        {"9 challenge count beyond the records", {LoopbackServer::SET_INT, 9, 0, 2, 3, ""}, false},
        {"9 game count over the cap", {LoopbackServer::SET_INT, 9, 0, 5, XOnlineCaps::MAX_GAMES + 1, ""}, false},
        {"9 game block too long", {LoopbackServer::GROW_BLOCK, 9, 0, 7, 1, ""}, false},
        {"9 length over the reply cap", {LoopbackServer::HUGE_LENGTH, 9, 0, 3, XOnlineCaps::MAX_REPLY_BYTES + 1, ""}, false},
        {"9 error status", {LoopbackServer::ERROR_STATUS, 9, 0, 0, 0, "Server is busy."}, false},
        {"login error status", {LoopbackServer::ERROR_STATUS, 0, 0, 0, 0, "Server is busy."}, false},
        {"14 country list of another type", {LoopbackServer::WRONG_TYPE, 14, 0, 0, 0, ""}, false},
        {"14 turn of another type", {LoopbackServer::WRONG_TYPE, 14, 0, 2, 0, ""}, false},
        {"14 turn missing", {LoopbackServer::ERROR_STATUS, 14, 0, 0, 0, ""}, true},
        {"14 length over the reply cap", {LoopbackServer::HUGE_LENGTH, 14, 0, 0, XOnlineCaps::MAX_REPLY_BYTES + 1, ""}, true},
    };
    cases.insert(cases.end(), others.begin(), others.end());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage();
        const auto before = snapshot("ann");
        server->SetFault(c.fault);
        const bool stalls = c.fault.kind == LoopbackServer::STALL_AFTER;
        XConnectionDialog::replyWaitMs = stalls ? STALL_WAIT_MS : WAIT_MS;
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(refresh("ann"), c.ok);
        // The stall's short limit ended the wait, not the long one.
        if (stalls) {
            EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), WAIT_MS / 2000.0);
        }
        XConnectionDialog::replyWaitMs = WAIT_MS;
        EXPECT_TRUE(XWin::exclusive.empty());
        EXPECT_EQ(wasError(), c.ok ? 0 : 1);
        const auto after = snapshot("ann");
        // The turn goes only with a games part read whole.
        EXPECT_EQ(after.count("000000005/packet.out") == 1, c.fault.requestCode != 14);
        EXPECT_EQ(after.at("gml.bin"), before.at("gml.bin"));
        for (const auto& [file, bytes] : after) {
            const bool old = before.count(file) && before.at(file) == bytes;
            const bool fresh = reference.count(file) && reference.at(file) == bytes;
            EXPECT_TRUE(old || fresh) << file;
        }
        ASSERT_TRUE(refresh("ann"));
        EXPECT_EQ(differences(snapshot("ann"), reference), "");
        EXPECT_EQ(serverState(), referenceServer);
    }
}

// Two players play three turns each of a game the server holds, each side
// built from its own cache as the game screen builds it; every turn goes
// up with one player's refresh and comes down with the other's, and after
// every exchange both sides' models are equal.
TEST_F(StatusRefresh, TwoPlayersPlayThreeTurnsEachThroughTheServer)
{
    // Units of the script far apart: humans (ann, side 0) in the south-west,
    // aliens (bob, side 1) in the north.
    const unsigned GREEN_MOVER = 4103, RED_MOVER = 7;
    std::string script = "scenarios/western_front.scn";
    server->AddGame(5, "ann", "bob", "none");
    auto open = [&](const std::string& who) {
        as(who);
        auto side = korvane_test::ScriptSide(script, who == "ann" ? 0 : 1, GT_ONLINE, PT_HUMAN, 5);
        EXPECT_TRUE(side->IsValid());
        return side;
    };

    ASSERT_TRUE(refresh("ann"));
    korvane_test::Model last;
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        auto ann = open("ann");
        if (turn > 1) {
            ASSERT_TRUE(ann->turn_waiting);
            ASSERT_TRUE(korvane_test::ShowReceivedTurn(*ann));
            EXPECT_TRUE(korvane_test::Snapshot(*ann) == last);
        }
        korvane_test::PlayTurn(*ann, {GREEN_MOVER});
        ASSERT_EQ(ann->SendTurn(), 1);
        last = korvane_test::Snapshot(*ann);
        ann.reset();
        ASSERT_TRUE(refresh("ann"));

        ASSERT_TRUE(refresh("bob"));
        auto bob = open("bob");
        if (turn > 1) {
            ASSERT_TRUE(bob->turn_waiting);
            ASSERT_TRUE(korvane_test::ShowReceivedTurn(*bob));
        }
        // The opening turn comes with the game's history.
        EXPECT_TRUE(korvane_test::Snapshot(*bob) == last);
        korvane_test::PlayTurn(*bob, {RED_MOVER});
        ASSERT_EQ(bob->SendTurn(), 1);
        last = korvane_test::Snapshot(*bob);
        bob.reset();
        ASSERT_TRUE(refresh("bob"));
        ASSERT_TRUE(refresh("ann"));
    }
    EXPECT_EQ(server->FindGame(5)->turns1, 3u);
    EXPECT_EQ(server->FindGame(5)->turns2, 3u);
    // Both caches hold the server's history, less bob's last turn on
    // ann's side, which waits for her to open the game.
    const std::string& history = server->gameData[5].history;
    EXPECT_EQ(korvane_test::readFile(gameFile("bob", 5, "history.bin")), history);
    EXPECT_EQ(korvane_test::readFile(gameFile("ann", 5, "history.bin")) + incoming("ann", 5), history);
}
