// The 3-D view sets up the terrain, the world tree, the sea, the sky and the
// sun of the map it shows, and is the renderer's client while it shows one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <set>
#include <utility>

#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/core/water/enWater.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/effects/enLightSource.h"
#include "screens/game/X3DViewport.h"
#include "support/TestSupport.h"

using namespace Windows;
using korvane_test::ScopedChdir;
using korvane_test::resourcesDir;

namespace {

// A headless engine with the resource packs, the effects factory and the
// sun, in the resources folder.
class ViewSetUp : public ::testing::Test {
protected:
    // Unlike a full game set-up, this makes no main camera and no game screen. The second camera
    // is needed because loading a map places it from the sun's direction.
    ViewSetUp() : here(resourcesDir())
    {
        engine.pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine.pResourceManager = new enResourceManager();
        engine.pEffectsFactory = new enEffectsFactory();
        engine.pSun = new enSceneDescription{};
        engine.pSecondCamera = new enCamera();
    }
    ~ViewSetUp() override
    {
        // The client is a static pointer and would carry over into the next test. The views are
        // locals of the test bodies, so they are already gone when this runs, and they died while
        // the factory and the managers still existed.
        enRenderer::Client = nullptr;
        SAFE_RELEASE(engine.pSecondCamera);
        SAFE_DELETE(engine.pEffectsFactory);
        SAFE_DELETE(engine.pResourceManager);
        SAFE_DELETE(engine.pFileSystemManager);
    }

    // Load takes a writable char pointer, so the literal is first copied into a string that lives
    // until the call returns.
    void load(X3DViewport& view, const char* map)
    {
        std::string name = map;
        view.Load(name.data());
    }

    ScopedChdir here;
    enEngine engine;
};

// Only the address of this client matters to the tests. A null light with a distance of 1e10 is
// also the answer the view gives when no light is in range.
class OtherClient : public enRenderClient {
public:
    bool isGameRunning() override { return false; }
    bool isMapLoaded() override { return false; }
    void updateCamera() override {}
    void drawWindows() override {}
    enLightSource* getNearestSource(const D3DXVECTOR3&, float* d) override
    {
        *d = 1e10f;
        return nullptr;
    }
};

} // namespace

// Runs without the fixture, so the test makes no engine, resource manager or effects factory of
// its own; the terrain and the world tree are still expected.
TEST(X3DViewport, LoadingASampleMapSetsUpItsPlanet)
{
    korvane_test::ScopedChdir here(korvane_test::resourcesDir());
    X3DViewport view;
    char name[] = "miravel.map";
    view.Load(name);
    EXPECT_TRUE(view.IsLoaded());
    ASSERT_TRUE(view.pMap);
    EXPECT_GT(view.pMap->GetPatchesAcross(), 0);
    ASSERT_TRUE(view.pWorld);
    EXPECT_TRUE(view.pWorld->getRoot());

    view.Unload();
    EXPECT_FALSE(view.pMap);
    EXPECT_FALSE(view.pWorld);

    // A map without a file is shown without terrain.
    char missing[] = "nowhere.map";
    view.Load(missing);
    // IsLoaded alone does not promise terrain. Code that uses pMap or pWorld has to check them
    // too, since both are null here.
    EXPECT_TRUE(view.IsLoaded());
    EXPECT_FALSE(view.pMap);
    EXPECT_FALSE(view.pWorld);
}

TEST_F(ViewSetUp, TheViewIsTheRenderersClientOnlyWhileItShowsAMap)
{
    OtherClient other;
    enRenderer::Client = &other;
    {
        X3DViewport view;
        load(view, "nowhere.map");
        EXPECT_EQ(enRenderer::Client, &other) << "a map without terrain installs nothing";
        load(view, "miravel.map");
        EXPECT_EQ(enRenderer::Client, &view);
        EXPECT_TRUE(view.isMapLoaded());
        EXPECT_FALSE(view.isGameRunning());
        view.Unload();
        // Unload sets the client to null; it does not bring back `other`, which was installed
        // before the map was loaded.
        EXPECT_EQ(enRenderer::Client, nullptr);
        EXPECT_EQ(enWaterSurface::Ground, nullptr);

        enRenderer::Client = &other;
        // The view clears the client only if it is the client itself, so an unload with nothing
        // shown leaves `other` in place.
        view.Unload();
        EXPECT_EQ(enRenderer::Client, &other) << "another client stays";
        load(view, "miravel.map");
        EXPECT_EQ(enRenderer::Client, &view);
    }
    // The view died while showing its map.
    EXPECT_EQ(enRenderer::Client, nullptr);
    // Both static pointers have to be cleared by the view's destructor as well as by Unload, or
    // they would outlive what they point to.
    EXPECT_EQ(enWaterSurface::Ground, nullptr);
}

