// The computer players' whole turns on the sample scenarios,
// played through the turn hand-over: a human side that only ends its turns
// hands each one to the computer side, which answers with its own. Only the
// computer's MakeMove is timed; the figures are per side-turn.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ai/XAI.h"
#include "game/ai/aiRandom.h"
#include "game/ai2/XAI2.h"
#include "game/rules/XCommands_phase.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"

using namespace Windows;

namespace {

const char kScript[] = "scenarios/western_front.scn";
// The other sample scenarios, played the same way.
const char* const kOtherScripts[] = {"scenarios/train/miravel_drill.scn",
                                     "scenarios/net/orvanth_open.scn"};
// The 64 x 64 deathmatch, thirty units a side.
const char kLargeScript[] = "scenarios/net/kaldris_war.scn";
const uint32_t kSeed = 7;
const int kTurns = 20;

const char* ResourcesDir()
{
    const char* env = std::getenv("KORVANE_RESOURCES");
    return env && *env ? env : KORVANE_BENCH_RESOURCES;
}

std::unique_ptr<XGameData> BuildSide(const char* script, int index, PLAYER_TYP who)
{
    std::string path = script;
    const GAME_TYPE type = path.find("net/") != std::string::npos ? GT_DEATHMATCH : GT_SCENARIO;
    return std::make_unique<XGameData>(index, path.data(), type, 0, who, nullptr, true, false);
}

// The screen's part of the hand-over: the human side's turn goes to the
// computer player, whose MakeMove is timed.
class HandOver : public XRulesDisplay {
public:
    explicit HandOver(XAITemplate& ai) : ai(ai) { theDisplay = this; }

    bool HasComputerPlayer() const override { return true; }
    void PlayComputerTurn() override
    {
        const double cpu0 = ThreadSeconds();
        const auto start = std::chrono::steady_clock::now();
        ai.MakeMove();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds = ThreadSeconds() - cpu0;
    }

    // CPU time of this thread: steadier than the clock on a shared machine.
    static double ThreadSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
    }

    double seconds = 0;
    double cpuSeconds = 0;

private:
    XAITemplate& ai;
};

void Issue(XGameData& side, XBasicCmd* cmd)
{
    side.turn_history->Add(cmd, false, true);
}

void EndTurn(XGameData& side)
{
    Issue(side, new XEndPhaseCmd(side.game_phase, GPH_END_TURN, side.player->color));
    side.game_phase = GPH_END_TURN;
    Issue(side, new XEndTurnCmd(side.player->color));
}

// What the screen does with the reply: replays it, then keeps it.
bool ShowReceivedTurn(XGameData& side)
{
    bool ok = true;
    while (side.turn_history->CanRedo())
        ok = side.turn_history->RedoNext(false) && ok;
    side.game_history->AppendTurn(*side.turn_history);
    return ok;
}

