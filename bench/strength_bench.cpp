// The computer players' strength: whole simulated games through the game
// maker, each player against a passive side (one that only ends its turns)
// and against the other player, on either side, on the sample scenarios
// and the 128 x 128 deathmatch, at levels 1 to 3. Every game runs in a
// child process of its own from a fixed seed, so a game is the same however
// many run at once. Per game: the winner, the turn pairs played and each
// side's units left; then a summary per player and opponent.
//
//   korvane_strength_bench [--pairs N] [--levels 123] [--player xai|xai2|both]
//       [--opponent passive|other|both] [--scenario NAME]... [--seed N]... [--jobs N]
//
// NAME is a scenario under the resources folder or one of the short names
// kaldris, miravel, western, orvanth, corrandel. Defaults: 30 turn pairs,
// levels 1 to 3, both players, both opponents, the four sample scenarios
// and Corrandel, one game at a time. The level is the first player's
// (misc/AiLevel); the second player has no levels. Each --seed adds a game
// of every kind from that seed (default 20261213): the deathmatches draw
// their hidden allies from it, so seeds give different games there.

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/SeriesWorkFolder.h"
#include "game/ai/XAI.h"
#include "Shared/Elements/UserFolders.h"
#include "game/ai/aiRandom.h"
#include "game/ai2/XAI2.h"
#include "game/rules/XCommands_phase.h"
#include "game/rules/XGameData.h"
#include "game/rules/XGameMaker.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"

using namespace Windows;
namespace fs = std::filesystem;

