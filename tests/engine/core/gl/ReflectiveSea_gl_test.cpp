// The sample map's sea with reflective water: a surface on every patch,
// four outer bands and the sky, drawn through the renderer's reflection
// and water-shading passes from a fixed camera on a 400 x 300 window,
// averaged to 200 x 150 and compared with a reference picture. Run with
// KORVANE_UPDATE_REFERENCE=1 to write the reference picture again.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ReferenceFrame.h"
#include "RendererGLFixture.h"
#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/device/enIndexBuffer.h"
#include "engine/core/device/enSurface.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/terrain/enMapPatch.h"
#include "engine/core/water/enWater.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/scene/enSceneClient.h"
#include "support/EngineGL.h"
#include "support/PrefsTestEnv.h"
#include "tests/support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int WIDTH = 400, HEIGHT = 300;
const int BLOCK = 2; // the compared frame is 200 x 150

std::string referencePath()
{
    return (std::filesystem::path(__FILE__).parent_path() / "data" / "sea_miravel.png").string();
}

// Looking north at the corner of four patches south-east of the continent,
// from the game's camera distances and pitches: close, the farthest of the
// fixed camera, and the farthest of the free one.
struct GameView {
    const char* name;
    float distance, pitch;
};
const GameView GAME_VIEWS[] = {{"near", 150.0f, 1.0f}, {"far", 450.0f, 0.96f}, {"free", 900.0f, 0.5f}};

std::string viewPath(const GameView& view)
{
    return (std::filesystem::path(__FILE__).parent_path() / "data" / (std::string("sea_drill_") + view.name + ".png"))
        .string();
}

// The 3-D view as the renderer sees it: a loaded map whose world is
// submitted for the reflection and for the main pass; the engine finds the
// world's water through it.
class SeaClient : public enRenderClient, public enSceneClient {
public:
    explicit SeaClient(enWorld* w) : world(w) {}
    enWorld* getWorld() override { return world; }
    bool isGameRunning() override { return false; }
    bool isMapLoaded() override { return loaded; }
    void updateCamera() override {}
    void drawWindows() override
    {
        world->Draw(1, 0.0f);
        for (int q = 0; q < enRenderer::QUEUES; ++q)
            framed[q] = enEngine::currentRenderer()->GetQueueCount(q);
    }
    enLightSource* getNearestSource(const D3DXVECTOR3&, float* distance) override
    {
        *distance = 1e10f;
        return nullptr;
    }
    void renderWorld() override
    {
        world->Draw(0, 0.0f);
        for (int q = 0; q < enRenderer::QUEUES; ++q)
            reflected[q] = enEngine::currentRenderer()->GetQueueCount(q);
    }

    enWorld* world;
    bool loaded = true;
    uint32_t reflected[enRenderer::QUEUES] = {}; // each queue's groups the last reflection pass queued
    uint32_t framed[enRenderer::QUEUES] = {};    // and the last frame's own pass
};

class ReflectiveSea : public RendererGL {
protected:
    ReflectiveSea()
    {
        windowWidth = WIDTH;
        windowHeight = HEIGHT;
    }
    void Prepare() override
    {
        RendererGL::Prepare();
        owner->AttachDirect3D(d3d);
        enTexture::InitializeUsageSpecifiers();
        engine->pEffectsFactory = new enEffectsFactory();
        engine->pSun = new enSceneDescription{};
        ScopedChdir cwd(resourcesDir());
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        LoadTerrain("miravel.map");
        if (HasFatalFailure())
            return;
        engine->pMap = map.get();
        ASSERT_TRUE(map->GetSun(engine->pSun));
        for (int i = 0; i < 4; ++i)
            engine->pSun->Added[i] = map->Params.Colour[i];
        const float* c = map->Params.ClearColour;
        owner->setClearColor(D3DCOLORVALUE{c[0], c[1], c[2], c[3]});
        makeWorld(1);
    }
    void CleanUp() override
    {
        enRenderer::Client = nullptr;
        enSceneClient::Client = nullptr;
        client.reset();
        world.reset();
        if (engine) {
            engine->pMap = nullptr;
            SAFE_DELETE(engine->pEffectsFactory);
            SAFE_DELETE(engine->pFileSystemManager);
        }
        RendererGL::CleanUp();
    }

    // The world with the sea and the sky; the surfaces take their shading
    // from the settings when made, as in the game.
    void makeWorld(int waterShading, bool patchWater = true)
    {
        enRenderer::Client = nullptr;
        enSceneClient::Client = nullptr;
        client.reset();
        world = std::make_unique<enWorld>();
        surfaces.clear();
        world->initializeTree(map.get());
        engine->Params.WaterShading = waterShading;
        addWater(patchWater);
        addSky();
        client = std::make_unique<SeaClient>(world.get());
        enRenderer::Client = client.get();
        enSceneClient::Client = client.get();
    }

    void file(enWaterSurface* surface)
    {
        surface->apiUpdate(0.0001f);
        surfaces.push_back(surface);
        if (!world->getRoot() || !world->getRoot()->feedWater(surface))
            world->addOuterObject(surface);
        intrusive_ptr_release(surface);
    }

    // As the 3-D view lays the sea out: one surface a patch, four bands
    // around the map.
    void addWater(bool patchWater)
    {
        const int across = map->GetPatchesAcross(), down = map->GetPatchesDown();
        const float w = map->GetWorldWidth() / float(across), d = map->GetWorldDepth() / float(down);
        const float h = map->fWaterLevel;
        for (int z = 0; z < down && patchWater; ++z)
            for (int x = 0; x < across; ++x) {
                auto* surface = new enWaterSurface();
                ASSERT_EQ(surface->Initialize(h, w, d, x, z, map->pWaterTexture), 0);
                file(surface);
            }
        const float W = map->GetWorldWidth(), D = map->GetWorldDepth(), e = 4 * w;
        const D3DXVECTOR3 corners[4][2] = {
            {{-e, h, e}, {W + e, h, 0.0f}},
            {{-e, h, -D}, {W + e, h, -D - e}},
            {{-e, h, 0.0f}, {0.0f, h, -D}},
            {{W, h, 0.0f}, {W + e, h, -D}},
        };
        for (const auto& corner : corners) {
            auto* surface = new enWaterSurface();
            surface->nMaterial = 29;
            ASSERT_EQ(surface->Initialize(&corner[0], &corner[1], map->pOuterWaterTexture), 0);
            band = surface;
            file(surface);
        }
    }

    void addSky()
    {
        enTransform* made = engine->pEffectsFactory->apiAddEffect(231, nullptr, nullptr);
        auto* sky = dynamic_cast<enGeometryEffect*>(made);
        ASSERT_NE(sky, nullptr);
        sky->ShadingGroup.pTextures[0] = map->pSkyTexture;
        sky->ShadingGroup.Material = 22;
        sky->ShadingGroup.MaterialColors = D3DMATERIAL8{};
        sky->ShadingGroup.MaterialColors.Emissive = D3DCOLORVALUE{0.4f, 0.4f, 0.4f, 1.0f};
        sky->setLocalPosition(map->GetWorldWidth() * 0.5f, map->fWaterLevel - 1.0f, -map->GetWorldDepth() * 0.5f);
        world->addOuterObject(sky);
        intrusive_ptr_release(sky);
    }

    // South of the map's middle, over the sea, looking north across it.
    void placeCamera()
    {
        const float W = map->GetWorldWidth(), D = map->GetWorldDepth();
        const D3DXVECTOR3 at(W * 0.5f, map->fWaterLevel, -D * 0.5f);
        const D3DXVECTOR3 eye(at.x, map->fWaterLevel + W * 0.35f, at.z - D * 0.75f);
        engine->pMainCamera = fixedCamera(eye, at, WIDTH, HEIGHT);
    }

    // 150 units over the open sea west of Miravel, looking down where the
    // mirrored sun falls (toward the sun) or as far the other way.
    void placeOverTheWestSea(bool towardTheSun)
    {
        const enSceneDescription* sun = engine->pSun;
        D3DXVECTOR3 toSun(sun->Direction[0], 0.0f, sun->Direction[2]);
        D3DXVec3Normalize(&toSun, &toSun);
        const float sea = map->fWaterLevel, height = 150.0f;
        const float reach = (towardTheSun ? height : -height) *
                            std::sqrt(1.0f - sun->Direction[1] * sun->Direction[1]) / sun->Direction[1];
        const D3DXVECTOR3 eye(map->GetWorldWidth() * 0.1f, sea + height, -map->GetWorldDepth() * 0.5f);
        const D3DXVECTOR3 at(eye.x + toSun.x * reach, sea, eye.z + toSun.z * reach);
        engine->pMainCamera = fixedCamera(eye, at, WIDTH, HEIGHT);
    }

    // One frame as the renderer draws it: the reflection, then the world.
    BlockFrame drawFrame(int waterShading)
    {
        ScopedChdir cwd(resourcesDir());
        engine->Params.WaterShading = waterShading;
        owner->apiBeginScene();
        owner->apiClear();
        if (waterShading)
            renderer->renderReflection();
        client->drawWindows();
        for (enShadingGroup* caster : casters)
            renderer->apiAddShadingGroup(caster, 1, 0);
        renderer->apiDrawScene(0);
        return readBlockFrame(WIDTH, HEIGHT, BLOCK);
    }

    // The second frame, as the game draws it (the world updated once),
    // and the pixels that the sea changed.
    BlockFrame drawSea(std::vector<size_t>* sea);

    // Where a world point falls in the compared frame of a fixed camera at
    // eye looking at `at`; false off the view.
    bool framePlace(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& p, int* x, int* y) const
    {
        const D3DXVECTOR3 up(0, 1, 0);
        D3DXMATRIX view, viewProjection;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixMultiply(&viewProjection, &view, &engine->pMainCamera->ProjectionMatrix);
        const D3DXVECTOR4 point(p.x, p.y, p.z, 1.0f);
        D3DXVECTOR4 clip;
        D3DXVec4Transform(&clip, &point, &viewProjection);
        if (clip.w <= 0.0f)
            return false;
        *x = int((clip.x / clip.w + 1.0f) * 0.5f * float(WIDTH / BLOCK));
        *y = int((1.0f - clip.y / clip.w) * 0.5f * float(HEIGHT / BLOCK));
        return *x >= 0 && *x < WIDTH / BLOCK && *y >= 0 && *y < HEIGHT / BLOCK;
    }

