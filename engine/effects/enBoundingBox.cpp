/*
 * Keeps an axis-aligned box in its own local space and answers questions about it in local, world,
 * camera and screen space. MinCorner and MaxCorner are the source data; Centre and BoundingRadius
 * are derived from them by Recompute, and setCorners is the way to change the corners that keeps
 * everything in step, the debug geometry included. Most queries go through getPoint for the eight
 * numbered corners and getWorldTransform for the placement. Hit queries take world points and use
 * the owner's mesh or its own polygon test. A box without an owner can collect other boxes
 * directly in world coordinates.
 */
#include "engine/effects/enBoundingBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enGeometryEffect.h"

namespace Windows {

namespace {

// Starting value for the min and max searches, with its negative for the max: the first corner
// replaces both as long as coordinates stay within 1e10 of the origin.
const float FAR_AWAY = 1e10f;

D3DXVECTOR3 Mid(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return (a + b) * 0.5f;
}

// rand() / 2^31: uniform in [0, 1).
float Uniform()
{
    return float(double(std::rand()) / 2147483648.0);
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
    setCorners(min, max);
}

enBoundingBox::~enBoundingBox()
{
    // Gives back the reference held since makeVisuable created the geometry.
    if (DebugGeometry) {
        intrusive_ptr_release(DebugGeometry);
        DebugGeometry = nullptr;
    }
}

void enBoundingBox::setCorners(const D3DXVECTOR3& min, const D3DXVECTOR3& max)
{
    MinCorner = min;
    MaxCorner = max;
    Recompute();
    // With the geometry already present this only resizes it; a box that was never made visible
    // stays that way.
    if (DebugGeometry)
        makeVisuable();
}

void enBoundingBox::Recompute()
{
    // The radius reaches from the centre to a corner, so the sphere encloses the whole box:
    // corners (0, 0, 0) and (2, 4, 4) give centre (1, 2, 2) and radius 3, the length of (1, 2, 2).
    Centre = (MinCorner + MaxCorner) * 0.5f;
    const D3DXVECTOR3 half = MaxCorner - Centre;
    BoundingRadius = D3DXVec3Length(&half);
}

// Widens the corners only. Centre and BoundingRadius keep their old values until Recompute runs,
// so a run of points can be added first and Recompute called once at the end.
void enBoundingBox::Grow(const D3DXVECTOR3& p)
{
    MinCorner = D3DXVECTOR3(std::min(MinCorner.x, p.x), std::min(MinCorner.y, p.y), std::min(MinCorner.z, p.z));
    MaxCorner = D3DXVECTOR3(std::max(MaxCorner.x, p.x), std::max(MaxCorner.y, p.y), std::max(MaxCorner.z, p.z));
}

D3DXVECTOR3* enBoundingBox::getPoint(D3DXVECTOR3* out, unsigned long i) const
{
    // An index past 7 leaves out as it was.
    if (i > 7)
        return out;
    // x is max for 0, 1, 4, 5; z is max for 0, 3, 4, 7; y is max on the top face.
    const unsigned long around = i & 3;
    // Corners 0 to 3 go round the top face and 4 to 7 lie right below them. Corner 6 has around =
    // 2, so it takes the minimum on all three axes; corner 4 has around = 0 and takes maximum x
    // and z with minimum y.
    out->x = around <= 1 ? MaxCorner.x : MinCorner.x;
    out->y = i < 4 ? MaxCorner.y : MinCorner.y;
    out->z = around == 0 || around == 3 ? MaxCorner.z : MinCorner.z;
    return out;
}

// Gives the axis-aligned box around the transformed one, so a turned box comes out larger: one
// from -1 to 1 on each axis, turned 45 degrees about y, spans about -1.414 to 1.414 in x and z.
void enBoundingBox::getWorldMinMax(D3DXVECTOR3* min, D3DXVECTOR3* max) const
{
    D3DXMATRIX world;
    getWorldTransform(&world);
    D3DXVECTOR3 lo(FAR_AWAY, FAR_AWAY, FAR_AWAY), hi = -lo;
    // Through an affine transform a finite corner keeps w = 1: its place is
    // the rows' sum in D3DXVec3TransformCoord's own order (the same floats),
    // each product made once for the two values of its coordinate.
    const bool affine = world._14 == 0.0f && world._24 == 0.0f && world._34 == 0.0f && world._44 == 1.0f &&
                        std::isfinite(MinCorner.x + MinCorner.y + MinCorner.z + MaxCorner.x + MaxCorner.y +
                                      MaxCorner.z);
    if (!affine) {
        // The general path, which divides each corner by its w. Corners that are infinite or not a
        // number also come here, because their sum isn't finite.
        for (unsigned long i = 0; i < 8; ++i) {
            D3DXVECTOR3 c, w;
            D3DXVec3TransformCoord(&w, getPoint(&c, i), &world);
            lo = D3DXVECTOR3(std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z));
            hi = D3DXVECTOR3(std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z));
        }
        *min = lo;
        *max = hi;
        return;
    }
    float px[2][3], py[2][3], pz[2][3];
    for (int j = 0; j < 3; ++j) {
        // Index 0 holds the products of the larger coordinate and index 1 those of the smaller.
        // That makes 18 multiplications in place of 72 for eight separate corners.
        px[0][j] = MaxCorner.x * world.m[0][j], px[1][j] = MinCorner.x * world.m[0][j];
        py[0][j] = MaxCorner.y * world.m[1][j], py[1][j] = MinCorner.y * world.m[1][j];
        pz[0][j] = MaxCorner.z * world.m[2][j], pz[1][j] = MinCorner.z * world.m[2][j];
    }
    // getPoint's corners in its order: 0 takes the larger x, y or z.
    static constexpr int CORNERS[8][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0},
                                          {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}};
    float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    for (const auto& k : CORNERS)
        for (int j = 0; j < 3; ++j) {
            // The order of these additions matters: floating-point sums depend on grouping, and
            // another order could differ from the general path in the last bits.
            const float w = px[k[0]][j] + py[k[1]][j] + pz[k[2]][j] + world.m[3][j];
            l[j] = std::min(l[j], w);
            h[j] = std::max(h[j], w);
        }
    *min = D3DXVECTOR3(l[0], l[1], l[2]);
    *max = D3DXVECTOR3(h[0], h[1], h[2]);
}

