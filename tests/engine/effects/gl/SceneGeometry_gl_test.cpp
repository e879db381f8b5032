// Geometry built in code on the small sample map: a ring, territory markers
// and a border from the geometry effect's builders, and a static mesh the
// effects factory makes from a copied definition record, drawn through the
// renderer from a camera, downscaled to 200 x 150 and compared with a
// checked-in reference picture. Run with KORVANE_UPDATE_REFERENCE=1 to
// write the reference picture again.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Shared/Host/HostPicture.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorld.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/core/gl/ReferenceFrame.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/effects/enRenderModifierEffect.h"
#include "include/helpers.h"
#include "MapWorldGL.h"
#include "support/TestSupport.h"
#include "tools/mapgen/PngImage.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int WIDTH = 400, HEIGHT = 300;
const int BLOCK = 2; // the compared frame is 200 x 150
// A static mesh type of the definition table.
const int MESH_TYPE = 2;

std::string referencePath()
{
    return (std::filesystem::path(__FILE__).parent_path() / "data" / "scene_geometry_miravel.png").string();
}

// 0xRRGGBB pixels of the frame averaged over BLOCK x BLOCK squares, rows
// from the top.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    int channel(int i, int k) const { return int(pixels[size_t(i)] >> (16 - 8 * k) & 0xFF); }
};

Frame readFrame()
{
    std::vector<uint8_t> rgba(size_t(WIDTH) * HEIGHT * 4);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Frame out{WIDTH / BLOCK, HEIGHT / BLOCK, {}};
    out.pixels.resize(size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            unsigned sum[3] = {};
            for (int j = 0; j < BLOCK; ++j)
                for (int i = 0; i < BLOCK; ++i) {
                    const uint8_t* p = &rgba[4 * size_t((HEIGHT - 1 - (y * BLOCK + j)) * WIDTH + x * BLOCK + i)];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c];
                }
            const unsigned n = BLOCK * BLOCK;
            out.pixels[size_t(y * out.width + x)] = (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
        }
    return out;
}

// Within a per-channel worst difference and a mean difference of the
// picture at path.
void expectMatchesReference(const Frame& frame, const std::string& path, int worstAllowed = 64,
                            int meanAllowed = 4)
{
    expectPixelsMatchReference(frame.pixels, frame.width, frame.height, path, worstAllowed, meanAllowed);
}

// The engine on a 400 x 300 window with the small sample map, its world
// tree and its sun.
class SceneGeometryGL : public MapWorldGL {
protected:
    SceneGeometryGL() : MapWorldGL(WIDTH, HEIGHT) {}
    void CleanUp() override
    {
        for (enGeometryEffect* e : effects)
            intrusive_ptr_release(e);
        effects.clear();
        MapWorldGL::CleanUp();
    }

    D3DXVECTOR3 hex(int x, int y) const
    {
        D3DXVECTOR3 p;
        map->LogicToWorld(p, XPOS{x, y});
        return p;
    }
    enGeometryEffect* keep(enGeometryEffect* e)
    {
        effects.push_back(e);
        return e;
    }

    // Looking down at the middle of the continent from the south, placed
    // the way the player moves the camera: turned down, slid east and
    // south, and lifted, within the game's limits.
    void placeCamera()
    {
        const D3DXVECTOR3 at = hex(12, 16);
        const D3DXVECTOR3 eye(at.x, at.y + map->GetWorldWidth() * 0.22f, at.z - map->GetWorldDepth() * 0.16f);
        auto* camera = new enCamera();
        engine->pMainCamera = camera;
        camera->MinLandClearance = 100.0f;
        camera->MaxHeight = 900.0f;
        camera->MinPitch = 0.35f;
        camera->MaxPitch = 1.5f;
        const float pitch = std::atan2(eye.y - at.y, at.z - eye.z);
        camera->apiRotateCameraX(4.0f * pitch / camera->PitchSpeed, 1);
        D3DXVECTOR3 p;
        camera->getLocalPosition(&p);
        camera->apiStrafeCamera(eye.x - p.x, 1);
        camera->apiMoveCamera(p.z - eye.z, -1);
        camera->getLocalPosition(&p);
        camera->apiFlyCamera((eye.y - p.y) / camera->FlySpeed, 1);
        // No limit held the camera back.
        camera->getLocalPosition(&p);
        ASSERT_NEAR(p.x, eye.x, 0.5f);
        ASSERT_NEAR(p.y, eye.y, 0.5f);
        ASSERT_NEAR(p.z, eye.z, 0.5f);
        D3DXVECTOR3 forward(camera->LocalTransform._31, camera->LocalTransform._32, camera->LocalTransform._33);
        D3DXVECTOR3 toTarget = at - eye;
        D3DXVec3Normalize(&toTarget, &toTarget);
        ASSERT_NEAR(D3DXVec3Dot(&forward, &toTarget), 1.0f, 1e-4f);
        D3DVIEWPORT8 viewport{0, 0, DWORD(WIDTH), DWORD(HEIGHT), 0, 1};
        camera->apiSetViewPort(&viewport, 1.0471976f, 9.9f, 10000.0f);
    }