namespace {

const uint32_t kDefaultSeed = 20261213;

const struct {
    const char* shortName;
    const char* script;
} kScenarios[] = {
    {"kaldris", "scenarios/net/kaldris_war.scn"},
    {"miravel", "scenarios/train/miravel_drill.scn"},
    {"western", "scenarios/western_front.scn"},
    {"orvanth", "scenarios/net/orvanth_open.scn"},
    {"corrandel", "scenarios/net/corrandel_war.scn"},
};

// Who plays a side: the first player, the second, or nobody.
enum Kind { KIND_XAI = 0, KIND_XAI2 = 1, KIND_PASSIVE = 2 };
const char* const kKindNames[] = {"XAI", "XAI2", "passive"};

// What one game's child process hands back through a pipe.
struct Outcome {
    int winner = -1; // side 0 or 1, -1 a draw
    int pairs = 0;
    int units[2] = {0, 0};
    double cpuMedian[2] = {0, 0};
    int ok = 0;
};

struct Game {
    std::string script;
    uint32_t seed = kDefaultSeed;
    int level = 3;
    Kind kinds[2] = {KIND_XAI, KIND_PASSIVE};
    int tested = 0; // the side of the player under test
    Outcome out;
};

double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

Outcome* g_outcome = nullptr;
std::vector<double> g_cpu[2];

int CountUnits(XGameData* side)
{
    myList<XUnit*> units;
    side->GetMyUnits(units);
    return static_cast<int>(units.size());
}

// A side that takes the other's turn and ends its own, doing nothing.
class PassivePlayer : public XSimulatedPlayer {
public:
    explicit PassivePlayer(XGameData* side) : m_side(side) {}
    void MakeMove() override
    {
        m_side->ReciveTurn();
        XHistory* turn = m_side->turn_history;
        turn->RedoFromBeginTillEndPhase(false, GPH_COMBAT);
        turn->RedoFromCurrentTillEnd(false);
        m_side->game_history->AppendTurn(*turn);
        for (GAME_PHASE phase : {GPH_GUERILLA, GPH_COMBAT, GPH_DEPLOYMENT, GPH_DISCLOSE, GPH_END_TURN})
            NextPhase(phase);
        m_side->SendTurn();
        m_side->EndTurn();
    }
    void Save(XStream&) override {}

private:
    void NextPhase(GAME_PHASE phase)
    {
        const COLOR color = m_side->player->color;
        m_side->turn_history->Add(new XEndPhaseCmd(m_side->game_phase, phase, color), false, false);
        m_side->game_phase = phase;
        if (phase == GPH_END_TURN)
            m_side->turn_history->Add(new XEndTurnCmd(color), false, false);
    }
    XGameData* m_side;
};

// A computer player whose side-turns are timed and whose units are counted
// when the game maker lets it go, before the sides are freed.
class CountedPlayer : public XSimulatedPlayer {
public:
    CountedPlayer(XGameData* side, Kind kind, int index) : m_side(side), m_index(index)
    {
        if (kind == KIND_XAI)
            m_ai = std::make_unique<XAI>(side);
        else if (kind == KIND_XAI2)
            m_ai = std::make_unique<XAI2>(side);
        else
            m_passive = std::make_unique<PassivePlayer>(side);
    }
    ~CountedPlayer() override { g_outcome->units[m_index] = CountUnits(m_side); }
    void MakeMove() override
    {
        const double cpu = ThreadCpuMs();
        if (m_ai)
            m_ai->MakeMove();
        else
            m_passive->MakeMove();
        g_cpu[m_index].push_back(ThreadCpuMs() - cpu);
        if (m_index == 0)
            ++g_outcome->pairs;
    }
    void Save(XStream& s) override
    {
        if (m_ai)
            m_ai->Save(s);
    }
private:
    XGameData* m_side;
    std::unique_ptr<XAITemplate> m_ai;
    std::unique_ptr<PassivePlayer> m_passive;
    int m_index;
};

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One game in this (child) process.
Outcome PlayGame(const Game& game, int pairs)
{
    Outcome out;
    const std::string work = EnterSeriesWorkFolder("korvane_strength");
    if (work.empty())
        return out;
    enVuzazuProfile::WriteInt("misc", "AiSimulationTotalGames", 1);
    enVuzazuProfile::WriteInt("misc", "AIvsAI_MaxTurns", pairs);
    enVuzazuProfile::WriteInt("misc", "AiLevel", game.level);
    // The maker asks for side 0's player first, then side 1's; the setting
    // it passes is not used: each side's kind is the game's.
    g_outcome = &out;
    int made = 0;
    XGameMaker::makeAI = [&made, kinds = game](XGameData* side, bool) -> std::unique_ptr<XSimulatedPlayer> {
        const int index = made++ & 1;
        return std::make_unique<CountedPlayer>(side, kinds.kinds[index], index);
    };
    std::srand(game.seed);
    aiRandom::Seed(game.seed);
    XGameData::ai_simulation = true;
    XGameData* a = nullptr;
    XGameData* b = nullptr;
    std::vector<char> script(game.script.begin(), game.script.end());
    script.push_back('\0');
    const GAME_TYPE type = game.script.find("net/") != std::string::npos ? GT_DEATHMATCH : GT_SCENARIO;
    XGameMaker::CreateGame(a, b, type, script.data(), HUMANS, true, nullptr);

    // The result line ends in "DRAW!" or in "RED <pairs>" (side 0 won) or
    // "GREEN <pairs>" (side 1).
    std::FILE* f = std::fopen(Windows::UserFilePath("aires.txt").c_str(), "r");
    char line[1024] = "";
    if (f && std::fgets(line, sizeof line, f)) {
        std::vector<std::string> words;
        for (char* w = std::strtok(line, " \t\r\n"); w; w = std::strtok(nullptr, " \t\r\n"))
            words.emplace_back(w);
        const size_t n = words.size();
        if (n >= 1 && words[n - 1] == "DRAW!")
            out.ok = 1;
        else if (n >= 2 && (words[n - 2] == "RED" || words[n - 2] == "GREEN")) {
            out.winner = words[n - 2] == "RED" ? 0 : 1;
            out.ok = 1;
        }
    }
    if (f)
        std::fclose(f);
    out.ok = out.ok && out.pairs > 0;
    for (int s = 0; s < 2; ++s)
        out.cpuMedian[s] = Median(g_cpu[s]);
    fs::remove_all(work);
    return out;
}

std::string ShortName(const std::string& script)
{
    for (const auto& s : kScenarios)
        if (script == s.script)
            return s.shortName;
    return script;
}

void PrintGame(const Game& g)
{
    const Outcome& o = g.out;
    const char* result = !o.ok ? "failed" : o.winner < 0 ? "draw" : o.winner == g.tested ? "won" : "lost";
    std::printf("%-9s seed %u level %d  %-4s on side %d vs %-7s  %-6s  %2d pairs  units left %3d : %3d"
                "  CPU median %.0f : %.0f ms\n",
                ShortName(g.script).c_str(), g.seed, g.level, kKindNames[g.kinds[g.tested]], g.tested,
                kKindNames[g.kinds[1 - g.tested]], result, o.pairs, o.units[g.tested],
                o.units[1 - g.tested], o.cpuMedian[g.tested], o.cpuMedian[1 - g.tested]);
    std::fflush(stdout);
}

int Usage(const char* self)
{
    std::fprintf(stderr,
                 "usage: %s [--pairs N] [--levels 123] [--player xai|xai2|both] "
                 "[--opponent passive|other|both] [--scenario NAME]... [--seed N]... [--jobs N]\n",
                 self);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int pairs = 30;
    int jobs = 1;
    std::string levels = "123";
    std::string player = "both";
    std::string opponent = "both";
    std::vector<std::string> scripts;
    std::vector<uint32_t> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage(argv[0]);
        const std::string value = argv[++i];
        if (arg == "--pairs")
            pairs = std::atoi(value.c_str());
        else if (arg == "--jobs")
            jobs = std::atoi(value.c_str());
        else if (arg == "--levels")
            levels = value;
        else if (arg == "--player")
            player = value;
        else if (arg == "--opponent")
            opponent = value;
        else if (arg == "--scenario") {
            std::string script = value;
            for (const auto& s : kScenarios)
                if (value == s.shortName)
                    script = s.script;
            if (script.empty() || script[0] == '/' || script.find("..") != std::string::npos)
                return Usage(argv[0]);
            scripts.push_back(script);
        } else if (arg == "--seed") {
            char* end = nullptr;
            const unsigned long seed = std::strtoul(value.c_str(), &end, 10);
            if (value.empty() || !std::isdigit(static_cast<unsigned char>(value[0])) || *end ||
                seed > UINT32_MAX)
                return Usage(argv[0]);
            seeds.push_back(static_cast<uint32_t>(seed));
        } else
            return Usage(argv[0]);
    }
    const bool levelsOk = !levels.empty() &&
                          levels.find_first_not_of("123") == std::string::npos;
    if (pairs <= 0 || pairs > 1000 || jobs <= 0 || jobs > 16 || !levelsOk ||
        (player != "xai" && player != "xai2" && player != "both") ||
        (opponent != "passive" && opponent != "other" && opponent != "both"))
        return Usage(argv[0]);
    if (scripts.empty())
        for (const auto& s : kScenarios)
            scripts.push_back(s.script);
    if (seeds.empty())
        seeds.push_back(kDefaultSeed);

