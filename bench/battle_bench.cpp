// Frames per second of a battle at 800 x 600 on the machine's GL (llvmpipe
// here): the larger sample map in the game's 3-D view, every unit of the
// western-front scenario set up through engine commands (11) on its hex,
// and four of them (two of each side) moving (1) and firing (2) at each
// other without pause; the units fired at are badly damaged and smoke, and
// every shot ends in an explosion on its target. The figures are per
// wall-clock second: the median second and the slowest.
//
// KORVANE_BENCH_SHOT=FILE.ppm takes a picture instead of the time: the
// engine's clock steps 1/30 s a frame, the random generator is seeded with
// 1, and frame SHOT_FRAME of the battle is written to FILE.ppm.
// KORVANE_BENCH_STEPPED=N times N frames of the battle with the clock stepped
// so and the generator seeded so: every run draws the same frames, whatever
// their speed.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdlib>

#include "bench/BackBufferShot.h"
#include "bench/EngineBenchFolder.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorld.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/scene/enCommandData.h"
#include "engine/scene/enSceneClient.h"
#include "game/rules/XUnitTypes.h"
#include "screens/game/X3DViewport.h"

using namespace Windows;

namespace {

const char kMap[] = "orvanth.map";
const char kScenario[] = "scenarios/western_front.scn";
const int WARM_UP_FRAMES = 10;
// Life of the units fired at: low enough to burn.
const float DAMAGED_LIFE = 0.2f;
// A unit's explosion (fire, debris and smoke).
const int EXPLOSION = 133;
const double RUN_SECONDS = 10.0;
// The battle's frame a picture is taken of (KORVANE_BENCH_SHOT).
const int SHOT_FRAME = 75;

enEngine* gEngine = nullptr;
// The engine's clock when it is stepped a frame at a time (a picture, or
// KORVANE_BENCH_STEPPED).
long long gClockMs = 1000;
bool gStepped = false;
// The frames timed with the stepped clock (KORVANE_BENCH_STEPPED), 0 for ten
// seconds of wall time.
long gSteppedFrames = 0;

long long benchClock()
{
    return gClockMs;
}

std::unique_ptr<X3DViewport> gView;

struct UnitSpec {
    int id = 0;
    const UNIT* type = nullptr;
    XPOS hex{0, 0};
};

// One unit on the map: its model (the bench's reference) and hex.
struct Placed {
    UnitSpec spec;
    enEffect* model = nullptr;
    D3DXVECTOR3 at{0, 0, 0};
};

std::vector<Placed> gUnits;

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

const UNIT* unitTypeNamed(const std::string& name)
{
    for (const UNIT& u : _units_data)
        if (u.name == name)
            return &u;
    return nullptr;
}

// Every UNIT line of the scenario, whatever the difficulty it is for.
std::vector<UnitSpec> readUnits(const std::string& file)
{
    std::vector<UnitSpec> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("UNIT,");
        if (at == std::string::npos || line.compare(0, 1, ";") == 0)
            continue;
        std::stringstream fields(line.substr(at + 5));
        std::string id, type, side, x, y;
        if (!std::getline(fields, id, ',') || !std::getline(fields, type, ',') || !std::getline(fields, side, ',') ||
            !std::getline(fields, x, ',') || !std::getline(fields, y, ','))
            continue;
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(" \t"));
            s.erase(s.find_last_not_of(" \t\r") + 1);
            return s;
        };
        UnitSpec u;
        u.id = std::atoi(id.c_str());
        u.type = unitTypeNamed(trim(type));
        u.hex = XPOS{std::atoi(x.c_str()), std::atoi(y.c_str())};
        if (u.type)
            out.push_back(u);
    }
    return out;
}

D3DXVECTOR3 hexPoint(const XPOS& hex)
{
    D3DXVECTOR3 p(0, 0, 0);
    gView->pMap->LogicToWorld(p, hex);
    return p;
}

// Groups queued a frame while counting, by pass (0 the frame's own, 1 the
// water's reflection), render queue and the owner's class, read from the
// queues before they are drawn. Queue 1 (the land-lighting casters) is
// drawn once for each lit land patch a caster is filed under.
const int CLASSES = 32;
double gQueued[2][enRenderer::QUEUES][CLASSES] = {};
double gQueuedTriangles[2][enRenderer::QUEUES][CLASSES] = {};
bool gCounting = false;