    std::unique_ptr<enWorld> world;
    std::unique_ptr<SeaClient> client;
    enWaterSurface* band = nullptr; // the last outer band made, kept by the world
    std::vector<enWaterSurface*> surfaces; // every surface made, kept by the world
    std::vector<enShadingGroup*> casters; // queued for the land lighting each frame
    // Plain water with a caster over the west of patch (2, 3), seen from
    // the fixed camera's farthest view over it.
    void shadeWestOfPatchTwoThree();
    // The mean colours over the middle of that patch's western and eastern
    // halves, drawn without shadows and with them.
    struct Halves {
        double without[2][3], with[2][3];
    };
    // For the plain water (0) and the reflective water (1).
    void patchHalvesWithoutAndWithShadows(Halves out[2]);
    // Where the point (u, v) of that patch's water (each 0 to 1, west to
    // east and north to south) falls in the compared frame.
    bool patchTwoThreePlace(float u, float v, int* x, int* y) const
    {
        const float pw = map->GetWorldWidth() / float(map->GetPatchesAcross());
        const float pd = map->GetWorldDepth() / float(map->GetPatchesDown());
        return framePlace(shadedEye, shadedAt, D3DXVECTOR3((2.0f + u) * pw, map->fWaterLevel, -(3.0f + v) * pd), x, y);
    }
    D3DXVECTOR3 shadedEye, shadedAt;
};

// The frame's pixels that the sea changed: differing by more than a few
// levels from the frame drawn without it.
std::vector<size_t> seaPixels(const BlockFrame& with, const BlockFrame& without)
{
    std::vector<size_t> out;
    for (size_t i = 0; i < with.pixels.size(); ++i) {
        int d = 0;
        for (int k = 0; k < 3; ++k)
            d = std::max(d, std::abs(with.channel(int(i), k) - without.channel(int(i), k)));
        if (d > 6)
            out.push_back(i);
    }
    return out;
}

BlockFrame ReflectiveSea::drawSea(std::vector<size_t>* sea)
{
    drawFrame(1);
    BlockFrame frame = drawFrame(1);
    client->loaded = false;
    const BlockFrame bare = drawFrame(1);
    client->loaded = true;
    *sea = seaPixels(frame, bare);
    return frame;
}

} // namespace

TEST_F(ReflectiveSea, TheSeaReflectsTheSkyAndShowsItsWaves)
{
    placeCamera();
    engine->pRenderer->setShadowsLevel(4, 0);
    ASSERT_NE(engine->pRenderer->pReflection, nullptr);
    std::vector<size_t> sea;
    const BlockFrame frame = drawSea(&sea);
    // The sea covers much of the view.
    ASSERT_GT(sea.size(), size_t(200 * 150 / 4));
    // Blue water, not the pale grey of an empty reflection: blue above red,
    // and its brightness spread by the waves and the reflected sky.
    std::vector<int> light;
    size_t blue = 0;
    for (size_t i : sea) {
        const int r = frame.channel(int(i), 0), g = frame.channel(int(i), 1), b = frame.channel(int(i), 2);
        blue += b > r + 20 ? 1 : 0;
        light.push_back(r + g + b);
    }
    std::sort(light.begin(), light.end());
    EXPECT_GT(double(blue) / double(sea.size()), 0.9);
    EXPECT_GE(light[light.size() * 9 / 10] - light[light.size() / 10], 30);
    expectPixelsMatchReference(frame.pixels, frame.width, frame.height, referencePath(), 64, 4);
}

// The reflection pass draws no land, so the land's patches (and the other
// queues it leaves undrawn) are not queued for it; what stands on a patch
// at the water still is, and the frame after it draws the land as before.
TEST_F(ReflectiveSea, TheReflectionQueuesNoLandButKeepsWhatStandsAtTheWater)
{
    placeCamera();
    engine->pRenderer->setShadowsLevel(4, 0);
    drawFrame(1);
    // A patch of the coast in view: its land runs under the sea.
    const float sea = map->fWaterLevel;
    enMapPatch* coast = nullptr;
    std::vector<enMapPatch*> patches;
    for (int r = 0; r < map->GetPatchesDown(); ++r)
        for (int c = 0; c < map->GetPatchesAcross(); ++c) {
            enMapPatch* p = map->GetPatch(c, r);
            ASSERT_TRUE(p && p->getBoundingBox());
            patches.push_back(p);
            D3DXVECTOR3 lo, hi;
            p->getBoundingBox()->getWorldMinMax(&lo, &hi);
            if (!coast && p->nDrawCount > 0 && lo.y < sea && hi.y > sea)
                coast = p;
        }
    ASSERT_NE(coast, nullptr);
    struct Standing : enEffect {
        int drawn = 0;
        int apiUpdate(float) override { return 0; }
        int apiRenderEffect() override { return ++drawn, 0; }
    };
    auto* standing = new Standing();
    standing->nActivityType = 3;
    standing->pBBox->setCorners(D3DXVECTOR3(-2, -2, -2), D3DXVECTOR3(2, 2, 2));
    D3DXVECTOR3 lo, hi;
    coast->getBoundingBox()->getWorldMinMax(&lo, &hi);
    standing->setLocalPosition((lo.x + hi.x) * 0.5f, sea + 2, (lo.z + hi.z) * 0.5f);
    world->addObject(standing);
    intrusive_ptr_release(standing);
    drawFrame(1);
    std::vector<unsigned> drawn;
    for (const enMapPatch* p : patches)
        drawn.push_back(p->nDrawCount);
    const int standingDrawn = standing->drawn;
    std::fill(std::begin(client->reflected), std::end(client->reflected), 1u);
    renderer->renderReflection();
    // Nothing of the queues it leaves undrawn (the land's, the casters', the
    // sea's, the outer bands'); the sky and what stands on the land as before.
    for (int q = 0; q < enRenderer::QUEUES; ++q)
        EXPECT_TRUE(enRenderer::ReflectionDrawsQueue(q) || client->reflected[q] == 0) << "queue " << q;
    EXPECT_EQ(client->reflected[3], 0u) << "the sea in its own reflection";
    EXPECT_GT(client->reflected[7], 0u) << "the sky";
    EXPECT_EQ(standing->drawn, standingDrawn + 1) << "what stands at the water is reflected";
    for (size_t i = 0; i < patches.size(); ++i)
        EXPECT_EQ(patches[i]->nDrawCount, drawn[i]) << "patch " << i << " queued for the reflection";
    drawFrame(1);
    EXPECT_EQ(coast->nDrawCount, drawn[size_t(std::find(patches.begin(), patches.end(), coast) - patches.begin())] + 1);
    EXPECT_EQ(standing->drawn, standingDrawn + 3);
}

// The sample map's water pictures are opaque in every texel, so the sea's
// programs (the near water's and, the band being far, the far water's)
// leave out their alpha; the frame is the one the full programs draw.
TEST_F(ReflectiveSea, OverOpaquePicturesTheSeaLeavesOutTheirAlphaAndLooksTheSame)
{
    placeCamera();
    renderer->bDullWater = false;
    engine->pRenderer->setShadowsLevel(4, 0);
    ASSERT_TRUE(map->bWaterOpaque);
    ASSERT_TRUE(map->bOuterWaterOpaque);
    const struct {
        bool farWater;
        int opaque, read;
    } programs[] = {{false, EN_PS_WATER_OPAQUE, EN_PS_WATER}, {true, EN_PS_WATER_FAR_OPAQUE, EN_PS_WATER_FAR}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.farWater ? "far water" : "all near");
        renderer->bFarWater = p.farWater;
        map->bWaterOpaque = map->bOuterWaterOpaque = true;
        std::vector<size_t> sea;
        const BlockFrame opaque = drawSea(&sea);
        ASSERT_GT(sea.size(), size_t(200 * 150 / 4));
        EXPECT_EQ(band->ShadingGroup.PixelShader, p.opaque);
        map->bWaterOpaque = map->bOuterWaterOpaque = false;
        const BlockFrame read = drawSea(&sea);
        EXPECT_EQ(band->ShadingGroup.PixelShader, p.read);
        EXPECT_TRUE(opaque.pixels == read.pixels);
    }
    // The opaque programs really are the ones without the read.
    for (const char* program : {dwOpaqueWaterPixelShader, dwFarOpaqueWaterPixelShader}) {
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(std::string(program).find("texture[2]"), std::string::npos);
    }
    EXPECT_NE(std::string(dwPixelShaderPixelShader).find("texture[2]"), std::string::npos);
    EXPECT_NE(std::string(dwFarWaterPixelShader).find("texture[2]"), std::string::npos);
}

// Facing the sun over the open sea west of Miravel, where the mirrored sun
// falls in the middle of the view: the sun glints off the waves, but the
// sea around the glint stays dark water, not a pale sheet.
TEST_F(ReflectiveSea, FacingTheSunTheSeaGlintsOnItsWavesAndStaysDark)
{
    placeOverTheWestSea(true);
    engine->pRenderer->setShadowsLevel(4, 0);
    std::vector<size_t> water;
    const BlockFrame frame = drawSea(&water);
    ASSERT_GT(water.size(), size_t(200 * 150 / 3));
    std::vector<int> light;
    for (size_t i : water)
        light.push_back(frame.channel(int(i), 0) + frame.channel(int(i), 1) + frame.channel(int(i), 2));
    std::vector<int> sorted = light;
    std::sort(sorted.begin(), sorted.end());
    const int median = sorted[sorted.size() / 2];
    // A sheet lit by the specular light turns a third of the sea pale; a
    // glint leaves few pale pixels but stands out well above the water.
    const auto pale = std::count_if(light.begin(), light.end(), [](int l) { return l > 3 * 150; });
    const auto glint = std::count_if(light.begin(), light.end(), [&](int l) { return l > median + 3 * 32; });
    EXPECT_LT(double(pale) / double(water.size()), 0.1);
    EXPECT_GT(glint, 40);
}

