// The small sample map's planet drawn through the renderer from a fixed
// camera on a 400 x 300 window, averaged to 200 x 150, compared with a
// reference picture and checked for land shaded by its relief. Run with
// KORVANE_UPDATE_REFERENCE=1 to write the reference picture again.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ReferenceFrame.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/terrain/enMapPatch.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/core/device/enSurface.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enBoundingBox.h"
#include "game/rules/XMap.h"
#include "include/stream.h"
#include "support/EngineGL.h"
#include "tests/support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int WIDTH = 400, HEIGHT = 300;
const int BLOCK = 2; // the compared frame is 200 x 150

std::string referencePath()
{
    return (std::filesystem::path(__FILE__).parent_path() / "data" / "planet_miravel.png").string();
}

class PlanetGL : public EngineRendererGL {
protected:
    PlanetGL()
    {
        windowWidth = WIDTH;
        windowHeight = HEIGHT;
    }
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
        // The map's lighting colour adds to the sun's ambient light, as the
        // game's 3-D view sets it.
        for (int i = 0; i < 4; ++i)
            engine->pSun->Added[i] = map->Params.Colour[i];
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
        engine->pMainCamera = fixedCamera(eye, at, WIDTH, HEIGHT);
    }

    // The frame averaged over BLOCK x BLOCK squares.
    BlockFrame drawFrame()
    {
        // Without land lighting the terrain pass reads "halftone.tga" from
        // the resources' data, as the game finds it.
        ScopedChdir cwd(resourcesDir());
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        owner->apiBeginScene();
        owner->apiClear();
        world->Draw(1, 0.0f);
        renderer->apiDrawScene(0);
        SAFE_DELETE(engine->pFileSystemManager);
        return readBlockFrame(WIDTH, HEIGHT, BLOCK);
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
    const BlockFrame frame = drawFrame();
    // Every patch of the 3 x 4 grid is in view and drawn (the unlit ones
    // together, their level and their steep triangles in two draws).
    EXPECT_GE(owner->Stats[enDevice::STAT_INDEXED_DRAWS], 2u);
    EXPECT_GT(owner->Stats[enDevice::STAT_MAX_PATCH_PRIMITIVES], 0u);
    expectPixelsMatchReference(frame.pixels, frame.width, frame.height, referencePath(), 64, 4);
}

TEST_F(PlanetGL, TheLandIsShadedByItsReliefAndNotWashedOut)
{
    placeCamera();
    // With land lighting made for each patch, and without it (the
    // terrain's second stage then takes the halftone picture).
    for (unsigned long shadows : {1ul, 0ul}) {
        SCOPED_TRACE(shadows ? "shadows on" : "shadows off");
        engine->pRenderer->setShadowsLevel(4, shadows);
        const LandShading land = landShading(drawFrame());
        // The land fills a good part of the view.
        EXPECT_GT(land.pixels, size_t(200 * 150 / 8));
        // Slopes towards the sun and away from it differ; flat land under a
        // white light would be one shade.
        EXPECT_GE(land.spread, 60);
        EXPECT_LT(land.nearWhite, 0.02);
    }
}

