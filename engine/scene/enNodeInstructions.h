#pragma once
// The instructions a scene node carries out itself; the node's dispatch
// looks a type up here and hands every other type to the effects factory.

#include "engine/scene/enTransform.h"

namespace Windows {

const unsigned NODE_INSTRUCTION_COUNT = 46;

// The node's own instruction of a type, or null.
enTransform::NodeInstruction findOwnNodeInstruction(EN_EFFECT_TYPE type);
// The NODE_INSTRUCTION_COUNT types, ascending.
const EN_EFFECT_TYPE* nodeInstructionTypes();

} // namespace Windows
