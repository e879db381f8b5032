// Path searches and area fills on the larger sample map and on two larger
// maps tiled from it, for every movement class: the computer players' inner
// loop, beside a plain Dijkstra on the same map (checked against the rules'
// answers before anything is measured). Each benchmark cycles through a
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

#include "PlainDijkstra.h"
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

std::unique_ptr<XLogicMap> g_sample;
// The map the benchmarks being registered search, and its name.
XLogicMap* g_map = nullptr;
std::vector<std::unique_ptr<XLogicMap>> g_maps;
std::vector<std::unique_ptr<korvane_bench::PlainDijkstra>> g_plain;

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

void RegisterFor(const Ability& ab, const std::string& mapName)
{
    const Inputs& in = MakeInputs(ab.ua);
    const UNIT_ABILITY ua = ab.ua;
    const int a = ab.mp;
    const std::string name = ab.name + std::string("/") + mapName;
    XLogicMap* map = g_map;
    korvane_bench::PlainDijkstra* plain = g_plain.back().get();

    const std::string target = "path/target/" + name;
    benchmark::RegisterBenchmark(target.c_str(), [&in, ua, a, map](benchmark::State& st) {
        myList<PandR> path;
        Measure(st, in.starts, [&](const XPOS& s, size_t i) {
            const XPOS& target = in.targets[i % in.targets.size()];
            benchmark::DoNotOptimize(
                map->GetOptimalPathAndCost(path, ua, s, target, a, 8 * a, in.prohibited, 0));
        });
    });
    const std::string plainTarget = "plain/target/" + name;
    benchmark::RegisterBenchmark(plainTarget.c_str(), [&in, ua, a, plain](benchmark::State& st) {
        Measure(st, in.starts, [&](const XPOS& s, size_t i) {
            const XPOS& target = in.targets[i % in.targets.size()];
            benchmark::DoNotOptimize(plain->PathCost(ua, s, target, a, 8 * a));
        });
    });
    const std::string goals = "path/goals/" + name;
    benchmark::RegisterBenchmark(goals.c_str(), [&in, ua, a, map](benchmark::State& st) {
        myList<PandR> path;
        Measure(st, in.starts, [&](const XPOS& s, size_t) {
            benchmark::DoNotOptimize(map->GetOptimalPathAndCost(
                path, ua, s, in.goals, a, 8 * a, in.prohibited, true, IMPASSABLE_COST));
        });
    });
    for (bool reverse : {false, true}) {
        const std::string fill = (reverse ? "fill/table-reverse/" : "fill/table/") + name;
        benchmark::RegisterBenchmark(
            fill.c_str(), [&in, ua, a, reverse, map](benchmark::State& st) {
                myTable<int> table;
                myList<XPOS> one{XPOS()};
                Measure(st, in.starts, [&](const XPOS& s, size_t) {
                    one.front() = s;
                    map->GetNearestAreas(table, ua, one, a, 3 * a, reverse, in.prohibited,
                                         IMPASSABLE_COST);
                    benchmark::DoNotOptimize(table(s.x, s.y));
                });
            });
        const std::string plainFill = (reverse ? "plain/fill-reverse/" : "plain/fill/") + name;
        benchmark::RegisterBenchmark(
            plainFill.c_str(), [&in, ua, a, reverse, plain](benchmark::State& st) {
                Measure(st, in.starts, [&](const XPOS& s, size_t) {
                    benchmark::DoNotOptimize(plain->Fill(ua, s, a, 3 * a, reverse).size());
                });
            });
    }
    const std::string list = "fill/list/" + name;
    benchmark::RegisterBenchmark(list.c_str(), [&in, ua, a, map](benchmark::State& st) {
        myList<PandR> areas;
        myList<XPOS> one{XPOS()};
        Measure(st, in.starts, [&](const XPOS& s, size_t) {
            one.front() = s;
            map->GetNearestAreas(areas, ua, one, a, 3 * a, false, in.prohibited, false, true);
            benchmark::DoNotOptimize(areas.size());
        });
    });
}

