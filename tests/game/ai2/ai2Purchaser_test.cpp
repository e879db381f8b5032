// Border cover, guerilla towers, combat purchases and promotions.
#include "game/ai2/ai2Purchaser.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/ai2/Ai2TestGame.h"
#include "game/ai2/ai2Plan.h"
#include "game/ai2/ai2Resource.h"
#include "game/rules/XCountry.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Builds small three-country positions, lets the purchaser spend a plan's money and checks which
// units appear, where, and what money is left. Shop ties one side's game, precalculated tables,
// virtual-unit table and purchaser together. A test first sets owners and enemies, then asks for a
// plan, fills it with money and calls one purchasing pass. Results are read back from the plan and
// from the table of units per hex, which the purchaser reads and writes. The later tests share
// DistantShop, where the payer and the target are separated by a third country.
struct Shop : Ai2Side {
    // The unit table is fixed at 12 by 4, so a map passed in needs that size for unit positions to
    // index it. The default stripes are four columns wide: country 1 has columns 0 to 3, country 2
    // has 4 to 7 and country 3 has 8 to 11.
    explicit Shop(const TinyMap& map = Stripes(12, 4, 4))
        : Ai2Side(map, 3), vunits(12, 4), buyer(&game.data, vunits, &util, &typer, &pre)
    {
        // Null marks a hex that no planned unit has claimed; a non-null entry keeps the purchaser
        // off it.
        vunits.fill(nullptr);
    }

    // Runs the precalculations just before creating the plan, so conquests and enemy units have to
    // be in place before this call. The plan keeps pointers into the shop and must not outlive it.
    std::unique_ptr<ai2Plan> Plan(int id)
    {
        pre.PrecalculateTargetsForCountries();
        pre.BuildTblsLimitedCountries({});
        return std::make_unique<ai2Plan>(country(id), &game.data, &util, &typer, &pre);
    }

    // Adds n separate resources that each count as one, all for turn 0. The owner is independent
    // of the paying country, so the enemy's money can be put into the same plan. The tests never
    // delete what they hand to a plan.
    static void AddMoney(ai2Plan& plan, COLOR owner, const XCountry* c, AI2_MONEY_PHASE phase,
                         int n)
    {
        for (int i = 0; i < n; ++i)
            plan.Add(new ai2Resource(owner, c, phase, phase == MPH_GUERILLA ? 0 : 1, 0));
    }

    // Collects the units of every phase in plan order, which several tests rely on. The pointers
    // still belong to the plan, so callers don't delete them.
    myList<ai2MyVirtualUnit*> Planned(const ai2Plan& plan) const
    {
        myList<ai2MyVirtualUnit*> out;
        plan.GetMyVUnits(out, MPH_ALL);
        return out;
    }

    // Declared before the purchaser because members are initialised in declaration order and the
    // purchaser's constructor is given this table.
    myTable<ai2MyVirtualUnit*> vunits;
    ai2Purchaser buyer;
};

} // namespace

TEST(ai2Purchaser, InfantryCoversTheThreatenedBorderOfMyCountries)
{
    // Terrain 10 is a border hex an amphibian reaches and no infantry
    // stands on: the rules would refuse infantry there.
    for (const bool marsh : {false, true}) {
        SCOPED_TRACE(marsh);
        TinyMap map = Stripes(12, 4, 4);
        if (marsh)
            map.terrain = [](int x, int y) { return x >= 3 && x <= 5 && y == 1 ? 10 : 2; };
        Shop shop(map);
        shop.Conquer(1, shop.me());
        shop.Conquer(2, shop.them());
        shop.game.enemy(marsh ? U_AMPHIBIA_A : U_TANK_A, 5, 1);
        // Runs after the conquests and the enemy's placement, so that the violations are worked
        // out from the finished position.
        shop.pre.PrecalculatePossibleBorderViolationsTbl({});
        myList<ai2Resource*> all;
        for (int i = 0; i < 3; ++i)
            all.push_back(new ai2Resource(shop.me(), shop.country(1), MPH_DEPLOYMENT, 1, 0));
        // Next turn's money, and below it money from a country the enemy holds. Neither is spent:
        // three usable pieces meet at most two threatened hexes, so the hexes set the limit and
        // not the money.
        all.push_back(new ai2Resource(shop.me(), shop.country(1), MPH_DEPLOYMENT, 2, 1));
        all.push_back(new ai2Resource(shop.me(), shop.country(2), MPH_DEPLOYMENT, 1, 0));
        myList<ai2MyVirtualUnit*> cover;
        myList<ai2Resource*> left, spent;
        shop.buyer.CoverBorders(cover, left, spent, all);
        std::vector<XPOS> at;
        for (const ai2MyVirtualUnit* v : cover) {
            at.push_back(v->pos);
            EXPECT_EQ(v->kind, UK_INFA);
            EXPECT_EQ(shop.vunits(v->pos.x, v->pos.y), v);
            EXPECT_EQ(v->aSpent[0], 1);
        }
        // Of the border hexes (3, 1) and (3, 3), the marsh takes the first away, leaving one unit
        // and four of the five resources.
        const std::vector<XPOS> expected =
            marsh ? std::vector<XPOS>{XPOS(3, 3)} : std::vector<XPOS>{XPOS(3, 1), XPOS(3, 3)};
        EXPECT_EQ(at, expected);
        EXPECT_EQ(spent.size(), cover.size());
        EXPECT_EQ(left.size(), all.size() - cover.size());
        // No plan is involved here, so the test itself frees the units and the money. The left and
        // spent lists only share pointers with the full list.
        for (ai2MyVirtualUnit* v : cover)
            delete v;
        for (ai2Resource* r : all)
            delete r;
    }
}

