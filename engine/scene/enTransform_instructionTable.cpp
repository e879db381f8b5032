// The table of instructions a node carries out itself. Every type not
// listed goes to the effects factory.

#include "engine/scene/enNodeInstructions.h"
#include "engine/scene/enTransform.h"

namespace Windows {

enTransform::NodeInstruction enTransform::findNodeInstruction(EN_EFFECT_TYPE type)
{
    return findOwnNodeInstruction(type);
}

} // namespace Windows
