#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffect.h"

using namespace Windows;

namespace {

void ExpectNear(const D3DXVECTOR3& got, const D3DXVECTOR3& want, float tolerance, const char* what)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

D3DXVECTOR3 Position(const enTransform& node)
{
    D3DXVECTOR3 p;
    return *node.getWorldPosition(&p);
}

D3DXVECTOR3 Forward(const enTransform& node)
{
    D3DXMATRIX m;
    node.getWorldTransform(&m);
    return D3DXVECTOR3(m._31, m._32, m._33);
}

void Pitch(const enCamera& camera, float* pitch, float* yaw)
{
    *pitch = std::atan2(-camera.LocalTransform._32, camera.LocalTransform._22);
    *yaw = std::atan2(-camera.LocalTransform._13, camera.LocalTransform._11);
}

// Flat land at 50 (the ground reads 50.2), 1000 wide and 800 deep in four
// by two land regions, an 800 x 600 view; the camera at (500, 400, -400)
// looking down at 0.8 rad towards +z.
class CameraOverMap : public ::testing::Test {
protected:
    CameraOverMap()
    {
        terrain.fWaterLevel = 50.0f;
        terrain.nWidth = 10;
        terrain.fHexWidth = 100.0f;
        terrain.nHeight = 8;
        terrain.fHexHeight = 100.0f;
        terrain.tblPatches.resize(4, 2);
        engine.pMap = &terrain;
        const D3DVIEWPORT8 viewport{0, 0, 800, 600, 0, 1};
        camera.apiSetViewPort(&viewport, 1.0471976f, 10.0f, 10000.0f);
        place(0.0f, 0.8f, 500, 400, -400);
    }

    void place(float yaw, float pitch, float x, float y, float z)
    {
        D3DXMATRIX m;
        D3DXMatrixRotationYawPitchRoll(&m, yaw, pitch, 0.0f);
        m._41 = x, m._42 = y, m._43 = z;
        camera.pureSetLocalTransform(&m);
    }

    enMap terrain;
    enEngine engine;
    enCamera camera;
};

} // namespace

TEST_F(CameraOverMap, ThePositionStaysOverTheMapAndAboveTheLand)
{
    EXPECT_EQ(camera.getClassID(), 14);
    EXPECT_EQ(camera.nScriptSet, 25);
    const struct {
        D3DXVECTOR3 asked, got;
    } cases[] = {
        {{-1000, 400, -400}, {-300, 400, -400}},
        {{2000, 400, -400}, {1300, 400, -400}},
        {{500, 400, 1000}, {500, 400, 300}},
        {{500, 400, -5000}, {500, 400, -1100}},
        {{500, 6000, -400}, {500, 5000, -400}},
        {{500, 2, -400}, {500, 120.2f, -400}},    // 70 above the land
        {{500, 130, -400}, {500, 130, -400}},
    };
    for (const auto& c : cases) {
        place(0.0f, 0.8f, 500, 400, -400);
        camera.setLocalPosition(&c.asked);
        ExpectNear(Position(camera), c.got, 1e-3f, "position");
        const D3DXMATRIX product = camera.LocalTransform * camera.ViewMatrix;
        EXPECT_NEAR(product._41, 0.0f, 1e-3f);
    }
    // Without a map only the fixed bounds apply.
    engine.pMap = nullptr;
    camera.setLocalPosition(-1000, 2, 1000);
    ExpectNear(Position(camera), D3DXVECTOR3(-300, 10, 300), 1e-4f, "no map");
}

