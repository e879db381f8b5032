// The force manager: plans per target country, their supporters, a whole
// management pass and the computer player's saved state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/ai/AITestGame.h"
#include "game/ai/aiManager.h"
#include "game/ai/aiScripter.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// The own forces, the enemy forces and the manager of one player.
struct Player {
    explicit Player(AITestGame& game) : manager(&game.data, &my, &en, &scripter) {}

    std::string Saved() const
    {
        XMemoryStream s;
        my.Save(s);
        en.Save(s);
        manager.Save(s);
        return streamBytes(s);
    }
    // Reads the three records; whether all were sound.
    bool Load(const std::string& bytes)
    {
        XMemoryStream s;
        rewindWith(s, bytes);
        const bool mine = my.Load(s);
        const bool theirs = mine && en.Load(s);
        return theirs && manager.Load(s);
    }

    aiMyForces my;
    aiEnForces en;
    aiScripter scripter;
    aiManager manager;
};

// West is the player's: a unit there, its capital held.
void HoldWest(AITestGame& game)
{
    game.place(U_HBOT, 2, 2);
    CommandTestGame::Conquer(game.west, GREEN);
}

// East is under the player's attack, two enemies in it.
void AttackEast(AITestGame& game)
{
    game.enemy(U_LBOT_A, 8, 4);
    game.enemy(U_TANK_A, 9, 5);
    game.east->am.amGuerilla = 0;
    game.east->am.amTotalRevenue = 20;
    game.east->colAttackedBy = GREEN;
}

// The player's units grouped and one whole management pass.
void GroupAndManage(AITestGame& game, Player& player)
{
    myList<XUnit*> mine;
    game.data.GetMyUnits(mine);
    player.my.Group(mine);
    player.manager.Manage();
}

} // namespace

TEST(aiManager, SupportersStopAtTheEnemyButListAHiddenAllyBeyond)
{
    AITestGame game;
    HoldWest(game);
    Player player(game);
    myList<const XCountry*> out;
    player.manager.GetSupporters(out, game.west, 0, false);
    EXPECT_EQ(out, (myList<const XCountry*>{game.west}));

    game.enemy(U_LBOT_A, 8, 4);
    CommandTestGame::Conquer(game.east, RED);
    out.clear();
    player.manager.GetSupporters(out, game.west, 3, false);
    EXPECT_EQ(out, (myList<const XCountry*>{game.west}));

    game.east->colAttackedBy = NONE;
    game.east->colSecretAlly = GREEN;   // a virgin hidden ally of the player
    out.clear();
    player.manager.GetSupporters(out, game.west, 3, false);
    EXPECT_EQ(out, (myList<const XCountry*>{game.west, game.east}));
}

TEST(aiManager, NewPlansByPriorityExceptOnTheFirstDeathmatchTurn)
{
    for (GAME_TYPE type : {GT_SCENARIO, GT_DEATHMATCH}) {
        AITestGame game;
        HoldWest(game);
        game.data.game_type = type;
        game.east->am.amTotalRevenue = 0;
        game.east->am.amGuerilla = 5;   // a virgin country: priority -15
        Player player(game);
        player.manager.GenerateNewPlans();
        const aiPlan* plan = player.manager.GetPlanForCountry(game.east);
        EXPECT_EQ(plan != nullptr, type == GT_DEATHMATCH) << type;
        EXPECT_FALSE(player.manager.GetPlanForCountry(game.west));
    }
}

TEST(aiManager, AManagedPlayerIsSavedAndLoadedByteForByte)
{
    AITestGame game;
    HoldWest(game);
    game.place(U_LBOT, 3, 3);
    game.place(U_LTRANSP, 1, 1);
    AttackEast(game);
    Player player(game);
    GroupAndManage(game, player);
    ASSERT_TRUE(player.manager.GetPlanForCountry(game.east));
    for (const aiPlan* plan : player.manager.Plans())
        for (const aiMyGroup* g : plan->lstMyGroups)
            EXPECT_EQ(g->GetPlan(), plan);
    const std::string saved = player.Saved();

    Player loaded(game);
    ASSERT_TRUE(loaded.Load(saved));
    EXPECT_EQ(loaded.Saved(), saved);
    loaded.manager.Manage();   // plays on

    // Cut short, the state is refused and the player plays on.
    for (size_t cut = 0; cut < saved.size(); cut += 4) {
        Player damaged(game);
        EXPECT_FALSE(damaged.Load(saved.substr(0, cut))) << cut;
    }
    Player refused(game);
    EXPECT_FALSE(refused.Load(saved.substr(0, 8)));
    refused.manager.Manage();
    // A damaged field either loads into a player that plays on or is refused.
    for (size_t at = 0; at + 4 <= saved.size(); at += 4)
        for (int wild : {-1, 4}) {
            std::string bad = saved;
            setIntAt(bad, at, wild);
            Player damaged(game);
            if (damaged.Load(bad))
                damaged.manager.Manage();
        }
    for (size_t at = 0; at + 4 <= saved.size(); at += 4)
        for (int wild : {0, 3, 255, 4097, 1 << 30}) {
            std::string bad = saved;
            setIntAt(bad, at, wild);
            Player damaged(game);
            damaged.Load(bad);
        }
}

