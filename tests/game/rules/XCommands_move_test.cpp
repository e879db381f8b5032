/*
 * Exercises the move command, from path search and movement cost to what a move does to the
 * countries it crosses. InvasionGame supplies a map with a strip of sea and three neutral
 * countries, and MoveScreen keeps copies of the reports. Some tests let the command find its own
 * path; others give it a stored path and cost, as a record read back would have. The last group
 * runs moves through the history, where undo means stepping back, restoring the saved turn start
 * and replaying.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/XCommands.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "support/HistoryAccess.h"
#include "support/TestDisplay.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// 14 x 10: coastal sea in columns 0 and 1, then open land of country 1
// (x 2..5), country 2 (x 6..9) and country 3 (x 10..13). Capitals (4, 4),
// (8, 2) and (12, 2). The player is GREEN; every country starts neutral.
class InvasionGame : public UnitTestGame {
public:
    InvasionGame() : UnitTestGame(Map())
    {
        // Country ids start at 1 and the array at 0, hence id - 1. Init follows once all three
        // countries exist.
        const XPOS capitals[] = {{4, 4}, {8, 2}, {12, 2}};
        for (int id = 1; id <= 3; ++id)
            addCountry(id, capitals[id - 1]);
        data.country_list->Init(&data);
    }

    static TinyMap Map()
    {
        TinyMap map;
        map.width = 14;
        map.height = 10;
        map.terrain = [](int x, int) { return x < 2 ? 1 : 2; };
        // The two sea columns belong to territory 0, which is no country, so ships there invade
        // nobody.
        map.territory = [](int x, int) { return x < 2 ? 0 : x < 6 ? 1 : x < 10 ? 2 : 3; };
        return map;
    }

    XCountry* country(int id) const { return data.GetCountry(id); }

    // Applies a new move of the unit from where it stands.
    bool move(XUnit* unit, int x, int y, bool show = false)
    {
        // The command lives on the stack and never enters the history, so moves made this way
        // cannot be undone. It has no stored path and must search for one.
        XMoveCmd cmd((unsigned)unit->GetID(), unit->GetPos().x, unit->GetPos().y, x, y);
        cmd.pGameData = &data;
        return cmd.ApplyCommand(show);
    }

    // The countries, then the units: what the turn snapshot holds.
    std::string model() const
    {
        XMemoryStream s;
        data.country_list->Store(&s);
        data.all_units->Store(&s);
        return korvane_test::streamBytes(s);
    }
};

// A game screen that keeps what the rules tell it.
class MoveScreen : public korvane_test::TestDisplay {
public:
    // Keeps a full copy, path included, so it can be read after the move is over.
    void ExecuteCommand(COMMAND_DATA* data) override { commands.push_back(*data); }
    void UpdateCountry(UPDATE_COUNTRY_REC rec) override { updates.push_back(rec); }

    // Reduces each update to its kind and country, in the order received, for comparison with a
    // short expected list.
    std::vector<std::pair<int, unsigned>> updateKinds() const
    {
        std::vector<std::pair<int, unsigned>> out;
        for (const UPDATE_COUNTRY_REC& r : updates)
            out.emplace_back(r.nType, r.nCountry);
        return out;
    }

    std::vector<COMMAND_DATA> commands;
    std::vector<UPDATE_COUNTRY_REC> updates;
};

using Updates = std::vector<std::pair<int, unsigned>>;

// Drops the third number of each step, so paths are compared by their hexes alone.
std::vector<XPOS> hexes(const myList<PandR>& path)
{
    std::vector<XPOS> out;
    for (const PandR& p : path)
        out.push_back(XPOS(p.x, p.y));
    return out;
}

} // namespace

// ---------------------------------------------------------------- moving

TEST(MoveCommand, WalksTheCheapestPathAndSpendsItsCost)
{
    InvasionGame game;
    XUnit* truck = game.place(U_LTRANSP, 2, 2);     // 50 points
    XMoveCmd cmd((unsigned)truck->GetID(), 2, 2, 6, 2);
    cmd.pGameData = &game.data;

    ASSERT_TRUE(cmd.CanBeMade());
    ASSERT_TRUE(cmd.ApplyCommand(false));
    // The path holds the hexes entered, not the start: four steps from x = 2 to x = 6 at 10 points
    // each, 40 in all.
    EXPECT_EQ(cmd.nHexListSize, 4);
    EXPECT_EQ(cmd.nCost, 40);
    EXPECT_EQ(cmd.path.back().x, 6);
    EXPECT_EQ(cmd.path.back().y, 2);
    EXPECT_EQ(truck->GetPos(), XPOS(6, 2));
    EXPECT_EQ(game.at(6, 2), truck);
    EXPECT_EQ(game.at(2, 2), nullptr);
    EXPECT_EQ(truck->mp_left, 10);
    // The goal plus the whole way walked: from (2, 2) to (6, 2) is 4 columns, and 4 more give (10,
    // 2).
    EXPECT_EQ(truck->look_at, XPOS(10, 2));     // beyond the goal, seen from the start
    EXPECT_EQ(cmd.GetActiveUnit(), (unsigned)truck->GetID());
    EXPECT_EQ(cmd.GetPassiveUnit(), 0u);
}

TEST(MoveCommand, MovementPointsStayWithinTheTurnsAllowance)
{
    UnitStatics statics;
    // The result is kept between 0 and the type's 20 points. For example 15 - (-3) gives 18, while
    // 20 - (-50) would give 70 and is cut to 20. The two extreme costs check that the subtraction
    // does not wrap around.
    const struct {
        int god;        // every unit then has 100 points to plan with
        int mpLeft;
        int cost;       // stored in the record; < 0 only in a forged one
        int after;
    } cases[] = {
        {0, 20, 20, 0},
        {1, 20, 60, 0},     // spends more than it had: 0, not below
        {0, 20, -50, 20},   // never above the type's 20 a turn
        {0, 15, -3, 18},
        {0, 15, INT32_MIN, 20},
        {0, 15, INT32_MAX, 0},
    };
    for (const auto& c : cases) {
        // The switch is static and shared by all games, so every case sets it, back to 0 as well.
        XGameData::nStartGodMode = c.god;
        InvasionGame game;
        XUnit* tank = game.place(U_TANK, 2, 2);
        tank->mp_left = c.mpLeft;
        XMoveCmd cmd((unsigned)tank->GetID(), 2, 2, 3, 3);
        cmd.pGameData = &game.data;
        // A ready path of one step makes the command use the stored cost instead of working out
        // its own.
        cmd.path.push_back(PandR{3, 3, 10});
        cmd.nHexListSize = 1;
        cmd.nCost = c.cost;
        ASSERT_TRUE(cmd.ApplyCommand(false)) << c.cost;
        EXPECT_EQ(tank->mp_left, c.after) << c.cost;
    }
}

TEST(MoveCommand, RefusesWhatCannotBeMadeAndChangesNothing)
{
    InvasionGame game;
    XUnit* tank = game.place(U_TANK, 2, 2);     // two hexes a turn
    game.enemy(U_TANK_A, 4, 2);
    XUnit* carrier = game.place(U_LTRANSP, 3, 5);
    XUnit* rider = game.place(U_LBOT, 2, 4);
    ASSERT_TRUE(rider->GoIn(carrier));
    // The rider gets its full points back, so being aboard is what stops it and not a lack of
    // movement.
    rider->mp_left = rider->m_info->mp;
    const std::string before = game.model();
    const unsigned id = (unsigned)tank->GetID();
    struct {
        XMoveCmd cmd;
        const char* log;
    } cases[] = {
        {XMoveCmd(id, 2, 2, 8, 2), "Can't Apply MoveCmd: TANK"},     // too far
        {XMoveCmd(id, 2, 2, 4, 2), "Can't Apply MoveCmd"},           // occupied
        {XMoveCmd(id, 3, 3, 4, 4), "Can't Apply MoveCmd"},           // not where it stands
        {XMoveCmd(9999, 2, 2, 3, 3), "Cannot execute MOVE command."},
        {XMoveCmd((unsigned)rider->GetID(), 3, 5, 3, 7), "Can't Apply MoveCmd: LBOT"},   // aboard
    };
    for (auto& c : cases) {
        // Taken by reference, because applying a command may change it and the checks below look
        // at that same object.
        XMoveCmd& cmd = c.cmd;
        cmd.pGameData = &game.data;
        LogCapture log;
        EXPECT_FALSE(cmd.CanBeMade()) << c.log;
        EXPECT_FALSE(cmd.ApplyCommand(true)) << c.log;
        EXPECT_TRUE(log.contains(c.log)) << c.log;
        // A refused command must not be left with a path it never walked.
        EXPECT_EQ(cmd.nHexListSize, 0) << c.log;
    }
    EXPECT_EQ(game.model(), before);
}

TEST(MoveCommand, AStoredPathIsFollowedAsRecorded)
{
    InvasionGame game;
    XUnit* truck = game.place(U_LTRANSP, 6, 2);
    // A detour through country 3 where the search would go straight.
    XMoveCmd cmd((unsigned)truck->GetID(), 6, 2, 8, 2);
    // The six steps are all between neighbours, though the goal is only two hexes away. One of
    // them, (10, 2), lies in country 3.
    cmd.pGameData = &game.data;
    const PandR detour[] = {{7, 3, 10},  {8, 4, 20}, {9, 3, 30},
                            {10, 2, 40}, {9, 1, 50}, {8, 2, 60}};
    for (const PandR& p : detour)
        cmd.path.push_back(p);
    cmd.nHexListSize = 6;
    // Differs on purpose from the 60 the steps add up to: 50 - 35 leaves 15, which proves that the
    // stored cost is the one charged.
    cmd.nCost = 35;

    ASSERT_TRUE(cmd.ApplyCommand(false));
    EXPECT_EQ(cmd.nHexListSize, 6);
    std::vector<XPOS> expected;
    for (const PandR& p : detour)
        expected.push_back(XPOS(p.x, p.y));
    EXPECT_EQ(hexes(cmd.path), expected);
    EXPECT_EQ(truck->GetPos(), XPOS(8, 2));
    EXPECT_EQ(truck->mp_left, 15);      // the stored cost, not a new one
    // Passing through is enough: the truck ends in country 2, yet country 3 counts as attacked.
    EXPECT_EQ(game.country(3)->colAttackedBy, GREEN);
}

TEST(MoveCommand, ABrokenStoredPathIsRefused)
{
    InvasionGame game;
    XUnit* truck = game.place(U_LTRANSP, 2, 2);
    const std::string before = game.model();
    // The count is kept apart from the list, so it can disagree with it: four steps counted as
    // five, or none counted as three. In the second case every step goes to a neighbouring hex,
    // and only x = -1 leaves the map.
    const struct {
        const char* what;
        XPOS goal;
        std::vector<PandR> steps;
        int count;
    } cases[] = {
        {"a jump", {6, 2}, {{4, 2, 10}, {6, 2, 20}}, 2},
        {"off the map",
         {2, 4},
         {{1, 1, 1}, {0, 0, 2}, {-1, 1, 3}, {0, 2, 4}, {1, 3, 5}, {2, 4, 6}},
         6},
        {"short of the goal", {6, 2}, {{3, 3, 10}, {4, 2, 20}}, 2},
        {"fewer steps than counted", {6, 2}, {{3, 3, 10}, {4, 2, 20}, {5, 3, 30}, {6, 2, 40}}, 5},
        {"no steps", {6, 2}, {}, 3},
    };
    for (const auto& c : cases) {
        XMoveCmd cmd((unsigned)truck->GetID(), 2, 2, c.goal.x, c.goal.y);
        cmd.pGameData = &game.data;
        for (const PandR& p : c.steps)
            cmd.path.push_back(p);
        cmd.nHexListSize = c.count;
        EXPECT_FALSE(cmd.ApplyCommand(false)) << c.what;
    }
    EXPECT_EQ(game.model(), before);
}

TEST(MoveCommand, AStoredRecordReadsBackAndMovesTheSame)
{
    // Both games are built alike, so the unit id in the record names the matching truck in the
    // second one.
    InvasionGame first;
    InvasionGame second;
    XUnit* a = first.place(U_LTRANSP, 2, 2);
    XUnit* b = second.place(U_LTRANSP, 2, 2);
    XMoveCmd cmd((unsigned)a->GetID(), 2, 2, 7, 5);
    cmd.pGameData = &first.data;
    ASSERT_TRUE(cmd.ApplyCommand(false));

    XMemoryStream s;
    ASSERT_TRUE(cmd.Store(&s));
    s.Seek(0, SM_BEGIN);
    // A stored record starts with the basic header and the payload length. Both must be read off
    // before the move command can restore its own fields.
    XBasicCmd header(0);
    ASSERT_TRUE(header.Restore(&s));
    int length = 0;
    ASSERT_TRUE(ReadLE32(&s, length));
    XMoveCmd copy;
    ASSERT_TRUE(copy.Restore(&s));
    copy.pGameData = &second.data;
    EXPECT_EQ(copy.nHexListSize, cmd.nHexListSize);
    EXPECT_EQ(copy.nCost, cmd.nCost);
    // The copy already carries path and cost, so it repeats the first move without a search.
    ASSERT_TRUE(copy.ApplyCommand(false));
    EXPECT_EQ(hexes(copy.path), hexes(cmd.path));
    EXPECT_EQ(b->GetPos(), a->GetPos());
    EXPECT_EQ(b->mp_left, a->mp_left);
}

// ---------------------------------------------------------------- invasion

TEST(MoveCommand, GreenEnteringANeutralCountryAttacksIt)
{
    InvasionGame game;
    MoveScreen screen;
    // Country 1 is GREEN's disclosed ally and shows GREEN already.
    XCountry* ally = game.country(1);
    // An ally's land can be crossed without attacking it, so the only invasion left to see is that
    // of country 2.
    ally->colSecretAlly = GREEN;
    ally->bDisclosed = 1;
    ally->colCapitalColor = GREEN;
    ally->colBorder = GREEN;
    XUnit* truck = game.place(U_LTRANSP, 4, 2);

    ASSERT_TRUE(game.move(truck, 7, 3, true));
    XCountry* neutral = game.country(2);
    EXPECT_EQ(ally->colAttackedBy, NONE);
    EXPECT_EQ(neutral->colAttackedBy, GREEN);
    EXPECT_EQ(neutral->colCapitalColor, RED);       // the capital joins the other side
    EXPECT_EQ(neutral->colBorder, -1);
    // First hex of it: invaded; the next one changes nothing more.
    EXPECT_EQ(screen.updateKinds(), (Updates{{0, 1}, {1, 2}, {0, 2}}));
    EXPECT_EQ(screen.updates.back().nBorderColor, -1);
    EXPECT_EQ(game.country(3)->colAttackedBy, NONE);
}

TEST(MoveCommand, RedInvadesToo)
{
    InvasionGame game;
    // One step from country 1 into country 2. RED attacks, so the capital goes to GREEN.
    XUnit* tank = game.enemy(U_TANK_A, 5, 3);
    ASSERT_TRUE(game.move(tank, 6, 4));
    EXPECT_EQ(game.country(2)->colAttackedBy, RED);
    EXPECT_EQ(game.country(2)->colCapitalColor, GREEN);
    EXPECT_EQ(game.country(1)->colAttackedBy, NONE);    // it only left that one
}

TEST(MoveCommand, ShipsAtSeaChangeNoCountry)
{
    InvasionGame game;
    MoveScreen screen;
    XUnit* ship = game.place(U_DESTROYER, 0, 2);
    const std::string before = game.model();
    ASSERT_TRUE(game.move(ship, 1, 5, true));
    EXPECT_TRUE(screen.updates.empty());
    for (int id = 1; id <= 3; ++id)
        EXPECT_TRUE(game.country(id)->isVirgin()) << id;
    // Guards against a move that did nothing, which would also have left the countries untouched.
    EXPECT_NE(game.model(), before);    // the ship itself moved
}

TEST(MoveCommand, LeavingAHexRecolorsTheBorder)
{
    InvasionGame game;
    MoveScreen screen;
    // GREEN holds country 1 alone; RED's capital is there but empty of units.
    XCountry* c = game.country(1);
    c->colAttackedBy = RED;
    c->colCapitalColor = RED;
    c->am.amGuerilla = 0;
    XUnit* truck = game.place(U_LTRANSP, 5, 3);
    // Worked out while the truck still stands there. The assertion below makes sure the country
    // starts out contested, since otherwise leaving it would prove nothing.
    c->colBorder = c->GetBorderColor(game.data.logic_map);
    ASSERT_EQ(c->colBorder, -1);

    ASSERT_TRUE(game.move(truck, 6, 2, true));
    EXPECT_EQ(c->colBorder, RED);
    ASSERT_FALSE(screen.updates.empty());
    // The update for the country left behind comes before those for the country entered.
    EXPECT_EQ(screen.updates.front().nType, 2);
    EXPECT_EQ(screen.updates.front().nCountry, 1u);
}

TEST(MoveCommand, TakingACapitalLosesItsPlanes)
{
    // With a defender elsewhere on the land the country stays contested
    // (kind 3); without one the mover takes it whole (kind 4).
    for (const bool defended : {true, false}) {
        InvasionGame game;
        MoveScreen screen;
        XCountry* c = game.country(2);
        c->colAttackedBy = GREEN;
        c->colCapitalColor = RED;
        // Planes on two strips the capital loses and on strip 3, which must be left alone and go
        // unreported.
        for (int strip : {0, 2, 3})
            c->capital.bStrip[strip] = 1;
        if (defended)
            game.enemy(U_LBOT_A, 7, 9);
        XUnit* truck = game.place(U_LTRANSP, 6, 2);

        ASSERT_TRUE(game.move(truck, 8, 2, true));
        EXPECT_EQ(c->colCapitalColor, GREEN);
        EXPECT_EQ(c->capital.bStrip[0], 0);
        EXPECT_EQ(c->capital.bStrip[2], 0);
        EXPECT_EQ(c->capital.bStrip[3], 1);     // not a capital's strip
        // back() needs at least one entry, so the test stops here if there is none.
        ASSERT_FALSE(screen.updates.empty());
        EXPECT_EQ(screen.updates.back().nType, defended ? 3 : 4);
        EXPECT_EQ(c->colBorder, defended ? -1 : (int)GREEN);

        std::vector<int> lost;
        // The move itself is recorded as well, so only kind 19, the loss of a plane, is picked
        // out. Its x is the strip number.
        for (const COMMAND_DATA& d : screen.commands) {
            if (d.nCommand != 19)
                continue;
            EXPECT_EQ(d.nExecutor, 13512u);
            EXPECT_EQ(d.nParam, 2);
            EXPECT_FLOAT_EQ(d.fParam, 1.0f);
            lost.push_back(d.pos.x);
        }
        // One record for each lost plane, in strip order.
        EXPECT_EQ(lost, (std::vector<int>{0, 2}));
    }
}

TEST(MoveCommand, PlanesThatActedAreReportedAndLostAllTheSame)
{
    InvasionGame game;
    XCountry* c = game.country(2);
    c->colAttackedBy = GREEN;
    c->colCapitalColor = RED;
    c->capital.bStrip[1] = 1;
    // Marks the plane as having acted this turn. That brings a log line but does not save the
    // plane.
    c->capital.nPlanesAction[1] = 1;
    XUnit* truck = game.place(U_LTRANSP, 7, 3);
    LogCapture log;
    ASSERT_TRUE(game.move(truck, 8, 2));
    EXPECT_TRUE(log.contains("Enemy planes cannot move or fire this (your) turn !!!"));
    EXPECT_EQ(c->capital.bStrip[1], 0);
}

// ---------------------------------------------------------------- show, undo, rollback

TEST(MoveCommand, ShownAndUnshownMovesChangeTheModelAlike)
{
    InvasionGame shown;
    InvasionGame quiet;
    for (InvasionGame* g : {&shown, &quiet}) {
        g->country(2)->capital.bStrip[0] = 1;
        g->place(U_LTRANSP, 4, 2);
        g->enemy(U_LBOT_A, 9, 9);
    }
    MoveScreen screen;
    // The quiet move runs first, while the screen is still empty; after the shown move, nothing
    // could be said about its silence. Id 4097 is the truck in both games.
    ASSERT_TRUE(quiet.move(quiet.data.GetUnit(4097), 8, 2, false));
    EXPECT_TRUE(screen.commands.empty());
    EXPECT_TRUE(screen.updates.empty());

    ASSERT_TRUE(shown.move(shown.data.GetUnit(4097), 8, 2, true));
    EXPECT_EQ(shown.model(), quiet.model());
    ASSERT_FALSE(screen.commands.empty());
    const COMMAND_DATA& move = screen.commands.front();
    EXPECT_EQ(move.nCommand, CD_MOVE);
    EXPECT_EQ(move.nExecutor, 4097u);
    ASSERT_FALSE(move.lstPath.empty());
    EXPECT_EQ(move.lstPath.back(), XPOS(8, 2));
    // As in the command's own path, the first hex shown is the first one entered.
    EXPECT_NE(move.lstPath.front(), XPOS(4, 2));    // the start is not shown
    EXPECT_EQ(move.nTarget, 0u);
    EXPECT_EQ(move.fParam, 0.0f);
    // The plane on strip 0 is lost when the truck reaches the capital, so its record follows the
    // move's.
    EXPECT_EQ(screen.commands.back().nCommand, 19);
    EXPECT_FALSE(screen.updates.empty());
}

TEST(MoveCommand, UndoRebuildsTheModelBeforeTheMove)
{
    InvasionGame game;
    MoveScreen screen;
    screen.pGameData = &game.data;
    game.country(2)->capital.bStrip[1] = 1;
    game.country(2)->nBank = 7;
    // Ids are kept instead of pointers, because the units are looked up afresh after each restore.
    const unsigned truck = (unsigned)game.place(U_LTRANSP, 4, 2)->GetID();
    const unsigned tank = (unsigned)game.place(U_TANK, 2, 6)->GetID();
    korvane_test::TurnStart turnStart(game.data);
    // Taken after the units, the plane and the bank are set and before the first order, so that
    // undo can return to all of them.
    turnStart.save();
    const std::string start = game.model();

    game.data.turn_history->Add(new XMoveCmd(tank, 2, 6, 4, 6), true, true);
    const std::string afterFirst = game.model();
    game.data.turn_history->Add(new XMoveCmd(truck, 4, 2, 8, 2), true, true);
    ASSERT_EQ(game.data.GetUnit(truck)->GetPos(), XPOS(8, 2));
    ASSERT_EQ(game.country(2)->colCapitalColor, GREEN);

    XHistory* history = game.data.turn_history;
    // Undo runs backwards: the first round takes away the truck's move and leaves the tank's, the
    // second takes away both.
    for (const std::string* expected : {&afterFirst, &start}) {
        history->Back();
        ASSERT_TRUE(turnStart.restore());
        ASSERT_TRUE(history->RedoTillNext(false));
        EXPECT_EQ(game.model(), *expected);
    }
    // Redo brings the same result back.
    history->RedoFromCurrentTillEnd(false);
    EXPECT_EQ(game.data.GetUnit(truck)->GetPos(), XPOS(8, 2));
    EXPECT_EQ(game.country(2)->capital.bStrip[1], 0);
}

TEST(MoveCommand, RollbackDropsTheUnitsLaterOrders)
{
    InvasionGame game;
    MoveScreen screen;
    screen.pGameData = &game.data;
    const unsigned truck = (unsigned)game.place(U_LTRANSP, 2, 2)->GetID();
    const unsigned tank = (unsigned)game.place(U_TANK, 2, 6)->GetID();
    korvane_test::TurnStart turnStart(game.data);
    turnStart.save();

    // The pointer is kept only to name the command for removal. The history owns it and it is not
    // used afterwards.
    auto* first = new XMoveCmd(truck, 2, 2, 4, 2);
    game.data.turn_history->Add(first, true, true);
    game.data.turn_history->Add(new XMoveCmd(tank, 2, 6, 3, 7), true, true);
    game.data.turn_history->Add(new XMoveCmd(truck, 4, 2, 5, 5), true, true);
    game.data.turn_history->Add(new XMoveCmd(tank, 3, 7, 4, 8), true, true);

    XHistory* history = game.data.turn_history;
    ASSERT_EQ(history->RemoveCommand(first), 1);
    // Removing an order does not undo its effects, so the turn's start is restored and the
    // remaining orders are replayed.
    ASSERT_TRUE(turnStart.restore());
    // Orders that no longer fit are dropped during the replay. The truck is back at (2, 2), so its
    // move from (4, 2) goes, while both tank moves still link up through (3, 7).
    history->RedoTillNextIfPossible(false);

    // The truck's second move started where it no longer stands.
    ASSERT_EQ(korvane_test::Commands(*history).size(), 2u);
    for (const XBasicCmd* cmd : korvane_test::Commands(*history))
        EXPECT_EQ(cmd->GetActiveUnit(), tank);
    EXPECT_EQ(game.data.GetUnit(truck)->GetPos(), XPOS(2, 2));
    // Neither of the truck's moves took place, so it still has all 50 points.
    EXPECT_EQ(game.data.GetUnit(truck)->mp_left, 50);
    EXPECT_EQ(game.data.GetUnit(tank)->GetPos(), XPOS(4, 8));
    EXPECT_EQ(game.country(1)->colAttackedBy, GREEN);   // the tank's doing
}