// The sea at the game's camera distances and pitches, with land lighting
// as the game draws it: its glints, the floor of the shallows and the
// patches' edges as the reference pictures show them.
TEST_F(ReflectiveSea, AtTheGamesCameraTheSeaMatchesItsPictures)
{
    const float pw = map->GetWorldWidth() / float(map->GetPatchesAcross());
    const float pd = map->GetWorldDepth() / float(map->GetPatchesDown());
    const D3DXVECTOR3 at(2.0f * pw, map->fWaterLevel, -3.0f * pd);
    engine->pRenderer->setShadowsLevel(4, 1);
    for (const GameView& view : GAME_VIEWS) {
        SCOPED_TRACE(view.name);
        const D3DXVECTOR3 eye(at.x, at.y + view.distance * std::sin(view.pitch),
                              at.z - view.distance * std::cos(view.pitch));
        SAFE_RELEASE(engine->pMainCamera);
        engine->pMainCamera = fixedCamera(eye, at, WIDTH, HEIGHT);
        std::vector<size_t> sea;
        const BlockFrame frame = drawSea(&sea);
        ASSERT_GT(sea.size(), size_t(200 * 150 / 4));
        expectPixelsMatchReference(frame.pixels, frame.width, frame.height, viewPath(view), 64, 4);
    }
}

// From the game's views and from high above, the bands wholly out of
// view are not drawn and the frame is the one every surface draws.
TEST_F(ReflectiveSea, WaterOutOfViewIsLeftOutAndTheFrameIsTheSame)
{
    const float W = map->GetWorldWidth(), D = map->GetWorldDepth(), sea = map->fWaterLevel;
    const float pw = W / float(map->GetPatchesAcross()), pd = D / float(map->GetPatchesDown());
    const D3DXVECTOR3 at(2.0f * pw, sea, -3.0f * pd), middle(W * 0.5f, sea, -D * 0.5f);
    std::vector<std::pair<D3DXVECTOR3, D3DXVECTOR3>> views;
    for (const GameView& view : GAME_VIEWS)
        views.emplace_back(
            D3DXVECTOR3(at.x, sea + view.distance * std::sin(view.pitch), at.z - view.distance * std::cos(view.pitch)),
            at);
    views.emplace_back(D3DXVECTOR3(middle.x, W * 0.9f, middle.z - D * 0.6f), middle);
    engine->pRenderer->setShadowsLevel(4, 1);
    uint64_t culled = 0, triangles = 0;
    for (size_t v = 0; v < views.size(); ++v) {
        SCOPED_TRACE(v);
        SAFE_RELEASE(engine->pMainCamera);
        engine->pMainCamera = fixedCamera(views[v].first, views[v].second, WIDTH, HEIGHT);
        BlockFrame frames[2];
        for (const bool cull : {false, true}) {
            renderer->bCullWater = cull;
            const uint64_t before = renderer->nCulledWater, trianglesBefore = renderer->nCulledWaterTriangles;
            drawFrame(1);
            frames[cull] = drawFrame(1);
            if (!cull) {
                EXPECT_EQ(before, renderer->nCulledWater);
                EXPECT_EQ(trianglesBefore, renderer->nCulledWaterTriangles);
            }
            culled += renderer->nCulledWater - before;
            triangles += renderer->nCulledWaterTriangles - trianglesBefore;
        }
        // A run of surfaces drawn as one may start at another surface: a
        // block's mean may move by one level.
        ASSERT_EQ(frames[0].pixels.size(), frames[1].pixels.size());
        int most = 0;
        for (size_t i = 0; i < frames[0].pixels.size(); ++i)
            for (int k = 0; k < 3; ++k)
                most = std::max(most, std::abs(frames[0].channel(int(i), k) - frames[1].channel(int(i), k)));
        EXPECT_LE(most, 1);
    }
    EXPECT_GT(culled, 0u);
    EXPECT_GT(triangles, 0u) << "no cell of a drawn surface left out";
}

// The frame's queues handed to the rasteriser as each is drawn give the
// frame drawn in one go: with the land's shadows (lighting textures read
// through their copies) and the reflection, from each of the game's views.
TEST_F(ReflectiveSea, QueuesSentAsDrawnGiveTheSameFrame)
{
    const float W = map->GetWorldWidth(), D = map->GetWorldDepth(), sea = map->fWaterLevel;
    const D3DXVECTOR3 at(2.0f * W / float(map->GetPatchesAcross()), sea, -3.0f * D / float(map->GetPatchesDown()));
    engine->pRenderer->setShadowsLevel(4, 1);
    ASSERT_TRUE(renderer->bFlushQueues);
    for (const GameView& view : GAME_VIEWS) {
        SCOPED_TRACE(view.name);
        SAFE_RELEASE(engine->pMainCamera);
        engine->pMainCamera = fixedCamera(D3DXVECTOR3(at.x, sea + view.distance * std::sin(view.pitch),
                                                      at.z - view.distance * std::cos(view.pitch)),
                                          at, WIDTH, HEIGHT);
        // A new view's first frames may still settle by a level.
        drawFrame(1);
        drawFrame(1);
        BlockFrame frames[2];
        for (const bool flush : {false, true}) {
            renderer->bFlushQueues = flush;
            drawFrame(1);
            frames[flush] = drawFrame(1);
        }
        EXPECT_TRUE(frames[0].pixels == frames[1].pixels);
    }
}

// The land's triangles in blocks wholly out of view are left out, lit
// patches' and merged ones' alike, and no pixel of the frame changes: from
// the game's views, and low over the coast looking along it.
TEST_F(ReflectiveSea, LandOutOfViewIsLeftOutAndTheFrameIsTheSame)
{
    const float W = map->GetWorldWidth(), D = map->GetWorldDepth(), sea = map->fWaterLevel;
    const float pw = W / float(map->GetPatchesAcross()), pd = D / float(map->GetPatchesDown());
    const D3DXVECTOR3 at(2.0f * pw, sea, -3.0f * pd);
    std::vector<std::pair<D3DXVECTOR3, D3DXVECTOR3>> views;
    for (const GameView& view : GAME_VIEWS)
        views.emplace_back(
            D3DXVECTOR3(at.x, sea + view.distance * std::sin(view.pitch), at.z - view.distance * std::cos(view.pitch)),
            at);
    views.emplace_back(D3DXVECTOR3(at.x - pw, sea + 40.0f, at.z + 0.5f * pd), D3DXVECTOR3(at.x + pw, sea, at.z));
    uint64_t left = 0;
    for (const int shadows : {0, 4}) {
        engine->pRenderer->setShadowsLevel(shadows, 1);
        for (size_t v = 0; v < views.size(); ++v) {
            SCOPED_TRACE(::testing::Message() << "view " << v << ", shadows " << shadows);
            SAFE_RELEASE(engine->pMainCamera);
            engine->pMainCamera = fixedCamera(views[v].first, views[v].second, WIDTH, HEIGHT);
            BlockFrame frames[2];
            uint64_t culled[2] = {};
            for (const bool cull : {false, true}) {
                renderer->bCullLand = cull;
                const uint64_t before = renderer->nCulledLand;
                // Merged patches are drawn together from their third frame on.
                for (int i = 0; i < 3; ++i)
                    drawFrame(1);
                frames[cull] = readBlockFrame(WIDTH, HEIGHT, 1);
                culled[cull] = renderer->nCulledLand - before;
            }
            EXPECT_EQ(culled[0], 0u);
            left += culled[1];
            ASSERT_EQ(frames[0].pixels.size(), frames[1].pixels.size());
            size_t differ = 0;
            for (size_t i = 0; i < frames[0].pixels.size(); ++i)
                differ += frames[0].pixels[i] != frames[1].pixels[i] ? 1 : 0;
            EXPECT_EQ(differ, 0u);
        }
    }
    EXPECT_GT(left, 0u);
    renderer->bCullLand = true;
}

