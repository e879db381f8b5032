/*
 * Finds the point nearest the start of a line segment where it meets a mesh, and fills materials
 * and mixes colours. Both mesh classes gather their positions into a plain array, the skinned one
 * after moving them by bone matrices, and hand it with the indices to nearestHit, which runs
 * intersect_RayTriangle on the triangles. The segment must be given in the same space as those
 * final positions. The material and colour helpers at the end share nothing with this search.
 */
#include <cmath>

#include "engine/core/mesh/enMesh.h"

namespace Windows {

namespace {

// Scratch vertices of the skinned test; not reentrant.
std::vector<enRigidSkinnedMeshVertex> gTempRigidPts;

float lengthSq(const D3DXVECTOR3& v)
{
    return D3DXVec3Dot(&v, &v);
}

// Tests every indexed triangle of the positions; keeps the hit nearest to from.
int nearestHit(const std::vector<D3DXVECTOR3>& pts, const std::vector<uint16_t>& idx,
               D3DXVECTOR3* hit, const D3DXVECTOR3* from, const D3DXVECTOR3* to)
{
    // Only a result of 1 counts; triangles without area (-1) and segments lying in the plane (2)
    // are passed over. While found is 0, best holds no distance, so the first hit is taken as it
    // is. At equal distances the earlier triangle stays, and without a hit *hit is left untouched.
    int found = 0;
    float best = 0.0f;
    // Adding 2 on the left keeps an empty list from wrapping below zero and drops an incomplete
    // last triple: 7 indices give two triangles.
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        if (idx[t] >= pts.size() || idx[t + 1] >= pts.size() || idx[t + 2] >= pts.size())
            continue;
        D3DXVECTOR3 h;
        if (intersect_RayTriangle(from, to, &pts[idx[t]], &pts[idx[t + 1]], &pts[idx[t + 2]], &h) != 1)
            continue;
        const float d = lengthSq(h - *from);
        if (!found || d < best) {
            best = d;
            *hit = h;
            found = 1;
        }
    }
    return found;
}

} // namespace

// Returns 1 for a hit, 0 for a miss, 2 when the segment lies in the triangle's plane and -1 when
// the triangle has no area. hit may be null and is written only for 1.
int intersect_RayTriangle(const D3DXVECTOR3* from, const D3DXVECTOR3* to, const D3DXVECTOR3* p0,
                          const D3DXVECTOR3* p1, const D3DXVECTOR3* p2, D3DXVECTOR3* hit)
{
    const D3DXVECTOR3 u = *p1 - *p0, v = *p2 - *p0;
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &u, &v);
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f)
        return -1;
    const D3DXVECTOR3 d = *to - *from;
    const D3DXVECTOR3 w0 = *from - *p0;
    const float denominator = D3DXVec3Dot(&n, &d);
    const float a = D3DXVec3Dot(&n, &w0);
    if (std::fabs(denominator) < 1e-8f)
        return a == 0.0f ? 2 : 0;
    // r is the fraction of the way between the two end points, so the limits 0 and 1 make this a
    // segment test rather than one along an endless ray.
    const float r = -a / denominator;
    if (r < 0.0f || r > 1.0f)
        return 0;
    const D3DXVECTOR3 h = *from + d * r;
    const D3DXVECTOR3 w = h - *p0;
    const float uu = D3DXVec3Dot(&u, &u), vv = D3DXVec3Dot(&v, &v), uv = D3DXVec3Dot(&u, &v);
    const float wu = D3DXVec3Dot(&w, &u), wv = D3DXVec3Dot(&w, &v);
    // s and t place the point at p0 + s*u + t*v. With p0 at the origin, u = (1,0,0), v = (0,1,0)
    // and the point (0.25, 0.5, 0), D is -1, s is 0.25 and t is 0.5; their sum of 0.75 is within
    // 1, so it is a hit.
    const float D = uv * uv - uu * vv;
    const float s = (uv * wv - vv * wu) / D;
    if (s < 0.0f || s > 1.0f)
        return 0;
    const float t = (uv * wu - uu * wv) / D;
    if (t < 0.0f || s + t > 1.0f)
        return 0;
    if (hit)
        *hit = h;
    return 1;
}

