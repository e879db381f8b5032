// The game window as start-up makes it: the 3-D view as its first child
// showing the menu demo battle on the intro planet. Ten seconds of the
// battle must set up its units and report no assertion.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/framework/enTimer.h"
#include "engine/core/gl/ReferenceFrame.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/scene/enPlayer.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGame.h"
#include "support/EngineGL.h"
#include "support/LogCapture.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"
#include "ui/XLocalButton.h"
#include "ui/XWin.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int WINDOW = 256;
const float FRAME = 1.0f / 30.0f;

class DemoGL : public EngineRendererGL {
protected:
    DemoGL()
    {
        windowWidth = WINDOW;
        windowHeight = WINDOW;
    }
    void Prepare() override
    {
        EngineRendererGL::Prepare();
        owner->AttachDirect3D(d3d);
        cwd = std::make_unique<ScopedChdir>(resourcesDir());
        // The text and button tables the main menu reads, as the program
        // loads them at its start.
        XWin::BaseInit();
        XLocalButton::BaseInit();
        engine->pTimer = new enTimer();
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        XWin::Init();
        engine->pSun = new enSceneDescription{};
        engine->bRunning = 1;
        enTransform::InitializeScriptSets();
        engine->pEffectsFactory = new enEffectsFactory();
        engine->pSecondCamera = new enCamera();
        engine->pMainCamera = fixedCamera(D3DXVECTOR3(900, 335, -990), D3DXVECTOR3(446, 70, -387), WINDOW);
        // The settings the program's large preset gives.
        engine->Params.WaterShading = 1;
        engine->Params.UnitsShading = 1;
        engine->Params.DrawShadows = 1;
        engine->Params._3DHitPoints = 1;
        renderer->setShadowsLevel(1, 1);
        std::srand(5);
        enTimer::TimeScale = 1.0f;
        enTimer::m_lastFrameDelta = FRAME;
        enTimer::m_lastFrameTime = 0.0f;
    }
    void CleanUp() override
    {
        if (game)
            game->Invalidate();
        game = nullptr;
        if (X3DViewport* view = X3DViewport::World) {
            X3DViewport::World = nullptr;
            view->Invalidate();
        }
        if (engine) {
            SAFE_DELETE(engine->pEffectsFactory);
            SAFE_RELEASE(engine->pSecondCamera);
            SAFE_DELETE(engine->pFileSystemManager);
            SAFE_DELETE(engine->pSun);
            SAFE_DELETE(engine->pTimer);
        }
        XWin::Finit();
        cwd.reset();
        EngineRendererGL::CleanUp();
    }

    void step(X3DViewport* view)
    {
        enTimer::m_lastFrameTime += FRAME;
        owner->apiBeginScene();
        owner->apiClear();
        view->onDraw();
        renderer->apiDrawScene(0);
    }

    PrefsTestEnv prefs;
    std::unique_ptr<ScopedChdir> cwd;
    XGame* game = nullptr;
};

} // namespace

TEST_F(DemoGL, GameWindowShowsTheDemoBattleOnTheIntroPlanet)
{
    AssertCapture asserts;
    game = new XGame(nullptr);
    EXPECT_EQ(XGame::theGame, game);
    EXPECT_EQ(XGame::ShowReplay, nullptr);
    X3DViewport* view = X3DViewport::World;
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(game->win_list.empty());
    EXPECT_EQ(game->win_list.front().get(), view) << "the view is the first child";
    EXPECT_EQ(view->szMapName, "intro.map");
    ASSERT_NE(view->pPlayer, nullptr);
    for (int i = 0; i < 330; ++i)
        step(view);
    // By eleven seconds the alien transports and their landing party stand.
    for (unsigned long id : {4ul, 5ul, 6ul, 37ul, 38ul})
        EXPECT_NE(view->findNode(id), nullptr) << "unit " << id;
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.size() << " assertions, the first: " << asserts.lines.front();
}

// A unit the demo removes goes before the world queues its shading groups:
// the frame's draw must not sort groups freed with it.
TEST_F(DemoGL, AUnitTheDemoRemovesIsNotQueuedInTheFrameThatRemovesIt)
{
    game = new XGame(nullptr);
    X3DViewport* view = X3DViewport::World;
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->pPlayer, nullptr);
    // The opening pauses skipped, the first transport lands.
    for (int i = 0; i < 30 && !view->findNode(37); ++i) {
        view->pPlayer->WaitTimer = 0.0f;
        step(view);
    }
    ASSERT_NE(view->findNode(37), nullptr);
    view->renderWorld(1);
    const uint32_t withUnit = renderer->GetQueueCount(2);
    renderer->flushScene();

    COMMAND_DATA remove;
    remove.nCommand = enPlayer::REMOVE;
    remove.nExecutor = 37;
    COMMAND_DATA hold;
    hold.nCommand = enPlayer::PLAYER_PAUSE;
    hold.fParam = 100.0f;
    view->pPlayer->PlayQueue.push_front(hold);
    view->pPlayer->PlayQueue.push_front(remove);
    view->pPlayer->WaitTimer = 0.0f;
    enTimer::m_lastFrameTime += FRAME;
    owner->apiBeginScene();
    owner->apiClear();
    view->onDraw();
    EXPECT_EQ(view->findNode(37), nullptr);
    EXPECT_LT(renderer->GetQueueCount(2), withUnit);
    renderer->apiDrawScene(0);
}
