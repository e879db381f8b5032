// The view as the engine's scene client: its map and world, the focus of
// the camera, the light list and the animation test.
#include <algorithm>

#include "engine/core/framework/enEngine.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffect.h"
#include "screens/game/X3DViewport.h"

namespace Windows {

// Looks a node up by id, first in the world's patch tree, then depth-first under the outer objects
// in list order; the first match wins. Id 0 stands for no node, so records without a target give
// null.
enTransform* X3DViewport::findNode(unsigned long uid) const
{
    if (uid == 0 || !pWorld)
        return nullptr;
    if (enWorldPatch* root = pWorld->getRoot())
        if (enTransform* found = root->findTransform(uid))
            return found;
    for (enTransform* outer : pWorld->getOuterObjects())
        if (enTransform* found = outer->apiFindEffectDepthSearchByUID(uid))
            return found;
    return nullptr;
}

// Keeps ids, not pointers, so a node may go while it is in focus. A null node stores 0, which
// findNode answers with null.
void X3DViewport::SetFocus(enTransform* unit, enTransform* target)
{
    nFocusUnit = unit ? (unsigned long)unit->nID : 0;
    nFocusTarget = target ? (unsigned long)target->nID : 0;
}

void X3DViewport::setFollowedUnits(enTransform* unit, enTransform* target)
{
    SetFocus(unit, target);
}

void X3DViewport::addLightSource(enEffect* light)
{
    if (light)
        lstLights.push_back(light);
}

void X3DViewport::removeLightSource(enEffect* light)
{
    lstLights.remove(light);
}

int X3DViewport::isAnyAnimationActive()
{
    const enEngine* engine = enEngine::theEngine;
    // A paused engine counts as active, and so does a hold time still above zero, even when
    // nothing in the world moves.
    if (engine && engine->isPaused())
        return 1;
    if (fHoldTime > 0.0f)
        return 1;
    return pWorld && pWorld->isAnyEffectActive() ? 1 : 0;
}

bool X3DViewport::isCameraStopped() const
{
    const enCamera* camera = enEngine::currentMainCamera();
    return !camera || camera->CurrentCommand.Command == ENCT_NONE;
}

void X3DViewport::setCenteringMode(int mode)
{
    nFocusUnit = 0;
    const enEngine* engine = enEngine::theEngine;
    // The whole || expression is the condition, so forbidden centering or a paused engine gives 0
    // whatever mode was asked for.
    bCentering = bCenteringForbidden || (engine && engine->isPaused()) ? 0 : mode;
}

} // namespace Windows
