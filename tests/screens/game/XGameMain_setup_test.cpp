// The controller's set-up of a game: the models of the units and capitals
// it hands the 3-D view, who owns the two sides, the briefing's name.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/ai/XAITemplate.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XGameMaker.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XSmallMap.h"
#include "support/PrefsTestEnv.h"
#include "support/ScriptSide.h"
#include "support/TestSupport.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using korvane_test::resourcesDir;
using korvane_test::ScopedChdir;

namespace {

// A view that keeps every record it is handed instead of animating it.
class SetupView : public X3DViewport {
public:
    void DoCommand(COMMAND_DATA* d) override { records.push_back(*d); }
    void Load(char* name) override { szMapName = name ? name : ""; bLoaded = 1; }

    std::vector<COMMAND_DATA> records;
};

class GameSetup : public ::testing::Test {
protected:
    GameSetup() : m_cd(resourcesDir()) { X3DViewport::World = &view; }
    ~GameSetup() override { X3DViewport::World = nullptr; }

    korvane_test::PrefsTestEnv prefs;
    ScopedChdir m_cd;
    SetupView view;
};

const char* const kScenarios[] = {
    "scenarios/western_front.scn",        "scenarios/train/miravel_drill.scn",
    "scenarios/net/kaldris_war.scn",      "scenarios/net/orvanth_open.scn",
    "scenarios/campaign/twin_worlds_1.scn", "scenarios/campaign/twin_worlds_2.scn",
    "scenarios/campaign/twin_worlds_3.scn",
};

} // namespace

// Every unit standing on the map gets one model of its type under its id,
// every capital one of its economic class; units aboard get none.
TEST_F(GameSetup, EachSampleScenarioGetsOneModelPerUnitAndCapital)
{
    int standing = 0;
    for (const char* script : kScenarios) {
        SCOPED_TRACE(script);
        auto* game = new XGameMain();
        XGameData* human = nullptr;
        XGameData* computer = nullptr;
        std::string path = script;
        XGameMaker::CreateGame(human, computer, GT_SCENARIO, path.data(), HUMANS, true, nullptr);
        ASSERT_NE(human, nullptr);
        ASSERT_NE(computer, nullptr);
        view.records.clear();
        EXPECT_EQ(game->SetupGame(human, computer), 1);
        EXPECT_NE(game->pAI, nullptr);

        std::map<unsigned, int> models;     // id -> model type, each id once
        std::multiset<unsigned> seen;
        for (const COMMAND_DATA& r : view.records)
            if (r.nCommand == XGameMain::CD_SETUP) {
                seen.insert(r.nExecutor);
                models[r.nExecutor] = r.nParam;
            }
        std::map<unsigned, int> expected;
        int aboard = 0;
        for (XUnit* u : *human->all_units) {
            if (u->IsInside()) {
                ++aboard;
                continue;
            }
            expected[(unsigned)u->GetID()] = (int)u->m_info->unit_res_id;
        }
        myList<XCountry*> countries;
        human->country_list->GetCountries(countries);
        const int capitalModels[] = {148, 417, 418};
        for (XCountry* c : countries)
            expected[(unsigned)XCountryList::GetCityID(c)] = capitalModels[c->nEconType];
        EXPECT_GT(countries.size(), 1u);
        standing += human->all_units->GetCount() - aboard;
        EXPECT_EQ(models, expected);
        EXPECT_EQ(seen.size(), models.size()) << "a model was set up twice";
        // Each new unit model is held a moment before the next record.
        int holds = 0;
        for (const COMMAND_DATA& r : view.records)
            holds += r.nCommand == XGameMain::CD_HOLD;
        EXPECT_EQ(holds, human->all_units->GetCount() - aboard);
        game->Invalidate();     // frees both sides and the computer player
        EXPECT_EQ(XGameMain::theGameMain, nullptr);
    }
    EXPECT_GT(standing, 40);    // an open online game starts without units
}