void countQueued(int pass)
{
    if (!gCounting)
        return;
    const enRenderer* r = gEngine->pRenderer;
    for (int q = 0; q < enRenderer::QUEUES; ++q)
        for (uint32_t i = 0; i < r->GetQueueCount(q); ++i) {
            const enShadingGroup* g = r->GetQueued(q, i);
            const int c = g && g->pOwner ? g->pOwner->getClassID() : 0;
            gQueued[pass][q][c >= 0 && c < CLASSES ? c : 0] += 1.0;
            gQueuedTriangles[pass][q][c >= 0 && c < CLASSES ? c : 0] += g ? double(g->PrimCount) : 0.0;
        }
}

// Looks at the middle of the units from the south-west, above them.
class BattleClient : public enRenderClient {
public:
    bool isGameRunning() override { return true; }
    bool isMapLoaded() override { return true; }
    void updateCamera() override
    {
        const D3DXVECTOR3 eye(at.x - 150, at.y + 350, at.z - 350), up(0, 1, 0);
        D3DXMATRIX view, placement;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixInverse(&placement, nullptr, &view);
        gEngine->pMainCamera->setLocalTransform(&placement);
    }
    // The frame's one update of the world, as the game's view draws it.
    void drawWindows() override
    {
        gView->renderWorld(1);
        countQueued(0);
    }
    enLightSource* getNearestSource(const D3DXVECTOR3& position, float* distance) override
    {
        return gView->getNearestSource(position, distance);
    }
    // The water's reflection pass submits the world again without updating it.
    void renderWorld() override
    {
        gView->renderWorld(0);
        countQueued(1);
    }

    D3DXVECTOR3 at{0, 0, 0};
};

BattleClient gClient;

// The scene's nodes reach the view's map and world tree through it, as
// they do in the game.
class BattleScene : public enSceneClient {
public:
    enMap* getMap() override { return gView ? gView->pMap : nullptr; }
    enWorld* getWorld() override { return gView ? gView->pWorld : nullptr; }
};

BattleScene gScene;

int setUpUnits()
{
    int made = 0;
    D3DXVECTOR3 middle(0, 0, 0);
    for (const UnitSpec& u : readUnits(kScenario)) {
        Placed p;
        p.spec = u;
        p.at = hexPoint(u.hex);
        p.model = gEngine->pEffectsFactory->CreateEffect(EN_EFFECT_TYPE(u.type->unit_res_id), nullptr, nullptr);
        if (!p.model) {
            std::fprintf(stderr, "no model of type %u for unit %d\n", u.type->unit_res_id, u.id);
            continue;
        }
        p.model->setLocalPosition(&p.at);
        gView->pWorld->addObject(p.model);
        enCommandData setup;
        setup.Command = ENCT_SETUP;
        setup.Point = p.at;
        // Humans face north, aliens south.
        setup.Point2 = hexPoint(XPOS{u.hex.x, u.hex.y + (u.type->race == ALIENS ? 2 : -2)});
        setup.IntValue = u.type->hp;
        setup.Value = 1.0f;
        p.model->apiExecuteCommand(&setup, 0);
        middle += p.at;
        gUnits.push_back(p);
        ++made;
    }
    if (made)
        gClient.at = middle / float(made);
    return made;
}

// The four actors take turns: moving one hex and back, then firing at the
// actor of the other side paired with them.
struct Actor {
    Placed* unit = nullptr;
    Placed* foe = nullptr;
    int step = 0;
};

std::vector<Actor> gActors;
long gCommands = 0;
long gExplosions = 0;

void chooseActors()
{
    // Tanks first, then the others in the scenario's order.
    std::vector<Placed*> humans, aliens;
    for (int tanks = 1; tanks >= 0; --tanks)
        for (Placed& p : gUnits) {
            const UNIT_TYPE t = p.spec.type->type;
            if ((t == U_TANK || t == U_TANK_A) == (tanks == 1))
                (p.spec.type->race == ALIENS ? aliens : humans).push_back(&p);
        }
    for (size_t i = 0; i < 2 && i < humans.size() && i < aliens.size(); ++i) {
        gActors.push_back({humans[i], aliens[i], 0});
        gActors.push_back({aliens[i], humans[i], 1});
    }
    // The actors are fired at: they burn.
    for (Actor& a : gActors)
        a.unit->model->lua_setLifeParams(float(a.unit->spec.type->hp), DAMAGED_LIFE);
}

