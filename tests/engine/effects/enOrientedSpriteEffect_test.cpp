// Sprites and beams without drawing: the quad of every centring, aiming,
// axes in the owner's frame, the fire-arrow switch, and the beam that only
// lives while its node runs a command.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enDirectFireEffect.h"
#include "engine/effects/enOrientedSpriteEffect.h"
#include "engine/effects/enSpriteEffect.h"
#include "include/helpers.h"
#include "support/LogCapture.h"

using namespace Windows;
using korvane_test::AssertCapture;

namespace {

struct QuadCase {
    // Says which point of the quad sits at the node: 0 the middle, 1 the top-left corner, 3 the
    // middle of the top edge, 4 the middle of the bottom edge, 5 the top-right corner.
    int centering;
    // In the order top-left, top-right, bottom-right, bottom-left, with y pointing up.
    float corners[4][2];   // x, y of vertices 0..3
};

// A 10 x 4 quad; texture corners always (0, 0), (1, 0), (1, 1), (0, 1).
const QuadCase QUADS[] = {
    {0, {{-5, 2}, {5, 2}, {5, -2}, {-5, -2}}},
    {1, {{0, 0}, {10, 0}, {10, -4}, {0, -4}}},
    {3, {{-5, 0}, {5, 0}, {5, -4}, {-5, -4}}},
    {4, {{-5, 4}, {5, 4}, {5, 0}, {-5, 0}}},
    // The top-right corner at the node: vertex 2 is the bottom-right
    // corner, where its texture corner (1, 1) belongs.
    {5, {{-10, 0}, {0, 0}, {0, -4}, {-10, -4}}},
};

TEST(SpriteQuad, EveryCentringPutsTheNodeAtItsPointAndTheTextureCornersOnTheirCorners)
{
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const QuadCase& c : QUADS) {
        SCOPED_TRACE(c.centering);
        enSpriteVertex quad[4];
        // ASSERT, not EXPECT: after a failure the vertices would be read without having been
        // filled.
        ASSERT_TRUE(enOrientedSpriteEffect::BuildQuad(c.centering, 10, 4, 1, 1, quad));
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(quad[i].x, c.corners[i][0]) << i;
            EXPECT_FLOAT_EQ(quad[i].y, c.corners[i][1]) << i;
            EXPECT_FLOAT_EQ(quad[i].z, 0.0f);
            EXPECT_FLOAT_EQ(quad[i].u, uv[i][0]) << i;
            EXPECT_FLOAT_EQ(quad[i].v, uv[i][1]) << i;
        }
        // Drawn as the strip 0 1 3 2: both triangles turn the same way
        // and cover the whole quad.
        const auto area = [&](int a, int b, int d) {
            // Twice the signed area of a triangle; with y up a negative result means clockwise.
            return (quad[b].x - quad[a].x) * (quad[d].y - quad[a].y) -
                   (quad[d].x - quad[a].x) * (quad[b].y - quad[a].y);
        };
        // Each triangle is half of 10 x 4, thus 20, and doubled 40. A strip swaps the turn of
        // every second triangle, so its second one, 1 3 2, is checked as 3 1 2.
        EXPECT_FLOAT_EQ(area(0, 1, 3), -40.0f);
        EXPECT_FLOAT_EQ(area(3, 1, 2), -40.0f);
    }
}

TEST(SpriteQuad, TextureExtentsScaleSizeAndCoordinates)
{
    enSpriteVertex quad[4];
    // The caller scales the size itself: 0.5 * 10 = 5 and 0.25 * 4 = 1. The last two factors set
    // just the far texture coordinates, so the opposite corner is (5, -1) with texture corner
    // (0.5, 0.25).
    ASSERT_TRUE(enOrientedSpriteEffect::BuildQuad(1, 0.5f * 10, 0.25f * 4, 0.5f, 0.25f, quad));
    EXPECT_FLOAT_EQ(quad[2].x, 5.0f);
    EXPECT_FLOAT_EQ(quad[2].y, -1.0f);
    EXPECT_FLOAT_EQ(quad[2].u, 0.5f);
    EXPECT_FLOAT_EQ(quad[2].v, 0.25f);
}