// The land's level triangles (no steep corner) are drawn by the program
// without the steep faces' side texture, lit and unlit, and look the same as
// with it: a patch holding both is drawn in two parts.
TEST_F(PlanetGL, LevelTrianglesLeaveOutTheSteepFacesAndLookTheSame)
{
    placeCamera();
    // A ground texture a patch: each patch drawn alone.
    ASSERT_TRUE(map->MakeGroundPictures(nullptr, false));
    std::vector<enMapPatch*> patches;
    for (int r = 0; r < map->GetPatchesDown(); ++r)
        for (int c = 0; c < map->GetPatchesAcross(); ++c)
            if (enMapPatch* p = map->GetPatch(c, r); p && !p->IsClear())
                patches.push_back(p);
    for (unsigned long shadows : {1ul, 0ul}) {
        SCOPED_TRACE(shadows ? "shadows on" : "shadows off");
        engine->pRenderer->setShadowsLevel(4, shadows);
        uint32_t draws = owner->Stats[enDevice::STAT_INDEXED_DRAWS];
        const BlockFrame levelFrame = drawFrame();
        const uint32_t levelDraws = owner->Stats[enDevice::STAT_INDEXED_DRAWS] - draws;
        uint32_t split = 0;
        std::vector<std::pair<unsigned, unsigned>> counts;
        for (enMapPatch* p : patches) {
            const enShadingGroup& g = p->GetShadingGroup();
            const unsigned level = p->LevelTriangles(g);
            split += level > 0 && level < g.PrimCount;
            const int program = g.PixelShader;
            bool levelProgram = false, steepProgram = false;
            for (const bool lit : {false, true})
                for (const bool fogged : {false, true}) {
                    levelProgram = levelProgram || program == landProgram(true, lit, fogged);
                    steepProgram = steepProgram || program == landProgram(false, lit, fogged);
                }
            if (level > 0 && level < g.PrimCount)
                EXPECT_TRUE(steepProgram) << "the steep part last";
            else
                EXPECT_EQ(level > 0, levelProgram) << program;
            EXPECT_TRUE(levelProgram || steepProgram) << program;
            counts.emplace_back(p->nLevelShown, p->nLevelCoarse);
            p->nLevelShown = p->nLevelCoarse = 0;
        }
        // Most of the land is level: patches draw in two parts or level whole.
        EXPECT_GT(split, patches.size() / 2);
        EXPECT_EQ(levelDraws, patches.size() + split);
        draws = owner->Stats[enDevice::STAT_INDEXED_DRAWS];
        const BlockFrame steepFrame = drawFrame();
        EXPECT_EQ(owner->Stats[enDevice::STAT_INDEXED_DRAWS] - draws, patches.size());
        for (size_t i = 0; i < patches.size(); ++i)
            std::tie(patches[i]->nLevelShown, patches[i]->nLevelCoarse) = counts[i];
        EXPECT_TRUE(levelFrame.pixels == steepFrame.pixels);
    }
    ASSERT_NE(dwLevelLandPixelShader, nullptr);
    EXPECT_EQ(std::string(dwLevelLandPixelShader).find("texcoord[3]"), std::string::npos);
    EXPECT_NE(std::string(dwLandPixelShaderPixelShader).find("texcoord[3]"), std::string::npos);
}

// Over the map's one ground texture the unlit patches are drawn together,
// a draw for their level triangles and one for their steep ones, and look
// as each patch drawn alone over its own ground texture (the two differ
// only where a texel's filter reaches across a patch's edge): the same
// triangles in fewer draws.
TEST_F(PlanetGL, ThePatchesDrawTogetherAndLookAsDrawnOneByOne)
{
    placeCamera();
    for (unsigned long shadows : {1ul, 0ul}) {
        SCOPED_TRACE(shadows ? "shadows on" : "shadows off");
        engine->pRenderer->setShadowsLevel(4, shadows);
        struct Drawn {
            BlockFrame frame;
            uint32_t draws, triangles;
        } drawn[2];
        for (bool one : {true, false}) {
            ASSERT_TRUE(map->MakeGroundPictures(nullptr, one));
            // The land draws together once its patches have stayed the
            // same for a few frames.
            for (int i = 0; i < 4; ++i)
                drawFrame();
            const uint32_t draws = owner->Stats[enDevice::STAT_INDEXED_DRAWS];
            const uint32_t triangles = owner->Stats[enDevice::STAT_PRIMITIVES];
            Drawn& d = drawn[one ? 0 : 1];
            d.frame = drawFrame();
            d.draws = owner->Stats[enDevice::STAT_INDEXED_DRAWS] - draws;
            d.triangles = owner->Stats[enDevice::STAT_PRIMITIVES] - triangles;
        }
        EXPECT_EQ(drawn[0].triangles, drawn[1].triangles);
        EXPECT_LE(drawn[0].draws, 4u);
        EXPECT_GE(drawn[1].draws, 12u);
        ASSERT_EQ(drawn[0].frame.pixels.size(), drawn[1].frame.pixels.size());
        int most = 0;
        double sum = 0;
        for (size_t i = 0; i < drawn[0].frame.pixels.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                const int diff = std::abs(drawn[0].frame.channel(int(i), k) - drawn[1].frame.channel(int(i), k));
                most = std::max(most, diff);
                sum += diff;
            }
        const double mean = sum / double(3 * drawn[0].frame.pixels.size());
        std::printf("merged land against one by one: largest difference %d, mean %.4f; draws %u / %u\n", most,
                    mean, drawn[0].draws, drawn[1].draws);
        EXPECT_LE(most, 16);
        EXPECT_LT(mean, 0.05);
    }
}