TEST_F(CameraOverMap, PitchStopsAtItsLimitsAndTurningKeepsThePosition)
{
    float pitch, yaw;
    camera.apiRotateCameraX(10.0f, 1);
    Pitch(camera, &pitch, &yaw);
    EXPECT_NEAR(pitch, 1.3f, 1e-4f);
    camera.MaxPitch = 1.5f;
    camera.apiRotateCameraX(10.0f, 1);
    Pitch(camera, &pitch, &yaw);
    EXPECT_NEAR(pitch, 1.5f, 1e-4f);
    camera.apiRotateCameraX(10.0f, -1);
    Pitch(camera, &pitch, &yaw);
    EXPECT_NEAR(pitch, 0.0f, 1e-4f);

    camera.apiRotateCameraY(0.5f, 1); // 2 pi x 0.5 / 4
    Pitch(camera, &pitch, &yaw);
    EXPECT_NEAR(yaw, 0.7853982f, 1e-4f);
    camera.apiRotateCameraY(0.1f);
    Pitch(camera, &pitch, &yaw);
    EXPECT_NEAR(yaw, 0.8853982f, 1e-4f);
    ExpectNear(Position(camera), D3DXVECTOR3(500, 400, -400), 1e-3f, "turning does not move");
}

TEST_F(CameraOverMap, TurningALowCameraLiftsItUnlessInSpecialMode)
{
    place(0.0f, 0.8f, 500, 80, -400);
    camera.apiRotateCameraY(0.1f);
    EXPECT_NEAR(camera.LocalTransform._42, 150.2f, 1e-3f);
    camera.setSpecialCameraMode(1);
    place(0.0f, 0.8f, 500, 80, -400);
    camera.apiRotateCameraY(0.1f);
    EXPECT_NEAR(camera.LocalTransform._42, 80.0f, 1e-3f);
}

TEST_F(CameraOverMap, MovingAndStrafingStayLevel)
{
    camera.apiMoveCamera(100.0f, 1);
    ExpectNear(Position(camera), D3DXVECTOR3(500, 400, -300), 1e-3f, "forward");
    camera.apiStrafeCamera(50.0f, -1);
    ExpectNear(Position(camera), D3DXVECTOR3(450, 400, -300), 1e-3f, "left");
    place(1.5707964f, 0.8f, 500, 400, -400); // facing +x
    camera.apiMoveCamera(100.0f, 1);
    ExpectNear(Position(camera), D3DXVECTOR3(600, 400, -400), 1e-3f, "turned");
}

TEST_F(CameraOverMap, ZoomingNeverRisesAboveTheHighestHeight)
{
    camera.apiFlyCamera(1.0f, 1);
    EXPECT_NEAR(camera.LocalTransform._42, 500.0f, 1e-3f);
    camera.apiFlyCamera(-0.5f, 1);
    EXPECT_NEAR(camera.LocalTransform._42, 250.0f, 1e-3f);
    camera.apiFlyCamera(-1.0f, 1);
    EXPECT_NEAR(camera.LocalTransform._42, 120.2f, 1e-3f);
    // Placed higher by other means, it stays there until zoomed.
    camera.setLocalPosition(500, 3000, -400);
    EXPECT_NEAR(camera.LocalTransform._42, 3000.0f, 1e-3f);
    camera.apiFlyCamera(0.01f, 1);
    EXPECT_NEAR(camera.LocalTransform._42, 500.0f, 1e-3f);
}

TEST_F(CameraOverMap, AShakeFadesAndItsLastOffsetGoesWithTheNextShake)
{
    std::srand(3);
    const D3DXVECTOR3 rest = Position(camera);
    camera.shake(1.0f, 10.0f);
    float previousLimit = 10.0f;
    bool moved = false;
    for (int frame = 1; frame < 10; ++frame) {
        camera.apiUpdate(0.1f);
        const float limit = (1.0f - 0.1f * float(frame)) * 10.0f;
        const D3DXVECTOR3 off = Position(camera) - rest;
        EXPECT_LE(std::fabs(off.x), limit + 1e-3f);
        EXPECT_LE(std::fabs(off.y), limit + 1e-3f);
        EXPECT_LE(std::fabs(off.z), limit + 1e-3f);
        ExpectNear(off, camera.ShakeOffset, 1e-3f, "the offset is the shake's");
        moved = moved || D3DXVec3Length(&off) > 0.5f;
        EXPECT_LT(limit, previousLimit);
        previousLimit = limit;
    }
    EXPECT_TRUE(moved);
    // The last step runs the time out and leaves the last offset in place.
    const D3DXVECTOR3 last = Position(camera);
    camera.apiUpdate(0.2f);
    ExpectNear(Position(camera), last, 1e-4f, "stays at the end");
    camera.apiUpdate(0.2f);
    ExpectNear(Position(camera), last, 1e-4f, "idle");
    // The next shake starts from the unshaken position.
    camera.shake(1.0f, 0.0f);
    camera.apiUpdate(0.1f);
    ExpectNear(Position(camera), rest, 1e-3f, "offset removed");
}

