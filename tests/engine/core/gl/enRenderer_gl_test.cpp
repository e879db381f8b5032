// Textured quads drawn through the render queues, read back from the window.
#include "RendererGLFixture.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/effects/enCamera.h"

using namespace Windows;
using namespace korvane_test;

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

namespace {

// The fixture's window is 64 x 64.
const int WINDOW = 64;

float depthAt(int x, int y)
{
    float depth = -1;
    glReadPixels(x, WINDOW - 1 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

// A window's picture as the toolkit draws one: a sprite tiled over a rect.
struct Picture {
    explicit Picture(enTexture* t)
    {
        sprite->Initialize(t, nullptr);
        sprite->SetMaterial(12);
    }
    ~Picture() { SAFE_RELEASE(sprite); }
    void draw(float left, float right)
    {
        const enRect r{left, 0, right, float(WINDOW)};
        sprite->Tile(&r);
    }
    enComplexSprite* sprite = new enComplexSprite();
};

} // namespace

// The world is not drawn under a window's opaque picture (the depth there
// is the picture's, not the world's); under a faded picture it shows through,
// and a depth-tested group drawn after a picture is not hidden by it.
TEST_F(RendererGL, TheWorldIsLeftOutOnlyUnderWindowsOpaquePictures)
{
    groups.reserve(4);
    enShadingGroup& world = quad(-1, 1, texture(0xFFFF0000), 2);
    Picture opaque(texture(0xFF00FF00)), faded(texture(0x800000FF));
    renderer->apiAddShadingGroup(&world, 1, 0);
    opaque.draw(0, 32);
    faded.draw(32, 64);
    frame();
    EXPECT_TRUE(near(pixel(16, 32), 0xFF00FF00)) << std::hex << pixel(16, 32);
    EXPECT_TRUE(near(pixel(48, 32), 0xFF800080, 12)) << std::hex << pixel(48, 32);
    const float worldDepth = depthAt(48, 32);
    EXPECT_NEAR(worldDepth, 0.75f, 0.01f);
    EXPECT_LT(depthAt(16, 32), worldDepth - 0.1f);

    // A depth-tested group over the opaque picture, drawn after it.
    enShadingGroup& marker = quad(-1, 0, texture(0xFFFFFF00), 4);
    renderer->apiAddShadingGroup(&world, 1, 0);
    opaque.draw(0, 32);
    renderer->apiAddShadingGroup(&marker, 1, 0);
    frame();
    EXPECT_TRUE(near(pixel(16, 32), 0xFFFFFF00)) << std::hex << pixel(16, 32);
}
