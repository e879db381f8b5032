/*
 * Checks how a camera's height is corrected against the land below it and how its view matrix
 * keeps up. The fixture joins a map, an engine and a camera, yet never hands the engine to the
 * camera, which depends on the static enEngine::theEngine that one test clears. Each test places
 * the camera through setLocalTransform and then reads LocalTransform, so the order of mode changes
 * and placements matters.
 */
#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enCamera.h"

using namespace Windows;

namespace {

// An engine showing flat land at height 50 (the ground reads 50.2).
class CameraOverLand : public ::testing::Test {
protected:
    CameraOverLand()
    {
        terrain.fWaterLevel = 50.0f;
        engine.pMap = &terrain;
    }

    static D3DXMATRIX placed(float x, float y, float z)
    {
        D3DXMATRIX m;
        // The rotation call fills the whole matrix, so the position has to be written after it.
        D3DXMatrixRotationYawPitchRoll(&m, -0.645f, 0.96f, 0.0f);
        m._41 = x;
        m._42 = y;
        m._43 = z;
        return m;
    }

    static void expectInverse(const enCamera& camera)
    {
        // A matrix times its inverse is the identity, so a view matrix left stale after a height
        // correction shows up here.
        const D3DXMATRIX product = camera.LocalTransform * camera.ViewMatrix;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-4f) << r << "," << c;
    }

    enMap terrain;
    enEngine engine;
    enCamera camera;
};

} // namespace

TEST_F(CameraOverLand, TransformKeepsTheCameraAHundredAboveTheLand)
{
    // The floor is 50.2 + 100 = 150.2.
    const struct {
        float y;
        int special;
        float expected;
    } cases[] = {
        {20.0f, 0, 150.2f},     // lifted
        {450.0f, 0, 450.0f},    // already high enough
        {150.2f, 0, 150.2f},    // exactly at the floor
        {20.0f, 1, 20.0f},      // special mode is never lifted
    };
    for (const auto& c : cases) {
        camera.setSpecialCameraMode(c.special);
        D3DXMATRIX m = placed(300.0f, c.y, -200.0f);
        EXPECT_EQ(camera.setLocalTransform(&m), &m);
        EXPECT_FLOAT_EQ(camera.LocalTransform._42, c.expected) << c.y << " special " << c.special;
        EXPECT_FLOAT_EQ(camera.LocalTransform._41, 300.0f);
        EXPECT_FLOAT_EQ(camera.LocalTransform._43, -200.0f);
        EXPECT_FLOAT_EQ(camera.LocalTransform._11, m._11);
        EXPECT_FLOAT_EQ(m._42, c.y);    // the caller's matrix is not changed
        expectInverse(camera);
    }
}

TEST_F(CameraOverLand, WithoutAMapOnShowTheTransformIsTakenAsItIs)
{
    engine.pMap = nullptr;
    D3DXMATRIX m = placed(10.0f, 5.0f, -10.0f);
    camera.setLocalTransform(&m);
    EXPECT_TRUE(camera.LocalTransform == m);
    enEngine::theEngine = nullptr;     // no engine at all
    camera.setLocalTransform(&m);
    // Put back before the fixture's members are destroyed.
    enEngine::theEngine = &engine;
    EXPECT_TRUE(camera.LocalTransform == m);
    expectInverse(camera);
}

TEST_F(CameraOverLand, LandFollowingRidesAtItsHeightAndLeavingItKeepsTheHeight)
{
    camera.LandFollowing = 1;
    camera.LandFollowHeight = 30.0f;
    // Following also lowers: from 900 down to 50.2 + 30 = 80.2, below the usual floor of 150.2.
    D3DXMATRIX m = placed(100.0f, 900.0f, -100.0f);
    camera.setLocalTransform(&m);
    EXPECT_FLOAT_EQ(camera.LocalTransform._42, 80.2f);

    camera.setLandFollowingMode(1);     // the mode is not read: it always leaves
    EXPECT_EQ(camera.LandFollowing, 0);
    EXPECT_FLOAT_EQ(camera.LandFollowHeight, 0.0f);
    // Leaving adds the follow height once more: 80.2 + 30 = 110.2.
    EXPECT_FLOAT_EQ(camera.LocalTransform._42, 110.2f);

    camera.setLandFollowingMode(0);     // off: nothing happens
    EXPECT_FLOAT_EQ(camera.LocalTransform._42, 110.2f);
    camera.setLandFollowingMode(1);     // and nothing turns it on
    EXPECT_EQ(camera.LandFollowing, 0);
}
