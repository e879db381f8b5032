// The factory's trajectories: a record's trajectory on the node that asks,
// the speed interpolator, turning to face the target, the camera flights,
// and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/framework/enEngine.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enInterpolator.h"
#include "engine/effects/enTrajectoryEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "support/EngineTestValues.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

using namespace Windows;
using korvane_test::LogCapture;

namespace {

// Sets up a node at the origin that the trajectories move or turn, and a target 10 along +x, a
// quarter turn from the node's initial +z heading.
class FactoryTrajectories : public ::testing::Test {
protected:
    FactoryTrajectories()
    {
        engine.pEffectsFactory = factory = new enEffectsFactory();
        node = new enDummyEffect();
        target = new enDummyEffect();
        target->setLocalPosition(10.0f, 0.0f, 0.0f);
    }
    ~FactoryTrajectories() override
    {
        // The trajectories go before the node they act on, and the target is released last because
        // effects may have been made with it.
        node->removeAllEffects();
        intrusive_ptr_release(node);
        intrusive_ptr_release(target);
    }
    // The node's newest child as a trajectory.
    enTrajectoryEffect* newest() const
    {
        // New effects are put at the front of the list. The result is null for a node without
        // children and also when the newest child is no trajectory, so callers check it before
        // use.
        return node->getChildren().empty() ? nullptr : dynamic_cast<enTrajectoryEffect*>(node->getChildren().front());
    }

