#include "engine/scene/enTransform.h"

namespace Windows {

enTransform::~enTransform() = default;

void enTransform::flushCommandsList()
{
    // The node carries no command queue yet, so there is nothing to drop.
}

} // namespace Windows