    std::vector<Game> games;
    for (const std::string& script : scripts) {
        if (!fs::is_regular_file(fs::path(SeriesResourcesDir()) / script)) {
            std::printf("The scenario %s is not in %s: skipped.\n", script.c_str(), SeriesResourcesDir());
            continue;
        }
        for (uint32_t seed : seeds) {
            for (char level : levels) {
                for (Kind tested : {KIND_XAI, KIND_XAI2}) {
                    if ((tested == KIND_XAI && player == "xai2") || (tested == KIND_XAI2 && player == "xai"))
                        continue;
                    const Kind other = tested == KIND_XAI ? KIND_XAI2 : KIND_XAI;
                    for (Kind against : {KIND_PASSIVE, other}) {
                        // The second player has no levels: one game a side.
                        if (tested == KIND_XAI2 && against == KIND_PASSIVE && level != levels.back())
                            continue;
                        if ((against == KIND_PASSIVE && opponent == "other") ||
                            (against != KIND_PASSIVE && opponent == "passive"))
                            continue;
                        for (int side = 0; side < 2; ++side) {
                            // XAI against XAI2 is one game for both players.
                            if (against == KIND_XAI && player == "both")
                                continue;
                            Game g;
                            g.script = script;
                            g.seed = seed;
                            g.level = level - '0';
                            g.tested = side;
                            g.kinds[side] = tested;
                            g.kinds[1 - side] = against;
                            games.push_back(g);
                        }
                    }
                }
            }
        }
    }
    std::printf("Strength series: %zu seed(s), at most %d turn pairs a game, %zu games, %d at once\n",
                seeds.size(), pairs, games.size(), jobs);
    std::fflush(stdout);

