// Particle systems on a real device: each slot's quad in the index buffer,
// the visible layers packed into the vertex buffer, the generated textures
// of every definition, and one frame of a smoke column beside an explosion
// from the definitions, downscaled and compared with a checked-in reference
// picture. Run with KORVANE_UPDATE_REFERENCE=1 to write the picture again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/core/device/enDevice.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/gl/ReferenceFrame.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enEffectDefinitionTable.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "support/EngineGL.h"
#include "tools/texgen/ParticleTextures.h"

using namespace Windows;
using namespace korvane_test;

namespace {

using System = enSimpleParticleSystemEffect;

const int WINDOW = 240;
const int SIDE = 120;  // the compared frame

enParticleLayer stillLayer(uint32_t burst)
{
    enParticleLayer l;
    std::strcpy(l.textureName, "none.tga");
    l.material = 7;
    l.sortBias = 1;
    l.emissionRate = 0.001f;
    l.burstCount = burst;
    l.life = 100.0f;
    l.size = 1.0f;
    l.directionFrame = 1;
    for (enParticleCurve* c : {&l.sizeCurve, &l.speed1Curve, &l.speed2Curve, &l.spinCurve, &l.redCurve,
                               &l.greenCurve, &l.blueCurve, &l.alphaCurve}) {
        c->Keys[0] = {0, 1};
        c->Keys[1] = {1, 1};
    }
    l.liftCurve.Keys[1] = {1, 0};
    return l;
}

// The engine on a square window of WINDOW pixels with its renderer.
class ParticleGL : public EngineRendererGL {
protected:
    ParticleGL()
    {
        windowWidth = WINDOW;
        windowHeight = WINDOW;
    }
    void Prepare() override
    {
        EngineRendererGL::Prepare();
        owner->AttachDirect3D(d3d);
        enTexture::InitializeUsageSpecifiers();
        owner->setClearColor({0.16f, 0.19f, 0.24f, 1.0f});
        System::intensityCap = 1.0f;
    }
    void CleanUp() override
    {
        for (System* s : systems)
            intrusive_ptr_release(s);
        systems.clear();
        if (engine) {
            SAFE_DELETE(engine->pEffectsFactory);
            SAFE_DELETE(engine->pFileSystemManager);
        }
        EngineRendererGL::CleanUp();
    }

    // The definitions' files and factory, the generator seeded, the clock at 0.
    void startFactory(unsigned seed)
    {
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine->pEffectsFactory = new enEffectsFactory();
        std::srand(seed);
        enTimer::m_lastFrameTime = 0.0f;
    }

    System* keep(enEffect* e)
    {
        auto* s = dynamic_cast<System*>(e);
        EXPECT_NE(s, nullptr);
        if (s)
            systems.push_back(s);
        return s;
    }

    std::vector<System*> systems;
};

std::string referencePath()
{
    return std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data" /
                                     "particles_smoke_explosion.png")
        .string();
}

} // namespace