// A lit patch draws the blocks its lighting texture holds only the clear
// grey under by the programs that take the grey's value in place of the
// read: no pixel of the frame changes. The shadows of skinned squares on a
// patch of high land, near its south-western corner and a little over its
// western edge, from the game's first view and a low one.
TEST_F(ReflectiveSea, LitLandUnderTheClearGreyAloneTakesItsValueAndLooksTheSame)
{
    makeWorld(0);
    const float pw = map->GetWorldWidth() / float(map->GetPatchesAcross());
    const float pd = map->GetWorldDepth() / float(map->GetPatchesDown());
    int column = 0, row = 0;
    float highest = -INFINITY;
    for (int r = 0; r < map->GetPatchesDown(); ++r)
        for (int c = 0; c < map->GetPatchesAcross(); ++c) {
            const float level = map->getLandGeometryLevel((float(c) + 0.5f) * pw, -(float(r) + 0.5f) * pd);
            if (level > highest) {
                highest = level;
                column = c;
                row = r;
            }
        }
    ASSERT_GT(highest, MAP_FADE_END) << "a patch of high land";
    const D3DXVECTOR3 at((float(column) + 0.5f) * pw, map->fWaterLevel, -(float(row) + 0.5f) * pd);
    // Squares of the skinning program's layout (the bone's register last),
    // both windings.
    enVertexBuffer* vb = nullptr;
    enIndexBuffer* ib = nullptr;
    enResourceManager* rm = engine->pResourceManager;
    ASSERT_EQ(0, rm->CreateResourceVB(&vb, 3, 4, true));
    held.push_back(vb);
    ASSERT_EQ(0, rm->CreateResourceIB(&ib, 0, 12, true));
    held.push_back(ib);
    float* v = nullptr;
    vb->apiLock(reinterpret_cast<void**>(&v));
    for (int corner = 0; corner < 4; ++corner) {
        const float vertex[9] = {float(corner & 1), float(corner >> 1), 0, 0, 1, 0, 0, 0, 0};
        std::memcpy(v + 9 * corner, vertex, sizeof vertex);
    }
    vb->apiUnlock(1);
    uint16_t* idx = nullptr;
    ib->apiLock(reinterpret_cast<void**>(&idx));
    const uint16_t both[12] = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
    std::memcpy(idx, both, sizeof both);
    ib->apiUnlock(1);
    // Palettes: the square scaled and moved into the texture's clip space,
    // transposed.
    float palettes[2][16] = {{0.15f, 0, 0, -0.7f, 0, 0.2f, 0, -0.9f, 0, 0, 1, 0.5f, 0, 0, 0, 1},
                             {0.1f, 0, 0, -1.05f, 0, 0.1f, 0, 0.5f, 0, 0, 1, 0.5f, 0, 0, 0, 1}};
    groups.reserve(groups.size() + 2); // the queue holds pointers into it
    for (float* palette : palettes) {
        enShadingGroup& g = groups.emplace_back();
        g.pVB = vb;
        g.pIB = ib;
        g.pTextures[0] = texture(0xFFFFFFFFu);
        g.Material = 26;
        g.VertexShader = EN_VS_RIGIDSKINNING;
        g.NumVertices = 4;
        g.PrimCount = 4;
        g.pBones = palette;
        g.nBones = 1;
        g.PatchColumn = uint32_t(column);
        g.PatchRow = uint32_t(row);
        D3DXMatrixIdentity(&g.Matrices[2]);
        g.Matrices[2]._14 = at.x;
        g.Matrices[2]._34 = at.z;
        g.Matrices[2]._24 = map->getLandGeometryLevel(g.Matrices[2]._14, g.Matrices[2]._34);
        casters.push_back(&g);
    }
    engine->pRenderer->setShadowsLevel(4, 1);
    const D3DXVECTOR3 eyes[] = {D3DXVECTOR3(at.x, at.y + 450.0f * std::sin(0.96f), at.z - 450.0f * std::cos(0.96f)),
                                D3DXVECTOR3(at.x - pw, at.y + 200.0f, at.z - pd)};
    for (const D3DXVECTOR3& eye : eyes) {
        SAFE_RELEASE(engine->pMainCamera);
        engine->pMainCamera = fixedCamera(eye, at, WIDTH, HEIGHT);
        BlockFrame frames[2];
        uint64_t grey[2] = {};
        for (const bool on : {false, true}) {
            renderer->bGreyLighting = on;
            const uint64_t before = renderer->nGreyLandTriangles;
            drawFrame(0);
            drawFrame(0);
            frames[on] = readBlockFrame(WIDTH, HEIGHT, 1);
            grey[on] = renderer->nGreyLandTriangles - before;
        }
        EXPECT_EQ(grey[0], 0u);
        EXPECT_GT(grey[1], 0u);
        // The shadows show in the frame (a channel darker by more than a few
        // levels).
        engine->pRenderer->setShadowsLevel(4, 0);
        drawFrame(0);
        const BlockFrame unshaded = readBlockFrame(WIDTH, HEIGHT, 1);
        engine->pRenderer->setShadowsLevel(4, 1);
        ASSERT_EQ(frames[0].pixels.size(), frames[1].pixels.size());
        ASSERT_EQ(frames[0].pixels.size(), unshaded.pixels.size());
        size_t differ = 0, shaded = 0;
        for (size_t i = 0; i < frames[0].pixels.size(); ++i) {
            differ += frames[0].pixels[i] != frames[1].pixels[i] ? 1 : 0;
            for (int k = 0; k < 3; ++k)
                shaded += std::abs(frames[0].channel(int(i), k) - unshaded.channel(int(i), k)) > 8 ? 1 : 0;
        }
        EXPECT_EQ(differ, 0u);
        EXPECT_GT(shaded, 50u);
    }
    renderer->bGreyLighting = true;
}

// The sea inside the map and the bands around it are one surface: along
// the map's southern, eastern and western edges, away from the coasts,
// the sea on both sides of the edge has the same colour on average, at the
// game's farther camera views and from high above.
TEST_F(ReflectiveSea, TheSeaRunsOnAcrossTheMapsEdgeWithoutASeam)
{
    const float W = map->GetWorldWidth(), D = map->GetWorldDepth(), sea = map->fWaterLevel;
    const D3DXVECTOR3 corner(2.0f * W / float(map->GetPatchesAcross()), sea, -3.0f * D / float(map->GetPatchesDown()));
    struct View {
        const char* name;
        D3DXVECTOR3 eye, at;
    };
    std::vector<View> views;
    // The close view shows no edge of the map.
    for (const GameView& view : {GAME_VIEWS[1], GAME_VIEWS[2]})
        views.push_back({view.name,
                         D3DXVECTOR3(corner.x, sea + view.distance * std::sin(view.pitch),
                                     corner.z - view.distance * std::cos(view.pitch)),
                         corner});
    const D3DXVECTOR3 middle(W * 0.5f, sea, -D * 0.5f);
    views.push_back({"high", D3DXVECTOR3(middle.x, W * 0.9f, middle.z - D * 0.6f), middle});
    engine->pRenderer->setShadowsLevel(4, 1);
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        SAFE_RELEASE(engine->pMainCamera);
        engine->pMainCamera = fixedCamera(view.eye, view.at, WIDTH, HEIGHT);
        drawFrame(1);
        const BlockFrame frame = drawFrame(1);
        // Pairs of points 8 units either side of the edge, close enough
        // that the reflected sky is nearly the same at both.
        double sum[3][2][3] = {};
        int count[3] = {};
        for (float t = 0.0f; t <= 1.0f; t += 0.02f) {
            const D3DXVECTOR3 edge[3][2] = {
                {{W * (0.4f + 0.55f * t), sea, -D + 8.0f}, {W * (0.4f + 0.55f * t), sea, -D - 8.0f}},
                {{W - 8.0f, sea, -D * (0.6f + 0.35f * t)}, {W + 8.0f, sea, -D * (0.6f + 0.35f * t)}},
                {{8.0f, sea, -D * (0.6f + 0.35f * t)}, {-8.0f, sea, -D * (0.6f + 0.35f * t)}},
            };
            for (int e = 0; e < 3; ++e) {
                int x[2], y[2];
                if (!framePlace(view.eye, view.at, edge[e][0], &x[0], &y[0]) ||
                    !framePlace(view.eye, view.at, edge[e][1], &x[1], &y[1]))
                    continue;
                for (int side = 0; side < 2; ++side)
                    for (int k = 0; k < 3; ++k)
                        sum[e][side][k] += frame.channel(y[side] * frame.width + x[side], k);
                ++count[e];
            }
        }
        ASSERT_GT(count[0] + count[1] + count[2], 20);
        for (int e = 0; e < 3; ++e) {
            if (count[e] < 10)
                continue;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(sum[e][0][k] / count[e], sum[e][1][k] / count[e], 5.0) << "edge " << e << " channel " << k;
        }
    }
}

// The bands around the map shade their waves with their own texture, not
// with whatever the last drawing left bound: with no patch water before
// them, the frame is the same whatever texture was bound before.
TEST_F(ReflectiveSea, TheOuterBandsShadeTheirOwnWaves)
{
    makeWorld(1, false);
    ASSERT_NE(band, nullptr);
    ASSERT_NE(band->GetStage3Animation(), nullptr);
    enTexture* own = band->ShadingGroup.pTextures[3];
    ASSERT_NE(own, nullptr);
    // Facing the sun over the band west of the map, where the sun's glint
    // falls on it.
    enSceneDescription* sun = engine->pSun;
    D3DXVECTOR3 toSun(sun->Direction[0], 0.0f, sun->Direction[2]);
    D3DXVec3Normalize(&toSun, &toSun);
    const float sea = map->fWaterLevel, height = 150.0f;
    const float reach = height * std::sqrt(1.0f - sun->Direction[1] * sun->Direction[1]) / sun->Direction[1];
    const D3DXVECTOR3 at(-300.0f, sea, -map->GetWorldDepth() * 0.5f);
    const D3DXVECTOR3 eye(at.x - toSun.x * reach, sea + height, at.z - toSun.z * reach);
    engine->pMainCamera = fixedCamera(eye, at, WIDTH, HEIGHT);
    engine->pRenderer->setShadowsLevel(4, 0);
    enDevice* device = enEngine::currentDevice();
    auto frameAfter = [&](enTexture* bound) {
        ScopedChdir cwd(resourcesDir());
        owner->apiBeginScene();
        owner->apiClear();
        renderer->renderReflection();
        client->drawWindows();
        device->apiSetTexture(3, bound);
        renderer->apiDrawScene(0);
        return readBlockFrame(WIDTH, HEIGHT, BLOCK);
    };
    frameAfter(own);
    const BlockFrame ownWaves = frameAfter(own);
    const BlockFrame other = frameAfter(map->pSkyTexture);
    int worst = 0;
    for (size_t i = 0; i < ownWaves.pixels.size(); ++i)
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, std::abs(ownWaves.channel(int(i), k) - other.channel(int(i), k)));
    EXPECT_LE(worst, 2);
}

// The camera over patch (2, 3)'s sea, and a caster black over the western
// half of that patch's lighting texture.
void ReflectiveSea::shadeWestOfPatchTwoThree()
{
    makeWorld(0);
    const float pw = map->GetWorldWidth() / float(map->GetPatchesAcross());
    const float pd = map->GetWorldDepth() / float(map->GetPatchesDown());
    const float sea = map->fWaterLevel;
    shadedAt = D3DXVECTOR3(2.5f * pw, sea, -3.5f * pd);
    shadedEye = D3DXVECTOR3(shadedAt.x, sea + 450.0f * std::sin(0.96f), shadedAt.z - 450.0f * std::cos(0.96f));
    engine->pMainCamera = fixedCamera(shadedEye, shadedAt, WIDTH, HEIGHT);
    enShadingGroup& caster = quad(-1, 0, texture(0xFFFFFFFFu), 26);
    caster.PatchColumn = 2;
    caster.PatchRow = 3;
    casters.push_back(&caster);
}

