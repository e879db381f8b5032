/*
 * Drives a game screen controller built on the stack and reads back its state, the commands it
 * passes to the 3D view and the updates the rules send it. Constructing the screen sets two
 * globals, the controller pointer and the rules' display, and destroying it clears them, so a test
 * may begin by checking that they are null. The fake view installs itself in the same manner as
 * the world view, where ExecuteCommand delivers. Game data is lent through pGameData and still
 * belongs to the UnitTestGame of the test, which is declared before the screen and so outlives it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "game/rules/XBasicCmd.h"
#include "game/rules/XHistory.h"
#include "include/enVuzazuProfile.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XRightPanelCtrl.h"
#include "screens/game/XSmallMap.h"
#include "support/HistoryAccess.h"
#include "support/LogCapture.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using korvane_test::UnitTestGame;

namespace {

// A view that keeps what it is asked to animate.
class CommandKindsView : public X3DViewport {
public:
    // The screen finds its view through the static World, so constructing this object is enough to
    // connect it. A later test relies on World being null again.
    CommandKindsView() { World = this; }
    // Copies the two numbers and not the pointer: the record sent by the helper below is a local
    // that is gone once ExecuteCommand returns.
    void DoCommand(COMMAND_DATA* data) override
    {
        kinds.push_back(data->nCommand);
        executors.push_back(data->nExecutor);
    }
    void ForceMouseMove() override { ++mouseMoves; }
    std::vector<int> kinds;
    std::vector<unsigned> executors;
    int mouseMoves = 0;
};

// Fields not set here keep the zero values of the record's constructor, which a test further down
// checks.
void send(int kind, unsigned executor, XGameMain& screen)
{
    COMMAND_DATA cmd;
    cmd.nCommand = kind;
    cmd.nExecutor = executor;
    screen.ExecuteCommand(&cmd);
}

} // namespace

TEST(GameMain, IsTheOneControllerWhileItLives)
{
    EXPECT_EQ(XGameMain::theGameMain, nullptr);
    {
        XGameMain screen;
        EXPECT_EQ(XGameMain::theGameMain, &screen);
        EXPECT_EQ(screen.bShowAI, 0);
        EXPECT_FLOAT_EQ(screen.fCommandTimeout, 0.3f);
    }
    EXPECT_EQ(XGameMain::theGameMain, nullptr);

    // The setting is read while the screen is constructed, so it has to be written first. It goes
    // back to 0 at the end because the check of the default above would fail on a leftover 1.
    enVuzazuProfile::WriteInt("Misc", "ShowAI", 1);
    XGameMain shown;
    EXPECT_EQ(shown.bShowAI, 1);
    enVuzazuProfile::WriteInt("Misc", "ShowAI", 0);
}

TEST(GameMain, CommandRecordsStartCleared)
{
    // Made over memory full of other bytes, so only the constructor clears it.
    alignas(COMMAND_DATA) unsigned char memory[sizeof(COMMAND_DATA)];
    std::memset(memory, 0xA5, sizeof memory);
    // Placement new runs the constructor on the prepared bytes. A field it forgot would still hold
    // 0xA5 and fail its check.
    COMMAND_DATA& cmd = *new (memory) COMMAND_DATA();
    EXPECT_EQ(cmd.nCommand, 0);
    EXPECT_EQ(cmd.nExecutor, 0u);
    EXPECT_EQ(cmd.nTarget, 0u);
    EXPECT_EQ(cmd.pos, XPOS(0, 0));
    EXPECT_EQ(cmd.pos2, XPOS(0, 0));
    EXPECT_EQ(cmd.nParam, 0);
    EXPECT_EQ(cmd.fParam, 0.0f);
    EXPECT_TRUE(cmd.lstPath.empty());
    EXPECT_EQ(cmd.nParam2, 0);
    EXPECT_EQ(cmd.nParam3, 0);
    EXPECT_EQ(cmd.nParam4, 0);
    EXPECT_STREQ(cmd.szText, "");
    EXPECT_STREQ(cmd.szText2, "");
    // Walks the 4 by 4 matrix row by row: i = 6 reads row 1, column 2.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(cmd.matCamera.m[i / 4][i % 4], 0.0f);
    // The buffer is a plain byte array, so no destructor runs by itself; the path list inside the
    // record needs this call.
    cmd.~COMMAND_DATA();
}

TEST(GameMain, PlaybackTimeFollowsTheKind)
{
    UnitTestGame game;
    XUnit* artillery = game.place(U_ARTILLERY, 2, 2);
    const unsigned id = (unsigned)artillery->GetID();
    XGameMain screen;
    screen.pGameData = &game.data;
    CommandKindsView view;

    // The starting 9.0 is a time none of these kinds sets. A result of 9.0 therefore means the
    // command left the time alone, and another value means it was set by this command.
    const struct {
        int kind;
        unsigned executor;
        float before;
        float after;
    } cases[] = {
        {CD_MOVE, id, 9.0f, 0.7f},      // the type's move speed
        {CD_MOVE, 999, 9.0f, 9.0f},     // a unit that is gone: unchanged
        {CD_SHOT, id, 9.0f, 5.0f},      // the type's fire speed
        {CD_BOMB, 999, 9.0f, 5.0f},     // no attacker
        {CD_BOMBING, id, 9.0f, 5.0f},
        {CD_CHANGE_BASE, id, 9.0f, 5.0f},
        {CD_REMOVE, id, 9.0f, 0.3f},
    };
    for (const auto& c : cases) {
        // Preset again for each case, otherwise the time left by the previous command could pass
        // for the result of this one.
        screen.fCommandTimeout = c.before;
        send(c.kind, c.executor, screen);
        EXPECT_FLOAT_EQ(screen.fCommandTimeout, c.after) << c.kind;
    }
    // All seven commands reach the view, also the move whose unit 999 does not exist: a missing
    // unit affects the timing, not the delivery.
    EXPECT_EQ(view.kinds.size(), std::size(cases));

    // Messages need the screen's dialogs and never reach the view.
    send(CD_MESSAGE, 0, screen);
    send(CD_PLAYER_MESSAGE, 0, screen);
    EXPECT_EQ(view.kinds.size(), std::size(cases));
}

TEST(GameMain, WithoutAViewOrModelNothingIsQueued)
{
    // A view left over from another test would receive the commands and make the checks below
    // meaningless.
    ASSERT_EQ(X3DViewport::World, nullptr);
    XGameMain screen;
    screen.fCommandTimeout = 9.0f;
    send(CD_MOVE, 5, screen);
    EXPECT_FLOAT_EQ(screen.fCommandTimeout, 9.0f);     // no model: no unit to time
    send(CD_SHOT, 5, screen);
    EXPECT_FLOAT_EQ(screen.fCommandTimeout, 5.0f);
    // A null command is ignored, so the 5.0 of the shot before it stays.
    screen.ExecuteCommand(nullptr);
    EXPECT_FLOAT_EQ(screen.fCommandTimeout, 5.0f);
    // These two calls have no result to compare; they must simply return with neither a view nor a
    // model present.
    screen.SetupUnit(nullptr, false);
    screen.MakeSound(593);
    EXPECT_TRUE(screen.lstUpdatedCountries.empty());
    // Without a view the aviation selection is still dropped.
    screen.nSelectedBase = 13256;
    screen.UnselectAviation(true);
    EXPECT_EQ(screen.nSelectedBase, 0u);
}

TEST(GameMain, CountryUpdatesQueueInOrder)
{
    XGameMain screen;
    // The rules reach the screen through the display it installed.
    ASSERT_EQ(XRulesDisplay::theDisplay, &screen);
    const UPDATE_COUNTRY_REC sent[] = {
        {UC_INVADED, 7, 0, 0},
        {UC_DISCLOSED, 9, RED, 0},
        {UC_INVADED, 3, 0, 0},
    };
    // Sent through the global display and not through the screen object, which is the way the
    // rules take.
    for (const UPDATE_COUNTRY_REC& rec : sent)
        XRulesDisplay::theDisplay->UpdateCountry(rec);
    ASSERT_EQ(screen.lstUpdatedCountries.size(), std::size(sent));
    size_t i = 0;
    for (const UPDATE_COUNTRY_REC& got : screen.lstUpdatedCountries) {
        EXPECT_EQ(got.nType, sent[i].nType) << i;
        EXPECT_EQ(got.nCountry, sent[i].nCountry) << i;
        EXPECT_EQ(got.nBorderColor, sent[i].nBorderColor) << i;
        ++i;
    }
}

TEST(GameMain, UnselectingAviationEndsTheBaseMark)
{
    XGameMain screen;
    CommandKindsView view;
    // With no base selected there is no mark to end, so no command goes out.
    screen.UnselectAviation(false);
    EXPECT_TRUE(view.kinds.empty());

    screen.nSelectedBase = 13256;
    screen.UnselectAviation(false);
    EXPECT_EQ(view.kinds, std::vector<int>{CD_END_OF_STATE});
    // The base id travels as the executor of the command. It must be read before the selection is
    // reset to 0.
    EXPECT_EQ(view.executors, std::vector<unsigned>{13256});
    EXPECT_EQ(screen.nSelectedBase, 0u);
    EXPECT_EQ(view.mouseMoves, 0);

    screen.nSelectedBase = 4100;
    screen.UnselectAviation(true);
    // The view keeps counting from the call above, so two commands mean one more. The argument
    // true adds the single forced mouse move.
    EXPECT_EQ(view.kinds.size(), 2u);
    EXPECT_EQ(view.mouseMoves, 1);
}

TEST(GameMain, TurnSnapshotRebuildsTheUnits)
{
    UnitTestGame game;
    XUnit* transport = game.place(U_LTRANSP, 2, 2);
    XUnit* tank = game.place(U_TANK, 4, 4);
    // Kept as a number because restoring builds the units anew; the old pointer must not be used
    // to find the tank afterwards.
    const int tankID = tank->GetID();
    XGameMain screen;
    // Nothing has been saved yet, so there is no state to return to and the call reports false.
    EXPECT_FALSE(screen.RestoreBeginOfTurnState());
    screen.pGameData = &game.data;
    screen.SaveBeginOfTurnState();

    // Three kinds of change are made after the snapshot: a unit goes inside another, a new unit
    // appears, and hit points drop to 1. Restoring has to reverse them all, hence the count of 2,
    // the empty hex (6, 6) and the 3 hit points.
    ASSERT_TRUE(tank->GoIn(transport));
    game.place(U_LBOT, 6, 6);
    transport->hp_left = 1;

    ASSERT_TRUE(screen.RestoreBeginOfTurnState());
    XUnitList& units = *game.data.all_units;
    ASSERT_EQ(units.GetCount(), 2);
    XUnit* back = units.Find(tankID);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->IsInside());
    EXPECT_EQ(game.at(4, 4), back);
    EXPECT_EQ(game.at(2, 2)->hp_left, 3);
    EXPECT_EQ(game.at(6, 6), nullptr);

    // Every undo reads the same snapshot from its start.
    ASSERT_TRUE(screen.RestoreBeginOfTurnState());
    EXPECT_EQ(units.GetCount(), 2);
}

TEST(GameMain, ViewAndSmallMapKeepWhatTheRulesHandThem)
{
    CommandKindsView view;
    EXPECT_STREQ(view.getCurrentMapName(), "");
    EXPECT_FALSE(view.IsLoaded());
    char name[] = "islands.map";
    view.Load(name);
    EXPECT_TRUE(view.IsLoaded());
    EXPECT_STREQ(view.getCurrentMapName(), "islands.map");
    UnitTestGame game;
    view.ConnectToLogic(game.data.logic_map, game.data.country_list, true);
    EXPECT_EQ(view.pLogicMap, game.data.logic_map);
    view.Unload();
    EXPECT_FALSE(view.IsLoaded());
    EXPECT_STREQ(view.getCurrentMapName(), "");

    XSmallMap small;
    XCountryList countries;
    countries.SetCountry(3, new XCountry());
    // The null entry must be skipped: from {country 3, null} the map keeps the single id 3.
    myList<XCountry*> some{countries[3], nullptr};
    small.HighlightCountries(some);
    // Emptied before the check, which shows that the map keeps ids of its own and does not refer
    // to the caller's list.
    some.clear();
    EXPECT_EQ(small.lstHighlightedIds, myList<unsigned>{3});
    // An empty list is a valid request that removes the highlight.
    small.HighlightCountries(some);
    EXPECT_TRUE(small.lstHighlightedIds.empty());
}

namespace {

// An order of one unit whose applications and end the test reads.
class Order : public XBasicCmd {
public:
    // The log is held by reference, and the destructor writes to it as well, so it has to outlive
    // the order.
    Order(std::vector<std::string>& log, const char* tag, unsigned unit)
        : XBasicCmd(200), m_log(log), m_tag(tag), m_uid(unit)
    {
    }
    ~Order() override { m_log.push_back("~" + m_tag); }
    // Logs the bare tag for a silent application and the tag with a plus for a shown one, and
    // reports success so that the history keeps the order.
    bool ApplyCommand(bool show) override
    {
        m_log.push_back(m_tag + (show ? "+" : ""));
        return true;
    }
    bool CanBeMade() const override { return true; }
    unsigned GetActiveUnit() const override { return m_uid; }

private:
    std::vector<std::string>& m_log;
    std::string m_tag;
    unsigned m_uid;
};

} // namespace

TEST(GameMain, AddToHistoryAddsShownAndDropsTheUndoneTail)
{
    korvane_test::UnitStatics keep;
    std::vector<std::string> log;   // outlives the commands the game still holds
    UnitTestGame game;
    XGameMain screen;
    screen.pGameData = &game.data;
    XHistory& h = *game.data.turn_history;
    h.Add(new Order(log, "a", 1u), false, false);
    h.Add(new Order(log, "b", 2u), false, false);
    h.Back();
    screen.AddToHistory(new Order(log, "c", 3u));
    // Adding a and b applies them silently, and stepping back leaves b undone. Adding c applies it
    // shown, giving "c+", and deletes b, giving "~b". The history then holds a and c.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c+", "~b"}));
    EXPECT_EQ(korvane_test::Commands(h).size(), 2u);

    // Without a game the command has no owner and is dropped.
    screen.pGameData = nullptr;
    korvane_test::LogCapture capture;
    screen.AddToHistory(new Order(log, "d", 4u));
    EXPECT_EQ(log.back(), "~d");
}

TEST(GameMain, IsTheRulesDisplayAndTakesTheFocusForThem)
{
    EXPECT_EQ(XRulesDisplay::theDisplay, nullptr);
    {
        XGameMain screen;
        EXPECT_EQ(XRulesDisplay::theDisplay, &screen);
        XRulesDisplay::theDisplay->TakeFocus();
        EXPECT_TRUE(screen.isFocused());
        // Takes the focus away while the screen still exists, so that it does not stay on an
        // object about to be destroyed.
        XWin::ChangeFocus(nullptr);
    }
    EXPECT_EQ(XRulesDisplay::theDisplay, nullptr);
}

TEST(GameMain, CombatShownDisablesTheEndPhaseButton)
{
    XGameMain screen;
    ASSERT_NE(screen.pRightPanel, nullptr);
    XRightPanelCtrl& panel = *screen.pRightPanel;
    EXPECT_TRUE(panel.IsEndPhaseEnabled());
    screen.DisableEndPhase();
    EXPECT_FALSE(panel.IsEndPhaseEnabled());
}
