// Frames per second drawing each sample map's planet at 800 x 600 on the
// machine's GL (llvmpipe here): the terrain patches through the world tree,
// the water's reflection pass, land-lighting shadows and the small map, with
// the camera circling the planet.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include "bench/EngineBenchFolder.h"
#include "engine/core/enDevice.h"
#include "engine/core/enEngine.h"
#include "engine/core/enMap.h"
#include "engine/core/enRenderer.h"
#include "engine/core/enWorld.h"
#include "engine/effects/enCamera.h"
#include "game/rules/XMap.h"
#include "include/stream.h"

using namespace Windows;

namespace {

const char* const MAPS[] = {"miravel.map", "orvanth.map", "kaldris.map"};
const int WARM_UP_FRAMES = 10;

enEngine* gEngine = nullptr;
std::string gLoaded;
std::unique_ptr<enMap> gMap;
std::unique_ptr<enWorld> gWorld;

// Stands in for the game screen: the world is the only window.
class PlanetClient : public enRenderClient {
public:
    bool isGameRunning() override { return true; }
    bool isMapLoaded() override { return true; }
    void updateCamera() override
    {
        angle += 0.02f;
        const float w = gMap->GetWorldWidth(), d = gMap->GetWorldDepth();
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
        r->DrawOriginalSmallMap(EN_SMALL_MAP_TEX_MAIN, gMap->pSkyTexture);
        r->DrawFeaturesOnSmallMap(EN_SMALL_MAP_TEX_MAIN, gMap.get(), nullptr, nullptr, nullptr);
    }
    enLightSource* getNearestSource(const D3DXVECTOR3&, float* distance) override
    {
        *distance = 1e10f;
        return nullptr;
    }
    void renderWorld() override { gWorld->Draw(1, 0.02f); }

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

bool loadMap(const char* name)
{
    if (gLoaded == name)
        return true;
    gEngine->pMap = nullptr;
    gWorld.reset();
    gMap.reset();
    gLoaded.clear();
    XMap file;
    if (!file.Assign(name))
        return false;
    std::unique_ptr<XFileStream> stream(file.GetPhysicMapStream());
    gMap = std::make_unique<enMap>();
    if (!stream || gMap->Load(stream.get()) != 0)
        return false;
    gEngine->pMap = gMap.get();
    if (gEngine->pSun)
        gMap->GetSun(gEngine->pSun);
    gWorld = std::make_unique<enWorld>();
    gWorld->initializeTree(gMap.get());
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
    gEngine->pRenderer->setShadowsLevel(shadowsLevel, 1);
    // Untimed: the first frames make the GL's shader variants.
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        gEngine->pRenderer->renderFrame();
    uint32_t* stats = gEngine->pDevice->Stats;
    const uint32_t draws = stats[enDevice::STAT_INDEXED_DRAWS], triangles = stats[enDevice::STAT_PRIMITIVES];
    const double cpuAtStart = processCpuMs();
    for (auto _ : state)
        gEngine->pRenderer->renderFrame();
    // The GL's own threads finish the last frame inside the counted time.
    glFinish();
    const double cpu = processCpuMs() - cpuAtStart;
    const double frames = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["patches"] = double(gMap->GetPatchesAcross() * gMap->GetPatchesDown());
    state.counters["draws"] = double(stats[enDevice::STAT_INDEXED_DRAWS] - draws) / frames;
    state.counters["triangles"] = double(stats[enDevice::STAT_PRIMITIVES] - triangles) / frames;
    state.counters["all_cpu_ms"] = cpu / frames;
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
    gEngine->pMap = nullptr;
    gWorld.reset();
    gMap.reset();
    gEngine->grCleanup();
    delete gEngine;
    return 0;
}
