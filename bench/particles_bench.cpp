// The particle systems' update without drawing: one system of a definition
// run into its steady state, then timed frame by frame at 60 frames a
// second. "per_particle" is the update's time over the particles alive.

#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/framework/enEngine.h"
#include "engine/effects/enEffectDefinitionTable.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"

using namespace Windows;

namespace {

const float FRAME = 1.0f / 60.0f;

void BM_ParticleUpdate(benchmark::State& state)
{
    const int type = int(state.range(0));
    enEngine engine;   // no device: the system updates, draws nothing
    enEffectDefinitionTable table;
    FillEffectDefinitions(table);
    std::srand(5);
    std::unique_ptr<enSimpleParticleSystemEffect, void (*)(enSimpleParticleSystemEffect*)> system(
        new enSimpleParticleSystemEffect(), [](enSimpleParticleSystemEffect* s) { intrusive_ptr_release(s); });
    system->Initialize(&table.get(type)->ParticleEmitter.get());
    auto alive = [&] {
        uint32_t n = 0;
        for (uint32_t k = 0; k < system->Emitter.layerCount; ++k)
            n += system->countAlive(k);
        return n;
    };
    for (int i = 0; i < 600; ++i)
        system->apiUpdate(FRAME);
    // The steady count, measured apart from the timed updates.
    double average = 0.0;
    for (int i = 0; i < 120; ++i) {
        system->apiUpdate(FRAME);
        average += alive() / 120.0;
    }
    for (auto _ : state)
        system->apiUpdate(FRAME);
    state.counters["alive"] = average;
    // Seconds of update per living particle, shown in nanoseconds.
    state.counters["per_particle"] = benchmark::Counter(average * double(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// Snow (type 411), a dense smoke trail (21), rising smoke with sparks (4),
// flame thrower (267), a burning unit's smoke column (130).
BENCHMARK(BM_ParticleUpdate)->Arg(411)->Arg(21)->Arg(4)->Arg(267)->Arg(130)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
