// The view test of a box against the main camera's frustum, and the ray
// tests it uses.
#include <cmath>

#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"

namespace Windows {

namespace {

// How far the view's sides reach in the edge and ray tests.
const float VIEW_REACH = 6000.0f;

float PlaneValue(const D3DXPLANE& p, const D3DXVECTOR3& v)
{
    return p.a * v.x + p.b * v.y + p.c * v.z + p.d;
}

// The twelve edges as corner pairs: the top face, the bottom face, the sides.
const int EDGES[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                          {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

} // namespace

int enBoundingBox::IsVisible(int exact) const
{
    const enCamera* camera = enEngine::currentMainCamera();
    if (!camera || !camera->bClipPlanes)
        return 1;
    D3DXMATRIX world;
    getWorldTransform(&world);
    D3DXVECTOR3 centre;
    D3DXVec3TransformCoord(&centre, &Centre, &world);
    for (const D3DXPLANE& p : camera->SidePlanes)
        if (PlaneValue(p, centre) > BoundingRadius)
            return 0;
    if (!exact)
        return 1;
    D3DXVECTOR3 corners[8];
    for (int i = 0; i < 8; ++i) {
        D3DXVECTOR3 local;
        D3DXVec3TransformCoord(&corners[i], getPoint(&local, unsigned(i)), &world);
        int inside = 0;
        for (const D3DXPLANE& p : camera->SidePlanes)
            inside += PlaneValue(p, corners[i]) < 0.0f;
        if (inside == 4)
            return 1;
    }
    // Every edge, not only the top face's: a box seen only through its sides
    // (a tall pole through the view) is still in view.
    D3DXVECTOR3 eye, out;
    camera->getWorldPosition(&eye);
    for (const auto& edge : EDGES)
        for (int j = 0; j < 4; ++j) {
            const D3DXVECTOR3 far0 = eye + camera->CornerRays[(j + 1) % 4] * VIEW_REACH;
            const D3DXVECTOR3 far1 = eye + camera->CornerRays[j] * VIEW_REACH;
            if (intersect_RayTriangle3(&corners[edge[0]], &corners[edge[1]], &eye, &far0, &far1, &out) == 1)
                return 1;
        }
    for (const D3DXVECTOR3& ray : camera->CornerRays) {
        const D3DXVECTOR3 end = eye + ray * VIEW_REACH;
        if (getBBoxIntersectionPointLocal(&out, &eye, &end))
            return 1;
    }
    return 0;
}

int enBoundingBox::getBBoxIntersectionPointLocal(D3DXVECTOR3* out, const D3DXVECTOR3* start,
                                                 const D3DXVECTOR3* end) const
{
    D3DXMATRIX world, inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, getWorldTransform(&world)))
        return 0;
    D3DXVECTOR3 s, d;
    const D3DXVECTOR3 along = *end - *start;
    D3DXVec3TransformCoord(&s, start, &inverse);
    D3DXVec3TransformNormal(&d, &along, &inverse);
    D3DXVec3Normalize(&d, &d);
    const float lo[3] = {MinCorner.x, MinCorner.y, MinCorner.z}, hi[3] = {MaxCorner.x, MaxCorner.y, MaxCorner.z};
    const float from[3] = {s.x, s.y, s.z}, dir[3] = {d.x, d.y, d.z};
    // Faces y max, y min, x max, x min, z max, z min.
    const struct {
        int axis;
        bool max;
    } faces[6] = {{1, true}, {1, false}, {0, true}, {0, false}, {2, true}, {2, false}};
    float best = 1e10f;
    bool hit = false;
    for (const auto& face : faces) {
        const int a = face.axis;
        const float f = face.max ? hi[a] : lo[a];
        if (!(dir[a] * (f - from[a]) > 0.0f))
            continue;
        const float t = (f - from[a]) / dir[a];
        float p[3] = {from[0] + dir[0] * t, from[1] + dir[1] * t, from[2] + dir[2] * t};
        p[a] = f;
        bool within = true;
        for (int k = 0; k < 3; ++k)
            if (k != a && (p[k] < lo[k] || p[k] > hi[k]))
                within = false;
        if (!within || (hit && t >= best))
            continue;
        best = t;
        hit = true;
        *out = D3DXVECTOR3(p[0], p[1], p[2]);
    }
    return hit ? 1 : 0;
}

int intersect_RayTriangle3(const D3DXVECTOR3* p, const D3DXVECTOR3* q, const D3DXVECTOR3* a, const D3DXVECTOR3* b,
                           const D3DXVECTOR3* c, D3DXVECTOR3* out)
{
    return intersect_RayTriangle(p, q, a, b, c, out);
}

} // namespace Windows
