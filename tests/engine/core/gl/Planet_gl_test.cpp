// The small sample map's planet drawn through the renderer from a fixed
// camera, downscaled and compared with a reference picture. Run with
// KORVANE_UPDATE_REFERENCE=1 to write the reference picture again.
#include <filesystem>
#include <memory>

#include "ReferenceFrame.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/terrain/enMapPatch.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/world/enWorld.h"
#include "game/rules/XMap.h"
#include "include/stream.h"
#include "support/EngineGL.h"
#include "tests/support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int SMALL = 16;
const int FRAME = 64; // the fixture window

std::string referencePath()
{
    return (std::filesystem::path(__FILE__).parent_path() / "data" / "planet_miravel.png").string();
}

class PlanetGL : public EngineRendererGL {
protected:
    void Prepare() override
    {
        EngineRendererGL::Prepare();
        // Render-target formats are chosen from the Direct3D object.
        owner->AttachDirect3D(d3d);
        enTexture::InitializeUsageSpecifiers();
        engine->pSun = new enSceneDescription{};
        LoadTerrain("miravel.map");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(map->GetSun(engine->pSun));
        world = std::make_unique<enWorld>();
        world->initializeTree(map.get());
    }
    void CleanUp() override
    {
        world.reset();
        EngineRendererGL::CleanUp();
    }

    // Looking down at the map's middle from the south, high above it.
    void placeCamera()
    {
        const D3DXVECTOR3 at(map->GetWorldWidth() / 2, 0, -map->GetWorldDepth() / 2);
        const D3DXVECTOR3 eye(at.x, map->GetWorldWidth() * 0.9f, at.z - map->GetWorldDepth() * 0.6f);
        engine->pMainCamera = fixedCamera(eye, at, SIZE);
    }

    // The frame averaged over BLOCK x BLOCK squares.
    SmallFrame drawFrame()
    {
        // The terrain pass reads "halftone.tga" from the resources.
        ScopedChdir cwd(resourcesDir());
        owner->apiBeginScene();
        owner->apiClear();
        world->Draw(1, 0.0f);
        renderer->apiDrawScene(0);
        static_assert(SIZE == FRAME);
        return readSmallFrame(SIZE, SMALL);
    }

    std::unique_ptr<enWorld> world;
};

} // namespace

TEST_F(PlanetGL, SmallMapPlanetMatchesTheReferencePicture)
{
    placeCamera();
    // Shadows on: stage 1 gets the land-lighting textures, whose clear grey
    // is full alpha.
    engine->pRenderer->setShadowsLevel(4, 1);
    ASSERT_EQ(6u, engine->pRenderer->nLandLighting);
    const SmallFrame frame = drawFrame();
    // Every patch of the 3 x 4 grid is in view and drawn.
    EXPECT_EQ(12u, owner->Stats[enDevice::STAT_INDEXED_DRAWS]);
    EXPECT_GT(owner->Stats[enDevice::STAT_MAX_PATCH_PRIMITIVES], 0u);
    expectMatchesReference(frame, referencePath());
}
