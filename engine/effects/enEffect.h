#pragma once
// The base of effects: a scene node that can be drawn, with the effect type
// it was created as and its own local and merged boxes. An effect draws by
// filling its node's shading group and handing it to the renderer, which
// then renders the group's effect list, the node's children, so child
// effects are drawn through their parents.

#include "engine/scene/enTransform.h"

namespace Windows {

class enEffect : public enTransform {
public:
    // An empty local box owned by the effect and an empty world merged box.
    enEffect();
    ~enEffect() override = default;

    // Applies state the effect imposes on drawing; nothing calls it. A class
    // that applies nothing answers 0.
    virtual int apiApplyEffect() { return 0; }
    // Queues the effect's drawing for this frame: 0, negative on failure. A
    // class that draws nothing answers 0.
    int apiRenderEffect() override { return 0; }

    int getType() const { return nEffectType; }
    // How strongly a burning or emitting effect works, 0 to 1; effects
    // without such a strength ignore it.
    virtual void setIntensity(float) {}

    // The effect type it was created as (EN_EFFECT_TYPE).
    int nEffectType = 0;
    unsigned long nTargetUID = 0;
};

// A container that draws nothing of its own: its children are drawn. It
// ages, runs its script and updates its children like any node; the world
// tree also uses it as its list marker and probe.
class enDummyEffect : public enEffect {
public:
    enDummyEffect();
    int apiRenderEffect() override;
};

} // namespace Windows