TEST(SpriteQuad, NoValidCentringIsReportedAndLeavesTheQuad)
{
    // 2 is the gap among the valid numbers; 6 and -1 lie beyond either end.
    for (int centering : {2, 6, -1}) {
        enSpriteVertex quad[4];
        // A mark that BuildQuad would overwrite if it wrote anything before rejecting the
        // centring.
        quad[0].x = 42;
        EXPECT_FALSE(enOrientedSpriteEffect::BuildQuad(centering, 10, 4, 1, 1, quad));
        EXPECT_FLOAT_EQ(quad[0].x, 42.0f);
    }
    auto* sprite = new enOrientedSpriteEffect();
    AssertCapture asserts;
    // Centring 1 and width 10 put vertex 1 at x = 10, the value that has to survive the failed
    // refill.
    ASSERT_EQ(sprite->Initialize("", 10, 4, nullptr, nullptr, nullptr, 1, nullptr, 0, 0, 0), 0);
    sprite->Centering = 2;
    // The width changes along with the centring, so that a quad rebuilt by mistake would show up
    // as 30 instead of 10.
    sprite->Width = 30;
    sprite->FillVB();
    EXPECT_TRUE(asserts.contains("Must specify correct centering type"));
    EXPECT_FLOAT_EQ(sprite->GetQuad()[1].x, 10.0f);
    intrusive_ptr_release(sprite);
}

// All four vertices lie at the node's origin, and dx and dy carry the offset by which the corners
// open out on the screen. x therefore stays 0 while the offsets follow the centring.
TEST(ScreenSprite, TheQuadOpensOutOnTheScreenFromTheNodesOrigin)
{
    const struct {
        int centering;
        float corners[4][2];
    } cases[] = {{0, {{-5, 2}, {5, 2}, {5, -2}, {-5, -2}}}, {1, {{0, 0}, {10, 0}, {10, -4}, {0, -4}}}};
    for (const auto& c : cases) {
        auto* sprite = new enSpriteEffect();
        ASSERT_EQ(sprite->Initialize(nullptr, 10, 4, D3DCOLORVALUE{1, 0.5f, 0, 1}, c.centering), 0);
        EXPECT_FLOAT_EQ(sprite->ShadingGroup.MaterialColors.Ambient.g, 0.5f);
        EXPECT_EQ(sprite->ShadingGroup.PrimCount, 2u);
        for (int i = 0; i < 4; ++i) {
            const enScreenSpriteVertex& v = sprite->GetQuad()[i];
            EXPECT_FLOAT_EQ(v.x, 0.0f);
            EXPECT_FLOAT_EQ(v.dx, c.corners[i][0]) << c.centering << " " << i;
            EXPECT_FLOAT_EQ(v.dy, c.corners[i][1]) << c.centering << " " << i;
        }
        EXPECT_FLOAT_EQ(sprite->GetQuad()[2].u, 1.0f);
        EXPECT_FLOAT_EQ(sprite->GetQuad()[3].v, 1.0f);
        // Only centrings 0 and 1 are known to it.
        AssertCapture asserts;
        sprite->Centering = 4;
        sprite->Width = 30;
        sprite->FillVB();
        EXPECT_TRUE(asserts.contains("Must specify correct centering type"));
        // Still 5 or 10, from the first fill; the new width of 30 must not have come through.
        EXPECT_FLOAT_EQ(sprite->GetQuad()[1].dx, c.corners[1][0]);
        intrusive_ptr_release(sprite);
    }
}

// An engine with a renderer, the device owner's materials and a camera.
class Sprites : public ::testing::Test {
protected:
    // The tests need these parts in place before they create a sprite: the renderer supplies the
    // queues that are counted, and the camera the view that sprites turn to. Fire arrows start
    // switched on.
    void SetUp() override
    {
        engine.pDevice = new enDevice();
        engine.pDevice->InitializeMaterials();
        engine.pRenderer = new enRenderer();
        engine.pMainCamera = new enCamera();
        engine.Params.DrawFireArrows = 1;
    }
    // Takes things down in the reverse order, so the device outlives the renderer. The camera is
    // reference counted and is released; the other two are plainly deleted. Tests release their
    // own nodes before this runs.
    void TearDown() override
    {
        SAFE_RELEASE(engine.pMainCamera);
        SAFE_DELETE(engine.pRenderer);
        SAFE_DELETE(engine.pDevice);
    }
    // Adds up every queue, so a test does not depend on which one a material is sorted into.
    int queued() const
    {
        int n = 0;
        for (int q = 0; q < enRenderer::QUEUES; ++q)
            n += int(engine.pRenderer->GetQueueCount(q));
        return n;
    }
    // Empties the queues so that the next count starts from 0. Tests call it while the queued
    // sprite is still alive.
    void flush() { engine.pRenderer->flushScene(); }

