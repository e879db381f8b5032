/*
 * Gives an effect its two boxes at the origin, and lets a container queue a group of its own so
 * that its children still get rendered.
 */
#include "engine/effects/enEffect.h"

#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/effects/enBoundingBox.h"

namespace Windows {

enEffect::enEffect()
{
    const D3DXVECTOR3 origin(0, 0, 0);
    pBBox = new enBoundingBox(this, origin, origin);
    pBBox->setCameraSpaceFlag(bCameraSpace);
    pMergedBBox = new enBoundingBox(nullptr, origin, origin);
}

enDummyEffect::enDummyEffect()
{
    nClassID = ENCLASS_DUMMY;
}

int enDummyEffect::apiRenderEffect()
{
    // With no primitives the group draws nothing itself.
    ShadingGroup.PrimCount = 0;
    if (enRenderer* renderer = enEngine::currentRenderer())
        renderer->apiAddShadingGroup(&ShadingGroup, 0, 1);
    return 0;
}

} // namespace Windows
