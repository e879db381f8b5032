// The executor turns joint moves and fire plans into commands of the turn
// history; the tests read their effect on the model.
#include <gtest/gtest.h>

#include <memory>

#include "game/ai/AITestGame.h"
#include "game/ai/aiExecutor.h"
#include "game/ai/aiFire.h"
#include "game/ai/aiMove.h"
#include "game/ai/aiMyForces.h"
#include "game/ai/aiMyMobileGroup.h"
#include "game/rules/XHistory.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

std::string HistoryBytes(XGameData& data)
{
    XMemoryStream s;
    data.turn_history->Store(&s);
    return streamBytes(s);
}

// A step from the parent in which unit i moves to its hex in `hexes`.
aiMove* Step(aiMove* parent, std::initializer_list<XPOS> hexes)
{
    myVector<XPOS> pos(static_cast<int>(hexes.size()));
    int i = 0;
    for (const XPOS& h : hexes)
        pos[i++] = h;
    return new aiMove(pos, parent);
}

// A bot on (2, 2) and a transport on (2, 4) in one mobile group.
struct Convoy {
    Convoy()
    {
        aiMyGroup* group = forces.CreateGroup(TSK_MOBILE, nullptr, game.west);
        group->Add(transport);
        group->Add(bot);
        units[0] = group->lstMembers.back();
        units[1] = group->lstMembers.front();
    }

    AITestGame game;
    aiMyForces forces;
    XUnit* bot = game.place(U_LBOT, 2, 2);
    XUnit* transport = game.place(U_LTRANSP, 2, 4);
    myVector<aiMyUnit*> units = myVector<aiMyUnit*>(2);
    aiExecutor executor{game.data.turn_history, &game.data};
};

} // namespace

TEST(aiExecutor, EnteringTheTransportLoadsAndLeavingItUnloads)
{
    Convoy c;
    AITestGame& game = c.game;
    XUnit* bot = c.bot;
    XUnit* transport = c.transport;
    myVector<aiMyUnit*>& units = c.units;
    aiExecutor& executor = c.executor;

    aiMove root(units);
    std::unique_ptr<aiMove> still(Step(&root, {XPOS(2, 2), XPOS(2, 4)}));
    const std::string before = HistoryBytes(game.data);
    executor.Execute(units, still.get());
    EXPECT_EQ(HistoryBytes(game.data), before);     // nobody moves: no command

    std::unique_ptr<aiMove> load(Step(&root, {XPOS(2, 4), XPOS(2, 4)}));
    executor.Execute(units, load.get());
    EXPECT_TRUE(bot->IsInside());
    EXPECT_EQ(bot->transport_id, transport->GetID());

    aiMove aboard(units);
    bot->mp_left = 10;
    std::unique_ptr<aiMove> unload(Step(&aboard, {XPOS(2, 6), XPOS(2, 4)}));
    executor.Execute(units, unload.get());
    EXPECT_FALSE(bot->IsInside());
    EXPECT_EQ(bot->GetPos(), XPOS(2, 6));
}

// A member of a group that is not mobile may end its move on an own
// transport of another group: it boards it, and no assertion is written
// (the series on the 64 x 64 map wrote one every game).
TEST(aiExecutor, AnyGroupsMemberMayBoardAnOwnTransport)
{
    AITestGame game;
    aiMyForces forces;
    XUnit* bot = game.place(U_LBOT, 2, 2);
    XUnit* transport = game.place(U_LTRANSP, 2, 4);
    aiMyGroup* convoy = forces.CreateGroup(TSK_MOBILE, nullptr, game.west);
    convoy->Add(transport);
    aiMyGroup* group = forces.CreateGroup(TSK_READY, nullptr, game.west);
    group->Add(bot);
    myVector<aiMyUnit*> units(1);
    units[0] = group->lstMembers.front();
    aiExecutor executor(game.data.turn_history, &game.data);
    aiMove root(units);
    std::unique_ptr<aiMove> board(Step(&root, {XPOS(2, 4)}));
    AssertCapture asserts;
    executor.Execute(units, board.get());
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
    EXPECT_TRUE(bot->IsInside());
    EXPECT_EQ(bot->transport_id, transport->GetID());
}

