#include "engine/scene/enTransform.h"

#include "engine/effects/enBoundingBox.h"

namespace Windows {

enTransform::enTransform()
{
    D3DXMatrixIdentity(&LocalTransform);
}

enTransform::~enTransform()
{
    delete pBBox;
    delete pMergedBBox;
}

void enTransform::flushCommandsList()
{
    // A plain node keeps no command queue: there is nothing to drop.
}

D3DXMATRIX* enTransform::getWorldTransform(D3DXMATRIX* out) const
{
    if (!pOwner) {
        *out = LocalTransform;
        return out;
    }
    D3DXMATRIX owner;
    pOwner->getWorldTransform(&owner);
    D3DXMatrixMultiply(out, &LocalTransform, &owner);
    return out;
}

D3DXVECTOR3* enTransform::getWorldPosition(D3DXVECTOR3* out) const
{
    D3DXMATRIX world;
    getWorldTransform(&world);
    *out = D3DXVECTOR3(world._41, world._42, world._43);
    return out;
}

int enTransform::apiUpdate(float)
{
    return bDeath ? EN_NODE_DIED : 0;
}

enTransform* enTransform::apiFindEffectDepthSearchByUID(unsigned long uid)
{
    return (unsigned long)nID == uid ? this : nullptr;
}

enTransform* enTransform::apiFindEffectDepthSearch(int, int&)
{
    return nullptr;
}

void enTransform::apiRemoveEffect(int, int)
{
}

void enTransform::setLocalPosition(float x, float y, float z)
{
    LocalTransform._41 = x;
    LocalTransform._42 = y;
    LocalTransform._43 = z;
}

} // namespace Windows
