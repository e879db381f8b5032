// Fire distribution: the bounded kill search and kill planning by
// re-aiming shooters, on fire records set up by hand.
#include "game/ai2/ai2TacticFire.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

struct Shooter {
    int damage;
    int target;     // -1 for none
    bool locked;
    std::vector<int> reach;     // enemies in range
};

struct Enemy {
    int hp;
    double worth;
    bool zombie;    // the free shooters could kill it
};

// Fire records as the distribution leaves them before the search.
void Prepare(ai2TacticFire& f, const std::vector<Shooter>& shooters,
           const std::vector<Enemy>& enemies)
{
    const int ns = static_cast<int>(shooters.size());
    const int ne = static_cast<int>(enemies.size());
    f.vecMyFire.resize(ns);
    f.vecEnFire.resize(ne);
    f.tblCanHit.resize(ns, ne);
    f.tblCanHit.fill(false);
    for (int e = 0; e < ne; ++e) {
        f.vecEnFire[e].nEnUnit = e;
        f.vecEnFire[e].nHP = enemies[e].hp;
        f.vecEnFire[e].nMaxHP = 9;
        f.vecEnFire[e].dWorth = enemies[e].worth;
        f.vecEnFire[e].bPotentialDead = enemies[e].zombie;
    }
    for (int s = 0; s < ns; ++s) {
        ai2MyUnitFire& m = f.vecMyFire[s];
        m.nMyUnit = s;
        m.nDamage = shooters[s].damage;
        m.nEnemy = shooters[s].target;
        m.bLocked = shooters[s].locked;
        if (m.nEnemy >= 0)
            f.vecEnFire[m.nEnemy].nHP -= m.nDamage;
        for (int e : shooters[s].reach)
            f.tblCanHit(s, e) = true;
    }
    f.heapRedirect.SetRoom(ne * ai2TacticFire::HEAP_PER_ENEMY + 10);
    f.vecCells.resize(ai2TacticFire::LOW_LEVEL, ai2TacticFire::HIGH_LEVEL + 1);
}

// n enemies of one hit point and n shooters that can each hit all of them.
void Crowd(ai2TacticFire& f, int n)
{
    std::vector<int> all;
    for (int e = 0; e < n; ++e)
        all.push_back(e);
    Prepare(f, std::vector<Shooter>(n, Shooter{1, -1, false, all}),
          std::vector<Enemy>(n, Enemy{1, 2.0, false}));
}

} // namespace

// The first variant kills every zombie: no other branch can beat it, so
// none is searched; a search cut at its limit before any variant is whole
// finds no kill.
TEST(ai2TacticFire, BranchesThatCannotBeatTheBestKillAreNotSearched)
{
    for (const int limit : {10000, 6}) {
        SCOPED_TRACE(limit);
        const int zombies = 14;
        ai2TacticFire f(nullptr, nullptr);
        Crowd(f, zombies);
        f.nMaxVariants = limit;
        f.DistributeFireVer3();
        if (limit > zombies) {
            EXPECT_EQ(f.nVariants, zombies);
            EXPECT_DOUBLE_EQ(f.dBestKillValue, 2.0 * zombies);
            // Every shooter has its own.
            for (int e = 0; e < zombies; ++e)
                EXPECT_EQ(f.vecEnFire[e].nHP, 0) << e;
        } else {
            // Past the limit each open level makes one more call that
            // returns at once.
            EXPECT_GT(f.nVariants, f.nMaxVariants);
            EXPECT_LE(f.nVariants, f.nMaxVariants + zombies);
            EXPECT_DOUBLE_EQ(f.dBestKillValue, 0.0);
        }
    }
}

TEST(ai2TacticFire, SingleChoicesFirstThenTheMostValuableTarget)
{
    ai2TacticFire f(nullptr, nullptr);
    // Shooter 0 sees only enemy 0 and takes it, killing it; shooter 1 then
    // sees enemy 0 dead and nobody it can kill alone, so the last pass
    // sends it to the worthier of the two it can hurt.
    Prepare(f,
          {Shooter{3, -1, false, {0}}, Shooter{1, -1, false, {0, 1, 2}},
           Shooter{1, -1, false, {}}},
          {Enemy{3, 1.0, false}, Enemy{5, 2.0, false}, Enemy{5, 4.0, false}});
    f.DistributeFireVer3();
    EXPECT_EQ(f.vecMyFire[0].nEnemy, 0);
    EXPECT_EQ(f.vecMyFire[1].nEnemy, 2);
    EXPECT_EQ(f.vecMyFire[2].nEnemy, -1);
    EXPECT_EQ(f.vecEnFire[2].nHP, 4);
}