int enStaticMesh::getIntersectionPoint(D3DXVECTOR3* hit, const D3DXVECTOR3* from, const D3DXVECTOR3* to) const
{
    // The position is read as three floats at byte offsets 0, 4 and 8, hence the smallest stride
    // of 12.
    if (!bHasIndices || !hit || !from || !to || vertices.nStride < 12)
        return 0;
    std::vector<D3DXVECTOR3> pts(vertices.nCount);
    for (unsigned i = 0; i < vertices.nCount; ++i)
        pts[i] = D3DXVECTOR3(vertices.floatAt(i, 0), vertices.floatAt(i, 4), vertices.floatAt(i, 8));
    return nearestHit(pts, indices.indices, hit, from, to);
}

int enRigidSkinnedMesh::getIntersectionPoint(D3DXVECTOR3* hit, const D3DXVECTOR3* from, const D3DXVECTOR3* to,
                                             const D3DXMATRIX* boneMatrices) const
{
    if (!hit || !from || !to || vertices.nStride != sizeof(enRigidSkinnedMeshVertex))
        return 0;
    gTempRigidPts.resize(vertices.nCount);
    std::memcpy(gTempRigidPts.data(), vertices.bytes.data(), vertices.bytes.size());
    std::vector<D3DXVECTOR3> pts(vertices.nCount);
    for (unsigned i = 0; i < vertices.nCount; ++i) {
        const enRigidSkinnedMeshVertex& v = gTempRigidPts[i];
        pts[i] = D3DXVECTOR3(v.x, v.y, v.z);
        // The vertex stores its bone as a register number, four registers to a bone: 8.0 gives
        // bone 2. The range is tested on the float before the conversion to an index; a vertex
        // outside it, or a call without matrices, keeps its stored position.
        const float bone = v.boneRegister / 4.0f;
        if (boneMatrices && bone >= 0.0f && bone < float(nBones))
            D3DXVec3TransformCoord(&pts[i], &pts[i], &boneMatrices[unsigned(bone)]);
    }
    return nearestHit(pts, indices.indices, hit, from, to);
}

void InitializeMaterial(D3DMATERIAL8* m, float ar, float ag, float ab, float dr, float dg, float db,
                        float er, float eg, float eb)
{
    InitializeMaterial(m, ar, ag, ab, 1.0f, dr, dg, db, 1.0f, er, eg, eb, 1.0f);
}

void InitializeMaterial(D3DMATERIAL8* m, float ar, float ag, float ab, float aa, float dr, float dg,
                        float db, float da, float er, float eg, float eb, float ea)
{
    // The specular colour and power are not written, so they keep what the caller had there.
    m->Ambient = {ar, ag, ab, aa};
    m->Diffuse = {dr, dg, db, da};
    m->Emissive = {er, eg, eb, ea};
}

D3DCOLORVALUE* AttenuateColor(D3DCOLORVALUE* out, const D3DCOLORVALUE* c, float k)
{
    *out = {c->r * k, c->g * k, c->b * k, c->a * k};
    // The braced value is complete before it is assigned, so out may be the same object as an
    // input, here and in the functions below. Alpha is treated like the other channels and nothing
    // is clamped.
    return out;
}

D3DCOLORVALUE* MultiplyColors(D3DCOLORVALUE* out, const D3DCOLORVALUE* a, const D3DCOLORVALUE* b)
{
    *out = {a->r * b->r, a->g * b->g, a->b * b->b, a->a * b->a};
    return out;
}

D3DCOLORVALUE* AddColors(D3DCOLORVALUE* out, const D3DCOLORVALUE* a, const D3DCOLORVALUE* b)
{
    *out = {a->r + b->r, a->g + b->g, a->b + b->b, a->a + b->a};
    return out;
}

D3DCOLORVALUE* MultiplyAddColors(D3DCOLORVALUE* out, const D3DCOLORVALUE* a, const D3DCOLORVALUE* b,
                                 const D3DCOLORVALUE* c)
{
    *out = {a->r * b->r + c->r, a->g * b->g + c->g, a->b * b->b + c->b, a->a * b->a + c->a};
    return out;
}

} // namespace Windows