    // The ring at a hex, markers on four hexes, a border along a row.
    void buildScene()
    {
        ScopedChdir cwd(resourcesDir());
        const float yellow[4] = {1, 0.85f, 0.1f, 1};
        enGeometryEffect* ring = keep(new enGeometryEffect());
        const D3DXVECTOR3 at = hex(12, 16);
        ring->setLocalPosition(at.x, at.y, at.z);
        ring->bGroundProjected = 1;
        ring->InitializeAsRing(map->fHexWidth * 0.8f, map->fHexWidth * 0.25f, 4.0f, "selection_ring.txs", yellow);
        // The material the effects factory gives rings from their records.
        InitializeMaterial(&ring->ShadingGroup.MaterialColors, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1);
        ring->apiUpdate(0.0001f);

        std::list<enSimpleEffectsContainerData> entries;
        const int hexes[4][2] = {{8, 12}, {10, 12}, {9, 13}, {11, 13}};
        for (const auto& h : hexes) {
            enSimpleEffectsContainerData e;
            e.Position = hex(h[0], h[1]);
            e.Colour[3] = 1;
            entries.push_back(e);
        }
        enGeometryEffect* markers = keep(new enGeometryEffect());
        markers->InitializeAsTerritoryMarker(&entries, map->fHexWidth * 0.9f, "territory_marker.txs", 1, 1.5f);
        markers->changeVertexMaterialColor(1, 2);

        enOutlines outline(1);
        for (int x = 6; x <= 18; x += 2)
            outline.front().push_back(hex(x, 18));
        enGeometryEffect* border = keep(new enGeometryEffect());
        border->InitializeAsBorder(outline, 1.0f, 3.0f, "border.txs", 0, 2.5f);
        border->changeVertexMaterialColor(2, 1);

        // A static mesh the factory makes from a copy of a definition
        // record whose mesh file and colour were changed.
        enEffectsCreationParameters record;
        ASSERT_EQ(engine->pEffectsFactory->getEffectDescription(MESH_TYPE, &record), 0);
        record.ResourceName = "marker.smd";
        InitializeMaterial(&record.Material, 0.2f, 0.2f, 0.2f, 0.8f, 0.1f, 0.1f, 0.9f, 0.2f, 0.2f);
        // Its mesh comes from the resources' packs, which are open only
        // while it is made.
        openResources();
        enEffect* made = engine->pEffectsFactory->CreateEffect(&record, nullptr, nullptr);
        SAFE_DELETE(engine->pFileSystemManager);
        auto* mesh = dynamic_cast<enGeometryEffect*>(made);
        ASSERT_NE(mesh, nullptr);
        keep(mesh);
        const D3DXVECTOR3 spot = hex(15, 15);
        const float size = map->fHexWidth * 0.3f;
        D3DXMatrixScaling(&mesh->LocalTransform, size, size, size);
        mesh->setLocalPosition(spot.x, map->getLandLevel(spot.x, spot.z), spot.z);
    }

    Frame drawFrame()
    {
        // The terrain pass reads "halftone.tga" from the resources.
        ScopedChdir cwd(resourcesDir());
        owner->apiBeginScene();
        owner->apiClear();
        world->Draw(1, 0.0f);
        for (enGeometryEffect* e : effects)
            EXPECT_EQ(e->apiRenderEffect(), 0);
        renderer->apiDrawScene(0);
        return readFrame();
    }

    std::vector<enGeometryEffect*> effects;
};

} // namespace

TEST_F(SceneGeometryGL, RingMarkersAndBorderOnTheSampleMapMatchTheReferencePicture)
{
    placeCamera();
    if (HasFatalFailure())
        return;
    buildScene();
    for (enGeometryEffect* e : effects)
        ASSERT_NE(e->GetMesh(), nullptr);
    const Frame frame = drawFrame();
    // Not one flat colour: the land, the sea and the geometry all show.
    std::set<uint32_t> colours(frame.pixels.begin(), frame.pixels.end());
    EXPECT_GT(colours.size(), 200u);
    expectMatchesReference(frame, referencePath());
}

TEST_F(SceneGeometryGL, RenderModifierSendsOnlyStatesThatDifferFromTheShadow)
{
    const uint32_t WIREFRAME = 2;
    auto* modifier = new enRenderModifierEffect();
    ASSERT_TRUE(modifier->addRenderState(D3DRS_FILLMODE, WIREFRAME));
    ASSERT_TRUE(modifier->addStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE));
    owner->ClearStats();
    const uint32_t fill = owner->GetRenderState(D3DRS_FILLMODE);
    ASSERT_NE(fill, WIREFRAME);
    EXPECT_EQ(modifier->apiApplyEffect(), 0);
    EXPECT_EQ(owner->GetRenderState(D3DRS_FILLMODE), WIREFRAME);
    EXPECT_EQ(owner->Stats[enDevice::STAT_RENDER_STATES], 1u);
    EXPECT_EQ(owner->Stats[enDevice::STAT_RENDER_STATES_SKIPPED], 0u);
    // The same list again: only redundant calls.
    EXPECT_EQ(modifier->apiApplyEffect(), 0);
    EXPECT_EQ(owner->Stats[enDevice::STAT_RENDER_STATES], 1u);
    EXPECT_EQ(owner->Stats[enDevice::STAT_RENDER_STATES_SKIPPED], 1u);
    EXPECT_EQ(owner->Stats[enDevice::STAT_STAGE_STATES_SKIPPED], 2u);
    owner->apiSetRenderState(D3DRS_FILLMODE, fill);
    intrusive_ptr_release(modifier);
}