// A unit's model carries its hex, its facing, its life as a fraction and
// its full hit points; a carrier's planes follow on their strips.
TEST_F(GameSetup, UnitModelCarriesPlaceLifeAndPlanes)
{
    korvane_test::UnitTestGame side;
    XUnit* tank = side.place(U_TANK, 2, 2);
    tank->look_at = XPOS(3, 3);
    tank->hp_left = tank->m_info->hp / 2;
    XUnit* carrier = side.place(U_CARRIER, 4, 4);
    carrier->bStrip[1] = carrier->bStrip[3] = true;
    XGameMain game;
    game.pGameData = &side.data;
    game.SetupUnits();
    game.pGameData = nullptr;
    std::vector<COMMAND_DATA> setups, planes;
    for (const COMMAND_DATA& r : view.records) {
        if (r.nCommand == XGameMain::CD_SETUP)
            setups.push_back(r);
        if (r.nCommand == CD_PLANE)
            planes.push_back(r);
    }
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_EQ(setups[0].nExecutor, (unsigned)tank->GetID());
    EXPECT_EQ(setups[0].pos, XPOS(2, 2));
    EXPECT_EQ(setups[0].pos2, XPOS(3, 3));
    EXPECT_FLOAT_EQ(setups[0].fParam, float(tank->m_info->hp / 2) / float(tank->m_info->hp));
    EXPECT_EQ(setups[0].nParam2, tank->m_info->hp);
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_EQ(planes[0].pos.x, 1);
    EXPECT_EQ(planes[1].pos.x, 3);
    for (const COMMAND_DATA& p : planes) {
        EXPECT_EQ(p.nExecutor, (unsigned)carrier->GetID());
        EXPECT_EQ(p.nTarget, 1u);      // a human carrier's planes
        EXPECT_EQ(p.nParam, 0);
    }
}

TEST_F(GameSetup, RemovingUnitsPassesOverCapitals)
{
    XGameMain game;
    game.RemoveUnit(XCountryList::GetCityID(3u));
    EXPECT_TRUE(view.records.empty());
    game.RemoveUnit(77);
    ASSERT_EQ(view.records.size(), 1u);
    EXPECT_EQ(view.records[0].nCommand, CD_REMOVE);
    EXPECT_EQ(view.records[0].nExecutor, 77u);
}

// A capital faces its first neighbour of terrain 4 in the rules' order,
// else its first neighbour.
TEST_F(GameSetup, CapitalFacesTheFirstNeighbourOfTerrainFour)
{
    korvane_test::TinyMap map;
    map.width = 10;
    map.height = 10;
    map.terrain = [](int x, int y) { return (x == 3 && y == 5) || (x == 4 && y == 6) ? 4 : 2; };
    korvane_test::UnitTestGame side(map);
    XLogicMap* logic = side.data.logic_map;
    // (4, 4): neighbours (5,3) (5,5) (4,6)=4 (3,5)=4: the first of them wins.
    EXPECT_EQ(XGameMain::GetCapitalOrientation(logic, 4, 4), XPOS(4, 6));
    EXPECT_EQ(XGameMain::GetCapitalOrientation(logic, 2, 4), XPOS(3, 5));
    EXPECT_EQ(XGameMain::GetCapitalOrientation(logic, 6, 2), XPOS(7, 1));
}

TEST(GameMainBriefing, ScriptNameWithItsExtensionReplaced)
{
    struct Case {
        const char* script;
        const char* briefing;
    };
    const Case cases[] = {
        {"scenarios/western_front.scn", "scenarios/western_front.msc"},
        {".scn", ".msc"},
        {"abc", ""},        // shorter than an extension: none, never an underflow
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XGameMain::BriefingFileName(c.script), c.briefing) << (c.script ? c.script : "null");
}