// FNV-1a over the stored game history: the same game gives the same value.
uint32_t HistoryHash(XHistory& history)
{
    XMemoryStream s;
    history.Store(&s);
    const int size = s.Size();
    std::vector<char> bytes((size_t)size);
    s.Seek(0, SM_BEGIN);
    s.Read(bytes.data(), size);
    uint32_t h = 2166136261u;
    for (char c : bytes)
        h = (h ^ (uint8_t)c) * 16777619u;
    return h;
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = (size_t)(p * (double)(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// The human side ends its turns and the computer player answers them, one
// side-turn per iteration.
void PlayTimedTurns(benchmark::State& state, const char* script, XGameData* human,
                    XGameData* computer, XAITemplate& ai)
{
    HandOver screen(ai);
    XGameData::bTurnMade = false;
    std::vector<double> ms, cpu;
    for (auto _ : state) {
        EndTurn(*human);
        if (human->SendTurn() != 1 || human->ReciveTurn() != 1 || !ShowReceivedTurn(*human)) {
            state.SkipWithError("the hand-over failed");
            break;
        }
        state.SetIterationTime(screen.seconds);
        ms.push_back(screen.seconds * 1e3);
        cpu.push_back(screen.cpuSeconds * 1e3);
    }
    if (ms.empty())
        return;
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p90_ms"] = Percentile(ms, 0.9);
    state.counters["worst_ms"] = *std::max_element(ms.begin(), ms.end());
    state.counters["cpu_median_ms"] = Percentile(cpu, 0.5);
    state.counters["cpu_worst_ms"] = *std::max_element(cpu.begin(), cpu.end());
    state.counters["commands"] = (double)computer->game_history->GetCommands().size();
    // The game itself, to compare runs and builds: counters print rounded.
    std::printf("%s: %d commands, history hash %08x\n", script,
                (int)computer->game_history->GetCommands().size(),
                HistoryHash(*computer->game_history));
}

const int kUnitsPerSide = 30;

// Copies of a colour's units, by turns, on the free hexes of the countries
// its units stand in, until it has kUnitsPerSide; both models get the same.
void Reinforce(XGameData& model, XGameData& other, COLOR color)
{
    myList<const XUnit*> own;
    unsigned next = 0;
    for (XUnit* u : *model.all_units)
        if (u->GetColor() == color && u->m_info && u->m_info->ability != UA_FLY) {
            own.push_back(u);
            next = std::max(next, (unsigned)u->GetID() + 1);
        }
    myList<XPOS> hexes;
    for (const XUnit* u : own)
        if (const XCountry* c = model.GetCountry(model.logic_map->GetTerritory(u->GetPos())))
            for (const XPOS& h : c->lstLand)
                if (std::find(hexes.begin(), hexes.end(), h) == hexes.end())
                    hexes.push_back(h);
    auto type = own.begin();
    size_t count = own.size();
    for (const XPOS& h : hexes) {
        if (count >= (size_t)kUnitsPerSide || own.empty())
            break;
        const UNIT* info = XUnit::Get((*type)->GetType());
        if (model.logic_map->GetUnit(h.x, h.y) ||
            model.logic_map->GetCostOfMoving(h, info->ability) == IMPASSABLE_COST)
            continue;
        for (XGameData* side : {&model, &other}) {
            auto* u = new XUnit(info, next, side, false);
            u->ChangePos(h.x, h.y);
            side->all_units->Add(u);
        }
        ++next, ++count;
        if (++type == own.end())
            type = own.begin();
    }
}

// Both sides of a game; with reinforced, each colour is brought up to
// kUnitsPerSide units. The hidden allies are drawn from the same seed on
// both sides, so both models agree.
struct Game {
    std::unique_ptr<XGameData> human, computer;
};

Game BuildGame(const char* script, bool reinforced)
{
    Game g;
    std::srand(kSeed);
    g.human = BuildSide(script, 0, PT_HUMAN);
    std::srand(kSeed);
    g.computer = BuildSide(script, 1, PT_AI);
    if (reinforced)
        for (COLOR color : {GREEN, RED})
            Reinforce(*g.human, *g.computer, color);
    return g;
}

size_t CountOwnUnits(XGameData& side)
{
    myList<XUnit*> units;
    side.GetMyUnits(units);
    return units.size();
}

// One game of kTurns from the same seed.
void ComputerTurn(benchmark::State& state, const char* script)
{
    auto human = BuildSide(script, 0, PT_HUMAN);
    auto computer = BuildSide(script, 1, PT_AI);
    aiRandom::Seed(kSeed);
    XAI ai(computer.get());
    PlayTimedTurns(state, script, human.get(), computer.get(), ai);
}

// The same with kUnitsPerSide units a side at the start.
void ComputerTurn30(benchmark::State& state, const char* script)
{
    Game g = BuildGame(script, true);
    const size_t atStart = CountOwnUnits(*g.computer);
    aiRandom::Seed(kSeed);
    XAI ai(g.computer.get());
    const std::string label = std::string(script) + " (30 a side)";
    PlayTimedTurns(state, label.c_str(), g.human.get(), g.computer.get(), ai);
    state.counters["units_at_start"] = (double)atStart;
    state.counters["units_at_end"] = (double)CountOwnUnits(*g.computer);
}

// ---------------------------------------------------------------------------
// The second computer player's whole turn.

void SecondComputerTurn(benchmark::State& state, bool reinforced)
{
    Game g = BuildGame(kScript, reinforced);
    const size_t atStart = CountOwnUnits(*g.computer);
    XAI2 ai(g.computer.get());
    // The hash line names the second player and the game.
    const std::string label = std::string(kScript) + (reinforced ? " (XAI2, 30 a side)" : " (XAI2)");
    PlayTimedTurns(state, label.c_str(), g.human.get(), g.computer.get(), ai);
    state.counters["units_at_start"] = (double)atStart;
    state.counters["units_at_end"] = (double)CountOwnUnits(*g.computer);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (chdir(ResourcesDir()) != 0 || !BuildSide(kScript, 0, PT_HUMAN)->IsValid()) {
        std::printf("The scenario %s is not in %s: skipping the computer player benchmark.\n",
                    kScript, ResourcesDir());
        return 0;
    }
    benchmark::RegisterBenchmark("ai/turn/western_front", ComputerTurn, kScript)
        ->Iterations(kTurns)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const char* script : kOtherScripts) {
        std::string name = script;
        name = "ai/turn/" + name.substr(name.rfind('/') + 1, name.rfind('.') - name.rfind('/') - 1);
        benchmark::RegisterBenchmark(name.c_str(), ComputerTurn, script)
            ->Iterations(kTurns)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (auto [name, script] : {std::pair{"ai/turn/western_front_30", kScript},
                                std::pair{"ai/turn/kaldris_war", kLargeScript}})
        benchmark::RegisterBenchmark(name, ComputerTurn30, script)
            ->Iterations(kTurns)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ai2/turn/western_front", SecondComputerTurn, false)
        ->Iterations(kTurns)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ai2/turn/western_front_30", SecondComputerTurn, true)
        ->Iterations(kTurns)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
