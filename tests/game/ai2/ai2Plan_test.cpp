// Priorities, control, support need, efficiency and the money of a plan.
#include "game/ai2/ai2Plan.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/ai2/Ai2TestGame.h"
#include "game/ai2/ai2Resource.h"
#include "game/ai2/ai2TransportEstimator.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "game/rules/XCountry.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// The map is twelve columns by four rows, cut into stripes of four columns: country 1 holds
// columns 0 to 3, country 2 holds 4 to 7, country 3 holds 8 to 11. Guerilla counts start at zero,
// so a test's force sums come from what it adds itself.
struct PlanSide : Ai2Side {
    PlanSide() : Ai2Side(Stripes(12, 4, 4), 3)
    {
        for (int id : {1, 2, 3})
            country(id)->am.amGuerilla = 0;
    }

    // Reruns the target and limited-country passes before building the plan, so changes such as
    // Conquer must come before this call. The plan is given pointers into this fixture, which
    // therefore has to outlive it.
    std::unique_ptr<ai2Plan> Plan(int id)
    {
        pre.PrecalculateTargetsForCountries();
        pre.BuildTblsLimitedCountries({});
        return std::make_unique<ai2Plan>(country(id), &game.data, &util, &typer, &pre);
    }

    // Adds n separate resources, each counting as one unit of force. They come from country 1
    // whichever country the plan is for, so spending must name country 1 too.
    void AddMoney(ai2Plan& plan, COLOR owner, int n, int turn = 0)
    {
        for (int i = 0; i < n; ++i)
            plan.Add(new ai2Resource(owner, country(1), MPH_DEPLOYMENT, turn + 1, turn));
    }
};

} // namespace

TEST(ai2Plan, PrioritiesOfHiddenAlliesAndVictoryTargets)
{
    PlanSide side;
    // Country 2 is both my hidden ally and a victory target, so its low priority for me has to
    // come from the alliance being secret.
    side.country(2)->colSecretAlly = side.me();
    side.game.data.opponent->victory_list.push_back(2);
    side.game.data.opponent->victory_list.push_back(3);
    auto ally = side.Plan(2);
    EXPECT_EQ(ally->GetMyPriority(), 1e-11);
    EXPECT_GE(ally->GetEnPriority(), 15.0);
    // The same plan object must change its answer here, without being rebuilt.
    ally->TargetWillBeDisclosed();
    EXPECT_GE(ally->GetMyPriority(), 15.0);
    EXPECT_EQ(ally->GetZoneWeight(), 0.75);
    auto target = side.Plan(3);
    EXPECT_GE(target->GetMyPriority(), 15.0);
    EXPECT_GE(target->GetEnPriority(), 15.0);
}

TEST(ai2Plan, ControlAndZoneWeight)
{
    PlanSide side;
    auto open = side.Plan(2);
    EXPECT_EQ(open->GetControl(), 0.5);
    EXPECT_EQ(open->GetZoneWeight(), 0.5);
    side.Conquer(1, side.me());
    EXPECT_EQ(side.Plan(1)->GetZoneWeight(), 0.75);
    side.Conquer(3, side.them());
    EXPECT_EQ(side.Plan(3)->GetZoneWeight(), 0.25);
}

TEST(ai2Plan, SupportNeedShape)
{
    PlanSide side;
    EXPECT_EQ(side.Plan(2)->GetMySupportNeed(), 0.0);   // nothing to defeat
    side.Conquer(1, side.me());
    auto held = side.Plan(1);
    side.AddMoney(*held, side.them(), 2);
    side.AddMoney(*held, side.me(), 2);
    EXPECT_DOUBLE_EQ(held->GetMySupportNeed(), 1.0);
    side.AddMoney(*held, side.me(), 1);
    // The ratio is read back from the plan because both sums carry a small base of 0.0001. Three
    // against two gives q of about 1.5, so the need drops from 1.0 at parity to about 0.202.
    const double q = held->GetEstMyForces() / held->GetEstEnForces();
    EXPECT_DOUBLE_EQ(held->GetMySupportNeed(), 0.3 * 1.01 / q);
}

TEST(ai2Plan, AnEmptyZoneCountsAsOutOfReach)
{
    PlanSide side;
    auto plan = side.Plan(2);   // untouched, no guerilla places: one zone is empty
    ai2TurnTable here;
    here.Fill(12, 4, 0, 20, 0.0);
    EXPECT_DOUBLE_EQ(plan->GetEfficiencyOf(UK_TANK, true, here), 0.5);
    // A default table that was not filled gives zero, not the half that one empty zone costs.
    EXPECT_EQ(plan->GetEfficiencyOf(UK_TANK, true, ai2TurnTable()), 0.0);
}

