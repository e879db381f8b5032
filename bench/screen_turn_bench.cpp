// The game screen at 800 x 600 on the machine's GL (llvmpipe here): setting
// the western-front scenario up on screen (both sides made by the game
// maker, the map shown, SetupGame with the first computer player), and the
// frames per second while a scripted turn of the player's side (a
// disclosure with a purchase and its set-up, two moves, a shot, a unit
// boarding its transport) goes through AddToHistory and is animated to its
// end. The frame figures are per wall-clock second: the median second and
// the slowest.

#include <algorithm>
#include <cstdio>
#include <vector>

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include "bench/EngineBenchFolder.h"
#include "bench/WesternFrontOnScreen.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "game/rules/XCommands_combat.h"
#include "game/rules/XCommands_move.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XGameData.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"

using namespace Windows;

namespace {

const int SETTLE_FRAME_LIMIT = 30 * 60;

enEngine* gEngine = nullptr;
XGameMain* gGame = nullptr;

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_SetUp(benchmark::State& state)
{
    for (auto _ : state)
        if (!setUpWesternFront(gGame)) {
            state.SkipWithError("the western front cannot be set up");
            return;
        }
}

// Frames until the view rests; each frame's wall second is counted.
struct FrameCount {
    std::vector<int> perSecond;
    int inSecond = 0;
    double secondStart = 0.0;
    long frames = 0;

    void frame()
    {
        gEngine->pRenderer->renderFrame();
        ++frames;
        ++inSecond;
        if (nowMs() - secondStart >= 1000.0) {
            perSecond.push_back(inSecond);
            inSecond = 0;
            secondStart += 1000.0;
        }
    }
    bool settle()
    {
        for (int i = 0; i < SETTLE_FRAME_LIMIT; ++i) {
            if (!X3DViewport::World->isAnyAnimationActive())
                return true;
            frame();
        }
        return false;
    }
};

void BM_Turn(benchmark::State& state)
{
    FrameCount count;
    bool rested = true;
    for (auto _ : state) {
        state.PauseTiming();
        if (!setUpWesternFront(gGame)) {
            state.SkipWithError("the western front cannot be set up");
            return;
        }
        XGameData* side = gGame->pGameData;
        count.secondStart = nowMs();
        rested = count.settle();
        state.ResumeTiming();
        side->DiscloseCountry(3);
        XBasicCmd* const turn[] = {
            new XSetupCmd(U_LBOT, 3, 17, 25, GPH_DISCLOSE, -1), new XMoveCmd(4097, 14, 30, 13, 29),
            new XMoveCmd(4098, 16, 30, 15, 29), new XFireCmd(2, 4101), new XLoadCmd(4103, 4104),
        };
        for (XBasicCmd* cmd : turn) {
            gGame->AddToHistory(cmd);
            rested = count.settle() && rested;
        }
        glFinish();
    }
    std::vector<int> sorted = count.perSecond;
    std::sort(sorted.begin(), sorted.end());
    state.counters["frames"] = double(count.frames);
    state.counters["rested"] = rested ? 1.0 : 0.0;
    state.counters["fps_median"] = sorted.empty() ? 0.0 : double(sorted[sorted.size() / 2]);
    state.counters["fps_slowest_second"] = sorted.empty() ? 0.0 : double(sorted.front());
}

} // namespace

int main(int argc, char** argv)
{
    EngineBenchFolder folder("korvane_screen_turn_bench", {"data", "maps", "scenarios", "local"});
    if (!folder.ok())
        return 1;
    gEngine = new enEngine();
    if (gEngine->Initialize() != 0 || !gEngine->pEffectsFactory) {
        std::fprintf(stderr, "engine not ready\n");
        return 1;
    }
    gEngine->bRunning = 1;
    X3DViewport::World = new X3DViewport();
    benchmark::RegisterBenchmark("screen/turn/setup", BM_SetUp)->Iterations(3)->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("screen/turn", BM_Turn)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    dropScreenGame(gGame);
    X3DViewport* view = X3DViewport::World;
    X3DViewport::World = nullptr;
    view->Invalidate();
    gEngine->grCleanup();
    delete gEngine;
    return 0;
}
