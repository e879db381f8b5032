#include "engine/effects/enBoundingBox.h"

#include <algorithm>
#include <cmath>

#include "Shared/Elements/QVAssert.h"

namespace Windows {

namespace {

const float FAR_AWAY = 1e10f;

void Corners(const enBoundingBox& box, D3DXVECTOR3 out[8])
{
    for (int i = 0; i < 8; ++i) {
        out[i] = D3DXVECTOR3(i & 1 ? box.vMax.x : box.vMin.x, i & 2 ? box.vMax.y : box.vMin.y,
                             i & 4 ? box.vMax.z : box.vMin.z);
    }
}

} // namespace

enBoundingBox::enBoundingBox()
{
    nClassID = ENCLASS_BOUNDINGBOX;
}

enBoundingBox::enBoundingBox(enTransform* owner, const D3DXVECTOR3& min, const D3DXVECTOR3& max)
    : enBoundingBox()
{
    pOwner = owner;
    Set(min, max);
}

void enBoundingBox::Set(const D3DXVECTOR3& min, const D3DXVECTOR3& max)
{
    vMin = min;
    vMax = max;
    Recompute();
}

void enBoundingBox::Recompute()
{
    vCentre = (vMin + vMax) * 0.5f;
    const D3DXVECTOR3 half = vMax - vCentre;
    fRadius = D3DXVec3Length(&half);
}

void enBoundingBox::Grow(const D3DXVECTOR3& p)
{
    vMin = D3DXVECTOR3(std::min(vMin.x, p.x), std::min(vMin.y, p.y), std::min(vMin.z, p.z));
    vMax = D3DXVECTOR3(std::max(vMax.x, p.x), std::max(vMax.y, p.y), std::max(vMax.z, p.z));
}

void enBoundingBox::getWorldMinMax(D3DXVECTOR3* min, D3DXVECTOR3* max) const
{
    if (!pOwner) {
        *min = vMin;
        *max = vMax;
        return;
    }
    D3DXMATRIX world;
    pOwner->getWorldTransform(&world);
    D3DXVECTOR3 corners[8];
    Corners(*this, corners);
    enBoundingBox bounds;
    bounds.vMin = D3DXVECTOR3(FAR_AWAY, FAR_AWAY, FAR_AWAY);
    bounds.vMax = -bounds.vMin;
    for (const D3DXVECTOR3& c : corners) {
        D3DXVECTOR3 w;
        D3DXVec3TransformCoord(&w, &c, &world);
        bounds.Grow(w);
    }
    *min = bounds.vMin;
    *max = bounds.vMax;
}

D3DXVECTOR3 enBoundingBox::getWorldCentre() const
{
    if (!pOwner)
        return vCentre;
    D3DXMATRIX world;
    pOwner->getWorldTransform(&world);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &vCentre, &world);
    return out;
}

void enBoundingBox::mergeBoxes(const enBoundingBox* a, const enBoundingBox* b)
{
    D3DXVECTOR3 amin, amax, bmin, bmax;
    a->getWorldMinMax(&amin, &amax);
    b->getWorldMinMax(&bmin, &bmax);
    vMin = amin;
    vMax = amax;
    Grow(bmin);
    Grow(bmax);
    Recompute();
}

void enBoundingBox::buildWorldBoxFromLocalBox(const enBoundingBox* box)
{
    if (pOwner)
        QV_assert_failed("TransformOwner == NULL", "enBoundingBox", __LINE__);
    if (box->fRadius < 0.1f) {
        vMin = vMax = box->getWorldCentre();
    } else {
        box->getWorldMinMax(&vMin, &vMax);
    }
    Recompute();
}

void enBoundingBox::uniteWithWorldBox(const enBoundingBox* box)
{
    if (pOwner || box->pOwner)
        QV_assert_failed("TransformOwner == NULL && BBox->getTransformOwner() == NULL",
                         "enBoundingBox", __LINE__);
    Grow(box->vMin);
    Grow(box->vMax);
    Recompute();
}

D3DXVECTOR3* enBoundingBox::getPositionByLocalPositionTypeWorld(D3DXVECTOR3* out,
                                                               EN_LOCALPOSITION_TYPE,
                                                               const D3DXVECTOR3*) const
{
    *out = getWorldCentre();
    return out;
}

int enBoundingBox::IsPointInside_BoxXZ(const D3DXVECTOR3* p) const
{
    D3DXVECTOR3 min, max;
    getWorldMinMax(&min, &max);
    return p->x >= min.x && p->x <= max.x && p->z >= min.z && p->z <= max.z;
}

int enBoundingBox::IsPointInside_Box(const D3DXVECTOR3* p) const
{
    D3DXVECTOR3 min, max;
    getWorldMinMax(&min, &max);
    return p->x > min.x && p->x < max.x && p->y > min.y && p->y < max.y && p->z > min.z &&
           p->z < max.z;
}

int enBoundingBox::IsSphereIntersected(const D3DXVECTOR3* a, const D3DXVECTOR3* b) const
{
    // Nearest point of the segment to the centre, against the radius.
    const D3DXVECTOR3 c = getWorldCentre();
    const D3DXVECTOR3 d = *b - *a;
    const float len2 = D3DXVec3Dot(&d, &d);
    float t = 0.0f;
    if (len2 > 0.0f) {
        const D3DXVECTOR3 ac = c - *a;
        t = std::clamp(D3DXVec3Dot(&ac, &d) / len2, 0.0f, 1.0f);
    }
    const D3DXVECTOR3 off = *a + d * t - c;
    return D3DXVec3Dot(&off, &off) <= fRadius * fRadius;
}

int enBoundingBox::getBBoxIntersectionPointWorld(D3DXVECTOR3* out, const D3DXVECTOR3* a,
                                                 const D3DXVECTOR3* b) const
{
    D3DXVECTOR3 min, max;
    getWorldMinMax(&min, &max);
    const float from[3] = {a->x, a->y, a->z};
    const float dir[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
    const float lo[3] = {min.x, min.y, min.z};
    const float hi[3] = {max.x, max.y, max.z};
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dir[i]) < 1e-12f) {
            if (from[i] < lo[i] || from[i] > hi[i])
                return 0;
            continue;
        }
        float ta = (lo[i] - from[i]) / dir[i];
        float tb = (hi[i] - from[i]) / dir[i];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return 0;
    }
    if (out)
        *out = *a + (*b - *a) * t0;
    return 1;
}

int enBoundingBox::getPolygonIntersectionPointWorld(D3DXVECTOR3* out, const D3DXVECTOR3* a,
                                                    const D3DXVECTOR3* b) const
{
    return pOwner ? pOwner->getPolygonIntersectionPoint(out, a, b) : 0;
}

} // namespace Windows