TEST_F(CameraOverMap, ShakesAreIgnoredWhileDisabled)
{
    engine.Params.DisableShake = 1;
    camera.shake(1.0f, 10.0f);
    EXPECT_EQ(camera.ShakeTimeLeft, 0.0f);
    const D3DXVECTOR3 rest = Position(camera);
    camera.apiUpdate(0.1f);
    ExpectNear(Position(camera), rest, 1e-5f, "not shaken");
}

TEST_F(CameraOverMap, KeepingDistanceFollowsTheActorsMotion)
{
    auto* actor = new enTransform();
    actor->setLocalPosition(500, 60, -100);
    camera.setActor(actor);
    camera.TrackingOn = 1;
    camera.KeepDistance = 1;
    enCamera::actorPrevPos = Position(*actor);
    const D3DXVECTOR3 toActor = Position(*actor) - Position(camera);
    enCamera::actorDistance = D3DXVec3Length(&toActor);
    enCamera::keepDistanceParallelRatio = 1.0f;
    actor->setLocalPosition(600, 60, -100);
    camera.apiUpdate(0.1f);
    ExpectNear(Position(camera), D3DXVECTOR3(600, 400, -400), 1e-2f, "moved along");

    // With a ratio of 0 the camera only swings round to keep its distance.
    enCamera::keepDistanceParallelRatio = 0.0f;
    actor->setLocalPosition(900, 60, -100);
    camera.apiUpdate(0.1f);
    const D3DXVECTOR3 apart = Position(*actor) - Position(camera);
    EXPECT_NEAR(D3DXVec3Length(&apart), enCamera::actorDistance, 1e-2f);
    EXPECT_GT(Position(camera).x, 600.0f);

    // Off, nothing moves.
    camera.TrackingOn = 0;
    const D3DXVECTOR3 kept = Position(camera);
    actor->setLocalPosition(0, 60, -100);
    camera.apiUpdate(0.1f);
    ExpectNear(Position(camera), kept, 1e-4f, "tracking off");
    camera.resetTrackerData();
    EXPECT_EQ(camera.getActor(), nullptr);
    EXPECT_EQ(actor->GetRefCount(), 1u);
    intrusive_ptr_release(actor);
}

