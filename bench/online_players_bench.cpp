// The challenge dialog's players list of 2,000 players: read from the
// cache's players file, then sorted by each order and filtered by last
// login and country, as the dialog refills it.

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <list>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "online/XChallenges.h"
#include "online/cache/XClientStorage.h"

using namespace Windows;

namespace {

const int PLAYERS = 2000;
const char* const COUNTRIES[] = {"Chile", "Peru", "Norway", "Japan", "Kenya", "Canada", "Spain", "India"};

XTIME stampDaysAgo(int days)
{
    time_t t = std::time(nullptr) - static_cast<time_t>(days) * 86400;
    std::tm local{};
    localtime_r(&t, &local);
    return XTIME{local.tm_year + 1900, local.tm_mon, local.tm_mday - 1, local.tm_hour, local.tm_min, local.tm_sec};
}

// A cache folder holding the players file.
struct Cache {
    std::string root;
    Cache()
    {
        char pattern[] = "/tmp/korvane_players_XXXXXX";
        root = mkdtemp(pattern);
        XClientStorage::SetRoot(root.c_str());
        std::list<PLAYER5_RECORD> players;
        for (int i = 0; i < PLAYERS; ++i) {
            PLAYER5_RECORD p{};
            std::snprintf(p.name, sizeof p.name, "player%04d", (i * 7919) % PLAYERS);
            p.wins = (i * 31) % 97;
            p.losses = (i * 17) % 53;
            p.rank = 1 + i % 11;
            std::snprintf(p.country, sizeof p.country, "%s", COUNTRIES[i % 8]);
            p.last_login = stampDaysAgo(i % 15);
            players.push_back(p);
        }
        XClientStorage::StorePlayersList(&players);
    }
    ~Cache()
    {
        XClientStorage::SetRoot("");
        std::filesystem::remove_all(root);
    }
};

// Opening the dialog: the stored list read, sorted by name and filtered by
// last login.
void BM_PlayersFill(benchmark::State& state)
{
    Cache cache;
    PLAYER5_RECORD::sort_type = 0;
    PLAYER5_RECORD::direction = 1;
    size_t shown = 0;
    for (auto _ : state) {
        std::list<PLAYER5_RECORD> players;
        XClientStorage::RestorePlayersList(&players);
        PLAYER_FILTER filter;
        filter.now = static_cast<long>(std::time(nullptr));
        filter.listAgeDays = XClientStorage::GetLastPlayerListUpdate();
        shown += SortAndFilterPlayers(&players, filter).size();
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_PlayersFill)->Name("online/players")->Unit(benchmark::kMillisecond);

// A sort button or the country box: the list in memory sorted by another
// order and filtered by last login and country.
void BM_PlayersResort(benchmark::State& state)
{
    Cache cache;
    std::list<PLAYER5_RECORD> players;
    XClientStorage::RestorePlayersList(&players);
    PLAYER_FILTER filter;
    filter.now = static_cast<long>(std::time(nullptr));
    filter.country = "Peru";
    size_t shown = 0;
    int type = 0;
    for (auto _ : state) {
        type = (type + 1) % 3;
        PLAYER5_RECORD::sort_type = type;
        PLAYER5_RECORD::direction = 1;
        shown += SortAndFilterPlayers(&players, filter).size();
        benchmark::DoNotOptimize(shown);
    }
    PLAYER5_RECORD::sort_type = 0;
}
BENCHMARK(BM_PlayersResort)->Name("online/players_resort")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