    // A target node with a 20-unit box standing at (x, 0, z).
    static enEffect* target(float x, float z)
    {
        // The caller gets the reference from new and has to release it.
        auto* t = new enDummyEffect();
        // Lets go of a box the effect may already have before the pointer is overwritten.
        SAFE_RELEASE(t->pBBox);
        // The box stands on the node, from y = 0 to 20, so its middle lies 10 above the node's
        // position.
        t->pBBox = new enBoundingBox(t, D3DXVECTOR3(-10, 0, -10), D3DXVECTOR3(10, 20, 10));
        t->setLocalPosition(x, 0, z);
        return t;
    }

    enEngine engine;
};

TEST_F(Sprites, AnAimingSpriteIsAsTallAsTheWayToItsTargetsPoint)
{
    enEffect* aimed = target(30, 40);
    auto* sprite = new enOrientedSpriteEffect();
    // Aim at the middle of the box: (30, 10, 40) from the origin.
    ASSERT_EQ(sprite->Initialize("", 8, 0, nullptr, nullptr, nullptr, 4, aimed, 1, ENLOCALPOS_BBOX_MIDDLE, 0), 0);
    // sqrt(900 + 100 + 1600), about 50.99. It replaces the height 0 passed to Initialize.
    const float way = std::sqrt(30.0f * 30 + 10 * 10 + 40 * 40);
    EXPECT_NEAR(sprite->Height, way, 1e-3f);
    EXPECT_EQ(sprite->OrientationMode, EN_ORIENT_ABOUT_AXIS);
    // The axis is the way to the target brought to length 1: 30 / 50.99 is about 0.588.
    EXPECT_NEAR(sprite->OrientAxis.x, 30 / way, 1e-5f);
    EXPECT_NEAR(sprite->OrientAxis.y, 10 / way, 1e-5f);
    // Centring 4 keeps the bottom edge at the node, so the top edge lies at the full height and
    // the sprite ends at the aimed point.
    EXPECT_NEAR(sprite->GetQuad()[0].y, way, 1e-3f);
    sprite->ShadingGroup.Material = 11;
    sprite->apiRenderEffect();
    EXPECT_EQ(queued(), 1);
    flush();

    // Not aiming: the record's height stays.
    auto* plain = new enOrientedSpriteEffect();
    // The same target, but with the aim flag 0: a target by itself neither stretches nor turns the
    // sprite.
    plain->Initialize("", 8, 12, nullptr, nullptr, nullptr, 4, aimed, 0, ENLOCALPOS_BBOX_MIDDLE, 0);
    EXPECT_FLOAT_EQ(plain->Height, 12.0f);
    EXPECT_EQ(plain->OrientationMode, EN_ORIENT_FACE_CAMERA);
    intrusive_ptr_release(plain);
    intrusive_ptr_release(sprite);
    intrusive_ptr_release(aimed);
}

TEST_F(Sprites, AnAimingSpriteWithoutATargetIsNotDrawn)
{
    auto* sprite = new enOrientedSpriteEffect();
    // Asking to aim without a target is no error for Initialize; it leaves HasAim at 0, and
    // drawing then skips the sprite and still returns 0.
    ASSERT_EQ(sprite->Initialize("", 8, 0, nullptr, nullptr, nullptr, 4, nullptr, 1, 9, 0), 0);
    EXPECT_EQ(sprite->HasAim, 0);
    // The same material as in the aiming test, where the sprite is queued, so the missing aim is
    // what keeps this one out.
    sprite->ShadingGroup.Material = 11;
    EXPECT_EQ(sprite->apiRenderEffect(), 0);
    EXPECT_EQ(queued(), 0);
    intrusive_ptr_release(sprite);
}

TEST_F(Sprites, TheFireArrowFollowsTheDrawFireArrowsSwitch)
{
    auto* arrow = new enOrientedSpriteEffect();
    arrow->nEffectType = enOrientedSpriteEffect::FIRE_ARROW_TYPE;
    const D3DXVECTOR3 up(1, 0, 0);
    arrow->Initialize("", 8, 30, nullptr, &up, nullptr, 4, nullptr, 0, 0, 0);
    arrow->ShadingGroup.Material = 11;
    // On, off and on again: the switch is read at each draw, so it works on an arrow that already
    // exists.
    for (int on : {1, 0, 1}) {
        engine.Params.DrawFireArrows = on;
        arrow->apiRenderEffect();
        EXPECT_EQ(queued(), on) << on;
        flush();
    }
    intrusive_ptr_release(arrow);
}

