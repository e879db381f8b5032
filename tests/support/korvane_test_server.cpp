// The loopback test server as a program of its own, for the tests that run
// game programs against it; never shipped. It listens on 127.0.0.1, keeps
// everything in memory, prints "port N" once it listens and ends on TERM
// or INT.
//   korvane_test_server --port N [--resources DIR] [--admin NAME:PASSWORD]
//       [--account NAME:PASSWORD]... [--game ID:FIRST:SECOND:SCENARIO]...
//       [--store DIR] [--message NAME:ID:TEXT]...
// Port 0 takes a free one. Without --admin the administrator's login is the
// game's default one. Games are made from "scenarios/net/<SCENARIO>.scn"
// of the resources folder (KORVANE_RESOURCES without --resources). With
// --store, each game's history is written to DIR/<ID>.history (nine digits)
// whenever a player's turn is applied, with its two turn counts in
// DIR/<ID>.turns ("N M"), each file replaced whole. A --message is sent to
// the player NAME at each refresh until he acknowledges it; each
// acknowledgement is logged ("message ID acknowledged by NAME"). USR1 makes
// the next reply to a status refresh announce five messages it does not hold.

#include <csignal>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "include/XTextTable.h"
#include "online/net/XOnlineRequests.h"
#include "support/LoopbackServer.h"
#include "support/LoopbackServer_accounts.h"
#include "support/LoopbackServer_challenges.h"

namespace {

using korvane_test::AccountBook;
using korvane_test::ChallengeServer;
using korvane_test::LoopbackServer;
using korvane_test::WireRecord;

int usage(const char* why)
{
    std::fprintf(stderr,
                 "korvane_test_server: %s\n"
                 "usage: korvane_test_server --port N [--resources DIR] [--admin NAME:PASSWORD]\n"
                 "       [--account NAME:PASSWORD]... [--game ID:FIRST:SECOND:SCENARIO]...\n"
                 "       [--store DIR] [--message NAME:ID:TEXT]...\n",
                 why);
    return 2;
}

// The parts of a value split at ':'.
std::vector<std::string> fields(const std::string& value)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        const size_t at = value.find(':', from);
        out.push_back(value.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return out;
        from = at + 1;
    }
}

bool number(const std::string& text, long low, long high, int* out)
{
    if (text.empty() || text.size() > 9)
        return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < low || v > high)
        return false;
    *out = static_cast<int>(v);
    return true;
}

struct Game {
    int id;
    std::string first, second, scenario;
};

