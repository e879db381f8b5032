#pragma once
// The description a particle system plays: up to ten layers, each a stream
// of textured particles with its own rates, sizes, speeds and curves over
// the particle's life. An effect definition carries one by value.

#include <cstdint>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/effects/enTimedBehaviorKey.h"

namespace Windows {

// Ten keys (fraction of life, value), rising in time; the keys in use end
// with one at 1.0.
struct enParticleCurve {
    static const unsigned KEYS = 10;
    enTimedBehaviorKey Keys[KEYS];
};

struct enParticleLayer {
    static const unsigned TEXTURE_NAME = 200;

    int32_t localSpace = 0;
    int32_t sortBias = 0;
    int32_t material = 0;
    char textureName[TEXTURE_NAME] = {};
    float emissionRate = 0.0f;
    uint32_t burstCount = 0;
    float life = 0.0f;
    float size = 0.0f;
    float speed1 = 0.0f;
    float speed2 = 0.0f;
    float spin = 0.0f;
    float angle = 0.0f;
    float lifeVariation = 0.0f;
    float angleVariation = 0.0f;
    float sizeVariation = 0.0f;
    float speed1Variation = 0.0f;
    float speed2Variation = 0.0f;
    float spinVariation = 0.0f;
    int32_t randomSpinSign = 0;
    int32_t directionFrame = 0;
    D3DXVECTOR3 direction1{};
    D3DXVECTOR3 direction2{};
    float spreadMin = 0.0f;
    float spreadMax = 0.0f;
    int32_t speed2FollowsSpeed1 = 0;
    D3DXVECTOR3 surfaceCentre{};
    D3DXVECTOR3 surfaceExtent{};
    int32_t surfaceType = 0;
    enParticleCurve sizeCurve;
    enParticleCurve speed1Curve;
    enParticleCurve speed2Curve;
    enParticleCurve liftCurve;
    enParticleCurve spinCurve;
    enParticleCurve redCurve;
    enParticleCurve greenCurve;
    enParticleCurve blueCurve;
    enParticleCurve alphaCurve;
};

struct enParticleEmitter {
    static const unsigned LAYERS = 10;
    enParticleLayer Layers[LAYERS];
    uint32_t layerCount = 0;
};

} // namespace Windows
