// The hex under the mouse with its highlight, as the game screen's 3-D view
// answers a mouse move: the pick ray through the cursor to the ground and
// the nearest unit model on it, the hex, and the highlight laid over that
// hex in place of the last one. Headless: the view of "orvanth.map" (the
// western front's) with 120 city models standing on it, the main camera
// looking down over the middle at the game's angle, the cursor walking over
// a grid of screen points.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <string>

#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enSimpleEffectsContainerData.h"
#include "game/rules/XRulesDisplay.h"
#include "screens/game/X3DViewport.h"

using namespace Windows;

namespace {

const char kMap[] = "orvanth.map";
constexpr int WIDTH = 800, HEIGHT = 600;
constexpr int CITY_MODEL = 148;
constexpr int MODELS = 120;

const char* ResourcesDir()
{
    const char* env = std::getenv("KORVANE_RESOURCES");
    return env && *env ? env : KORVANE_BENCH_RESOURCES;
}

struct Scene {
    Scene()
    {
        engine.pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine.pResourceManager = new enResourceManager();
        engine.pEffectsFactory = new enEffectsFactory();
        engine.pSun = new enSceneDescription{};
        engine.pMainCamera = new enCamera();
        const D3DVIEWPORT8 port{0, 0, WIDTH, HEIGHT, 0.0f, 1.0f};
        engine.pMainCamera->apiSetViewPort(&port, 1.0f, 10.0f, 10000.0f);
        X3DViewport::World = &view;
        char name[sizeof kMap];
        std::snprintf(name, sizeof name, "%s", kMap);
        view.Load(name);
        if (!view.pMap)
            return;
        // City models in a spread over the map, set up as the rules do.
        const int across = int(view.pMap->nWidth), down = int(view.pMap->nHeight);
        for (int i = 0; i < MODELS; ++i) {
            COMMAND_DATA setup;
            setup.nCommand = 3;
            setup.nExecutor = unsigned(1000 + i);
            setup.nParam = CITY_MODEL;
            setup.pos = XPOS((i * 7) % across, ((i * 13) % down) & ~1);
            setup.pos2 = XPOS(setup.pos.x + 1, setup.pos.y);
            view.DoCommand(&setup);
        }
        // Over the middle, 450 up, pitched down as the game's camera is.
        D3DXMATRIX m;
        D3DXMatrixRotationYawPitchRoll(&m, -0.645f, 0.96f, 0.0f);
        m._41 = view.pMap->GetWorldWidth() * 0.5f;
        m._42 = 450.0f;
        m._43 = -view.pMap->GetWorldDepth() * 0.5f;
        engine.pMainCamera->pureSetLocalTransform(&m);
    }
    ~Scene()
    {
        view.Unload();
        X3DViewport::World = nullptr;
        SAFE_RELEASE(engine.pMainCamera);
        SAFE_DELETE(engine.pEffectsFactory);
        SAFE_DELETE(engine.pResourceManager);
        SAFE_DELETE(engine.pFileSystemManager);
    }

    enEngine engine;
    X3DViewport view;
};

void BM_HexUnderTheMouseWithItsHighlight(benchmark::State& state)
{
    Scene scene;
    if (!scene.view.pMap) {
        state.SkipWithError("the map could not be loaded");
        return;
    }
    const std::list<enSimpleEffectsContainerData> none;
    std::list<enSimpleEffectsContainerData> one(1);
    const int across = int(scene.view.pMap->nWidth), down = int(scene.view.pMap->nHeight);
    int step = 0;
    long units = 0;
    for (auto _ : state) {
        const int x = 40 + (step * 37) % (WIDTH - 80), y = 40 + (step * 23) % (HEIGHT - 80);
        ++step;
        XPOS hex;
        unsigned long uid = 0;
        scene.view.PickHex(x, y, X3DViewport::PickButton::Hover, &hex, &uid);
        units += uid != 0;
        // As the game screen does: only a hex of the map is highlighted.
        scene.view.setMoveHighLight(&none);
        if (hex.x >= 0 && hex.y >= 0 && hex.x < across && hex.y < down) {
            scene.view.pMap->LogicToWorld(one.front().Position, hex);
            scene.view.setMoveHighLight(&one);
        }
    }
    state.counters["unit_hits"] = benchmark::Counter(double(units), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HexUnderTheMouseWithItsHighlight)->Name("screen/hex_under_mouse")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (chdir(ResourcesDir()) != 0 || access((std::string("maps/") + kMap).c_str(), R_OK) != 0) {
        std::printf("no %s under %s: nothing measured\n", kMap, ResourcesDir());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
