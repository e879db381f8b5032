// See-through vegetation and the ghost look of city bases near units.
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/scene/enSceneClient.h"
#include "engine/scene/enTransform.h"

namespace Windows {

namespace {

const int VEGETATION_USAGE = 2;
const int CITY_BASE_SCRIPT_SET = 65;
// Squared, so it means 100 world units.
const float VEGETATION_RANGE_SQ = 10000.0f;

// Gives -1 when the node is no effect or the factory is not there yet, which equals no usage asked
// for here, so such nodes are left alone.
int UsageOf(enTransform* t)
{
    const auto* e = dynamic_cast<const enEffect*>(t);
    enEngine* engine = enEngine::theEngine;
    if (!e || !engine || !engine->pEffectsFactory)
        return -1;
    return engine->pEffectsFactory->getEffectUsageType(e->nEffectType);
}

int EffectTypeOf(enTransform* t)
{
    const auto* e = dynamic_cast<const enEffect*>(t);
    return e ? e->nEffectType : 0;
}

D3DXVECTOR3 WorldPosition(enTransform* t)
{
    D3DXVECTOR3 p(0.0f, 0.0f, 0.0f);
    t->getWorldPosition(&p);
    return p;
}

float DistanceSq(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    // Left squared to save a root; the ranges compared with it are squared as well.
    const D3DXVECTOR3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The node's group and its three further groups.
template <class Fn>
void ForEachGroup(enTransform* t, Fn fn)
{
    // The group is passed as an lvalue, so a callback taking a reference changes the node itself.
    // ExtraShadingGroups may be null, and then only the main group is handled.
    fn(t->ShadingGroup);
    if (t->ExtraShadingGroups)
        for (int i = 0; i < 3; ++i)
            fn(t->ExtraShadingGroups[i]);
}

void SetVegetationLook(enTransform* t, bool seeThrough)
{
    // The alpha is set on the main group only, while the material number changes on the further
    // groups too.
    t->ShadingGroup.MaterialColors.Emissive.a = seeThrough ? 0.3f : 1.0f;
    ForEachGroup(t, [&](enShadingGroup& g) { g.Material = seeThrough ? 32 : 23; });
}

void SetCityBaseLook(enTransform* t, bool ghost)
{
    ForEachGroup(t, [&](enShadingGroup& g) {
        D3DMATERIAL8& m = g.MaterialColors;
        // Both branches write the same set of fields, so either look fully replaces the other.
        // Going back to normal uses these fixed values, not colours remembered from before.
        if (ghost) {
            m.Ambient = {0.0f, 0.0f, 0.0f, 0.0f};
            m.Diffuse = {0.0f, 0.0f, 0.0f, 0.0f};
            m.Emissive = {0.5f, 0.5f, 0.5f, 0.4f};
            g.Material = 16;
        } else {
            m.Ambient = {0.35f, 0.35f, 0.35f, 0.0f};
            m.Diffuse = {0.75f, 0.75f, 0.75f, 0.0f};
            m.Emissive = {0.0f, 0.0f, 0.0f, 1.0f};
            g.Material = 0;
        }
    });
}

// Squared range within which another unit makes a city base a ghost.
float GhostRangeSq(enTransform* t)
{
    // As plain distances these are 100 for type 148, about 110 for 417 and about 158 for the rest.
    switch (EffectTypeOf(t)) {
    case 148:
        return 10000.0f;
    case 417:
        return 12000.0f;
    default:
        return 25000.0f;
    }
}

// Whether a node of list 1 here or in a neighbour other than self lies
// closer than the squared range to p.
bool UnitNear(const enWorldPatch& patch, const D3DXVECTOR3& p, float rangeSq, enTransform* self)
{
    // City bases are themselves in list 1, so without the self test each would find itself at
    // distance 0 and turn into a ghost. Vegetation passes null, which excludes nobody.
    const auto nearIn = [&](const enWorldPatch& w) {
        const enWorldPatch::NodeList& units = w.lists[1];
        for (int i = 0; i < units.count; ++i) {
            enTransform* u = units.slots[i];
            if (u != units.dummy && u != self && DistanceSq(WorldPosition(u), p) < rangeSq)
                return true;
        }
        return false;
    };
    if (nearIn(patch))
        return true;
    // A unit just over the border is filed in another patch, so the neighbours are searched too;
    // entries may be null.
    for (const enWorldPatch* n : patch.neighbours)
        if (n && nearIn(*n))
            return true;
    return false;
}

bool OnHexes(enTransform* t, const myList<XPOS>* hexes)
{
    // No list or an empty one means no restriction. Without a map the hex cannot be worked out,
    // and the answer is then false.
    if (!hexes || hexes->empty())
        return true;
    enMap* map = enSceneClient::currentMap();
    if (!map)
        return false;
    XPOS hex;
    map->WorldToLogic(hex, WorldPosition(t));
    for (const XPOS& h : *hexes)
        if (h == hex)
            return true;
    return false;
}

} // namespace

void enWorldPatch::updateTransparency()
{
    // The merged box is refreshed before the feature and time checks, so it follows a marked
    // change even when the looks are not updated.
    if (bTransparencyUpdate)
        recalculateMergedBBox();
    enEngine* engine = enEngine::theEngine;
    const float now = enTimer::m_lastFrameTime;
    // Leaving here keeps bTransparencyUpdate set, so the request is not lost: 0.4 seconds after
    // the last pass nothing changes, and a later call past 1 second does the work.
    if (!engine || !engine->Params.FeatureTransparency || !bTransparencyUpdate ||
        !(now - fLastTransparencyTime > TRANSPARENCY_PERIOD))
        return;

    NodeList& scenery = lists[3];
    for (int i = 0; i < scenery.count; ++i) {
        enTransform* t = scenery.slots[i];
        if (t == scenery.dummy || UsageOf(t) != VEGETATION_USAGE)
            continue;
        // The normal look is put back first, so a plant recovers once the unit near it has moved
        // away.
        SetVegetationLook(t, false);
        if (UnitNear(*this, WorldPosition(t), VEGETATION_RANGE_SQ, nullptr))
            SetVegetationLook(t, true);
    }
    // In god mode the bases keep the look they have.
    if (!enSceneClient::Client || !enSceneClient::Client->isGodMode()) {
        NodeList& units = lists[1];
        for (int i = 0; i < units.count; ++i) {
            enTransform* t = units.slots[i];
            if (t == units.dummy || t->nScriptSet != CITY_BASE_SCRIPT_SET)
                continue;
            SetCityBaseLook(t, false);
            if (UnitNear(*this, WorldPosition(t), GhostRangeSq(t), t))
                SetCityBaseLook(t, true);
        }
    }
    bTransparencyUpdate = 0;
    fLastTransparencyTime = now;
}

void enWorldPatch::forceTransparencyUpdate(int automatic, int seeThrough, const myList<XPOS>* hexes)
{
    if (automatic) {
        bTransparencyUpdate = 1;
        // Dating the last pass 2 seconds back gets past the period check, as 2 > 1. The feature
        // setting still applies, and seeThrough and hexes play no part in this branch.
        fLastTransparencyTime = enTimer::m_lastFrameTime - 2.0f;
        updateTransparency();
    } else {
        // Looks set by hand leave the flag and time untouched, so the next automatic pass here may
        // overwrite them.
        NodeList& scenery = lists[3];
        for (int i = 0; i < scenery.count; ++i) {
            enTransform* t = scenery.slots[i];
            if (t != scenery.dummy && UsageOf(t) == VEGETATION_USAGE && OnHexes(t, hexes))
                SetVegetationLook(t, seeThrough != 0);
        }
        NodeList& units = lists[1];
        for (int i = 0; i < units.count; ++i) {
            enTransform* t = units.slots[i];
            if (t != units.dummy && t->nScriptSet == CITY_BASE_SCRIPT_SET && OnHexes(t, hexes))
                SetCityBaseLook(t, seeThrough != 0);
        }
    }
    // updateTransparency handles a single node, so the descent for both modes happens here.
    for (enWorldPatch* child : children)
        if (child)
            child->forceTransparencyUpdate(automatic, seeThrough, hexes);
}

void enWorldPatch::getEffects(std::list<enTransform*>* out, int usage)
{
    for (NodeList& list : lists)
        for (int i = list.count - 1; i >= 0; --i) {
            enTransform* t = list.slots[i];
            // Usage 3 skips the lookup and so also takes nodes that are no effects.
            if (t != list.dummy && (usage == 3 || UsageOf(t) == usage))
                out->push_back(t);
        }
    for (enWorldPatch* child : children)
        if (child)
            child->getEffects(out, usage);
}

} // namespace Windows
