// The gun bones' trajectories on a generated tank: the aim (40) turns the
// gun under the turret to the target's height, the recoil (41) moves that
// gun back and returns it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/terrain/enMap.h"
#include "engine/effects/enBoneTransform.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enTrajectoryEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enMeshInstance.h"
#include "engine/scene/enSceneClient.h"
#include "support/AssetTestEnv.h"
#include "support/EngineTestValues.h"
#include "tools/assetgen/UnitModels.h"

using namespace Windows;

namespace {

const int HUMAN_TANK = 84;

// Makes itself the scene client for as long as it lives and then puts the previous one back, so a
// test leaves the global as it found it.
class FlatView : public enSceneClient {
public:
    FlatView() : previous(Client) { Client = this; }
    ~FlatView() override { Client = previous; }
    enMap* getMap() override { return &map; }
    enMap map;

private:
    enSceneClient* previous;
};

// Builds a tank from generated model files. The view is a member, so it is already the client when
// SetUp runs and still is while TearDown releases the tank.
class GunTrajectories : public korvane_test::AssetFolder {
protected:
    void SetUp() override
    {
        for (const assetgen::NamedFile& f : assetgen::unitModelFiles())
            file(f.name, f.bytes);
        start();
        engine.pEffectsFactory = factory = new enEffectsFactory();
        // The cast gives null if the factory returns nothing or another kind of effect. The tests
        // therefore assert on the tank first, and TearDown checks it before use.
        tank = dynamic_cast<enMeshInstance*>(factory->CreateEffect(HUMAN_TANK, nullptr, nullptr));
        target = new enDummyEffect();
    }
    void TearDown() override
    {
        if (tank) {
            tank->removeAllEffects();
            intrusive_ptr_release(tank);
        }
        intrusive_ptr_release(target);
    }

    // The turret and the gun under it.
    enBoneTransform* turret() const { return tank->apiGetBone(ENBT_ASSEMBLY_FIRST, 0); }

    FlatView view;
    enEffectsFactory* factory = nullptr;
    enMeshInstance* tank = nullptr;
    enDummyEffect* target = nullptr;
};

// With Direct3D's row vectors the third row of a matrix is the image of the local z axis, which is
// the gun's forward direction.
D3DXVECTOR3 Forward(const D3DXMATRIX& m)
{
    return D3DXVECTOR3(m._31, m._32, m._33);
}

TEST_F(GunTrajectories, TheAimTurnsTheGunToTheTargetsHeight)
{
    ASSERT_NE(nullptr, tank);
    enBoneTransform* bone = turret();
    ASSERT_NE(nullptr, bone);
    enBoneTransform* gun = bone->FindChildren(ENBT_GUN_FIRST, 0);
    ASSERT_NE(nullptr, gun);

    // The target up ahead of the gun at 45 degrees in the gun's frame.
    D3DXMATRIX world, local, inverse, frame;
    gun->getWorldTransform(&world);
    gun->getMemberLocalTransform(&local);
    // Multiplying by the inverse cancels the gun's own local transform out of its world transform.
    // The point (0, 100, 100) is as high as it is far ahead, hence 45 degrees.
    D3DXMatrixInverse(&inverse, nullptr, &local);
    D3DXMatrixMultiply(&frame, &inverse, &world);
    D3DXVECTOR3 aim(0, 100, 100), at;
    D3DXVec3TransformCoord(&at, &aim, &frame);
    target->setLocalPosition(&at);

    // The bone has the target only while the effect is created; it is null again during the
    // updates below.
    bone->CurrentCommand.Target = target;
    enEffectParameters params;
    // At 0.1 seconds an update this turns 0.2 radians, so 45 degrees, about 0.785 radians, takes
    // some four updates from level. The limit of 100 only keeps a trajectory that never ends from
    // hanging the test.
    params.Value1 = 2.0f;   // radians per second
    auto* e = dynamic_cast<enTrajectoryEffect*>(factory->apiAddEffect(40, bone, &params));
    bone->CurrentCommand.Target = nullptr;
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(gun, e->pOwner);
    EXPECT_EQ(1, e->Shape);
    int updates = 0;
    while (e->apiUpdate(0.1f) != DEAD && ++updates < 100) {
    }
    EXPECT_LT(updates, 100);
    const D3DXVECTOR3 f = Forward(gun->LocalTransform);
    // At 45 degrees up, the forward vector is (0, sin 45, cos 45), so y and z are both 0.7071.
    EXPECT_NEAR(0.0f, f.x, 1e-4f);
    EXPECT_NEAR(0.7071068f, f.y, 1e-3f);
    EXPECT_NEAR(0.7071068f, f.z, 1e-3f);
}

TEST_F(GunTrajectories, TheRecoilMovesTheGunBackAndReturnsIt)
{
    ASSERT_NE(nullptr, tank);
    enBoneTransform* bone = turret();
    ASSERT_NE(nullptr, bone);
    enBoneTransform* gun = bone->FindChildren(ENBT_GUN_FIRST, 0);
    ASSERT_NE(nullptr, gun);
    // Copied by value, because the effect changes the gun's transform in place.
    const D3DXMATRIX before = gun->LocalTransform;

    enEffectParameters params;
    params.Value1 = 0.5f;   // seconds there and back
    params.Value2 = 2.0f;   // how far back
    auto* e = dynamic_cast<enTrajectoryEffect*>(factory->apiAddEffect(41, bone, &params));
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(gun, e->pOwner);
    EXPECT_EQ(18, e->Shape);
    // Half of the 0.5 seconds is the turning point, where the gun is the full 2 units back along
    // its forward axis. Only z is compared: its offset is 2 times _33, so with _33 = 1 the gun's z
    // drops by 2.
    ASSERT_EQ(0, e->apiUpdate(0.25f));
    EXPECT_NEAR(before._43 - 2.0f * before._33, gun->LocalTransform._43, 1e-4f);
    // The second quarter completes the 0.5 seconds, so the effect ends in this update, with the
    // gun back at its starting z.
    EXPECT_EQ(DEAD, e->apiUpdate(0.25f));
    EXPECT_NEAR(before._43, gun->LocalTransform._43, 1e-4f);
}

} // namespace
