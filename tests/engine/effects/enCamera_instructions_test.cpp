// The camera's own script instructions: viewpoints around the shown units
// chosen by rand(), the short flight that leaves the command as it was,
// keeping distance, first person, the overview and the tracking flags.
// rand() is seeded, and each case replays the seed to know the draws.

#include <cmath>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffect.h"
#include "engine/scene/SceneTestNodes.h"
#include "include/helpers.h"

using namespace Windows;

namespace {

// The first seed whose draws satisfy the test.
unsigned seedWhere(const std::function<bool()>& draws)
{
    // The predicate runs right after srand, so what it draws is what code seeded the same way will
    // draw first. Testing uses up draws, so a caller must pass the returned seed to srand again
    // before running an instruction.
    for (unsigned seed = 1; seed < 10000; ++seed) {
        std::srand(seed);
        if (draws())
            return seed;
    }
    ADD_FAILURE() << "no seed found";
    // ADD_FAILURE does not stop the test, so the caller goes on with a seed that does not meet its
    // condition and may report follow-up failures.
    return 1;
}

// Gives each test a camera at (0, 300, -250) facing +z and two units held by the shown command.
// The nodes are created by the member initialisers, before the constructor body places them.
class CameraInstructions : public ::testing::Test {
protected:
    CameraInstructions()
    {
        D3DVIEWPORT8 vp{0, 0, 800, 600, 0.0f, 1.0f};
        camera.apiSetViewPort(&vp, 0.785f, 10.0f, 10000.0f);
        camera.setSpecialCameraMode(1);
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, 0.0f, 300.0f, -250.0f);
        camera.setLocalTransform(&m);
        shooter->setLocalPosition(100.0f, 20.0f, -50.0f);
        target->setLocalPosition(-80.0f, 0.0f, 120.0f);
        // The slots are crossed against the member names: Target holds the shooter and Executor
        // the target. Instructions 435 and 436 read the Target slot, 443 and 446 the Executor
        // slot.
        camera.CurrentCommand.Target = shooter;
        camera.CurrentCommand.Executor = target;
        // isFPS is static, so a value set by an earlier test would carry over into this one.
        enCamera::isFPS = 0;
    }
    ~CameraInstructions() override
    {
        // The camera is a member and is destroyed only after this body, so it must drop its actor,
        // look target and command units before the nodes are released below.
        camera.resetTrackerData();
        camera.setActor(nullptr);
        camera.setLookTarget(nullptr);
        camera.CurrentCommand.Target = camera.CurrentCommand.Executor = nullptr;
        SAFE_RELEASE(shooter);
        SAFE_RELEASE(target);
    }

    enWait run(EN_EFFECT_TYPE type) { return camera.apiAddEffect(type, nullptr); }

    static D3DXVECTOR3 at(const enTransform* node)
    {
        D3DXVECTOR3 p;
        node->getWorldPosition(&p);
        return p;
    }

    static void expectNear(const D3DXVECTOR3& expected, const D3DXVECTOR3& actual)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-3f);
        EXPECT_NEAR(expected.y, actual.y, 1e-3f);
        EXPECT_NEAR(expected.z, actual.z, 1e-3f);
    }

    enEngine engine;
    enCamera camera;
    enTransform* shooter = new enDummyEffect();
    enTransform* target = new enDummyEffect();
};

} // namespace

TEST_F(CameraInstructions, FlightsToAViewpointAroundTheActorLookingAtIt)
{
    // Indexed by the instruction's draw of rand() % 3; each is the viewpoint relative to the actor
    // in world axes.
    const D3DXVECTOR3 offsets[3] = {{50, 100, -150}, {150, 100, -50}, {-150, 100, 150}};
    for (EN_EFFECT_TYPE type : {435, 446}) {
        enTransform* actor = type == 435 ? shooter : target;
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << type << " offset " << k);
            std::srand(seedWhere([k] { return std::rand() % 3 == k; }));
            // A marker value: the zero roll checked below can then only come from the instruction
            // writing Point2.
            camera.CurrentCommand.Point2 = D3DXVECTOR3(9, 9, 9);
            run(type);
            EXPECT_EQ(actor, camera.getActor());
            const D3DXVECTOR3& o = offsets[k];
            expectNear(at(actor) + o, camera.CurrentCommand.Point);
            // From the viewpoint the actor lies ahead: pitched down and turned to it.
            EXPECT_NEAR(std::atan2(o.y, std::hypot(o.x, o.z)), camera.CurrentCommand.Point2.x, 1e-4f);
            // The signs are turned because the view runs from the viewpoint back to the actor. For
            // offset (50, 100, -150) the pitch is atan2(100, 158.1), about 0.564, and the yaw
            // atan2(-50, 150), about -0.322.
            EXPECT_NEAR(std::atan2(-o.x, -o.z), camera.CurrentCommand.Point2.y, 1e-4f);
            EXPECT_EQ(0.0f, camera.CurrentCommand.Point2.z);
        }
    }
    // A command without the unit flies nowhere and keeps its points.
    camera.CurrentCommand.Target = nullptr;
    camera.CurrentCommand.Point = D3DXVECTOR3(1, 2, 3);
    EXPECT_FALSE(run(435).isSet());
    // The last pass of the loop left the target as actor, so null here shows that 435 replaces the
    // actor even when the command has no unit.
    EXPECT_EQ(nullptr, camera.getActor());
    EXPECT_EQ(D3DXVECTOR3(1, 2, 3), camera.CurrentCommand.Point);
}

