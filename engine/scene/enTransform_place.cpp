// The node's transforms and its placement on the land.

#include "engine/scene/enTransform.h"

#include <algorithm>

#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enCamera.h"
#include "engine/scene/enSceneClient.h"

namespace Windows {

namespace {

// D3DX multiplies row vectors from the left, so a matrix keeps its translation in the fourth row.
D3DXVECTOR3 PositionRow(const D3DXMATRIX& m)
{
    return D3DXVECTOR3(m._41, m._42, m._43);
}

D3DXVECTOR3 Normalized(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXVECTOR3 out;
    D3DXVec3Cross(&out, &a, &b);
    return out;
}

// n turned to point up.
D3DXVECTOR3 Upward(const D3DXVECTOR3& n)
{
    return n.y < 0.0f ? -n : n;
}

// The height of the plane through a, b, c on the vertical line at (x, z).
float PlaneHeightAt(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c, float x, float z,
                    float fallback)
{
    D3DXPLANE plane;
    D3DXPlaneFromPoints(&plane, &a, &b, &c);
    const D3DXVECTOR3 low(x, -1000.0f, z), high(x, 1000.0f, z);
    D3DXVECTOR3 hit;
    // A vertical plane is parallel to the line and gives no hit, so the fallback height is used.
    return D3DXPlaneIntersectLine(&hit, &plane, &low, &high) ? hit.y : fallback;
}

} // namespace

D3DXVECTOR3* enTransform::getLocalPosition(D3DXVECTOR3* out) const
{
    *out = PositionRow(LocalTransform);
    return out;
}

D3DXMATRIX* enTransform::getLocalTransform(D3DXMATRIX* out) const
{
    *out = LocalTransform;
    return out;
}

D3DXMATRIX* enTransform::getMemberLocalTransform(D3DXMATRIX* out) const
{
    *out = LocalTransform;
    return out;
}

D3DXMATRIX* enTransform::setLocalTransform(D3DXMATRIX* m)
{
    LocalTransform = *m;
    return m;
}

void enTransform::setLocalPosition(float x, float y, float z)
{
    LocalTransform._41 = x;
    LocalTransform._42 = y;
    LocalTransform._43 = z;
}

void enTransform::setLocalPosition(const D3DXVECTOR3* p)
{
    setLocalPosition(p->x, p->y, p->z);
}

// The first row is up x forward by component: forward (0, 0, 1) and up (0, 1, 0) give (1, 0, 0).
// Nothing is normalized, so both vectors must already be of unit length and at right angles, or
// the node comes out scaled or skewed.
void enTransform::setLocalOrientation(float fx, float fy, float fz, float ux, float uy, float uz)
{
    LocalTransform._11 = uy * fz - uz * fy;
    LocalTransform._12 = uz * fx - ux * fz;
    LocalTransform._13 = ux * fy - uy * fx;
    LocalTransform._21 = ux;
    LocalTransform._22 = uy;
    LocalTransform._23 = uz;
    LocalTransform._31 = fx;
    LocalTransform._32 = fy;
    LocalTransform._33 = fz;
}

D3DXMATRIX* enTransform::getWorldTransform(D3DXMATRIX* out) const
{
    if (!pOwner) {
        *out = LocalTransform;
        return out;
    }
    D3DXMATRIX owner;
    pOwner->getWorldTransform(&owner);
    // The local matrix stands on the left, so a point passes through the node's own transform
    // first and the topmost owner's last.
    D3DXMatrixMultiply(out, &LocalTransform, &owner);
    return out;
}

D3DXVECTOR3* enTransform::getWorldPosition(D3DXVECTOR3* out) const
{
    if (!pOwner) {
        *out = PositionRow(LocalTransform);
        return out;
    }
    D3DXMATRIX world;
    getWorldTransform(&world);
    *out = PositionRow(world);
    return out;
}

D3DXMATRIX* enTransform::getCameraTransform(D3DXMATRIX* out) const
{
    D3DXMATRIX world = LocalTransform;
    if (pOwner) {
        D3DXMATRIX owner;
        pOwner->getWorldTransform(&owner);
        D3DXMatrixMultiply(&world, &LocalTransform, &owner);
    }
    // The result stops at view space: no projection is applied and bCameraSpace is not consulted,
    // unlike in throughCamera.
    const enCamera* camera = enEngine::currentMainCamera();
    if (camera)
        D3DXMatrixMultiply(out, &world, &camera->ViewMatrix);
    else
        *out = world;
    return out;
}

D3DXMATRIX* enTransform::getVisualizationTransform(D3DXMATRIX* out, int identity, int landRegion, unsigned long x,
                                                   unsigned long y, int noRotation) const
{
    enCamera* camera = enEngine::currentMainCamera();
    placeForView(out, identity, noRotation);
    if (landRegion) {
        // For a land region the second camera replaces the main one and is framed before its
        // matrices are read. Without an engine or a second camera, throughCamera gets null and the
        // matrix stays unprojected.
        camera = enEngine::theEngine ? enEngine::theEngine->pSecondCamera : nullptr;
        if (camera)
            camera->setLandRegionAsFrustum(x, y, x, y);
        underRegion(out);
    }
    return throughCamera(out, camera);
}

// Gives what getVisualizationTransform gives for a land region with identity 1 and then 0,
// rotation kept, but frames the second camera once for both.
void enTransform::getRegionTransforms(D3DXMATRIX* identityOut, D3DXMATRIX* worldOut, unsigned long x,
                                      unsigned long y) const
{
    enCamera* camera = enEngine::theEngine ? enEngine::theEngine->pSecondCamera : nullptr;
    if (camera)
        camera->setLandRegionAsFrustum(x, y, x, y);
    placeForView(identityOut, 1, 0);
    underRegion(identityOut);
    throughCamera(identityOut, camera);
    placeForView(worldOut, 0, 0);
    underRegion(worldOut);
    throughCamera(worldOut, camera);
}

void enTransform::placeForView(D3DXMATRIX* out, int identity, int noRotation) const
{
    if (identity)
        D3DXMatrixIdentity(out);
    else
        getWorldTransform(out);
    // Overwriting the 3x3 part drops the scale along with the rotation and keeps the position.
    // Extra is applied afterwards and so survives.
    if (noRotation) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                (*out)(r, c) = r == c ? 1.0f : 0.0f;
    }
    const float* scale = ShadingGroup.Extra;
    if (scale[0] != 1.0f || scale[1] != 1.0f || scale[2] != 1.0f) {
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, scale[0], scale[1], scale[2]);
        D3DXMATRIX scaled;
        // Scaling on the left acts in the node's own axes and leaves its position alone: with
        // scale 2 and an unrotated node at (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
        D3DXMatrixMultiply(&scaled, &scaling, out);
        *out = scaled;
    }
}