// The rules and the plain search agree on every cost of every sample: the
// forward and reverse table fills hex by hex, and the path to each target.
int CheckAgainstPlain(const Ability& ab, const Inputs& in, korvane_bench::PlainDijkstra& plain)
{
    int wrong = 0;
    myTable<int> table;
    myList<PandR> path;
    myList<XPOS> one{XPOS()};
    const int a = ab.mp;
    for (size_t i = 0; i < in.starts.size(); ++i) {
        const XPOS s = in.starts[i];
        one.front() = s;
        for (bool reverse : {false, true}) {
            g_map->GetNearestAreas(table, ab.ua, one, a, 3 * a, reverse, in.prohibited,
                                   IMPASSABLE_COST);
            const std::vector<int>& reached = plain.Fill(ab.ua, s, a, 3 * a, reverse);
            int count = 0;
            for (int y = 0; y < g_map->GetHeight(); ++y)
                for (int x = 0; x < g_map->GetWidth(); ++x)
                    count += table(x, y) != IMPASSABLE_COST;
            wrong += count != (int)reached.size();
            for (int index : reached) {
                const XPOS p = plain.PosOf(index);
                wrong += table(p.x, p.y) != plain.CostAt(index, ab.ua, reverse);
            }
        }
        const XPOS& target = in.targets[i % in.targets.size()];
        const int rules = g_map->GetOptimalPathAndCost(path, ab.ua, s, target, a, 8 * a,
                                                       in.prohibited, 0);
        const int reference = plain.PathCost(ab.ua, s, target, a, 8 * a);
        wrong += rules != reference && !(s == target);
    }
    return wrong;
}

// A map of the given size tiled from the sample map, which keeps the
// parity of every hex (the sample's sides are even).
std::unique_ptr<XLogicMap> TiledMap(int width, int height)
{
    XMemoryStream bytes;
    WriteLE32(&bytes, height);
    WriteLE32(&bytes, width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const XPOS p(x % g_sample->GetWidth(), y % g_sample->GetHeight());
            const bool valid = g_sample->IsValidXY(p.x, p.y);
            WriteLE32(&bytes, valid ? (int)g_sample->GetTerrain(p) : 1);
            WriteLE32(&bytes, valid ? g_sample->GetTerritory(p) : 0);
        }
    }
    bytes.Seek(0, SM_BEGIN);
    auto map = std::make_unique<XLogicMap>();
    return map->Load(&bytes) ? std::move(map) : nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    g_sample = std::make_unique<XLogicMap>();
    if (!LoadSampleMap(*g_sample)) {
        std::printf("The sample map maps/%s is not in %s (build the korvane_maps target, or "
                    "set KORVANE_RESOURCES): skipping the path benchmarks.\n",
                    kMapName, ResourcesDir());
        return 0;
    }
    const struct {
        const char* name;
        int width, height;   // 0: the sample map itself
    } sizes[] = {{"1.5k", 0, 0}, {"4k", 96, 84}, {"16k", 192, 168}};
    int wrong = 0;
    for (const auto& size : sizes) {
        g_map = g_sample.get();
        if (size.width) {
            g_maps.push_back(TiledMap(size.width, size.height));
            g_map = g_maps.back().get();
        }
        if (!g_map) {
            std::printf("Could not make the %s map\n", size.name);
            return 1;
        }
        g_plain.push_back(std::make_unique<korvane_bench::PlainDijkstra>(*g_map));
        std::printf("Map %s: %d x %d\n", size.name, g_map->GetWidth(), g_map->GetHeight());
        for (const Ability& ab : kAbilities) {
            RegisterFor(ab, size.name);
            wrong += CheckAgainstPlain(ab, *g_inputs.back(), *g_plain.back());
        }
    }
    if (wrong) {
        std::printf("The rules and the plain search disagree on %d costs\n", wrong);
        return 1;
    }
    std::printf("The rules and the plain search agree on every cost checked\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