TEST_F(ParticleGL, EachSlotIsAQuadOfTwoTrianglesOverItsOwnVertices)
{
    System* s = keep(new System());
    enParticleEmitter e;
    e.Layers[0] = stillLayer(5);
    e.layerCount = 1;
    ASSERT_GE(s->Initialize(&e), 0);
    ASSERT_NE(s->getIndexBuffer(), nullptr);
    const auto* index = reinterpret_cast<const uint16_t*>(s->getIndexBuffer()->GetData());
    ASSERT_NE(index, nullptr);
    const uint16_t first[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_TRUE(std::equal(first, first + 12, index));
    const uint32_t last = s->State.TotalParticles - 1;
    EXPECT_EQ(index[6 * last + 5], 4 * last + 3);
    EXPECT_EQ(s->getVertexBuffer()->GetCount(), 4 * s->State.TotalParticles);
}

TEST_F(ParticleGL, VisibleLayersArePackedFromTheStartOfTheBuffer)
{
    enParticleLayer far = stillLayer(3);
    far.surfaceCentre = D3DXVECTOR3(1000, 0, 0);
    enParticleLayer near = stillLayer(2);
    near.size = 2.0f;
    near.angle = 1.5707964f;   // a quarter turn
    near.sortBias = 0;
    enParticleEmitter e;
    e.Layers[0] = far;
    e.Layers[1] = near;
    e.layerCount = 2;
    System* s = keep(new System());
    ASSERT_GE(s->Initialize(&e), 0);
    s->apiUpdate(0.01f);
    // The camera looks along z from the origin's south: x = 1000 is out.
    engine->pMainCamera = fixedCamera(D3DXVECTOR3(0, 0, -50), D3DXVECTOR3(0, 0, 0), WINDOW);
    engine->pMainCamera->apiUpdate(0.0f);
    ASSERT_FALSE(s->State.Layers[0].LayerBox->IsVisible(0));
    s->apiRenderEffect();
    const enShadingGroup& g = s->State.Layers[1].LayerShadingGroup;
    EXPECT_EQ(g.StartIndex, 0u);
    EXPECT_EQ(g.MinIndex, 0u);
    EXPECT_EQ(g.PrimCount, 4u);
    EXPECT_EQ(g.NumVertices, 8u);
    EXPECT_EQ(g.DepthBias, 0.0f);
    EXPECT_EQ(s->State.Layers[0].LayerShadingGroup.PrimCount, 0u);
    // Corner 0 of size 2 at (-2, -2), turned a quarter: (-2, 2).
    const auto* v = reinterpret_cast<const float*>(s->getVertexBuffer()->GetData());
    EXPECT_NEAR(v[7], -2.0f, 1e-4f);
    EXPECT_NEAR(v[8], 2.0f, 1e-4f);
    EXPECT_EQ(v[9], 0.0f);
    EXPECT_EQ(v[10], 0.0f);
    EXPECT_EQ(v[11 + 9], 1.0f);   // corner 1's u
    renderer->flushScene();
}

TEST_F(ParticleGL, EveryDefinitionsTextureIsGeneratedAndLoads)
{
    enEffectDefinitionTable table;
    FillEffectDefinitions(table);
    std::set<std::string> names;
    for (const enEffectsCreationParameters& r : table.Types)
        if (r.ClassType == EN_EFFECTCLASS_PARTICLE_SYSTEM)
            for (unsigned k = 0; k < r.ParticleEmitter->layerCount; ++k)
                names.insert(r.ParticleEmitter->Layers[k].textureName);
    std::set<std::string> drawn;
    for (const auto& [name, bytes] : texgen::particleTextures())
        drawn.insert(name);
    EXPECT_EQ(names, drawn);

    ScopedChdir cwd(resourcesDir());
    engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        enResource* found = nullptr;
        ASSERT_GE(engine->pResourceManager->GetResource(name.c_str(), &found, 0, true), 0);
        auto* texture = dynamic_cast<enTexture*>(found);
        ASSERT_NE(texture, nullptr);
        EXPECT_STRNE(texture->GetName(), "scene_missing.tga");
        SAFE_RELEASE(found);
        // Something shows, and not everywhere.
        int shown = 0;
        for (int i = 0; i < 64; ++i)
            shown += texgen::particlePixel(name, (float(i % 8) + 0.5f) / 8.0f, (float(i / 8) + 0.5f) / 8.0f).a > 0.1f;
        EXPECT_GT(shown, 0);
        EXPECT_LT(shown, 64);
    }
}

TEST_F(ParticleGL, SmokeAndAnExplosionMatchTheReferencePicture)
{
    const std::string reference = referencePath();
    ScopedChdir cwd(resourcesDir());
    startFactory(1234);
    // A smoke column on the left, a unit's explosion on the right.
    const struct {
        int type;
        float x;
        float seconds;
    } shown[] = {{130, -30, 3.0f}, {133, 30, 0.3f}};
    for (const auto& s : shown) {
        System* system = keep(engine->pEffectsFactory->CreateEffect(s.type, nullptr, nullptr));
        ASSERT_NE(system, nullptr);
        system->setLocalPosition(s.x, 0, 0);
        system->resetLastFrameMotion();
        for (float t = 0; t < s.seconds; t += 0.05f)
            system->apiUpdate(0.05f);
    }
    engine->pMainCamera = fixedCamera(D3DXVECTOR3(0, 35, -130), D3DXVECTOR3(0, 22, 0), WINDOW);
    engine->pMainCamera->apiUpdate(0.0f);
    owner->apiBeginScene();
    owner->apiClear();
    for (System* s : systems)
        EXPECT_EQ(s->apiRenderEffect(), 0);
    renderer->apiDrawScene(0);
    const SmallFrame frame = readSmallFrame(WINDOW, SIDE);
    std::set<uint32_t> colours(frame.pixels.begin(), frame.pixels.end());
    EXPECT_GT(colours.size(), 250u);
    expectMatchesReference(frame, reference, 64, 6);
}

