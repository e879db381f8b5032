/*
 * Gathers the own units that can fire and the enemies that are not inside into compact fire
 * records, decides who shoots at whom, and writes the result back as indices into the caller's
 * enemy list. Forced shots come first, then a branch-and-bound search over the enemies that could
 * die, then a greedy pass for shooters still without a target. The stages share vecMyFire,
 * vecEnFire and the reach table, and an enemy's nHP falls as fire is planned on it. Their order
 * matters, because each stage builds on the hit points and locks left by the earlier ones.
 */
#include "game/ai2/ai2TacticFire.h"

#include <chrono>

#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// Milliseconds for the log line; no decision reads it.
long long Milliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

ai2TacticFire::ai2TacticFire(XGameData* gameData, ai2Typer* typer)
    : pGameData(gameData), pTyper(typer)
{
}

void ai2TacticFire::OptimizeFire(myVector<ai2TacticMyUnit>& myUnits,
                                 myVector<ai2TacticEnUnit>& enUnits)
{
    int shooters = 0, enemies = 0;
    // The count and the fill below both use this test, so the sizes and the filled slots agree.
    auto shoots = [](const ai2TacticMyUnit& r) {
        // A unit without a weapon has nothing to fire.
        return r.pUnit && r.pUnit->m_info && !r.pUnit->IsInside() && r.nTarget == -1 &&
               r.pUnit->m_info->wd > 0;
    };
    auto stands = [](const ai2TacticEnUnit& e) {
        return e.pUnit && e.pUnit->m_info && !e.pUnit->IsInside();
    };
    for (int i = 0; i < myUnits.size(); ++i)
        shooters += shoots(myUnits[i]);
    for (int i = 0; i < enUnits.size(); ++i)
        enemies += stands(enUnits[i]);
    vecMyFire.resize(shooters);
    vecEnFire.resize(enemies);
    shooters = 0;
    for (int i = 0; i < myUnits.size(); ++i) {
        const ai2TacticMyUnit& r = myUnits[i];
        if (!shoots(r))
            continue;
        ai2MyUnitFire& f = vecMyFire[shooters++];
        f.pos = r.Pos();
        f.nMyUnit = i;
        f.nMinRange = r.pUnit->m_info->min_wr;
        f.nMaxRange = r.pUnit->GetMaxWR();
        f.nDamage = r.pUnit->m_info->wd;
    }
    enemies = 0;
    for (int i = 0; i < enUnits.size(); ++i) {
        const ai2TacticEnUnit& e = enUnits[i];
        if (!stands(e))
            continue;
        ai2EnUnitFire& f = vecEnFire[enemies++];
        f.pos = e.pUnit->GetPos();
        f.nEnUnit = i;
        f.dWorth = e.pUnit->m_info->cost;
        f.nHP = e.pUnit->hp_left;
        f.nMaxHP = e.pUnit->m_info->hp;
    }
    tblCanHit.resize(shooters, enemies);
    for (int s = 0; s < shooters; ++s)
        for (int e = 0; e < enemies; ++e) {
            // Distance alone decides reach, with both ends included: a range of 2 to 4 takes
            // distances 2, 3 and 4.
            const int d = XLogicMap::GetDistance(vecMyFire[s].pos, vecEnFire[e].pos);
            tblCanHit(s, e) = vecMyFire[s].nMinRange <= d && d <= vecMyFire[s].nMaxRange;
        }
    DistributeFireVer3();
    for (int s = 0; s < shooters; ++s) {
        const ai2MyUnitFire& f = vecMyFire[s];
        // nEnemy counts within vecEnFire, which may leave out some of enUnits, so it is translated
        // back through nEnUnit.
        myUnits[f.nMyUnit].nTarget = f.nEnemy < 0 ? -1 : vecEnFire[f.nEnemy].nEnUnit;
    }
}

// nHP may drop below zero, which the later stages read as dead. The lock keeps this shooter out of
// any re-aiming.
void ai2TacticFire::Assign(int shooter, int enemy)
{
    ai2MyUnitFire& f = vecMyFire[shooter];
    f.nEnemy = enemy;
    vecEnFire[enemy].nHP -= f.nDamage;
    f.bLocked = 1;
}