TEST_F(CameraOverMap, FirstPersonRidesBehindTheActor)
{
    auto* shot = new enEffect();
    D3DXMatrixRotationYawPitchRoll(&shot->LocalTransform, 0.0f, -0.3f, 0.0f); // climbing, towards +z
    shot->setLocalPosition(500, 300, -200);
    auto* target = new enTransform();
    target->setLocalPosition(500, 60, 200);
    camera.TrackingOn = 1;
    camera.CurrentCommand.Executor = target;
    camera.bindToBullet(shot);
    EXPECT_EQ(enCamera::isFPS, 1);
    EXPECT_EQ(camera.TurnToTarget, 1);
    EXPECT_EQ(camera.KeepDistance, 0);
    EXPECT_EQ(enCamera::actorDistance, 0.0f);
    EXPECT_EQ(shot->GetRefCount(), 2u);
    EXPECT_EQ(target->GetRefCount(), 2u);
    camera.TurnToTarget = 0;
    camera.apiUpdate(0.1f);
    ExpectNear(Position(camera), D3DXVECTOR3(500, 300, -280), 1e-3f, "80 behind, level");

    // A vertical forward flattens to nothing: the camera goes to the actor.
    D3DXMatrixIdentity(&shot->LocalTransform);
    shot->LocalTransform._22 = 0.0f, shot->LocalTransform._23 = -1.0f; // up: -z
    shot->LocalTransform._32 = -1.0f, shot->LocalTransform._33 = 0.0f; // forward: down
    shot->setLocalPosition(500, 300, -200);
    camera.apiUpdate(0.1f);
    ExpectNear(Position(camera), D3DXVECTOR3(500, 300, -200), 1e-2f, "vertical");
    // A short forward row leaves the camera where it is.
    D3DXMatrixScaling(&shot->LocalTransform, 0.3f, 0.3f, 0.3f);
    shot->setLocalPosition(0, 300, -200);
    camera.apiUpdate(0.1f);
    ExpectNear(Position(camera), D3DXVECTOR3(500, 300, -200), 1e-2f, "short forward");

    // The camera lets both go when it is destroyed.
    {
        enCamera other;
        other.setActor(shot);
        other.setLookTarget(target);
        EXPECT_EQ(shot->GetRefCount(), 3u);
    }
    EXPECT_EQ(shot->GetRefCount(), 2u);
    EXPECT_EQ(target->GetRefCount(), 2u);
    camera.resetTrackerData();
    EXPECT_EQ(enCamera::isFPS, 1); // the shared state stays
    enCamera::isFPS = 0;
    EXPECT_EQ(shot->GetRefCount(), 1u);
    EXPECT_EQ(target->GetRefCount(), 1u);
    intrusive_ptr_release(shot);
    intrusive_ptr_release(target);
}

TEST_F(CameraOverMap, TurningToATargetShowsOneDegreeAFrame)
{
    auto* target = new enTransform();
    target->setLocalPosition(900, 400, -400); // straight to the right
    place(0.0f, 0.0f, 500, 400, -400);
    camera.setLookTarget(target);
    camera.TrackingOn = 1;
    camera.TurnToTarget = 1;
    enCamera::prevCamForward = D3DXVECTOR3(0, 0, 1);
    camera.apiUpdate(0.02f);
    // The kept forward moved a tenth of the quarter turn, what is shown one degree.
    const float kept = std::atan2(enCamera::prevCamForward.x, enCamera::prevCamForward.z);
    EXPECT_NEAR(kept, 0.15707964f, 1e-3f);
    const D3DXVECTOR3 shown = Forward(camera);
    EXPECT_NEAR(std::atan2(shown.x, shown.z), 0.017453292f, 1e-4f);
    ExpectNear(Position(camera), D3DXVECTOR3(500, 400, -400), 1e-3f, "turning only");
    // The next frame starts from the kept forward.
    camera.apiUpdate(0.02f);
    const float next = std::atan2(enCamera::prevCamForward.x, enCamera::prevCamForward.z);
    EXPECT_NEAR(next, 0.15707964f + 0.1f * (1.5707964f - 0.15707964f), 1e-3f);
    // Close to the target the whole tenth is shown.
    for (int i = 0; i < 60; ++i)
        camera.apiUpdate(0.02f);
    const D3DXVECTOR3 near = Forward(camera);
    EXPECT_NEAR(std::atan2(near.x, near.z), 1.5707964f, 1e-2f);
    camera.resetTrackerData();
    intrusive_ptr_release(target);
}

TEST(RotationArcTest, TurnsOneDirectionOntoAnotherEvenWhenOpposite)
{
    const struct {
        D3DXVECTOR3 from, to;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}},
        {{0, 0, 2}, {0, 3, 3}},
        {{1, 0, 0}, {1, 0, 0}},
        {{0, 0, 1}, {0, 0, -1}},
        {{1, 0, 0}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        D3DXQUATERNION q;
        RotationArc(&q, &c.from, &c.to);
        D3DXMATRIX m;
        D3DXMatrixRotationQuaternion(&m, &q);
        D3DXVECTOR3 from, to, turned;
        D3DXVec3Normalize(&from, &c.from);
        D3DXVec3Normalize(&to, &c.to);
        D3DXVec3TransformNormal(&turned, &from, &m);
        ExpectNear(turned, to, 1e-4f, "turned");
    }
}

