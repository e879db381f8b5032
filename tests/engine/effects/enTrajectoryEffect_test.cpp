// The trajectory effect: each motion shape against its closed form, the
// cut at the target and the water, homing, the shapes that never end, and
// the guards against empty or degenerate motions.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/terrain/enMap.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enTrajectoryEffect.h"
#include "engine/scene/enSceneClient.h"
#include "support/EngineTestValues.h"

using namespace Windows;

namespace {

const float PI = 3.14159265f;

// A flat map at the water level, standing height water + 0.2.
class FlatScene : public enSceneClient {
public:
    explicit FlatScene(float water)
    {
        map.fWaterLevel = water;
        previous = Client;
        Client = this;
    }
    ~FlatScene() override { Client = previous; }
    enMap* getMap() override { return &map; }
    enMap map;

private:
    enSceneClient* previous = nullptr;
};

// A node the test holds, at a position, facing +z.
struct Node {
    enDummyEffect* p = new enDummyEffect();
    explicit Node(D3DXVECTOR3 at = D3DXVECTOR3(0, 0, 0)) { p->setLocalPosition(&at); }
    ~Node()
    {
        p->removeAllEffects();
        intrusive_ptr_release(p);
    }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    D3DXVECTOR3 position() const
    {
        D3DXVECTOR3 out;
        return *p->getWorldPosition(&out);
    }
    D3DXVECTOR3 forward() const { return D3DXVECTOR3(p->LocalTransform._31, p->LocalTransform._32, p->LocalTransform._33); }
};

// The test's reference on an effect.
struct Effect {
    enTrajectoryEffect* e = new enTrajectoryEffect();
    ~Effect() { intrusive_ptr_release(e); }
    Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;
    enTrajectoryEffect* operator->() const { return e; }
};

enTrajectoryDescription Words(int shape, int cut = 0, int curve = 0, int spin = 0, int restart = 0, int aim = 0)
{
    enTrajectoryDescription d;
    d.TargetPointType = aim;
    d.CutType = cut;
    d.Shape = shape;
    d.CurveType = curve;
    d.SpinType = spin;
    d.RestartSegments = restart;
    return d;
}

void Start(enTrajectoryEffect* e, Node& owner, const enTrajectoryDescription& d, D3DXVECTOR3 point, float speed,
           float spacing, float lift = 0.0f, enTransform* target = nullptr, const D3DXMATRIX* goal = nullptr,
           const std::vector<D3DXVECTOR3>& path = {}, const std::vector<D3DXVECTOR3>* path2 = nullptr)
{
    e->Initialize(goal, &point, speed, spacing, d, owner.p, target, path.empty() ? nullptr : path.data(),
                  (unsigned long)path.size(), lift, path2 ? path2->data() : nullptr);
}

// Updates of dt until the effect dies or the time is up; the time it
// took (or -1 when it lives on).
float RunUntilDead(enTrajectoryEffect* e, float dt, float limit)
{
    for (float t = dt; t <= limit + 1e-4f; t += dt)
        if (e->apiUpdate(dt) == DEAD)
            return t;
    return -1.0f;
}

#define EXPECT_VEC_NEAR(expected, actual, tol)                                                                  \
    do {                                                                                                        \
        const D3DXVECTOR3 ev_ = (expected), av_ = (actual);                                                     \
        EXPECT_NEAR(ev_.x, av_.x, tol);                                                                          \
        EXPECT_NEAR(ev_.y, av_.y, tol);                                                                          \
        EXPECT_NEAR(ev_.z, av_.z, tol);                                                                          \
    } while (0)

bool Finite(const D3DXVECTOR3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// Shape 4 plans points along the line; 5 and 6 raise them by
// h(i) = 10 i (n - i) / (n - 1), sideways or up, and end exactly at End.
TEST(TrajectoryEffect, LineAndParabolaPointsFollowTheirClosedForms)
{
    const struct {
        const char* name;
        int shape;
        float spacing;
        unsigned points;
        float spacingAfter;
        D3DXVECTOR3 raise;  // direction of h(i)
    } cases[] = {
        {"line, spacing 10", 4, 10.0f, 11, 10.0f, D3DXVECTOR3(0, 0, 0)},
        {"line, spacing 60 gives three", 4, 60.0f, 3, 100.0f / 3.0f, D3DXVECTOR3(0, 0, 0)},
        {"line, spacing 0 gives three", 4, 0.0f, 3, 100.0f / 3.0f, D3DXVECTOR3(0, 0, 0)},
        {"arc up", 6, 10.0f, 11, 10.0f, D3DXVECTOR3(0, 1, 0)},
        {"swerve sideways", 5, 10.0f, 11, 10.0f, D3DXVECTOR3(0, 0, -1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node owner;
        Effect e;
        Start(e.e, owner, Words(c.shape), D3DXVECTOR3(100, 0, 0), 50.0f, c.spacing);
        ASSERT_EQ(c.points, e->PointCount);
        EXPECT_NEAR(c.spacingAfter, e->Spacing, 1e-3f);
        const unsigned n = e->PointCount;
        for (unsigned i = 0; i < n; ++i) {
            const float h = i + 1 == n ? 0.0f : 10.0f * float(i) * float(n - i) / float(n - 1);
            EXPECT_VEC_NEAR(D3DXVECTOR3(100.0f * i / (n - 1), 0, 0) + c.raise * h, e->Points[i].Position, 1e-3f);
        }
        EXPECT_EQ(D3DXVECTOR3(100, 0, 0), e->Points[n - 1].Position);
        EXPECT_EQ(n - 1, e->IntervalCount);
    }
    // The middle of an 11-point arc is 10 x 5 x 6 / 10 = 30 up.
    Node owner;
    Effect arc;
    Start(arc.e, owner, Words(6), D3DXVECTOR3(100, 0, 0), 50.0f, 10.0f);
    EXPECT_NEAR(30.0f, arc->Points[5].Position.y, 1e-4f);
}

// On straight segments (curve 1) and on a Catmull-Rom spline through evenly
// spaced points on a line (curve 0) the shot moves at Speed along the line
// and arrives after length / Speed.
TEST(TrajectoryEffect, AShotAlongALineArrivesAfterLengthOverSpeed)
{
    for (int curve : {0, 1}) {
        SCOPED_TRACE(curve);
        Node owner;
        owner.p->nPlacementType = 4;
        Effect e;
        Start(e.e, owner, Words(4, 0, curve), D3DXVECTOR3(100, 0, 0), 50.0f, 10.0f);
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(0, e->apiUpdate(0.1f));
        EXPECT_VEC_NEAR(D3DXVECTOR3(50, 0, 0), owner.position(), 0.05f);
        // Banking turns the shot along its path.
        EXPECT_NEAR(1.0f, owner.forward().x, 1e-3f);
        const float took = RunUntilDead(e.e, 0.1f, 5.0f);
        EXPECT_NEAR(1.0f, took, 0.11f);
        EXPECT_VEC_NEAR(D3DXVECTOR3(100, 0, 0), owner.position(), 1e-3f);
    }
}

// With RestartSegments each segment starts at its beginning: the overshoot
// is dropped, so a step that ends a segment takes no ground in the next.
TEST(TrajectoryEffect, RestartedSegmentsDropTheOvershoot)
{
    Node owner;
    owner.p->nPlacementType = 4;
    Effect e;
    std::srand(3);
    Start(e.e, owner, Words(25, 0, 1, 0, 1), D3DXVECTOR3(0, 0, 800), 100.0f, 0.0f);
    const unsigned n = e->PointCount;
    ASSERT_GE(n, 5u);
    ASSERT_LE(n, 8u);
    // Zig-zag points a = trunc(800 / 8) mod 100 = 0 to the side: on the line.
    for (unsigned i = 0; i < n; ++i)
        EXPECT_VEC_NEAR(D3DXVECTOR3(0, 0, 800.0f * i / (n - 1)), e->Points[i].Position, 1e-3f);
    const float segment = e->Intervals[0].Length;
    // One and a half segments' worth of time lands at the second segment's start.
    e->apiUpdate(1.5f * segment / 100.0f);
    EXPECT_EQ(1u, e->Segment);
    EXPECT_EQ(0.0f, e->Progress);
    EXPECT_VEC_NEAR(D3DXVECTOR3(0, 0, segment), owner.position(), 1e-2f);
}

// Shape 25 swings a = trunc(L / 8) mod 100 to either side at every point but
// the last, which is End.
TEST(TrajectoryEffect, TheZigZagSwingsToEitherSideAndEndsAtTheAimPoint)
{
    Node owner;
    Effect e;
    Start(e.e, owner, Words(25), D3DXVECTOR3(200, 0, 0), 100.0f, 0.0f);
    const unsigned n = e->PointCount;
    ASSERT_GE(n, 5u);
    ASSERT_LE(n, 8u);
    for (unsigned i = 0; i + 1 < n; ++i) {
        const D3DXVECTOR3 p = e->Points[i].Position;
        EXPECT_NEAR(200.0f * i / (n - 1), p.x, 1e-3f);
        EXPECT_NEAR(25.0f, std::fabs(p.z), 1e-3f);
    }
    EXPECT_EQ(D3DXVECTOR3(200, 0, 0), e->Points[n - 1].Position);
}

// Shape 21 leaves along the heading and arrives 20 beside the aim point,
// turning in; the tangents are L long.
TEST(TrajectoryEffect, TheSmoothFlightLeavesAlongTheHeadingAndArrivesBeside)
{
    Node owner(D3DXVECTOR3(0, 50, 0));
    Effect e;
    Start(e.e, owner, Words(21, 0, 2), D3DXVECTOR3(100, 0, 0), 50.0f, 0.0f);
    ASSERT_EQ(2u, e->PointCount);
    // End is brought to the start's height; heading +z and aiming +x, the
    // flight comes round to arrive from the +z side.
    EXPECT_VEC_NEAR(D3DXVECTOR3(0, 50, 0), e->Points[0].Position, 1e-4f);
    EXPECT_VEC_NEAR(D3DXVECTOR3(0, 0, 100), e->Points[0].Tangent, 1e-3f);
    EXPECT_VEC_NEAR(D3DXVECTOR3(100, 50, 20), e->Points[1].Position, 1e-4f);
    EXPECT_VEC_NEAR(D3DXVECTOR3(0, 0, -100), e->Points[1].Tangent, 1e-3f);
}

// A cruising flight over flat land at 0.2 climbs in bounded steps towards
// 100.2 above it; past that height it turns back down towards it.
TEST(TrajectoryEffect, TheSmoothFlightClimbsToItsCruiseHeight)
{
    FlatScene scene(0.0f);
    Node owner(D3DXVECTOR3(0, 10, 0));
    owner.p->nPlacementType = 5;
    Effect e;
    Start(e.e, owner, Words(21, 0, 2), D3DXVECTOR3(0, 0, 4000), 200.0f, 0.0f);
    float last = 10.0f, peak = 10.0f;
    for (int i = 0; i < 150; ++i) {
        ASSERT_EQ(0, e->apiUpdate(0.1f));
        const float y = owner.position().y;
        if (peak < 90.0f) {
            EXPECT_GT(y, last) << i;   // climbing
        }
        EXPECT_LT(std::fabs(y - last), 15.0f) << i;
        last = y;
        peak = std::max(peak, y);
    }
    EXPECT_GT(peak, 100.2f);
    EXPECT_LT(peak, 150.0f);
    EXPECT_NEAR(100.2f, last, 20.0f);
}

// Shape 7 runs from the start through the given points; fewer than two
// points are padded to three, repeating the last one.
TEST(TrajectoryEffect, PointsOfTheCommandMakeThePath)
{
    const struct {
        const char* name;
        std::vector<D3DXVECTOR3> path;
        std::vector<D3DXVECTOR3> expected;
    } cases[] = {
        {"two points", {D3DXVECTOR3(10, 0, 0), D3DXVECTOR3(10, 0, 10)},
         {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 0), D3DXVECTOR3(10, 0, 10)}},
        {"one point", {D3DXVECTOR3(10, 0, 0)}, {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 0), D3DXVECTOR3(10, 0, 0)}},
        {"none", {}, {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node owner;
        Effect e;
        Start(e.e, owner, Words(7, 0, 1), D3DXVECTOR3(0, 0, 0), 10.0f, 0.0f, 0.0f, nullptr, nullptr, c.path);
        ASSERT_EQ(c.expected.size(), e->PointCount);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(c.expected[i], e->Points[i].Position);
        // Zero-length segments divide nothing: the motion ends, finite.
        EXPECT_GT(RunUntilDead(e.e, 0.25f, 5.0f), 0.0f);
        EXPECT_TRUE(Finite(owner.position()));
        EXPECT_EQ(c.expected.back(), owner.position());
    }
}

// Spin 6 turns the owner to the directions given with the points.
TEST(TrajectoryEffect, PerPointDirectionsTurnTheOwner)
{
    Node owner;
    Effect e;
    const std::vector<D3DXVECTOR3> path = {D3DXVECTOR3(10, 0, 0), D3DXVECTOR3(20, 0, 0)};
    const std::vector<D3DXVECTOR3> dirs = {D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(1, 0, 0)};
    Start(e.e, owner, Words(7, 0, 1, 6), D3DXVECTOR3(0, 0, 0), 10.0f, 0.0f, 0.0f, nullptr, nullptr, path, &dirs);
    ASSERT_NE(nullptr, e->Directions);
    EXPECT_EQ(D3DXVECTOR3(0, 0, 1), e->Directions[0]);   // the owner's heading first
    EXPECT_GT(RunUntilDead(e.e, 0.5f, 5.0f), 0.0f);
    EXPECT_VEC_NEAR(D3DXVECTOR3(1, 0, 0), owner.forward(), 1e-4f);
    EXPECT_NEAR(1.0f, owner.p->LocalTransform._22, 1e-4f);
}

// Object moves: End by shape, then a straight line at Speed, raised by the
// lift's vertical offset.
TEST(TrajectoryEffect, ObjectMovesReachTheirEndAtSpeed)
{
    FlatScene scene(2.0f);   // standing height 2.2
    const struct {
        const char* name;
        int shape;
        D3DXVECTOR3 point;
        float spacing, lift;
        D3DXVECTOR3 end;
    } cases[] = {
        {"to the point, lift dropped", 2, D3DXVECTOR3(10, 20, 40), 0.0f, 5.0f, D3DXVECTOR3(10, 20, 40)},
        {"forward by spacing", 19, D3DXVECTOR3(0, 0, 0), 30.0f, 0.0f, D3DXVECTOR3(0, 20, 30)},
        {"up by spacing", 20, D3DXVECTOR3(0, 0, 0), 30.0f, 0.0f, D3DXVECTOR3(0, 50, 0)},
        {"to the height", 22, D3DXVECTOR3(0, 0, 0), 80.0f, 0.0f, D3DXVECTOR3(0, 80, 0)},
        {"down to the land", 26, D3DXVECTOR3(0, 0, 0), 0.0f, 0.0f, D3DXVECTOR3(0, 2.2f, 0)},
        {"down to the ground plus the drop offset", 28, D3DXVECTOR3(0, 0, 0), 0.0f, 3.0f, D3DXVECTOR3(0, 5.2f, 0)},
        {"to the point on the land", 32, D3DXVECTOR3(30, 90, 40), 0.0f, 0.0f, D3DXVECTOR3(30, 2.2f, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node owner(D3DXVECTOR3(0, 20, 0));
        Effect e;
        Start(e.e, owner, Words(c.shape), c.point, 10.0f, c.spacing, c.lift);
        EXPECT_VEC_NEAR(c.end, e->End, 1e-4f);
        const D3DXVECTOR3 way = c.end - D3DXVECTOR3(0, 20, 0);
        const float length = D3DXVec3Length(&way);
        ASSERT_EQ(0, e->apiUpdate(length / 20.0f));
        EXPECT_VEC_NEAR((c.end + D3DXVECTOR3(0, 20, 0)) * 0.5f, owner.position(), 1e-3f);
        EXPECT_EQ(DEAD, e->apiUpdate(length / 20.0f + 1e-3f));
        EXPECT_VEC_NEAR(c.end, owner.position(), 1e-3f);
    }
}

// A lift accelerates the moved node upwards: after two steps of dt the
// offset is Lift x dt^2 + 2 Lift x dt^2.
TEST(TrajectoryEffect, LiftRaisesAnObjectMove)
{
    Node owner;
    Effect e;
    Start(e.e, owner, Words(19), D3DXVECTOR3(0, 0, 0), 10.0f, 100.0f, 4.0f);
    e->apiUpdate(0.5f);
    e->apiUpdate(0.5f);
    EXPECT_VEC_NEAR(D3DXVECTOR3(0, 3.0f, 10.0f), owner.position(), 1e-4f);
}

// A ground move (shape 0) of 50 at 25 per second takes 2 s, the owner on
// the land and facing its way.
TEST(TrajectoryEffect, AGroundMoveFollowsTheLandAndTakesLengthOverSpeed)
{
    FlatScene scene(3.0f);
    Node owner(D3DXVECTOR3(0, 0, 0));
    owner.p->nPlacementType = 2;
    Effect e;
    Start(e.e, owner, Words(0), D3DXVECTOR3(50, 0, 0), 25.0f, 0.0f);
    ASSERT_EQ(0, e->apiUpdate(1.0f));
    EXPECT_VEC_NEAR(D3DXVECTOR3(25, 3.2f, 0), owner.position(), 1e-4f);
    EXPECT_VEC_NEAR(D3DXVECTOR3(1, 0, 0), owner.forward(), 1e-4f);
    ASSERT_EQ(0, e->apiUpdate(0.5f));
    EXPECT_EQ(DEAD, e->apiUpdate(0.5f));
    EXPECT_VEC_NEAR(D3DXVECTOR3(50, 3.2f, 0), owner.position(), 1e-4f);
}

// Moves and flights of no length, an already aligned rotation and a level
// node told to level end on their first update, without a division by zero.
TEST(TrajectoryEffect, EmptyMotionsEndAtOnce)
{
    const struct {
        const char* name;
        int shape;
    } cases[] = {{"ground move", 0}, {"object move", 2}, {"line", 4}, {"zig-zag", 25},
                 {"flight", 23},     {"level", 24},      {"turn", 12}, {"fly path", 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node owner(D3DXVECTOR3(5, 0, 5));
        Effect e;
        Start(e.e, owner, Words(c.shape), D3DXVECTOR3(5, 0, 5), 10.0f, 10.0f);
        EXPECT_EQ(DEAD, e->apiUpdate(0.01f));
        EXPECT_TRUE(Finite(owner.position()));
        EXPECT_TRUE(Finite(owner.forward()));
    }
    Node owner;
    Effect turn;
    D3DXMATRIX same;
    D3DXMatrixIdentity(&same);
    turn->Initialize(&same, &same, 1.0f);
    turn->pOwner = owner.p;
    EXPECT_EQ(DEAD, turn->apiUpdate(0.01f));
    EXPECT_TRUE(Finite(owner.forward()));
}

// Turns slerp between the two orientations at Speed radians per second.
TEST(TrajectoryEffect, TurnsReachTheirOrientationAtSpeed)
{
    // Rotation form: a quarter turn at pi/2 per second takes 1 s.
    {
        Node owner;
        Effect e;
        D3DXMATRIX from, to;
        D3DXMatrixIdentity(&from);
        D3DXMatrixRotationY(&to, PI / 2);
        e->Initialize(&from, &to, PI / 2);
        e->pOwner = owner.p;
        ASSERT_EQ(0, e->apiUpdate(0.5f));
        EXPECT_VEC_NEAR(D3DXVECTOR3(std::sin(PI / 4), 0, std::cos(PI / 4)), owner.forward(), 1e-4f);
        EXPECT_EQ(DEAD, e->apiUpdate(0.5f));
        EXPECT_VEC_NEAR(D3DXVECTOR3(1, 0, 0), owner.forward(), 1e-4f);
    }
    // The shapes that build their own goal: its forward after the turn.
    const struct {
        const char* name;
        int shape, cut;
        D3DXVECTOR3 point;
        D3DXVECTOR3 forward;
    } cases[] = {
        {"model faces the point", 12, 0, D3DXVECTOR3(10, 0, 10), D3DXVECTOR3(0.7071068f, 0, 0.7071068f)},
        {"model turns broadside", 12, 4, D3DXVECTOR3(10, 0, 10), D3DXVECTOR3(-0.7071068f, 0, 0.7071068f)},
        {"bone swivels", 15, 0, D3DXVECTOR3(-10, 3, 0), D3DXVECTOR3(-1, 0, 0)},
        {"bone elevates", 14, 0, D3DXVECTOR3(0, 10, 10), D3DXVECTOR3(0, 0.7071068f, 0.7071068f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node owner;
        Effect e;
        Start(e.e, owner, Words(c.shape, c.cut), c.point, 1.0f, 0.0f);
        EXPECT_GT(RunUntilDead(e.e, 0.1f, 5.0f), 0.0f);
        EXPECT_VEC_NEAR(c.forward, owner.forward(), 1e-3f);
    }
}

// Shape 18 moves the bone Spacing back along its z axis and returns it
// within Speed seconds.
TEST(TrajectoryEffect, TheRecoilGoesBackAndReturnsWithinSpeedSeconds)
{
    Node owner(D3DXVECTOR3(1, 2, 3));
    Effect e;
    Start(e.e, owner, Words(18), D3DXVECTOR3(0, 0, 0), 0.5f, 2.0f);
    ASSERT_EQ(0, e->apiUpdate(0.25f));
    EXPECT_VEC_NEAR(D3DXVECTOR3(1, 2, 1), owner.position(), 1e-4f);
    ASSERT_EQ(0, e->apiUpdate(0.125f));
    EXPECT_VEC_NEAR(D3DXVECTOR3(1, 2, 2), owner.position(), 1e-4f);
    EXPECT_EQ(DEAD, e->apiUpdate(0.125f));
    EXPECT_VEC_NEAR(D3DXVECTOR3(1, 2, 3), owner.position(), 1e-4f);
}

// Flights (23, 27) slerp the owner's transform to the goal in
// distance / Speed seconds.
TEST(TrajectoryEffect, FlightsReachTheGoalTransform)
{
    Node owner;
    Effect e;
    D3DXMATRIX goal;
    D3DXMatrixRotationY(&goal, PI / 2);
    goal._41 = 100;
    Start(e.e, owner, Words(23), D3DXVECTOR3(100, 0, 0), 50.0f, 0.0f, 0.0f, nullptr, &goal);
    ASSERT_EQ(0, e->apiUpdate(1.0f));
    EXPECT_VEC_NEAR(D3DXVECTOR3(50, 0, 0), owner.position(), 1e-3f);
    EXPECT_EQ(DEAD, e->apiUpdate(1.0f));
    EXPECT_VEC_NEAR(D3DXVECTOR3(100, 0, 0), owner.position(), 1e-3f);
    EXPECT_VEC_NEAR(D3DXVECTOR3(1, 0, 0), owner.forward(), 1e-4f);

    // Shape 27 flies to the owner's own owner.
    Node grand(D3DXVECTOR3(0, 0, 40));
    Node child(D3DXVECTOR3(0, 0, -40));
    child.p->pOwner = grand.p;
    Effect f;
    Start(f.e, child, Words(27), D3DXVECTOR3(0, 0, 0), 20.0f, 0.0f);
    EXPECT_NEAR(0.5f, f->ProgressRate, 1e-5f);
    EXPECT_GT(RunUntilDead(f.e, 0.5f, 3.0f), 0.0f);
    child.p->pOwner = nullptr;
}

// Spins, tumbles and wobbles never end by themselves.
TEST(TrajectoryEffect, SpinsTumblesAndWobblesNeverEnd)
{
    const struct {
        int shape;
        D3DXVECTOR3 axis;   // the owner's axis the spin keeps
    } spins[] = {{8, D3DXVECTOR3(1, 0, 0)}, {9, D3DXVECTOR3(0, 1, 0)}, {10, D3DXVECTOR3(0, 0, 1)}};
    for (const auto& c : spins) {
        SCOPED_TRACE(c.shape);
        Node owner(D3DXVECTOR3(4, 5, 6));
        Effect e;
        Start(e.e, owner, Words(c.shape), D3DXVECTOR3(0, 0, 0), PI, 0.0f);
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(0, e->apiUpdate(0.1f));
        // Half a turn about the axis: the axis row stays, the others flip.
        const D3DXMATRIX& m = owner.p->LocalTransform;
        const D3DXVECTOR3 rows[3] = {D3DXVECTOR3(m._11, m._12, m._13), D3DXVECTOR3(m._21, m._22, m._23),
                                     D3DXVECTOR3(m._31, m._32, m._33)};
        for (int r = 0; r < 3; ++r) {
            const D3DXVECTOR3 unit(r == 0 ? 1.0f : 0.0f, r == 1 ? 1.0f : 0.0f, r == 2 ? 1.0f : 0.0f);
            EXPECT_VEC_NEAR(unit == c.axis ? unit : -unit, rows[r], 1e-3f);
        }
        EXPECT_VEC_NEAR(D3DXVECTOR3(4, 5, 6), owner.position(), 1e-5f);
    }
    for (int shape : {29, 30, 31}) {
        SCOPED_TRACE(shape);
        Node owner;
        Effect e;
        Start(e.e, owner, Words(shape), D3DXVECTOR3(0, 0, 0), 1.0f, 0.0f);
        EXPECT_EQ(-1.0f, RunUntilDead(e.e, 0.05f, 20.0f));
        EXPECT_TRUE(Finite(owner.forward()));
        if (shape != 29) {
            // The wobble angles stay near their bounds of 0.05.
            EXPECT_LE(std::fabs(e->Current.x), 0.06f);
            EXPECT_LE(std::fabs(e->Current.z), 0.06f);
        } else {
            // The tumble slows down: after 20 s the rates are e^-6 of theirs.
            EXPECT_LE(std::fabs(e->SpinRates[0]), 0.5f * 0.01f);
        }
    }
}

// The cut: a target box across the last segment ends the path at the box
// and marks the target as hit (0); without a hit the end says land (1) or
// water (2, at or below the water level + 0.2).
TEST(TrajectoryEffect, TheCutEndsThePathAtTheTargetOrMarksLandOrWater)
{
    FlatScene scene(10.0f);
    Node target(D3DXVECTOR3(100, 20, 0));
    target.p->getBoundingBox()->setCorners(D3DXVECTOR3(-5, -5, -5), D3DXVECTOR3(5, 5, 5));
    const struct {
        const char* name;
        int cut;
        bool withTarget;
        D3DXVECTOR3 point;
        int kind;
        D3DXVECTOR3 last;
    } cases[] = {
        {"box of the target", 2, true, D3DXVECTOR3(0, 0, 0), 0, D3DXVECTOR3(95, 20, 0)},
        {"no cut, above water", 0, false, D3DXVECTOR3(100, 30, 0), 1, D3DXVECTOR3(100, 30, 0)},
        {"no cut, at the water", 0, false, D3DXVECTOR3(100, 10.2f, 0), 2, D3DXVECTOR3(100, 10.2f, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node owner(D3DXVECTOR3(0, 20, 0));
        owner.p->nPlacementType = 4;
        Effect e;
        Start(e.e, owner, Words(4, c.cut, 1), c.point, 50.0f, 10.0f, 0.0f, c.withTarget ? target.p : nullptr);
        EXPECT_EQ(c.kind, owner.p->CurrentCommand.TerrainKind);
        EXPECT_VEC_NEAR(c.last, e->Points[e->PointCount - 1].Position, 1e-3f);
        EXPECT_GT(RunUntilDead(e.e, 0.1f, 5.0f), 0.0f);
        EXPECT_VEC_NEAR(c.last, owner.position(), 1e-3f);
    }
    // An object move is cut at the box too.
    Node owner(D3DXVECTOR3(0, 20, 0));
    Effect e;
    Start(e.e, owner, Words(0, 2), D3DXVECTOR3(0, 0, 0), 50.0f, 0.0f, 0.0f, target.p);
    EXPECT_EQ(0, owner.p->CurrentCommand.TerrainKind);
    EXPECT_VEC_NEAR(D3DXVECTOR3(95, 20, 0), e->End, 1e-3f);
}

// Aim points on the target: its box at random (1), the box's footprint on
// the land (2), else its targeting position.
TEST(TrajectoryEffect, AimPointsLieOnTheTargetsBox)
{
    FlatScene scene(1.0f);
    Node target(D3DXVECTOR3(100, 20, 50));
    target.p->getBoundingBox()->setCorners(D3DXVECTOR3(-5, -2, -3), D3DXVECTOR3(5, 8, 3));
    for (int aim : {0, 1, 2}) {
        SCOPED_TRACE(aim);
        for (int i = 0; i < 20; ++i) {
            Node owner;
            Effect e;
            Start(e.e, owner, Words(2, 0, 0, 0, 0, aim), D3DXVECTOR3(0, 0, 0), 10.0f, 0.0f, 0.0f, target.p);
            const D3DXVECTOR3 end = e->End;
            if (aim == 0) {
                EXPECT_EQ(D3DXVECTOR3(100, 20, 50), end);
                continue;
            }
            EXPECT_TRUE(end.x >= 95 && end.x <= 105 && end.z >= 47 && end.z <= 53) << end.x << " " << end.z;
            if (aim == 1)
                EXPECT_TRUE(end.y >= 18 && end.y <= 28) << end.y;
            else
                EXPECT_NEAR(1.2f, end.y, 1e-5f);
        }
    }
}

// A homing shot (shape 4, spin 1, spline) plans again from where it is
// whenever its target has moved, and reaches it where it went.
TEST(TrajectoryEffect, AHomingShotFollowsItsTarget)
{
    Node target(D3DXVECTOR3(100, 0, 0));
    Node owner;
    owner.p->nPlacementType = 4;
    owner.p->CurrentCommand.Target = target.p;
    const D3DXVECTOR3 path[2] = {D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(2, 0, 0)};
    owner.p->CurrentCommand.setPath(path, nullptr, 2);
    Effect e;
    Start(e.e, owner, Words(4, 0, 0, 1), D3DXVECTOR3(0, 0, 0), 50.0f, 10.0f, 0.0f, target.p);
    // The effect keeps its own copy of the command; the owner's may go.
    owner.p->CurrentCommand.clear();
    ASSERT_EQ(target.p, e->CurrentCommand.Target);
    EXPECT_EQ(2, e->CurrentCommand.PathCount);
    ASSERT_EQ(0, e->apiUpdate(0.5f));
    target.p->setLocalPosition(25.0f, 0.0f, 100.0f);
    ASSERT_EQ(0, e->apiUpdate(0.1f));
    EXPECT_EQ(D3DXVECTOR3(25, 0, 100), e->End);
    EXPECT_GT(RunUntilDead(e.e, 0.1f, 10.0f), 0.0f);
    EXPECT_VEC_NEAR(D3DXVECTOR3(25, 0, 100), owner.position(), 1.0f);
}

// An effect without an owner moves nothing and ends at once.
TEST(TrajectoryEffect, WithoutAnOwnerItEndsAtOnce)
{
    Effect e;
    const D3DXVECTOR3 point(1, 2, 3);
    e->Initialize(nullptr, &point, 1.0f, 1.0f, Words(4), nullptr, nullptr, nullptr, 0, 0.0f, nullptr);
    EXPECT_EQ(DEAD, e->apiUpdate(0.1f));
}
