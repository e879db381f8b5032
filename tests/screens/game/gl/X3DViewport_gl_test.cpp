// The 3-D view's own set-up of the small sample map (terrain, sea, sky and
// sun) drawn through the renderer with the view as its client, from a fixed
// camera that sees the horizon, downscaled and compared with a reference
// picture. Run with KORVANE_UPDATE_REFERENCE=1 to write the picture again.
#include <filesystem>
#include <memory>
#include <utility>

#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/gl/ReferenceFrame.h"
#include "engine/effects/enEffectsFactory.h"
#include "screens/game/X3DViewport.h"
#include "support/EngineGL.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int SMALL = 16;

std::string referencePath()
{
    return (std::filesystem::path(__FILE__).parent_path() / "data" / "planet_miravel_view.png").string();
}

class ViewGL : public QueuedDraw {
protected:
    void Prepare() override
    {
        QueuedDraw::Prepare();
        owner->AttachDirect3D(d3d);
        engine->pEffectsFactory = new enEffectsFactory();
        engine->pSecondCamera = new enCamera();
        engine->Params.WaterShading = 0;
        ScopedChdir cwd(resourcesDir());
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        view = std::make_unique<X3DViewport>();
        char name[] = "miravel.map";
        view->Load(name);
        ASSERT_TRUE(view->pMap);
    }
    void CleanUp() override
    {
        view.reset();
        if (engine) {
            SAFE_RELEASE(engine->pSecondCamera);
            SAFE_DELETE(engine->pEffectsFactory);
            SAFE_DELETE(engine->pFileSystemManager);
        }
        QueuedDraw::CleanUp();
    }

    // From beyond the south edge, low, looking north over the map to the
    // horizon.
    void placeCamera()
    {
        const float w = view->pMap->GetWorldWidth(), d = view->pMap->GetWorldDepth();
        engine->pMainCamera = fixedCamera(D3DXVECTOR3(w / 2, 300, -d * 1.15f), D3DXVECTOR3(w / 2, 0, d * 0.3f), SIZE);
    }

    // One frame as the renderer draws it, up to the present.
    SmallFrame drawFrame()
    {
        ScopedChdir cwd(resourcesDir());
        owner->apiBeginScene();
        owner->apiClear();
        enRenderer::Client->drawWindows();
        engine->pRenderer->apiDrawScene(0);
        return readSmallFrame(SIZE, SMALL);
    }

    std::unique_ptr<X3DViewport> view;
};

// The sky is a pale blue, the sea a deep one.
bool sky(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return b > r + 30 && b > g && r > 100;
}

bool sea(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return b > r + 30 && b > g && r < 80;
}

} // namespace

TEST_F(ViewGL, SampleMapWithSeaAndSkyMatchesTheReferencePicture)
{
    ASSERT_EQ(enRenderer::Client, view.get());
    placeCamera();
    engine->pRenderer->setShadowsLevel(4, 1);
    const SmallFrame frame = drawFrame();
    // The sky fills the top rows, the sea lies below the horizon on both
    // sides of the island and in front of it.
    for (int x = 0; x < SMALL; ++x)
        EXPECT_TRUE(sky(frame.at(x, 1))) << std::hex << frame.at(x, 1);
    for (auto [x, y] : {std::pair{0, 6}, std::pair{SMALL - 1, 6}, std::pair{SMALL - 1, SMALL - 1}})
        EXPECT_TRUE(sea(frame.at(x, y))) << x << "," << y << ": " << std::hex << frame.at(x, y);
    EXPECT_FALSE(sea(frame.at(SMALL / 2, 11)) || sky(frame.at(SMALL / 2, 11))) << "land in the middle";
    expectMatchesReference(frame, referencePath());
}
