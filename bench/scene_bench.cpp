// The scene's per-frame cost without drawing: the world tree's update of
// 2,000 filed nodes, each stepping a ten-step command script whose waiting
// steps wait on one-period timer effects, the script started again
// whenever it ends.

#include <malloc.h>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enTimerEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enSceneClient.h"
#include "engine/scene/enScriptSet.h"
#include "engine/scene/enTransform.h"
#include "engine/core/terrain/TerrainStream.h"

using namespace Windows;

namespace {

const int NODES = 2000;
const int SET = 1;
const int WAIT_STEP = 11;    // a timer of TimerCount periods of Time
const int PLAIN_STEP = 112;  // does nothing
const float PERIOD = 0.05f;
const float FRAME = 1.0f / 60.0f;

// A node that runs its command again whenever it ends, and makes the timer
// of each waiting step itself, as the factory would from the step's block.
class Stepper : public enEffect {
public:
    using enTransform::apiAddEffect;
    int apiUpdate(float dt) override
    {
        const int result = enTransform::apiUpdate(dt);
        if (!pRunningScript) {
            enCommandData move;
            move.Command = ENCT_MOVE;
            apiExecuteCommand(&move, 0);
        }
        return result;
    }
    enWait apiAddEffect(EN_EFFECT_TYPE type, enEffectParameters* params) override
    {
        if (type != WAIT_STEP || !params)
            return enWait();
        enTimerEffect* timer = new enTimerEffect(params->Time, params->TimerCount);
        timer->pParent = this;
        apiAddEffect(timer);
        intrusive_ptr_release(timer);
        return enWait(timer);
    }
};

class SceneWorld : public enSceneClient {
public:
    SceneWorld()
    {
        terrain_test::TerrainSpec spec;
        spec.columns = 32;
        spec.halfRows = 32;
        spec.across = 4;
        spec.down = 4;
        XMemoryStream stream;
        terrain_test::Fill(stream, terrain_test::Build(spec));
        map.Load(&stream);
        world.initializeTree(&map);
        Client = this;
    }
    ~SceneWorld() override
    {
        Client = nullptr;
        world.CleanUp();
    }
    enMap* getMap() override { return &map; }
    enWorld* getWorld() override { return &world; }
    enMap map;
    enWorld world;
};

void BuildScript()
{
    enSimpleScript script;
    enEffectParameters block;
    block.Time = PERIOD;
    block.TimerCount = 1;
    for (int i = 0; i < 10; ++i)
        script.append(i % 2 ? WAIT_STEP : PLAIN_STEP, &block, i % 2);
    enTransform::ScriptSets[SET].apiAddScript(ENCT_MOVE, &script, 1);
}

void SceneUpdate(benchmark::State& state)
{
    // The game's Direct3D object keeps freed memory in the heap when it
    // makes its device (IDirect3DImp::CreateDevice); the game's frames run
    // with that setting, so the bench does too.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    BuildScript();
    auto scene = std::make_unique<SceneWorld>();
    const float w = scene->map.GetWorldWidth(), d = scene->map.GetWorldDepth();
    int filed = 0;
    for (int i = 0; i < NODES; ++i) {
        Stepper* node = new Stepper();
        node->nScriptSet = SET;
        node->nActivityType = 0;
        node->setLocalPosition(w * ((i % 50) + 0.5f) / 50.0f, 0.0f, -d * ((i / 50) + 0.5f) / 40.0f);
        filed += scene->world.getRoot()->feedTree(node);
        intrusive_ptr_release(node);
    }
    if (filed != NODES) {
        state.SkipWithError("not every node was filed");
        return;
    }
    enWorldPatch* root = scene->world.getRoot();
    for (int warm = 0; warm < 30; ++warm) {
        root->maintainObjects();
        root->apiUpdate(FRAME, 0);
    }
    for (auto _ : state) {
        root->maintainObjects();
        root->apiUpdate(FRAME, 0);
    }
    state.counters["nodes"] = NODES;
    scene.reset();
    enTransform::ScriptSets[SET].clear();
}

BENCHMARK(SceneUpdate)->Name("scene/update")->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
