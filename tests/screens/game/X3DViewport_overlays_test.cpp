// What the 3-D view lays over the planet: borders and territory markers of
// a real game's countries, the movement highlight, the briefings' arrows
// and flashing borders, the surf along the coasts and the forest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <vector>

#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/effects/enInterpolator.h"
#include "engine/effects/enSimpleEffectsContainerData.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XSmallMap.h"
#include "support/ScriptSide.h"
#include "support/TestSupport.h"

using namespace Windows;
using korvane_test::resourcesDir;
using korvane_test::ScopedChdir;

namespace {

// Runs CutCoast on a straight line whose points have x = 1, 2, 3 and so on, and returns each piece
// as the list of its x values. A point's number is its place in the line, so a point shared by two
// pieces appears as the last number of one and the first number of the next.
std::vector<std::vector<int>> Cut(int points)
{
    enPolyline line;
    for (int i = 1; i <= points; ++i)
        line.emplace_back(float(i), 0.0f, 0.0f);
    std::vector<std::vector<int>> out;
    for (const enPolyline& piece : X3DViewport::CutCoast(line)) {
        out.emplace_back();
        for (const D3DXVECTOR3& p : piece)
            out.back().push_back(int(p.x));
    }
    return out;
}

// Both ends are included, so Range(5, 9) has five numbers, the length of one cut piece.
std::vector<int> Range(int from, int to)
{
    std::vector<int> r;
    for (int i = from; i <= to; ++i)
        r.push_back(i);
    return r;
}

// A headless engine with the resource packs and the effects factory, in the
// resources folder, and a game screen whose view is the one view.
class Overlays : public ::testing::Test {
protected:
    Overlays() : here(resourcesDir())
    {
        engine.pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine.pResourceManager = new enResourceManager();
        engine.pEffectsFactory = new enEffectsFactory();
        engine.pSun = new enSceneDescription{};
        engine.pMainCamera = new enCamera();
        X3DViewport::World = &view;
        ownSmallMap = main.pSmallMap; // the screen's own, freed with it
        main.pSmallMap = &small;
    }
    ~Overlays() override
    {
        // This body runs before the members are destroyed, so the view drops its world while the
        // effects factory and the resource manager still exist.
        view.Unload();
        X3DViewport::World = nullptr;
        // `main` is declared after `small` and is destroyed before it. It must have its own panel
        // back by then, or it would be left holding the address of a fixture member that is not
        // its to free.
        main.pSmallMap = ownSmallMap;
        SAFE_RELEASE(engine.pMainCamera);
        SAFE_DELETE(engine.pEffectsFactory);
        SAFE_DELETE(engine.pResourceManager);
        SAFE_DELETE(engine.pFileSystemManager);
    }

    // The human side of the drill on "miravel.map": the rules load the map
    // into the view and hand it their map and countries.
    std::unique_ptr<XGameData> Play()
    {
        return korvane_test::ScriptSide("scenarios/train/miravel_drill.scn", 0, GT_SCENARIO, PT_HUMAN, 0, nullptr,
                                        false);
    }

    // Effects live in two places: the tree of patches under the root and the world's separate list
    // of outer objects. findEffects starts at the root, so the outer objects are walked by hand
    // and added to the same list. The cast passes over outer objects that are not effects and so
    // have no nEffectType.
    size_t CountOfType(int type) const
    {
        std::list<enTransform*> found;
        view.pWorld->getRoot()->findEffects(&found, type);
        for (enTransform* t : view.pWorld->getOuterObjects())
            if (auto* e = dynamic_cast<enEffect*>(t); e && e->nEffectType == type)
                found.push_back(t);
        return found.size();
    }

    // Members are built in the order they are declared. Keeping this one first means the folder
    // has changed before the engine, the view and the screen are built, and it is changed back
    // only after they are gone.
    ScopedChdir here;
    enEngine engine;
    X3DViewport view;
    XSmallMap small;
    XGameMain main;
    XSmallMap* ownSmallMap = nullptr;
};

} // namespace