TEST_F(ViewSetUp, WaterCoversEveryPatchAndFourBandsAroundTheMap)
{
    X3DViewport view;
    load(view, "miravel.map");
    ASSERT_TRUE(view.pMap && view.pWorld && view.pWorld->getRoot());
    const enMap& map = *view.pMap;
    const int across = map.GetPatchesAcross(), down = map.GetPatchesDown();

    std::list<enTransform*> filed;
    view.pWorld->getRoot()->findEffectsByClassID(&filed, ENCLASS_WATERSURFACE);
    ASSERT_EQ(filed.size(), size_t(across * down));
    // The number of surfaces alone would not show two of them over one patch and none over
    // another. As a set drops duplicates, an equal size proves that the column and row pairs are
    // all different.
    std::set<std::pair<int, int>> patches;
    unsigned primitives = 0;
    for (enTransform* t : filed) {
        auto* s = static_cast<enWaterSurface*>(t);
        EXPECT_EQ(s->getType(), X3DViewport::WATER_EFFECT_TYPE);
        EXPECT_EQ(s->ShadingGroup.Material, 10);
        patches.insert({s->GetColumn(), s->GetRow()});
        // Filed in the leaf over its own patch.
        ASSERT_TRUE(s->pWorldPatch && s->pWorldPatch->IsLeaf());
        const D3DXVECTOR3 middle = s->getBoundingBox()->getWorldCentre();
        // Only x and z are compared, so the height of the water does not matter for finding the
        // right leaf.
        EXPECT_TRUE(s->pWorldPatch->getBoundingBox()->IsPointInside_BoxXZ(&middle));
        primitives += s->GetPrimitiveCount();
    }
    EXPECT_EQ(patches.size(), size_t(across * down)) << "one surface per patch";
    // The island's cells are left out, the sea's kept.
    const unsigned cells = unsigned(across * down) * enWaterSurface::CELLS_PER_PATCH * enWaterSurface::CELLS_PER_PATCH;
    EXPECT_GT(primitives, 0u);
    // A cell drawn in full is two triangles, so 2 * cells would be a sea without gaps. Staying
    // below it shows that some cells were left out.
    EXPECT_LT(primitives, 2 * cells);

    int bands = 0, skies = 0;
    // The origin is a corner of the map, which runs from x = 0 to its width and from z = 0 down to
    // minus its depth. Starting both corners there lets them only grow outwards as the bands are
    // added.
    D3DXVECTOR3 lo(0, 0, 0), hi(0, 0, 0);
    for (enTransform* t : view.pWorld->getOuterObjects()) {
        if (auto* s = dynamic_cast<enWaterSurface*>(t)) {
            ++bands;
            EXPECT_EQ(s->ShadingGroup.Material, X3DViewport::OUTER_WATER_MATERIAL);
            EXPECT_EQ(s->GetColumn(), enWaterSurface::NO_PATCH);
            EXPECT_EQ(s->GetStage1Texture(), map.pOuterWaterTexture);
            lo = D3DXVECTOR3(std::min(lo.x, s->GetBoxMin().x), 0, std::min(lo.z, s->GetBoxMin().z));
            hi = D3DXVECTOR3(std::max(hi.x, s->GetBoxMax().x), 0, std::max(hi.z, s->GetBoxMax().z));
            EXPECT_FLOAT_EQ(s->GetBoxMin().y, map.fWaterLevel);
        } else if (dynamic_cast<enGeometryEffect*>(t)) {
            ++skies;
        }
    }
    EXPECT_EQ(bands, X3DViewport::OUTER_WATER_SURFACES);
    EXPECT_EQ(skies, 1);
    // Because z runs downwards from 0, the near edge has to reach +reach and the far edge minus
    // the depth minus reach. What is checked is the box around all bands together, not each band
    // alone.
    const float reach = X3DViewport::OUTER_WATER_REACH;
    EXPECT_LE(lo.x, -reach);
    EXPECT_GE(hi.x, map.GetWorldWidth() + reach);
    EXPECT_GE(hi.z, reach);
    EXPECT_LE(lo.z, -map.GetWorldDepth() - reach);
}

TEST_F(ViewSetUp, TheSkyStandsOverTheMapsMiddleAtTheWaterLevel)
{
    X3DViewport view;
    load(view, "miravel.map");
    ASSERT_TRUE(view.pWorld);
    enGeometryEffect* sky = nullptr;
    for (enTransform* t : view.pWorld->getOuterObjects())
        if (auto* g = dynamic_cast<enGeometryEffect*>(t))
            sky = g;
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->getType(), X3DViewport::SKY_EFFECT_TYPE);
    EXPECT_EQ(sky->ShadingGroup.Material, 22);
    EXPECT_EQ(sky->ShadingGroup.pTextures[0], view.pMap->pSkyTexture);
    ASSERT_TRUE(sky->GetMesh());
    D3DXVECTOR3 at;
    sky->getWorldPosition(&at);
    EXPECT_FLOAT_EQ(at.x, view.pMap->GetWorldWidth() / 2);
    EXPECT_FLOAT_EQ(at.y, view.pMap->fWaterLevel - 1);
    // The map lies on the negative side of z, so its middle is at minus half the depth: a depth of
    // 400 gives -200.
    EXPECT_FLOAT_EQ(at.z, -view.pMap->GetWorldDepth() / 2);
    // The dome reaches past the map's corners.
    const enBoundingBox* box = sky->getBoundingBox();
    EXPECT_GT(box->MaxCorner.x, view.pMap->GetWorldWidth());
    EXPECT_GT(box->MaxCorner.y, 0.0f);
}