void ai2TacticFire::DistributeFireVer3()
{
    const long long start = Milliseconds();
    heapRedirect.SetRoom(vecEnFire.size() * HEAP_PER_ENEMY + 10);
    vecCells.resize(LOW_LEVEL, HIGH_LEVEL + 1);
    DistributeFireVer3FireNoChoice();
    DistributeFireVer3MarkPotentialDeads();
    DistributeFireVer3SortEnemiesByRelValue();
    nVariants = 0;
    DistributeFireVer3RecInit();
    DistributeFireVer3RecSearch(0);
    // The search has undone its trial shots by now, so the best variant's damage is charged here
    // exactly once.
    for (int s = 0; s < vecMyFire.size(); ++s)
        if (vecBestTarget[s] != -1)
            Assign(s, vecBestTarget[s]);
    XSmartLog::WriteDebug("Final Fire Distribution. Variants = %d, KillValue = %f", nVariants,
                          dBestKillValue);
    XSmartLog::WriteDebug("Time=%d", static_cast<int>(Milliseconds() - start));
    DistributeFireLockUsed();
    DistributeFireVer1();
}

// Repeats because a forced shot can kill an enemy and so leave another shooter with a single
// target. If A reaches only X, and B reaches X and Y, A's killing shot on X forces B onto Y, even
// when B was looked at first. Every repeat follows at least one new lock, so the loop ends.
void ai2TacticFire::DistributeFireVer3FireNoChoice()
{
    for (bool assigned = true; assigned;) {
        assigned = false;
        for (int s = 0; s < vecMyFire.size(); ++s) {
            const ai2MyUnitFire& f = vecMyFire[s];
            if (f.bLocked || f.nEnemy != -1)
                continue;
            int only = -1, count = 0;
            for (int e = 0; e < vecEnFire.size(); ++e)
                if (CanHit(s, e) && vecEnFire[e].nHP > 0) {
                    only = e;
                    ++count;
                }
            if (count == 1) {
                Assign(s, only);
                assigned = true;
            }
        }
    }
}

// Tests each enemy as if all unlocked shooters in reach fired at it, so one shooter may count
// towards several enemies. The mark means a kill is possible, not that all marked enemies can die
// together. Hit points of 7 against damages of 4 and 3 leave 0, which earns the mark.
void ai2TacticFire::DistributeFireVer3MarkPotentialDeads()
{
    for (int e = 0; e < vecEnFire.size(); ++e) {
        ai2EnUnitFire& en = vecEnFire[e];
        if (en.nHP <= 0)
            continue;
        int rest = en.nHP;
        for (int s = 0; s < vecMyFire.size() && rest > 0; ++s)
            if (!vecMyFire[s].bLocked && CanHit(s, e))
                rest -= vecMyFire[s].nDamage;
        if (rest <= 0)
            en.bPotentialDead = 1;
    }
}

void ai2TacticFire::DistributeFireVer3SortEnemiesByRelValue()
{
    myList<ai2EnUnitZombie> sorted;
    for (int e = 0; e < vecEnFire.size(); ++e) {
        const ai2EnUnitFire& en = vecEnFire[e];
        if (!en.bPotentialDead)
            continue;
        // Worth per hit point left puts the cheap kills first: worth 40 with 4 left gives 10 and
        // goes before worth 50 with 10 left, which gives 5. Equal ratios keep their index order.
        const ai2EnUnitZombie z{e, en.dWorth / en.nHP, en.dWorth};
        auto at = sorted.begin();
        while (at != sorted.end() && !(at->dRelWorth < z.dRelWorth))
            ++at;
        sorted.insert(at, z);
    }
    ListToVector(vecZombies, sorted);
}