TEST_F(CameraInstructions, TheShortFlightLeavesTheCommandAsItWas)
{
    camera.setActor(shooter);
    // Every field gets a value of its own, so one left overwritten by the flight shows up in the
    // exact comparisons below.
    camera.CurrentCommand.Command = ENCT_FIRE;
    camera.CurrentCommand.Point = D3DXVECTOR3(5, 6, 7);
    camera.CurrentCommand.Point2 = D3DXVECTOR3(0.1f, 0.2f, 0.0f);
    camera.CurrentCommand.Value = 3.5f;
    const struct {
        const char* what;
        std::function<bool()> draws;
    } cases[] = {
        {"no flight", [] { return std::rand() % 3 == 0; }},
        {"rise", [] { return std::rand() % 3 != 0 && std::rand() % 3 == 0; }},
        {"aside", [] { return std::rand() % 3 != 0 && std::rand() % 3 == 1; }},
        {"before the actor", [] { return std::rand() % 3 != 0 && std::rand() % 3 == 2; }},
    };
    // The first draw decides whether there is a flight and the second which one. The && in the
    // predicates keeps that order and makes the second draw only when the first is not 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::srand(seedWhere(c.draws));
        EXPECT_FALSE(run(440).isSet()); // no flight class is built here
        EXPECT_EQ(ENCT_FIRE, camera.CurrentCommand.Command);
        EXPECT_EQ(shooter, camera.CurrentCommand.Target);
        EXPECT_EQ(target, camera.CurrentCommand.Executor);
        EXPECT_EQ(D3DXVECTOR3(5, 6, 7), camera.CurrentCommand.Point);
        EXPECT_EQ(D3DXVECTOR3(0.1f, 0.2f, 0.0f), camera.CurrentCommand.Point2);
        EXPECT_EQ(3.5f, camera.CurrentCommand.Value);
    }
}

TEST_F(CameraInstructions, KeepsDistanceFromTheActorOnAnEvenDraw)
{
    const float ratios[4] = {1.0f, 0.3f, 1.5f, 0.7f};
    camera.setActor(shooter);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Cleared on each pass, so the flag found set afterwards comes from this run of 441.
        camera.KeepDistance = 0;
        std::srand(seedWhere([k] { return std::rand() % 2 == 0 && std::rand() % 4 == k; }));
        EXPECT_FALSE(run(441).isSet());
        EXPECT_EQ(1, camera.KeepDistance);
        EXPECT_EQ(ratios[k], enCamera::keepDistanceParallelRatio);
        expectNear(at(shooter), enCamera::actorPrevPos);
        const D3DXVECTOR3 d = at(&camera) - at(shooter);
        // From (0, 300, -250) to the shooter at (100, 20, -50) this is the root of 100² + 280² +
        // 200², about 358.3.
        EXPECT_NEAR(D3DXVec3Length(&d), enCamera::actorDistance, 1e-3f);
    }
    camera.KeepDistance = 0;
    std::srand(seedWhere([] { return std::rand() % 2 == 1; }));
    run(441);
    EXPECT_EQ(0, camera.KeepDistance);
}

TEST_F(CameraInstructions, FirstPersonSitsAboveTheActor)
{
    camera.setActor(shooter);
    // Both flags start set, so the zeros below show that first person switches them off.
    camera.TurnToTarget = camera.KeepDistance = 1;
    std::srand(seedWhere([] { return std::rand() % 3 != 0; }));
    run(447); // not chosen
    EXPECT_EQ(0, enCamera::isFPS);
    std::srand(seedWhere([] { return std::rand() % 3 == 0; }));
    run(447);
    EXPECT_EQ(1, enCamera::isFPS);
    EXPECT_EQ(0, camera.TurnToTarget);
    EXPECT_EQ(0, camera.KeepDistance);
    // The ratio is static too and may still hold another test's value; 447 sets it back to 1.
    EXPECT_EQ(1.0f, enCamera::keepDistanceParallelRatio);
    expectNear(at(shooter) + D3DXVECTOR3(0, 65, 0), at(&camera));
}

