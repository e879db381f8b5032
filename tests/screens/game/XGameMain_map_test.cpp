/*
 * Checks what building an XGameData does to the view, the small map and the camera. The fixture
 * installs a counting view as X3DViewport::World and hangs a terrain and a camera on the engine,
 * then each test builds a side and reads those objects back. A human side connects the view and
 * loads its map where needed, while a computer side must leave everything as it was. The last two
 * tests skip the script and construct the side from a map name and a stream of stored commands.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enCamera.h"
#include "game/rules/XCommands_phase.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XSmallMap.h"
#include "support/HistoryAccess.h"
#include "support/LogicMapTestMaps.h"
#include "support/ScriptSide.h"
#include "support/TestSupport.h"

using namespace Windows;
using korvane_test::LogCapture;
using korvane_test::resourcesDir;
using korvane_test::ScopedChdir;

namespace {

// Counts the loads and remembers what the rules handed over.
class LoadCountingView : public X3DViewport {
public:
    void Load(char* name) override
    {
        ++loads;
        X3DViewport::Load(name);
    }
    // Notes the rebuild flag and still forwards the call, so the real view takes over the logic
    // map and country list that the tests compare.
    void ConnectToLogic(XLogicMap* logic, XCountryList* countries, bool rebuild) override
    {
        ++connects;
        rebuilt = rebuild;
        X3DViewport::ConnectToLogic(logic, countries, rebuild);
    }

    int loads = 0;
    int connects = 0;
    bool rebuilt = false;
};

// A game screen with its view, small map and camera over a terrain 400
// wide and 300 deep.
class GameScreen : public ::testing::Test {
protected:
    GameScreen() : m_cd(resourcesDir())
    {
        // 40 hexes of 10 make the width of 400, and 60 of 5 make the depth of 300; the expected
        // camera position depends on both.
        terrain.nWidth = 40;
        terrain.fHexWidth = 10.0f;
        terrain.nHeight = 60;
        terrain.fHexHeight = 5.0f;
        engine.pMap = &terrain;
        X3DViewport::World = &view;
        engine.pMainCamera = new enCamera();
        camera = engine.pMainCamera;
        // A seeded id shows whether a build emptied the list, as a human side does, or left it
        // alone, as a computer side does.
        small.lstHighlightedIds.push_back(1);
    }
    // World is static and would outlive the view member it points to, so it is cleared before the
    // members are destroyed.
    ~GameScreen() override { X3DViewport::World = nullptr; }

    std::unique_ptr<XGameData> Build(int index, PLAYER_TYP type, GAME_TYPE kind = GT_SCENARIO,
                                     bool reload = false)
    {
        return korvane_test::ScriptSide("scenarios/train/miravel_drill.scn", index, kind, type, 0,
                                        nullptr, reload);
    }

    // Declared first, so the resources directory is current before the other members are
    // constructed and until they are gone.
    ScopedChdir m_cd;
    enMap terrain;
    LoadCountingView view;
    XGameMain main;
    XSmallMap& small = *main.pSmallMap;     // the controller's own
    enEngine engine;
    enCamera* camera = nullptr;
};

} // namespace

TEST_F(GameScreen, AHumanSideShowsItsMapAndPlacesTheCamera)
{
    auto side = Build(0, PT_HUMAN);
    ASSERT_TRUE(side->IsValid());
    EXPECT_EQ(view.loads, 1);
    EXPECT_STREQ(view.getCurrentMapName(), "miravel.map");
    EXPECT_EQ(view.pLogicMap, side->logic_map);
    EXPECT_EQ(view.pCountryList, side->country_list);
    EXPECT_TRUE(view.rebuilt);
    EXPECT_EQ(small.szMapName, "miravel.map");
    EXPECT_TRUE(small.lstHighlightedIds.empty());

    // With the fixture's terrain, x is half the width, 400 / 2 = 200, while y and z equal 1.5 and
    // -0.5 times the depth of 300. The translation sits in the fourth row of the matrix.
    D3DXMATRIX expected;
    D3DXMatrixRotationYawPitchRoll(&expected, -0.645f, 0.96f, 0.0f);
    expected._41 = 200.0f;
    expected._42 = 450.0f;
    expected._43 = -150.0f;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(camera->LocalTransform(r, c), expected(r, c), 1e-5f) << r << "," << c;
    EXPECT_EQ(camera->LandFollowing, 0);
}

TEST_F(GameScreen, TheViewReloadsOnlyWhenAskedForAnotherMapOrEmpty)
{
    const struct {
        const char* shown;      // null: nothing loaded
        bool reload;
        GAME_TYPE kind;
        int index;
        int loads;
    } cases[] = {
        {nullptr, false, GT_SCENARIO, 0, 1},
        {"other.map", false, GT_SCENARIO, 0, 0},
        {"other.map", true, GT_SCENARIO, 0, 1},
        {"miravel.map", true, GT_SCENARIO, 0, 0},
        // hot seat: only side 0 reloads, whatever the caller asks
        {"other.map", false, GT_HOT_SEAT, 0, 1},
        {"other.map", true, GT_HOT_SEAT, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shown ? c.shown : "none") + (c.reload ? " reload" : ""));
        // One view serves all rows, so it is emptied first; otherwise the null row would start
        // with the previous row's map.
        view.Unload();
        if (c.shown)
            view.X3DViewport::Load(const_cast<char*>(c.shown));
        view.loads = 0;
        view.connects = 0;
        auto side = Build(c.index, PT_HUMAN, c.kind, c.reload);
        EXPECT_EQ(view.loads, c.loads);
        EXPECT_EQ(view.connects, 1);
        // The logic is connected once even when the map stays, but a rebuild is requested exactly
        // when a load took place.
        EXPECT_EQ(view.rebuilt, c.loads == 1);
    }
}

TEST_F(GameScreen, AComputerSideLeavesTheScreenAlone)
{
    D3DXMATRIX before = camera->LocalTransform;
    auto side = Build(1, PT_AI);
    ASSERT_TRUE(side->IsValid());
    EXPECT_EQ(view.loads, 0);
    EXPECT_EQ(view.connects, 0);
    EXPECT_EQ(small.szMapName, "");
    EXPECT_FALSE(small.lstHighlightedIds.empty());
    EXPECT_TRUE(camera->LocalTransform == before);
}

TEST_F(GameScreen, AReplaySideHoldsTheStoredTurnsUnapplied)
{
    XMemoryStream history;
    ASSERT_TRUE(XEndTurnCmd(RED).Store(&history));
    ASSERT_TRUE(XEndTurnCmd(GREEN).Store(&history));
    // Storing leaves the stream at its end, so it must be rewound before the side can read the two
    // commands.
    history.Seek(0, SM_BEGIN);
    char map[] = "miravel.map";
    XGameData side(map, nullptr, &history, HUMANS);
    ASSERT_TRUE(side.IsValid());
    EXPECT_EQ(view.loads, 1);
    EXPECT_EQ(side.player->color, GREEN);
    EXPECT_EQ(side.opponent->race, ALIENS);
    EXPECT_EQ(side.opponent->color, RED);
    EXPECT_EQ(side.player->GetType(), PT_HUMAN);
    EXPECT_EQ(side.opponent->GetType(), PT_HUMAN);
    EXPECT_EQ(side.game_type, GT_REPLAY);
    EXPECT_EQ(side.game_phase, GPH_SHOW_MOVEMENT);
    EXPECT_EQ(side.start_phase, GPH_END_TURN);
    ASSERT_EQ(korvane_test::Commands(*side.turn_history).size(), 2u);
    // Both commands are in the turn history with the cursor still on the first, so neither has
    // been replayed yet.
    EXPECT_TRUE(korvane_test::Cursor(*side.turn_history) == korvane_test::Commands(*side.turn_history).begin());
    EXPECT_TRUE(korvane_test::Commands(*side.game_history).empty());
    EXPECT_GT(side.country_list->GetCountryCount(), 0);
}

TEST_F(GameScreen, AReplayOfAMissingMapOrAnUnknownRaceIsReported)
{
    XMemoryStream history;
    {
        LogCapture log;
        char map[] = "nowhere.map";
        XGameData side(map, nullptr, &history, ALIENS);
        EXPECT_FALSE(side.IsValid());
        EXPECT_TRUE(log.contains("Can't open the map file"));
    }
    LogCapture log;
    char map[] = "miravel.map";
    // 5 is neither race: the player ends up without a colour and the opponent as HUMANS, and the
    // log entry names XPlayer.h.
    XGameData side(map, nullptr, &history, static_cast<RACE>(5));
    EXPECT_TRUE(log.contains("0 (XPlayer.h:"));
    EXPECT_EQ(side.player->color, NONE);
    EXPECT_EQ(side.opponent->race, HUMANS);
}
