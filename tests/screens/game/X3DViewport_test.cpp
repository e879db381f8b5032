// The 3-D view sets up the terrain and the world tree of the map it shows.

#include <gtest/gtest.h>

#include "engine/core/enMap.h"
#include "engine/core/enWorld.h"
#include "engine/core/enWorldPatch.h"
#include "screens/game/X3DViewport.h"
#include "support/TestSupport.h"

using namespace Windows;

TEST(X3DViewport, LoadingASampleMapSetsUpItsPlanet)
{
    korvane_test::ScopedChdir here(korvane_test::resourcesDir());
    X3DViewport view;
    char name[] = "miravel.map";
    view.Load(name);
    EXPECT_TRUE(view.IsLoaded());
    ASSERT_TRUE(view.pMap);
    EXPECT_GT(view.pMap->GetPatchesAcross(), 0);
    ASSERT_TRUE(view.pWorld);
    EXPECT_TRUE(view.pWorld->getRoot());

    view.Unload();
    EXPECT_FALSE(view.pMap);
    EXPECT_FALSE(view.pWorld);

    // A map without a file is shown without terrain.
    char missing[] = "nowhere.map";
    view.Load(missing);
    EXPECT_TRUE(view.IsLoaded());
    EXPECT_FALSE(view.pMap);
    EXPECT_FALSE(view.pWorld);
}