TEST_F(CameraInstructions, OverviewCentresTheLookTargetFromFourHundredUp)
{
    camera.setActor(shooter);
    camera.setLookTarget(target);
    // Kept to show that working out the overview leaves the camera's own placement exactly as it
    // was; only the command's points change.
    const D3DXMATRIX before = camera.LocalTransform;
    std::srand(seedWhere([] { return std::rand() % 3 == 0; }));
    EXPECT_FALSE(run(449).isSet());
    // Heading +z, looking down at 45 degrees: the target is 400 ahead and 400 below.
    expectNear(at(target) + D3DXVECTOR3(0, 400, -400), camera.CurrentCommand.Point);
    // With the target at (-80, 0, 120) the viewpoint is (-80, 400, -280). Equal distances ahead
    // and below give a pitch of pi / 4, and the yaw stays that of the unturned camera.
    EXPECT_NEAR(0.7853982f, camera.CurrentCommand.Point2.x, 1e-4f);
    EXPECT_NEAR(0.0f, camera.CurrentCommand.Point2.y, 1e-4f);
    EXPECT_EQ(nullptr, camera.getActor());
    EXPECT_EQ(nullptr, camera.getLookTarget());
    EXPECT_TRUE(before == camera.LocalTransform);
}

TEST_F(CameraInstructions, LookingWaitingAndLettingGo)
{
    run(438);
    EXPECT_EQ(1, camera.TrackingOn);
    run(436);
    EXPECT_EQ(shooter, camera.getLookTarget());
    EXPECT_EQ(1, camera.TurnToTarget);
    // Turning starts from the camera's present forward, which is +z because the fixture only
    // translates it.
    expectNear(D3DXVECTOR3(0, 0, 1), enCamera::prevCamForward);
    run(443);
    EXPECT_EQ(target, camera.getLookTarget());
    // Run directly, the instructions just return their wait codes; nothing here waits on them.
    EXPECT_EQ(ENWAIT_TARGET, run(444).Code);
    EXPECT_EQ(ENWAIT_SHOT, run(445).Code);

    // 452 looks at whichever unit is the actor, and at nothing new otherwise.
    camera.setActor(shooter);
    run(452);
    EXPECT_EQ(shooter, camera.getLookTarget());
    camera.setActor(target);
    // Cleared first, since otherwise the check could pass on a look target left from before.
    camera.setLookTarget(nullptr);
    run(452);
    EXPECT_EQ(target, camera.getLookTarget());
    enTransform* other = new enDummyEffect();
    camera.setActor(other);
    run(452);
    EXPECT_EQ(target, camera.getLookTarget());
    // Gives back only the creating reference. The camera counts its actor, so the node lives until
    // 451 below sets another one.
    intrusive_ptr_release(other);

    // 451 picks the actor by an even or odd draw (then 435's own draw).
    std::srand(seedWhere([] { return std::rand() % 2 == 0; }));
    run(451);
    EXPECT_EQ(shooter, camera.getActor());
    std::srand(seedWhere([] { return std::rand() % 2 == 1; }));
    // Only the first draw is fixed by the seed; the viewpoint drawn after it may be any of the
    // three, as only the actor is checked.
    run(451);
    EXPECT_EQ(target, camera.getActor());

    // Set by hand so that 439 can be seen to leave this flag alone while it clears tracking, first
    // person and both units; 442 is what clears it.
    camera.KeepDistance = 1;
    enCamera::isFPS = 1;
    run(439);
    EXPECT_EQ(0, camera.TrackingOn);
    EXPECT_EQ(0, enCamera::isFPS);
    EXPECT_EQ(nullptr, camera.getActor());
    EXPECT_EQ(nullptr, camera.getLookTarget());
    EXPECT_EQ(1, camera.KeepDistance); // left for the next 438
    EXPECT_EQ(1, camera.TurnToTarget);
    run(442);
    EXPECT_EQ(0, camera.KeepDistance);
}

// In a script, 444 and 445 hold the camera only as waiting steps: on the
// shown command's target, and on a shot of it.
TEST_F(CameraInstructions, WaitingStepsHoldTheScriptOnTheTargetOrItsShot)
{
    const int set = scene_test::FIRST_TEST_SET;
    const struct {
        int waitFlag;
        EN_EFFECT_TYPE step;
        EN_WAIT_CODE code;
    } cases[] = {
        {0, 444, ENWAIT_NONE},
        {0, 445, ENWAIT_NONE},
        {1, 444, ENWAIT_TARGET},
        {1, 445, ENWAIT_SHOT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << " wait " << c.waitFlag);
        // The 438 after the tested step is a probe: TrackingOn becomes 1 only if the script got
        // past that step.
        scene_test::StoreScript(set, ENCT_MOVE, scene_test::Script({{c.step, c.waitFlag}, {438, 0}}));
        shooter->nActiveCommands = 1; // the target is still busy
        {
            enCamera shown;
            // The set must be chosen before the command is executed, so that the script stored
            // above is the one that runs.
            shown.nScriptSet = set;
            enCommandData move = scene_test::Command(ENCT_MOVE, shooter);
            shown.apiExecuteCommand(&move, 0);
            shown.apiUpdate(0.01f);
            EXPECT_EQ(c.code, shown.WaitState.Code);
            // Without the wait flag a single update runs both steps, so no wait is left and
            // tracking is on. With it the script stops at the first step and tracking stays off.
            EXPECT_EQ(c.code == ENWAIT_NONE ? 1 : 0, shown.TrackingOn);
        }
        shooter->nActiveCommands = 0;
    }
    // The stored scripts outlive the cameras, so they are removed to keep them from other tests.
    scene_test::ClearTestSets();
}