void ReflectiveSea::patchHalvesWithoutAndWithShadows(Halves out[2])
{
    auto mean = [&](const BlockFrame& frame, float west, double out[3]) {
        int n = 0;
        out[0] = out[1] = out[2] = 0;
        for (float u = 0.1f; u <= 0.4f; u += 0.05f)
            for (float v = 0.1f; v <= 0.9f; v += 0.05f) {
                int x = 0, y = 0;
                if (!patchTwoThreePlace(west + u, v, &x, &y))
                    continue;
                for (int k = 0; k < 3; ++k)
                    out[k] += frame.channel(y * frame.width + x, k);
                ++n;
            }
        ASSERT_GT(n, 20);
        for (int k = 0; k < 3; ++k)
            out[k] /= n;
    };
    for (int shading : {0, 1}) {
        engine->pRenderer->setShadowsLevel(4, 0);
        drawFrame(shading);
        const BlockFrame plain = drawFrame(shading);
        engine->pRenderer->setShadowsLevel(4, 1);
        drawFrame(shading);
        const BlockFrame shadowed = drawFrame(shading);
        for (int half = 0; half < 2; ++half) {
            mean(plain, 0.5f * float(half), out[shading].without[half]);
            mean(shadowed, 0.5f * float(half), out[shading].with[half]);
        }
    }
}

// Plain and reflective water under shadows: the land-lighting pass darkens
// the part of a patch's sea that a caster shades as a shadow darkens the
// land (to 0.7 of its light), never to a black hole, and leaves the rest of
// it blue water, as without shadows.
TEST_F(ReflectiveSea, WaterTakesTheShadowsOfItsPatch)
{
    shadeWestOfPatchTwoThree();
    Halves halves[2];
    patchHalvesWithoutAndWithShadows(halves);
    ASSERT_FALSE(HasFatalFailure());
    for (int shading : {0, 1}) {
        SCOPED_TRACE(shading ? "reflective water" : "plain water");
        const auto& before = halves[shading].without;
        const auto& after = halves[shading].with;
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            // Out of the shadow the water is as without shadows; in it, darker.
            EXPECT_NEAR(after[1][k], before[1][k], 4.0);
            EXPECT_LT(after[0][k], 0.8 * before[0][k] + 2.0);
            EXPECT_GT(after[0][k], 0.6 * before[0][k] - 2.0) << "as dark as on land, not black";
        }
        EXPECT_GT(after[1][2], after[1][0] + 20.0) << "blue water";
        EXPECT_GT(after[0][2], after[0][0] + 15.0) << "blue water in the shadow too";
    }
}

// A caster standing on land gives the water no shadow: drawn down to the
// water's plane it fell on the open sea off the coast, away from the caster
// (the dark unit shapes seen on the sea beside the training game's coast).
TEST_F(ReflectiveSea, WaterTakesNoShadowOfACasterOnLand)
{
    shadeWestOfPatchTwoThree();
    D3DXVECTOR3 land(0, 0, 0);
    for (float x = 5; x < map->GetWorldWidth() && land.x == 0; x += 10)
        for (float z = -5; z > -map->GetWorldDepth() && land.x == 0; z -= 10)
            if (map->getLandGeometryLevel(x, z) > map->fWaterLevel + 5)
                land = D3DXVECTOR3(x, map->getLandGeometryLevel(x, z), z);
    ASSERT_NE(land.x, 0.0f) << "land on the map";
    enShadingGroup& caster = *casters.front();
    caster.Matrices[2]._14 = land.x;
    caster.Matrices[2]._24 = land.y;
    caster.Matrices[2]._34 = land.z;
    Halves halves[2];
    patchHalvesWithoutAndWithShadows(halves);
    ASSERT_FALSE(HasFatalFailure());
    for (int shading = 0; shading < 2; ++shading)
        for (int half = 0; half < 2; ++half)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(halves[shading].with[half][k], halves[shading].without[half][k], 4.0)
                    << (shading ? "reflective" : "plain") << " water, half " << half << ", channel " << k;
}

// A light's glow on the land (a magenta plasma light here) leaves the plain
// water of its patch as it is, in the shadow beside it too: the water's
// lighting multiplies its blue, so a coloured light would turn it purple.
TEST_F(ReflectiveSea, PlainWaterTakesNoColourFromALightsGlow)
{
    groups.reserve(2); // the casters hold pointers into it
    shadeWestOfPatchTwoThree();
    engine->pRenderer->setShadowsLevel(4, 1);
    drawFrame(0);
    const BlockFrame shadowOnly = drawFrame(0);
    enShadingGroup& glow = quad(-1, 1, texture(0xFFFFFFFFu), 9);
    glow.MaterialColors.Emissive = D3DCOLORVALUE{2.0f, 0.4f, 2.0f, 1.0f};
    glow.PatchColumn = 2;
    glow.PatchRow = 3;
    casters.push_back(&glow);
    drawFrame(0);
    const BlockFrame lit = drawFrame(0);
    int n = 0, purple = 0, changed = 0;
    for (float u = 0.05f; u <= 0.95f; u += 0.05f)
        for (float v = 0.05f; v <= 0.95f; v += 0.05f) {
            int x = 0, y = 0;
            if (!patchTwoThreePlace(u, v, &x, &y))
                continue;
            const int i = y * lit.width + x;
            ++n;
            // The sea is blue-green: red well under green.
            purple += lit.channel(i, 0) + 10 > lit.channel(i, 1);
            for (int k = 0; k < 3; ++k)
                if (std::abs(lit.channel(i, k) - shadowOnly.channel(i, k)) > 4) {
                    ++changed;
                    break;
                }
        }
    EXPECT_GT(n, 200);
    EXPECT_EQ(purple, 0) << "of " << n << " places on the patch's water";
    EXPECT_EQ(changed, 0) << "of " << n;
}

// Plain water beyond the fog's end is the haze's colour in a shadow too:
// the multiplying land-lighting pass fades to white, not to the haze.
TEST_F(ReflectiveSea, PlainWaterInAShadowFadesIntoTheHazeLikeTheRest)
{
    shadeWestOfPatchTwoThree();
    const uint32_t HAZE = 0x768AA7;
    enEngine::currentDevice()->apiSetWorldFog(HAZE, 1.0f, 2.0f);
    engine->pRenderer->setShadowsLevel(4, 1);
    drawFrame(0);
    const BlockFrame frame = drawFrame(0);
    int n = 0, off = 0;
    for (float u = 0.1f; u <= 0.9f; u += 0.05f)
        for (float v = 0.1f; v <= 0.9f; v += 0.05f) {
            int x = 0, y = 0;
            if (!patchTwoThreePlace(u, v, &x, &y))
                continue;
            ++n;
            for (int k = 0; k < 3; ++k)
                if (std::abs(frame.channel(y * frame.width + x, k) - int(HAZE >> (16 - 8 * k) & 0xFF)) > 3) {
                    ++off;
                    break;
                }
        }
    EXPECT_GT(n, 100);
    EXPECT_EQ(off, 0) << "of " << n << " places on the patch's water";
}

// Plain water: the map's water and the band west of it tile their waves
// alike, so the pattern runs on across the map's west edge without a line,
// seen at the free camera's farthest view.
TEST_F(ReflectiveSea, PlainWaterRunsOnAcrossTheWestEdgeWithoutALine)
{
    makeWorld(0);
    engine->pRenderer->setShadowsLevel(4, 0);
    const float pw = map->GetWorldWidth() / float(map->GetPatchesAcross());
    const float pd = map->GetWorldDepth() / float(map->GetPatchesDown());
    const float sea = map->fWaterLevel, D = map->GetWorldDepth();
    const D3DXVECTOR3 at(2.0f * pw, sea, -3.0f * pd);
    const GameView& view = GAME_VIEWS[2];
    const D3DXVECTOR3 eye(at.x, sea + view.distance * std::sin(view.pitch), at.z - view.distance * std::cos(view.pitch));
    engine->pMainCamera = fixedCamera(eye, at, WIDTH, HEIGHT);
    drawFrame(0);
    drawFrame(0);
    const BlockFrame frame = readBlockFrame(WIDTH, HEIGHT, 1);
    D3DXMATRIX view3, viewProjection;
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMatrixLookAtLH(&view3, &eye, &at, &up);
    D3DXMatrixMultiply(&viewProjection, &view3, &engine->pMainCamera->ProjectionMatrix);
    // The colour one pixel either side of the edge, along its length.
    int pairs = 0;
    double step = 0.0;
    for (float t = 0.1f; t <= 0.95f; t += 0.005f) {
        const D3DXVECTOR4 point(0.0f, sea, -D * t, 1.0f);
        D3DXVECTOR4 clip;
        D3DXVec4Transform(&clip, &point, &viewProjection);
        if (clip.w <= 0.0f)
            continue;
        const int x = int((clip.x / clip.w + 1.0f) * 0.5f * float(WIDTH));
        const int y = int((1.0f - clip.y / clip.w) * 0.5f * float(HEIGHT));
        if (x < 1 || x + 1 >= WIDTH || y < 0 || y >= HEIGHT)
            continue;
        for (int k = 0; k < 3; ++k)
            step += std::abs(frame.channel(y * WIDTH + x - 1, k) - frame.channel(y * WIDTH + x + 1, k));
        ++pairs;
    }
    ASSERT_GT(pairs, 50);
    EXPECT_LT(step / pairs, 6.0);
}