// A piece of five points is cut off while at least nine points remain, and its last point starts
// the rest, so each cut uses up four. With 17 points the rest goes 17, 13, 9, 5, which gives four
// pieces. With 12 it goes 12, 8 and stops, so the last piece keeps eight points. The last piece of
// a cut line therefore has five to eight points.
TEST(ViewSurf, CoastLinesAreCutInPiecesOfFiveSharingTheirEnds)
{
    EXPECT_EQ(Cut(12), (std::vector<std::vector<int>>{Range(1, 5), Range(5, 12)}));
    EXPECT_EQ(Cut(9), (std::vector<std::vector<int>>{Range(1, 5), Range(5, 9)}));
    EXPECT_EQ(Cut(8), (std::vector<std::vector<int>>{Range(1, 8)}));
    EXPECT_EQ(Cut(16), (std::vector<std::vector<int>>{Range(1, 5), Range(5, 9), Range(9, 16)}));
    EXPECT_EQ(Cut(17), (std::vector<std::vector<int>>{Range(1, 5), Range(5, 9), Range(9, 13), Range(13, 17)}));
    EXPECT_EQ(Cut(2), (std::vector<std::vector<int>>{Range(1, 2)}));
    // One point makes no segment, so the result is no piece at all, not a piece with one point.
    EXPECT_TRUE(Cut(1).empty());
    EXPECT_TRUE(Cut(0).empty());
}

TEST_F(Overlays, EachCountryGetsABorderAndAHiddenTerritoryMarker)
{
    auto side = Play();
    ASSERT_TRUE(side->IsValid());
    ASSERT_TRUE(view.pWorld);
    int countries = 0, borders = 0;
    // Ids start at 1, and a country's nodes are found under a fixed base plus its id. The loop
    // runs over the unused ids too, to show that an empty slot in the country list leaves no node
    // behind.
    for (int id = 1; id <= X3DViewport::MAX_COUNTRY; ++id) {
        SCOPED_TRACE(id);
        XCountry* country = (*side->country_list)[id];
        enTransform* border = view.findNode(X3DViewport::BORDER_UID + id);
        enTransform* marker = view.findNode(X3DViewport::TERRITORY_UID + id);
        if (!country) {
            EXPECT_FALSE(border);
            EXPECT_FALSE(marker);
            continue;
        }
        ++countries;
        borders += border ? 1 : 0;
        if (border) {
            EXPECT_EQ(border->ShadingGroup.Material, 17);
        }
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->ShadingGroup.Material, 17);
        // Only bit 0 of nFlags is compared. It is the bit that SetTerritoryMarkerVisibility sets
        // and clears, and other flags may have other values.
        EXPECT_EQ(marker->nFlags & 1ul, 0ul) << "markers start hidden";
        view.SetTerritoryMarkerVisibility(id, 1);
        EXPECT_EQ(marker->nFlags & 1ul, 1ul);
        view.SetTerritoryMarkerVisibility(id, 0);
        EXPECT_EQ(marker->nFlags & 1ul, 0ul);
    }
    // A country whose border has fewer than two points has none.
    EXPECT_GT(countries, 1);
    EXPECT_GT(borders, 0);

    // A colour change reaches the small map, with or without a border.
    small.bBordersChanged = 0;
    view.BorderColorChanged(1, RED, NONE);
    EXPECT_EQ(small.bBordersChanged, 1);
    // Cleared again, so that the next check cannot pass on the 1 left by BorderColorChanged.
    small.bBordersChanged = 0;
    view.ChangeTerritoryColor(X3DViewport::MAX_COUNTRY, GREEN, NONE);
    EXPECT_EQ(small.bBordersChanged, 1);
    // No check follows: the call with the highest id only has to return, whether or not that
    // country exists.
    view.SetTerritoryMarkerVisibility(X3DViewport::MAX_COUNTRY, 1);

    // The surf went on the coasts: three strips a piece, and the coast
    // lines are spent.
    const size_t surf = CountOfType(X3DViewport::SURF_TYPE);
    // Needed beside the next check, since 0 % 3 is 0 and a world without surf would pass that one.
    EXPECT_GT(surf, 0u);
    EXPECT_EQ(surf % 3, 0u);
    EXPECT_TRUE(view.pMap->lstSeaCoast.empty());
}

TEST_F(Overlays, ABorderFlashesUntilItIsToldToStop)
{
    auto side = Play();
    ASSERT_TRUE(side->IsValid());
    enTransform* border = view.findNode(X3DViewport::BORDER_UID + 1);
    ASSERT_TRUE(border);
    view.animateBorder(1, 1);
    // The interpolators hang on the border node itself, so the test can step them by hand in fixed
    // steps without a frame loop. Red is 0 after the first 0.2 and green is 1 after the second.
    EXPECT_EQ(border->lstInterpolators.size(), 3u);
    for (enInterpolator& i : border->lstInterpolators)
        i.apiUpdate(0.2f);
    EXPECT_FLOAT_EQ(border->ShadingGroup.MaterialColors.Emissive.r, 0.0f);
    for (enInterpolator& i : border->lstInterpolators)
        i.apiUpdate(0.2f);
    EXPECT_FLOAT_EQ(border->ShadingGroup.MaterialColors.Emissive.g, 1.0f);
    // The first argument turns the flashing on or off and the second is the country id. Stopping
    // removes the interpolators from the node; it does not just pause them.
    view.animateBorder(0, 1);
    EXPECT_TRUE(border->lstInterpolators.empty());
    view.animateBorder(1, 200);     // no such border: nothing
}