    // Each game in a child; its outcome comes back through a pipe.
    std::map<pid_t, std::pair<size_t, int>> running;
    size_t next = 0;
    int failed = 0;
    while (next < games.size() || !running.empty()) {
        while (next < games.size() && static_cast<int>(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0)
                return 1;
            const pid_t child = fork();
            if (child == 0) {
                close(fds[0]);
                const Outcome o = PlayGame(games[next], pairs);
                const ssize_t n = write(fds[1], &o, sizeof o);
                _exit(n == static_cast<ssize_t>(sizeof o) ? 0 : 1);
            }
            close(fds[1]);
            if (child < 0) {
                close(fds[0]);
                return 1;
            }
            running[child] = {next++, fds[0]};
        }
        int status = 0;
        const pid_t done = wait(&status);
        if (done < 0)
            break;
        auto it = running.find(done);
        if (it == running.end())
            continue;
        Game& g = games[it->second.first];
        Outcome o;
        if (read(it->second.second, &o, sizeof o) == static_cast<ssize_t>(sizeof o) &&
            WIFEXITED(status) && WEXITSTATUS(status) == 0)
            g.out = o;
        else
            ++failed;
        close(it->second.second);
        running.erase(it);
        PrintGame(g);
    }

    // Per player and opponent: wins, losses, draws, turn pairs to win and
    // units left (own : opponent's) at the end, over all games.
    std::printf("\nplayer  opponent  games  won  lost  draw  pairs to win  units left (own : other)\n");
    for (Kind tested : {KIND_XAI, KIND_XAI2}) {
        for (int against = 0; against < 2; ++against) {
            int n = 0, won = 0, lost = 0, draw = 0, winPairs = 0, own = 0, theirs = 0;
            for (const Game& g : games) {
                const bool passive = g.kinds[1 - g.tested] == KIND_PASSIVE;
                int side = -1;
                if (g.kinds[g.tested] == tested && passive == (against == 0))
                    side = g.tested;
                else if (against == 1 && !passive && g.kinds[1 - g.tested] == tested)
                    side = 1 - g.tested;
                if (side < 0 || !g.out.ok)
                    continue;
                ++n;
                own += g.out.units[side];
                theirs += g.out.units[1 - side];
                if (g.out.winner < 0)
                    ++draw;
                else if (g.out.winner == side) {
                    ++won;
                    winPairs += g.out.pairs;
                } else
                    ++lost;
            }
            if (!n)
                continue;
            char toWin[32] = "-";
            if (won)
                std::snprintf(toWin, sizeof toWin, "%.1f", static_cast<double>(winPairs) / won);
            std::printf("%-7s %-9s %5d %4d %5d %5d %13s  %d : %d\n", kKindNames[tested],
                        against ? kKindNames[1 - tested] : "passive", n, won, lost, draw, toWin,
                        own, theirs);
        }
    }
    std::fflush(stdout);
    return failed ? 1 : 0;
}