// Hot seat and replay views never get a computer player; whoever holds a
// side, the controller frees each side once (the sanitizers check).
TEST_F(GameSetup, ControllerOwnsBothSidesAndFreesEachOnce)
{
    const GAME_TYPE types[] = {GT_HOT_SEAT, GAME_TYPE(GT_SCENARIO | GT_REPLAY), GT_SCENARIO};
    for (GAME_TYPE type : types) {
        SCOPED_TRACE(type);
        auto side0 = korvane_test::ScriptSide("scenarios/train/miravel_drill.scn", 0, type, PT_HUMAN);
        auto side1 = korvane_test::ScriptSide("scenarios/train/miravel_drill.scn", 1, type,
                                              type == GT_SCENARIO ? PT_AI : PT_HUMAN);
        auto* game = new XGameMain();
        game->SetupGame(side0.release(), side1.release());
        EXPECT_EQ(game->pAI != nullptr, type == GT_SCENARIO);
        EXPECT_EQ(game->pHotSeatGameData != nullptr, type == GT_HOT_SEAT);
        game->Invalidate();
    }
}

TEST_F(GameSetup, LoadedGameAlwaysGetsAComputerPlayerOutsideHotSeat)
{
    auto side0 = korvane_test::ScriptSide("scenarios/train/miravel_drill.scn", 0, GT_SCENARIO, PT_HUMAN);
    auto side1 = korvane_test::ScriptSide("scenarios/train/miravel_drill.scn", 1, GT_SCENARIO, PT_AI);
    auto* game = new XGameMain();
    XGameMain::isExitingFromGame = 1;
    EXPECT_EQ(game->SetupLoadedGame(side0.release(), side1.release()), 1);
    EXPECT_NE(game->pAI, nullptr);
    EXPECT_EQ(XGameMain::isExitingFromGame, 0);
    game->Invalidate();
}

// In deployment a country the player holds whole gets its label's amount,
// 0 for an empty bank, but only a country with money is highlighted; the
// labels go again with HideCityMoney.
TEST_F(GameSetup, CityMoneyInDeploymentLabelsEveryHeldCountry)
{
    auto* game = new XGameMain();
    XGameData* human = nullptr;
    XGameData* computer = nullptr;
    char script[] = "scenarios/western_front.scn";
    XGameMaker::CreateGame(human, computer, GT_SCENARIO, script, HUMANS, true, nullptr);
    ASSERT_TRUE(human && computer);
    game->SetupGame(human, computer);
    XCountry* drusk = (*human->country_list)[4];
    XCountry* vannory = (*human->country_list)[5];
    ASSERT_TRUE(drusk && vannory);
    ASSERT_TRUE(human->IsMyTotalControl(drusk) && human->IsMyTotalControl(vannory));
    drusk->nBank = 12;
    vannory->nBank = 0;
    human->game_phase = GPH_DEPLOYMENT;
    view.records.clear();
    game->UpdateCityMoney();
    std::map<unsigned, int> amounts;
    for (const COMMAND_DATA& r : view.records)
        if (r.nCommand == 168)
            amounts[r.nExecutor] = r.pos.x;
    const std::map<unsigned, int> expected{{(unsigned)XCountryList::GetCityID(drusk), 12},
                                           {(unsigned)XCountryList::GetCityID(vannory), 0}};
    EXPECT_EQ(amounts, expected);
    EXPECT_EQ(game->pSmallMap->lstHighlightedIds, myList<unsigned>{4u});
    // A label is shown only for money above 0.
    view.records.clear();
    EXPECT_EQ(game->ShowCityMoney(vannory), 0);
    EXPECT_EQ(game->ShowCityMoney(drusk), 12);
    ASSERT_EQ(view.records.size(), 1u);
    EXPECT_EQ(view.records[0].nCommand, 166);
    // Outside the buying phases there is no money to show.
    human->game_phase = GPH_COMBAT;
    EXPECT_EQ(game->ShowCityMoney(drusk), -1);
    view.records.clear();
    game->HideCityMoney();
    int hidden = 0;
    for (const COMMAND_DATA& r : view.records)
        hidden += r.nCommand == 167;
    EXPECT_EQ(hidden, human->country_list->GetCountryCount());
    EXPECT_TRUE(game->pSmallMap->lstHighlightedIds.empty());
    game->Invalidate();
}
