/*
 * Spawns effects in step with time and places markers from a list. The emitter's update gathers
 * frame time, turns it into whole spawn periods, picks a box to place the spawns in and gives each
 * new effect the detach instruction. The container instead fills itself once per Initialize call,
 * through the same apiAddEffect. Both submit their shading group with no primitives.
 */
#include "engine/scene/enEffectsEmitter.h"

#include <cmath>

#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enSceneClient.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// Both corners within 1.0 of the box's origin.
bool degenerate(const enBoundingBox* box)
{
    return !box || (D3DXVec3Length(&box->MinCorner) <= 1.0f && D3DXVec3Length(&box->MaxCorner) <= 1.0f);
}

} // namespace

enEffectsEmitter::enEffectsEmitter()
{
    nClassID = ENCLASS_TRANSFORM;
}

enBoundingBox* enEffectsEmitter::placementBox()
{
    // The own box comes first, then the nearest ancestor's usable one. Once the own box has been
    // widened it passes this test, so later calls stop here. The result is null when there is no
    // own box and no ancestor has a usable one.
    if (!degenerate(pBBox))
        return pBBox;
    for (enTransform* parent = pParent; parent; parent = parent->pParent)
        if (!degenerate(parent->getBoundingBox()))
            return parent->getBoundingBox();
    // Only empty boxes up the chain: a fixed box around the emitter.
    if (pBBox)
        pBBox->setCorners(D3DXVECTOR3(-100, 0, -100), D3DXVECTOR3(100, 10, 100));
    return pBBox;
}

int enEffectsEmitter::apiUpdate(float dt)
{
    if (enTransform::apiUpdate(dt) == EN_NODE_DIED)
        return EN_NODE_DIED;
    // The position is kept up to date even while suspended, but no time is gathered then, so
    // resuming brings no burst for the pause.
    getWorldPosition(&EmitterPosition);
    if (bSuspended)
        return 0;
    Accumulator += dt;
    const float rate = Rate * RateFactor;
    // Written as a negation so that a NaN rate is turned away along with zero and negative ones.
    if (!(rate > 0.0f))
        return 0;
    const float period = 1.0f / rate;
    unsigned long n = 0;
    if (Accumulator >= period) {
        // At 4 spawns a second the period is 0.25, so 0.6 gathered gives 2 spawns and leaves 0.1
        // for the next frame.
        const float periods = std::floor(Accumulator / period);
        // A frame of many periods spawns a bounded burst; the rest is dropped.
        n = periods > 1000.0f ? 1000 : (unsigned long)periods;
        Accumulator -= periods * period;
    }
    for (unsigned long i = 0; i < n; ++i) {
        // pBBox is swapped only for the length of the call, so the emitter never keeps a pointer
        // to an ancestor's box.
        enBoundingBox* own = pBBox;
        pBBox = placementBox();
        const enWait made = apiAddEffect(EN_EFFECT_TYPE(SpawnType), nullptr);
        pBBox = own;
        if (made.Code == ENWAIT_EFFECT && made.Effect)
            made.Effect->apiAddEffect(EN_EFFECT_TYPE(DETACH_INSTRUCTION), nullptr);
    }
    return 0;
}

int enEffectsEmitter::apiRenderEffect()
{
    ShadingGroup.PrimCount = 0;
    if (enRenderer* renderer = enEngine::currentRenderer())
        renderer->apiAddShadingGroup(&ShadingGroup, 0, 1);
    return 0;
}

void enSimpleEffectsContainer::Initialize(const std::list<enSimpleEffectsContainerData>* entries)
{
    removeAllEffects();
    if (!entries)
        return;
    const enMap* map = enSceneClient::currentMap();
    if (!map)
        map = enEngine::currentMap();
    for (const enSimpleEffectsContainerData& entry : *entries) {
        enEffectParameters block;
        block.Position[0] = entry.Position.x;
        // Without a map the land counts as level 0 and the marker stands at height 5.
        block.Position[1] = (map ? map->getLandLevel(entry.Position.x, entry.Position.z) : 0.0f) + 5.0f;
        block.Position[2] = entry.Position.z;
        apiAddEffect(EN_EFFECT_TYPE(MARKER_INSTRUCTION), &block);
    }
}

int enSimpleEffectsContainer::apiRenderEffect()
{
    ShadingGroup.PrimCount = 0;
    if (enRenderer* renderer = enEngine::currentRenderer())
        renderer->apiAddShadingGroup(&ShadingGroup, 0, 1);
    return 0;
}

enSky::enSky()
{
    SkinNationality = 1;
    LastProjectedPosition = D3DXVECTOR3(1000000.0f, 1000000.0f, 1000000.0f);
}

} // namespace Windows
