#pragma once
// Values the engine's tests compare against.

#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "engine/scene/enSceneTypes.h"
#include "engine/scene/enTransform.h"

// The engine's failure result.
inline constexpr int FAIL = (int)0x80004005;
// A node's state once it has died.
inline constexpr int DEAD = Windows::enTransform::EN_NODE_DIED;
// A plain node the effects factory builds headless.
inline constexpr Windows::EN_EFFECT_TYPE DUMMY = 52;

// Reading or applying settings sets the program-wide particle cap; the
// tests after one that does need the cap they had.
struct ParticleCapKept {
    const float cap = Windows::enSimpleParticleSystemEffect::intensityCap;
    ~ParticleCapKept() { Windows::enSimpleParticleSystemEffect::intensityCap = cap; }
};
