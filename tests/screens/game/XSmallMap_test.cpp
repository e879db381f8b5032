// The small map without a device: where a press lands in the world, and
// its highlighted countries across a restore of the country list.

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enCamera.h"
#include "game/rules/XCountry.h"
#include "include/stream.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XSmallMap.h"
#include "support/TestSupport.h"
#include "tests/ui/UIFrames.h"
#include "ui/XScrData.h"

using namespace Windows;

namespace {

// A 400 x 300 terrain without heights under a small map at (100, 50).
class SmallMapClicks : public ::testing::Test {
protected:
    SmallMapClicks()
    {
        terrain = new enMap();
        terrain->nWidth = 40;
        terrain->fHexWidth = 10.0f;
        terrain->nHeight = 60;
        terrain->fHexHeight = 5.0f;
        view.pMap = terrain;
        X3DViewport::World = &view;
        engine.pMainCamera = new enCamera();
        small.rect = {100, 50, 100 + XSmallMap::SIZE, 50 + XSmallMap::SIZE};
    }
    ~SmallMapClicks() override { X3DViewport::World = nullptr; }

    enEngine engine;
    X3DViewport view;
    enMap* terrain;  // the view's
    XSmallMap small;
};

TEST_F(SmallMapClicks, APressBecomesTheWorldPointScaledFromTheWindow)
{
    struct Case {
        XPoint press;
        float x, z;
    };
    const Case cases[] = {
        {{100, 50}, 0.0f, 0.0f},           // top-left: the terrain's origin
        {{228, 178}, 400.0f, -300.0f},     // bottom-right: its far corner
        {{164, 114}, 200.0f, -150.0f},     // the middle
        {{132, 50}, 100.0f, 0.0f},         // a quarter across the top edge
    };
    for (const Case& c : cases) {
        D3DXVECTOR3 p;
        ASSERT_TRUE(small.ScreenToWorld(c.press, terrain, &p)) << c.press.x << "," << c.press.y;
        EXPECT_FLOAT_EQ(p.x, c.x) << c.press.x << "," << c.press.y;
        EXPECT_FLOAT_EQ(p.z, c.z) << c.press.x << "," << c.press.y;
        EXPECT_FLOAT_EQ(p.y, terrain->getLandLevel(c.x, c.z));
    }
}

TEST_F(SmallMapClicks, APressWithoutTerrainOrCameraChangesNothing)
{
    D3DXVECTOR3 p{7, 7, 7};
    EXPECT_FALSE(small.ScreenToWorld({100, 50}, nullptr, &p));
    EXPECT_FLOAT_EQ(p.x, 7.0f);
    XSmallMap empty;  // before Init: no size
    EXPECT_FALSE(empty.ScreenToWorld({0, 0}, terrain, &p));

    XPoint press{110, 60};
    EXPECT_EQ(small.onLeftButtonDown(&press), 0);
    X3DViewport::World = nullptr;
    EXPECT_EQ(small.onLeftButtonDown(&press), 0);
    XPoint delta{1, 1};
    EXPECT_EQ(small.onMouseWheel(&press), 0);
    EXPECT_EQ(small.onMouseMove(&press, &delta), 0);
}

// Countries 2, 5 and 9 in a list that an undo restores from a snapshot.
TEST(SmallMapHighlight, CountriesAreFoundByIdAfterTheListIsRestored)
{
    XCountryList list;
    for (int id : {2, 5, 9})
        ASSERT_TRUE(list.SetCountry(id, new XCountry()));
    XMemoryStream snapshot;
    ASSERT_TRUE(list.Store(&snapshot));

    XSmallMap small;
    small.HighlightCountries(myList<XCountry*>{list[9], nullptr, list[2]});
    EXPECT_EQ(small.lstHighlightedIds, (myList<unsigned>{9, 2}));
    EXPECT_EQ(small.HighlightedIn(&list), (myList<XCountry*>{list[9], list[2]}));

    // The restore deletes the countries and makes new ones.
    snapshot.Seek(0, SM_BEGIN);
    ASSERT_TRUE(list.Restore(&snapshot));
    EXPECT_EQ(small.HighlightedIn(&list), (myList<XCountry*>{list[9], list[2]}));

    // A highlighted country the list no longer holds is skipped.
    ASSERT_TRUE(list.SetCountry(9, nullptr) || list[9] == nullptr);
    EXPECT_EQ(small.HighlightedIn(&list), (myList<XCountry*>{list[2]}));
    EXPECT_TRUE(small.HighlightedIn(nullptr).empty());

    small.HighlightCountries(myList<XCountry*>());
    EXPECT_TRUE(small.HighlightedIn(&list).empty());
}

// Without a device, a game or a map nothing is painted; Init sizes the
// window and a map that cannot be opened leaves none.
TEST(SmallMapDrawing, NothingIsPaintedWithoutAMapOrAGame)
{
    korvane_test::ScopedChdir cd(korvane_test::resourcesDir());
    enEngine engine;
    XSmallMap small;
    XSmallMap::disable = 1;
    EXPECT_EQ(small.onDraw(), 0);  // no map yet
    char name[] = "miravel.map";
    small.Init(name);
    ASSERT_NE(small.pMap, nullptr);
    EXPECT_EQ(small.rect.right - small.rect.left, XSmallMap::SIZE);
    EXPECT_EQ(small.rect.bottom - small.rect.top, XSmallMap::SIZE);
    EXPECT_EQ(small.onDraw(), 0);  // no game
    {
        XGameMain main;
        EXPECT_EQ(small.onDraw(), 0);  // a game without data or renderer
    }
    char missing[] = "no_such.map";
    small.Init(missing);
    EXPECT_EQ(small.pMap, nullptr);
    XSmallMap::disable = 0;
}

using SmallMapLayout = korvane_test::UIFrames;

// The layout texts place the window from the screen's top-right corner and
// the frame around the map.
TEST_F(SmallMapLayout, PlacedFromTheScreensRightEdgeByTheLayoutTexts)
{
    XSmallMap* small = new XSmallMap();
    EXPECT_NE(small->pFrame, nullptr);
    EXPECT_EQ(small->nFrameDx, -4);
    EXPECT_EQ(small->nFrameDy, -4);
    char name[] = "miravel.map";
    small->Init(name);
    small->bBordersChanged = 0;
    small->onResize();
    EXPECT_EQ(small->rect.left, 800 - 132);
    EXPECT_EQ(small->rect.top, 4);
    EXPECT_EQ(small->rect.right - small->rect.left, XSmallMap::SIZE);
    EXPECT_EQ(small->bBordersChanged, 1);
    XScrData::SetResolution(1024, 768);
    small->onResize();
    EXPECT_EQ(small->rect.left, 1024 - 132);
    XScrData::SetResolution(800, 600);
    small->Invalidate();
}

} // namespace