TEST_F(CameraOverMap, PickRaysAndCentring)
{
    D3DXVECTOR3 centre;
    camera.apiGetClickDirection(&centre, 400, 300);
    ExpectNear(centre, Forward(camera), 1e-5f, "centre ray");
    D3DXVECTOR3 topLeft;
    camera.apiGetClickDirection(&topLeft, 0, 0);
    D3DXMATRIX view = camera.ViewMatrix;
    D3DXVECTOR3 inView;
    D3DXVec3TransformNormal(&inView, &topLeft, &view);
    // 30 degrees up and the aspect's share of that to the left.
    EXPECT_NEAR(inView.y / inView.z, std::tan(0.5235988f), 1e-4f);
    EXPECT_NEAR(inView.x / inView.z, -std::tan(0.5235988f) * 800.0f / 600.0f, 1e-4f);

    // Centring keeps height and angles and puts the point on the centre ray.
    const D3DXVECTOR3 point(200, 60, -600);
    D3DXVECTOR3 at;
    camera.getPointForCenteringOnPosition(&at, &point);
    EXPECT_NEAR(at.y, 400.0f, 1e-3f);
    const D3DXVECTOR3 toPoint = point - at;
    D3DXVECTOR3 along;
    D3DXVec3Normalize(&along, &toPoint);
    ExpectNear(along, centre, 1e-4f, "on the centre ray");
    enTransform unit;
    unit.setLocalPosition(200, 60, -600);
    D3DXVECTOR3 onUnit;
    camera.getPointForCenteringOnTransform(&onUnit, &unit);
    ExpectNear(onUnit, at, 1e-4f, "a node");

    // The centring flight aims at the place over the point at the camera's
    // height; without an effects factory nothing flies.
    D3DXVECTOR3 over(200, 60, -600);
    camera.apiCenterCamera(&over);
    EXPECT_FLOAT_EQ(over.y, 400.0f);
    EXPECT_FLOAT_EQ(over.x, 200.0f - centre.x * 400.0f);
    EXPECT_FLOAT_EQ(over.z, -600.0f - centre.z * 400.0f);
    ExpectNear(camera.CurrentCommand.Point, over, 1e-5f, "the command's point");
    ExpectNear(Position(camera), D3DXVECTOR3(500, 400, -400), 1e-4f, "not moved yet");
    camera.apiCenterCameraOnUnit(nullptr);

    // Looking at a point turns without moving.
    const D3DXVECTOR3 look(800, 60, -400);
    camera.setLookAtPoint(&look);
    D3DXVECTOR3 f = Forward(camera), want = look - Position(camera);
    D3DXVec3Normalize(&want, &want);
    ExpectNear(f, want, 1e-5f, "looks at it");
    EXPECT_NEAR(camera.LocalTransform._12, 0.0f, 1e-5f); // the right row stays level
}

TEST_F(CameraOverMap, ALandRegionIsSeenStraightDownCornerToCorner)
{
    camera.setLandRegionAsFrustum(1, 0, 2, 0); // x 250..750, z 0..-400
    ExpectNear(Forward(camera), D3DXVECTOR3(0, -1, 0), 1e-5f, "down");
    EXPECT_NEAR(camera.LocalTransform._21, 0.0f, 1e-5f);
    EXPECT_NEAR(camera.LocalTransform._23, 1.0f, 1e-5f); // +z up in the view
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &camera.ViewMatrix, &camera.ProjectionMatrix);
    // The north edge at clip y = -1: a GL target's first row, where the land
    // reads its lighting texture's north edge.
    const struct {
        D3DXVECTOR3 corner;
        float x, y;
    } cases[] = {{{250, 0, 0}, -1, -1}, {{750, 0, 0}, 1, -1}, {{750, 0, -400}, 1, 1}, {{250, 0, -400}, -1, 1}};
    for (const auto& c : cases) {
        D3DXVECTOR3 q;
        D3DXVec3TransformCoord(&q, &c.corner, &viewProjection);
        EXPECT_NEAR(q.x, c.x, 1e-3f) << c.corner.x << "," << c.corner.z;
        EXPECT_NEAR(q.y, c.y, 1e-3f) << c.corner.x << "," << c.corner.z;
        EXPECT_NEAR(q.z, 1.0f, 1e-3f);
    }
}

