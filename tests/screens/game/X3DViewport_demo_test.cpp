// The view's menu demo battle and editor: made, run by the view's drawing
// and deleted with the mode or the view.

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/scene/enEditor.h"
#include "engine/scene/enPlayer.h"
#include "screens/game/X3DViewport.h"

using namespace Windows;

TEST(X3DViewportDemo, ThePlayerRunsFromTheViewsFrameUntilTheModeEnds)
{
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
    view.createEditor();
    ASSERT_NE(nullptr, view.pEditor);
    view.updateDemoAndEditor(); // an empty catalogue draws nothing
    view.destroyEditor();
    EXPECT_EQ(nullptr, view.pEditor);
}
