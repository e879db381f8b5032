#pragma once
// The scene node: base of unit models, effects, terrain patches and cameras.

#include "engine/core/enUIDObject.h"

namespace Windows {

class enTransform : public enUIDObject {
public:
    enTransform() = default;
    ~enTransform() override;

    // Drops the running command and every queued one.
    virtual void flushCommandsList();
};

} // namespace Windows
