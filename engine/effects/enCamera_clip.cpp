// Pick rays, the view frustum's side planes, top-down frusta over land
// regions and centring.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enCamera.h"
#include "engine/scene/enEffectParameters.h"

namespace Windows {

// Undoes the projection: the pixel is mapped to -1..1, with y turned over because rows count
// downwards, and divided by the projection's scales to give a view-space direction at depth 1,
// which the world transform then rotates. In an 800 by 600 view port, (400, 300) gives the forward
// direction. With no view port or projection the ray also points straight ahead.
D3DXVECTOR3* enCamera::apiGetClickDirection(D3DXVECTOR3* out, int x, int y) const
{
    const float w = float(ViewPort.Width), h = float(ViewPort.Height);
    const float p11 = ProjectionMatrix._11, p22 = ProjectionMatrix._22;
    D3DXVECTOR3 v(0, 0, 1);
    if (w > 0 && h > 0 && p11 != 0 && p22 != 0)
        v = D3DXVECTOR3((2.0f * float(x) / w - 1.0f) / p11, (1.0f - 2.0f * float(y) / h) / p22, 1.0f);
    D3DXMATRIX world;
    D3DXVec3TransformNormal(&v, &v, getWorldTransform(&world));
    return D3DXVec3Normalize(out, &v);
}

void enCamera::UpdateClipPlanes()
{
    // Cleared first, so that each early return leaves the planes marked as unusable and IsVisible
    // lets boxes through.
    bClipPlanes = false;
    if (ViewPort.Width == 0 || ViewPort.Height == 0 || ProjectionMatrix._11 == 0 || ProjectionMatrix._22 == 0)
        return;
    const int x0 = int(ViewPort.X), y0 = int(ViewPort.Y);
    const int x1 = x0 + int(ViewPort.Width), y1 = y0 + int(ViewPort.Height);
    // Top right, top left, bottom left, bottom right. This order must stay: plane i is spanned by
    // rays i and i + 1, which yields top, left, bottom, right, and it also makes the normals point
    // out of the view, as IsVisible expects.
    const int corners[4][2] = {{x1, y0}, {x0, y0}, {x0, y1}, {x1, y1}};
    D3DXVECTOR3 eye, c[4];
    getWorldPosition(&eye);
    for (int i = 0; i < 4; ++i) {
        apiGetClickDirection(&CornerRays[i], corners[i][0], corners[i][1]);
        c[i] = eye + CornerRays[i];
    }
    for (int i = 0; i < 4; ++i)
        D3DXPlaneFromPoints(&SidePlanes[i], &c[i], &eye, &c[(i + 1) % 4]);
    // D3DXPlaneFromPoints gives a unit normal, so its squared length should be about 1; a result
    // near 0 means that two rays coincide. Unit normals also let IsVisible compare plane values
    // directly with a box's radius.
    for (const D3DXPLANE& p : SidePlanes)
        if (!std::isfinite(p.a) || !std::isfinite(p.b) || !std::isfinite(p.c) || !std::isfinite(p.d) ||
            p.a * p.a + p.b * p.b + p.c * p.c < 0.5f)
            return;
    bClipPlanes = true;
}

void enCamera::setLandRegionAsFrustum(unsigned long x0, unsigned long z0, unsigned long x1, unsigned long z1)
{
    const enMap* terrain = enEngine::currentMap();
    // The patch counts are divisors below, so a map without patches leaves the camera as it was.
    if (!terrain || terrain->GetPatchesAcross() <= 0 || terrain->GetPatchesDown() <= 0)
        return;
    const float p = terrain->GetWorldWidth() / float(terrain->GetPatchesAcross());
    const float q = terrain->GetWorldDepth() / float(terrain->GetPatchesDown());
    // The far indices get + 1 because they are inclusive: with patches 100 wide, x0 = x1 = 2
    // covers 200 to 300. The corner order matters to setFrustum, which takes right from corner 0
    // to 1 and up from corner 3 to 0.
    const D3DXVECTOR3 corners[4] = {
        {float(x0) * p, 0.0f, -float(z0) * q},
        {float(x1 + 1) * p, 0.0f, -float(z0) * q},
        {float(x1 + 1) * p, 0.0f, -float(z1 + 1) * q},
        {float(x0) * p, 0.0f, -float(z1 + 1) * q},
    };
    setFrustum(corners);
}

bool enCamera::frustumKey(const D3DXVECTOR3 p[4], FrustumKey* key) const
{
    if (pOwner)
        return false;
    // Every byte set, so that keys compare as bytes.
    std::memset(static_cast<void*>(key), 0, sizeof *key);
    const enEngine* engine = enEngine::theEngine;
    const enMap* terrain = engine ? engine->pMap : nullptr;
    // The key holds what the long path of setFrustum depends on, so any new input read there must
    // be added here too. Bytewise comparison can only be too strict: 0.0 and -0.0 differ, which
    // costs a recomputation.
    key->terrain = terrain;
    std::copy(p, p + 4, key->corners);
    getWorldPosition(&key->eye);
    // setLocalTransform may set or raise the height from the land under the eye, so the same
    // corners can give another placement when the land level changes.
    key->land = terrain ? terrain->getLandLevel(key->eye.x, key->eye.z) : 0.0f;
    key->followHeight = LandFollowHeight;
    // Read by UpdateClipPlanes, which runs inside setLocalTransform before setFrustum stores its
    // new projection.
    key->p11 = ProjectionMatrix._11;
    key->p22 = ProjectionMatrix._22;
    key->landFollowing = LandFollowing;
    key->specialMode = SpecialMode;
    key->viewPort = ViewPort;
    return true;
}

void enCamera::projectOnDevice() const
{
    enDevice* device = enEngine::currentDevice();
    if (device && device->GetDevice())
        device->apiSetTransform(D3DTS_PROJECTION, &ProjectionMatrix);
}

void enCamera::setFrustum(const D3DXVECTOR3 p[4])
{
    FrustumKey key;
    const bool keyed = frustumKey(p, &key);
    if (keyed)
        for (const KeptFrustum& k : keptFrusta)
            if (std::memcmp(&k.key, &key, sizeof key) == 0) {
                // A hit restores everything the long path would have written, without going
                // through setLocalTransform.
                LocalTransform = k.local;
                ViewMatrix = k.view;
                ProjectionMatrix = k.projection;
                std::copy(std::begin(k.cornerRays), std::end(k.cornerRays), CornerRays);
                std::copy(std::begin(k.sidePlanes), std::end(k.sidePlanes), SidePlanes);
                bClipPlanes = k.clipPlanes;
                // Needed on a hit as well, since the device may hold another projection by now.
                projectOnDevice();
                return;
            }
    // Right runs along the first edge, up from corner 3 to corner 0, and forward is their cross
    // product. For a land region these are (1, 0, 0), (0, 0, 1) and (0, -1, 0), so the camera
    // looks straight down.
    D3DXVECTOR3 a = p[1] - p[0], b = p[0] - p[3], c;
    D3DXVec3Normalize(&a, &a);
    D3DXVec3Normalize(&b, &b);
    D3DXVec3Cross(&c, &a, &b);
    D3DXVec3Normalize(&c, &c);
    D3DXVECTOR3 eye;
    getWorldPosition(&eye);
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._11 = a.x, m._12 = a.y, m._13 = a.z;
    m._21 = b.x, m._22 = b.y, m._23 = b.z;
    m._31 = c.x, m._32 = c.y, m._33 = c.z;
    m._41 = eye.x, m._42 = eye.y, m._43 = eye.z;
    // Must come before the loop below: it may change the eye's height, and it refreshes the
    // ViewMatrix that the loop reads.
    setLocalTransform(&m);
    D3DXVECTOR3 q[4], g[4];
    for (int i = 0; i < 4; ++i) {
        D3DXVec3TransformCoord(&q[i], &p[i], &ViewMatrix);
        // Halving a view-space corner keeps it on the same ray from the eye but at half the depth,
        // so a corner at x = -50, depth 200 becomes x = -25, depth 100. These are the extents on
        // the near plane that the projection asks for.
        g[i] = q[i] * 0.5f;
    }
    // The far plane through the first corner, the near plane half way to it.
    // The region is drawn into a GL render target, whose first row is clip
    // y = -1 and is read as the region's first corner's side (a patch's
    // lighting texture: its north edge), so that side is y = -1.
    D3DXMatrixPerspectiveOffCenterLH(&ProjectionMatrix, g[0].x, g[1].x, g[0].y, g[3].y, g[0].z, q[0].z);
    projectOnDevice();
    if (!keyed)
        return;
    // The key was taken before the camera moved, so it pairs the starting state with the results.
    KeptFrustum kept{key, LocalTransform, ViewMatrix, ProjectionMatrix, {}, {}, bClipPlanes};
    std::copy(std::begin(CornerRays), std::end(CornerRays), kept.cornerRays);
    std::copy(std::begin(SidePlanes), std::end(SidePlanes), kept.sidePlanes);
    if (keptFrusta.size() < MOST_KEPT_FRUSTA) {
        keptFrusta.push_back(kept);
    } else {
        // Once full, the list is overwritten in turn from index 0, so the oldest entry goes first.
        keptFrusta[nextKeptFrustum] = kept;
        nextKeptFrustum = (nextKeptFrustum + 1) % MOST_KEPT_FRUSTA;
    }
}

D3DXVECTOR3* enCamera::getPointForCenteringOnTransform(D3DXVECTOR3* out, const enTransform* node) const
{
    D3DXVECTOR3 target;
    node->getWorldPosition(&target);
    return getPointForCenteringOnPosition(out, &target);
}

D3DXVECTOR3* enCamera::getPointForCenteringOnPosition(D3DXVECTOR3* out, const D3DXVECTOR3* point) const
{
    D3DXVECTOR3 d, eye;
    apiGetClickDirection(&d, int(ViewPort.Width / 2), int(ViewPort.Height / 2));
    getWorldPosition(&eye);
    // A level centre ray never reaches the target's height: stay put.
    if (std::fabs(d.y) < 1e-6f) {
        *out = eye;
        return out;
    }
    // The distance along the ray that brings the result to the eye's height. With the eye at 400,
    // the point at 100 and d = (0, -0.6, 0.8), k is 500 and the result lies 400 back in z at
    // height 400.
    const float k = (eye.y - point->y) / -d.y;
    *out = *point - d * k;
    return out;
}

void enCamera::setLookAtPoint(const D3DXVECTOR3* point)
{
    D3DXVECTOR3 position, f, s, u;
    getLocalPosition(&position);
    const D3DXVECTOR3 up(0, 1, 0), toPoint = *point - position;
    D3DXVec3Normalize(&f, &toPoint);
    D3DXVec3Cross(&s, &up, &f);
    D3DXVec3Normalize(&s, &s);
    D3DXVec3Cross(&u, &f, &s);
    D3DXVec3Cross(&s, &u, &f);
    // Only the rotation rows are written; the position row stays.
    LocalTransform._11 = s.x, LocalTransform._12 = s.y, LocalTransform._13 = s.z;
    LocalTransform._21 = u.x, LocalTransform._22 = u.y, LocalTransform._23 = u.z;
    LocalTransform._31 = f.x, LocalTransform._32 = f.y, LocalTransform._33 = f.z;
}

void enCamera::apiCenterCameraOnUnit(enTransform* unit)
{
    if (!unit)
        return;
    // A local copy is passed because apiCenterCamera overwrites its argument with the destination.
    D3DXVECTOR3 target;
    unit->getWorldPosition(&target);
    apiCenterCamera(&target);
}

void enCamera::apiCenterCamera(D3DXVECTOR3* point)
{
    // The straight flight (instruction 39) at 400 to the place over the point.
    const EN_EFFECT_TYPE STRAIGHT_FLIGHT = 39;
    D3DXVECTOR3 d, eye;
    apiGetClickDirection(&d, int(ViewPort.Width / 2), int(ViewPort.Height / 2));
    getWorldPosition(&eye);
    const D3DXVECTOR3 p(point->x - d.x * eye.y, eye.y, point->z - d.z * eye.y);
    CurrentCommand.Point = p;
    enEffectParameters params;
    params.Value1 = 400.0f;
    apiAddEffect(STRAIGHT_FLIGHT, &params);
    *point = p;
}

} // namespace Windows