// Switching reflective water in the settings during a game changes the
// sea already made: after the apply it looks as a sea made with the new
// setting, both ways.
TEST_F(ReflectiveSea, ApplyingTheWaterSettingSwitchesTheSurfacesAlreadyMade)
{
    PrefsTestEnv prefs;
    placeCamera();
    for (int made : {0, 1}) {
        SCOPED_TRACE(made ? "made reflective" : "made plain");
        const int wanted = 1 - made;
        makeWorld(made);
        enEngineParams p = engine->Params;
        p.Width = WIDTH;
        p.Height = HEIGHT;
        p.FullScreen = 0;
        p.DrawShadows = 0;
        p.WaterShading = wanted;
        ASSERT_EQ(engine->ApplySettings(&p), 0);
        ASSERT_EQ(engine->Params.WaterShading, wanted);
        drawFrame(wanted);
        const BlockFrame switched = drawFrame(wanted);
        makeWorld(wanted);
        drawFrame(wanted);
        const BlockFrame fresh = drawFrame(wanted);
        int worst = 0;
        for (size_t i = 0; i < fresh.pixels.size(); ++i)
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::abs(switched.channel(int(i), k) - fresh.channel(int(i), k)));
        EXPECT_LE(worst, 2);
    }
}

using SampleSuns = EngineGL;

// Each sample planet stands under a sun of its own: no two share the
// light's direction or colour.
TEST_F(SampleSuns, EachSamplePlanetHasItsOwnSun)
{
    std::vector<enSceneDescription> suns;
    for (const char* name : {"miravel.map", "kaldris.map", "orvanth.map"}) {
        SCOPED_TRACE(name);
        LoadTerrain(name);
        ASSERT_FALSE(HasFatalFailure());
        enSceneDescription sun{};
        ASSERT_TRUE(map->GetSun(&sun));
        // Above the horizon, lighting the land from above.
        EXPECT_GT(sun.Direction[1], 0.3f);
        suns.push_back(sun);
    }
    for (size_t a = 0; a < suns.size(); ++a)
        for (size_t b = a + 1; b < suns.size(); ++b) {
            const D3DXVECTOR3 u(suns[a].Direction[0], suns[a].Direction[1], suns[a].Direction[2]);
            const D3DXVECTOR3 v(suns[b].Direction[0], suns[b].Direction[1], suns[b].Direction[2]);
            EXPECT_LT(D3DXVec3Dot(&u, &v), 0.9f) << a << " and " << b;
            const D3DCOLORVALUE& p = suns[a].Material.Diffuse;
            const D3DCOLORVALUE& q = suns[b].Material.Diffuse;
            EXPECT_GT(std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b), 0.05f) << a << " and " << b;
        }
}

// The small map is painted after the reflection in a frame with reflective
// water; its texture must hold the same picture as without the reflection,
// not what the water's pixel program makes of it.
TEST_F(ReflectiveSea, TheSmallMapPaintedAfterTheReflectionShowsItsPicture)
{
    placeCamera();
    engine->pRenderer->setShadowsLevel(4, 0);
    if (!renderer->pSmallMap[0])
        renderer->Initialize();
    ASSERT_NE(renderer->pSmallMap[0], nullptr);
    auto* texture = static_cast<Quorvel::ID3DXTextureImp*>(renderer->pSmallMap[0]->GetD3DTexture());
    auto paint = [&](bool reflect) {
        ScopedChdir cwd(resourcesDir());
        owner->apiBeginScene();
        owner->apiClear();
        if (reflect)
            renderer->renderReflection();
        renderer->DrawOriginalSmallMap(EN_SMALL_MAP_TEX_MAIN, map->pSkyTexture);
        renderer->DrawFeaturesOnSmallMap(EN_SMALL_MAP_TEX_MAIN, nullptr, nullptr, nullptr, nullptr);
        texture->PrepareForBind();
        std::vector<uint32_t> pixels(size_t(texture->mWidth) * size_t(texture->mHeight));
        glBindTexture(texture->mTarget, texture->mName);
        glGetTexImage(texture->mTarget, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(texture->mTarget, 0);
        client->drawWindows();
        renderer->apiDrawScene(0);
        return pixels;
    };
    const std::vector<uint32_t> plain = paint(false);
    ASSERT_GT(std::set<uint32_t>(plain.begin(), plain.end()).size(), 20u) << "the sky picture's shades";
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<uint32_t> after = paint(true);
        EXPECT_TRUE(after == plain);
    }
}

// With reflective water off the sea at the game's close and far camera is
// still sea blue, clearly bluer than green, and about as bright as the
// reflective sea, not a dark or grey teal (shadows off).
TEST_F(ReflectiveSea, PlainWaterAtTheGamesCameraIsSeaBlue)
{
    const float pw = map->GetWorldWidth() / float(map->GetPatchesAcross());
    const float pd = map->GetWorldDepth() / float(map->GetPatchesDown());
    const D3DXVECTOR3 at(2.0f * pw, map->fWaterLevel, -3.0f * pd);
    engine->pRenderer->setShadowsLevel(4, 0);
    auto seaMean = [&](int shading, const GameView& view, double out[3]) {
        const D3DXVECTOR3 eye(at.x, at.y + view.distance * std::sin(view.pitch),
                              at.z - view.distance * std::cos(view.pitch));
        SAFE_RELEASE(engine->pMainCamera);
        engine->pMainCamera = fixedCamera(eye, at, WIDTH, HEIGHT);
        drawFrame(shading);
        const BlockFrame frame = drawFrame(shading);
        client->loaded = false;
        const BlockFrame bare = drawFrame(shading);
        client->loaded = true;
        const std::vector<size_t> sea = seaPixels(frame, bare);
        ASSERT_GT(sea.size(), size_t(200 * 150 / 4));
        out[0] = out[1] = out[2] = 0;
        for (size_t i : sea)
            for (int k = 0; k < 3; ++k)
                out[k] += frame.channel(int(i), k) / double(sea.size());
    };
    for (const GameView& view : {GAME_VIEWS[0], GAME_VIEWS[1]}) {
        SCOPED_TRACE(view.name);
        double plain[3], reflective[3];
        makeWorld(0);
        seaMean(0, view, plain);
        makeWorld(1);
        seaMean(1, view, reflective);
        EXPECT_GT(plain[2], plain[1] + 25.0) << plain[0] << " " << plain[1] << " " << plain[2];
        EXPECT_GT(plain[1], plain[0] + 20.0);
        EXPECT_GT(plain[2], 0.75 * reflective[2]) << reflective[2];
        EXPECT_LT(plain[2], 1.1 * reflective[2]);
    }
}

// The plain water's waves picture repeats every 500 units (a tile and its
// mirror image). Seen from high over the sea off the map's west edge, the
// water's fine detail (each pixel against the mean of its neighbours) at a
// point and 500 units east or south of it is alike at most in part (0.41;
// 0.64 while the picture's shade was two long wave trains, which stayed
// in its small mip levels), and about as strong; with the picture read
// once, as the material's own stages read it, it is nearly the same (0.88,
// and 0.97 with the wave trains).
TEST_F(ReflectiveSea, PlainWaterShowsNoRepeatOfItsTile)
{
    makeWorld(0);
    engine->pRenderer->setShadowsLevel(4, 0);
    const float sea = map->fWaterLevel;
    const D3DXVECTOR3 at(0.0f, sea, -map->GetWorldDepth() * 0.5f);
    const D3DXVECTOR3 eye(at.x, sea + 1000.0f, at.z - 400.0f);
    engine->pMainCamera = fixedCamera(eye, at, WIDTH, HEIGHT);
    // The more alike of the two shifts' correlations, over the sea's
    // pixels, and the detail's spread.
    double spread = 0.0;
    auto likeness = [&]() {
        drawFrame(0);
        const BlockFrame frame = drawFrame(0);
        client->loaded = false;
        const BlockFrame bare = drawFrame(0);
        client->loaded = true;
        const int w = frame.width, h = frame.height;
        std::vector<char> water(frame.pixels.size(), 0);
        for (size_t i : seaPixels(frame, bare))
            water[i] = frame.channel(int(i), 2) > frame.channel(int(i), 0) + 20;
        // Each sea pixel's luminance against its sea neighbours' mean.
        std::vector<double> detail(frame.pixels.size(), 0.0);
        std::vector<char> kept(frame.pixels.size(), 0);
        auto light = [&](int i) {
            return 0.25 * frame.channel(i, 0) + 0.625 * frame.channel(i, 1) + 0.125 * frame.channel(i, 2);
        };
        for (int y = 3; y < h - 3; ++y)
            for (int x = 3; x < w - 3; ++x) {
                const int i = y * w + x;
                double sum = 0.0;
                int n = 0;
                for (int j = -3; j <= 3; ++j)
                    for (int k = -3; k <= 3; ++k)
                        if (water[size_t((y + j) * w + x + k)])
                            sum += light((y + j) * w + x + k), ++n;
                if (water[size_t(i)] && n == 49) {
                    detail[size_t(i)] = light(i) - sum / n;
                    kept[size_t(i)] = 1;
                }
            }
        double squares = 0.0;
        size_t count = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            if (kept[i])
                squares += detail[i] * detail[i], ++count;
        spread = std::sqrt(squares / double(std::max<size_t>(count, 1)));
        double most = -1.0;
        for (const D3DXVECTOR3 shift : {D3DXVECTOR3(500, 0, 0), D3DXVECTOR3(0, 0, -500)}) {
            double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
            int pairs = 0;
            for (float x = at.x - 900.0f; x <= at.x + 900.0f; x += 6.0f)
                for (float z = at.z - 700.0f; z <= at.z + 900.0f; z += 6.0f) {
                    int px, py, qx, qy;
                    const D3DXVECTOR3 p(x, sea, z);
                    if (!framePlace(eye, at, p, &px, &py) || !framePlace(eye, at, p + shift, &qx, &qy))
                        continue;
                    const size_t i = size_t(py * w + px), k = size_t(qy * w + qx);
                    if (!kept[i] || !kept[k])
                        continue;
                    const double a = detail[i], b = detail[k];
                    sa += a, sb += b, saa += a * a, sbb += b * b, sab += a * b, ++pairs;
                }
            EXPECT_GT(pairs, 2000) << "pairs of sea pixels 500 units apart in view";
            const double n = std::max(pairs, 1);
            const double cov = sab / n - sa / n * sb / n;
            const double va = saa / n - sa / n * sa / n, vb = sbb / n - sb / n * sb / n;
            most = std::max(most, cov / std::sqrt(std::max(va * vb, 1e-9)));
        }
        return most;
    };
    const double programmed = likeness(), programmedSpread = spread;
    for (enWaterSurface* surface : surfaces)
        surface->ShadingGroup.PixelShader = EN_VS_NONE;
    const double once = likeness();
    std::printf("likeness 500 units apart (detail's spread): the water's program %.3f (%.2f), the picture read "
                "once %.3f (%.2f)\n",
                programmed, programmedSpread, once, spread);
    EXPECT_GT(once, 0.85) << "the measure sees the tile's repeat";
    EXPECT_LT(programmed, 0.5) << "the plain water's tile repeats every 500 units";
    EXPECT_GT(programmedSpread, 0.7 * spread) << "the waves washed out";
}

