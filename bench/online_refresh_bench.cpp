// The online client's status refresh against the loopback test server:
// a whole refresh of a player with 200 games, 500 messages and 100
// challenges (the steady state: every game already stored), and the second
// step bringing one opponent's turn of 1 MB, read and stored as the game's
// incoming turn. The cache and the settings live in a scratch folder.
// The CPU column is the client thread's time; the server runs in threads
// of its own.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "include/stream.h"
#include "include/xpacket.h"
#include "online/XStatusRefresh.h"
#include "online/cache/XClientStorage.h"
#include "online/net/XOnlineRequests.h"
#include "online/net/XServerLink.h"
#include "support/LoopbackServer.h"

using namespace Windows;
using korvane_test::LoopbackServer;
namespace fs = std::filesystem;

namespace {

// A logged-in connection without the dialog.
class DirectLink : public XRefreshLink {
public:
    bool Open(int port)
    {
        std::string error;
        return m_link.Connect("127.0.0.1", port) && m_link.Login("ann", "pw", 0, nullptr, &error);
    }
    int Exchange(XPacket* request, XPacket* reply, const char*) override
    {
        std::string error;
        return m_link.Exchange(request, reply, &error);
    }
    void Close() override { m_link.Close(); }
    void ReplyUnreadable(const char*) override {}

private:
    XServerLink m_link;
};

GAME_RECORD Game(int id, unsigned turns1, unsigned turns2)
{
    GAME_RECORD g{};
    g.id = id;
    std::strcpy(g.player1, "ann");
    std::strcpy(g.player2, "bob");
    std::strcpy(g.scenario, "orvanth_open");
    g.state1 = g.state2 = GPS_IN_PLAY;
    g.turns1 = turns1;
    g.turns2 = turns2;
    return g;
}

// A scratch folder as the working folder, with ann's cache in it.
class Scratch {
public:
    Scratch()
    {
        char tmpl[] = "/tmp/korvane_refresh_bench_XXXXXX";
        m_dir = mkdtemp(tmpl);
        m_old = fs::current_path();
        fs::current_path(m_dir);
        fs::create_directories("save/ann/net");
        XClientStorage::SetRoot("./save/ann/net/");
    }
    ~Scratch()
    {
        XClientStorage::SetRoot("");
        fs::current_path(m_old);
        fs::remove_all(m_dir);
    }

private:
    std::string m_dir;
    fs::path m_old;
};

void Refresh(benchmark::State& state)
{
    Scratch scratch;
    LoopbackServer server;
    server.accounts["ann"] = {"pw", PLAYER6_INFO{}};
    for (int i = 1; i <= 200; ++i) {
        // The opponent's move is due: nothing to fetch.
        server.games.push_back(Game(i, 3, 2));
        server.gameData[i].countryList = std::string(4096, 'c');
        server.gameData[i].history = std::string(20000, 'h');
    }
    for (int i = 1; i <= 500; ++i) {
        MESSAGE_RECORD m{};
        m.id = i;
        std::snprintf(m.text, sizeof m.text, "Message %d of the server", i);
        server.messages.push_back(m);
    }
    for (int i = 1; i <= 100; ++i) {
        CHALLENGE_RECORD c{};
        c.id = i;
        std::strcpy(c.player1, "bob");
        std::strcpy(c.player2, "ann");
        std::strcpy(c.scenario, "kaldris_war");
        c.flags = CHF_ACCEPTED_BY_FIRST;
        server.challenges.push_back(c);
    }
    // The first refresh stores the games.
    {
        DirectLink link;
        if (!link.Open(server.Port()) || !XStatusRefresh::Run("ann", {}, link)) {
            state.SkipWithError("the first refresh failed");
            return;
        }
    }
    for (auto _ : state) {
        DirectLink link;
        if (!link.Open(server.Port()) || !XStatusRefresh::Run("ann", {}, link)) {
            state.SkipWithError("a refresh failed");
            return;
        }
    }
}
BENCHMARK(Refresh)->Name("online/refresh")->Unit(benchmark::kMillisecond);

void TurnBlock(benchmark::State& state)
{
    Scratch scratch;
    LoopbackServer server;
    server.accounts["ann"] = {"pw", PLAYER6_INFO{}};
    const GAME_RECORD game = Game(7, 5, 5);
    server.games.push_back(game);
    server.gameData[7].turn2 = std::string(1024 * 1024, 't');
    XClientStorage::CreateGame(7);
    DirectLink link;
    if (!link.Open(server.Port())) {
        state.SkipWithError("no connection");
        return;
    }
    const std::list<GAME_RECORD> none, due{game};
    for (auto _ : state) {
        XPacket request, reply;
        BuildSecondStepRequest(&request, none, due);
        std::list<GAME_DOWNLOAD> downloads;
        if (!link.Exchange(&request, &reply, "") || !ReadSecondStepReply(&reply, none, due, &downloads) ||
            downloads.size() != 1 || downloads.front().turn.size() != 1024 * 1024) {
            state.SkipWithError("the turn did not come");
            return;
        }
        XMemoryStream block;
        block.Write(downloads.front().turn.data(), static_cast<int>(downloads.front().turn.size()));
        XPacket in;
        in.Push(&block);
        XClientStorage::PutInPack(7, &in);
        state.PauseTiming();
        XClientStorage::DelInPack(7);
        state.ResumeTiming();
    }
}
BENCHMARK(TurnBlock)->Name("online/turn_block")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