TEST_F(CameraOverMap, DrawingIntoALandRegionSeesItThroughTheSecondCamera)
{
    enCamera second;
    engine.pSecondCamera = &second;
    enTransform node;
    node.setLocalPosition(500, 0, -200); // the left edge of region (2, 0), half way down
    D3DXMATRIX vis;
    node.getVisualizationTransform(&vis, 0, 1, 2, 0, 0);
    const D3DXVECTOR3 origin(0, 0, 0);
    D3DXVECTOR3 q;
    D3DXVec3TransformCoord(&q, &origin, &vis);
    EXPECT_NEAR(q.x, -1.0f, 1e-3f);
    EXPECT_NEAR(q.y, 0.0f, 1e-3f);
    ExpectNear(Forward(second), D3DXVECTOR3(0, -1, 0), 1e-5f, "down");
    engine.pSecondCamera = nullptr;
}

// A region set up again, after others, leaves the camera as a camera that
// never saw it would be; and a move of the eye, a view port or a land level
// of its own is not served from before.
TEST_F(CameraOverMap, ARegionSetUpAgainLeavesTheStateAFreshCameraWould)
{
    auto expectSame = [](const enCamera& a, const enCamera& b) {
        EXPECT_EQ(0, std::memcmp(&a.LocalTransform, &b.LocalTransform, sizeof a.LocalTransform));
        EXPECT_EQ(0, std::memcmp(&a.ViewMatrix, &b.ViewMatrix, sizeof a.ViewMatrix));
        EXPECT_EQ(0, std::memcmp(&a.ProjectionMatrix, &b.ProjectionMatrix, sizeof a.ProjectionMatrix));
        EXPECT_EQ(0, std::memcmp(a.SidePlanes, b.SidePlanes, sizeof a.SidePlanes));
        EXPECT_EQ(0, std::memcmp(a.CornerRays, b.CornerRays, sizeof a.CornerRays));
        EXPECT_EQ(a.bClipPlanes, b.bClipPlanes);
    };
    const D3DVIEWPORT8 narrow{0, 0, 256, 128, 0, 1};
    const struct {
        const char* what;
        unsigned long x, z;
        int change; // 1: the eye moves, 2: the view port, 3: the land rises under the eye
    } steps[] = {{"first", 1, 0, 0}, {"another", 2, 1, 0}, {"again", 1, 0, 0}, {"again after it", 2, 1, 0},
                 {"eye moved", 1, 0, 1}, {"view port", 2, 1, 2}, {"land risen", 1, 0, 3}, {"kept", 2, 1, 0}};
    for (const auto& s : steps) {
        if (s.change == 1)
            place(0.0f, 0.8f, 300, 420, -250);
        else if (s.change == 2)
            camera.ViewPort = narrow;
        else if (s.change == 3)
            terrain.fWaterLevel = 380.0f;
        enCamera fresh;
        fresh.ViewPort = camera.ViewPort;
        fresh.ProjectionMatrix = camera.ProjectionMatrix;
        fresh.pureSetLocalTransform(&camera.LocalTransform);
        camera.setLandRegionAsFrustum(s.x, s.z, s.x, s.z);
        fresh.setLandRegionAsFrustum(s.x, s.z, s.x, s.z);
        SCOPED_TRACE(s.what);
        expectSame(camera, fresh);
    }
}

