#pragma once
// The base of effects: a scene node with an effect type, the identifier of
// its target and its own local and merged boxes, that draws itself by
// submitting its shading groups.

#include "engine/scene/enTransform.h"

namespace Windows {

class enEffect : public enTransform {
public:
    // Owns a local box around its origin and a world merged box.
    enEffect();
    ~enEffect() override = default;

    // Submits the effect's shading groups; negative on failure.
    virtual int apiRenderEffect() { return 0; }

    int getType() const { return nEffectType; }

    int nEffectType = 0;
    unsigned long nTargetUID = 0;
};

// An effect that does nothing: the world tree's empty marker and probe.
class enDummyEffect : public enEffect {
};

} // namespace Windows