// The sea's patches differ only in their grids: the sea is one draw of all
// their triangles, and the frame and the reflection are the ones the
// patches drawn one by one give (a sort bias, which these draws do not
// read, keeps the patches apart).
TEST_F(ReflectiveSea, ThePatchesAreOneDrawAndLookAsDrawnOneByOne)
{
    placeCamera();
    engine->pRenderer->setShadowsLevel(4, 0);
    auto* mirror = static_cast<Quorvel::ID3DXTextureImp*>(renderer->pReflection->GetD3DTexture());
    struct Drawn {
        BlockFrame frame;
        std::vector<uint32_t> reflection;
        uint32_t draws = 0;
        uint32_t triangles = 0;
    };
    auto draw = [&] {
        Drawn out;
        const uint32_t draws = owner->Stats[enDevice::STAT_INDEXED_DRAWS];
        const uint32_t triangles = owner->Stats[enDevice::STAT_PRIMITIVES];
        out.frame = drawFrame(1);
        out.draws = owner->Stats[enDevice::STAT_INDEXED_DRAWS] - draws;
        out.triangles = owner->Stats[enDevice::STAT_PRIMITIVES] - triangles;
        mirror->PrepareForBind();
        out.reflection.resize(size_t(mirror->mWidth) * size_t(mirror->mHeight));
        glBindTexture(mirror->mTarget, mirror->mName);
        glGetTexImage(mirror->mTarget, 0, GL_BGRA, GL_UNSIGNED_BYTE, out.reflection.data());
        glBindTexture(mirror->mTarget, 0);
        return out;
    };
    // The land draws together once its patches have stayed the same for a
    // few frames.
    for (int i = 0; i < 4; ++i)
        draw();
    const Drawn merged = draw();
    const uint32_t patches = client->framed[3];
    ASSERT_GT(patches, 4u) << "the sea's patches in the frame";
    ASSERT_GT(std::set<uint32_t>(merged.reflection.begin(), merged.reflection.end()).size(), 20u);
    // Each patch's stage-2 offsets run on with its own submissions; no
    // program reads them, so patches seen for different times still merge.
    for (size_t i = 0; i < surfaces.size(); ++i)
        surfaces[i]->fWavePhase += 0.25f * float(i);
    const Drawn phased = draw();
    EXPECT_EQ(phased.draws, merged.draws) << "the stage-2 offsets split the sea's draw";
    EXPECT_TRUE(phased.frame.pixels == merged.frame.pixels);
    float bias = 0.0f;
    for (enWaterSurface* s : surfaces)
        s->ShadingGroup.DepthBias = bias += 0.001f;
    draw();
    const Drawn apart = draw();
    EXPECT_GE(apart.draws, merged.draws + (patches - 1)) << "the sea's draws";
    EXPECT_EQ(apart.triangles, merged.triangles);
    EXPECT_TRUE(apart.reflection == merged.reflection);
    EXPECT_TRUE(apart.frame.pixels == merged.frame.pixels);
}

// While the camera stands still a frame leaves the reflection as the one
// before drew it, never two frames in a row; a moved camera draws it at
// once. A frame over the kept reflection looks as one that drew it.
TEST_F(ReflectiveSea, AStillCameraDrawsTheReflectionEveryOtherFrameAndAMovedOneAtOnce)
{
    ScopedChdir cwd(resourcesDir());
    placeCamera();
    engine->Params.WaterShading = 1;
    engine->pRenderer->setShadowsLevel(4, 0);
    auto frame = [&] {
        const uint64_t drawn = renderer->nReflectionDraws;
        renderer->renderFrame();
        return renderer->nReflectionDraws != drawn;
    };
    EXPECT_TRUE(frame());
    const BlockFrame drawnFrame = readBlockFrame(WIDTH, HEIGHT, BLOCK);
    EXPECT_FALSE(frame());
    const BlockFrame keptFrame = readBlockFrame(WIDTH, HEIGHT, BLOCK);
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    EXPECT_EQ(2u, renderer->nReflectionsKept);
    EXPECT_EQ(drawnFrame.pixels, keptFrame.pixels) << "the kept reflection shows as drawn";

    D3DXMATRIX placement;
    engine->pMainCamera->getLocalTransform(&placement);
    for (int i = 0; i < 2; ++i) {
        placement._41 += 1.0f;
        engine->pMainCamera->setLocalTransform(&placement);
        EXPECT_TRUE(frame()) << "moved " << i;
    }
    renderer->bReflectionAtHalfRate = false;
    EXPECT_TRUE(frame());
    EXPECT_TRUE(frame());
    EXPECT_EQ(2u, renderer->nReflectionsKept);
}

// Water wholly farther than WATER_FAR_DISTANCE from the eye is drawn by the
// far program, without the ripples' read, the near water by the full one;
// the frame is the one the full program draws everywhere, within a few
// levels.
TEST_F(ReflectiveSea, FarWaterTakesTheCheaperProgramAndLooksAsTheFullOne)
{
    placeCamera();
    renderer->bDullWater = false;
    engine->pRenderer->setShadowsLevel(4, 0);
    std::vector<size_t> sea;
    const BlockFrame split = drawSea(&sea);
    ASSERT_GT(sea.size(), size_t(200 * 150 / 4));
    D3DXVECTOR3 eye;
    engine->pMainCamera->getWorldPosition(&eye);
    int near = 0, far = 0;
    for (enWaterSurface* s : surfaces) {
        const int program = s->ShadingGroup.PixelShader;
        if (program != EN_PS_WATER_OPAQUE && program != EN_PS_WATER_FAR_OPAQUE)
            continue; // not in the frame
        const enBoundingBox* box = s->getBoundingBox();
        ASSERT_NE(box, nullptr);
        const D3DXVECTOR3 &lo = box->MinCorner, &hi = box->MaxCorner;
        const D3DXVECTOR3 away(std::clamp(eye.x, lo.x, hi.x) - eye.x, std::clamp(eye.y, lo.y, hi.y) - eye.y,
                               std::clamp(eye.z, lo.z, hi.z) - eye.z);
        const float distance = D3DXVec3Length(&away);
        EXPECT_EQ(program == EN_PS_WATER_FAR_OPAQUE, distance > WATER_FAR_DISTANCE) << distance;
        ++(program == EN_PS_WATER_FAR_OPAQUE ? far : near);
    }
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 4);
    for (const char* program : {dwFarWaterPixelShader, dwFarOpaqueWaterPixelShader}) {
        ASSERT_NE(program, nullptr);
        const std::string text = program;
        EXPECT_EQ(text.find("texture[0]"), std::string::npos) << "the ripples' read";
    }

    renderer->bFarWater = false;
    const BlockFrame full = drawSea(&sea);
    for (enWaterSurface* s : surfaces)
        EXPECT_NE(s->ShadingGroup.PixelShader, EN_PS_WATER_FAR_OPAQUE);
    int most = 0;
    size_t over4 = 0;
    for (size_t i = 0; i < full.pixels.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            const int d = std::abs(full.channel(int(i), k) - split.channel(int(i), k));
            most = std::max(most, d);
            over4 += k == 0 && d > 4;
        }
    EXPECT_LE(most, 8);
    EXPECT_LT(over4, full.pixels.size() / 1000);
}

// Over random boxes of water, eyes, suns and tilted normals, n.h as the
// water's program works it out never passes the bound; where the sun's
// mirror image falls in the box the bound is 1.
TEST(WaterGlintBound, HoldsEveryPointsHighlightAndReachesOneAtTheMirroredSun)
{
    std::srand(7);
    const auto any = [](float lo, float hi) { return lo + (hi - lo) * float(std::rand()) / float(RAND_MAX); };
    int tight = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const D3DXVECTOR3 lo(any(-2000, 2000), 68, any(-2000, 2000));
        const D3DXVECTOR3 hi(lo.x + any(10, 2400), lo.y + (trial % 4 == 0 ? any(0, 20) : 0.0f), lo.z + any(10, 2400));
        const D3DXVECTOR3 eye(any(-3000, 3000), any(150, 900), any(-3000, 3000));
        D3DXVECTOR3 sun(any(-1, 1), any(0.1f, 1), any(-1, 1));
        D3DXVec3Normalize(&sun, &sun);
        const float leastNormalY = trial % 3 == 0 ? any(0.9f, 1.0f) : 1.0f;
        const float bound = enRenderer::WaterGlintBound(lo, hi, eye, sun, leastNormalY);
        tight += bound < 0.85f;
        for (int k = 0; k < 200; ++k) {
            const D3DXVECTOR3 p(any(lo.x, hi.x), any(lo.y, hi.y), any(lo.z, hi.z));
            const float tilt = std::acos(leastNormalY) * any(0, 1), turn = any(0, 6.2831853f);
            const D3DXVECTOR3 n(std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn));
            D3DXVECTOR3 v = eye - p, h;
            D3DXVec3Normalize(&v, &v);
            h = v + sun;
            D3DXVec3Normalize(&h, &h);
            ASSERT_LE(D3DXVec3Dot(&n, &h), bound + 1e-4f) << trial << " " << k;
        }
    }
    EXPECT_GT(tight, 40) << "a bound that says 1 everywhere holds too";
    // The eye straight over the point that mirrors the sun to it.
    const D3DXVECTOR3 sun(0.6f, 0.8f, 0.0f), eye(0, 400, 0);
    const float reach = 400.0f * 0.6f / 0.8f;
    EXPECT_GT(enRenderer::WaterGlintBound(D3DXVECTOR3(reach - 5, 0, -5), D3DXVECTOR3(reach + 5, 0, 5), eye, sun, 1.0f),
              0.999f);
    // Bounds not found: the eye on the box, a sun or normal not finite.
    const D3DXVECTOR3 lo(-5, 0, -5), hi(5, 0, 5);
    EXPECT_EQ(enRenderer::WaterGlintBound(lo, hi, D3DXVECTOR3(0, 0, 0), sun, 1.0f), 1.0f);
    EXPECT_EQ(enRenderer::WaterGlintBound(lo, hi, eye, D3DXVECTOR3(NAN, 1, 0), 1.0f), 1.0f);
    EXPECT_EQ(enRenderer::WaterGlintBound(lo, hi, eye, sun, NAN), 1.0f);
}