TEST(aiManager, AfterTheCombatOnlyTheMoneyIsGivenToThePlans)
{
    AITestGame game;
    HoldWest(game);
    XUnit* mover = game.place(U_LBOT, 3, 3);
    game.place(U_LBOT, 4, 3);
    AttackEast(game);
    game.west->nBank = 12;
    Player player(game);
    GroupAndManage(game, player);
    const aiPlan* plan = player.manager.GetPlanForCountry(game.east);
    ASSERT_TRUE(plan);
    struct Kept {
        const aiMyGroup* group;
        const aiPlan* plan;
        size_t members;
    };
    myList<Kept> before;
    for (const aiMyGroup* g : player.my.Groups())
        before.push_back(Kept{g, g->GetPlan(), g->lstMembers.size()});
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](const Kept& k) { return k.members == 2; }));
    ASSERT_FALSE(plan->lstMyGroups.empty());
    // The combat takes a unit of the pair into the target country.
    mover->ChangePos(7, 3);

    player.my.CreateVirtualGroups(VG_OWN);
    player.manager.ManagePurchases();
    // The real groups stay as the combat's pass left them (no holder split
    // off in the target) ...
    for (const Kept& k : before) {
        EXPECT_EQ(k.group->GetPlan(), k.plan) << k.group->GetID();
        EXPECT_EQ(k.group->lstMembers.size(), k.members) << k.group->GetID();
    }
    // ... and the money goes to the plan that needs support.
    myList<aiMyGroup*> money;
    player.my.GetVirtualGroups(money, VG_OWN);
    ASSERT_FALSE(money.empty());
    int placed = 0;
    for (const aiMyGroup* v : money)
        placed += v->GetPlan() == plan ? v->GetValue() : 0;
    EXPECT_GT(placed, 0);
}

// The purchase passes each weigh a new transport for a plan. One planned
// by an earlier pass is a unit to come: the plan counts it and its hex is
// taken, so the rules accept every planned set-up in turn.
TEST(aiManager, PurchasePassesPlanTransportsTheRulesAccept)
{
    AITestGame game(12, 70);
    HoldWest(game);
    for (int y = 60; y < 63; ++y)
        game.place(U_ARTILLERY, 0, y);   // far from the target, slow
    AttackEast(game);
    game.west->nBank = 40;
    Player player(game);
    GroupAndManage(game, player);
    const aiPlan* plan = player.manager.GetPlanForCountry(game.east);
    ASSERT_TRUE(plan);
    player.my.CreateVirtualGroups(VG_OWN);
    player.manager.ManagePurchases();

    myList<aiMyGroup*> money;
    player.my.GetVirtualGroups(money, VG_OWN);
    int transports = 0;
    game.data.game_phase = GPH_DEPLOYMENT;
    for (const aiMyGroup* v : money)
        for (const AI_PURCHASE& b : static_cast<const aiMyVirtualGroup*>(v)->lstPurchases) {
            if (b.kind == UK_LTRN) {
                ++transports;
                EXPECT_EQ(v->GetPlan(), plan);
            }
            auto* cmd = new XSetupCmd(game.typer.GetRealUnit(b.kind), v->pHome->nID, b.pos.x, b.pos.y,
                                      GPH_DEPLOYMENT, -1);
            cmd->pGameData = &game.data;
            const bool accepted = cmd->CanBeMade();
            EXPECT_TRUE(accepted) << b.kind << " at " << b.pos.x << ", " << b.pos.y;
            if (accepted)
                game.data.turn_history->Add(cmd, false, true);
            else
                delete cmd;
        }
    EXPECT_EQ(transports, 2);   // the most a plan buys
}
