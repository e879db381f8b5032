#pragma once
// The base of effects: a scene node that draws itself by submitting its
// shading groups.

#include "engine/scene/enTransform.h"

namespace Windows {

class enEffect : public enTransform {
public:
    enEffect() = default;
    ~enEffect() override = default;

    // Submits the effect's shading groups; negative on failure.
    virtual int apiRenderEffect() { return 0; }
};

} // namespace Windows