D3DXVECTOR3 enBoundingBox::getWorldCentre() const
{
    D3DXMATRIX world;
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &Centre, getWorldTransform(&world));
    return out;
}

// Makes this box enclose both others. All 16 corners are compared in world space, the one space
// the two boxes share; neither pointer may be null.
void enBoundingBox::mergeBoxes(const enBoundingBox* a, const enBoundingBox* b)
{
    D3DXVECTOR3 lo(FAR_AWAY, FAR_AWAY, FAR_AWAY), hi = -lo;
    for (const enBoundingBox* box : {a, b}) {
        D3DXMATRIX world;
        box->getWorldTransform(&world);
        for (unsigned long i = 0; i < 8; ++i) {
            D3DXVECTOR3 c, w;
            D3DXVec3TransformCoord(&w, box->getPoint(&c, i), &world);
            lo = D3DXVECTOR3(std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z));
            hi = D3DXVECTOR3(std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z));
        }
    }
    // Corners are stored in the owner's space, so the world result is taken back through the
    // owner's inverse. Without an owner the world values are stored as they are.
    if (pOwner) {
        D3DXMATRIX world, inverse;
        pOwner->getWorldTransform(&world);
        D3DXMatrixInverse(&inverse, nullptr, &world);
        D3DXVec3TransformCoord(&lo, &lo, &inverse);
        D3DXVec3TransformCoord(&hi, &hi, &inverse);
    }
    setCorners(lo, hi);
}

