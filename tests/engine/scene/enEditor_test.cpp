// The effects editor: its catalogue, the vegetation records (big-endian)
// saved and loaded through the world tree with their file errors reported,
// and the forest planter on a fake map, small maps included.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/scene/enEditor.h"
#include "game/rules/XLogicMap.h"
#include "support/EngineTestValues.h"
#include "support/LogCapture.h"
#include "support/LogicMapTestMaps.h"
#include "support/TestSupport.h"
#include "SceneTestNodes.h"

using namespace Windows;

namespace {

// Drives the effects editor and its static planner from two fixtures. This one builds an engine, a
// scene world and an editor inside a temporary working folder. Its tests register types first,
// then place, save, clear and load, judging the outcome by which nodes the world tree gives back.
// The record tests need no fixture, since the read and write functions are static. The planner
// tests feed a fake logic map and terrain map to a function driven by the C random generator, so
// they seed it before comparing plans.
class Editor : public ::testing::Test {
protected:
    // Members are built before this body runs, so the editor is constructed before the factory is
    // set here.
    Editor() { engine.pEffectsFactory = new enEffectsFactory(); }
    ~Editor() override
    {
        editor.reset();
        // The banks are static and outlive the fixture; uncleared, they would carry one test's
        // entries into the next.
        enEditor::leftBank.clear();
        enEditor::rightBank.clear();
    }

    // The filed nodes of a type.
    std::list<enTransform*> placed(EN_EFFECT_TYPE type)
    {
        std::list<enTransform*> out;
        scene.world.getRoot()->findEffects(&out, type);
        return out;
    }

    // Returns null when the editor places nothing, so callers assert on the result.
    enEffect* placeAt(EN_EFFECT_TYPE type, float x, float z)
    {
        enEffect* e = editor->PlaceCurrentEffect(type);
        if (e) {
            e->setLocalPosition(x, 0.0f, z);
            // The node was placed before it got this position, so it has to be filed again where
            // it now stands.
            e->relocateInWorldTreeIfNeeded();
        }
        return e;
    }

    korvane_test::TempDir folder;
    // Declared after the folder whose path it takes, and so destroyed before it. The tests'
    // relative file names resolve in that folder.
    korvane_test::ScopedChdir cwd{folder.path()};
    enEngine engine;
    scene_test::SceneWorld scene;
    // Last member: built after the engine and scene, destroyed before them.
    std::unique_ptr<enEditor> editor = std::make_unique<enEditor>();
};

} // namespace

TEST(VegetationRecord, EveryFieldIsWrittenMostSignificantByteFirst)
{
    unsigned char record[enEditor::VEGETATION_RECORD_SIZE];
    // A non-zero fill exposes bytes the writer skips; the tail beyond the head must come out as
    // zeros.
    std::memset(record, 0xAB, sizeof(record));
    enEditor::writeVegetationRecord(record, 305, D3DXVECTOR3(1.0f, 2.0f, -3.0f), D3DXVECTOR3(0, 0, 1));
    // The head is 28 bytes: 4 of type, 12 of position, 12 of forward. 0x0131 is 256 + 49 = 305.
    const unsigned char head[] = {0x00, 0x00, 0x01, 0x31,  // 305
                                  0x3F, 0x80, 0x00, 0x00,  // 1.0
                                  0x40, 0x00, 0x00, 0x00,  // 2.0
                                  0xC0, 0x40, 0x00, 0x00,  // -3.0
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                  0x3F, 0x80, 0x00, 0x00}; // forward (0, 0, 1)
    EXPECT_EQ(0, std::memcmp(head, record, sizeof(head)));
    for (size_t i = sizeof(head); i < sizeof(record); ++i)
        ASSERT_EQ(0, record[i]) << i;

    EN_EFFECT_TYPE type = 0;
    D3DXVECTOR3 p;
    ASSERT_TRUE(enEditor::readVegetationRecord(record, sizeof(record), &type, &p));
    EXPECT_EQ(305, type);
    EXPECT_EQ(D3DXVECTOR3(1.0f, 2.0f, -3.0f), p);
    // One byte short of a whole record must be refused.
    EXPECT_FALSE(enEditor::readVegetationRecord(record, sizeof(record) - 1, &type, &p));
}

TEST_F(Editor, TheCatalogueWrapsBothWays)
{
    // Leaves the order 1003, 1002, 1001. Stepping back from the first wraps to 1001, and stepping
    // on from there wraps to 1003.
    for (EN_EFFECT_TYPE type : {1001, 1002, 1003})
        editor->registerEffect(type, DUMMY);
    ASSERT_EQ(3u, editor->Entries.size());
    EXPECT_EQ(1003, editor->Current->Type); // the newest first, selected
    EXPECT_EQ(0.1f, editor->Current->Preview->ShadingGroup.Extra[0]);
    EXPECT_TRUE(editor->isEffectRegistered(1002));
    // DUMMY was only the second argument, which does not make it a catalogue type.
    EXPECT_FALSE(editor->isEffectRegistered(DUMMY));
    editor->setPrevEffect();
    EXPECT_EQ(1001, editor->Current->Type);
    editor->setNextEffect();
    EXPECT_EQ(1003, editor->Current->Type);
    editor->setNextEffect();
    EXPECT_EQ(1002, editor->Current->Type);
}

