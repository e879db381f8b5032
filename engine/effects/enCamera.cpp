#include "engine/effects/enCamera.h"

#include <cmath>

#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"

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
    D3DXMatrixIdentity(&ProjectionMatrix);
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
    UpdateClipPlanes();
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

D3DXVECTOR3* enCamera::getLocalPosition(D3DXVECTOR3* out) const
{
    *out = D3DXVECTOR3(LocalTransform._41, LocalTransform._42, LocalTransform._43);
    return out;
}

void enCamera::apiSetViewPort(const D3DVIEWPORT8* viewport, float fov, float nearZ, float farZ)
{
    ViewPort = *viewport;
    const float aspect = viewport->Height ? float(viewport->Width) / float(viewport->Height) : 1.0f;
    D3DXMatrixPerspectiveFovLH(&ProjectionMatrix, fov, aspect, nearZ, farZ);
    UpdateClipPlanes();
}

void enCamera::apiSetViewPort(const D3DVIEWPORT8* viewport, float columnFov, float fov, float nearZ,
                              float farZ)
{
    ViewPort = *viewport;
    const float aspect = std::tan(columnFov * 0.5f) / std::tan(fov * 0.5f);
    D3DXMatrixPerspectiveFovLH(&ProjectionMatrix, fov, aspect, nearZ, farZ);
    UpdateClipPlanes();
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