void enBoundingBox::buildWorldBoxFromLocalBox(const enBoundingBox* box)
{
    // The result is stored as world coordinates, which an owner's transform would move a second
    // time.
    if (pOwner)
        QV_assert_failed("TransformOwner == NULL", "enBoundingBox.cpp", __LINE__);
    // A box with a radius under 0.1 is treated as a point: only corner 0, the maximum corner, is
    // transformed, so both new corners coincide and the new radius is 0.
    const unsigned long n = box->BoundingRadius < 0.1f ? 1 : 8;
    D3DXMATRIX world;
    box->getWorldTransform(&world);
    D3DXVECTOR3 lo(FAR_AWAY, FAR_AWAY, FAR_AWAY), hi = -lo;
    for (unsigned long i = 0; i < n; ++i) {
        D3DXVECTOR3 c, w;
        D3DXVec3TransformCoord(&w, box->getPoint(&c, i), &world);
        lo = D3DXVECTOR3(std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z));
        hi = D3DXVECTOR3(std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z));
    }
    setCorners(lo, hi);
}

void enBoundingBox::uniteWithWorldBox(const enBoundingBox* box)
{
    // Both boxes must be free of owners, as this box's corners are compared as world coordinates
    // without being transformed.
    if (pOwner || box->pOwner)
        QV_assert_failed("TransformOwner == NULL && BBox->getTransformOwner() == NULL", "enBoundingBox.cpp",
                         __LINE__);
    D3DXMATRIX world;
    box->getWorldTransform(&world);
    D3DXVECTOR3 lo, hi;
    // Two corners are enough only while the other box's transform doesn't turn it. The union never
    // shrinks this box: x from 0 to 4 joined with 2 to 6 gives 0 to 6.
    D3DXVec3TransformCoord(&lo, &box->MinCorner, &world);
    D3DXVec3TransformCoord(&hi, &box->MaxCorner, &world);
    const D3DXVECTOR3 min(std::min(MinCorner.x, lo.x), std::min(MinCorner.y, lo.y), std::min(MinCorner.z, lo.z));
    const D3DXVECTOR3 max(std::max(MaxCorner.x, hi.x), std::max(MaxCorner.y, hi.y), std::max(MaxCorner.z, hi.z));
    setCorners(min, max);
}