// The reflection's test of a box: a low box over land with land all around
// it as far as its mirror image reaches shows nothing in the water; a box
// over a patch that reaches down to the sea, or one standing tall enough for
// its image to reach past the map, may.
TEST_F(PlanetGL, ABoxShowsInTheWaterOnlyWhenItsMirrorImageReachesIt)
{
    const float sea = map->fWaterLevel;
    const float pw = map->GetWorldWidth() / float(map->GetPatchesAcross());
    const float pd = map->GetWorldDepth() / float(map->GetPatchesDown());
    auto dry = [&](int c, int r) {
        const enMapPatch* p = map->GetPatch(c, r);
        D3DXVECTOR3 lo, hi;
        if (!p || !p->getBoundingBox())
            return false;
        p->getBoundingBox()->getWorldMinMax(&lo, &hi);
        return lo.y > sea;
    };
    int inland = -1, wet = -1;
    for (int r = 0; r < map->GetPatchesDown(); ++r)
        for (int c = 0; c < map->GetPatchesAcross(); ++c) {
            if (dry(c, r) && inland < 0)
                inland = r * map->GetPatchesAcross() + c;
            if (!dry(c, r) && wet < 0)
                wet = r * map->GetPatchesAcross() + c;
        }
    ASSERT_GE(inland, 0);
    ASSERT_GE(wet, 0);
    auto boxAt = [&](int patch, float height, D3DXVECTOR3* lo, D3DXVECTOR3* hi) {
        const float x = (float(patch % map->GetPatchesAcross()) + 0.5f) * pw;
        const float z = -(float(patch / map->GetPatchesAcross()) + 0.5f) * pd;
        *lo = D3DXVECTOR3(x - 2, sea + 1, z - 2);
        *hi = D3DXVECTOR3(x + 2, sea + height, z + 2);
    };
    D3DXVECTOR3 lo, hi;
    boxAt(wet, 5, &lo, &hi);
    const D3DXVECTOR3 eye = (lo + hi) * 0.5f + D3DXVECTOR3(0, 400, -300);
    EXPECT_TRUE(enWorldPatch::BoxMayReflect(map.get(), eye, lo, hi));
    EXPECT_TRUE(enWorldPatch::BoxMayReflect(nullptr, eye, lo, hi));
    boxAt(inland, 2, &lo, &hi);
    const D3DXVECTOR3 above = (lo + hi) * 0.5f + D3DXVECTOR3(0, 400, -300);
    EXPECT_FALSE(enWorldPatch::BoxMayReflect(map.get(), above, lo, hi));
    boxAt(inland, 5000, &lo, &hi);
    EXPECT_TRUE(enWorldPatch::BoxMayReflect(map.get(), above, lo, hi));
}

