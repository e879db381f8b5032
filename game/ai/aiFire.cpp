/*
 * Chooses one target or none for each shooter after a joint move, so that the shots together
 * destroy the most enemy value. GetBestFire first takes a snapshot of the enemies and the
 * shooters' damage, lists the targets in range from the planned hexes, then runs through the
 * combinations up to a limit. The sum is kept up to date from one combination to the next and
 * follows the same rules as EstimateFire. The plan it returns takes over the move.
 */
#include "game/ai/aiFire.h"

#include <algorithm>

#include "game/ai/aiMove.h"
#include "game/ai/aiTypes.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

// The rules let no unit aboard a transport shoot: one that stays aboard,
// or one that ends its move on the hex of an own transport that stays
// there (it boards).
bool EndsAboard(const myVector<aiMyUnit*>& units, const aiMove* move, int i)
{
    const aiMyUnit* s = units[i];
    const XPOS to = i < move->vecPos.size() ? move->vecPos[i] : s->GetPos();
    // A unit that does not move is aboard exactly when it is aboard now.
    if (to == s->GetPos())
        return s->IsInside();
    const XUnit* there = aiUnit::pData ? aiUnit::pData->GetUnit(to) : nullptr;
    if (!there || !s->GetUnit() || there == s->GetUnit() || there->GetColor() != s->GetUnit()->GetColor())
        return false;
    // If the transport belongs to this group, its own planned hex decides: should it drive off,
    // the unit ends on free ground and may shoot. A transport from outside the group counts as
    // staying.
    for (int k = 0; k < units.size(); ++k)
        if (units[k]->GetUnit() == there)
            return k >= move->vecPos.size() || move->vecPos[k] == to;
    return true;
}

} // namespace

aiFire::~aiFire()
{
    DeleteChain(pMove);
}

double aiFire::GetFinalEst() const
{
    return dEst + (pMove ? pMove->dNegEst + pMove->dPosEst : 0.0);
}

// The lists are held by reference, so they must outlive the optimizer.
aiFireOptimizer::aiFireOptimizer(const myVector<aiMyUnit*>& shooters, const myVector<aiEnUnit*>& enemies,
                                 const myVector<bool>& targets)
    : pMyUnits(shooters), pEnUnits(enemies), pTargets(targets), vecHPLeft(enemies.size())
{
}

void aiFireOptimizer::TakeTargets()
{
    const int enemies = pEnUnits.size();
    vecTargets.resize(static_cast<size_t>(enemies));
    for (int j = 0; j < enemies; ++j) {
        const aiEnUnit* e = pEnUnits[j];
        Target& t = vecTargets[static_cast<size_t>(j)];
        t.dead = e->IsDead();
        t.hp = e->GetHP();
        t.maxHP = e->GetMaxHP();
        t.value = e->GetValue();
        t.wd = e->GetWD();
    }
    vecShotWD.resize(static_cast<size_t>(pMyUnits.size()));
    for (int i = 0; i < pMyUnits.size(); ++i)
        vecShotWD[static_cast<size_t>(i)] = pMyUnits[i]->GetWD();
}

double aiFireOptimizer::XValue(const Target& t, int damage)
{
    return aiUnit::XValueOf(t.value, t.hp, t.maxHP, damage);
}

void aiFireOptimizer::GetHPLeft(const std::vector<int>& combination)
{
    // Only a change in the list sizes renews the snapshot here. Changed hit points in lists of the
    // same size are seen after the next GetBestFire.
    if (vecTargets.size() != static_cast<size_t>(pEnUnits.size()) ||
        vecShotWD.size() != static_cast<size_t>(pMyUnits.size()))
        TakeTargets();
    const int enemies = pEnUnits.size();
    for (int j = 0; j < enemies; ++j)
        vecHPLeft[j] = vecTargets[static_cast<size_t>(j)].hp;
    // The shots add up and may take the figure below zero: 5 hit points less two shots of 3 leave
    // -1. An entry equal to the enemy count is no shot and is skipped.
    for (int i = 0; i < static_cast<int>(combination.size()); ++i)
        if (combination[i] >= 0 && combination[i] < enemies)
            vecHPLeft[combination[i]] -= vecShotWD[static_cast<size_t>(i)];
}

double aiFireOptimizer::EstimateFire(const std::vector<int>& combination)
{
    GetHPLeft(combination);
    double sum = 0.0;
    for (int j = 0; j < pEnUnits.size(); ++j) {
        const Target& t = vecTargets[static_cast<size_t>(j)];
        // An enemy dead before the shots is no gain of this plan.
        if (t.dead)
            continue;
        const int left = vecHPLeft[j];
        // A kill earns the full value plus the enemy's damage, while a wound earns only the drop
        // in XValue. With 10 hit points and 3 left, that is XValue at damage 0 less XValue at
        // damage 7.
        if (left < 1)
            sum += t.value + t.wd;
        else if (left != t.hp)
            sum += XValue(t, 0) - XValue(t, t.hp - left);
        // An enemy no shot reaches adds exactly nothing.
    }
    return sum;
}