TEST_F(Sprites, TwoAxesInTheOwnersFrameTurnTheQuadAndKeepThePlainWorldTransform)
{
    auto* owner = new enDummyEffect();
    // The first three numbers are the forward direction, the last three the up direction.
    owner->setLocalOrientation(1, 0, 0, 0, 1, 0);   // facing +x
    owner->setLocalPosition(5, 0, 0);
    auto* sprite = new enOrientedSpriteEffect();
    sprite->pOwner = owner;
    const D3DXVECTOR3 orient(0, 0, 1), bind(0, -1, 0);
    // With the last argument 1 the turn goes into the vertices themselves. The world transform
    // must then stay plain, or the quad would be turned twice.
    sprite->Initialize("", 20, 20, nullptr, &orient, &bind, 0, nullptr, 0, 0, 1);
    // Rows: x = orient x bind = (1, 0, 0), then orient, then bind: the
    // quad lies flat, its up edge along +z.
    const enSpriteVertex* q = sprite->GetQuad();
    // Vertex 0 is (-10, 10, 0) before the turn. Through the rows it becomes -10 * (1, 0, 0) + 10 *
    // (0, 0, 1) = (-10, 0, 10).
    EXPECT_NEAR(q[0].x, -10, 1e-5f);
    EXPECT_NEAR(q[0].y, 0, 1e-5f);
    EXPECT_NEAR(q[0].z, 10, 1e-5f);
    D3DXMATRIX oriented, plain;
    sprite->getWorldTransform(&oriented);
    // Calls the base class version by name, to get the transform without anything the sprite adds.
    sprite->enTransform::getWorldTransform(&plain);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(oriented.m[i / 4][i % 4], plain.m[i / 4][i % 4]);
    // The sprite goes first because it still points at its owner.
    intrusive_ptr_release(sprite);
    intrusive_ptr_release(owner);
}

TEST_F(Sprites, AboutItsAxisTheQuadTurnsItsFaceToTheCamera)
{
    // Camera at (0, 0, -100) looking down +z; an upright quad at (10, 0, 0).
    D3DXMATRIX view;
    D3DXVECTOR3 eye(0, 0, -100), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    engine.pMainCamera->ViewMatrix = view;
    // The camera's position is set to the same eye point as its view, so both describe one camera.
    engine.pMainCamera->setLocalPosition(0, 0, -100);
    auto* sprite = new enOrientedSpriteEffect();
    sprite->setLocalPosition(10, 0, 0);
    const D3DXVECTOR3 axis(0, 1, 0);
    sprite->Initialize("", 4, 4, nullptr, &axis, nullptr, 0, nullptr, 0, 0, 0);
    D3DXMATRIX w;
    sprite->getWorldTransform(&w);
    // Up stays up; the third row points away from the camera.
    EXPECT_NEAR(w._21, 0, 1e-5f);
    EXPECT_NEAR(w._22, 1, 1e-5f);
    // From the camera at (0, 0, -100) to the quad at (10, 0, 0) is (10, 0, 100), divided by its
    // length of about 100.5. The x part, about 0.1, shows that the face turns to the camera's
    // place and not just against its view direction.
    const D3DXVECTOR3 away = D3DXVECTOR3(10, 0, 100) / std::sqrt(10.0f * 10 + 100 * 100);
    EXPECT_NEAR(w._31, away.x, 1e-5f);
    EXPECT_NEAR(w._33, away.z, 1e-5f);
    EXPECT_FLOAT_EQ(w._41, 10.0f);
    intrusive_ptr_release(sprite);
}

TEST_F(Sprites, FacingTheCameraUndoesTheViewsTurnUnlessInCameraSpace)
{
    D3DXMATRIX view;
    D3DXVECTOR3 eye(50, 80, -60), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    engine.pMainCamera->ViewMatrix = view;
    auto* sprite = new enOrientedSpriteEffect();
    sprite->setLocalPosition(3, 4, 5);
    sprite->Initialize("", 4, 4, nullptr, nullptr, nullptr, 0, nullptr, 0, 0, 0);
    ASSERT_EQ(sprite->OrientationMode, EN_ORIENT_FACE_CAMERA);
    D3DXMATRIX w, seen;
    sprite->getWorldTransform(&w);
    EXPECT_FLOAT_EQ(w._41, 3.0f);
    EXPECT_FLOAT_EQ(w._43, 5.0f);
    // Clearing both translations leaves the pure rotations. If the sprite's rotation is the
    // inverse of the view's, their product is the identity.
    w._41 = w._42 = w._43 = 0;
    view._41 = view._42 = view._43 = 0;
    D3DXMatrixMultiply(&seen, &w, &view);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(seen.m[i / 4][i % 4], i / 4 == i % 4 ? 1.0f : 0.0f, 1e-5f) << i;

    // In camera space the view is not to be undone, so the rotation has to be the identity again.
    sprite->setCameraSpaceFlag(1);
    sprite->getWorldTransform(&w);
    EXPECT_FLOAT_EQ(w._11, 1.0f);
    EXPECT_FLOAT_EQ(w._22, 1.0f);
    EXPECT_FLOAT_EQ(w._12, 0.0f);
    intrusive_ptr_release(sprite);
}

