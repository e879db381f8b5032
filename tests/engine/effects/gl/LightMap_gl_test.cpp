// Light maps on the land: the small sample map drawn with land lighting
// from a fixed camera, once bare and once with a light map under a node;
// the land around the node comes out brighter and land far from it stays
// as it was. A flash lights a round patch as wide as its range, through its
// ground glow and its light map.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/gl/ReferenceFrame.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorld.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enLightSource.h"
#include "include/helpers.h"
#include "MapWorldGL.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int WIDTH = 400, HEIGHT = 300;
const int LIGHT_MAP = 36;
const int FLASH_LIGHT = 55;

class LightMapGL : public MapWorldGL {
protected:
    LightMapGL() : MapWorldGL(WIDTH, HEIGHT) {}
    void Prepare() override
    {
        MapWorldGL::Prepare();
        if (HasFatalFailure())
            return;
        renderer->setShadowsLevel(4, 1);
        ASSERT_GT(renderer->nLandLighting, 0u);
        map->LogicToWorld(spot, XPOS{12, 16});
        spot.y = map->getLandLevel(spot.x, spot.z);
        const D3DXVECTOR3 eye(spot.x, spot.y + 500.0f, spot.z - 450.0f);
        engine->pMainCamera = fixedCamera(eye, spot, WIDTH, HEIGHT);
    }

    enEffect* make(int type, enTransform* owner)
    {
        ScopedChdir cwd(resourcesDir());
        openResources();
        return engine->pEffectsFactory->apiAddEffect(type, owner, nullptr);
    }

    BlockFrame drawFrame()
    {
        ScopedChdir cwd(resourcesDir());
        owner->apiBeginScene();
        owner->apiClear();
        world->Draw(1, 0.0f);
        for (enEffect* e : holders)
            e->apiRenderEffect();
        renderer->apiDrawScene(0);
        return readBlockFrame(WIDTH, HEIGHT, 1);
    }

    // Where a world point lands on the screen, in pixels from the top left.
    void project(const D3DXVECTOR3& p, int* x, int* y) const
    {
        const enCamera* camera = engine->pMainCamera;
        D3DXMATRIX m;
        D3DXMatrixMultiply(&m, &camera->ViewMatrix, &camera->ProjectionMatrix);
        D3DXVECTOR3 c;
        D3DXVec3TransformCoord(&c, &p, &m);
        *x = int((c.x + 1) * 0.5f * WIDTH);
        *y = int((1 - c.y) * 0.5f * HEIGHT);
    }
    // Mean brightness of a square of side 2r + 1 around a world point.
    static double brightness(const BlockFrame& f, int cx, int cy, int r)
    {
        double sum = 0;
        int n = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                if (x < 0 || y < 0 || x >= f.width || y >= f.height)
                    continue;
                const int i = y * f.width + x;
                sum += f.channel(i, 0) + f.channel(i, 1) + f.channel(i, 2);
                ++n;
            }
        return n ? sum / (3.0 * n) : 0.0;
    }

    D3DXVECTOR3 spot;
};

} // namespace

TEST_F(LightMapGL, ALightMapBrightensTheLandUnderItAndNothingFarAway)
{
    int sx = 0, sy = 0, fx = 0, fy = 0;
    project(spot, &sx, &sy);
    D3DXVECTOR3 far = spot;
    far.x += 350.0f;
    far.y = map->getLandLevel(far.x, far.z);
    project(far, &fx, &fy);
    ASSERT_TRUE(sx > 20 && sx < WIDTH - 20 && sy > 20 && sy < HEIGHT - 20);
    ASSERT_TRUE(fx > 10 && fx < WIDTH - 10 && fy > 10 && fy < HEIGHT - 10);

    const BlockFrame bare = drawFrame();
    auto* lightMap = dynamic_cast<enLigtMapEffect*>(make(LIGHT_MAP, holder(spot)));
    ASSERT_NE(lightMap, nullptr);
    ASSERT_NE(lightMap->LightMapTexture, nullptr);
    ASSERT_EQ(map->lstLightMaps.size(), 1u);
    const BlockFrame lit = drawFrame();
    const double before = brightness(bare, sx, sy, 6), after = brightness(lit, sx, sy, 6);
    EXPECT_GT(after, before + 15.0) << "at (" << sx << ", " << sy << ")";
    // Redder: the map's colour is 0x804040.
    const int i = sy * lit.width + sx;
    EXPECT_GT(lit.channel(i, 0) - bare.channel(i, 0), lit.channel(i, 2) - bare.channel(i, 2));
    EXPECT_NEAR(brightness(lit, fx, fy, 6), brightness(bare, fx, fy, 6), 1.0);

    // Gone with its node: the land is as before.
    holders.back()->removeAllEffects();
    EXPECT_TRUE(map->lstLightMaps.empty());
    EXPECT_NEAR(brightness(drawFrame(), sx, sy, 6), before, 1.0);
}

TEST_F(LightMapGL, AFlashLightsARoundPatchOfLandAsWideAsItsRange)
{
    const BlockFrame bare = drawFrame();
    auto* light = dynamic_cast<enLightSource*>(make(FLASH_LIGHT, holder(spot)));
    ASSERT_NE(light, nullptr);
    auto* lightMap = dynamic_cast<enLigtMapEffect*>(make(LIGHT_MAP, light));
    ASSERT_NE(lightMap, nullptr);
    // At its widest: range 600, a patch 600 across.
    light->apiUpdate(0.3f);
    EXPECT_FLOAT_EQ(lightMap->LightMapSize, light->Range);
    EXPECT_NEAR(light->Range, 600.0f, 1.0f);
    const BlockFrame wide = drawFrame();
    const struct {
        float x, z;
        bool lit;
    } points[] = {{0, 0, true}, {150, 0, true}, {-120, 60, true}, {270, -270, false}, {-270, 270, false}};
    for (const auto& p : points) {
        D3DXVECTOR3 at = spot + D3DXVECTOR3(p.x, 0, p.z);
        at.y = map->getLandLevel(at.x, at.z);
        int x = 0, y = 0;
        project(at, &x, &y);
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.z);
        if (p.lit)
            EXPECT_GT(brightness(wide, x, y, 3), brightness(bare, x, y, 3) + 10.0);
        else  // in the square's corner, outside the round patch
            EXPECT_NEAR(brightness(wide, x, y, 3), brightness(bare, x, y, 3), 1.5);
    }
    // Nearly out (range 25): 150 units away is dark again.
    light->apiUpdate(1.15f);
    EXPECT_LT(light->Range, 30.0f);
    D3DXVECTOR3 near = spot + D3DXVECTOR3(150, 0, 0);
    near.y = map->getLandLevel(near.x, near.z);
    int nx = 0, ny = 0;
    project(near, &nx, &ny);
    EXPECT_NEAR(brightness(drawFrame(), nx, ny, 3), brightness(bare, nx, ny, 3), 1.0);
}
