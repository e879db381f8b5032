// The view's menu demo battle and editor: made, run by the view's drawing
// and deleted with the mode or the view.

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/effects/enCamera.h"
#include "engine/scene/enEditor.h"
#include "engine/scene/enPlayer.h"
#include "include/enVuzazuProfile.h"
#include "screens/game/X3DViewport.h"
#include "support/PrefsTestEnv.h"

using namespace Windows;

// Follows one demo player through its life: beginMenuDemoMode fills its queue, one
// updateDemoAndEditor call takes a single record off it, and endMenuDemoMode leaves the pointer
// null.
TEST(X3DViewportDemo, ThePlayerRunsFromTheViewsFrameUntilTheModeEnds)
{
    // Declared before the view so that it is destroyed after it: locals go in reverse order.
    enEngine engine;
    X3DViewport view;
    view.beginMenuDemoMode();
    ASSERT_NE(nullptr, view.pPlayer);
    const size_t queued = view.pPlayer->PlayQueue.size();
    EXPECT_GT(queued, 100u);
    enTimer::m_lastFrameDelta = 0.02f;
    view.updateDemoAndEditor(); // the play speed record
    EXPECT_EQ(queued - 1, view.pPlayer->PlayQueue.size());
    view.endMenuDemoMode();
    EXPECT_EQ(nullptr, view.pPlayer);
    view.createPlayer(); // deleted with the view
}

TEST(X3DViewportDemo, ANewEditorReplacesTheOldOne)
{
    enEngine engine;
    X3DViewport view;
    view.createEditor();
    ASSERT_NE(nullptr, view.pEditor);
    // No destroyEditor in between, so createEditor has to cope with an editor that is already
    // there.
    view.createEditor();
    ASSERT_NE(nullptr, view.pEditor);
    view.updateDemoAndEditor(); // an empty catalogue draws nothing
    view.destroyEditor();
    EXPECT_EQ(nullptr, view.pEditor);
}

TEST(X3DViewportDemo, TheMenuDemoShowsTheIntroPlanetWithItsMusicAndPlainUnits)
{
    korvane_test::PrefsTestEnv prefs;
    enEngine engine;
    engine.pSoundController = new enSoundController();
    engine.pMainCamera = new enCamera();
    // Both start at 1, so the 0 seen during the demo and the 1 seen after it must each come from
    // the mode.
    engine.Params.DrawFireArrows = engine.Params.DrawHitpoints = 1;
    X3DViewport view;

    view.beginMenuDemoMode();
    ASSERT_NE(nullptr, view.pPlayer);
    EXPECT_STREQ(view.getCurrentMapName(), "intro.map");
    EXPECT_EQ(engine.Params.DrawFireArrows, 0);
    EXPECT_EQ(engine.Params.DrawHitpoints, 0);
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(engine.pSoundController->getPlayList().size(), 1u);
    EXPECT_STREQ(engine.pSoundController->getPlayList().front().FileName, "intro.ogg");
    EXPECT_EQ(engine.pSoundController->getPlayList().front().Count, 1000000);
    D3DXMATRIX expected;
    D3DXMatrixRotationYawPitchRoll(&expected, -0.645f, 0.338f, 0.0f);
    const D3DXMATRIX& m = engine.pMainCamera->LocalTransform;
    // The third row is the camera's forward axis: cos(0.338) * sin(-0.645) is about -0.567 and
    // -sin(0.338) about -0.332, so it looks towards -x and down.
    EXPECT_NEAR(m._31, expected._31, 1e-5f);
    EXPECT_NEAR(m._32, expected._32, 1e-5f);
    EXPECT_FLOAT_EQ(m._41, 664.0f);
    EXPECT_FLOAT_EQ(m._42, 236.0f);
    EXPECT_FLOAT_EQ(m._43, -617.0f);

    // The game starts: the battle goes and the settings come back.
    view.endMenuDemoMode();
    EXPECT_EQ(nullptr, view.pPlayer);
    EXPECT_FALSE(view.IsLoaded());
    EXPECT_EQ(engine.Params.DrawFireArrows, 1);
    EXPECT_EQ(engine.Params.DrawHitpoints, 1);

    // With the intro turned off neither end of the mode does anything.
    enVuzazuProfile::WriteInt("Misc", "ShowIntro", 0);
    // Clears the map name, so the empty name below shows that no map was loaded.
    view.Unload();
    view.beginMenuDemoMode();
    EXPECT_EQ(nullptr, view.pPlayer);
    EXPECT_STREQ(view.getCurrentMapName(), "");
    // Made by hand: if endMenuDemoMode still acted with the intro off, this player would be gone.
    view.createPlayer();
    view.endMenuDemoMode();
    EXPECT_NE(nullptr, view.pPlayer);

    SAFE_RELEASE(engine.pMainCamera);
    SAFE_DELETE(engine.pSoundController);
}