// Water where no glint can show is drawn without the glints' reads: looking
// across the sea away from the sun most surfaces take those programs and
// facing the sun those under the glint keep theirs; both frames are the
// ones the glinting programs draw everywhere, within a level.
TEST_F(ReflectiveSea, WaterWhereNoGlintShowsLeavesTheGlintsOutAndLooksTheSame)
{
    engine->pRenderer->setShadowsLevel(4, 0);
    // Every surface takes its program, those out of view too.
    renderer->bCullWater = false;
    for (const bool towardTheSun : {false, true}) {
        SCOPED_TRACE(towardTheSun ? "facing the sun" : "away from it");
        placeOverTheWestSea(towardTheSun);
        std::vector<size_t> water;
        renderer->bDullWater = true;
        const BlockFrame dull = drawSea(&water);
        ASSERT_GT(water.size(), size_t(200 * 150 / 3));
        int dullSurfaces = 0, glinting = 0;
        for (enWaterSurface* s : surfaces) {
            const int program = s->ShadingGroup.PixelShader;
            dullSurfaces += program >= EN_PS_WATER_DULL && program <= EN_PS_WATER_FAR_DULL_OPAQUE;
            glinting += program == EN_PS_WATER_OPAQUE || program == EN_PS_WATER_FAR_OPAQUE;
        }
        if (towardTheSun)
            EXPECT_GT(glinting, 0);
        else
            EXPECT_GT(dullSurfaces, glinting);
        renderer->bDullWater = false;
        const BlockFrame full = drawSea(&water);
        for (enWaterSurface* s : surfaces)
            EXPECT_LT(s->ShadingGroup.PixelShader, int(EN_PS_WATER_DULL));
        int most = 0;
        for (size_t i = 0; i < full.pixels.size(); ++i)
            for (int k = 0; k < 3; ++k)
                most = std::max(most, std::abs(full.channel(int(i), k) - dull.channel(int(i), k)));
        EXPECT_LE(most, 1);
    }
    for (const char* program : {dwDullWaterPixelShader, dwDullOpaqueWaterPixelShader, dwFarDullWaterPixelShader,
                                dwFarDullOpaqueWaterPixelShader}) {
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(std::string(program).find("texture[3]"), std::string::npos) << "the glints' mask";
    }
}

// Facing the sun, the blocks of the glinting surfaces where no glint can
// show are drawn apart without the glints: the same triangles, and the frame
// the glinting programs draw everywhere, within a level.
TEST_F(ReflectiveSea, GlintingWaterDrawsItsBlocksWithoutGlintsApartAndLooksTheSame)
{
    engine->pRenderer->setShadowsLevel(4, 0);
    renderer->bCullWater = false;
    placeOverTheWestSea(true);
    std::vector<size_t> water;
    struct Drawn {
        BlockFrame frame;
        uint64_t parted = 0;
        uint32_t triangles = 0;
    };
    auto draw = [&](bool dull, bool parted) {
        renderer->bDullWater = dull;
        renderer->bPartedWater = parted;
        Drawn out;
        const uint64_t before = renderer->nPartedWaterTriangles;
        const uint32_t triangles = owner->Stats[enDevice::STAT_PRIMITIVES];
        out.frame = drawSea(&water);
        out.parted = renderer->nPartedWaterTriangles - before;
        out.triangles = owner->Stats[enDevice::STAT_PRIMITIVES] - triangles;
        return out;
    };
    const Drawn full = draw(false, true), whole = draw(true, false), parted = draw(true, true);
    ASSERT_GT(water.size(), size_t(200 * 150 / 3));
    EXPECT_EQ(full.parted, 0u);
    EXPECT_EQ(whole.parted, 0u);
    EXPECT_GT(parted.parted, 0u) << "no block of a glinting surface drawn without the glints";
    EXPECT_EQ(parted.triangles, whole.triangles);
    EXPECT_EQ(parted.triangles, full.triangles);
    int most = 0;
    for (size_t i = 0; i < full.frame.pixels.size(); ++i)
        for (int k = 0; k < 3; ++k)
            most = std::max(most, std::abs(full.frame.channel(int(i), k) - parted.frame.channel(int(i), k)));
    EXPECT_LE(most, 1);
}

// A surface's parted index list holds its kept cells, those of the blocks
// not marked first, then the marked, then those out of view, each part in
// the grid's order; unchanged marks write nothing again, and marks of
// another count are refused.
TEST_F(ReflectiveSea, AWaterSurfacesPartedIndicesHoldItsCellsUnmarkedFirst)
{
    // A patch along the coast where there is one (cells dropped under land).
    const unsigned whole = 2 * enWaterSurface::CELLS_PER_PATCH * enWaterSurface::CELLS_PER_PATCH;
    enWaterSurface* patch = nullptr;
    for (enWaterSurface* s : surfaces)
        if (s->GetColumn() != enWaterSurface::NO_PATCH && s->GetPrimitiveCount() > 0 &&
            (!patch || s->GetPrimitiveCount() < whole))
            patch = s;
    ASSERT_NE(patch, nullptr);
    const std::vector<D3DXVECTOR4>& blocks = patch->GetBlockBounds();
    const int per = enWaterSurface::CELLS_PER_PATCH / enWaterSurface::BLOCK_CELLS;
    ASSERT_EQ(blocks.size(), size_t(per * per));
    for (const D3DXVECTOR4& b : blocks) {
        if (b.x <= b.z) {
            EXPECT_LE(b.y, b.w);
        }
    }
    std::vector<uint8_t> marks(blocks.size(), 0);
    for (size_t k = 0; k < marks.size(); k += 3)
        marks[k] = 1;
    uint32_t unmarked = 0;
    enIndexBuffer* ib = patch->PartedIndices(marks, &unmarked);
    ASSERT_NE(ib, nullptr);
    const std::vector<uint16_t>& own = patch->GetIndices();
    const size_t kept = 3 * size_t(patch->GetPrimitiveCount());
    ASSERT_LE(unmarked, kept);
    ASSERT_EQ(unmarked % 6, 0u);
    const uint16_t* parted = reinterpret_cast<const uint16_t*>(ib->GetData());
    ASSERT_NE(parted, nullptr);
    const unsigned columns = unsigned(enWaterSurface::CELLS_PER_PATCH);
    auto blockOf = [&](uint16_t first) {
        const unsigned row = first / (columns + 1), column = first % (columns + 1);
        return size_t(row / enWaterSurface::BLOCK_CELLS * unsigned(per) + column / enWaterSurface::BLOCK_CELLS);
    };
    std::vector<std::vector<uint16_t>> expected(2);
    for (size_t k = 0; k < kept; k += 6)
        expected[marks[blockOf(own[k])]].insert(expected[marks[blockOf(own[k])]].end(), own.begin() + long(k),
                                                 own.begin() + long(k) + 6);
    EXPECT_EQ(std::vector<uint16_t>(parted, parted + unmarked), expected[0]);
    EXPECT_EQ(std::vector<uint16_t>(parted + unmarked, parted + kept), expected[1]);
    const uint64_t stamp = ib->GetWriteStamp();
    uint32_t again = 0, shown = 0;
    EXPECT_EQ(patch->PartedIndices(marks, &again, &shown), ib);
    EXPECT_EQ(again, unmarked);
    EXPECT_EQ(shown, kept);
    EXPECT_EQ(ib->GetWriteStamp(), stamp) << "written again for the same marks";
    // Blocks marked 2 (out of view) follow the two parts, left out of both.
    for (size_t k = 1; k < marks.size(); k += 3)
        marks[k] = 2;
    ASSERT_EQ(patch->PartedIndices(marks, &again, &shown), ib);
    parted = reinterpret_cast<const uint16_t*>(ib->GetData());
    ASSERT_NE(parted, nullptr);
    std::vector<std::vector<uint16_t>> parts(3);
    for (size_t k = 0; k < kept; k += 6)
        parts[marks[blockOf(own[k])]].insert(parts[marks[blockOf(own[k])]].end(), own.begin() + long(k),
                                             own.begin() + long(k) + 6);
    ASSERT_FALSE(parts[2].empty());
    ASSERT_EQ(size_t(shown), parts[0].size() + parts[1].size());
    EXPECT_EQ(std::vector<uint16_t>(parted, parted + again), parts[0]);
    EXPECT_EQ(std::vector<uint16_t>(parted + again, parted + shown), parts[1]);
    EXPECT_EQ(std::vector<uint16_t>(parted + shown, parted + kept), parts[2]);
    marks.pop_back();
    EXPECT_EQ(patch->PartedIndices(marks, &again), nullptr);
}