void keepActorsBusy()
{
    for (Actor& a : gActors) {
        enEffect* model = a.unit->model;
        if (!model->IsAllProgramsStopped() || !model->lstCommandQueue.empty())
            continue;
        enCommandData c;
        switch (a.step++ % 3) {
        case 0:
        case 1: {
            // Out to the neighbouring hex and back.
            const XPOS there{a.unit->spec.hex.x + 1, a.unit->spec.hex.y + 1};
            const D3DXVECTOR3 from = a.step % 3 == 1 ? a.unit->at : hexPoint(there);
            const D3DXVECTOR3 to = a.step % 3 == 1 ? hexPoint(there) : a.unit->at;
            const D3DXVECTOR3 path[2] = {from, to};
            c.Command = ENCT_MOVE;
            c.setPath(path, nullptr, 2);
            c.Point = from;
            c.Point2 = from;
            break;
        }
        default:
            c.Command = ENCT_FIRE;
            c.Target = a.foe->model;
            c.Point = a.foe->at;
            // The shot's end: an explosion on the target.
            if (enEffect* blast = gEngine->pEffectsFactory->CreateEffect(EXPLOSION, nullptr, nullptr)) {
                blast->setLocalPosition(&a.foe->at);
                gView->pWorld->addObject(blast);
                intrusive_ptr_release(blast);
                ++gExplosions;
            }
            break;
        }
        model->apiExecuteCommand(&c, 0);
        ++gCommands;
    }
}

// One frame of the battle, the stepped clock moved on after it.
void battleFrame()
{
    keepActorsBusy();
    gEngine->pRenderer->renderFrame();
    if (gStepped)
        gClockMs += 33;
}

void BM_Battle(benchmark::State& state)
{
    if (gUnits.empty()) {
        state.SkipWithError("no unit could be set up");
        return;
    }
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        battleFrame();
    std::vector<int> perSecond;
    long frames = 0;
    double cpu = 0.0;
    const long commandsAtStart = gCommands;
    uint32_t* stats = gEngine->pDevice->Stats;
    const uint32_t draws = stats[enDevice::STAT_INDEXED_DRAWS], triangles = stats[enDevice::STAT_PRIMITIVES];
    const uint64_t lightingDraws = gEngine->pRenderer->nOwnLightingDraws;
    const uint64_t casterMerges = gEngine->pRenderer->nMergedCasterDraws;
    const uint64_t reflections = gEngine->pRenderer->nReflectionDraws;
    gCounting = true;
    for (auto _ : state) {
        const double cpuAtStart = processCpuMs();
        const double start = nowMs();
        int inSecond = 0;
        double secondStart = start;
        for (double t = start; gSteppedFrames ? frames < gSteppedFrames : t - start < RUN_SECONDS * 1000.0;
             t = nowMs()) {
            battleFrame();
            ++frames;
            ++inSecond;
            if (nowMs() - secondStart >= 1000.0) {
                perSecond.push_back(inSecond);
                inSecond = 0;
                secondStart += 1000.0;
            }
        }
        glFinish();
        cpu = processCpuMs() - cpuAtStart;
    }
    gCounting = false;
    std::vector<int> sorted = perSecond;
    std::sort(sorted.begin(), sorted.end());
    state.counters["units"] = double(gUnits.size());
    state.counters["commands"] = double(gCommands - commandsAtStart);
    state.counters["explosions"] = double(gExplosions);
    state.counters["frames"] = double(frames);
    state.counters["fps_median"] = sorted.empty() ? 0.0 : double(sorted[sorted.size() / 2]);
    state.counters["fps_slowest_second"] = sorted.empty() ? 0.0 : double(sorted.front());
    state.counters["all_cpu_ms"] = frames ? cpu / double(frames) : 0.0;
    state.counters["draws"] = frames ? double(stats[enDevice::STAT_INDEXED_DRAWS] - draws) / double(frames) : 0.0;
    state.counters["triangles"] =
        frames ? double(stats[enDevice::STAT_PRIMITIVES] - triangles) / double(frames) : 0.0;
    // The water's reflection drawn a frame (left as it was in the others).
    state.counters["reflections"] =
        frames ? double(gEngine->pRenderer->nReflectionDraws - reflections) / double(frames) : 0.0;
    // The land's and the water's own lighting textures drawn a frame.
    state.counters["lighting_draws"] =
        frames ? double(gEngine->pRenderer->nOwnLightingDraws - lightingDraws) / double(frames) : 0.0;
    // Runs of shadow casters drawn as one a frame.
    state.counters["caster_merges"] =
        frames ? double(gEngine->pRenderer->nMergedCasterDraws - casterMerges) / double(frames) : 0.0;
    for (int pass = 0; pass < 2 && frames; ++pass)
        for (int q = 0; q < enRenderer::QUEUES; ++q)
            for (int c = 0; c < CLASSES; ++c)
                if (gQueued[pass][q][c] > 0.0)
                    std::printf("%s queue %d, class %d: %.1f groups, %.0f triangles a frame\n",
                                pass ? "reflection" : "frame", q, c, gQueued[pass][q][c] / double(frames),
                                gQueuedTriangles[pass][q][c] / double(frames));
}