// Layers whose material reads the nearest texel and drops low alpha draw
// their quads cut to the texture's part that can show, octagons where its
// corners are empty: the frame is the same as with whole quads. Layers
// read with filtering keep whole quads.
TEST_F(ParticleGL, QuadsCutToTheirTexturesShownPartDrawTheSameFrame)
{
    ScopedChdir cwd(resourcesDir());
    startFactory(99);
    for (int type : {130, 133}) {
        System* system = keep(engine->pEffectsFactory->CreateEffect(type, nullptr, nullptr));
        ASSERT_NE(system, nullptr);
        system->setLocalPosition(type == 130 ? -20.0f : 20.0f, 0, 0);
        system->resetLastFrameMotion();
        for (float t = 0; t < 1.0f; t += 0.05f)
            system->apiUpdate(0.05f);
    }
    engine->pMainCamera = fixedCamera(D3DXVECTOR3(0, 30, -90), D3DXVECTOR3(0, 20, 0), WINDOW);
    engine->pMainCamera->apiUpdate(0.0f);
    auto draw = [&] {
        owner->apiBeginScene();
        owner->apiClear();
        for (System* s : systems)
            EXPECT_EQ(s->apiRenderEffect(), 0);
        renderer->apiDrawScene(0);
        return readSmallFrame(WINDOW, WINDOW);
    };
    int cut = 0, octagons = 0;
    for (System* s : systems)
        for (uint32_t k = 0; k < s->Emitter.layerCount; ++k) {
            const float e = s->State.Layers[k].ShownExtent, d = s->State.Layers[k].ShownDiagonal;
            SCOPED_TRACE(s->Emitter.Layers[k].textureName);
            EXPECT_GT(e, 0.5f);
            EXPECT_LE(e, 1.0f);
            EXPECT_GE(d, e);
            EXPECT_LE(d, 2.0f * e);
            if (s->Emitter.Layers[k].material == 18) {
                EXPECT_EQ(e, 1.0f);
                EXPECT_FALSE(s->State.Layers[k].Octagons);
            }
            cut += e < 1.0f;
            octagons += s->State.Layers[k].Octagons;
        }
    EXPECT_GT(cut, 0);
    EXPECT_GT(octagons, 0);
    // The fixture's first frame is not compared: it differs from the ones
    // after it with the same particles.
    draw();
    const SmallFrame shown = draw();
    for (System* s : systems)
        for (uint32_t k = 0; k < s->Emitter.layerCount; ++k) {
            // An octagon with nothing cut is the whole quad.
            s->State.Layers[k].ShownExtent = 1.0f;
            s->State.Layers[k].ShownDiagonal = 2.0f;
        }
    const SmallFrame whole = draw();
    std::set<uint32_t> colours(whole.pixels.begin(), whole.pixels.end());
    EXPECT_GT(colours.size(), 100u);
    int differ = 0, worst = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(shown.channel(int(i), c) - whole.channel(int(i), c));
            worst = std::max(worst, d);
            differ += d > 0;
        }
    EXPECT_LE(worst, 1);
    EXPECT_LT(differ, 20);
}

// Layers of several systems that neighbour in depth with one texture and
// camera (a row of smoke columns) are drawn as one: fewer draws, the same
// triangles and the same frame as each layer drawn alone.
TEST_F(ParticleGL, NeighbouringLayersOfOneTextureAreOneDrawAndTheSameFrame)
{
    ScopedChdir cwd(resourcesDir());
    startFactory(7);
    for (int i = 0; i < 4; ++i) {
        System* system = keep(engine->pEffectsFactory->CreateEffect(130, nullptr, nullptr));
        ASSERT_NE(system, nullptr);
        system->setLocalPosition(-24.0f + 16.0f * float(i), 0, 12.0f * float(i));
        system->resetLastFrameMotion();
        for (float t = 0; t < 1.5f; t += 0.05f)
            system->apiUpdate(0.05f);
    }
    engine->pMainCamera = fixedCamera(D3DXVECTOR3(0, 30, -90), D3DXVECTOR3(0, 20, 0), WINDOW);
    engine->pMainCamera->apiUpdate(0.0f);
    auto draw = [&](bool merge, uint32_t* draws, uint32_t* triangles) {
        renderer->bMergeParticles = merge;
        owner->apiBeginScene();
        owner->apiClear();
        for (System* s : systems)
            EXPECT_EQ(s->apiRenderEffect(), 0);
        owner->ClearStats();
        renderer->apiDrawScene(0);
        *draws = owner->Stats[enDevice::STAT_INDEXED_DRAWS];
        *triangles = owner->Stats[enDevice::STAT_PRIMITIVES];
        return readSmallFrame(WINDOW, WINDOW);
    };
    uint32_t draws = 0, triangles = 0, aloneDraws = 0, aloneTriangles = 0;
    // The fixture's first frame differs from the ones after it.
    draw(true, &draws, &triangles);
    const SmallFrame merged = draw(true, &draws, &triangles);
    const SmallFrame alone = draw(false, &aloneDraws, &aloneTriangles);
    EXPECT_GE(aloneDraws, 4u);
    EXPECT_LE(draws + 3, aloneDraws);
    EXPECT_EQ(triangles, aloneTriangles);
    std::set<uint32_t> colours(alone.pixels.begin(), alone.pixels.end());
    EXPECT_GT(colours.size(), 50u);
    EXPECT_EQ(merged.pixels, alone.pixels);
}