TEST_F(Editor, VegetationIsSavedClearedAndLoadedAgain)
{
    editor->registerEffect(DUMMY, DUMMY);
    ASSERT_NE(nullptr, placeAt(DUMMY, 100.0f, -80.0f));
    ASSERT_NE(nullptr, placeAt(DUMMY, 300.0f, -150.0f));
    ASSERT_EQ(2u, placed(DUMMY).size());

    ASSERT_EQ(0, editor->saveVegetation("forest.veg"));
    // Append mode keeps the saved records and adds a 16-byte tail, too short for a record.
    FILE* f = std::fopen("forest.veg", "ab");
    ASSERT_NE(nullptr, f);
    std::fputs("a partial record", f); // ignored when loading
    std::fclose(f);

    // Empties the tree so that the nodes found below can only come from the file.
    editor->clearForest();
    EXPECT_TRUE(placed(DUMMY).empty());
    ASSERT_EQ(0, editor->loadVegetation("forest.veg"));
    std::set<std::pair<float, float>> spots;
    for (enTransform* node : placed(DUMMY)) {
        D3DXVECTOR3 p;
        node->getWorldPosition(&p);
        spots.insert({p.x, p.z});
    }
    EXPECT_EQ((std::set<std::pair<float, float>>{{100.0f, -80.0f}, {300.0f, -150.0f}}), spots);
}

TEST_F(Editor, FilesThatCannotBeOpenedAreReported)
{
    korvane_test::LogCapture log("Editor");
    EXPECT_EQ(-1, editor->loadVegetation("missing.veg"));
    EXPECT_EQ(-1, editor->saveVegetation("no/such/folder/forest.veg"));
    EXPECT_EQ(2u, log.lines.size());
    EXPECT_TRUE(log.contains("missing.veg"));
    EXPECT_TRUE(log.contains("no/such/folder/forest.veg"));
}

namespace {

// A fake logic map of 16 x 20 hexes: forest (6) in the west, taiga (8) in
// the east, plain land between; and a terrain map of 60 x 40 per hex.
class ForestPlanter : public ::testing::Test {
protected:
    ForestPlanter()
    {
        // Columns 0 to 4 are forest, 5 to 10 plain and 11 to 15 taiga.
        const std::string bytes = korvane_test::logicMapBytes(
            16, 20, [](int x, int) { return x < 5 ? 6 : x > 10 ? 8 : 3; }, [](int, int) { return 1; });
        // Fatal assertions cannot be used in a constructor, so the result is kept for each test to
        // assert.
        loaded = korvane_test::loadBytes(logic, bytes);
        terrain.nWidth = 16;
        terrain.nHeight = 20;
        terrain.fHexWidth = 60.0f;
        terrain.fHexHeight = 40.0f;
    }

    XLogicMap logic;
    enMap terrain;
    bool loaded = false;
};

} // namespace

TEST_F(ForestPlanter, TreesOfTheKindsMixesStandApartInForestHexes)
{
    ASSERT_TRUE(loaded);
    const struct {
        int kind;
        std::set<EN_EFFECT_TYPE> types;
    } cases[] = {
        {2, {316, 318, 306, 317}},
        {3, {324, 325, 326}},
        {4, {304, 305}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::srand(11);
        const std::vector<LOGIC_FOREST_REC> trees = enEditor::planForest(logic, terrain, c.kind);
        // Without a minimum count, an empty plan would pass the loops below.
        ASSERT_GT(trees.size(), 20u);
        for (size_t i = 0; i < trees.size(); ++i) {
            const LOGIC_FOREST_REC& t = trees[i];
            EXPECT_EQ(1u, c.types.count(t.type)) << t.type;
            XPOS hex;
            terrain.WorldToLogic(hex, D3DXVECTOR3(float(t.x), 0.0f, float(t.z)));
            const int kind = logic.GetTerrain(hex);
            EXPECT_TRUE(kind == 6 || kind == 8) << t.x << ", " << t.z;
            for (size_t j = 0; j < i; ++j) {
                const double dx = t.x - trees[j].x, dz = t.z - trees[j].z;
                // Squared distance is held against the sum of squared radii: radii 3 and 4 need a
                // distance of 5, not 7.
                ASSERT_GE(dx * dx + dz * dz, double(t.radius * t.radius + trees[j].radius * trees[j].radius));
            }
        }
    }
    // Any kind but 3 and 4 plants the mixed forest.
    std::srand(5);
    const std::vector<LOGIC_FOREST_REC> two = enEditor::planForest(logic, terrain, 2);
    // The same seed again, so only the kind differs between the two plans.
    std::srand(5);
    const std::vector<LOGIC_FOREST_REC> five = enEditor::planForest(logic, terrain, 5);
    ASSERT_EQ(two.size(), five.size());
    for (size_t i = 0; i < two.size(); ++i)
        EXPECT_TRUE(two[i].x == five[i].x && two[i].z == five[i].z && two[i].type == five[i].type);
}

TEST_F(ForestPlanter, AMapTooSmallForTheMarginsGetsNoTrees)
{
    ASSERT_TRUE(loaded);
    for (float cell : {1.0f, 6.0f, 6.25f}) {
        terrain.fHexWidth = cell; // 16, 96 and exactly 100 units wide
        EXPECT_TRUE(enEditor::planForest(logic, terrain, 2).empty()) << cell;
    }
    // Width goes back to 960 units, leaving the depth, 20 x 5 = 100, as the only cause.
    terrain.fHexWidth = 60.0f;
    terrain.fHexHeight = 5.0f; // 100 deep
    EXPECT_TRUE(enEditor::planForest(logic, terrain, 3).empty());
}