TEST_F(ViewSetUp, TheSunComesFromTheMapsLightingBlock)
{
    X3DViewport view;
    load(view, "miravel.map");
    ASSERT_TRUE(view.pMap);
    const enMapParams& p = view.pMap->Params;
    // The map stores the way the light travels, while the engine keeps a unit vector towards the
    // sun. The vector is therefore turned round and normalized: (0, -2, 0) becomes (0, 1, 0).
    D3DXVECTOR3 toSun = -p.SunDirection;
    D3DXVec3Normalize(&toSun, &toSun);
    const float* d = engine.pSun->Direction;
    EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1.0f, 1e-5f);
    EXPECT_NEAR(d[0], toSun.x, 1e-5f);
    EXPECT_NEAR(d[1], toSun.y, 1e-5f);
    EXPECT_NEAR(d[2], toSun.z, 1e-5f);
    EXPECT_FLOAT_EQ(engine.pSun->Material.Diffuse.r, p.SunMaterial.Diffuse.r);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(engine.pSun->Added[i], p.Colour[i]);
    D3DXVECTOR3 camera;
    engine.pSecondCamera->getWorldPosition(&camera);
    // The camera's height uses the map's value before it is normalized. In the example of (0, -2,
    // 0) the camera stands at 2, although the sun's direction has a y of 1.
    EXPECT_FLOAT_EQ(camera.y, -p.SunDirection.y);
}

TEST(X3DViewport, NearestSourceIsTheClosestLightInItsRange)
{
    X3DViewport view;
    enLightSource near, far, outOfRange;
    near.setLocalPosition(10, 0, 0);
    near.Range = 50;
    far.setLocalPosition(30, 0, 0);
    far.Range = 100;
    outOfRange.setLocalPosition(5, 0, 0);
    outOfRange.Range = 4;
    // The order is chosen so that taking the first light in range would give `far`. From the
    // origin `outOfRange` is the closest at 5, but its range is 4, so it does not count; `near` at
    // 10 then beats `far` at 30.
    view.lstLights = {&far, &outOfRange, &near};
    float distance = 0;
    EXPECT_EQ(view.getNearestSource(D3DXVECTOR3(0, 0, 0), &distance), &near);
    EXPECT_FLOAT_EQ(distance, 10.0f);
    // From x = 200 the lights are 190, 170 and 195 away, each beyond its own range. The distance
    // is still written, as a very large number, so it does not keep the 10 of the call before.
    EXPECT_EQ(view.getNearestSource(D3DXVECTOR3(200, 0, 0), &distance), nullptr);
    EXPECT_FLOAT_EQ(distance, 1e10f);
    // The lights are locals declared after the view and are destroyed before it, so the list must
    // not keep their addresses.
    view.lstLights.clear();
}

TEST_F(ViewSetUp, WaitingWaterJoinsTheNextWorldAsAnOuterObject)
{
    auto* waiting = new enWaterSurface();
    // The list is static, so water can be queued before a view exists. Loading moves it into the
    // new world and empties the list, so the next world does not get the same surface again.
    X3DViewport::water.push_back(waiting);
    X3DViewport view;
    load(view, "miravel.map");
    ASSERT_TRUE(view.pWorld);
    EXPECT_TRUE(X3DViewport::water.empty());
    const auto& outer = view.pWorld->getOuterObjects();
    EXPECT_NE(std::find(outer.begin(), outer.end(), waiting), outer.end());
    // The world holds the only reference.
    EXPECT_EQ(waiting->GetRefCount(), 1u);
}

TEST_F(ViewSetUp, LoadingAMapEmptiesTheMusicPlayList)
{
    engine.pSoundController = new enSoundController();
    engine.pSoundController->addPlayListEntry("antarcticus.ogg 1000000 0 0");
    // Makes sure there is something to empty; otherwise the last check would pass without the load
    // doing anything.
    ASSERT_EQ(engine.pSoundController->getPlayList().size(), 1u);
    X3DViewport view;
    load(view, "miravel.map");
    EXPECT_TRUE(engine.pSoundController->getPlayList().empty());
    // The view is still alive here, so its destructor runs later with no sound controller present.
    SAFE_DELETE(engine.pSoundController);
}
