#pragma once
// Nodes and fixtures for the scene node's tests: an effect that records
// what happens to it and answers instructions as a test tells it, and a
// scene client over a small map and its world tree.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorld.h"
#include "engine/effects/enEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enSceneClient.h"
#include "engine/scene/enScriptSet.h"
#include "engine/scene/enTransform.h"
#include "include/stream.h"
#include "engine/core/terrain/TerrainStream.h"

namespace scene_test {

using namespace Windows;

// An effect of a type that logs its updates and instructions into a shared
// log, and answers each instruction with what `answer` returns (no wait
// when unset).
class Probe : public enEffect {
public:
    explicit Probe(int type = 0, std::vector<std::string>* log = nullptr, std::string name = "probe")
        : pLog(log), Name(std::move(name))
    {
        nEffectType = type;
    }
    using enTransform::apiAddEffect;
    using enTransform::apiRemoveEffect;
    int apiUpdate(float dt) override
    {
        note("update " + Name);
        if (diesNext)
            return EN_NODE_DIED;
        return enTransform::apiUpdate(dt);
    }
    enWait apiAddEffect(EN_EFFECT_TYPE type, enEffectParameters* params) override
    {
        note(Name + " runs " + std::to_string(type));
        ran.push_back(type);
        return answer ? answer(type, params) : enWait();
    }
    void note(const std::string& line)
    {
        if (pLog)
            pLog->push_back(line);
    }

    std::vector<std::string>* pLog;
    std::string Name;
    std::vector<int> ran;
    std::function<enWait(int, enEffectParameters*)> answer;
    bool diesNext = false;
};

// The test's own reference on a node.
template <class T = Probe>
struct Held {
    template <class... A>
    explicit Held(A&&... a) : node(new T(std::forward<A>(a)...))
    {
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { intrusive_ptr_release(node); }
    T* operator->() const { return node; }
    T* get() const { return node; }
    T* node;
};

// A child made for a parent: the parent's list holds the only reference
// besides the returned pointer's, which the caller does not own.
inline Probe* AdoptNew(enTransform& parent, int type, std::vector<std::string>* log = nullptr,
                       const std::string& name = "child")
{
    Probe* child = new Probe(type, log, name);
    child->pParent = &parent;
    parent.apiAddEffect(child);
    intrusive_ptr_release(child);
    return child;
}

// Script sets the tests may fill; emptied after each test.
const int FIRST_TEST_SET = 1000;

inline enSimpleScript Script(std::initializer_list<std::pair<int, int>> steps)
{
    enSimpleScript s;
    for (auto [type, wait] : steps) {
        enEffectParameters p;
        s.append(type, &p, wait);
    }
    return s;
}

inline void StoreScript(int set, int command, enSimpleScript script)
{
    enTransform::ScriptSets[set].apiAddScript((EN_COMMAND_TYPE)command, &script, 0);
}

inline void ClearTestSets()
{
    for (int s = FIRST_TEST_SET; s < EN_SCRIPTSET_TYPES; ++s)
        enTransform::ScriptSets[s].clear();
}

inline enCommandData Command(int kind, enTransform* target = nullptr)
{
    enCommandData c;
    c.Command = kind;
    c.Target = target;
    return c;
}

// A map rising 300 per height sample to the east, with its world tree,
// installed as the view's.
class SceneWorld : public enSceneClient {
public:
    SceneWorld()
    {
        terrain_test::TerrainSpec spec;
        spec.columns = 12;
        spec.halfRows = 8;
        spec.across = 3;
        spec.down = 2;
        for (int i = 0; i < spec.hmWidth * spec.hmHeight; ++i)
            spec.heights.push_back(300.0f * float(i % spec.hmWidth));
        XMemoryStream stream;
        terrain_test::Fill(stream, terrain_test::Build(spec));
        loaded = map.Load(&stream) == 0;
        world.initializeTree(&map);
        previous = Client;
        Client = this;
    }
    // The client goes first: nodes let go by the tree must not call back
    // into a tree that is being emptied.
    ~SceneWorld() override
    {
        Client = previous;
        world.CleanUp();
    }
    enMap* getMap() override { return &map; }
    enWorld* getWorld() override { return &world; }

    enMap map;
    enWorld world;
    bool loaded = false;

private:
    enSceneClient* previous = nullptr;
};

} // namespace scene_test
