#pragma once
// Effect classes that place other effects: the emitter, which keeps
// spawning effects of one type at a fixed rate and lets each loose in the
// world (a burning unit throwing out smoke puffs), and the simple effects
// container, which places markers on the land from a list of points; and
// the sky, a geometry effect. Only the emitter is created by the factory.

#include <list>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/effects/enSimpleEffectsContainerData.h"

namespace Windows {

class enEffectsEmitter : public enEffect {
public:
    // The instruction each spawned effect gets: detached into the world.
    static constexpr int DETACH_INSTRUCTION = 15;

    // An emitter with nothing to spawn.
    enEffectsEmitter();

    // Spawns the whole periods gathered; 0 or the dead code.
    int apiUpdate(float dt) override;
    int apiApplyEffect() override { return 0; }
    // Nothing of its own: only the effects attached to its group.
    int apiRenderEffect() override;

    int SpawnType = 0;   // EN_EFFECT_TYPE
    float Rate = 0.0f;   // spawns per second
    D3DXVECTOR3 EmitterPosition{0, 0, 0};
    float Accumulator = 0.0f;
    float RateFactor = 1.0f;

private:
    // The box spawns are placed in; the own box is widened when no
    // parent's box stands in for it.
    enBoundingBox* placementBox();
};

class enSimpleEffectsContainer : public enEffect {
public:
    static constexpr int MARKER_INSTRUCTION = 105;

    enSimpleEffectsContainer() = default;
    // Removes the children, then adds one marker per entry at its x and z,
    // 5 above the standing height there.
    void Initialize(const std::list<enSimpleEffectsContainerData>* entries);
    int apiApplyEffect() override { return 0; }
    int apiRenderEffect() override;
};

class enSky : public enGeometryEffect {
public:
    enSky();
};

} // namespace Windows