namespace {

struct Redirection {
    const char* name;
    std::vector<Shooter> shooters;
    std::vector<Enemy> enemies;     // enemy 0 is the one to kill
    bool kills;
    std::vector<int> targets;       // every shooter's target afterwards
    std::vector<int> hp;            // every enemy's hit points afterwards
};

} // namespace

TEST(ai2TacticFire, KillPlanningRedirectsFireAtLeastLoss)
{
    const std::vector<Redirection> cases = {
        // Shooter 1 could do more elsewhere (enemy 2 is worth more than
        // enemy 1), so shooter 0 goes.
        {"cheapest free shooter",
         {Shooter{1, -1, false, {0, 1}}, Shooter{1, -1, false, {0, 2}}},
         {Enemy{1, 1.0, true}, Enemy{5, 10.0, false}, Enemy{5, 100.0, false}},
         true, {0, -1}, {0, 5, 5}},
        // Enemy 1 stays dead without shooter 0's overkill.
        {"overkill is spare",
         {Shooter{3, 1, false, {0, 1}}},
         {Enemy{1, 1.0, true}, Enemy{0, 1.0, true}},
         true, {0}, {-2, 0}},
        // Shooter 0 joins dead enemy 1, freeing shooter 1 for enemy 0.
        {"chain through a dead enemy",
         {Shooter{1, -1, false, {1}}, Shooter{1, 1, false, {0, 1}}},
         {Enemy{1, 1.0, true}, Enemy{1, 1.0, true}},
         true, {1, 0}, {0, 0}},
        {"out of reach",
         {Shooter{1, -1, false, {1}}},
         {Enemy{1, 1.0, true}, Enemy{1, 1.0, true}},
         false, {-1}, {1, 1}},
        {"locked shooters stay",
         {Shooter{2, 1, true, {0, 1}}},
         {Enemy{1, 1.0, true}, Enemy{0, 1.0, true}},
         false, {1}, {1, -2}},
        {"two shooters for two hit points",
         {Shooter{1, -1, false, {0}}, Shooter{1, -1, false, {0}}},
         {Enemy{2, 1.0, true}},
         true, {0, 0}, {0}},
    };
    for (const Redirection& c : cases) {
        SCOPED_TRACE(c.name);
        ai2TacticFire f(nullptr, nullptr);
        Prepare(f, c.shooters, c.enemies);
        EXPECT_EQ(f.DistributeFireVer3CanKill(0), c.kills);
        for (size_t s = 0; s < c.targets.size(); ++s)
            EXPECT_EQ(f.vecMyFire[static_cast<int>(s)].nEnemy, c.targets[s]) << s;
        for (size_t e = 0; e < c.hp.size(); ++e)
            EXPECT_EQ(f.vecEnFire[static_cast<int>(e)].nHP, c.hp[e]) << e;
    }
}

TEST(ai2TacticFire, KillsBeyondTheTablesAreRefusedNotWrittenPast)
{
    AssertCapture asserts;
    // An enemy past the 1000 the redirection cells hold, and one with more
    // hit points than its levels reach: neither can be planned.
    ai2TacticFire f(nullptr, nullptr);
    std::vector<Enemy> enemies(1001, Enemy{1, 1.0, true});
    enemies.push_back(Enemy{17, 1.0, true});
    Prepare(f, {Shooter{1, -1, false, {1000}}, Shooter{9, -1, false, {1001}}}, enemies);
    EXPECT_FALSE(f.DistributeFireVer3CanKill(1000));
    EXPECT_FALSE(f.DistributeFireVer3CanKill(1001));
    EXPECT_EQ(f.vecMyFire[0].nEnemy, -1);
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}
