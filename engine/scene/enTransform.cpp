#include "engine/scene/enTransform.h"

namespace Windows {

enTransform::~enTransform() = default;

void enTransform::flushCommandsList()
{
    // A plain node keeps no command queue: there is nothing to drop.
}

} // namespace Windows
