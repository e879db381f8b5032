// The engine started as the game starts it, on the offscreen video driver
// with the generated data: its window opens, frames run, a frame reads back
// in the clear colour, and a rendered frame shows a sprite and the overlay's
// text.

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "Shared/Host/HostApp.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/effects/enCamera.h"
#include "engine/core/framework/enGUI.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enEffectsFactory.h"
#include "include/helpers.h"
#include "include/enVuzazuProfile.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"
#include "tools/texgen/TexGen.h"

using namespace Windows;

// The GL driver synchronises its threads in ways ThreadSanitizer does not
// see; the sound's threads (the audio callback, the streaming thread) are
// checked here with the game thread.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:_dri.so\nrace:libgallium\nrace:libEGL_mesa\nrace:libGLX_mesa\n"
           "race:libglapi\nrace:libLLVM\nmutex:_dri.so\n";
}

namespace {

// Ends the loop after a few passes.
class CountingGUI : public enGUI {
public:
    int passes = 0;
    void RunGUI() override
    {
        if (++passes == 20)
            enEngine::theEngine->quitRequested();
    }
    void RunIdle() override {}
    void onChangeResolution(int, int) override {}
    enGUIWindow* HitRoot() override { return nullptr; }
    enGUIWindow* GetTopWindow(enGUIWindow*, POINT) override { return nullptr; }
    enGUIWindow* GetCaptured() override { return nullptr; }
    void SetCaptured(enGUIWindow*) override {}
    enGUIWindow* GetFocused() override { return nullptr; }
    void SetFocused(enGUIWindow*) override {}
    enGUIWindow* GetLastTop() override { return nullptr; }
    void SetLastTop(enGUIWindow*) override {}
};

// The window tree of the test: one sprite.
class SpriteClient : public enRenderClient {
public:
    bool isGameRunning() override { return false; }
    bool isMapLoaded() override { return false; }
    void updateCamera() override {}
    void drawWindows() override { sprite->Draw(100, 200); }
    enLightSource* getNearestSource(const D3DXVECTOR3&, float* distance) override
    {
        *distance = 1e10f;
        return nullptr;
    }
    enComplexSprite* sprite = nullptr;
};

uint32_t readPixel(int x, int y)
{
    unsigned char p[4] = {};
    glReadPixels(x, 599 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// A rendered frame: the sprite where the window tree put it and the frame
// rate line of the overlay in green at its corner.
void checkRenderedFrame(enEngine* engine)
{
    const texgen::Bytes file = texgen::bmp(32, 32, 24, [](int, int, int, int, int) { return 0xFFFF0000u; });
    void* data = const_cast<uint8_t*>(file.data());
    enTexture* picture = nullptr;
    ASSERT_EQ(engine->pResourceManager->CreateResourceTextureFromMemory(&picture, EN_TEXTURE_TYPE_SPRITE, &data,
                                                                        (unsigned long)file.size(), true),
              0);
    SpriteClient client;
    client.sprite = new enComplexSprite();
    ASSERT_EQ(client.sprite->Initialize(picture, nullptr), 0);
    client.sprite->SetMaterial(12);
    enRenderer::Client = &client;
    engine->bShowFps = 1;
    engine->pDevice->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    engine->Render();
    enRenderer::Client = nullptr;
    EXPECT_EQ(readPixel(116, 216), 0xFF0000u);
    EXPECT_EQ(readPixel(90, 216), 0u);
    int green = 0;
    for (int y = 10; y < 22; ++y)
        for (int x = 10; x < 30; ++x)
            green += (readPixel(x, y) & 0x00FF00) > 0x008000;
    EXPECT_GT(green, 4);
    SAFE_RELEASE(client.sprite);
    SAFE_RELEASE(picture);
}

TEST(EngineFrame, StartsWithTheGeneratedDataRunsFramesAndClears)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    if (!Quorvel::Host::HostApp::startVideo(&error))
        GTEST_SKIP() << "no video: " << error;
    korvane_test::TempDir dir;
    std::filesystem::create_directory_symlink(korvane_test::resourcesDir() + "/data", dir.file("data"));
    korvane_test::ScopedChdir inDir(dir.path());

    CountingGUI gui;
    enEngine::SetGUI(&gui);
    auto* engine = new enEngine();
    ASSERT_EQ(engine->Initialize(), 0);
    ASSERT_NE(engine->pDevice->GetDevice(), nullptr);
    EXPECT_EQ(engine->b3DReady, 1);
    EXPECT_EQ(engine->pDevice->GetBackBufferDesc().Width, 800u);
    EXPECT_EQ(engine->pDevice->GetBackBufferDesc().Height, 600u);
    // The cursor picture came from the generated data.
    EXPECT_NE(engine->pResourceManager->GetNamedCount(), 0u);
    // The main camera takes the settings' camera limits and the device's
    // view port; the second camera keeps its own limits.
    EXPECT_EQ(engine->pMainCamera->MinLandClearance, 100.0f);
    EXPECT_EQ(engine->pMainCamera->MaxHeight, 900.0f);
    EXPECT_EQ(engine->pMainCamera->MinPitch, 0.35f);
    EXPECT_EQ(engine->pMainCamera->MaxPitch, 1.5f);
    EXPECT_EQ(engine->pMainCamera->ViewPort.Width, 800u);
    EXPECT_EQ(engine->pSecondCamera->MinLandClearance, 70.0f);
    EXPECT_EQ(engine->pSecondCamera->MaxPitch, 1.3f);

    // The menu music plays through the sound manager (silence on the dummy
    // audio driver) while the frames run. With nothing to draw the loop
    // waits for the display's refresh: no faster than the display shows
    // frames (the first pass does not wait).
    engine->pSoundController->PlayMusic(enEffectsFactory::MUSIC_RECORD);
    EXPECT_NE(engine->pSoundController->getCurrentMusic(), nullptr);
    const double period = engine->MinimumFrameTime();
    EXPECT_GE(period, 1.0 / 1000);
    EXPECT_LE(period, 1.0 / 24);
    const auto start = std::chrono::steady_clock::now();
    engine->Run();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(gui.passes, 20);
    EXPECT_GE(took, 19 * period * 0.9);

    engine->pDevice->setClearColor({0.25f, 0.5f, 0.75f, 1.0f});
    engine->pDevice->apiBeginScene();
    engine->pDevice->apiClear();
    unsigned char pixel[4] = {};
    glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[0], 63, 2);
    EXPECT_NEAR(pixel[1], 127, 2);
    EXPECT_NEAR(pixel[2], 191, 2);
    engine->pDevice->GetDevice()->EndScene();
    checkRenderedFrame(engine);

    engine->grCleanup();
    EXPECT_EQ(engine->hWnd, nullptr);
    delete engine;
    enEngine::SetGUI(nullptr);
    Quorvel::Host::HostApp::stopVideo();
}

// A later start reads the stored settings, which hold no camera limits:
// the main camera still takes those of the stored camera choice (not a
// camera stuck edge-on at sea level).
TEST(EngineFrame, ALaterStartGivesTheCameraItsLimits)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    if (!Quorvel::Host::HostApp::startVideo(&error))
        GTEST_SKIP() << "no video: " << error;
    korvane_test::PrefsTestEnv prefs;
    enVuzazuProfile::WriteInt("Graphix", "AutoDetectSettings", 0);
    enVuzazuProfile::WriteInt("Graphix", "FixedCamera", 1);
    enVuzazuProfile::WriteInt("Graphix", "FullScreen", 0);
    korvane_test::TempDir dir;
    std::filesystem::create_directory_symlink(korvane_test::resourcesDir() + "/data", dir.file("data"));
    korvane_test::ScopedChdir inDir(dir.path());

    CountingGUI gui;
    enEngine::SetGUI(&gui);
    auto* engine = new enEngine();
    ASSERT_EQ(engine->Initialize(), 0);
    EXPECT_EQ(engine->pMainCamera->MinLandClearance, 100.0f);
    EXPECT_EQ(engine->pMainCamera->MaxHeight, 450.0f);
    EXPECT_EQ(engine->pMainCamera->MinPitch, 0.96f);
    EXPECT_EQ(engine->pMainCamera->MaxPitch, 1.5f);
    engine->grCleanup();
    delete engine;
    enEngine::SetGUI(nullptr);
    Quorvel::Host::HostApp::stopVideo();
}

} // namespace
