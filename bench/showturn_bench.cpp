// The computer's turn shown on the game screen, on the western front
// against the first computer player, with the real 3-D view at 800 x 600 on
// the machine's GL (llvmpipe here) under the toolkit's root window and the
// game screen's parts linked as the program links them. The human side
// ends its first turn through the end-of-turn path (onBeginEndTurn: the
// autosave, the end commands, the hand-over with the computer's whole turn,
// the wait for animations, the reply read back); the engine's own frame
// loop then runs the movement display to its end. Measured: the time from
// the end of the turn to the first command of the reply the view animates,
// less the computer player's own thinking, and the frames per wall-clock
// second while the reply is shown, at the playing speed of the argument.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/EngineBenchFolder.h"
#include "bench/WesternFrontOnScreen.h"
#include "engine/core/framework/enEngine.h"
#include "game/ai/XAITemplate.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "include/enVuzazuProfile.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "ui/XLocalButton.h"
#include "ui/XStdDialog.h"
#include "ui/XWin.h"

using namespace Windows;
using Clock = std::chrono::steady_clock;

namespace {

// Wall-clock bound of one shown turn.
const double SHOW_LIMIT_S = 120.0;

enEngine* gEngine = nullptr;
XGameMain* gGame = nullptr;

// The computer player as the game made it, its MakeMove timed.
class TimedPlayer : public XAITemplate {
public:
    explicit TimedPlayer(XAITemplate* player) : m_player(player) {}
    ~TimedPlayer() override { delete m_player; }
    void MakeMove() override
    {
        const Clock::time_point start = Clock::now();
        m_player->MakeMove();
        thinking += Clock::now() - start;
    }
    void ShowInfo() const override { m_player->ShowInfo(); }
    void Load(XStream& s) override { m_player->Load(s); }
    void Save(XStream& s) override { m_player->Save(s); }
    Clock::duration thinking{};

private:
    XAITemplate* m_player;
};

// The real view; notes when it is first asked to animate a command.
class NotingView : public X3DViewport {
public:
    void DoCommand(COMMAND_DATA* data) override
    {
        if (noting && first == Clock::time_point())
            first = Clock::now();
        X3DViewport::DoCommand(data);
    }
    bool noting = false;
    Clock::time_point first;
};

NotingView* gView = nullptr;

// Runs in every frame pass of the engine's loop (also in the screen's own
// modal loops): ends the turn on its first frame, then counts the frames
// of each wall-clock second from the first animated command on, and ends
// the loop once the reply has been shown.
class Driver : public XWin {
public:
    int Run() override
    {
        // Every loop the end finds itself in is left, the screen's own too.
        if (done) {
            XWin::BreakLoop();
            return 0;
        }
        // A tip of the shown turn is answered as Enter does, once drawn.
        if (!XWin::exclusive.empty()) {
            auto* dialog = dynamic_cast<XStdDialog*>(XWin::exclusive.front().get());
            if (dialog && dialog == lastDialog) {
                ++answered;
                for (auto& b : dialog->lstButtons)
                    if (b.id == dialog->pInfo->enterButton) {
                        b.button->bClickedOver = true;
                        dialog->onButtonPressed();
                    }
            }
            lastDialog = dialog;
        }
        const Clock::time_point now = Clock::now();
        if (!started) {
            started = true;

            pressed = now;
            gGame->onBeginEndTurn();
            // The human side's own end commands reach the view too; the
            // reply's are replayed only after the hand-over.
            gView->noting = true;
            reply = (long)gGame->pGameData->turn_history->GetCommands().size();
            ended = true;
            return 0;
        }
        if (gView->first != Clock::time_point()) {
            if (second == Clock::time_point())
                second = gView->first;
            ++frames;
            ++inSecond;
            if (now - second >= std::chrono::seconds(1)) {
                perSecond.push_back(inSecond);
                inSecond = 0;
                second += std::chrono::seconds(1);
            }
        }
        XGameData* side = gGame->pGameData;
        const bool shown = ended && side && side->game_phase != GPH_SHOW_MOVEMENT &&
                           side->game_phase != GPH_END_TURN && !side->turn_history->CanRedo();
        if (shown || std::chrono::duration<double>(now - pressed).count() > SHOW_LIMIT_S) {
            complete = shown;
            done = true;
            // The next turn stays where it is.
            XGameMain::isExitingFromGame = 1;
            XWin::BreakLoop();
        }
        return 0;
    }
    XStdDialog* lastDialog = nullptr;
    int answered = 0;
    bool started = false;
    bool ended = false;
    bool done = false;
    bool complete = false;
    Clock::time_point pressed;
    Clock::time_point second;
    long frames = 0;
    long reply = 0;
    int inSecond = 0;
    std::vector<int> perSecond;
};

void ShowTurn(benchmark::State& state)
{
    const float speed = float(state.range(0));
    enVuzazuProfile::WriteFloat("misc", "combat_speed", speed);
    std::vector<double> handovers;
    std::vector<int> perSecond;
    long frames = 0;
    long commands = 0;
    long dialogs = 0;
    bool complete = true;
    for (auto _ : state) {
        state.PauseTiming();
        XGameMain::isExitingFromGame = 0;
        if (!setUpWesternFront(gGame)) {
            state.SkipWithError("the western front cannot be set up");
            return;
        }
        XWin::main->Add(gGame, false);
        XWin::ChangeFocus(gGame);
        auto* player = new TimedPlayer(gGame->pAI);
        gGame->pAI = player;
        gView->noting = false;
        gView->first = Clock::time_point();
        auto* driver = new Driver();
        state.ResumeTiming();
        gEngine->MainLoop();
        state.PauseTiming();
        complete = complete && driver->complete;
        handovers.push_back(
            std::chrono::duration<double, std::milli>(gView->first - driver->pressed - player->thinking).count());
        perSecond.insert(perSecond.end(), driver->perSecond.begin(), driver->perSecond.end());
        frames += driver->frames;
        dialogs += driver->answered;
        commands += driver->reply;
        driver->Invalidate();
        XGameMain::isExitingFromGame = 0;
        state.ResumeTiming();
    }
    std::sort(handovers.begin(), handovers.end());
    std::sort(perSecond.begin(), perSecond.end());
    state.counters["handover_ms"] = handovers.empty() ? 0.0 : handovers[handovers.size() / 2];
    state.counters["fps_median"] = perSecond.empty() ? 0.0 : double(perSecond[perSecond.size() / 2]);
    state.counters["fps_slowest_second"] = perSecond.empty() ? 0.0 : double(perSecond.front());
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["commands"] = benchmark::Counter(double(commands), benchmark::Counter::kAvgIterations);
    state.counters["dialogs"] = benchmark::Counter(double(dialogs), benchmark::Counter::kAvgIterations);
    state.counters["shown"] = complete ? 1.0 : 0.0;
    // Also at once: a run bounded from outside loses what stdout holds.
    std::fprintf(stderr, "showturn speed %g: handover %.1f ms, fps median %g, slowest %g, %ld frames, %ld commands, "
                         "%ld dialogs, shown %d\n",
                 double(speed), state.counters["handover_ms"].value, state.counters["fps_median"].value,
                 state.counters["fps_slowest_second"].value, frames, commands, dialogs, complete ? 1 : 0);
}

} // namespace

int main(int argc, char** argv)
{
    EngineBenchFolder folder("korvane_showturn_bench", {"data", "maps", "scenarios", "local"});
    if (!folder.ok())
        return 1;
    gEngine = new enEngine();
    if (gEngine->Initialize() != 0 || !gEngine->pEffectsFactory) {
        std::fprintf(stderr, "engine not ready\n");
        return 1;
    }
    gEngine->bRunning = 1;
    gEngine->bActive = 1;
    XWin::BaseInit();
    XLocalButton::BaseInit();
    XWin::Init();
    XWin::InstallGUI();
    const XRect screen{0, 0, 800, 600};
    XWin* root = new XWin(&screen);
    XWin::main = root;
    intrusive_ptr_release(root);
    gView = new NotingView();
    gView->rect = screen;
    X3DViewport::World = gView;
    root->Add(gView, true);
    benchmark::RegisterBenchmark("screen/showturn", ShowTurn)
        ->Arg(1)
        ->Arg(3)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    dropScreenGame(gGame);
    X3DViewport::World = nullptr;
    gView->Invalidate();
    XWin::UninstallGUI();
    gEngine->grCleanup();
    delete gEngine;
    return 0;
}
