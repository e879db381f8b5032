// Computer-versus-computer series on the large sample deathmatch, played
// through the game maker with the simulation switch on: the first player
// against itself, the second against itself, and the first against the
// second. Each series is one game from a fixed seed, run in a child process
// of its own so that its peak resident memory is its own. Per player, the
// figures are over its side-turns (MakeMove calls): median, 90th percentile
// and worst milliseconds of CPU time (and the wall-clock median and worst);
// the hash is of both sides' final game histories.
//
//   korvane_series_bench [TURNS [SERIES [SCENARIO]]]
//
// 30 turns; SERIES 1 to 3 runs only that one (0: all); SCENARIO is a
// deathmatch under the resources folder (default: Kaldris, 64 x 64).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/SeriesFigures.h"
#include "bench/SeriesGame.h"
#include "bench/SeriesWorkFolder.h"
#include "Shared/Elements/UserFolders.h"
#include "game/ai/aiRandom.h"
#include "game/rules/XGameMaker.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"
#include "screens/game/XSimulatedPlayers.h"

using namespace Windows;
namespace fs = std::filesystem;

namespace {

const char kDefaultScript[] = "scenarios/net/kaldris_war.scn";
const uint32_t kSeed = 20261213;
const int kDefaultTurns = 30;

struct Figures {
    // Per player kind (first, second): CPU and wall milliseconds per move.
    std::vector<double> cpu[2];
    std::vector<double> wall[2];
    uint64_t hash = kFnvBasis;
    int moves = 0;
};

Figures* g_figures = nullptr;

// Times each move; at its end folds its side's final history into the hash.
class TimedPlayer : public XSimulatedPlayer {
public:
    TimedPlayer(XGameData* side, bool newAi)
        : m_side(side), m_kind(newAi ? 1 : 0), m_inner(XSimulatedPlayers::Make(side, newAi))
    {
    }
    ~TimedPlayer() override
    {
        XMemoryStream s;
        m_side->game_history->Store(&s);
        g_figures->hash = Fnv1a(g_figures->hash, s);
    }
    void MakeMove() override
    {
        const double cpu = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        m_inner->MakeMove();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        g_figures->cpu[m_kind].push_back(ProcessCpuMs() - cpu);
        g_figures->wall[m_kind].push_back(took.count());
        ++g_figures->moves;
        if (std::getenv("KORVANE_SERIES_TRACE")) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            myList<XUnit*> units;
            m_side->GetMyUnits(units);
            std::fprintf(stderr, "side-turn %d: %s CPU %.1f ms, %zu own units, peak RSS %.1f MB\n",
                         g_figures->moves, m_kind ? "XAI2" : "XAI ", g_figures->cpu[m_kind].back(),
                         units.size(), usage.ru_maxrss / 1024.0);
        }
    }
    void Save(XStream& s) override { m_inner->Save(s); }

private:
    XGameData* m_side;
    int m_kind;
    std::unique_ptr<XSimulatedPlayer> m_inner;
};

// One series in this process; prints its line.
int RunSeries(const char* label, bool newAi0, bool newAi1, int turns, const std::string& scriptName)
{
    const std::string work = EnterSeriesWorkFolder("korvane_series");
    if (work.empty())
        return 1;
    Figures figures;
    g_figures = &figures;
    const bool newAi[2] = {newAi0, newAi1};
    PlaySeriesGame(scriptName, newAi, turns, kSeed, [](XGameData* side, bool second) {
        return std::make_unique<TimedPlayer>(side, second);
    });

    std::string result;
    std::FILE* f = std::fopen(Windows::UserFilePath("aires.txt").c_str(), "r");
    char line[1024] = "";
    if (f && std::fgets(line, sizeof line, f))
        result = line;
    if (f)
        std::fclose(f);
    if (!result.empty() && result.back() == '\n')
        result.pop_back();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("%s: %d side-turns, peak RSS %.1f MB, history hash %016llx\n", label,
                figures.moves, usage.ru_maxrss / 1024.0,
                static_cast<unsigned long long>(figures.hash));
    std::printf("  result: %s\n", result.empty() ? "(none)" : result.c_str());
    const char* names[2] = {"XAI ", "XAI2"};
    for (int k = 0; k < 2; ++k) {
        const std::vector<double>& v = figures.cpu[k];
        const std::vector<double>& w = figures.wall[k];
        if (v.empty())
            continue;
        std::printf("  %s per side-turn, CPU: median %.1f ms, p90 %.1f ms, worst %.1f ms; "
                    "wall: median %.1f ms, worst %.1f ms (%zu side-turns)\n",
                    names[k], Percentile(v, 0.5), Percentile(v, 0.9),
                    *std::max_element(v.begin(), v.end()), Percentile(w, 0.5),
                    *std::max_element(w.begin(), w.end()), v.size());
    }
    std::fflush(stdout);
    fs::remove_all(work);
    return figures.moves > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int turns = argc > 1 ? std::atoi(argv[1]) : kDefaultTurns;
    const int only = argc > 2 ? std::atoi(argv[2]) : 0;
    const std::string script = argc > 3 ? argv[3] : kDefaultScript;
    const bool inside = !script.empty() && script[0] != '/' &&
                        script.find("..") == std::string::npos;
    if (turns <= 0 || turns > 1000 || only < 0 || only > 3 || argc > 4 || !inside) {
        std::fprintf(stderr, "usage: %s [TURNS [SERIES [SCENARIO]]]   (TURNS 1 to 1000, "
                     "default %d; SERIES 0 to 3, 0 all; SCENARIO under the resources folder, "
                     "default %s)\n", argv[0], kDefaultTurns, kDefaultScript);
        return 2;
    }
    if (!fs::is_regular_file(fs::path(SeriesResourcesDir()) / script)) {
        std::printf("The scenario %s is not in %s: skipping the series benchmark.\n",
                    script.c_str(), SeriesResourcesDir());
        return 0;
    }
    std::printf("Series on %s, seed %u, %d turns, one game each\n", script.c_str(), kSeed, turns);
    std::fflush(stdout);
    const struct {
        const char* label;
        bool newAi0, newAi1;
    } series[] = {
        {"XAI vs XAI", false, false},
        {"XAI2 vs XAI2", true, true},
        {"XAI vs XAI2", false, true},
    };
    int failed = 0;
    for (int i = 0; i < 3; ++i) {
        if (only && only != i + 1)
            continue;
        const auto& s = series[i];
        const pid_t child = fork();
        if (child == 0)
            _exit(RunSeries(s.label, s.newAi0, s.newAi1, turns, script));
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::printf("%s: failed (%s %d)\n", s.label,
                        WIFSIGNALED(status) ? "signal" : "status",
                        WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
            std::fflush(stdout);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
