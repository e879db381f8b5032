#include "engine/effects/enEffect.h"

#include "engine/effects/enBoundingBox.h"

namespace Windows {

enEffect::enEffect()
{
    const D3DXVECTOR3 origin(0, 0, 0);
    pBBox = new enBoundingBox(this, origin, origin);
    pMergedBBox = new enBoundingBox(nullptr, origin, origin);
}

} // namespace Windows
