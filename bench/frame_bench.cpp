// The engine's frame at 800 x 600 on the machine's GL (llvmpipe here): the
// time from start to the first frame with the script and effect tables
// filled, then frames per second of an empty
// scene and of N screen quads drawn through the device owner each frame.

#include <chrono>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/EngineBenchFolder.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/effects/enEffectDefinitionTable.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/scene/enScriptSet.h"
#include "engine/scene/enTransform.h"

using namespace Windows;

namespace {

enEngine* gEngine = nullptr;

struct ScreenVertex {
    float x, y, z, rhw;
    DWORD colour;
};

// N quads of 32 x 32 pixels in rows, two triangles each.
std::vector<ScreenVertex> quads(int n)
{
    std::vector<ScreenVertex> v;
    for (int i = 0; i < n; ++i) {
        float x = float((i * 37) % 768), y = float((i * 53) % 568);
        DWORD c = 0xFF000000u | DWORD(i * 2654435761u >> 8);
        ScreenVertex a{x, y, 0.5f, 1, c}, b{x + 32, y, 0.5f, 1, c}, d{x, y + 32, 0.5f, 1, c},
            e{x + 32, y + 32, 0.5f, 1, c};
        v.insert(v.end(), {a, b, d, b, e, d});
    }
    return v;
}

void frame(const std::vector<ScreenVertex>& vertices)
{
    enDevice* device = gEngine->pDevice;
    IDirect3DDevice8* d3d = device->GetDevice();
    device->apiBeginScene();
    device->apiClear();
    if (!vertices.empty()) {
        device->apiApplyMaterial(1);
        device->apiSetVertexShaderLegacy(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        device->apiDrawPrimitiveUP(D3DPT_TRIANGLELIST, uint32_t(vertices.size() / 3), vertices.data(),
                                   sizeof(ScreenVertex));
    }
    d3d->EndScene();
    d3d->Present(nullptr, nullptr, nullptr, nullptr);
}

void BM_EmptyFrame(benchmark::State& state)
{
    for (auto _ : state)
        gEngine->Render();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFrame)->Name("frame/empty")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuadFrame(benchmark::State& state)
{
    std::vector<ScreenVertex> vertices = quads(int(state.range(0)));
    for (auto _ : state)
        frame(vertices);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuadFrame)->Name("frame/quads")->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    EngineBenchFolder folder("korvane_frame_bench", {"data"});
    if (!folder.ok())
        return 1;
    auto start = std::chrono::steady_clock::now();
    const std::clock_t startCpu = std::clock();
    gEngine = new enEngine();
    if (gEngine->Initialize() != 0)
        return 1;
    gEngine->Render();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // All the process's threads, the GL driver's among them.
    const double cpuMs = double(std::clock() - startCpu) * 1000.0 / CLOCKS_PER_SEC;
    // The engine's start fills the script table and the effect definitions
    // before the first frame; the figure counts only with both filled.
    int scripts = 0;
    for (const enScriptSet& set : enTransform::ScriptSets)
        for (const enSimpleScript* script : set.Scripts)
            scripts += script != nullptr;
    int types = 0;
    if (gEngine->pEffectsFactory) {
        const enEffectDefinitionTable& table = gEngine->pEffectsFactory->Table;
        for (int type = 0; type < enEffectDefinitionTable::TYPE_COUNT; ++type)
            types += table.getClassType(type) != table.getDefault().ClassType;
    }
    std::printf("start to first frame: %.0f ms, processor time %.0f ms (tables filled: %d scripts, %d effect types)\n",
                ms, cpuMs, scripts, types);
    if (scripts == 0 || types == 0) {
        std::fprintf(stderr, "the engine started without its tables\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gEngine->grCleanup();
    delete gEngine;
    return 0;
}
