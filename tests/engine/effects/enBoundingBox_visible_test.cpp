#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"

using namespace Windows;

namespace {

// A main camera at the origin looking along +z, 800 x 600, 60 degrees.
class CameraView : public ::testing::Test {
protected:
    CameraView()
    {
        camera.SpecialMode = 1;
        engine.pMainCamera = &camera;
        D3DXMATRIX placement;
        D3DXMatrixIdentity(&placement);
        camera.setLocalTransform(&placement);
        const D3DVIEWPORT8 viewport{0, 0, 800, 600, 0, 1};
        camera.apiSetViewPort(&viewport, 1.0471976f, 9.9f, 10000.0f);
    }
    ~CameraView() override { engine.pMainCamera = nullptr; }

    static int visible(D3DXVECTOR3 min, D3DXVECTOR3 max, int exact)
    {
        enBoundingBox box(nullptr, min, max);
        return box.IsVisible(exact);
    }

    enEngine engine;
    enCamera camera;
};

} // namespace

TEST_F(CameraView, BoxesOutsideTheViewAreNotVisible)
{
    ASSERT_TRUE(camera.bClipPlanes);
    const struct {
        D3DXVECTOR3 min, max;
        int visible;
    } cases[] = {
        {{-1, -1, 99}, {1, 1, 101}, 1},              // ahead
        {{-1, -1, -101}, {1, 1, -99}, 0},            // behind
        {{499, -1, 99}, {501, 1, 101}, 0},           // far to the right
        {{-1, 299, 99}, {1, 301, 101}, 0},           // far above
        {{-1000, -1000, -1000}, {1000, 1000, 1000}, 1}, // around the camera
        // A pole through the view whose ends are far above and below it: no
        // corner inside, the corner rays pass beside it, only its sides
        // cross the view.
        {{-1, -1000, 99}, {1, 1000, 101}, 1},
    };
    for (const auto& c : cases)
        for (int exact : {0, 1})
            EXPECT_EQ(visible(c.min, c.max, exact), c.visible)
                << "box at " << c.min.x << "," << c.min.y << "," << c.min.z << " exact " << exact;
    // A box whose corner is inside the view but whose sphere test alone
    // would pass is decided by its corners.
    EXPECT_EQ(1, visible({30, 20, 40}, {80, 60, 90}, 1));
}

TEST_F(CameraView, ThePlanesFollowThePlacementAndNeedAViewPort)
{
    D3DXMATRIX turned;
    D3DXMatrixRotationY(&turned, 3.14159265f);
    camera.pureSetLocalTransform(&turned);
    EXPECT_EQ(1, visible({-1, -1, -101}, {1, 1, -99}, 1));
    EXPECT_EQ(0, visible({-1, -1, 99}, {1, 1, 101}, 1));
    // Without a view port nothing is culled.
    const D3DVIEWPORT8 none{};
    camera.apiSetViewPort(&none, 1.0471976f, 9.9f, 10000.0f);
    EXPECT_FALSE(camera.bClipPlanes);
    EXPECT_EQ(1, visible({-1, -1, 99}, {1, 1, 101}, 1));
    engine.pMainCamera = nullptr;
    EXPECT_EQ(1, visible({-1, -1, 99}, {1, 1, 101}, 1));
}

TEST(RayTriangle, DegenerateAndInPlaneSegmentsAreNoHits)
{
    const D3DXVECTOR3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), far(2, 0, 0);
    D3DXVECTOR3 out;
    const D3DXVECTOR3 p(0.2f, 0.2f, -1), q(0.2f, 0.2f, 1);
    EXPECT_EQ(1, intersect_RayTriangle3(&p, &q, &a, &b, &c, &out));
    EXPECT_NEAR(out.z, 0.0f, 1e-6f);
    EXPECT_EQ(-1, intersect_RayTriangle3(&p, &q, &a, &b, &far, &out));
    const D3DXVECTOR3 inPlaneP(0.1f, 0.1f, 0), inPlaneQ(0.3f, 0.1f, 0);
    EXPECT_EQ(2, intersect_RayTriangle3(&inPlaneP, &inPlaneQ, &a, &b, &c, &out));
    const D3DXVECTOR3 shortQ(0.2f, 0.2f, -0.5f);
    EXPECT_EQ(0, intersect_RayTriangle3(&p, &shortQ, &a, &b, &c, &out));
}

TEST_F(CameraView, TheReflectionCameraSeesTheMirrorImageOfTheView)
{
    // Looking down at the sea (level 0, no map shown) from 300 up.
    D3DXMATRIX view, placement, mirrored;
    const D3DXVECTOR3 eye(0, 300, -200), at(0, 0, 100), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixInverse(&placement, nullptr, &view);
    camera.setLocalTransform(&placement);
    const struct {
        D3DXVECTOR3 min, max;
        int visible;
    } cases[] = {
        {{-5, -5, 95}, {5, 5, 105}, 1},     // where the camera looks
        {{-5, 395, -5}, {5, 405, 5}, 0},    // above the camera
        {{-5, -5, -405}, {5, 5, -395}, 0},  // behind it
        {{395, -5, 95}, {405, 5, 105}, 0},  // off to the side
    };
    for (const auto& c : cases)
        EXPECT_EQ(visible(c.min, c.max, 1), c.visible) << c.min.x << "," << c.min.y << "," << c.min.z;
    enRenderer::buildReflectionMatrix(&mirrored, &placement);
    camera.pureSetLocalTransform(&mirrored);
    ASSERT_TRUE(camera.bClipPlanes);
    for (const auto& c : cases) {
        const D3DXVECTOR3 min(c.min.x, -c.max.y, c.min.z), max(c.max.x, -c.min.y, c.max.z);
        EXPECT_EQ(visible(min, max, 1), c.visible) << "mirrored " << c.min.x << "," << c.min.y << "," << c.min.z;
    }
}
