// Textured quads drawn through the render queues, read back from the window.
#include <cstring>
#include <vector>

#include "EngineGLFixture.h"
#include "engine/core/enIndexBuffer.h"
#include "engine/core/enRenderer.h"
#include "engine/core/enVertexBuffer.h"
#include "engine/core/enVertexShader.h"
#include "engine/effects/enCamera.h"
#include "tools/texgen/TexGen.h"

using namespace Windows;
using namespace korvane_test;

namespace {

class RendererGL : public EngineGL {
protected:
    void SetUp() override
    {
        EngineGL::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        owner->InitializeVertexShaders();
        renderer = new enRenderer();
        engine->pRenderer = renderer;
    }
    void TearDown() override
    {
        for (enResource* r : held)
            SAFE_RELEASE(r);
        if (engine)
            SAFE_DELETE(engine->pRenderer);
        EngineGL::TearDown();
    }

    enTexture* texture(uint32_t argb)
    {
        texgen::Bytes file = texgen::bmp(8, 8, 24, [argb](int, int, int, int, int) { return argb; });
        void* data = file.data();
        enTexture* t = nullptr;
        EXPECT_EQ(engine->pResourceManager->CreateResourceTextureFromMemory(&t, EN_TEXTURE_TYPE(0), &data,
                                                                            file.size(), true),
                  0);
        held.push_back(t);
        return t;
    }

    // A quad from x0 to x1 in clip space over the whole height, both windings.
    enShadingGroup& quad(float x0, float x1, enTexture* t, int material)
    {
        enVertexBuffer* vb = nullptr;
        enIndexBuffer* ib = nullptr;
        EXPECT_EQ(engine->pResourceManager->CreateResourceVB(&vb, 10, 4, true), 0);
        EXPECT_EQ(engine->pResourceManager->CreateResourceIB(&ib, 0, 12, true), 0);
        held.push_back(vb);
        held.push_back(ib);
        float* v = nullptr;
        vb->apiLock(reinterpret_cast<void**>(&v));
        const float corners[4][5] = {{x0, 1, 0.5f, 0, 0}, {x1, 1, 0.5f, 1, 0}, {x0, -1, 0.5f, 0, 1}, {x1, -1, 0.5f, 1, 1}};
        std::memcpy(v, corners, sizeof corners);
        vb->apiUnlock(1);
        uint16_t* idx = nullptr;
        ib->apiLock(reinterpret_cast<void**>(&idx));
        const uint16_t list[12] = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
        std::memcpy(idx, list, sizeof list);
        ib->apiUnlock(1);
        groups.emplace_back();
        enShadingGroup& g = groups.back();
        g.pVB = vb;
        g.pIB = ib;
        g.pTextures[0] = t;
        g.Material = material;
        g.VertexShader = EN_VS_3DORIENTEDSPRITE;
        g.NumVertices = 4;
        g.PrimCount = 4;
        D3DXMatrixIdentity(&g.Matrices[1]);
        D3DXMatrixIdentity(&g.Matrices[2]);
        g.MaterialColors.Emissive = D3DCOLORVALUE{1, 1, 1, 1};
        return g;
    }

    void frame()
    {
        owner->apiBeginScene();
        owner->apiClear();
        renderer->apiDrawScene(0);
    }

    enRenderer* renderer = nullptr;
    std::vector<enResource*> held;
    std::vector<enShadingGroup> groups = std::vector<enShadingGroup>();
};

} // namespace

TEST_F(RendererGL, ASpriteQuadShowsItsTexture)
{
    groups.reserve(4);
    enShadingGroup& sprite = quad(-1, 1, texture(0xFFFF0000), 12);
    renderer->apiAddShadingGroup(&sprite, 1, 0);
    frame();
    EXPECT_TRUE(near(pixel(32, 32), 0xFFFF0000)) << std::hex << pixel(32, 32);
    EXPECT_EQ(renderer->GetQueueCount(8), 0u);

    // The same group twice in a frame: the second sends no texture, shader,
    // stream or index buffer again.
    owner->ClearStats();
    renderer->apiAddShadingGroup(&sprite, 1, 0);
    renderer->apiAddShadingGroup(&sprite, 1, 0);
    frame();
    EXPECT_EQ(owner->Stats[enDevice::STAT_INDEXED_DRAWS], 2u);
    EXPECT_EQ(owner->Stats[enDevice::STAT_PRIMITIVES], 8u);
    EXPECT_GE(owner->Stats[enDevice::STAT_TEXTURE_SKIPPED], 1u);
    EXPECT_GE(owner->Stats[enDevice::STAT_STREAMS_SKIPPED], 1u);
    EXPECT_GE(owner->Stats[enDevice::STAT_INDICES_SKIPPED], 1u);
    EXPECT_GE(owner->Stats[enDevice::STAT_SHADERS_SKIPPED], 2u);
}

TEST_F(RendererGL, TextsComeOutOverSpritesWhateverTheOrderOfSubmission)
{
    groups.reserve(4);
    enShadingGroup& text = quad(-1, 0, texture(0xFF0000FF), 28);
    enShadingGroup& sprite = quad(-1, 1, texture(0xFF00FF00), 12);
    renderer->apiAddShadingGroup(&text, 1, 0);
    renderer->apiAddShadingGroup(&sprite, 1, 0);
    frame();
    EXPECT_TRUE(near(pixel(16, 32), 0xFF0000FF)) << std::hex << pixel(16, 32);
    EXPECT_TRUE(near(pixel(48, 32), 0xFF00FF00)) << std::hex << pixel(48, 32);
}

namespace {

// Records what the renderer asks of the layers above it and submits one
// group from the window tree.
class RecordingClient : public enRenderClient {
public:
    bool isGameRunning() override { return game; }
    bool isMapLoaded() override { return map; }
    void updateCamera() override { ++cameraUpdates; }
    void drawWindows() override
    {
        ++windowDraws;
        if (group)
            enEngine::theEngine->pRenderer->apiAddShadingGroup(group, 1, 0);
    }
    enLightSource* getNearestSource(const D3DXVECTOR3&, float* distance) override
    {
        *distance = 1e10f;
        return nullptr;
    }
    bool game = false, map = false;
    int cameraUpdates = 0, windowDraws = 0;
    enShadingGroup* group = nullptr;
};

} // namespace

TEST_F(RendererGL, AFrameMovesTheCameraDrawsTheWindowsAndEmptiesTheQueues)
{
    groups.reserve(2);
    RecordingClient client;
    client.group = &quad(-1, 1, texture(0xFFFF0000), 12);
    enRenderer::Client = &client;
    engine->pMainCamera = new enCamera();
    renderer->renderFrame();
    EXPECT_EQ(client.windowDraws, 1);
    EXPECT_EQ(client.cameraUpdates, 0); // no game
    EXPECT_EQ(engine->pMainCamera->ViewPort.Width, unsigned(SIZE));
    EXPECT_NE(engine->pMainCamera->ProjectionMatrix._11, 1.0f);
    EXPECT_GE(owner->Stats[enDevice::STAT_INDEXED_DRAWS], 1u);
    EXPECT_EQ(renderer->GetQueueCount(8), 0u);

    client.game = client.map = true;
    engine->bUiOnly = 1;
    renderer->renderFrame();
    EXPECT_EQ(client.cameraUpdates, 1);
    EXPECT_EQ(client.windowDraws, 1); // the window tree waits while only the interface shows
    engine->bUiOnly = 0;
    enRenderer::Client = nullptr;
}
