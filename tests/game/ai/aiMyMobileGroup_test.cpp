// Transport groups: which passenger they take in, and when they drop one.
#include <gtest/gtest.h>

#include <memory>

#include "game/ai/AITestGame.h"
#include "game/ai/aiMove.h"
#include "game/ai/aiMyMobileGroup.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Common start for the tests below: a mobile group whose one member is a transport standing on (2,
// 4). Damage is zero on every hex, so a test raises only the hexes it is about, and whatever the
// group then does differently comes from that change.
struct Transport {
    explicit Transport(AITestGame& game) : damage(12, 12)
    {
        // The cast is unchecked, so it holds only as long as TSK_MOBILE makes CreateGroup build an
        // aiMyMobileGroup.
        group = static_cast<aiMyMobileGroup*>(forces.CreateGroup(TSK_MOBILE, game.east, game.west));
        transport = game.place(U_LTRANSP, 2, 4);
        group->Add(transport);
        game.data.BuildStdProhibitedTbl(std, GREEN);
        game.data.BuildSoftProhibitedTbl(soft, GREEN);
        damage.fill(0);
    }
    aiMove* Maneuver() { return group->GetManeuver(std, soft, damage); }

    aiMyForces forces;
    aiMyMobileGroup* group;
    XUnit* transport;
    myTable<bool> std, soft;
    myTable<int> damage;
};

// A move's vecPos runs parallel to GetManeuverUnits, so the index of a unit in one is its index in
// the other. Units are matched by ID because the group holds aiMyUnit objects, not the XUnit
// itself. NO_XPOS means the unit has no part in the maneuver.
XPOS NewHexOf(const aiMyMobileGroup* group, const aiMove* move, const XUnit* unit)
{
    const myVector<aiMyUnit*>& units = group->GetManeuverUnits();
    for (int i = 0; i < units.size(); ++i)
        if (units[i]->GetID() == unit->GetID())
            return move->vecPos[i];
    return NO_XPOS;
}

} // namespace

TEST(aiMyMobileGroup, ATransportAloneHasNothingToDo)
{
    AITestGame game;
    Transport t(game);
    EXPECT_EQ(t.group->GetUnitToLoad(t.std, t.soft, t.damage), nullptr);
    EXPECT_EQ(t.Maneuver(), nullptr);
}

TEST(aiMyMobileGroup, LoadsTheAdjacentPassengerOutOfEnemyFire)
{
    AITestGame game;
    Transport t(game);
    XUnit* shot = game.place(U_LBOT, 2, 2);
    XUnit* safe = game.place(U_LBOT, 3, 5);
    t.group->Add(shot);
    t.group->Add(safe);
    // This one point of damage is what tells the two bots apart: the one on (3, 5) moves onto the
    // transport's hex, while the one on (2, 2) keeps its place.
    t.damage(2, 2) = 1;
    std::unique_ptr<aiMove> move(t.Maneuver());
    ASSERT_TRUE(move);
    EXPECT_EQ(NewHexOf(t.group, move.get(), safe), XPOS(2, 4));
    EXPECT_EQ(NewHexOf(t.group, move.get(), shot), XPOS(2, 2));
    EXPECT_EQ(NewHexOf(t.group, move.get(), t.transport), XPOS(2, 4));
    // The unique_ptr gives the move up first, so that it does not delete what DeleteChain has been
    // handed.
    DeleteChain(move.release());

    t.group->lstFree.push_back(new aiMyUnit(game.place(U_LBOT, 8, 8)));
    EXPECT_EQ(t.Maneuver(), nullptr);       // the plan must take the free unit first
}

// A full transport takes no one more aboard, whoever is aboard (a load the
// rules refuse was issued, and logged, when the group had one passenger
// more than room).
TEST(aiMyMobileGroup, AFullTransportLoadsNoOneMore)
{
    AITestGame game;
    Transport t(game);
    XUnit* aboard = game.place(U_LBOT, 1, 5);
    aboard->GoIn(t.transport);
    XUnit* waiting = game.place(U_LBOT, 3, 5);
    t.group->Add(waiting);
    const aiMyUnit* next = t.group->GetUnitToLoad(t.std, t.soft, t.damage);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetID(), waiting->GetID());
    // The waiting bot stays where it was; only the room aboard changes, from one passenger to two.
    game.place(U_LBOT, 1, 3)->GoIn(t.transport);
    ASSERT_EQ(t.transport->GetLoadedUnitCount(), 2);
    EXPECT_EQ(t.group->GetUnitToLoad(t.std, t.soft, t.damage), nullptr);
}

TEST(aiMyMobileGroup, DropsAPassengerOnlyWhenTheTransportIsInDanger)
{
    AITestGame game;
    Transport t(game);
    aiPlan plan(PL_OFFENSIVE, game.east);
    game.east->am.amGuerilla = 1;
    plan.Add(t.group);
    XUnit* bot = game.place(U_LBOT, 2, 2);
    t.group->Add(bot);
    ASSERT_TRUE(bot->GoIn(t.transport));
    bot->mp_left = 10;
    // The first pass yields no move, so the second meets the same group with only the damage
    // raised.
    for (int damage : {1, 2}) {
        t.damage(2, 4) = damage;
        std::unique_ptr<aiMove> move(t.group->AlarmDrop(t.std, t.soft, t.damage));
        if (damage == 1) {
            EXPECT_FALSE(move);             // three hit points against one
            continue;
        }
        ASSERT_TRUE(move);
        EXPECT_EQ(XLogicMap::GetDistance(NewHexOf(t.group, move.get(), bot), XPOS(2, 4)), 1);
        // The two members have become one member and one free unit, yet the lookup above still
        // finds the bot among the maneuver units.
        EXPECT_EQ(t.group->lstFree.size(), 1u);
        EXPECT_EQ(t.group->lstMembers.size(), 1u);
        DeleteChain(move.release());
    }
}
