// The engine started as the game starts it, on the offscreen video driver
// with the generated data: its window opens, frames run, and a frame reads
// back in the clear colour.

#include <cstdlib>
#include <filesystem>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "Shared/Host/HostApp.h"
#include "engine/core/enDevice.h"
#include "engine/core/enEngine.h"
#include "engine/core/enGUI.h"
#include "engine/core/enResourceManager.h"
#include "engine/core/enSoundController.h"
#include "engine/effects/enEffectsFactory.h"
#include "support/TestSupport.h"

using namespace Windows;

namespace {

// Ends the loop after a few passes.
class CountingGUI : public enGUI {
public:
    int passes = 0;
    void RunGUI() override
    {
        if (++passes == 5)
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

    // The menu music plays through the sound manager (silence on the dummy
    // audio driver) while the frames run.
    engine->pSoundController->PlayMusic(enEffectsFactory::MUSIC_RECORD);
    EXPECT_NE(engine->pSoundController->getCurrentMusic(), nullptr);
    engine->Run();
    EXPECT_EQ(gui.passes, 5);

    engine->pDevice->setClearColor({0.25f, 0.5f, 0.75f, 1.0f});
    engine->pDevice->apiBeginScene();
    engine->pDevice->apiClear();
    unsigned char pixel[4] = {};
    glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[0], 63, 2);
    EXPECT_NEAR(pixel[1], 127, 2);
    EXPECT_NEAR(pixel[2], 191, 2);
    engine->pDevice->GetDevice()->EndScene();

    engine->grCleanup();
    EXPECT_EQ(engine->hWnd, nullptr);
    delete engine;
    enEngine::SetGUI(nullptr);
    Quorvel::Host::HostApp::stopVideo();
}

} // namespace