// A kind's movement table is filled when first read, but from the hexes
// that were closed when the tables were asked for.
TEST(ai2Plan, MovementTablesKeepTheHexesClosedWhenAskedFor)
{
    PlanSide side;
    auto early = side.Plan(3);
    early->BuildTblsMPsToTarget();
    auto reference = side.Plan(3);
    reference->BuildTblsMPsToTarget();
    // A copy, read at once, so that it holds the distances from before the enemies arrive.
    const myTable<int> before = reference->GetTblMPsToTarget(UK_TANK);
    // Fills all eight valid hexes of country 2, the stripe between country 1 and the target.
    for (int y = 0; y < 4; ++y)
        for (int x = 4 + y % 2; x < 8; x += 2)
            side.game.enemy(U_TANK_A, x, y);
    auto late = side.Plan(3);
    late->BuildTblsMPsToTarget();
    const myTable<int>& after = late->GetTblMPsToTarget(UK_TANK);
    // This is the first read of the early plan's tank table. Reading it before the enemies were
    // placed would leave the delayed filling untested.
    const myTable<int>& kept = early->GetTblMPsToTarget(UK_TANK);
    ASSERT_EQ(kept.width(), before.width());
    ASSERT_EQ(kept.height(), before.height());
    bool closedNow = false;
    for (int x = 0; x < before.width(); ++x)
        for (int y = 0; y < before.height(); ++y)
            if ((x + y) % 2 == 0) {
                EXPECT_EQ(kept(x, y), before(x, y)) << x << "," << y;
                closedNow = closedNow || after(x, y) != before(x, y);
            }
    // Without this check the test would also pass if the enemies had no effect on the table.
    EXPECT_TRUE(closedNow);   // the enemies do close hexes
    for (int x = 0; x < 12; x += 2)
        EXPECT_EQ(early->GetTblMPsToTarget(UK_TOWR)(x, 0), 0);   // a tower goes nowhere
}

// The key a table hands to the convoy questions is its contents', made
// again after each refill.
TEST(ai2Plan, AMovementTablesKeyFollowsItsRefills)
{
    PlanSide side;
    auto plan = side.Plan(3);
    plan->BuildTblsMPsToTarget();
    const auto first = plan->GetTblMPsToTargetKey(UK_TANK);
    EXPECT_EQ(first, ai2TransportEstimator::ContentKey(plan->GetTblMPsToTarget(UK_TANK)));
    for (int y = 0; y < 4; ++y)
        for (int x = 4 + y % 2; x < 8; x += 2)
            side.game.enemy(U_TANK_A, x, y);
    plan->BuildTblsMPsToTarget();
    const auto second = plan->GetTblMPsToTargetKey(UK_TANK);
    EXPECT_NE(second, first);
    EXPECT_EQ(second, ai2TransportEstimator::ContentKey(plan->GetTblMPsToTarget(UK_TANK)));
}

TEST(ai2Plan, SpendingCountsEachTurnOfMoney)
{
    PlanSide side;
    auto plan = side.Plan(1);
    side.AddMoney(*plan, side.me(), 2, 0);
    side.AddMoney(*plan, side.me(), 1, 1);
    plan->Add(new ai2Resource(side.me(), side.country(1), MPH_DEPLOYMENT, 0, -1));
    // Two of turn 0 and the one of turn -1 make three; the one of turn 1 is not yet counted.
    EXPECT_EQ(plan->GetMyResources(side.country(1), 0, MPH_DEPLOYMENT), 3);
    ai2MyVirtualUnit v;
    plan->SpendResources(v, 4, side.country(1), 1, MPH_DEPLOYMENT);
    EXPECT_EQ(v.aSpent[0], 2);
    EXPECT_EQ(v.aSpent[1], 1);
    // The resource added with turn -1 is counted here and not in aSpent.
    EXPECT_EQ(v.nSpentOwnOnly, 1);
    EXPECT_NEAR(plan->GetEstMyForces(), 0.0001, 1e-12);
    AssertCapture asserts;
    side.AddMoney(*plan, side.me(), 1, 0);
    // Two are asked for but one is left, so the assertion fires once. That one is still spent,
    // raising aSpent[0] from 2 to 3, since v adds up over calls.
    plan->SpendResources(v, 2, side.country(1), 0, MPH_DEPLOYMENT);
    EXPECT_EQ(asserts.count("nSpending == 0"), 1);
    EXPECT_EQ(v.aSpent[0], 3);
}

TEST(ai2Plan, InvasionAndTransportsAcceptedByStrength)
{
    PlanSide side;
    side.country(2)->am.amGuerilla = 4;
    auto plan = side.Plan(2);
    side.AddMoney(*plan, side.me(), 5);
    plan->UpdateInvasionPermission();
    plan->UpdateTransportAcceptance();
    EXPECT_FALSE(plan->bInvasionPermitted);   // 5 < 1.5 x 4.0001
    EXPECT_FALSE(plan->bTransportAccepted);
    side.AddMoney(*plan, side.me(), 2);
    plan->UpdateTransportAcceptance();
    // Seven now exceeds 1.5 x 4.0001, which is 6.00015.
    EXPECT_TRUE(plan->bTransportAccepted);

    side.country(2)->colAttackedBy = side.me();
    plan->UpdateInvasionPermission();
    EXPECT_TRUE(plan->bInvasionPermitted);
    side.country(2)->am.amGuerilla = 8;
    plan->UpdateInvasionPermission();
    EXPECT_FALSE(plan->bInvasionPermitted);

    side.country(1)->colSecretAlly = side.me();
    side.country(1)->bDisclosed = 1;
    auto ally = side.Plan(1);
    // Fifty is far more than enough strength, so the refusal comes from the country being my
    // disclosed ally.
    side.AddMoney(*ally, side.me(), 50);
    ally->UpdateTransportAcceptance();
    EXPECT_FALSE(ally->bTransportAccepted);
}