TEST_F(Overlays, HighlightsAddUpUntilClearedWithAnEmptyList)
{
    char name[] = "miravel.map";
    view.Load(name);
    ASSERT_TRUE(view.pWorld);
    std::list<enSimpleEffectsContainerData> hexes(2);
    view.pMap->LogicToWorld(hexes.front().Position, XPOS(4, 4));
    view.pMap->LogicToWorld(hexes.back().Position, XPOS(4, 6));
    view.setMoveHighLight(&hexes);
    view.setMoveHighLight(&hexes);
    // Two calls with the same two hexes leave two effects; one effect per hex and call would have
    // made four.
    EXPECT_EQ(CountOfType(X3DViewport::MOVE_HIGHLIGHT_TYPE), 2u);
    std::list<enTransform*> found;
    view.pWorld->getRoot()->findEffects(&found, X3DViewport::MOVE_HIGHLIGHT_TYPE);
    for (enTransform* t : found) {
        EXPECT_EQ(t->nFlags & 1ul, 1ul);
        // With full emissive red and no diffuse red, the red of the highlight does not depend on
        // the sun.
        EXPECT_FLOAT_EQ(t->ShadingGroup.MaterialColors.Emissive.r, 1.0f);
        EXPECT_FLOAT_EQ(t->ShadingGroup.MaterialColors.Diffuse.r, 0.0f);
    }
    const std::list<enSimpleEffectsContainerData> none;
    // An empty list is the request to clear, and it removes what both earlier calls left.
    view.setMoveHighLight(&none);
    EXPECT_EQ(CountOfType(X3DViewport::MOVE_HIGHLIGHT_TYPE), 0u);
}

TEST_F(Overlays, StrategicArrowsGlowInTheirColourOverTwoHundredFiftySix)
{
    char name[] = "miravel.map";
    view.Load(name);
    ASSERT_TRUE(view.pWorld);
    const D3DXVECTOR3 points[2] = {{100.0f, 20.0f, -100.0f}, {300.0f, 20.0f, -200.0f}};
    view.addStrategicArrow(points, 1.0f, 0xFFFFFF, 5001);
    enTransform* arrow = view.findNode(5001);
    ASSERT_TRUE(arrow);
    // The colour is packed as 0xRRGGBB and each byte is divided by 256, not 255. A full byte
    // therefore gives 255 / 256, just under 1, and 0x80 = 128 gives exactly 0.5.
    EXPECT_FLOAT_EQ(arrow->ShadingGroup.MaterialColors.Emissive.r, 255.0f / 256.0f);
    EXPECT_FLOAT_EQ(arrow->ShadingGroup.MaterialColors.Emissive.b, 255.0f / 256.0f);
    view.addStrategicArrow(points, 1.0f, 0x800000, 5002);
    ASSERT_TRUE(view.findNode(5002));
    EXPECT_FLOAT_EQ(view.findNode(5002)->ShadingGroup.MaterialColors.Emissive.r, 0.5f);
    EXPECT_FLOAT_EQ(view.findNode(5002)->ShadingGroup.MaterialColors.Emissive.g, 0.0f);
    // The last argument of addStrategicArrow is the node's id, and removal goes by that same id.
    view.removeEffect(5001);
    EXPECT_FALSE(view.findNode(5001));
}

TEST_F(Overlays, ForestSkipsTheTwoReservedTypes)
{
    char name[] = "miravel.map";
    view.Load(name);
    ASSERT_TRUE(view.pMap && view.pWorld);
    // Three records at one place: the two reserved types and one the
    // factory makes.
    const int kind = X3DViewport::SKY_EFFECT_TYPE;
    std::vector<enEffectPersistentInstance> records(3);
    records[0].EffectType = 319;
    records[1].EffectType = 320;
    records[2].EffectType = kind;
    for (enEffectPersistentInstance& r : records)
        view.pMap->LogicToWorld(r.Position, XPOS(4, 4));
    view.pMap->Forest = records;
    // The order matters. Load has already put a sky of this same type into its world, so a new
    // world is built before the forest is added. Without this step the count below would include
    // that sky as well as the one forest record.
    view.InitializePatchedWorld();
    view.InitializeForest();
    EXPECT_EQ(CountOfType(kind), 1u) << "the sky was dropped with the old world";
    EXPECT_EQ(CountOfType(319), 0u);
    EXPECT_EQ(CountOfType(320), 0u);
}