// Turns a position type into a point in the box's local space. The hit types need point, the world
// position the line starts from; when it is null, or the type is unknown, out keeps the value it
// came in with.
D3DXVECTOR3* enBoundingBox::getPositionByLocalPositionTypeLocal(D3DXVECTOR3* out, EN_LOCALPOSITION_TYPE type,
                                                               const D3DXVECTOR3* point) const
{
    D3DXVECTOR3 a, b;
    switch (int(type)) {
    case ENLOCALPOS_ORIGIN:
        *out = D3DXVECTOR3(0, 0, 0);
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        // Types 1 to 8 stand for corners 0 to 7.
        getPoint(out, unsigned(type) - 1);
        break;
    // Each face centre is the midpoint of two corners lying diagonally across that face. For a box
    // from (0, 0, 0) to (2, 4, 6), the top uses corners 0 and 2 and gives (1, 4, 3), the right
    // uses 0 and 5 and gives (2, 2, 3), and the front uses 3 and 4 and gives (1, 2, 6).
    case ENLOCALPOS_BBOX_TOP:
        *out = Mid(*getPoint(&a, 0), *getPoint(&b, 2));
        break;
    case ENLOCALPOS_BBOX_BOTTOM:
        *out = Mid(*getPoint(&a, 4), *getPoint(&b, 6));
        break;
    case ENLOCALPOS_BBOX_RIGHT:
        *out = Mid(*getPoint(&a, 0), *getPoint(&b, 5));
        break;
    case ENLOCALPOS_BBOX_LEFT:
        *out = Mid(*getPoint(&a, 3), *getPoint(&b, 6));
        break;
    case ENLOCALPOS_BBOX_FRONT:
        *out = Mid(*getPoint(&a, 3), *getPoint(&b, 4));
        break;
    case ENLOCALPOS_BBOX_BACK:
        *out = Mid(*getPoint(&a, 2), *getPoint(&b, 5));
        break;
    case ENLOCALPOS_BBOX_MIDDLE:
        *out = Centre;
        break;
    case ENLOCALPOS_BBOX_HIT:
    case ENLOCALPOS_BBOX_HIT_TARGETTING:
    case ENLOCALPOS_POLYGON_HIT:
    case ENLOCALPOS_POLYGON_HIT_TARGETTING: {
        if (!point)
            break;
        // Without an owner there is no aim point: the box's own position
        // stands in (types 18 and 20 become 17 and 19).
        D3DXVECTOR3 target;
        const bool aimed = type == ENLOCALPOS_BBOX_HIT_TARGETTING || type == ENLOCALPOS_POLYGON_HIT_TARGETTING;
        if (aimed && pOwner)
            pOwner->getWorldTargettingPosition(&target);
        else
            getWorldPosition(&target);
        if (type == ENLOCALPOS_BBOX_HIT || type == ENLOCALPOS_BBOX_HIT_TARGETTING) {
            getBBoxIntersectionPointLocal(out, point, &target);
        } else if (!getPolygonIntersectionPointLocal(out, point, &target)) {
            // When the line misses the polygons, the point aimed at is used instead. It is a world
            // position, so it has to be brought into local space like the other results.
            D3DXMATRIX world, inverse;
            D3DXMatrixInverse(&inverse, nullptr, getWorldTransform(&world));
            D3DXVec3TransformCoord(out, &target, &inverse);
        }
        break;
    }
    case ENLOCALPOS_GROUND_CORNER2:
        // getPoint returns out itself, so the height can be overwritten in place. The ground types
        // use local height 0, which need not be the bottom of the box.
        getPoint(out, 2)->y = 0.0f;
        break;
    case ENLOCALPOS_GROUND_CORNER1:
        getPoint(out, 1)->y = 0.0f;
        break;
    case ENLOCALPOS_GROUND_BACK:
        *out = Mid(*getPoint(&a, 2), *getPoint(&b, 5));
        out->y = 0.0f;
        break;
    case ENLOCALPOS_GROUND_FRONT:
        *out = Mid(*getPoint(&a, 3), *getPoint(&b, 4));
        out->y = 0.0f;
        break;
    case ENLOCALPOS_GROUND_RANDOM: {
        // Picks a place across the box's footprint: a draw of 0.25 between x = 2 and x = 6 gives
        // 3. x is drawn before z, so swapping the two lines changes the result for a given rand()
        // sequence.
        const float x = MinCorner.x + Uniform() * (MaxCorner.x - MinCorner.x);
        const float z = MinCorner.z + Uniform() * (MaxCorner.z - MinCorner.z);
        *out = D3DXVECTOR3(x, 0.0f, z);
        break;
    }
    default:
        QV_assert_failed("BBox don't know that local position type", "enBoundingBox.cpp", __LINE__);
        break;
    }
    return out;
}

D3DXVECTOR3* enBoundingBox::getPositionByLocalPositionTypeWorld(D3DXVECTOR3* out, EN_LOCALPOSITION_TYPE type,
                                                               const D3DXVECTOR3* point) const
{
    // Seeded from out, because some types leave the point untouched. The caller's value is then
    // taken as a local point and transformed, so out has to be initialised before the call.
    D3DXVECTOR3 local = *out;
    getPositionByLocalPositionTypeLocal(&local, type, point);
    D3DXMATRIX world;
    return D3DXVec3TransformCoord(out, &local, getWorldTransform(&world));
}

