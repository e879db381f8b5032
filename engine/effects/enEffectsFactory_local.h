#pragma once
// Steps the factory's creation routines share.

#include <cstdlib>

#include "engine/effects/enEffect.h"

namespace Windows {
namespace factory_detail {

// A fraction in [0, 1) from the standard generator.
inline float random01()
{
    return float(std::rand()) / 2147483648.0f;
}

// The effect hangs on `owner`; an owner it had before becomes its parent.
// It takes the owner's camera-space flag.
inline void attach(enEffect* effect, enTransform* owner)
{
    if (effect->pOwner)
        effect->pParent = effect->pOwner;
    effect->pOwner = owner;
    if (owner)
        effect->setCameraSpaceFlag(owner->bCameraSpace);
}

// A new effect with an owner is updated once at once.
inline void firstUpdate(enEffect* effect)
{
    if (effect->pOwner)
        effect->apiUpdate(0.0001f);
}

} // namespace factory_detail
} // namespace Windows
