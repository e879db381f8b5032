// The game screen's hover with the real 3-D view at 800 x 600 on the
// machine's GL (llvmpipe here), on the western front against the first
// computer player: a unit of the player selected in the combat phase, its
// movement and fire ranges shown, and the hover (OnMouseMove: panels,
// cursor, attacker marks) walked over a grid of hexes of the map.

#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/EngineBenchFolder.h"
#include "bench/WesternFrontOnScreen.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "ui/XWin.h"

using namespace Windows;

namespace {

enEngine* gEngine = nullptr;
XGameMain* gGame = nullptr;

// The hover over a walk of hexes with a unit of the player selected, its
// movement and fire ranges shown.
void Hover(benchmark::State& state)
{
    if (!setUpWesternFront(gGame)) {
        state.SkipWithError("the western front cannot be set up");
        return;
    }
    XGameData& side = *gGame->pGameData;
    side.game_phase = GPH_COMBAT;
    myList<XUnit*> mine;
    side.GetMyUnits(mine);
    if (mine.empty()) {
        state.SkipWithError("no unit to select");
        return;
    }
    gGame->SelectUnit((unsigned)mine.front()->GetID());
    if (gGame->nSelectedUnit == 0) {
        state.SkipWithError("the unit was not selected");
        return;
    }
    for (int i = 0; i < 30; ++i)
        gEngine->pRenderer->renderFrame();
    const XLogicMap& map = *side.logic_map;
    std::vector<XPOS> walk;
    for (int y = 0; y < map.GetHeight(); y += 3)
        for (int x = y % 2; x < map.GetWidth(); x += 4)
            walk.push_back(XPOS(x, y));
    size_t i = 0;
    for (auto _ : state) {
        const XPOS p = walk[i++ % walk.size()];
        benchmark::DoNotOptimize(gGame->OnMouseMove(p.x, p.y));
    }
}

} // namespace

int main(int argc, char** argv)
{
    EngineBenchFolder folder("korvane_screen_hover_bench", {"data", "maps", "scenarios", "local"});
    if (!folder.ok())
        return 1;
    gEngine = new enEngine();
    if (gEngine->Initialize() != 0 || !gEngine->pEffectsFactory) {
        std::fprintf(stderr, "engine not ready\n");
        return 1;
    }
    gEngine->bRunning = 1;
    gEngine->bActive = 1;
    // The toolkit as the program runs it, the view under its root.
    XWin::BaseInit();
    XWin::Init();
    XWin::InstallGUI();
    const XRect screen{0, 0, 800, 600};
    XWin* root = new XWin(&screen);
    XWin::main = root;
    intrusive_ptr_release(root);
    auto* view = new X3DViewport();
    view->rect = screen;
    X3DViewport::World = view;
    root->Add(view, true);
    benchmark::RegisterBenchmark("screen/hover", Hover)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    dropScreenGame(gGame);
    X3DViewport::World = nullptr;
    view->Invalidate();
    XWin::UninstallGUI();
    gEngine->grCleanup();
    delete gEngine;
    return 0;
}