D3DXVECTOR3* enBoundingBox::getPositionByLocalPositionTypeCameraSpace(D3DXVECTOR3* out,
                                                                     EN_LOCALPOSITION_TYPE type,
                                                                     const D3DXVECTOR3* point) const
{
    D3DXVECTOR3 local = *out;
    getPositionByLocalPositionTypeLocal(&local, type, point);
    D3DXMATRIX m;
    getWorldTransform(&m);
    // Without a camera the result stays in world space.
    if (const enCamera* camera = enEngine::currentMainCamera())
        D3DXMatrixMultiply(&m, &m, &camera->ViewMatrix);
    return D3DXVec3TransformCoord(out, &local, &m);
}

// Gives a screen anchor for the box: x and depth are averaged over the eight projected corners,
// while y is that of the highest corner. The projection type is ignored.
D3DXVECTOR3* enBoundingBox::getProjectionPoint(D3DXVECTOR3* out, EN_PROJECTIONPOINT_TYPE) const
{
    const enCamera* camera = enEngine::currentMainCamera();
    D3DXMATRIX m;
    getWorldTransform(&m);
    float w = 0.0f, h = 0.0f;
    if (camera) {
        // A camera-space box is already placed relative to the view, so applying the view matrix
        // would move it twice.
        if (!bCameraSpace)
            D3DXMatrixMultiply(&m, &m, &camera->ViewMatrix);
        D3DXMatrixMultiply(&m, &m, &camera->ProjectionMatrix);
        w = float(camera->ViewPort.Width);
        h = float(camera->ViewPort.Height);
    }
    float sumX = 0.0f, topY = FAR_AWAY, sumZ = 0.0f;
    for (unsigned long i = 0; i < 8; ++i) {
        D3DXVECTOR3 c, q;
        D3DXVec3TransformCoord(&q, getPoint(&c, i), &m);
        // Maps projected coordinates from -1..1 to pixels, with y turned over because screen y
        // grows downwards. On an 800 by 600 viewport, (0.5, 0.5) becomes x = 600 and y = 150, and
        // the smallest y is the highest corner.
        sumX += (q.x * w + w) * 0.5f;
        topY = std::min(topY, h * (1.0f - q.y) * 0.5f);
        sumZ += q.z;
    }
    *out = D3DXVECTOR3(sumX / 8.0f, topY, sumZ / 8.0f);
    return out;
}

int enBoundingBox::IsPointInside_BoxXZ(const D3DXVECTOR3* p) const
{
    D3DXVECTOR3 min, max;
    getWorldMinMax(&min, &max);
    // Edges count as inside here, and height is ignored.
    return p->x >= min.x && p->x <= max.x && p->z >= min.z && p->z <= max.z;
}

int enBoundingBox::IsPointInside_Box(const D3DXVECTOR3* p) const
{
    D3DXVECTOR3 min, max;
    getWorldMinMax(&min, &max);
    // Strict on all sides: a point on a face is outside, and a box that is flat in the world
    // contains no point.
    return p->x > min.x && p->x < max.x && p->y > min.y && p->y < max.y && p->z > min.z && p->z < max.z;
}

int enBoundingBox::IsPointInside_Sphere(const D3DXVECTOR3* p) const
{
    const D3DXVECTOR3 c = getWorldCentre();
    // Each axis is compared separately, so the region accepted is a cube reaching BoundingRadius
    // to each side of the centre, without the cost of a distance.
    return std::fabs(p->x - c.x) < BoundingRadius && std::fabs(p->y - c.y) < BoundingRadius &&
           std::fabs(p->z - c.z) < BoundingRadius;
}

