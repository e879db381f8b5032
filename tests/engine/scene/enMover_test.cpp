// The mover: straight runs, turns on arcs round the corners of the path,
// frames that pass several points, slopes, and the paths and speeds that
// end a move at once.
#include <cmath>
#include <list>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enMover.h"
#include "SceneTestNodes.h"

using namespace Windows;

namespace {

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

class Moving : public ::testing::Test {
protected:
    Moving()
    {
        unit = new enDummyEffect();
        // Free placement: the unit keeps its height, so the path is exact.
        unit->nPlacementType = 4;
    }
    ~Moving() override
    {
        intrusive_ptr_release(mover);
        intrusive_ptr_release(unit);
    }
    void start(D3DXVECTOR3 from, std::list<D3DXVECTOR3> points, float speed)
    {
        unit->setLocalPosition(&from);
        mover = new enMover();
        mover->pOwner = unit;
        mover->Initialize(new std::list<D3DXVECTOR3>(std::move(points)), speed);
    }
    D3DXVECTOR3 at() const
    {
        D3DXVECTOR3 p;
        unit->getLocalPosition(&p);
        return p;
    }

    enDummyEffect* unit = nullptr;
    enMover* mover = nullptr;
};

const float ARC = 30.0f * 3.14159265f / 2.0f;   // a right-angle turn of radius 30

TEST_F(Moving, ABendIsDrivenOnAnArcFrom30BeforeTheCornerTo30AfterIt)
{
    start({0, 0, 0}, {{0, 0, 100}, {100, 0, 100}}, 10.0f);
    EXPECT_EQ(mover->apiUpdate(7.0f), 0);
    EXPECT_NEAR(Distance(at(), {0, 0, 70}), 0.0f, 1e-4f);
    EXPECT_EQ(mover->ArcRemaining, 0.0f);
    // Half the arc: on the circle about (30, 0, 70).
    EXPECT_EQ(mover->apiUpdate(ARC / 2 / 10.0f), 0);
    EXPECT_NEAR(mover->ArcRadius, 30.0f, 1e-3f);
    EXPECT_EQ(mover->TurnSign, 1.0f);
    EXPECT_NEAR(Distance(mover->ArcCentre, {30, 0, 70}), 0.0f, 1e-3f);
    EXPECT_NEAR(Distance(at(), {30, 0, 70}), 30.0f, 1e-2f);
    EXPECT_NEAR(mover->ArcRemaining, ARC / 2, 1e-2f);
    // The rest of the arc and 10 on: the left-over time carries on.
    EXPECT_EQ(mover->apiUpdate(ARC / 2 / 10.0f + 1.0f), 0);
    EXPECT_NEAR(Distance(at(), {40, 0, 100}), 0.0f, 1e-2f);
    EXPECT_NEAR(unit->LocalTransform._31, 1.0f, 1e-4f);   // facing +x
    // The last point is reached straight, and the mover dies there.
    EXPECT_EQ(mover->apiUpdate(100.0f), enTransform::EN_NODE_DIED);
    EXPECT_NEAR(Distance(at(), {100, 0, 100}), 0.0f, 1e-4f);
    EXPECT_EQ(mover->getDeathFlag(), 1);
}

TEST_F(Moving, ATurningPointOnTheOtherSideTurnsTheOtherWay)
{
    start({0, 0, 0}, {{0, 0, 100}, {-100, 0, 100}}, 10.0f);
    mover->apiUpdate(7.0f + ARC / 2 / 10.0f);
    EXPECT_EQ(mover->TurnSign, -1.0f);
    EXPECT_NEAR(Distance(at(), {-30, 0, 70}), 30.0f, 1e-2f);
    EXPECT_LT(at().x, 0.0f);
}

TEST_F(Moving, APathThatGoesOnStraightMakesNoTurn)
{
    start({0, 0, 0}, {{0, 0, 50}, {0.5f, 0, 100}}, 10.0f);   // cosine above 0.999
    EXPECT_EQ(mover->NextTurnBends, 0);
    mover->apiUpdate(4.8f);
    EXPECT_EQ(mover->ArcRemaining, 0.0f);
    EXPECT_NEAR(Distance(at(), {0, 0, 48}), 0.0f, 1e-4f);
}

TEST_F(Moving, OneLongFrameRunsTheWholePath)
{
    start({0, 0, 0}, {{0, 0, 100}, {100, 0, 100}, {100, 0, 0}, {200, 0, 0}}, 10.0f);
    EXPECT_EQ(mover->apiUpdate(1000.0f), enTransform::EN_NODE_DIED);
    EXPECT_NEAR(Distance(at(), {200, 0, 0}), 0.0f, 1e-3f);
}

TEST_F(Moving, ACornerCloserThan30StartsTheTurnAtOnce)
{
    start({0, 0, 90}, {{0, 0, 100}, {100, 0, 100}}, 10.0f);
    mover->apiUpdate(0.1f);
    // The turn began at (0, 0, 70), behind the unit, and has run 2.1 s.
    EXPECT_NEAR(Distance(at(), {30, 0, 70}), 30.0f, 1e-2f);
    EXPECT_NEAR(mover->ArcRemaining, ARC - 21.0f, 1e-2f);
}

TEST_F(Moving, PathsAndSpeedsWithNothingToDriveEndAtOnce)
{
    // No points: the mover dies in its first update.
    start({5, 0, 5}, {}, 10.0f);
    EXPECT_EQ(mover->apiUpdate(0.1f), enTransform::EN_NODE_DIED);
    EXPECT_NEAR(Distance(at(), {5, 0, 5}), 0.0f, 1e-6f);
    intrusive_ptr_release(mover);
    // No speed: the unit is put at the end, nothing is divided by zero.
    start({0, 0, 0}, {{0, 0, 50}, {50, 0, 50}}, 0.0f);
    EXPECT_EQ(mover->apiUpdate(0.1f), enTransform::EN_NODE_DIED);
    EXPECT_NEAR(Distance(at(), {50, 0, 50}), 0.0f, 1e-6f);
    EXPECT_TRUE(std::isfinite(unit->LocalTransform._31));
    intrusive_ptr_release(mover);
    // A path that doubles back has no arc: it is driven straight.
    start({0, 0, 0}, {{0, 0, 100}, {0, 0, 0}}, 10.0f);
    EXPECT_EQ(mover->apiUpdate(100.0f), enTransform::EN_NODE_DIED);
    EXPECT_NEAR(Distance(at(), {0, 0, 0}), 0.0f, 1e-4f);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite((&unit->LocalTransform._11)[i]));
}

