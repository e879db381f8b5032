// Filling the table of built-in script sets at engine start-up.

#include "engine/scene/enScriptSet.h"
#include "engine/scene/enTransform.h"

namespace Windows {

void enTransform::InitializeScriptSets()
{
    for (enScriptSet& set : ScriptSets)
        set.clear();
}

} // namespace Windows