TEST(ai2Purchaser, ATowerOnlyOnAFreeGuerillaHex)
{
    for (bool promised : {false, true}) {
        Shop shop;
        shop.pre.PrecalculateBestGuerillaPosesForCountries();
        const XPOS best = shop.pre.GetMyBestGuerillaPoses(shop.country(2)).front();
        ai2MyVirtualUnit other;
        // Any non-null entry counts as a promise, so a blank unit on the stack is enough to occupy
        // the best hex.
        if (promised)
            shop.vunits(best.x, best.y) = &other;
        auto plan = shop.Plan(2);
        Shop::AddMoney(*plan, shop.me(), shop.country(2), MPH_GUERILLA, 4);
        Shop::AddMoney(*plan, shop.them(), shop.country(2), MPH_DEPLOYMENT, 7);
        shop.buyer.ScheduleGuerillaTowersPurchases({plan.get()});
        const myList<ai2MyVirtualUnit*> bought = shop.Planned(*plan);
        if (promised) {
            EXPECT_TRUE(bought.empty());
            EXPECT_EQ(plan->GetMyResources(shop.country(2), 0, MPH_GUERILLA), 4);
            continue;
        }
        // Stops the test on a wrong count, since front() needs a non-empty list.
        ASSERT_EQ(bought.size(), 1u);
        EXPECT_EQ(bought.front()->kind, UK_TOWR);
        EXPECT_EQ(bought.front()->pos, best);
        EXPECT_EQ(shop.vunits(best.x, best.y), bought.front());
        EXPECT_EQ(plan->GetMyResources(shop.country(2), 0, MPH_GUERILLA), 0);
    }
}

TEST(ai2Purchaser, UntouchedTargetsGetNoCombatUnits)
{
    Shop shop;
    auto plan = shop.Plan(2);
    // There is money to spend, but no enemy unit, conquest or enemy money touches country 2, so
    // the pass has to leave it alone.
    Shop::AddMoney(*plan, shop.me(), shop.country(2), MPH_DEPLOYMENT, 5);
    shop.buyer.ScheduleCombatPurchases({plan.get()}, UK_INFA);
    EXPECT_TRUE(shop.Planned(*plan).empty());
}

TEST(ai2Purchaser, BotsBecomeTanksWhileTheMoneyLasts)
{
    Shop shop;
    shop.Conquer(1, shop.me());
    shop.pre.PrecalculateEnemyFire({});
    auto plan = shop.Plan(1);
    plan->dMyRealization = 2.5;
    ai2Factory factory(&shop.typer);
    // Order matters: the single extra piece of money goes to the unit added first, the one at (0,
    // 0).
    for (XPOS p : {XPOS(0, 0), XPOS(2, 0)}) {
        ai2MyVirtualUnit* v = factory.CreateMyVirtualUnit(UK_INFA, shop.country(1), MPH_DEPLOYMENT, 0);
        v->pos = p;
        shop.vunits(p.x, p.y) = v;
        plan->Add(v);
    }
    Shop::AddMoney(*plan, shop.me(), shop.country(1), MPH_DEPLOYMENT, 1);
    shop.buyer.PromoteBotsToTanksWhenNeeded({plan.get()});
    const myList<ai2MyVirtualUnit*> now = shop.Planned(*plan);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now.front()->kind, UK_INFA);   // no money left for it
    EXPECT_EQ(now.front()->pos, XPOS(2, 0));
    // The promoted unit moves to the end of the plan's list, which is why the infantry added
    // second now comes first.
    EXPECT_EQ(now.back()->kind, UK_TANK);
    EXPECT_EQ(now.back()->pos, XPOS(0, 0));
    EXPECT_EQ(shop.vunits(0, 0), now.back());
    // The infantry's own price of 1 plus the one added piece.
    EXPECT_EQ(now.back()->aSpent[0], 2);
}

