/*
 * Checks the geometry of an axis-aligned box that hangs on a transform node: named points, ray
 * hits, world bounds, containment, visibility and the debug mesh. Most expected values are worked
 * out by hand or taken through the owner's matrix alone, so the box code is not measured against
 * itself. A shared fixture puts an uneven box on a turned and moved node, which makes swapped axes
 * or mixed-up frames show as wrong numbers. The other tests build small boxes without an owner, or
 * with an owner, engine and camera of their own. Output vectors are often preset to a marker,
 * because several box calls report failure only by leaving the result untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/effects/enGeometryBuilders.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"

using namespace Windows;

namespace {

// The tolerance is absolute and applies to each component on its own; it is wide enough for float
// rounding at coordinates around 100.
void ExpectNear(const D3DXVECTOR3& got, const D3DXVECTOR3& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Marker for "nothing was written". It lies far from the points expected in these tests, so a
// result still equal to it proves that the call left its output alone.
const D3DXVECTOR3 UNSET(123, 456, 789);

// A box from (-1, 0, -3) to (2, 4, 5) on a node standing at (100, 0, -50)
// turned a quarter round about y.
class OwnedBox : public ::testing::Test {
protected:
    OwnedBox()
    {
        // The rotation fills the whole matrix, translation row included, so the position has to be
        // set after it or it would be wiped. With this turn a local point (x, y, z) lands at world
        // (100 + z, y, -50 - x).
        D3DXMatrixRotationY(&owner.LocalTransform, 1.5707964f);
        owner.setLocalPosition(100, 0, -50);
        box.pOwner = &owner;
        box.setCorners(D3DXVECTOR3(-1, 0, -3), D3DXVECTOR3(2, 4, 5));
    }

    // Gives the expected world point from the owner's matrix without asking the box.
    // TransformCoord divides by w, which matters for the projective owner used further down.
    D3DXVECTOR3 toWorld(const D3DXVECTOR3& local) const
    {
        D3DXVECTOR3 out;
        D3DXMATRIX world;
        D3DXVec3TransformCoord(&out, &local, owner.getWorldTransform(&world));
        return out;
    }

    // Declared before the box, which points to it, so that it is destroyed after the box.
    enTransform owner;
    enBoundingBox box;
};

} // namespace

TEST_F(OwnedBox, NamedPointsFollowTheCornerNumbering)
{
    EXPECT_FLOAT_EQ(box.Centre.x, 0.5f);
    EXPECT_FLOAT_EQ(box.Centre.z, 1.0f);
    // The radius is half the diagonal: half extents 1.5, 2 and 4 give the square root of 22.25,
    // about 4.72.
    EXPECT_NEAR(box.BoundingRadius, std::sqrt(1.5f * 1.5f + 2 * 2 + 4 * 4), 1e-5f);
    // Type 0 is the local origin, not the centre. Types 1 to 8 are the corners, 9 to 14 the face
    // centres and 15 the centre. 21 and 22 repeat the corners of 7 and 6, and 23 and 24 are the
    // middles of the two bottom edges that run along x.
    const struct {
        int type;
        D3DXVECTOR3 at;
    } cases[] = {
        {0, {0, 0, 0}},     {1, {2, 4, 5}},     {2, {2, 4, -3}},     {3, {-1, 4, -3}},
        {4, {-1, 4, 5}},    {5, {2, 0, 5}},     {6, {2, 0, -3}},     {7, {-1, 0, -3}},
        {8, {-1, 0, 5}},    {9, {0.5f, 4, 1}},  {10, {0.5f, 0, 1}},  {11, {2, 2, 1}},
        {12, {-1, 2, 1}},   {13, {0.5f, 2, 5}}, {14, {0.5f, 2, -3}}, {15, {0.5f, 2, 1}},
        {21, {-1, 0, -3}},  {22, {2, 0, -3}},   {23, {0.5f, 0, -3}}, {24, {0.5f, 0, 5}},
    };
    for (const auto& c : cases) {
        // Both start from the marker, so a type that writes nothing fails here instead of passing
        // on a leftover value.
        D3DXVECTOR3 local = UNSET, world = UNSET;
        box.getPositionByLocalPositionTypeLocal(&local, EN_LOCALPOSITION_TYPE(c.type));
        box.getPositionByLocalPositionTypeWorld(&world, EN_LOCALPOSITION_TYPE(c.type));
        const std::string what = "type " + std::to_string(c.type);
        ExpectNear(local, c.at, what.c_str());
        ExpectNear(world, toWorld(c.at), what.c_str());
    }
    // Unknown points and corner numbers leave the result alone.
    for (int type : {16, 26, -1}) {
        D3DXVECTOR3 out = UNSET;
        box.getPositionByLocalPositionTypeLocal(&out, EN_LOCALPOSITION_TYPE(type));
        ExpectNear(out, UNSET, "unknown type");
    }
    D3DXVECTOR3 out = UNSET;
    // Corner numbers run from 0 to 7, so 8 is the first one out of range.
    box.getPoint(&out, 8);
    ExpectNear(out, UNSET, "corner 8");
}

TEST_F(OwnedBox, RandomGroundPointsStayInTheFootprint)
{
    // A fixed seed keeps draws from the C generator the same from run to run.
    std::srand(7);
    // The lows start above the box and the highs below it, so the first point replaces all four.
    float lowX = 10, highX = -10, lowZ = 10, highZ = -10;
    for (int i = 0; i < 400; ++i) {
        D3DXVECTOR3 p;
        box.getPositionByLocalPositionTypeLocal(&p, ENLOCALPOS_GROUND_RANDOM);
        ASSERT_EQ(p.y, 0.0f);
        // The ranges are half open: the lower edge may be drawn, the upper edge may not.
        ASSERT_TRUE(p.x >= -1 && p.x < 2 && p.z >= -3 && p.z < 5) << p.x << "," << p.z;
        lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
        lowZ = std::min(lowZ, p.z), highZ = std::max(highZ, p.z);
    }
    // x and z are drawn apart: both spread over their whole range.
    EXPECT_LT(lowX, -0.8f);
    // The margins are about a fifteenth of each range (0.2 of 3, 0.5 of 8), so 400 even draws
    // practically cannot miss them. Drawing x and z from one shared number would also pass these
    // four checks, since they look at each axis alone.
    EXPECT_GT(highX, 1.8f);
    EXPECT_LT(lowZ, -2.5f);
    EXPECT_GT(highZ, 4.5f);
}

TEST(BoundingBoxRay, EntersTheNearestFaceAndIgnoresWhatLiesBehind)
{
    enBoundingBox box(nullptr, D3DXVECTOR3(-1, -1, -1), D3DXVECTOR3(1, 1, 1));
    const struct {
        // The end point only gives the direction. In the first case the segment stops at x = -9,
        // yet the hit at x = -1 counts.
        D3DXVECTOR3 start, end;
        int hits;
        D3DXVECTOR3 at;
    } cases[] = {
        {{-10, 0.5f, 0}, {-9, 0.5f, 0}, 1, {-1, 0.5f, 0}},   // hits beyond the end count
        {{0, 10, 0}, {0, 0, 0}, 1, {0, 1, 0}},               // from above, the top face
        {{0, 0, 0}, {0, 0, 5}, 1, {0, 0, 1}},                // from inside: the exit
        {{-10, 0, 0}, {-20, 0, 0}, 0, {}},                   // pointing away
        {{-10, 3, 0}, {10, 3, 0}, 0, {}},                    // passing above
        {{-10, 1, 0}, {10, 1, 0}, 1, {-1, 1, 0}},            // along the top face's edge
    };
    for (const auto& c : cases) {
        D3DXVECTOR3 out = UNSET;
        EXPECT_EQ(box.getBBoxIntersectionPointLocal(&out, &c.start, &c.end), c.hits)
            << c.start.x << "," << c.start.y;
        // A miss must leave the output as it was, so the marker is the expected value there.
        ExpectNear(out, c.hits ? c.at : UNSET, "ray");
    }
}

TEST_F(OwnedBox, RayPointsAreInTheBoxsOwnFrame)
{
    // From far along world -x towards the owner: with the quarter turn the
    // ray meets the box's local z min face.
    const D3DXVECTOR3 start(0, 2, -50), end(100, 2, -50);
    // In the box's frame the ray runs from (0, 2, -100) to (0, 2, 0), so it crosses the face z =
    // -3 at (0, 2, -3). In the world that is (97, 2, -50).
    D3DXVECTOR3 local, world;
    ASSERT_EQ(1, box.getBBoxIntersectionPointLocal(&local, &start, &end));
    ExpectNear(local, D3DXVECTOR3(0, 2, -3), "local hit");
    ASSERT_EQ(1, box.getBBoxIntersectionPointWorld(&world, &start, &end));
    ExpectNear(world, toWorld(local), "world hit");

    // Type 17 aims at the box's position (its owner's origin).
    D3DXVECTOR3 p;
    box.getPositionByLocalPositionTypeLocal(&p, ENLOCALPOS_BBOX_HIT, &start);
    // The line from local (0, 2, -100) to the origin has covered 97 of its 100 units at z = -3,
    // which leaves a height of 2 * 0.03 = 0.06.
    ExpectNear(p, D3DXVECTOR3(0, 0.06f, -3), "type 17");
    // Type 19 without polygons gives the aim point in the box's frame.
    box.getPositionByLocalPositionTypeLocal(&p, ENLOCALPOS_POLYGON_HIT, &start);
    ExpectNear(p, D3DXVECTOR3(0, 0, 0), "type 19");
}

TEST(BoundingBoxRay, WithoutAnOwnerTheAimedTypesFallBackToTheUnaimedOnes)
{
    enBoundingBox box(nullptr, D3DXVECTOR3(-1, -1, -1), D3DXVECTOR3(1, 1, 1));
    // Without an owner the box's own position places it, so the world point (10, 20, 0) is
    // straight above it, at local (0, 20, 0).
    box.setLocalPosition(10, 0, 0);
    const D3DXVECTOR3 from(10, 20, 0);
    for (auto [aimed, plain] : {std::pair{ENLOCALPOS_BBOX_HIT_TARGETTING, ENLOCALPOS_BBOX_HIT},
                                std::pair{ENLOCALPOS_POLYGON_HIT_TARGETTING, ENLOCALPOS_POLYGON_HIT}}) {
        D3DXVECTOR3 a = UNSET, b = UNSET;
        box.getPositionByLocalPositionTypeLocal(&a, aimed, &from);
        box.getPositionByLocalPositionTypeLocal(&b, plain, &from);
        ExpectNear(a, b, "aimed against plain");
        // Two untouched outputs would also agree with each other, so this makes sure that
        // something was written.
        EXPECT_NE(a.x, UNSET.x);
    }
    D3DXVECTOR3 top;
    box.getPositionByLocalPositionTypeLocal(&top, ENLOCALPOS_BBOX_HIT_TARGETTING, &from);
    ExpectNear(top, D3DXVECTOR3(0, 1, 0), "enters the top");
    // Without a point the ray types have nothing to aim from.
    D3DXVECTOR3 out = UNSET;
    box.getPositionByLocalPositionTypeLocal(&out, ENLOCALPOS_BBOX_HIT);
    ExpectNear(out, UNSET, "no point");
}

TEST(BoundingBoxRay, TheAimedTypesAimAtTheOwnersTargetingPoint)
{
    // A node aimed at 3 above its origin.
    struct Aimed : enTransform {
        // Starts from the node's world position, so the aim point would follow the node if it
        // moved.
        D3DXVECTOR3* getWorldTargettingPosition(D3DXVECTOR3* out) const override
        {
            getWorldPosition(out);
            out->y += 3.0f;
            return out;
        }
    } owner;
    enBoundingBox box(&owner, D3DXVECTOR3(-1, 0, -1), D3DXVECTOR3(1, 4, 1));
    const D3DXVECTOR3 from(-10, 3, 0);
    D3DXVECTOR3 plain, aimed;
    box.getPositionByLocalPositionTypeLocal(&plain, ENLOCALPOS_BBOX_HIT, &from);
    box.getPositionByLocalPositionTypeLocal(&aimed, ENLOCALPOS_BBOX_HIT_TARGETTING, &from);
    // From (-10, 3, 0) to the origin, nine tenths of the way is done at x = -1, so the height is
    // down to 0.3. Aimed at (0, 3, 0) the ray stays level and enters at height 3.
    ExpectNear(plain, D3DXVECTOR3(-1, 0.3f, 0), "towards the origin");
    ExpectNear(aimed, D3DXVECTOR3(-1, 3, 0), "towards the aim point");
    box.getPositionByLocalPositionTypeLocal(&aimed, ENLOCALPOS_POLYGON_HIT_TARGETTING, &from);
    ExpectNear(aimed, D3DXVECTOR3(0, 3, 0), "no polygons: the aim point");
    box.pOwner = nullptr;
}

TEST_F(OwnedBox, MergedBoxesCoverEveryWorldCorner)
{
    enBoundingBox world(nullptr, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    world.setLocalPosition(0, 0, 0);
    enBoundingBox merged;
    // Each box is first brought into world space by its own placement, then the bounds of both are
    // taken. The receiving box has no owner here, so the result stays in world coordinates.
    merged.mergeBoxes(&box, &world);
    // The owned box turned a quarter: local x becomes world -z, z becomes x.
    ExpectNear(merged.MinCorner, D3DXVECTOR3(0, 0, -52), "min");
    ExpectNear(merged.MaxCorner, D3DXVECTOR3(105, 4, 1), "max");

    enBoundingBox fromLocal;
    fromLocal.buildWorldBoxFromLocalBox(&box);
    // Local z from -3 to 5 gives world x from 97 to 105, and local x from -1 to 2 gives world z
    // from -49 down to -52. The turn flips the order, so the minimum has to be found anew and
    // cannot be the transformed lower corner.
    ExpectNear(fromLocal.MinCorner, D3DXVECTOR3(97, 0, -52), "world min");
    ExpectNear(fromLocal.MaxCorner, D3DXVECTOR3(105, 4, -49), "world max");

    // Merged into a box with an owner, the bounds are taken into the owner's
    // frame.
    enTransform shifted;
    // This owner is moved but not turned, so the expected corners are the world ones less (100, 0,
    // -50): x from 0 - 100 to 105 - 100, z from -52 + 50 to 1 + 50.
    shifted.setLocalPosition(100, 0, -50);
    enBoundingBox ownedMerge;
    ownedMerge.pOwner = &shifted;
    ownedMerge.mergeBoxes(&box, &world);
    ExpectNear(ownedMerge.MinCorner, D3DXVECTOR3(-100, 0, -2), "owner-frame min");
    ExpectNear(ownedMerge.MaxCorner, D3DXVECTOR3(5, 4, 51), "owner-frame max");

    // Grows the box in place. It already holds world bounds from the build above, so the outcome
    // equals the merge of the same two boxes.
    fromLocal.uniteWithWorldBox(&world);
    ExpectNear(fromLocal.MinCorner, D3DXVECTOR3(0, 0, -52), "united min");
    ExpectNear(fromLocal.MaxCorner, D3DXVECTOR3(105, 4, 1), "united max");
}

// The world bounds are the bounds of the eight corners each taken through
// the world transform, to the bit: affine owners (turned, scaled, moved)
// and a projective one, and a box with a corner at infinity.
TEST_F(OwnedBox, WorldBoundsAreTheCornersThroughTheTransformToTheBit)
{
    D3DXMATRIX turned, scaled, projective;
    D3DXMatrixRotationYawPitchRoll(&turned, 0.7f, -0.3f, 1.1f);
    D3DXMatrixScaling(&scaled, 0.3f, -1.7f, 2.9f);
    // With row vectors the scale acts first and the turn second. The negative y scale also mirrors
    // the box, so lower and upper corners change places.
    D3DXMatrixMultiply(&scaled, &scaled, &turned);
    scaled._41 = 1234.567f, scaled._42 = -0.001f, scaled._43 = -8765.4f;
    projective = scaled;
    // This makes w = 2 + 0.01 * x, which differs from corner to corner, so the division by w
    // cannot be skipped or shared. For the x values used, w stays close to 2 and never reaches
    // zero.
    projective._14 = 0.01f, projective._44 = 2.0f;
    const float inf = INFINITY;
    const struct {
        D3DXMATRIX local;
        D3DXVECTOR3 lo, hi;
    } cases[] = {
        {turned, {-1, 0, -3}, {2, 4, 5}},
        {scaled, {-1.1f, 0.37f, -3.3f}, {2.7f, 4.01f, 5.9f}},
        {scaled, {-0.0f, 0.0f, -1e-7f}, {0.0f, 3e7f, 1e-7f}},
        {projective, {-1.1f, 0.37f, -3.3f}, {2.7f, 4.01f, 5.9f}},
        {scaled, {-1, 0, -3}, {inf, 4, 5}},
    };
    for (const auto& c : cases) {
        owner.LocalTransform = c.local;
        box.setCorners(c.lo, c.hi);
        // Starts inside out, so that the first finite corner sets both bounds.
        D3DXVECTOR3 want[2] = {D3DXVECTOR3(1e10f, 1e10f, 1e10f), D3DXVECTOR3(-1e10f, -1e10f, -1e10f)};
        for (unsigned long i = 0; i < 8; ++i) {
            D3DXVECTOR3 corner;
            const D3DXVECTOR3 w = toWorld(*box.getPoint(&corner, i));
            // The running bound must stay the first argument: std::min and std::max return the
            // first one when the comparison fails, so a NaN, such as infinity times zero gives,
            // leaves the bound as it was.
            want[0] = D3DXVECTOR3(std::min(want[0].x, w.x), std::min(want[0].y, w.y), std::min(want[0].z, w.z));
            want[1] = D3DXVECTOR3(std::max(want[1].x, w.x), std::max(want[1].y, w.y), std::max(want[1].z, w.z));
        }
        D3DXVECTOR3 got[2];
        box.getWorldMinMax(&got[0], &got[1]);
        // Comparing bytes allows no tolerance and even tells -0 from 0. A faster way of finding
        // the bounds therefore has to round, and to treat ties and NaN, just as the corner loop
        // does.
        EXPECT_EQ(0, std::memcmp(got, want, sizeof got))
            << got[0].x << " " << got[0].y << " " << got[0].z << " / " << want[0].x << " " << want[0].y << " "
            << want[0].z << "; " << got[1].x << " " << got[1].y << " " << got[1].z << " / " << want[1].x << " "
            << want[1].y << " " << want[1].z;
    }
}

// The half diagonal is about 0.035. For so small a box the world corners are not spread out: both
// become the world position of corner 0, the upper one, and the radius becomes exactly 0.
TEST_F(OwnedBox, ATinyLocalBoxGivesAPointWorldBox)
{
    box.setCorners(D3DXVECTOR3(-0.02f, -0.02f, -0.02f), D3DXVECTOR3(0.02f, 0.02f, 0.02f));
    ASSERT_LT(box.BoundingRadius, 0.1f);
    enBoundingBox world;
    world.buildWorldBoxFromLocalBox(&box);
    ExpectNear(world.MinCorner, world.MaxCorner, "a point");
    ExpectNear(world.MinCorner, toWorld(D3DXVECTOR3(0.02f, 0.02f, 0.02f)), "corner 0");
    EXPECT_EQ(world.BoundingRadius, 0.0f);
}

TEST(BoundingBoxInside, BoxIsStrictFootprintIncludesItsEdgesSphereIsACube)
{
    enBoundingBox box(nullptr, D3DXVECTOR3(-1, -1, -1), D3DXVECTOR3(1, 1, 1));
    // The half diagonal, about 1.732. The sphere test compares each axis with it separately: a
    // point at about 1.731 on all three axes is some 3 away from the centre and still counts as
    // inside, while exactly r on one axis is outside.
    const float r = box.BoundingRadius;
    const struct {
        D3DXVECTOR3 p;
        int box, xz, sphere;
    } cases[] = {
        {{0, 0, 0}, 1, 1, 1},
        {{1, 0, 0}, 0, 1, 1},                          // on a face
        {{1, 5, 1}, 0, 1, 0},                          // above a corner
        {{r - 0.001f, r - 0.001f, r - 0.001f}, 0, 0, 1}, // farther than r, inside the cube
        {{r, 0, 0}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(box.IsPointInside_Box(&c.p), c.box) << c.p.x << "," << c.p.y << "," << c.p.z;
        EXPECT_EQ(box.IsPointInside_BoxXZ(&c.p), c.xz) << c.p.x << "," << c.p.y << "," << c.p.z;
        EXPECT_EQ(box.IsPointInside_Sphere(&c.p), c.sphere) << c.p.x << "," << c.p.y << "," << c.p.z;
    }
}

TEST(BoundingBoxView, ASphereTouchingASideFromOutsideIsStillSeen)
{
    enEngine engine;
    enCamera camera;
    engine.pMainCamera = &camera;
    // One side: x = 10, its normal out of the view; the others far away.
    camera.SidePlanes[0] = D3DXPLANE(1, 0, 0, -10);
    for (int i = 1; i < 4; ++i)
        camera.SidePlanes[i] = D3DXPLANE(0, 0, 1, -1e6f);
    camera.bClipPlanes = true;
    enBoundingBox point(nullptr, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(1, point.IsVisible(0));
    point.setLocalPosition(10, 0, 0);
    EXPECT_EQ(1, point.IsVisible(0)); // on the plane
    point.setLocalPosition(10.01f, 0, 0);
    EXPECT_EQ(0, point.IsVisible(0));
    // With radius 5 the limit is a centre at x = 15, where the distance equals the radius and the
    // box still counts as seen.
    enBoundingBox ball(nullptr, D3DXVECTOR3(-3, -4, 0), D3DXVECTOR3(3, 4, 0)); // radius 5
    ball.setLocalPosition(15, 0, 0);
    EXPECT_EQ(1, ball.IsVisible(0));
    ball.setLocalPosition(15.01f, 0, 0);
    EXPECT_EQ(0, ball.IsVisible(0));
    // The camera is a local declared after the engine, so it is destroyed first; clearing the
    // pointer keeps the engine's destructor from running with a dangling one.
    engine.pMainCamera = nullptr;
}

TEST(BoundingBoxView, TheProjectionPointIsTheTopCentreOnTheScreen)
{
    enEngine engine;
    enCamera camera;
    engine.pMainCamera = &camera;
    camera.SpecialMode = 1;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    camera.setLocalTransform(&identity);
    const D3DVIEWPORT8 viewport{0, 0, 800, 600, 0, 1};
    camera.apiSetViewPort(&viewport, 1.0471976f, 9.9f, 10000.0f);
    // Lies on the view axis of a camera at the origin, so its top centre falls on the middle
    // column, 400, and somewhat above the middle row, 300. Screen y grows downwards, hence the
    // check for less than 300.
    enBoundingBox ahead(nullptr, D3DXVECTOR3(-10, -10, 190), D3DXVECTOR3(10, 10, 210));
    D3DXVECTOR3 p;
    ahead.getProjectionPoint(&p, ENPROJPOINT_TOP);
    EXPECT_NEAR(p.x, 400.0f, 0.01f);
    EXPECT_LT(p.y, 300.0f);
    EXPECT_GT(p.y, 250.0f);
    EXPECT_GT(p.z, 0.0f);
    EXPECT_LT(p.z, 1.0f);
    enBoundingBox behind(nullptr, D3DXVECTOR3(-10, -10, -210), D3DXVECTOR3(10, 10, -190));
    behind.getProjectionPoint(&p, ENPROJPOINT_TOP);
    // A point behind the camera still gets screen coordinates; only a depth outside 0 to 1 tells
    // it apart, so callers have to look at z before they use x and y.
    EXPECT_TRUE(p.z < 0.0f || p.z > 1.0f);
    engine.pMainCamera = nullptr;
}

TEST(BoundingBoxDebug, AVisualBoxKeepsItsDebugGeometryOnItsCorners)
{
    enEngine engine;
    engine.pResourceManager = new enResourceManager();
    engine.pDevice = new enDevice();
    engine.pDevice->InitializeMaterials();
    engine.pRenderer = new enRenderer();
    {
        // The inner block destroys the box before the renderer, device and resource manager are
        // deleted below.
        enBoundingBox box(nullptr, D3DXVECTOR3(-1, -1, -1), D3DXVECTOR3(1, 1, 1));
        EXPECT_EQ(box.apiRenderEffect(), 0);
        box.setCorners(D3DXVECTOR3(-2, 0, -2), D3DXVECTOR3(2, 3, 2));
        EXPECT_EQ(box.DebugGeometry, nullptr); // no box shows itself unasked
        box.makeVisuable();
        ASSERT_NE(box.DebugGeometry, nullptr);
        ASSERT_NE(box.DebugGeometry->GetMesh(), nullptr);
        // Two links are checked: the debug geometry's own bounding box belongs to the geometry,
        // and the geometry hangs on the box it displays.
        EXPECT_EQ(box.DebugGeometry->getBoundingBox()->getTransformOwner(), box.DebugGeometry);
        EXPECT_EQ(box.DebugGeometry->pOwner, &box);
        // Moving the corners moves the debug mesh with them.
        box.setCorners(D3DXVECTOR3(-5, 0, -5), D3DXVECTOR3(5, 7, 5));
        const enMeshVertices& v = box.DebugGeometry->GetMesh()->GetVertices();
        // Reads the raw vertex bytes as border vertices, which holds only while the debug mesh is
        // built in that format with at least eight vertices.
        const auto* vertices = reinterpret_cast<const enBorderMeshVertex*>(v.bytes.data());
        float highest = -1e10f, widest = -1e10f;
        for (unsigned i = 0; i < 8; ++i) {
            highest = std::max(highest, vertices[i].Position.y);
            widest = std::max(widest, vertices[i].Position.x);
        }
        // The new upper corner is (5, 7, 5). A mesh still on the old corners would give 3 and 2
        // here.
        EXPECT_FLOAT_EQ(highest, 7.0f);
        EXPECT_FLOAT_EQ(widest, 5.0f);
        box.apiRenderEffect();
    }
    // Deleted in the reverse order of their creation.
    SAFE_DELETE(engine.pRenderer);
    SAFE_DELETE(engine.pDevice);
    SAFE_DELETE(engine.pResourceManager);
}
