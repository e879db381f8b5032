// Kill planning: chains of re-aimed shooters that bring one enemy down
// without reviving an enemy already dead.
#include "game/ai2/ai2TacticFire.h"

namespace Windows {

namespace {

// Lies below NONE, so a sum with NONE in it still tests as unreachable.
const double kUnreachable = 1e9;
// Passing along a chain adds no cost, so a chain could come back to an enemy at the same cost.
// Asking for a drop larger than this keeps it from circling.
const double kReopen = 0.001;
const double kLeastAltValue = 0.01;
const double kDamageRaise = 0.1;
const int kLevels = 17;

} // namespace

// nCount is the next free slot and the parent of slot n is n / 2, so a node entering at slot 5 is
// compared with slot 2 and then slot 1.
void ai2RedirectHeap::Put(const ai2RedirectItem& x)
{
    if (Full())
        return;
    int hole = nCount++;
    if (vecSlots.size() < static_cast<size_t>(nCount))
        vecSlots.resize(static_cast<size_t>(nCount));
    while (hole / 2 > 0 && x.dCost < vecSlots[static_cast<size_t>(hole / 2)].dCost) {
        vecSlots[static_cast<size_t>(hole)] = vecSlots[static_cast<size_t>(hole / 2)];
        hole /= 2;
    }
    vecSlots[static_cast<size_t>(hole)] = x;
}

ai2RedirectItem ai2RedirectHeap::Get()
{
    if (nCount <= 1 || nCount > nRoom)
        return ai2RedirectItem{};
    const ai2RedirectItem top = vecSlots[1];
    // The count drops first: the last slot leaves the heap, and its node is placed anew from the
    // top.
    const int last = --nCount;
    SiftDown(last);
    return top;
}

// The former last node (slot `last`) goes down from the hole at slot 1.
void ai2RedirectHeap::SiftDown(int last)
{
    ai2RedirectItem* a = vecSlots.data();
    const ai2RedirectItem x = a[last];
    int hole = 1;
    if (last > 2) {
        int child = 2;
        do {
            // Slot `last` is already vacated, so this child has no sibling to be compared with.
            if (child + 1 == last) {
                if (a[child].dCost < x.dCost) {
                    a[hole] = a[child];
                    hole = child;
                }
                break;
            }
            if (a[child + 1].dCost < a[child].dCost)
                ++child;
            if (!(a[child].dCost < x.dCost))
                break;
            a[hole] = a[child];
            hole = child;
            child = hole * 2;
        } while (child < last);
    }
    a[hole] = x;
}

ai2RedirectCell* ai2TacticFire::Cell(int level, int enemy)
{
    // With levels from -8 to 15, a shot that would leave an enemy at -9 has no cell, and the
    // callers skip it.
    if (level < LOW_LEVEL || level > HIGH_LEVEL || enemy < 0 ||
        enemy >= ai2RedirectCell::ENEMIES || vecCells.size() != HIGH_LEVEL + 1)
        return nullptr;
    return &vecCells[level];
}

void ai2TacticFire::Push(const ai2RedirectItem& item)
{
    // A full heap drops the node rather than write past its room.
    if (!heapRedirect.Full())
        heapRedirect.Put(item);
}

// Prices each unlocked shooter by the best it could do against enemies not yet planned killed.
// Only hit points still left count: damage 4 on an enemy worth 100 with 3 of 10 left gives 100 * 3
// / 10 = 30, raised by 0.1 * 4 * 30 to 42. The floor puts a price even on a shooter with nothing
// else to hurt.
void ai2TacticFire::DistributeFireVer3RecalculateAlternateTargetValue()
{
    for (int s = 0; s < vecMyFire.size(); ++s) {
        ai2MyUnitFire& f = vecMyFire[s];
        if (f.bLocked)
            continue;
        f.dAltValue = kLeastAltValue;
        for (int e = 0; e < vecEnFire.size(); ++e) {
            const ai2EnUnitFire& en = vecEnFire[e];
            if (!CanHit(s, e) || en.bKilled || en.nMaxHP <= 0)
                continue;
            const int b = en.nHP < f.nDamage ? en.nHP : f.nDamage;
            double v = en.dWorth * b / en.nMaxHP;
            v = v + kDamageRaise * f.nDamage * v;
            if (v > f.dAltValue)
                f.dAltValue = v;
        }
    }
}

// A shooter can be taken without replacement if it is idle or its target stays dead without it. At
// -3 hit points a damage of 3 may go, leaving 0, while 4 would leave 1.
bool ai2TacticFire::Spare(int s, const myVector<int>& targets, const myVector<int>& hp) const
{
    const ai2MyUnitFire& f = vecMyFire[s];
    if (f.bLocked)
        return false;
    const int E = targets[s];
    return E == -1 || (hp[E] < 0 && f.nDamage <= -hp[E]);
}

// Starts chains with a spare shooter, whose price is the cost of the whole chain. It either fires
// at T itself or joins an enemy already dead, so that another shooter there can be released.
void ai2TacticFire::Seed(int s, const myVector<int>& targets, const myVector<int>& hp, int T)
{
    const ai2MyUnitFire& f = vecMyFire[s];
    const int d = f.nDamage;
    for (int k = 0; k < vecEnFire.size(); ++k) {
        if (!vecEnFire[k].bPotentialDead || !CanHit(s, k))
            continue;
        const ai2RedirectItem item{f.dAltValue, hp[k] - d, k, s};
        ai2RedirectCell* cell = Cell(item.nHP, k);
        if (!cell)
            continue;
        if (k == T) {
            // One shot is kept per amount of damage, so that the caller can weigh a cheap weak one
            // against a dear strong one.
            if (d < 0 || d >= DAMAGES || !(f.dAltValue < aBest[d].dCost))
                continue;
            aBest[d] = item;
        } else if (hp[k] <= 0 && targets[s] != k) {
            Push(item);
        } else {
            continue;
        }
        cell->aPrevEnemy[k] = -1;
        cell->aCost[k] = f.dAltValue;
        cell->aShooter[k] = s;
    }
}

// Extends a chain: the newcomer's surplus lets a shooter already aimed at that enemy leave for
// another. With the enemy now at -5, a damage of 5 may leave and 6 may not. The cost passes on
// unchanged, because a swap uses up no further spare shooter.
void ai2TacticFire::Relax(const ai2RedirectItem& item, const myVector<int>& targets,
                          const myVector<int>& hp, int T)
{
    const double c = item.dCost;
    for (int j = 0; j < vecMyFire.size(); ++j) {
        const ai2MyUnitFire& f = vecMyFire[j];
        const int dj = f.nDamage;
        if (targets[j] != item.nEnemy || f.bLocked || dj > -item.nHP)
            continue;
        for (int k = 0; k < vecEnFire.size(); ++k) {
            if (!CanHit(j, k))
                continue;
            const ai2RedirectItem next{c, hp[k] - dj, k, j};
            ai2RedirectCell* cell = Cell(next.nHP, k);
            if (!cell)
                continue;
            if (k == T) {
                if (dj < 0 || dj >= DAMAGES || !(c < aBest[dj].dCost))
                    continue;
                aBest[dj] = next;
            } else if (hp[k] <= 0 && vecEnFire[k].bPotentialDead && targets[j] != k &&
                       c + kReopen < cell->aCost[k]) {
                Push(next);
            } else {
                continue;
            }
            cell->aPrevEnemy[k] = item.nEnemy;
            cell->aPrevHP[k] = item.nHP;
            cell->aCost[k] = c;
            cell->aShooter[k] = j;
        }
    }
}

// Finds the cheapest single chain for each damage on T, leaving its last shot in aBest and the
// links back in vecCells. The targets and hit points passed in are only read.
void ai2TacticFire::DistributeFireVer3BuildBestRedirectionSequence(myVector<int>& targets,
                                                                   myVector<int>& hp, int T)
{
    heapRedirect.Clear();
    for (ai2RedirectItem& b : aBest)
        b = ai2RedirectItem{NONE, 0, -1, -1};
    const int enemies = vecEnFire.size() < ai2RedirectCell::ENEMIES ? vecEnFire.size()
                                                                    : ai2RedirectCell::ENEMIES;
    // Resetting the costs is enough, as a cell's other fields count only once a cost has been
    // written.
    for (int level = LOW_LEVEL; level <= HIGH_LEVEL; ++level)
        for (int e = 0; e < enemies; ++e)
            vecCells[level].aCost[e] = NONE;
    for (int s = 0; s < vecMyFire.size(); ++s)
        if (Spare(s, targets, hp))
            Seed(s, targets, hp, T);
    while (!heapRedirect.Empty()) {
        const ai2RedirectItem item = heapRedirect.Get();
        const ai2RedirectCell* cell = Cell(item.nHP, item.nEnemy);
        // A node is stale when its cell has since gone to a cheaper cost or another shooter;
        // extending it would link to a shooter the cell no longer names.
        if (!cell || cell->aCost[item.nEnemy] < item.dCost ||
            cell->aShooter[item.nEnemy] != item.nShooter || item.nEnemy == T)
            continue;
        Relax(item, targets, hp, T);
    }
}

// Walks back from T to the spare shooter, whose link has no previous enemy. Say J leaves dead X at
// 0 for T and spare S takes its place, both with damage 3: J's move first lifts X to 3, then S's
// brings it back to 0. X is thus alive only in the middle of the walk.
void ai2TacticFire::ApplyChain(const ai2RedirectItem& end, ai2DynamicFireStorage& state)
{
    int h = end.nHP, E = end.nEnemy, j = end.nShooter;
    const ai2RedirectCell* cell = Cell(h, E);
    if (!cell)
        return;
    int prevHP = cell->aPrevHP[E], prevEnemy = cell->aPrevEnemy[E];
    // A chain never holds more links than there are shooters.
    for (int guard = 0; guard <= vecMyFire.size(); ++guard) {
        const int d = vecMyFire[j].nDamage;
        const int O = state.vecTargets[j];
        if (O >= 0)
            state.vecHP[O] += d;
        state.vecHP[E] -= d;
        state.vecTargets[j] = E;
        if (prevEnemy == -1)
            return;
        E = prevEnemy;
        h = prevHP;
        cell = Cell(h, E);
        if (!cell)
            return;
        j = cell->aShooter[E];
        prevHP = cell->aPrevHP[E];
        prevEnemy = cell->aPrevEnemy[E];
    }
}

// states[n] holds the cheapest plan found that deals n damage to T, built up chain by chain. With
// 5 hit points on T, a chain of 3 fills states[3], and from there a chain of 2 fills states[5]. On
// false, targets and hit points are untouched, so the caller has nothing to undo.
bool ai2TacticFire::DistributeFireVer3CanKill(int T)
{
    DistributeFireVer3RecalculateAlternateTargetValue();
    ai2DynamicFireStorage states[kLevels];
    for (ai2DynamicFireStorage& st : states) {
        st.dCost = NONE;
        st.vecTargets.resize(vecMyFire.size());
        st.vecHP.resize(vecEnFire.size());
    }
    states[0].dCost = 0.0;
    for (int s = 0; s < vecMyFire.size(); ++s)
        states[0].vecTargets[s] = vecMyFire[s].nEnemy;
    for (int e = 0; e < vecEnFire.size(); ++e)
        states[0].vecHP[e] = vecEnFire[e].nHP;
    const int hpT = vecEnFire[T].nHP;
    // Each chain adds at least 1, so going upwards means a state is final before it is built on.
    // States that already kill T are not extended.
    for (int s = 0; s < hpT && s <= HIGH_LEVEL; ++s) {
        if (states[s].dCost > kUnreachable)
            continue;
        DistributeFireVer3BuildBestRedirectionSequence(states[s].vecTargets, states[s].vecHP, T);
        for (int k = 1; s + k <= HIGH_LEVEL; ++k) {
            const double sum = states[s].dCost + aBest[k].dCost;
            if (aBest[k].dCost > kUnreachable || !(sum < states[s + k].dCost))
                continue;
            // The chain was found for the plan in states[s], so it must be applied to a copy of
            // that plan.
            states[s + k].vecTargets = states[s].vecTargets;
            states[s + k].vecHP = states[s].vecHP;
            states[s + k].dCost = sum;
            ApplyChain(aBest[k], states[s + k]);
        }
    }
    int best = -1;
    // Overkill is allowed, and equal costs go to the smaller damage. Totals stop at 15, so a T
    // with 16 or more hit points left finds no reachable state and the answer is false.
    for (int level = hpT > 0 ? hpT : 0; level < kLevels; ++level) {
        if (level == kLevels - 1 && hpT != kLevels - 1)
            break;
        if (best < 0 || states[level].dCost < states[best].dCost)
            best = level;
    }
    if (best < 0 || states[best].dCost > kUnreachable)
        return false;
    // bUsed marks the shooters this plan moved, and the search records targets for marked shooters
    // only.
    for (int s = 0; s < vecMyFire.size(); ++s)
        if (states[best].vecTargets[s] != vecMyFire[s].nEnemy) {
            vecMyFire[s].nEnemy = states[best].vecTargets[s];
            vecMyFire[s].bUsed = 1;
        }
    for (int e = 0; e < vecEnFire.size(); ++e)
        vecEnFire[e].nHP = states[best].vecHP[e];
    return true;
}

} // namespace Windows
