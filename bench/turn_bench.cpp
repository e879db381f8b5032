// A whole hot-seat turn of the larger sample scenario, played as the game
// screen plays it (every unit of the side moves as far as it can, the
// phases end), and the building of a game side from the scenario.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/rules/XCommands_move.h"
#include "game/rules/XCommands_phase.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"

using namespace Windows;

namespace {

// Relative to the resources folder, so main changes into that folder before the first BuildSide.
const char kScript[] = "scenarios/western_front.scn";

const char* ResourcesDir()
{
    // A variable that is set but empty counts as unset and falls back to the folder compiled in.
    const char* env = std::getenv("KORVANE_RESOURCES");
    return env && *env ? env : KORVANE_BENCH_RESOURCES;
}

std::unique_ptr<XGameData> BuildSide(int index)
{
    std::string path = kScript;
    return std::make_unique<XGameData>(index, path.data(), GT_HOT_SEAT, 0, PT_HUMAN, nullptr,
                                       true, false);
}

void Issue(XGameData& side, XBasicCmd* cmd)
{
    // No caller deletes cmd after this; MoveFarthest frees only the moves it never issues.
    side.turn_history->Add(cmd, false, true);
}

void EndPhase(XGameData& side, GAME_PHASE next)
{
    // The command is built from the phase being left and the next one, so it must come before
    // game_phase moves on.
    Issue(side, new XEndPhaseCmd(side.game_phase, next, side.player->color));
    side.game_phase = next;
}

// The farthest hex the unit reaches this turn that a move can be made to.
void MoveFarthest(XGameData& side, XUnit* unit)
{
    myTable<bool> prohibited;
    side.BuildStdProhibitedTbl(prohibited, side.player->color);
    myList<PandR> reach;
    side.GetAvailMovement(reach, unit, prohibited, 0, false);
    const XPOS from = unit->GetPos();
    // The list is tried from its back and the first move that passes CanBeMade is issued. If none
    // passes, or only the unit's own hex is listed, the unit stays where it is.
    for (auto it = reach.rbegin(); it != reach.rend(); ++it) {
        if (it->x == from.x && it->y == from.y)
            continue;
        auto* move = new XMoveCmd((unsigned)unit->GetID(), from.x, from.y, it->x, it->y);
        move->pGameData = &side;
        if (move->CanBeMade()) {
            Issue(side, move);
            return;
        }
        delete move;
    }
}

void PlayTurn(XGameData& side)
{
    // Set directly, with no command, so that the first EndPhase records the step from GPH_GUERILLA
    // to GPH_COMBAT.
    side.game_phase = GPH_GUERILLA;
    EndPhase(side, GPH_COMBAT);
    myList<XUnit*> mine;
    side.GetMyUnits(mine);
    for (XUnit* unit : mine)
        MoveFarthest(side, unit);
    EndPhase(side, GPH_DEPLOYMENT);
    EndPhase(side, GPH_DISCLOSE);
    EndPhase(side, GPH_END_TURN);
    Issue(side, new XEndTurnCmd(side.player->color));
}

void HotSeatTurn(benchmark::State& state)
{
    std::unique_ptr<XGameData> side;
    for (auto _ : state) {
        state.PauseTiming();
        // A played side has spent its turn, so each pass gets a new one. The assignment also frees
        // the previous side, and the cost of both falls in the pause.
        side = BuildSide(0);
        state.ResumeTiming();
        PlayTurn(*side);
    }
    state.counters["commands"] = (double)side->turn_history->GetCommands().size();
}

void BuildGame(benchmark::State& state)
{
    for (auto _ : state) {
        auto side = BuildSide(0);
        benchmark::DoNotOptimize(side->IsValid());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The folder change comes first because the trial side opens the script by its relative path.
    // The benchmarks are registered only after this test, and the 0 returned keeps a missing
    // scenario from counting as a failed run.
    if (chdir(ResourcesDir()) != 0 || !BuildSide(0)->IsValid()) {
        std::printf("The scenario %s is not in %s: skipping the turn benchmarks.\n", kScript,
                    ResourcesDir());
        return 0;
    }
    benchmark::RegisterBenchmark("turn/hot-seat/western_front", HotSeatTurn)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("game/build/western_front", BuildGame)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
