// Path searches and area fills on the larger sample map, for every movement
// class: the computer players' inner loop. Each benchmark cycles through a
// fixed set of start hexes; "allocs" counts heap allocations per search, so a
// fill that allocates shows up at once (a path or list result allocates only
// its own elements).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "game/rules/XLogicMap.h"
#include "game/rules/XMap.h"
#include "include/stream.h"

namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// These replace the global pair, so free() does match the malloc() above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

using namespace Windows;

namespace {

const char kMapName[] = "orvanth.map";
const int kSamples = 64;

struct Ability {
    UNIT_ABILITY ua;
    const char* name;
    int mp;     // movement per turn of a typical mover of the class
};

const Ability kAbilities[] = {
    {UA_LIGHT, "light", 10},       {UA_HEAVY, "heavy", 20}, {UA_AMPHIBIOUS, "amphibious", 30},
    {UA_NAVAL, "naval", 40},       {UA_FLY, "fly", 120},    {UA_HOP, "hop", 120},
    {UA_HOP2, "hop2", 120},
};

std::unique_ptr<XLogicMap> g_map;

const char* ResourcesDir()
{
    const char* env = std::getenv("KORVANE_RESOURCES");
    return env && *env ? env : KORVANE_BENCH_RESOURCES;
}

// The map file is read as the game reads it: from the resources folder.
bool LoadSampleMap(XLogicMap& map)
{
    if (chdir(ResourcesDir()) != 0)
        return false;
    XMap file;
    if (!file.Assign(kMapName))
        return false;
    XFileStream* stream = file.GetLogicMapStream();
    if (!stream)
        return false;
    const bool loaded = map.Load(stream);
    delete stream;
    return loaded;
}

// Hexes the class can stand on, sampled the same way on every run.
std::vector<XPOS> SampleHexes(UNIT_ABILITY ua, unsigned seed)
{
    std::vector<XPOS> standable;
    for (int y = 0; y < g_map->GetHeight(); ++y)
        for (int x = 0; x < g_map->GetWidth(); ++x)
            if (g_map->IsValidXY(x, y) && g_map->GetCostOfMoving(XPOS(x, y), ua) < IMPASSABLE_COST)
                standable.push_back(XPOS(x, y));
    std::vector<XPOS> sample;
    std::mt19937 random(seed);
    for (int i = 0; i < kSamples && !standable.empty(); ++i)
        sample.push_back(standable[random() % standable.size()]);
    return sample;
}

// Runs `search` on the sample starts in turn and reports allocations.
template <class Search>
void Measure(benchmark::State& state, const std::vector<XPOS>& starts, Search search)
{
    if (starts.empty()) {
        state.SkipWithError("no hex of the map suits this movement class");
        return;
    }
    search(starts[0], 0);   // sizes the scratch tables and the outputs
    size_t i = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        search(starts[i % starts.size()], i);
        ++i;
    }
    state.counters["allocs"] = benchmark::Counter(
        (double)(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}

// What the benchmarks of one movement class search with; kept until exit.
struct Inputs {
    std::vector<XPOS> starts;
    std::vector<XPOS> targets;
    myTable<bool> prohibited;   // nothing prohibited
    myTable<bool> goals;        // a dozen of the targets
};

std::vector<std::unique_ptr<Inputs>> g_inputs;

const Inputs& MakeInputs(UNIT_ABILITY ua)
{
    auto in = std::make_unique<Inputs>();
    in->starts = SampleHexes(ua, 1000 + ua);
    in->targets = SampleHexes(ua, 2000 + ua);
    in->prohibited.resize(g_map->GetWidth(), g_map->GetHeight());
    in->prohibited.fill(false);
    in->goals.resize(g_map->GetWidth(), g_map->GetHeight());
    in->goals.fill(false);
    for (size_t i = 0; i < in->targets.size() && i < 12; ++i)
        in->goals(in->targets[i].x, in->targets[i].y) = true;
    g_inputs.push_back(std::move(in));
    return *g_inputs.back();
}

void RegisterFor(const Ability& ab)
{
    const Inputs& in = MakeInputs(ab.ua);
    const UNIT_ABILITY ua = ab.ua;
    const int a = ab.mp;
    const std::string name = ab.name;

    const std::string target = "path/target/" + name;
    benchmark::RegisterBenchmark(target.c_str(), [&in, ua, a](benchmark::State& st) {
        myList<PandR> path;
        Measure(st, in.starts, [&](const XPOS& s, size_t i) {
            const XPOS& target = in.targets[i % in.targets.size()];
            benchmark::DoNotOptimize(
                g_map->GetOptimalPathAndCost(path, ua, s, target, a, 8 * a, in.prohibited, 0));
        });
    });
    const std::string goals = "path/goals/" + name;
    benchmark::RegisterBenchmark(goals.c_str(), [&in, ua, a](benchmark::State& st) {
        myList<PandR> path;
        Measure(st, in.starts, [&](const XPOS& s, size_t) {
            benchmark::DoNotOptimize(g_map->GetOptimalPathAndCost(
                path, ua, s, in.goals, a, 8 * a, in.prohibited, true, IMPASSABLE_COST));
        });
    });
    for (bool reverse : {false, true}) {
        const std::string fill = (reverse ? "fill/table-reverse/" : "fill/table/") + name;
        benchmark::RegisterBenchmark(fill.c_str(), [&in, ua, a, reverse](benchmark::State& st) {
            myTable<int> table;
            myList<XPOS> one{XPOS()};
            Measure(st, in.starts, [&](const XPOS& s, size_t) {
                one.front() = s;
                g_map->GetNearestAreas(table, ua, one, a, 3 * a, reverse, in.prohibited,
                                       IMPASSABLE_COST);
                benchmark::DoNotOptimize(table(s.x, s.y));
            });
        });
    }
    const std::string list = "fill/list/" + name;
    benchmark::RegisterBenchmark(list.c_str(), [&in, ua, a](benchmark::State& st) {
        myList<PandR> areas;
        myList<XPOS> one{XPOS()};
        Measure(st, in.starts, [&](const XPOS& s, size_t) {
            one.front() = s;
            g_map->GetNearestAreas(areas, ua, one, a, 3 * a, false, in.prohibited, false, true);
            benchmark::DoNotOptimize(areas.size());
        });
    });
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    g_map = std::make_unique<XLogicMap>();
    if (!LoadSampleMap(*g_map)) {
        std::printf("The sample map maps/%s is not in %s (build the korvane_maps target, or "
                    "set KORVANE_RESOURCES): skipping the path benchmarks.\n",
                    kMapName, ResourcesDir());
        return 0;
    }
    std::printf("Map %s: %d x %d\n", kMapName, g_map->GetWidth(), g_map->GetHeight());
    for (const Ability& ab : kAbilities)
        RegisterFor(ab);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
