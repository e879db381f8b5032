// Filling the compiled-in tables at start-up: the effect definition table
// (made and filled as the effects factory does) and, once it has rows, the
// script table.

#include <memory>

#include <benchmark/benchmark.h>

#include "engine/effects/enEffectDefinitionTable.h"

using namespace Windows;

namespace {

void BM_SceneTables(benchmark::State& state)
{
    for (auto _ : state) {
        auto table = std::make_unique<enEffectDefinitionTable>();
        FillEffectDefinitions(*table);
        benchmark::DoNotOptimize(table->Types.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

// The first fill of the process, on memory not touched before, as at the
// game's start; then the steady figure.
BENCHMARK(BM_SceneTables)->Name("scene/tables/first")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneTables)->Name("scene/tables")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
