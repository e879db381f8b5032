// A turn of the player's side on the western front, as the game screen plays
// it: the scenario set up through SetupGame against the first computer
// player, then a disclosure with a purchase and its set-up, two moves, a
// shot and a unit boarding its transport, each handed to AddToHistory and
// animated by the 3-D view until the scene rests. The last frame is
// compared with a checked-in reference picture; run with
// KORVANE_UPDATE_REFERENCE=1 to write it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/core/framework/enTimer.h"
#include "engine/core/gl/ReferenceFrame.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorld.h"

#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsFactory.h"
#include "game/ai/XAI.h"
#include "game/rules/XCommands_combat.h"
#include "game/rules/XCommands_move.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XGameData.h"
#include "game/rules/XGameMaker.h"
#include "game/rules/XHistory.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "support/EngineGL.h"
#include "ui/XLocalButton.h"
#include "ui/XWin.h"
#include "support/LogCapture.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int WINDOW = 512;
const int SIDE = 128;
const float FRAME = 1.0f / 30.0f;
// Frames one command's animation may take before the scene must rest.
const int MAX_COMMAND_FRAMES = 30 * 20;

std::filesystem::path dataFolder()
{
    return std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data");
}

class TurnGL : public EngineRendererGL {
protected:
    TurnGL()
    {
        windowWidth = WINDOW;
        windowHeight = WINDOW;
    }
    void Prepare() override
    {
        EngineRendererGL::Prepare();
        owner->AttachDirect3D(d3d);
        data = dataFolder();
        cwd = std::make_unique<ScopedChdir>(resourcesDir());
        // The texts and button layouts the panels read.
        XWin::BaseInit();
        XLocalButton::BaseInit();
        engine->pTimer = new enTimer();
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine->pSun = new enSceneDescription{};
        engine->Params.WaterShading = 0;
        engine->Params.DrawFireArrows = 1;      // as a game's settings give
        enTransform::InitializeScriptSets();
        engine->pEffectsFactory = new enEffectsFactory();
        engine->pSecondCamera = new enCamera();
        engine->pMainCamera = new enCamera();
        std::srand(31);
        engine->bRunning = 1;     // a paused engine holds every animation
        enTimer::TimeScale = 1.0f;
        enTimer::m_lastFrameDelta = FRAME;
        enTimer::m_lastFrameTime = 0.0f;
        view = new X3DViewport();
        X3DViewport::World = view;
    }
    void CleanUp() override
    {
        // The rules gave the controller the focus, which holds it.
        XWin::ChangeFocus(nullptr);
        if (game)
            game->Invalidate();     // frees both sides, unloads the map
        game = nullptr;
        if (view) {
            X3DViewport::World = nullptr;
            view->Invalidate();
        }
        view = nullptr;
        if (engine) {
            SAFE_DELETE(engine->pEffectsFactory);
            SAFE_RELEASE(engine->pSecondCamera);
            SAFE_DELETE(engine->pFileSystemManager);
            SAFE_DELETE(engine->pSun);
            SAFE_DELETE(engine->pTimer);
        }
        cwd.reset();
        EngineRendererGL::CleanUp();
    }

    D3DXVECTOR3 hex(int x, int y) const
    {
        D3DXVECTOR3 p;
        view->pMap->LogicToWorld(p, XPOS{x, y});
        return p;
    }

    // One frame of the engine's loop: the clock, the view's world, the queues.
    void step()
    {
        enTimer::m_lastFrameTime += FRAME;
        owner->apiBeginScene();
        owner->apiClear();
        view->renderWorld(1);
        renderer->apiDrawScene(0);
        ++frames;
    }
    // Frames until the view reports no animation; -1 past the bound.
    int settle(int bound = MAX_COMMAND_FRAMES)
    {
        for (int i = 0; i < bound; ++i) {
            if (!view->isAnyAnimationActive())
                return i;
            step();
        }
        return view->isAnyAnimationActive() ? -1 : bound;
    }
    // The player's command, shown, then its animation to the end.
    void play(XBasicCmd* cmd)
    {
        game->AddToHistory(cmd);
        EXPECT_GE(settle(), 0) << "command " << cmd->GetActiveUnit() << " still animates";
    }

    PrefsTestEnv prefs;
    std::filesystem::path data;
    std::unique_ptr<ScopedChdir> cwd;
    X3DViewport* view = nullptr;
    XGameMain* game = nullptr;
    int frames = 0;
};

} // namespace

TEST_F(TurnGL, WesternFrontTurnIsAnimatedToItsEnd)
{
    AssertCapture asserts;
    game = new XGameMain();
    XGameData* human = nullptr;
    XGameData* computer = nullptr;
    char script[] = "scenarios/western_front.scn";
    XGameMaker::CreateGame(human, computer, GT_SCENARIO, script, HUMANS, true, nullptr);
    ASSERT_TRUE(human && computer);
    ASSERT_TRUE(view->pMap) << "the rules showed the scenario's map";
    ASSERT_EQ(game->SetupGame(human, computer), 1);
    ASSERT_NE(dynamic_cast<XAI*>(game->pAI), nullptr);
    ASSERT_GE(settle(), 0);
    // Every unit on the map has its model under its id.
    for (XUnit* u : *human->all_units)
        EXPECT_NE(view->findNode((unsigned long)u->GetID()), nullptr) << u->GetID();

    // Over the human front from the south-east, the landing craft in sight.
    SAFE_RELEASE(engine->pMainCamera);
    const D3DXVECTOR3 at = hex(12, 28);
    engine->pMainCamera = fixedCamera(D3DXVECTOR3(at.x + 40, at.y + 250, at.z - 250), at, WINDOW);

    // Tolmera disclosed, and a light bot bought with its money.
    ASSERT_EQ(human->DiscloseCountry(3), 1);
    play(new XSetupCmd(U_LBOT, 3, 17, 25, GPH_DISCLOSE, -1));
    XUnit* bought = human->GetUnit(XPOS(17, 25));
    ASSERT_NE(bought, nullptr);
    EXPECT_NE(view->findNode((unsigned long)bought->GetID()), nullptr);
    // Two light bots forward, the artillery at the alien bot, a bot aboard.
    play(new XMoveCmd(4097, 14, 30, 13, 29));
    play(new XMoveCmd(4098, 16, 30, 15, 29));
    play(new XFireCmd(2, 4101));
    play(new XLoadCmd(4103, 4104));
    EXPECT_EQ(human->turn_history->GetCommands().size(), 6u);   // with the disclosure
    EXPECT_LT(frames, 5 * MAX_COMMAND_FRAMES);

    D3DXVECTOR3 moved;
    view->findNode(4097)->getWorldPosition(&moved);
    EXPECT_NEAR(moved.x, hex(13, 29).x, 1.0f);
    EXPECT_NEAR(moved.z, hex(13, 29).z, 1.0f);
    EXPECT_EQ(view->findNode(4103), nullptr) << "a unit aboard has no model";
    EXPECT_TRUE(human->GetUnit(4103u)->IsInside());

    step();
    const SmallFrame frame = readSmallFrame(WINDOW, SIDE);
    std::set<uint32_t> colours(frame.pixels.begin(), frame.pixels.end());
    EXPECT_GT(colours.size(), 100u);
    expectMatchesReference(frame, (data / "western_front_turn.png").string());
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}