aiFire* aiFireOptimizer::GetBestFire(aiMove* move)
{
    TakeTargets();
    const int shooters = pMyUnits.size();
    const int enemies = pEnUnits.size();
    std::vector<std::vector<int>> lists(shooters);
    for (int i = 0; i < shooters; ++i) {
        const aiMyUnit* s = pMyUnits[i];
        const XPOS from = i < move->vecPos.size() ? move->vecPos[i] : s->GetPos();
        if (!s->bFired && !EndsAboard(pMyUnits, move, i))
            for (int j = 0; j < enemies; ++j) {
                const aiEnUnit* e = pEnUnits[j];
                const int d = XLogicMap::GetDistance(from, e->GetPos());
                if (!e->IsDead() && !e->IsInside() && d >= s->GetMinWR() && d <= s->GetMaxWR())
                    lists[i].push_back(j);
            }
        // The enemy count stands for no shot. Each list thus has at least one entry, which the
        // odometer below relies on. A shooter with targets in range gets no such entry and fires
        // in all combinations.
        if (lists[i].empty())
            lists[i].push_back(enemies);
    }
    // Limits the combinations tried, as their number is the product of the list lengths. At
    // ailevel 2 the limit is 50000.
    const long long cap = shooters > 0 && !pMyUnits[0]->GetUnit() ? 250000 : ailevel * 25000LL;
    // The estimate kept as the odometer turns: a step changes the shots of
    // the first few shooters only, and an enemy no list names adds nothing,
    // so the sum runs over the named enemies in index order as
    // EstimateFire's does.
    std::vector<int> named;
    for (const std::vector<int>& list : lists)
        for (int j : list)
            if (j < enemies)
                named.push_back(j);
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    std::vector<int> left(static_cast<size_t>(enemies));
    for (int j = 0; j < enemies; ++j)
        left[static_cast<size_t>(j)] = vecTargets[static_cast<size_t>(j)].hp;
    std::vector<double> term(static_cast<size_t>(enemies), 0.0);
    std::vector<char> adds(static_cast<size_t>(enemies), 0);
    const auto weigh = [&](int j) {
        const Target& t = vecTargets[static_cast<size_t>(j)];
        const int l = left[static_cast<size_t>(j)];
        // An enemy back at its full figure adds nothing. Its old term may stay in place because
        // the sum reads only terms with this flag set.
        adds[static_cast<size_t>(j)] = !t.dead && l != t.hp;
        if (t.dead)
            return;
        if (l < 1)
            term[static_cast<size_t>(j)] = t.value + t.wd;
        else if (l != t.hp)
            term[static_cast<size_t>(j)] = XValue(t, 0) - XValue(t, t.hp - l);
    };
    // Sign 1 fires the shot and -1 takes it back; the enemy is weighed again either way.
    const auto shoot = [&](int i, int j, int sign) {
        if (j < enemies) {
            left[static_cast<size_t>(j)] -= sign * vecShotWD[static_cast<size_t>(i)];
            weigh(j);
        }
    };
    std::vector<int> at(shooters, 0), combination(shooters), best(shooters);
    for (int i = 0; i < shooters; ++i) {
        combination[i] = lists[i][0];
        shoot(i, combination[i], 1);
    }
    // Below zero, so that a first combination worth 0 is still taken as the best.
    double bestEst = -1.0;
    long long counter = 0;
    for (bool more = shooters > 0; more;) {
        double sum = 0.0;
        for (int j : named)
            if (adds[static_cast<size_t>(j)])
                sum += term[static_cast<size_t>(j)];
        // Both sides of the comparison are rounded to float, so tiny differences count as ties,
        // and a tie keeps the earlier combination.
        const float e = static_cast<float>(sum);
        if (e > bestEst) {
            bestEst = e;
            best = combination;
        }
        int k = 0;
        // Works like an odometer with the first shooter turning fastest. Lists of 2 and 3 entries
        // give (0,0), (1,0), (0,1), (1,1), (0,2), (1,2); then k runs past the last shooter and the
        // search ends.
        while (k < shooters && ++at[k] == static_cast<int>(lists[k].size()))
            at[k++] = 0;
        more = k < shooters && ++counter <= cap;
        // Only shooters 0 to k have changed. Each takes back its old shot before the new one,
        // otherwise damage would pile up.
        for (int i = 0; more && i <= k; ++i) {
            shoot(i, combination[i], -1);
            combination[i] = lists[i][at[i]];
            shoot(i, combination[i], 1);
        }
    }
    auto* fire = new aiFire;
    fire->dEst = shooters > 0 ? bestEst : 0.0;
    fire->vecTargets.resize(shooters);
    for (int i = 0; i < shooters; ++i)
        fire->vecTargets[i] = best[i] < enemies ? pEnUnits[best[i]] : nullptr;
    // Worked out again for the chosen combination, since the search may have ended on a different
    // one.
    GetHPLeft(best);
    fire->vecKilled.resize(enemies);
    for (int j = 0; j < enemies; ++j)
        fire->vecKilled[j] = vecHPLeft[j] < 1;
    // The move is not copied: it and its chain are deleted with the plan unless the holder clears
    // pMove first.
    fire->pMove = move;
    return fire;
}

} // namespace Windows