TEST(ai2Purchaser, DistantTanksNearestTheTargetAndInTheTurnOfTheirMoney)
{
    Shop shop;
    shop.Conquer(1, shop.me());
    shop.Conquer(3, shop.them());
    shop.country(2)->am.amGuerilla = 0;   // open to pass through
    shop.game.enemy(U_TANK_A, 9, 1);
    auto plan = shop.Plan(3);
    Shop::AddMoney(*plan, shop.me(), shop.country(1), MPH_DEPLOYMENT, 2);
    // These two pieces belong to turn 2. The first call below covers turn 0 and must not touch
    // them; the second starts at turn 1 and turns them into a tank dated turn 2.
    plan->Add(new ai2Resource(shop.me(), shop.country(1), MPH_DEPLOYMENT, 3, 2));
    plan->Add(new ai2Resource(shop.me(), shop.country(1), MPH_DEPLOYMENT, 3, 2));
    shop.buyer.ScheduleDistantPurchases({plan.get()}, UK_TANK, 0, 1);
    myList<ai2MyVirtualUnit*> now = shop.Planned(*plan);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now.front()->kind, UK_TANK);
    EXPECT_EQ(now.front()->nTurn, 0);
    EXPECT_EQ(now.front()->pos.x, 3);   // the column next to country 2, on the way
    shop.buyer.ScheduleDistantPurchases({plan.get()}, UK_TANK, 1, 4);
    now = shop.Planned(*plan);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now.back()->nTurn, 2);
    EXPECT_EQ(now.back()->aSpent[2], 2);
    EXPECT_EQ(plan->GetMyResources(shop.country(1), 3, MPH_DEPLOYMENT), 0);
}

namespace {

// A plan against country 3 paid from country 1, with country 2 between them.
struct DistantShop : Shop {
    // Ownership, passage and the enemy are all settled before Plan runs its precalculations.
    // Passing false leaves country 2 closed.
    explicit DistantShop(bool open = true)
    {
        Conquer(1, me());
        Conquer(3, them());
        if (open)
            country(2)->am.amGuerilla = 0;
        game.enemy(U_TANK_A, 9, 1);
        plan = Plan(3);
    }

    int Count(AI_UNIT_KIND kind) const
    {
        int n = 0;
        for (const ai2MyVirtualUnit* v : Planned(*plan))
            n += v->kind == kind;
        return n;
    }

    // As a member of the derived struct it is destroyed before the base's game and tables, which
    // it points to.
    std::unique_ptr<ai2Plan> plan;
};

} // namespace

TEST(ai2Purchaser, TheDistantPassesCapTanksOfALargePlanTheSurplusPassesDoNot)
{
    const int price = DistantShop().typer.GetValue(UK_TANK);
    ASSERT_GE(8 * price, 15);   // a plan large enough for the cap
    // The surplus flag picks the pass to run, and bought is the expected number of tanks.
    struct Case {
        bool surplus;
        int enemy;      // the enemy's money in the plan, in tanks
        int bought;
    };
    // Own forces 8 tanks, one for each hex of country 1: with the enemy at 3
    // the cap is 8 < 0.81 x 3 x tanks, reached at the fifth; at 16 it is
    // 8 < 0.25 x 3 x tanks, never.
    for (const Case& c : {Case{false, 3, 4}, Case{true, 3, 8}, Case{false, 16, 8}}) {
        SCOPED_TRACE(testing::Message() << c.surplus << " " << c.enemy);
        DistantShop shop;
        // Money for eight tanks matches the eight hexes, so without the cap neither money nor room
        // stops the buying early.
        Shop::AddMoney(*shop.plan, shop.me(), shop.country(1), MPH_DISCLOSE, 8 * price);
        Shop::AddMoney(*shop.plan, shop.them(), shop.country(3), MPH_DISCLOSE, c.enemy * price);
        const double before = shop.plan->GetEstMyForces();
        if (c.surplus)
            shop.buyer.ScheduleSurplusPurchases({shop.plan.get()}, UK_TANK);
        else
            shop.buyer.ScheduleDistantPurchases({shop.plan.get()}, UK_TANK, 0, 1);
        // Three tanks give 0.81 x 3 x 3 = 7.29, still below 8, and four give 9.72, so the fifth is
        // refused. With the enemy at 16, even eight tanks give only 0.25 x 3 x 8 = 6.
        EXPECT_EQ(shop.Count(UK_TANK), c.bought);
        // Each tank turns its price of money into its value of forces.
        EXPECT_NEAR(shop.plan->GetEstMyForces(), before, 1e-9);
        EXPECT_EQ(shop.plan->GetMyResources(shop.country(1), 0, MPH_DISCLOSE),
                  (8 - c.bought) * price);
    }
}