void ai2TacticFire::DistributeFireVer3RecInit()
{
    for (int s = 0; s < vecMyFire.size(); ++s)
        vecMyFire[s].bUsed = 0;
    for (int e = 0; e < vecEnFire.size(); ++e)
        vecEnFire[e].bKilled = 0;
    dKillValue = dBestKillValue = 0.0;
    // Worths of 5, 3 and 2 give 10, 5, 2 and 0; the extra last entry starts the sum.
    vecWorthFrom.assign(static_cast<size_t>(vecZombies.size()) + 1, 0.0);
    for (int i = vecZombies.size() - 1; i >= 0; --i)
        vecWorthFrom[static_cast<size_t>(i)] =
            vecWorthFrom[static_cast<size_t>(i) + 1] + vecZombies[i].dWorth;
    vecBestTarget.resize(vecMyFire.size());
    for (int s = 0; s < vecMyFire.size(); ++s)
        vecBestTarget[s] = -1;
}

// Decides zombie i both ways, first killed and then left alone, with the later zombies searched
// below each choice. dKillValue counts only the worth of kills on the current branch; what
// re-aiming loses does not enter it. Targets and hit points are on return what they were on entry.
void ai2TacticFire::DistributeFireVer3RecSearch(int i)
{
    if (i == vecZombies.size()) {
        if (dKillValue > dBestKillValue) {
            dBestKillValue = dKillValue;
            for (int s = 0; s < vecMyFire.size(); ++s)
                vecBestTarget[s] = vecMyFire[s].bUsed ? vecMyFire[s].nEnemy : -1;
        }
        return;
    }
    // A branch that cannot beat the best kill found is not searched.
    if (dKillValue + vecWorthFrom[static_cast<size_t>(i)] <= dBestKillValue)
        return;
    // Past the limit each call that gets this far returns at once, and the best variant found
    // until then stands.
    if (++nVariants > nMaxVariants)
        return;
    myVector<int> saved(vecMyFire.size());
    for (int s = 0; s < vecMyFire.size(); ++s)
        saved[s] = vecMyFire[s].nEnemy;
    const ai2EnUnitZombie z = vecZombies[i];
    if (DistributeFireVer3CanKill(z.nEnemy)) {
        dKillValue += z.dWorth;
        vecEnFire[z.nEnemy].bKilled = 1;
        DistributeFireVer3RecSearch(i + 1);
        vecEnFire[z.nEnemy].bKilled = 0;
        dKillValue -= z.dWorth;
        // A kill plan may also have moved shooters of earlier kills, so each changed shooter is
        // undone singly. If one with damage 3 went from X to Y, Y gets 3 back and X loses 3 again.
        for (int s = 0; s < vecMyFire.size(); ++s) {
            ai2MyUnitFire& f = vecMyFire[s];
            if (f.nEnemy == saved[s])
                continue;
            if (f.nEnemy >= 0)
                vecEnFire[f.nEnemy].nHP += f.nDamage;
            f.nEnemy = saved[s];
            if (saved[s] == -1)
                f.bUsed = 0;
            else
                vecEnFire[saved[s]].nHP -= f.nDamage;
        }
    }
    DistributeFireVer3RecSearch(i + 1);
}

void ai2TacticFire::DistributeFireLockUsed()
{
    for (int s = 0; s < vecMyFire.size(); ++s)
        if (vecMyFire[s].nEnemy != -1)
            vecMyFire[s].bLocked = 1;
}

// Each shot lowers its target's hit points, so later shooters pass over an enemy already planned
// dead. Starting at -1 lets an enemy of worth 0 be chosen, and equal worth goes to the lower
// index. A shooter with no living enemy in reach keeps -1.
void ai2TacticFire::DistributeFireVer1()
{
    for (int s = 0; s < vecMyFire.size(); ++s) {
        const ai2MyUnitFire& f = vecMyFire[s];
        if (f.nEnemy != -1 || f.bLocked)
            continue;
        int best = -1;
        double worth = -1.0;
        for (int e = 0; e < vecEnFire.size(); ++e)
            if (CanHit(s, e) && vecEnFire[e].nHP > 0 && vecEnFire[e].dWorth > worth) {
                worth = vecEnFire[e].dWorth;
                best = e;
            }
        if (best >= 0)
            Assign(s, best);
    }
}

} // namespace Windows