TEST(aiExecutor, ACommandTheRulesRefuseIsLeftOut)
{
    AITestGame game;
    XUnit* bot = game.place(U_LBOT, 2, 2);
    myVector<aiMyUnit*> units(1);
    aiMyUnit view(bot);
    units[0] = &view;
    aiExecutor executor(game.data.turn_history, &game.data);
    aiMove root(units);
    std::unique_ptr<aiMove> far(Step(&root, {XPOS(2, 10)}));   // five hexes for one hex of movement
    const std::string before = HistoryBytes(game.data);
    LogCapture log("refused");
    executor.Execute(units, far.get());
    EXPECT_EQ(HistoryBytes(game.data), before);
    EXPECT_EQ(bot->GetPos(), XPOS(2, 2));
    EXPECT_EQ(log.lines.size(), 1u);
    // The group's plan departed from what was chosen: it searches again.
    EXPECT_EQ(executor.DepartureCount(), 1);
}

TEST(aiExecutor, AFirePlanMovesStraightToTheFinalHexThenShoots)
{
    AITestGame game;
    XUnit* tank = game.place(U_TANK, 2, 2);             // 20 points: two hexes
    XUnit* victim = game.enemy(U_LBOT_A, 2, 8);
    XUnit* gone = game.enemy(U_LBOT_A, 1, 7);
    myVector<aiMyUnit*> units(1);
    aiMyUnit view(tank);
    units[0] = &view;
    myVector<aiEnUnit*> enemies(2);
    aiEnUnit target(victim), dead(gone);
    enemies[0] = &target;
    enemies[1] = &dead;
    aiExecutor executor(game.data.turn_history, &game.data);

    auto* root = new aiMove(units);
    aiMove* first = Step(root, {XPOS(2, 4)});
    aiFire fire;
    fire.pMove = Step(first, {XPOS(2, 6)});
    fire.vecTargets.resize(1);
    fire.vecTargets[0] = &target;
    executor.OptimizedExecute(units, &fire);
    EXPECT_EQ(tank->GetPos(), XPOS(2, 6));
    EXPECT_EQ(victim->hp_left, 4 - 2);
    EXPECT_TRUE(view.bFired);
    EXPECT_EQ(fire.vecTargets[0], nullptr);
    // The chain was rewritten so that no step is left to play.
    EXPECT_EQ(root->vecPos[0], XPOS(2, 6));
    // Carried out as chosen: the group need not search again.
    EXPECT_EQ(executor.DepartureCount(), 0);

    // A target that is dead by now gets no shot.
    gone->hp_left = 0;
    view.bFired = 0;
    aiFire late;
    late.pMove = Step(new aiMove(units), {XPOS(2, 6)});
    late.vecTargets.resize(1);
    late.vecTargets[0] = &dead;
    const std::string before = HistoryBytes(game.data);
    executor.Execute(units, &late);
    EXPECT_EQ(HistoryBytes(game.data), before);
    EXPECT_FALSE(view.bFired);
    EXPECT_EQ(executor.DepartureCount(), 1);
}

// A passenger is never moved straight off its transport: it would stay
// aboard and stand on the map at once.
TEST(aiExecutor, AFirePlanUnloadsAPassengerInsteadOfMovingIt)
{
    Convoy c;
    ASSERT_TRUE(c.bot->GoIn(c.transport));
    c.bot->mp_left = 10;
    aiFire fire;
    fire.pMove = Step(new aiMove(c.units), {XPOS(2, 6), XPOS(2, 4)});
    fire.vecTargets.resize(2);
    c.executor.OptimizedExecute(c.units, &fire);
    EXPECT_FALSE(c.bot->IsInside());
    EXPECT_EQ(c.bot->GetPos(), XPOS(2, 6));
    EXPECT_EQ(c.game.at(2, 6), c.bot);
    EXPECT_EQ(c.game.at(2, 4), c.transport);
}
