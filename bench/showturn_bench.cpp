// The game screen's hand-over against the computer on the western front:
// the time from the end button (onBeginEndTurn) to the first animated
// command of the computer's reply in the movement display, less the time
// the computer player spends on its own turn.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/ai/XAITemplate.h"
#include "game/rules/XCommands_move.h"
#include "game/rules/XCommands_phase.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "ui/XWin.h"

using namespace Windows;
using Clock = std::chrono::steady_clock;

namespace {

const char kScript[] = "scenarios/western_front.scn";

const char* ResourcesDir()
{
    const char* env = std::getenv("KORVANE_RESOURCES");
    return env && *env ? env : KORVANE_BENCH_RESOURCES;
}

std::unique_ptr<XGameData> BuildSide(int index, PLAYER_TYP who)
{
    std::string path = kScript;
    return std::make_unique<XGameData>(index, path.data(), GT_SCENARIO, 0, who, nullptr, true,
                                       false);
}

void Issue(XGameData& side, XBasicCmd* cmd)
{
    side.turn_history->Add(cmd, false, true);
}

void EndPhase(XGameData& side, GAME_PHASE next)
{
    Issue(side, new XEndPhaseCmd(side.game_phase, next, side.player->color));
    side.game_phase = next;
}

void MoveFarthest(XGameData& side, XUnit* unit)
{
    myTable<bool> prohibited;
    side.BuildStdProhibitedTbl(prohibited, side.player->color);
    myList<PandR> reach;
    side.GetAvailMovement(reach, unit, prohibited, 0, false);
    const XPOS from = unit->GetPos();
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

// The computer's side: replays the human turn, moves every unit as far as
// it can and hands its turn back; its time is kept apart.
class TimedComputer : public XAITemplate {
public:
    explicit TimedComputer(XGameData* side) : m_side(side) {}
    void MakeMove() override
    {
        const Clock::time_point start = Clock::now();
        m_side->ReciveTurn();
        XHistory* turn = m_side->turn_history;
        while (turn->CanRedo())
            turn->RedoNext(false);
        m_side->game_history->AppendTurn(*turn);
        m_side->game_phase = GPH_GUERILLA;
        EndPhase(*m_side, GPH_COMBAT);
        myList<XUnit*> mine;
        m_side->GetMyUnits(mine);
        for (XUnit* unit : mine)
            MoveFarthest(*m_side, unit);
        EndPhase(*m_side, GPH_DEPLOYMENT);
        EndPhase(*m_side, GPH_DISCLOSE);
        EndPhase(*m_side, GPH_END_TURN);
        Issue(*m_side, new XEndTurnCmd(m_side->player->color));
        m_side->SendTurn();
        thinking += Clock::now() - start;
    }
    Clock::duration thinking{};

private:
    XGameData* m_side;
};

// A view that notes when it is first asked to animate.
class FirstCommandView : public X3DViewport {
public:
    FirstCommandView() { World = this; }
    void DoCommand(COMMAND_DATA*) override
    {
        if (first == Clock::time_point())
            first = Clock::now();
    }
    void ForceMouseMove() override {}
    int isAnyAnimationActive() override { return 0; }
    Clock::time_point first;
};

void ShowTurn(benchmark::State& state)
{
    long commands = 0;
    for (auto _ : state) {
        auto human = BuildSide(0, PT_HUMAN);
        auto computer = BuildSide(1, PT_AI);
        XGameData::bTurnMade = false;
        FirstCommandView* view = new FirstCommandView();
        XGameMain* screen = new XGameMain();
        screen->pGameData = human.get();
        screen->pAI_GameData = computer.get();
        auto* ai = new TimedComputer(computer.get());
        screen->pAI = ai;

        const Clock::time_point pressed = Clock::now();
        screen->onBeginEndTurn();
        commands += (long)human->turn_history->GetCommands().size();
        for (int frame = 0; frame < 10 && view->first == Clock::time_point(); ++frame)
            screen->onNoAnimation();
        const auto shown = view->first - pressed - ai->thinking;
        state.SetIterationTime(std::chrono::duration<double>(shown).count());

        screen->pGameData = nullptr;
        screen->Invalidate();
        view->Invalidate();
    }
    state.counters["commands"] = benchmark::Counter((double)commands, benchmark::Counter::kAvgIterations);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const bool found = chdir(ResourcesDir()) == 0;
    // The text tables: country names and the screen's texts.
    if (found)
        XWin::BaseInit();
    if (!found || !BuildSide(0, PT_HUMAN)->IsValid()) {
        std::printf("The scenario %s is not in %s: skipping the hand-over benchmark.\n", kScript,
                    ResourcesDir());
        return 0;
    }
    benchmark::RegisterBenchmark("screen/showturn", ShowTurn)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
