// The engine's one view, and reading the shown map's textures again.

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "screens/game/X3DViewport.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "ui/XWin.h"

using namespace Windows;

TEST(X3DViewportLife, OneViewAtATimeEvenInsideTheGameWindow)
{
    korvane_test::AssertCapture asserts;
    enEngine engine;
    X3DViewport::Initialize();
    X3DViewport* first = X3DViewport::World;
    ASSERT_NE(first, nullptr);
    X3DViewport::Initialize();
    ASSERT_NE(X3DViewport::World, nullptr);

    // The game window keeps the view as a child; ending it takes it out.
    XPtr<XWin> window = new XWin();
    window->Add(X3DViewport::World, true);
    X3DViewport::Uninitialize();
    EXPECT_EQ(X3DViewport::World, nullptr);
    EXPECT_TRUE(window->win_list.empty());
    X3DViewport::Uninitialize();
    EXPECT_TRUE(asserts.lines.empty());
    window->Invalidate();
}

TEST(X3DViewportLife, ReloadReadsTheShownMapAgainAndNothingWithout)
{
    korvane_test::ScopedChdir here(korvane_test::resourcesDir());
    enEngine engine;
    X3DViewport view;
    korvane_test::AssertCapture asserts;
    view.Reload();
    EXPECT_TRUE(asserts.lines.empty()) << "no map: nothing to do";

    char name[] = "miravel.map";
    view.Load(name);
    ASSERT_TRUE(view.pMap);
    korvane_test::LogCapture log;
    view.Reload();
    EXPECT_TRUE(view.pMap->GetLastError().empty());
    EXPECT_FALSE(log.contains("not read again"));

    // A map shown under no name: reported, nothing read.
    view.szMapName.clear();
    view.Reload();
    EXPECT_TRUE(asserts.contains("strlen(getCurrentMapName())"));

    view.Cleanup();
    EXPECT_FALSE(view.IsLoaded());
    EXPECT_EQ(view.pMap, nullptr);
    EXPECT_EQ(view.pWorld, nullptr);
    EXPECT_EQ(view.pLogicMap, nullptr);
}
