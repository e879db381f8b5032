#include "engine/effects/enCamera.h"

#include "engine/core/enEngine.h"
#include "engine/core/enMap.h"

namespace Windows {

namespace {

// The terrain of the map on show, if any.
const enMap* ShownTerrain()
{
    enEngine* engine = enEngine::theEngine;
    return engine ? engine->pMap : nullptr;
}

} // namespace

enCamera::enCamera()
{
    D3DXMatrixIdentity(&ViewMatrix);
}

enCamera::~enCamera() = default;

D3DXMATRIX* enCamera::setLocalTransform(D3DXMATRIX* m)
{
    LocalTransform = *m;
    const enMap* terrain = ShownTerrain();
    if (terrain) {
        const float land = terrain->getLandLevel(LocalTransform._41, LocalTransform._43);
        if (LandFollowing)
            LocalTransform._42 = land + LandFollowHeight;
        else if (!SpecialMode && LocalTransform._42 < land + MIN_TRANSFORM_CLEARANCE)
            LocalTransform._42 = land + MIN_TRANSFORM_CLEARANCE;
    }
    refreshViewMatrix();
    return m;
}

void enCamera::setLandFollowingMode(int)
{
    if (!LandFollowing)
        return;
    LocalTransform._42 += LandFollowHeight;
    LandFollowHeight = 0.0f;
    LandFollowing = 0;
}

D3DXMATRIX* enCamera::getLocalTransform(D3DXMATRIX* out) const
{
    *out = LocalTransform;
    return out;
}

D3DXMATRIX* enCamera::getWorldTransform(D3DXMATRIX* out) const
{
    return getLocalTransform(out);
}

void enCamera::refreshViewMatrix()
{
    D3DXMATRIX world;
    D3DXMatrixInverse(&ViewMatrix, nullptr, getWorldTransform(&world));
}

} // namespace Windows