TEST_F(Sprites, TwoAxesFollowTheOwnersHeadingButNotItsTilt)
{
    auto* owner = new enDummyEffect();
    // Facing +x, nose raised.
    owner->setLocalOrientation(0.8f, 0.6f, 0, -0.6f, 0.8f, 0);
    owner->setLocalPosition(7, 2, -9);
    auto* sprite = new enOrientedSpriteEffect();
    sprite->pOwner = owner;
    const D3DXVECTOR3 orient(1, 0, 0), bind(0, -1, 0);
    // The last argument is 0 here, so the turn shows in the world transform and not in the
    // vertices.
    sprite->Initialize("", 10, 10, nullptr, &orient, &bind, 0, nullptr, 0, 0, 0);
    ASSERT_EQ(sprite->OrientationMode, EN_ORIENT_TWO_AXES);
    D3DXMATRIX w;
    sprite->getWorldTransform(&w);
    // For a heading of +x the owner's right, (1, 0, 0), becomes (0, 0, -1), the second row. The
    // third row is bind, still straight down, and the first is their cross product, (-1, 0, 0).
    // Had the tilt been kept, bind would lean with the owner. The last row is the owner's
    // position.
    const float rows[4][3] = {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}, {7, 2, -9}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(w.m[r][c], rows[r][c], 1e-5f) << r << " " << c;
    intrusive_ptr_release(sprite);
    intrusive_ptr_release(owner);
}

TEST_F(Sprites, ABeamWithoutARunningCommandIsNeitherUpdatedNorDrawn)
{
    auto* gun = new enDummyEffect();
    gun->setLocalPosition(0, 5, 0);
    enEffect* aimed = target(0, 100);
    auto* beam = new enDirectFireEffect();
    beam->pOwner = gun;
    ASSERT_EQ(beam->Initialize(nullptr, aimed), 0);
    // Twelve triangles with three vertices of their own each make 36: two triangles for each of
    // the six sides of a box.
    EXPECT_EQ(beam->ShadingGroup.PrimCount, 12u);
    EXPECT_EQ(beam->ShadingGroup.NumVertices, 36u);

    EXPECT_EQ(beam->apiUpdate(0.1f), 0);
    // The skipped update must not age the beam or fill its vertices.
    EXPECT_FLOAT_EQ(beam->fAge, 0.0f);
    EXPECT_FLOAT_EQ(beam->GetVertices()[0].Position.x, 0.0f);
    beam->apiRenderEffect();
    EXPECT_EQ(queued(), 0);

    // From here on a command with a target is running, which is the state the beam needs to be
    // updated and drawn.
    beam->CurrentCommand.Command = 2;
    beam->CurrentCommand.Target = aimed;
    EXPECT_EQ(beam->apiUpdate(0.1f), 0);
    // 0.1 and not 0.2: the update made without a command does not count.
    EXPECT_FLOAT_EQ(beam->fAge, 0.1f);
    // Vertex k is corner enDirectFireEffectIndices[k]: 0-3 around the gun,
    // 4-7 around the target.
    const enBeamVertex* v = beam->GetVertices();
    // Corners repeat across the triangles, so every vertex is checked through the index table
    // instead of by its place in the list.
    for (unsigned k = 0; k < enDirectFireEffect::VERTICES; ++k) {
        const bool atTarget = enDirectFireEffectIndices[k] >= 4;
        EXPECT_FLOAT_EQ(v[k].Position.z, atTarget ? 100.0f : 0.0f) << k;
        // The corners lie 1 to either side of the line from gun to target, which both have x = 0.
        EXPECT_NEAR(std::fabs(v[k].Position.x), 1.0f, 1e-6f) << k;
    }
    EXPECT_FLOAT_EQ(v[0].Position.y, 6.0f);   // corner 0 = (-1, 1, 0) at the gun
    EXPECT_FLOAT_EQ(v[4].u, 1.0f);
    EXPECT_FLOAT_EQ(v[5].v, 1.0f);
    beam->apiRenderEffect();
    EXPECT_EQ(queued(), 1);
    flush();
    // Cleared while all three nodes still live, so the beam does not end with a command that
    // points at the target.
    beam->CurrentCommand.Target = nullptr;
    beam->CurrentCommand.Command = 0;
    intrusive_ptr_release(beam);
    intrusive_ptr_release(aimed);
    intrusive_ptr_release(gun);
}

} // namespace