// The picture (KORVANE_BENCH_SHOT): its file, the engine's clock and
// whether the frame about to be presented is the one to keep.
std::string gShotFile;
bool gShotNow = false;

void writeShot()
{
    int w = 0, h = 0;
    const std::vector<unsigned char> rgb = korvane_bench::readViewport(&w, &h);
    if (rgb.empty())
        return;
    if (!korvane_bench::writePpm(gShotFile, rgb, w, h))
        std::fprintf(stderr, "cannot write %s\n", gShotFile.c_str());
}

int takeShot()
{
    for (int i = 0; i <= SHOT_FRAME; ++i) {
        gShotNow = i == SHOT_FRAME;
        battleFrame();
    }
    gShotNow = false;
    std::printf("frame %d written to %s\n", SHOT_FRAME, gShotFile.c_str());
    return 0;
}

} // namespace

// The presented frame passes here on its way to SDL when a picture is taken.
struct SDL_Window;
extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    static auto* const swap = reinterpret_cast<void (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (gShotNow)
        writeShot();
    if (swap)
        swap(window);
}

int main(int argc, char** argv)
{
    EngineBenchFolder folder("korvane_battle_bench", {"data", "maps", "scenarios"});
    if (!folder.ok())
        return 1;
    if (const char* shot = std::getenv("KORVANE_BENCH_SHOT"); shot && *shot) {
        gShotFile = shot;
        gStepped = true;
    }
    if (const char* stepped = std::getenv("KORVANE_BENCH_STEPPED"); stepped && *stepped) {
        gSteppedFrames = std::strtol(stepped, nullptr, 10);
        if (gSteppedFrames < 1 || gSteppedFrames > 100000) {
            std::fprintf(stderr, "KORVANE_BENCH_STEPPED: a count of frames from 1 to 100000\n");
            return 1;
        }
        gStepped = true;
    }
    if (gStepped)
        enTimer::ReadCounter = benchClock;
    gEngine = new enEngine();
    if (gEngine->Initialize() != 0 || !gEngine->pEffectsFactory) {
        std::fprintf(stderr, "engine not ready\n");
        return 1;
    }
    gView = std::make_unique<X3DViewport>();
    std::string map(kMap);
    gView->Load(map.data());
    enRenderer::Client = &gClient;
    enSceneClient::Client = &gScene;
    if (!gView->pMap || !gView->pWorld) {
        std::fprintf(stderr, "map not ready: %s\n", kMap);
        return 1;
    }
    const int made = setUpUnits();
    chooseActors();
    if (gStepped)
        std::srand(1);
    std::printf("%d units set up, %zu moving or firing; land lighting %s\n", made, gActors.size(),
                gEngine->pRenderer->nLandLighting ? "on" : "off");
    if (!gShotFile.empty()) {
        takeShot();
    } else {
        benchmark::RegisterBenchmark("scene/battle", BM_Battle)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
    }
    enRenderer::Client = nullptr;
    for (Placed& p : gUnits)
        intrusive_ptr_release(p.model);
    gUnits.clear();
    gView.reset();
    enSceneClient::Client = nullptr;
    gEngine->grCleanup();
    delete gEngine;
    return 0;
}