// A path may start on the unit's own place (the game's paths name the hex
// the unit stands on) or repeat a point; driven in frames of a 60th of a
// second, the unit still gets to the end, at its speed, facing a real way.
TEST_F(Moving, PathsThatStartOnTheUnitOrRepeatAPointAreDrivenInShortFrames)
{
    struct Case {
        const char* what;
        std::list<D3DXVECTOR3> points;
        D3DXVECTOR3 end;
        float length;   // of the path as driven, turns cut short
    };
    const Case cases[] = {
        {"starts on the unit", {{0, 0, 0}, {0, 0, 100}}, {0, 0, 100}, 100.0f},
        {"starts on the unit, then a corner", {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}}, {100, 0, 100}, 200.0f},
        {"a point repeated", {{0, 0, 50}, {0, 0, 50}, {0, 0, 100}}, {0, 0, 100}, 100.0f},
        {"only the unit's place", {{0, 0, 0}}, {0, 0, 0}, 0.0f},
    };
    const float speed = 50.0f, frame = 1.0f / 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start({0, 0, 0}, c.points, speed);
        int frames = 0;
        while (mover->apiUpdate(frame) != enTransform::EN_NODE_DIED && frames < 1000)
            ++frames;
        // A turn is shorter than its two legs.
        EXPECT_LE(frames * frame, c.length / speed + 2 * frame);
        EXPECT_GE(frames * frame, 0.8f * c.length / speed - 2 * frame);
        EXPECT_NEAR(Distance(at(), c.end), 0.0f, 1e-3f);
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite((&unit->LocalTransform._11)[i]));
        intrusive_ptr_release(mover);
        mover = nullptr;
    }
}

TEST_F(Moving, SlopesSlowTheUnitByTheFourthPowerOfTheNormal)
{
    scene_test::SceneWorld world;
    ASSERT_TRUE(world.loaded);
    start({100, 0, -100}, {{300, 0, -100}}, 10.0f);
    D3DXVECTOR3 n;
    world.map.GetNormal(&n, 100, -100);
    ASSERT_LT(n.y, 0.99f);
    mover->apiUpdate(0.5f);
    EXPECT_NEAR(mover->EffectiveSpeed, 10.0f * std::pow(n.y, 4.0f), 1e-4f);
    EXPECT_NEAR(at().x, 100.0f + mover->EffectiveSpeed * 0.5f, 1e-3f);
}

TEST(enMoverFactory, InstructionSevenDrivesTheOwnerAlongItsCommandsPath)
{
    enEngine engine;
    engine.pEffectsFactory = new enEffectsFactory();
    auto* unit = new enDummyEffect();
    const D3DXVECTOR3 path[2] = {{10, 5, 0}, {10, 7, 40}};
    unit->CurrentCommand.setPath(path, nullptr, 2);
    enEffectParameters p;
    p.Value1 = 12.0f;
    auto* mover = dynamic_cast<enMover*>(engine.pEffectsFactory->CreateTrajectoryEffect(7, unit, &p, nullptr));
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->pOwner, unit);
    EXPECT_EQ(mover->Speed, 12.0f);
    EXPECT_EQ(mover->getType(), 0);
    ASSERT_EQ(mover->PathPoints->size(), 2u);
    EXPECT_EQ(mover->PathPoints->front(), D3DXVECTOR3(10, 0, 0));
    EXPECT_EQ(mover->PathPoints->back(), D3DXVECTOR3(10, 0, 40));
    EXPECT_EQ(mover->Direction, D3DXVECTOR3(1, 0, 0));
    intrusive_ptr_release(mover);
    intrusive_ptr_release(unit);
    SAFE_DELETE(engine.pEffectsFactory);
}

} // namespace