    korvane_test::TempDir folder;
    korvane_test::ScopedChdir cwd{folder.path()};
    enEngine engine;
    enEffectsFactory* factory = nullptr;
    enDummyEffect* node = nullptr;
    enDummyEffect* target = nullptr;
};

TEST_F(FactoryTrajectories, ARecordsTrajectoryMovesTheNodeThatAsks)
{
    // The path runs from the node at the origin to this point. With a spacing of 10 its length of
    // 100 gives 100 / 10 + 1 = 11 points, both ends counted.
    node->CurrentCommand.Point = D3DXVECTOR3(100, 0, 0);
    enEffectParameters params;
    params.Value1 = 50.0f;   // speed
    params.Value2 = 10.0f;   // spacing
    enEffect* made = factory->apiAddEffect(39, node, &params);
    enTrajectoryEffect* e = newest();
    // The returned effect and the node's newest child must be the same object, which shows that
    // the factory attached what it returned.
    ASSERT_TRUE(made && e == made);
    EXPECT_EQ(39, e->getType());
    EXPECT_EQ(node, e->pOwner);
    EXPECT_EQ(4, e->Shape);
    EXPECT_EQ(3, e->CutType);
    EXPECT_EQ(11u, e->PointCount);
    EXPECT_EQ(50.0f, e->Speed);
    // Without an interpolator the speed stays at 50, so one second of updating brings the node to
    // x = 50.
    EXPECT_TRUE(e->lstInterpolators.empty());
    // The node's update runs its child, which moves the node.
    node->apiUpdate(1.0f);
    D3DXVECTOR3 at;
    node->getWorldPosition(&at);
    EXPECT_NEAR(50.0f, at.x, 0.1f);
}

TEST_F(FactoryTrajectories, TheSpinUpTypeDrivesItsSpeed)
{
    enEffectParameters params;
    params.Value1 = 2.0f;
    ASSERT_NE(nullptr, factory->apiAddEffect(234, node, &params));
    enTrajectoryEffect* e = newest();
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(9, e->Shape);
    ASSERT_EQ(1u, e->lstInterpolators.size());
    // The interpolator writes through a pointer straight into this effect's own Speed, so updating
    // the effect is enough to change it.
    EXPECT_EQ(&e->Speed, e->lstInterpolators.front().DrivenValue);
    // The speed given was 2, and after 0.8 seconds it is expected at 4 x 2 = 8.
    e->apiUpdate(0.8f);
    EXPECT_NEAR(8.0f, e->Speed, 1e-3f);   // four times the speed given
}

TEST_F(FactoryTrajectories, FacingTheTargetTurnsAtSixtyDegreesASecond)
{
    // The target is needed only while the effect is made; the command is cleared right after the
    // call.
    node->CurrentCommand.Target = target;
    enTrajectoryEffect* e = dynamic_cast<enTrajectoryEffect*>(factory->apiAddEffect(65, node, nullptr));
    node->CurrentCommand.Target = nullptr;
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(65, e->getType());
    EXPECT_EQ(1, e->Shape);
    EXPECT_EQ(node, e->pOwner);
    // A quarter turn at pi/3 per second: 1.5 s.
    EXPECT_NEAR(1.0f / 1.5f, e->ProgressRate, 1e-4f);
    // The third row of the matrix is the heading, so a 1 in its x component means the turn ends
    // facing +x, towards the target.
    EXPECT_NEAR(1.0f, e->To._31, 1e-5f);
}

TEST_F(FactoryTrajectories, CameraFlightsGoToThePointAtTheirSpeed)
{
    const float PI = 3.14159265f;
    // Type 64: from the command's point and angles, speed 600 when none is given.
    node->CurrentCommand.Target = target;
    node->CurrentCommand.Point = D3DXVECTOR3(100, 0, 0);
    // A yaw of a quarter turn, which shows up below as the end matrix's heading along +x.
    node->CurrentCommand.Point2 = D3DXVECTOR3(0, PI / 2, 0);
    enEffectParameters params;
    auto* flight = dynamic_cast<enTrajectoryEffect*>(factory->apiAddEffect(64, node, &params));
    ASSERT_NE(nullptr, flight);
    EXPECT_EQ(23, flight->Shape);
    EXPECT_EQ(600.0f, flight->Speed);
    // The node's command does have a target, yet the flight must not pick it up: it flies to the
    // point. The factory therefore hides the target while it builds the flight.
    EXPECT_EQ(nullptr, flight->Target);
    EXPECT_EQ(nullptr, flight->CurrentCommand.Target);
    EXPECT_EQ(target, node->CurrentCommand.Target);   // given back after the call
    // The fourth row holds the translation, here the command's point.
    EXPECT_NEAR(100.0f, flight->To._41, 1e-4f);
    EXPECT_NEAR(1.0f, flight->To._31, 1e-5f);

    // Type 385: the speed grows by the distance / 400.
    node->removeAllEffects();
    // The earlier flight was never updated, so the node is still at the origin and this point is
    // 400 away. The speed of 10 grows by 400 / 400 of itself, to 20.
    node->CurrentCommand.Point = D3DXVECTOR3(0, 0, 400);
    params.Value1 = 10.0f;
    auto* scaled = dynamic_cast<enTrajectoryEffect*>(factory->apiAddEffect(385, node, &params));
    ASSERT_NE(nullptr, scaled);
    EXPECT_EQ(2, scaled->Shape);
    EXPECT_NEAR(20.0f, scaled->Speed, 1e-4f);
    EXPECT_EQ(D3DXVECTOR3(0, 0, 400), scaled->End);
    node->CurrentCommand.Target = nullptr;
}

TEST_F(FactoryTrajectories, NoTrajectoryWithoutAnOwnerAndAMoverForTypeSeven)
{
    enEffectParameters params;
    {
        // Keeps only lines with this text and lives just for this block. Each of the three calls
        // without an owner must add exactly one.
        LogCapture log("nothing is created");
        EXPECT_EQ(nullptr, factory->CreateEffect(39, nullptr, &params));
        EXPECT_EQ(nullptr, factory->CreateEffect(64, nullptr, &params));
        EXPECT_EQ(nullptr, factory->CreateEffect(40, nullptr, &params));
        EXPECT_EQ(3u, log.lines.size());
    }
    enEffect* mover = factory->apiAddEffect(7, node, &params);
    ASSERT_NE(nullptr, mover);
    // Type 7 does get an effect on the node, but of another class, so code that casts the result
    // to a trajectory gets null.
    EXPECT_EQ(nullptr, dynamic_cast<enTrajectoryEffect*>(mover));
}

// A node without gun bones: the aim is reported and turns the node onto
// its own orientation; a gun trajectory is not made.
TEST_F(FactoryTrajectories, GunsWithoutAGunBone)
{
    enEffectParameters params;
    params.Value1 = 1.0f;
    // With a target set, the missing gun bone is the only thing left to fail on.
    node->CurrentCommand.Target = target;
    for (EN_EFFECT_TYPE type : {40, 56}) {
        SCOPED_TRACE(type);
        // A fresh capture for each type, so the count of one holds for each aim separately.
        korvane_test::AssertCapture asserts;
        auto* aim = dynamic_cast<enTrajectoryEffect*>(factory->apiAddEffect(type, node, &params));
        ASSERT_NE(nullptr, aim);
        EXPECT_EQ(1u, asserts.lines.size());
        EXPECT_NE(std::string::npos, asserts.lines[0].find("No gun in BoneTransform!!!"));
        EXPECT_EQ(node, aim->pOwner);
        EXPECT_EQ(1, aim->Shape);
        // Start and end orientation are the same, so there is nothing to turn and even a step of
        // 0.01 finishes the effect.
        EXPECT_EQ(DEAD, aim->apiUpdate(0.01f));
    }
    // These types get no such fallback: without the bone the result is null, even with an owner
    // and a target.
    for (EN_EFFECT_TYPE type : {41, 57})
        EXPECT_EQ(nullptr, factory->apiAddEffect(type, node, &params)) << type;
    node->CurrentCommand.Target = nullptr;
}

} // namespace