// Fogged out to the haze short of the nearest land, the land comes out in
// the haze's colour with its land lighting and without (its fragment
// program fogs itself: the device's fog does not reach a program).
TEST_F(PlanetGL, LandBeyondTheFogTakesTheHazesColour)
{
    placeCamera();
    const uint32_t HAZE = 0x768AA7;
    owner->apiSetWorldFog(HAZE, 1.0f, 2.0f);
    owner->setClearColor(D3DCOLORVALUE{0x76 / 255.0f, 0x8A / 255.0f, 0xA7 / 255.0f, 1.0f});
    for (unsigned long shadows : {1ul, 0ul}) {
        SCOPED_TRACE(shadows ? "shadows on" : "shadows off");
        engine->pRenderer->setShadowsLevel(4, shadows);
        const BlockFrame frame = drawFrame();
        size_t other = 0;
        for (size_t i = 0; i < frame.pixels.size(); ++i)
            for (int k = 0; k < 3; ++k)
                if (std::abs(frame.channel(int(i), k) - int(HAZE >> (16 - 8 * k) & 0xFF)) > 3) {
                    ++other;
                    break;
                }
        EXPECT_EQ(other, 0u) << "pixels not in the haze";
        EXPECT_GT(owner->Stats[enDevice::STAT_INDEXED_DRAWS], 0u) << "the land is drawn";
    }
}

// With the haze starting at the map's middle, the land nearer than its start
// takes the programs without the fog and the picture is the one all fogged
// programs draw, with the land lighting and without; a box's depth is
// bounded at its corners.
TEST_F(PlanetGL, LandNearerThanTheFogLeavesTheFogOutAndLooksTheSame)
{
    placeCamera();
    const D3DXMATRIX& view = engine->pMainCamera->ViewMatrix;
    const D3DXVECTOR3 middle(map->GetWorldWidth() / 2, 0, -map->GetWorldDepth() / 2);
    const float start = middle.x * view._13 + middle.y * view._23 + middle.z * view._33 + view._43;
    owner->apiSetWorldFog(0x768AA7, start, start + 100.0f);
    const D3DXVECTOR3 lo = middle - D3DXVECTOR3(10, 10, 10), hi = middle + D3DXVECTOR3(10, 10, 10);
    EXPECT_FALSE(enRenderer::LandNearerThan(lo, hi, view, start)) << "the box straddles the depth";
    EXPECT_TRUE(enRenderer::LandNearerThan(lo, hi, view, start + 40.0f));
    EXPECT_FALSE(enRenderer::LandNearerThan(lo, hi, view, NAN));
    // A ground texture a patch: each patch drawn alone, with its program.
    ASSERT_TRUE(map->MakeGroundPictures(nullptr, false));
    for (unsigned long shadows : {1ul, 0ul}) {
        SCOPED_TRACE(shadows ? "shadows on" : "shadows off");
        engine->pRenderer->setShadowsLevel(4, shadows);
        renderer->bUnfoggedLand = true;
        const BlockFrame unfogged = drawFrame();
        int clear = 0, fogged = 0;
        for (int r = 0; r < map->GetPatchesDown(); ++r)
            for (int c = 0; c < map->GetPatchesAcross(); ++c)
                if (enMapPatch* p = map->GetPatch(c, r); p && !p->IsClear()) {
                    const int program = p->GetShadingGroup().PixelShader;
                    clear += program >= EN_PS_LAND_UNFOGGED && program <= EN_PS_LAND_LEVEL_UNFOGGED_UNLIT;
                    fogged += program == EN_PS_LAND || program == EN_PS_LAND_UNLIT || program == EN_PS_LAND_LEVEL ||
                              program == EN_PS_LAND_LEVEL_UNLIT;
                }
        EXPECT_GT(clear, 2);
        EXPECT_GT(fogged, 2);
        renderer->bUnfoggedLand = false;
        const BlockFrame all = drawFrame();
        int most = 0;
        for (size_t i = 0; i < all.pixels.size(); ++i)
            for (int k = 0; k < 3; ++k)
                most = std::max(most, std::abs(all.channel(int(i), k) - unfogged.channel(int(i), k)));
        EXPECT_LE(most, 1);
    }
    for (const char* program : dwUnfoggedLandPixelShaders) {
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(std::string(program).find("fog"), std::string::npos);
    }
}