int enBoundingBox::IsSphereIntersected(const D3DXVECTOR3* a, const D3DXVECTOR3* b) const
{
    // The world tree's searches pass segments: the nearest point of the
    // segment to the centre, against the radius.
    const D3DXVECTOR3 c = getWorldCentre();
    const D3DXVECTOR3 d = *b - *a;
    const float len2 = D3DXVec3Dot(&d, &d);
    float t = 0.0f;
    if (len2 > 0.0f) {
        const D3DXVECTOR3 ac = c - *a;
        // t is the place of the nearest point along the segment, clamped to its ends. From (0, 0,
        // 0) to (10, 0, 0) with centre (4, 3, 0), t = 40 / 100 = 0.4, the nearest point is (4, 0,
        // 0) and the squared distance 9, which a radius of 3 just touches. If both ends coincide,
        // t stays 0 and the start point is tested.
        t = std::clamp(D3DXVec3Dot(&ac, &d) / len2, 0.0f, 1.0f);
    }
    const D3DXVECTOR3 off = *a + d * t - c;
    return D3DXVec3Dot(&off, &off) <= BoundingRadius * BoundingRadius;
}

int enBoundingBox::getBBoxIntersectionPointWorld(D3DXVECTOR3* out, const D3DXVECTOR3* start,
                                                 const D3DXVECTOR3* end) const
{
    D3DXVECTOR3 local;
    if (!getBBoxIntersectionPointLocal(&local, start, end))
        return 0;
    D3DXMATRIX world;
    // out may be null when only the yes or no matters; it is written only on a hit.
    if (out)
        D3DXVec3TransformCoord(out, &local, getWorldTransform(&world));
    return 1;
}

int enBoundingBox::getPolygonIntersectionPointLocal(D3DXVECTOR3* out, const D3DXVECTOR3* start,
                                                    const D3DXVECTOR3* end) const
{
    // The polygons belong to the owner, so a box without one can't be hit this way.
    if (!pOwner)
        return 0;
    D3DXMATRIX world, inverse;
    D3DXMatrixInverse(&inverse, nullptr, getWorldTransform(&world));
    if (pOwner->getClassID() == ENCLASS_GEOMETRY) {
        const auto* geometry = dynamic_cast<const enGeometryEffect*>(pOwner);
        const enStaticMesh* mesh = geometry ? geometry->GetMesh() : nullptr;
        if (!mesh)
            return 0;
        D3DXVECTOR3 s, e;
        // The mesh is tested in local space, so the segment goes through the inverse first and the
        // hit needs no conversion afterwards.
        D3DXVec3TransformCoord(&s, start, &inverse);
        D3DXVec3TransformCoord(&e, end, &inverse);
        return mesh->getIntersectionPoint(out, &s, &e);
    }
    // Other owners answer in world space through the node's own test.
    D3DXVECTOR3 hit;
    if (!pOwner->getPolygonIntersectionPoint(&hit, start, end))
        return 0;
    // This hit is in world space, and callers expect a local one from either branch.
    D3DXVec3TransformCoord(out, &hit, &inverse);
    return 1;
}

int enBoundingBox::getPolygonIntersectionPointWorld(D3DXVECTOR3* out, const D3DXVECTOR3* start,
                                                    const D3DXVECTOR3* end) const
{
    D3DXVECTOR3 local;
    if (!getPolygonIntersectionPointLocal(&local, start, end))
        return 0;
    D3DXMATRIX world;
    D3DXVec3TransformCoord(out, &local, getWorldTransform(&world));
    return 1;
}

void enBoundingBox::makeVisuable()
{
    if (DebugGeometry) {
        // Only the size is renewed here; the owner and the camera-space flag stay as set at
        // creation.
        DebugGeometry->changeBox(&MinCorner, &MaxCorner);
        return;
    }
    DebugGeometry = new enGeometryEffect();
    DebugGeometry->InitializeAsBox(&MinCorner, &MaxCorner);
    // Owned by the box, the geometry takes its placement from the box's transform, which is why it
    // is built from the local corners.
    DebugGeometry->pOwner = this;
    DebugGeometry->setCameraSpaceFlag(bCameraSpace);
}

int enBoundingBox::apiRenderEffect()
{
    // Draws nothing until makeVisuable has created the geometry.
    return DebugGeometry ? DebugGeometry->apiRenderEffect() : 0;
}

} // namespace Windows