void enTransform::underRegion(D3DXMATRIX* out) const
{
    if (pOwner) {
        D3DXVECTOR3 owner;
        pOwner->getWorldPosition(&owner);
        // The height becomes relative to the owner: an owner at 12 and a node at 15 leave 3, while
        // an identity matrix ends at -12.
        out->_42 -= owner.y;
    }
}

D3DXMATRIX* enTransform::throughCamera(D3DXMATRIX* out, const enCamera* camera) const
{
    if (!camera)
        return out;
    D3DXMATRIX product;
    if (!bCameraSpace) {
        D3DXMatrixMultiply(&product, out, &camera->ViewMatrix);
        *out = product;
    }
    D3DXMatrixMultiply(&product, out, &camera->ProjectionMatrix);
    *out = product;
    return out;
}

// Turns the node towards target, or along +z when target is null. Types 4 and 5 keep the full
// direction, pitch included, and do not move. The others keep only the heading and, if there is a
// map, drop to the fall level; type 1 also tilts to the ground.
void enTransform::setLocalOrientationLandRelative(const D3DXVECTOR3* target, const D3DXVECTOR3*)
{
    D3DXVECTOR3 p;
    getWorldPosition(&p);
    D3DXVECTOR3 d = target ? Normalized(*target - p) : D3DXVECTOR3(0, 0, 1);
    const D3DXVECTOR3 up(0, 1, 0);
    if (nPlacementType == 4 || nPlacementType == 5) {
        const D3DXVECTOR3 right = Normalized(Cross(up, d));
        const D3DXVECTOR3 u = Cross(d, right);
        setLocalOrientation(d.x, d.y, d.z, u.x, u.y, u.z);
        return;
    }

    const enMap* map = enSceneClient::currentMap();
    enWorld* world = enSceneClient::currentWorld();
    enTransform* self = nClassID == ENCLASS_MESHINSTANCE ? this : nullptr;
    if (map)
        p.y = map->getFallLevel(p.x, p.z, self, world);
    setLocalPosition(&p);
    D3DXVECTOR3 n = up;

    d.y = 0.0f;
    d = Normalized(d);
    if (nPlacementType == 1) {
        if (map)
            map->GetNormal(&n, p.x, p.z);
        const D3DXVECTOR3 left = Normalized(Cross(d, up));
        // Crossing the normal with left makes forward follow the slope: heading (0, 0, 1) and
        // normal (0, 0.8, -0.6) give left (-1, 0, 0) and forward (0, 0.6, 0.8), which climbs.
        const D3DXVECTOR3 f = Normalized(Cross(n, left));
        setLocalOrientation(f.x, f.y, f.z, n.x, n.y, n.z);

        // Fewer than three contact points leave the land normal and the
        // fall level in place.
        D3DXVECTOR3 c[4];
        const int count = std::min(getContactPoints(c), 4);
        if (count >= 3) {
            for (int i = 0; i < count; ++i)
                if (map)
                    c[i].y = map->getFallLevel(c[i].x, c[i].z, self, world);
            n = Upward(Normalized(Cross(c[1] - c[0], c[2] - c[1])));
            float height = PlaneHeightAt(c[0], c[1], c[2], p.x, p.z, p.y);
            if (count == 4) {
                n = Normalized(n + Upward(Normalized(Cross(c[2] - c[0], c[3] - c[2]))));
                // Four points form two triangles sharing the edge c[0]-c[2], and the higher plane
                // wins so that the node does not sink into it. If the planes are y = 10 + z and y
                // = 10 + x, a node at x 1.5, z 0.5 gets max(10.5, 11.5) = 11.5.
                height = std::max(height, PlaneHeightAt(c[0], c[2], c[3], p.x, p.z, p.y));
            }
            p.y = height;
            setLocalPosition(&p);
        }
    }
    const D3DXVECTOR3 left = Normalized(Cross(d, up));
    const D3DXVECTOR3 f = Normalized(Cross(n, left));
    setLocalOrientation(f.x, f.y, f.z, n.x, n.y, n.z);
}

} // namespace Windows