// Random play with the game's limits (those of the fixed camera): wheel
// notches, drags, keys and small-map clicks, between scripted flights that
// leave the camera anywhere (under the water, looking at the sky, upside
// down, off the map). After each control the camera is within its limits;
// after each small-map click the point clicked is at the centre of the view.
TEST_F(CameraOverMap, EveryControlBringsTheCameraBackWithinItsLimits)
{
    camera.MinLandClearance = 100.0f;
    camera.MaxHeight = 450.0f;
    camera.MinPitch = 0.96f;
    camera.MaxPitch = 1.5f;
    std::mt19937 rng(20261215);
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto withinLimits = [&](const char* what, int step) {
        SCOPED_TRACE(testing::Message() << what << " at step " << step);
        const D3DXVECTOR3 p = Position(camera);
        EXPECT_GE(p.x, -enCamera::MAP_MARGIN - 1e-3f);
        EXPECT_LE(p.x, 1000.0f + enCamera::MAP_MARGIN + 1e-3f);
        EXPECT_LE(p.z, enCamera::MAP_MARGIN + 1e-3f);
        EXPECT_GE(p.z, -800.0f - enCamera::MAP_MARGIN - 1e-3f);
        EXPECT_GE(p.y, 150.2f - 1e-2f);     // the land (50.2) and the clearance
        EXPECT_LE(p.y, 450.0f + 1e-2f);
        float pitch, yaw;
        Pitch(camera, &pitch, &yaw);
        EXPECT_GE(pitch, 0.96f - 1e-4f);
        EXPECT_LE(pitch, 1.5f + 1e-4f);
        EXPECT_NEAR(camera.LocalTransform._12, 0.0f, 1e-4f);   // no roll
    };
    for (int step = 0; step < 2000; ++step) {
        switch (rng() % 6) {
        case 0: {
            // A scripted flight ends anywhere, even where no number is.
            D3DXMATRIX m;
            D3DXMatrixRotationYawPitchRoll(&m, uniform(-7, 7), uniform(-4, 4), uniform(-1, 1));
            m._41 = uniform(-5000, 5000), m._42 = uniform(-500, 3000), m._43 = uniform(-5000, 5000);
            if (rng() % 20 == 0)
                m._42 = std::numeric_limits<float>::quiet_NaN();
            camera.pureSetLocalTransform(&m);
            continue;
        }
        case 1:
            // A wheel notch on a frame up to the timer's cap, perhaps paused.
            camera.apiFlyCamera(uniform(0.0f, 0.2f) * (rng() % 4 == 0 ? 25.0f : 1.0f), rng() % 2 ? 1 : -1);
            withinLimits("wheel", step);
            break;
        case 2:
            camera.apiRotateCameraY(uniform(0.0f, 5.0f), 1);
            camera.apiRotateCameraX(uniform(-2.5f, 2.5f), 1);
            withinLimits("drag", step);
            break;
        case 3:
            camera.apiMoveCamera(uniform(0.0f, 600.0f), rng() % 2 ? 1 : -1);
            camera.apiStrafeCamera(uniform(0.0f, 600.0f), rng() % 2 ? 1 : -1);
            withinLimits("keys", step);
            break;
        case 4:
            camera.apiRotateCameraX(uniform(0.0f, 0.2f), rng() % 2 ? 1 : -1);
            camera.apiRotateCameraY(uniform(0.0f, 0.2f), rng() % 2 ? 1 : -1);
            withinLimits("turn keys", step);
            break;
        default: {
            // A small-map click: the flight ends over the place that centres it.
            const D3DXVECTOR3 clicked(uniform(0, 1000), 50.2f, uniform(-800, 0));
            camera.keepWithinLimits();
            D3DXVECTOR3 over;
            camera.getPointForCenteringOnPosition(&over, &clicked);
            camera.setLocalPosition(&over);
            withinLimits("small map", step);
            D3DXVECTOR3 centre, eye = Position(camera);
            camera.apiGetClickDirection(&centre, 400, 300);
            ASSERT_LT(centre.y, 0.0f) << step;
            const D3DXVECTOR3 seen = eye + centre * ((clicked.y - eye.y) / centre.y);
            EXPECT_NEAR(seen.x, clicked.x, 0.5f) << step;
            EXPECT_NEAR(seen.z, clicked.z, 0.5f) << step;
            break;
        }
        }
        if (HasFailure())
            return;
    }
}
