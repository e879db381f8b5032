// Frames per second drawing each sample map's planet at 800 x 600 on the
// machine's GL (llvmpipe here), set up by the game's 3-D view: the terrain
// patches through the world tree, the water surfaces with their reflection
// pass, the sky, land-lighting shadows and the small map, with the camera
// circling the planet.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include "bench/EngineBenchFolder.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/render/enRenderer.h"
#include "engine/effects/enCamera.h"
#include "screens/game/X3DViewport.h"

using namespace Windows;

namespace {

const char* const MAPS[] = {"miravel.map", "orvanth.map", "kaldris.map"};
const int WARM_UP_FRAMES = 10;

enEngine* gEngine = nullptr;
std::string gLoaded;
std::unique_ptr<X3DViewport> gView;

// Stands in for the game screen: the 3-D view is the only window.
class PlanetClient : public enRenderClient {
public:
    bool isGameRunning() override { return true; }
    bool isMapLoaded() override { return true; }
    void updateCamera() override
    {
        angle += 0.02f;
        const float w = gView->pMap->GetWorldWidth(), d = gView->pMap->GetWorldDepth();
        const D3DXVECTOR3 at(w / 2 + w / 4 * std::cos(angle), 0, -d / 2 + d / 4 * std::sin(angle));
        const D3DXVECTOR3 eye(at.x - 300 * std::cos(angle), 450, at.z - 300 * std::sin(angle)), up(0, 1, 0);
        D3DXMATRIX view, placement;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixInverse(&placement, nullptr, &view);
        gEngine->pMainCamera->setLocalTransform(&placement);
    }
    void drawWindows() override
    {
        renderWorld();
        enRenderer* r = gEngine->pRenderer;
        r->DrawOriginalSmallMap(EN_SMALL_MAP_TEX_MAIN, gView->pMap->pSkyTexture);
        r->DrawFeaturesOnSmallMap(EN_SMALL_MAP_TEX_MAIN, gView->pMap, nullptr, nullptr, nullptr);
    }
    enLightSource* getNearestSource(const D3DXVECTOR3&, float* distance) override
    {
        *distance = 1e10f;
        return nullptr;
    }
    void renderWorld() override { gView->renderWorld(1); }

    float angle = 0.0f;
};

PlanetClient gClient;

// CPU time of every thread of the process, the GL's included.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The view installs itself as the renderer's client; the bench's client,
// which moves the camera, takes its place.
bool loadMap(const char* name)
{
    if (gLoaded == name)
        return true;
    gLoaded.clear();
    gView = std::make_unique<X3DViewport>();
    std::string map(name);
    gView->Load(map.data());
    enRenderer::Client = &gClient;
    if (!gView->pMap || !gView->pWorld)
        return false;
    gLoaded = name;
    return true;
}

void BM_PlanetFrame(benchmark::State& state, const char* map, int shadowsLevel)
{
    if (!loadMap(map)) {
        state.SkipWithError((std::string("map not ready: ") + map).c_str());
        return;
    }
    gClient.angle = 0.0f;
    gEngine->Params.WaterShading = 1;
    // The surfaces were made with the start's setting.
    gEngine->applyWaterType();
    gEngine->pRenderer->setShadowsLevel(shadowsLevel, 1);
    // Untimed: the first frames make the GL's shader variants.
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        gEngine->pRenderer->renderFrame();
    uint32_t* stats = gEngine->pDevice->Stats;
    const uint32_t draws = stats[enDevice::STAT_INDEXED_DRAWS], triangles = stats[enDevice::STAT_PRIMITIVES];
    const double cpuAtStart = processCpuMs();
    const uint64_t writes = gEngine->pRenderer->nMergedWrites;
    for (auto _ : state)
        gEngine->pRenderer->renderFrame();
    // The GL's own threads finish the last frame inside the counted time.
    glFinish();
    const double cpu = processCpuMs() - cpuAtStart;
    const double frames = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["patches"] = double(gView->pMap->GetPatchesAcross() * gView->pMap->GetPatchesDown());
    state.counters["draws"] = double(stats[enDevice::STAT_INDEXED_DRAWS] - draws) / frames;
    state.counters["triangles"] = double(stats[enDevice::STAT_PRIMITIVES] - triangles) / frames;
    state.counters["all_cpu_ms"] = cpu / frames;
    state.counters["merged_writes"] = double(gEngine->pRenderer->nMergedWrites - writes) / frames;
}

void registerFrames()
{
    for (const char* map : MAPS) {
        const std::string name = std::string(map).substr(0, std::string(map).find('.'));
        for (int level : {1, 4})
            benchmark::RegisterBenchmark(("planet/" + name + "/shadows:" + std::to_string(level)).c_str(),
                                         BM_PlanetFrame, map, level)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv)
{
    EngineBenchFolder folder("korvane_planet_bench", {"data", "maps"});
    if (!folder.ok())
        return 1;
    gEngine = new enEngine();
    if (gEngine->Initialize() != 0) {
        std::fprintf(stderr, "engine not ready\n");
        return 1;
    }
    enRenderer::Client = &gClient;
    registerFrames();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    enRenderer::Client = nullptr;
    gView.reset();
    gEngine->grCleanup();
    delete gEngine;
    return 0;
}
