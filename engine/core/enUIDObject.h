#pragma once
// Base of every engine resource and scene node: shared, reference counted.

#include "include/RefCounted.h"

namespace Windows {

class enUIDObject : public RefCounted {
public:
    enUIDObject() = default;
    ~enUIDObject() override = default;
};

} // namespace Windows
