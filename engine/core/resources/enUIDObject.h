#pragma once
// Base of every engine resource and scene node: shared, reference counted,
// with an identifier and a type code.

#include "include/RefCounted.h"

namespace Windows {

class enUIDObject : public RefCounted {
public:
    enUIDObject() = default;
    ~enUIDObject() override = default;

    // -1 for resources; scene nodes number themselves with it.
    int nID = -1;
    // EN_RESOURCETYPE of a resource; scene nodes and effects carry their own.
    int nType = 0;
};

} // namespace Windows
