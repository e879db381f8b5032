// Transport management: the gain of a ride, saturation and new transports.
#include <gtest/gtest.h>

#include "game/ai/AITestGame.h"
#include "game/ai/aiMobileManager.h"
#include "game/ai/aiMyMobileGroup.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// A plan against the east with one foot unit in the west and a transport.
struct Ride {
    Ride(AITestGame& game, XPOS unit, XPOS transport) : plan(PL_OFFENSIVE, game.east)
    {
        game.east->am.amGuerilla = 1;
        game.data.BuildStdProhibitedTbl(std, GREEN);
        game.data.BuildSoftProhibitedTbl(soft, GREEN);
        foot = forces.CreateGroup(TSK_READY, game.east, game.west);
        foot->Add(game.place(U_LBOT, unit.x, unit.y));
        mobile = static_cast<aiMyMobileGroup*>(forces.CreateGroup(TSK_MOBILE, game.east, game.west));
        mobile->Add(game.place(U_LTRANSP, transport.x, transport.y));
        plan.Add(foot);
        plan.Add(mobile);
    }

    aiMyForces forces;
    aiPlan plan;
    aiMyGroup* foot;
    aiMyMobileGroup* mobile;
    myTable<bool> std, soft;
};

} // namespace

TEST(aiMobileManager, NoGainFromAFarTransportOrForAUnitAsGoodAsThere)
{
    AITestGame game(70, 8);
    {
        Ride far(game, XPOS(2, 2), XPOS(66, 2));    // 64 hexes away
        aiMobileManager manager(game.data.logic_map, far.std, far.soft);
        EXPECT_DOUBLE_EQ(manager.GetEst(far.mobile, far.foot->lstMembers.front()), 0.0);
        manager.RemanMobileGroups(&far.plan, 0.0);
        EXPECT_EQ(far.mobile->lstMembers.size(), 1u);
    }
    {
        Ride near(game, XPOS(5, 1), XPOS(4, 2));    // a step from the target
        aiMobileManager manager(game.data.logic_map, near.std, near.soft);
        EXPECT_DOUBLE_EQ(manager.GetEst(near.mobile, near.foot->lstMembers.front()), 0.0);
    }
}

TEST(aiMobileManager, APlanWithoutFootUnitsIsSaturatedAndBuysNoTransport)
{
    AITestGame game;
    aiPlan plan(PL_OFFENSIVE, game.east);
    myTable<bool> std, soft;
    game.data.BuildStdProhibitedTbl(std, GREEN);
    game.data.BuildSoftProhibitedTbl(soft, GREEN);
    aiMobileManager manager(game.data.logic_map, std, soft);
    EXPECT_TRUE(manager.IsMobileSaturated(&plan, 3.0));
    EXPECT_EQ(manager.GetPosForNewTransport(&plan, {game.west}, nullptr, std), NO_XPOS);
}

// The estimates are kept between manning calls while nothing moves; what
// they read must still count: here the transport's tables.
TEST(aiMobileManager, KeptEstimatesFollowTheTables)
{
    AITestGame game(70, 8);
    Ride ride(game, XPOS(0, 0), XPOS(0, 2));
    aiMyUnit* foot = ride.foot->lstMembers.front();
    {
        aiMobileManager manager(game.data.logic_map, ride.std, ride.soft);
        ASSERT_GT(manager.GetEst(ride.mobile, foot), 0.0);
        manager.RemanMobileGroups(&ride.plan, 0.0);
    }
    ASSERT_EQ(ride.mobile->lstMembers.size(), 2u);
    ride.mobile->Remove(foot);
    ride.foot->Add(foot);
    // The same units, but no hex open to the transport.
    ride.std.fill(true);
    aiMobileManager manager(game.data.logic_map, ride.std, ride.soft);
    EXPECT_DOUBLE_EQ(manager.GetEst(ride.mobile, foot), 0.0);
    manager.RemanMobileGroups(&ride.plan, 0.0);
    EXPECT_EQ(ride.mobile->lstMembers.size(), 1u);
}

// Whether a plan's transports want passengers is the same whichever unit
// was found wanting a ride before: one that no longer does, one gone, or
// none.
TEST(aiMobileManager, SaturationIsTheSameWhicheverUnitWantedARideBefore)
{
    AITestGame game(70, 8);
    Ride ride(game, XPOS(0, 0), XPOS(0, 2));
    ride.foot->Add(game.place(U_LBOT, 5, 1));   // a step from the target
    const aiMyUnit* far = ride.foot->lstMembers.front();
    const aiMyUnit* near = ride.foot->lstMembers.back();
    aiMobileManager manager(game.data.logic_map, ride.std, ride.soft);
    ASSERT_GT(manager.GetEst(&ride.plan, far, 0.0), 0.0);
    ASSERT_DOUBLE_EQ(manager.GetEst(&ride.plan, near, 0.0), 0.0);
    for (const int keen : {-1, far->GetID(), near->GetID(), 12345}) {
        ride.plan.nKeenUnit = keen;
        EXPECT_FALSE(manager.IsMobileSaturated(&ride.plan, 0.0)) << keen;
        EXPECT_EQ(ride.plan.nKeenUnit, keen == far->GetID() ? keen : far->GetID()) << keen;
    }
    // The one that wanted a ride is gone.
    aiMyUnit* gone = ride.foot->lstMembers.front();
    ride.foot->Remove(gone);
    EXPECT_TRUE(manager.IsMobileSaturated(&ride.plan, 0.0));
    delete gone;
}

// An empty transport weighs only the sixteen passengers it reaches
// cheapest: a unit that would gain from a ride is taken past fifteen
// nearer ones (a step from the target, gaining nothing), not past sixteen.
TEST(aiMobileManager, AnEmptyTransportWeighsOnlyItsNearestPassengers)
{
    // Nearest the transport first.
    const XPOS nearer[] = {XPOS(4, 10), XPOS(4, 14), XPOS(5, 11), XPOS(5, 13), XPOS(4, 8),  XPOS(4, 16),
                           XPOS(5, 9),  XPOS(5, 15), XPOS(4, 6),  XPOS(4, 18), XPOS(5, 7),  XPOS(5, 17),
                           XPOS(4, 4),  XPOS(4, 20), XPOS(5, 5),  XPOS(5, 19)};
    for (const int n : {15, 16}) {
        AITestGame game(70, 24);
        Ride ride(game, XPOS(0, 18), XPOS(4, 12));
        aiMyUnit* far = ride.foot->lstMembers.front();
        for (int i = 0; i < n; ++i)
            ride.foot->Add(game.place(U_LBOT, nearer[i].x, nearer[i].y));
        aiMobileManager manager(game.data.logic_map, ride.std, ride.soft);
        ASSERT_GT(manager.GetEst(ride.mobile, far), 0.0);
        for (aiMyUnit* u : ride.foot->lstMembers) {
            if (u != far) {
                ASSERT_DOUBLE_EQ(manager.GetEst(ride.mobile, u), 0.0);
            }
        }
        manager.RemanMobileGroups(&ride.plan, 0.0);
        EXPECT_EQ(far->GetGroup() == ride.mobile, n == 15) << n;
        EXPECT_EQ(ride.mobile->lstMembers.size(), n == 15 ? 2u : 1u) << n;
    }
}