// Replaces the file through a temporary one beside it, so a reader never
// sees half of it.
bool replaceFile(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.good())
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Writes every game's history and turn counts into the folder.
void storeGames(LoopbackServer& server, const std::string& folder)
{
    for (const Windows::GAME_RECORD& g : server.games) {
        char name[32];
        std::snprintf(name, sizeof name, "/%09d", g.id);
        const std::string base = folder + name;
        if (!replaceFile(base + ".history", server.gameData[g.id].history) ||
            !replaceFile(base + ".turns", std::to_string(g.turns1) + " " + std::to_string(g.turns2) + "\n"))
            std::fprintf(stderr, "korvane_test_server: cannot write %s.history or .turns\n", base.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    int port = -1;
    std::string resources = std::getenv("KORVANE_RESOURCES") ? std::getenv("KORVANE_RESOURCES") : "";
    std::vector<std::pair<std::string, std::string>> accounts;
    std::pair<std::string, std::string> admin;
    std::vector<Game> games;
    std::string store;
    std::vector<std::pair<std::string, Windows::MESSAGE_RECORD>> messages;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc)
            return usage(("no value after " + flag).c_str());
        const std::string value = argv[++i];
        const std::vector<std::string> parts = fields(value);
        if (flag == "--port") {
            if (!number(value, 0, 65535, &port))
                return usage("the port is a number from 0 to 65535");
        } else if (flag == "--resources") {
            resources = value;
        } else if (flag == "--store") {
            store = value;
        } else if (flag == "--admin" || flag == "--account") {
            if (parts.size() != 2 || parts[0].empty() || parts[0].size() > 31 || parts[1].size() > 31)
                return usage((flag + " takes NAME:PASSWORD, each up to 31 characters").c_str());
            (flag == "--admin" ? admin : (accounts.emplace_back(), accounts.back())) = {parts[0], parts[1]};
        } else if (flag == "--game") {
            Game g{};
            if (parts.size() != 4 || !number(parts[0], 1, 1000000000, &g.id) || parts[1].empty() ||
                parts[2].empty() || parts[3].empty() || parts[3].find('/') != std::string::npos ||
                parts[3].find("..") != std::string::npos)
                return usage("--game takes ID:FIRST:SECOND:SCENARIO (a scenario of scenarios/net)");
            g.first = parts[1];
            g.second = parts[2];
            g.scenario = parts[3];
            games.push_back(g);
        } else if (flag == "--message") {
            Windows::MESSAGE_RECORD m{};
            const size_t textAt = parts.size() >= 3 ? value.find(':', value.find(':') + 1) + 1 : 0;
            if (parts.size() < 3 || parts[0].empty() || !number(parts[1], 1, 1000000000, &m.id) ||
                value.size() - textAt >= sizeof m.text)
                return usage("--message takes NAME:ID:TEXT, the text up to 255 characters");
            std::snprintf(m.text, sizeof m.text, "%s", value.c_str() + textAt);
            messages.emplace_back(parts[0], m);
        } else {
            return usage(("unknown option " + flag).c_str());
        }
    }
    if (port < 0)
        return usage("--port is needed");
    // The folder is named before the resources folder is entered.
    if (!store.empty()) {
        char* full = ::realpath(store.c_str(), nullptr);
        if (!full)
            return usage(("no folder " + store + " to store the games in").c_str());
        store = full;
        std::free(full);
    }
    if (!resources.empty() && ::chdir(resources.c_str()) != 0)
        return usage(("cannot enter the resources folder " + resources).c_str());
    // The country names the rules give a game's country list, as the game
    // program loads them.
    for (const char* texts : {".\\local\\misc.txt", ".\\local\\misc01.txt", ".\\local\\macstrings.txt"})
        Windows::text_hash_table.Restore(texts);

    // TERM, INT and USR1 are taken by sigwait below, in every thread.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    LoopbackServer server(port);
    // The server's clock is the real one (UTC), read at each use, so the
    // records' stamps age as on a real server.
    server.clock = [] {
        const time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        return Windows::XTIME{utc.tm_year + 1900, utc.tm_mon, utc.tm_mday - 1, utc.tm_hour, utc.tm_min, utc.tm_sec};
    };
    if (server.Port() == 0) {
        std::fprintf(stderr, "korvane_test_server: cannot listen on 127.0.0.1 port %d\n", port);
        return 1;
    }
    // Without --admin the administrator is the game's default login, which
    // the new-player dialog uses.
    const bool given = !admin.first.empty();
    AccountBook book(server, given ? admin.first : "admin",
                     given ? admin.second : AccountBook::DefaultAdminPassword());
    for (const auto& [name, password] : accounts)
        book.Add(name, password, AccountBook::Player{});
    for (const Game& g : games) {
        if (server.FindGame(g.id)) {
            std::fprintf(stderr, "korvane_test_server: game %d given twice\n", g.id);
            return 2;
        }
        server.AddGame(g.id, g.first, g.second, g.scenario);
        if (server.gameData[g.id].countryList.empty()) {
            std::fprintf(stderr, "korvane_test_server: no scenario scenarios/net/%s.scn to make game %d of\n",
                         g.scenario.c_str(), g.id);
            return 1;
        }
    }
    for (const auto& [name, m] : messages)
        server.messagesTo[name].push_back(m);
    {
        auto lock = server.LockContent();
        if (!store.empty())
            storeGames(server, store);
        // The acknowledgements come with the refresh's uploads.
        server.onUploadsApplied = [store, logged = std::map<std::string, std::set<int>>()](LoopbackServer& s) mutable {
            if (!store.empty())
                storeGames(s, store);
            for (const auto& [name, ids] : s.acknowledged)
                for (int id : ids)
                    if (logged[name].insert(id).second)
                        std::fprintf(stderr, "korvane_test_server: message %d acknowledged by %s\n", id,
                                     name.c_str());
        };
    }
    // The players list holds every player with an account, seen at the
    // server's time.
    ChallengeServer challenges;
    challenges.Install(server);
    LoopbackServer::Handler list = server.handlers[Windows::REQ_PLAYERS_LIST];
    server.handlers[Windows::REQ_PLAYERS_LIST] = [&, list](LoopbackServer& s, const std::vector<WireRecord>& request,
                                                           int& status) {
        challenges.players.clear();
        for (const auto& [name, p] : book.Players())
            challenges.players.push_back(
                korvane_test::Player(name.c_str(), p.wins, 0, 1, p.country.c_str(), s.Now()));
        return list(s, request, status);
    };

    std::printf("port %d\n", server.Port());
    std::fflush(stdout);
    int signal = 0;
    while (sigwait(&ending, &signal) == 0 && signal == SIGUSR1) {
        server.SetFault({LoopbackServer::SET_INT, Windows::REQ_STATUS, 0, 1, 5, ""});
        std::fprintf(stderr, "korvane_test_server: the next status reply announces five messages "
                             "it does not hold\n");
    }
    std::fprintf(stderr, "korvane_test_server: ending on signal %d after %d connections\n", signal,
                 server.Connections());
    return 0;
}
