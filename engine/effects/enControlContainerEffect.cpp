/*
 * Projects the owner's box to the screen on each update and has the installed host add, move or
 * remove the control to match, with bVisible remembering the last state so that adding and
 * removing happen on a change.
 */
#include "engine/effects/enControlContainerEffect.h"

#include "engine/effects/enBoundingBox.h"
#include "include/helpers.h"

namespace Windows {

enControlHost* enControlHost::Host = nullptr;

enControlContainerEffect::~enControlContainerEffect()
{
    if (pControl && enControlHost::Host)
        enControlHost::Host->RemoveFromView(pControl);
    SAFE_RELEASE(pControl);
}

// Setting the control already held works, because the caller's own reference outlives the release.
void enControlContainerEffect::setControl(RefCounted* control)
{
    enControlHost* host = enControlHost::Host;
    if (pControl && host)
        host->RemoveFromView(pControl);
    // The reference on a replaced control goes with it.
    SAFE_RELEASE(pControl);
    pControl = control;
    if (pControl && host)
        host->AddToView(pControl);
}

int enControlContainerEffect::apiUpdate(float)
{
    enControlHost* host = enControlHost::Host;
    // Without an owner or a box the control stays as it last was.
    if (!pOwner || !pOwner->getBoundingBox())
        return 0;
    D3DXVECTOR3 p;
    pOwner->getBoundingBox()->getProjectionPoint(&p, EN_PROJECTIONPOINT_TYPE(0));
    if (p.z < 0.0f || p.z > 0.99f) {
        if (bVisible && pControl && host)
            host->RemoveFromView(pControl);
        bVisible = 0;
        return 0;
    }
    if (!bVisible && pControl && host)
        host->AddToView(pControl);
    if (pControl && host)
        host->MoveTo(pControl, int(p.x), int(p.y));
    bVisible = 1;
    return 0;
}

} // namespace Windows