TEST(ai2Purchaser, SurplusSpendsOnlyGuerillaAndDisclosureMoneyOfThisTurn)
{
    DistantShop shop;
    const int price = shop.typer.GetValue(UK_INFA);
    for (AI2_MONEY_PHASE f : {MPH_GUERILLA, MPH_DEPLOYMENT, MPH_DISCLOSE})
        Shop::AddMoney(*shop.plan, shop.me(), shop.country(1), f, price);
    // Guerilla money of turn 1. If the pass counted it, a third infantry could show up in the
    // phases below.
    shop.plan->Add(new ai2Resource(shop.me(), shop.country(1), MPH_GUERILLA, 1, 1));
    shop.buyer.ScheduleSurplusPurchases({shop.plan.get()}, UK_INFA);
    std::vector<int> phases;
    for (const ai2MyVirtualUnit* v : shop.Planned(*shop.plan))
        phases.push_back(v->phase);
    EXPECT_EQ(phases, (std::vector<int>{MPH_GUERILLA, MPH_DISCLOSE}));
    EXPECT_EQ(shop.plan->GetMyResources(shop.country(1), 0, MPH_DEPLOYMENT), price);
}

TEST(ai2Purchaser, NoDistantPurchaseWhereNoHexReachesTheTarget)
{
    for (bool transports : {false, true}) {
        // Set before the shop is built, because the shop's constructor already runs the
        // precalculations.
        TransportSwitch sw(transports);
        DistantShop shop(false);   // country 2 closed: the target is out of reach
        const int price = shop.typer.GetValue(UK_TANK);
        Shop::AddMoney(*shop.plan, shop.me(), shop.country(1), MPH_DEPLOYMENT, 4 * price);
        shop.buyer.ScheduleDistantPurchases({shop.plan.get()}, UK_TANK, 0, 1);
        shop.buyer.ScheduleSurplusPurchases({shop.plan.get()}, UK_TANK);
        EXPECT_EQ(shop.Count(UK_TANK), 0);
        EXPECT_EQ(shop.plan->GetMyResources(shop.country(1), 0, MPH_DEPLOYMENT), 4 * price);
    }
}

TEST(ai2Purchaser, AFartherPayerOfTheSamePlanReadsItsOwnReach)
{
    // Country 2 borders the target and pays first; the fills its scores
    // need stop short of country 3 behind it, which must still buy on its
    // own border with the target's side.
    for (bool transports : {false, true}) {
        SCOPED_TRACE(transports);
        TransportSwitch sw(transports);
        Shop shop;
        shop.Conquer(1, shop.them());
        shop.Conquer(2, shop.me());
        shop.Conquer(3, shop.me());
        shop.game.enemy(U_TANK_A, 1, 1);
        auto plan = shop.Plan(1);
        const int price = shop.typer.GetValue(UK_TANK);
        // Each payer can afford exactly one tank, so the columns hold one entry per country in the
        // order they pay.
        Shop::AddMoney(*plan, shop.me(), shop.country(2), MPH_DEPLOYMENT, price);
        Shop::AddMoney(*plan, shop.me(), shop.country(3), MPH_DEPLOYMENT, price);
        shop.buyer.ScheduleDistantPurchases({plan.get()}, UK_TANK, 0, 1);
        std::vector<int> columns;
        for (const ai2MyVirtualUnit* v : shop.Planned(*plan))
            columns.push_back(v->pos.x);
        // Column 4 is the edge of country 2 nearest the target and column 8 that of country 3.
        EXPECT_EQ(columns, (std::vector<int>{4, 8}));
    }
}
