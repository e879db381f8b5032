#pragma once
// The end of the combat phase: one target for every own unit that can fire.
// Units with a single target take it; a bounded search picks the enemies to
// kill, each kill planned by re-aiming shooters at least loss; the rest fire
// at the most valuable enemy they can still hurt.

#include <vector>

#include "game/ai2/ai2Tactic.h"

namespace Windows {

class XGameData;
class ai2Typer;

struct ai2MyUnitFire {
    XPOS pos = NO_XPOS;
    int nEnemy = -1;
    int nMyUnit = -1;
    int nMinRange = 0;
    int nMaxRange = 0;
    int nDamage = 0;
    int bLocked = 0;
    double dAltValue = 0.0;
    int bUsed = 0;
};

struct ai2EnUnitFire {
    XPOS pos = NO_XPOS;
    int nEnUnit = -1;
    double dWorth = 0.0;
    int nHP = 0;
    int nMaxHP = 0;
    int bPotentialDead = 0;
    int bKilled = 0;
};

struct ai2EnUnitZombie {
    int nEnemy = -1;
    double dRelWorth = 0.0;
    double dWorth = 0.0;
};

// A node of the re-aiming search: the shooter joined the enemy, which is
// left with nHP.
struct ai2RedirectItem {
    double dCost = 0.0;
    int nHP = 0;
    int nEnemy = -1;
    int nShooter = -1;
};
inline double heapKey(const ai2RedirectItem& e)
{
    return e.dCost;
}

// The re-aiming search's heap, cheapest first: slot 0 unused, equal costs
// never pass their parent, room for a set number of nodes. Its slots are
// written only as nodes come in (a heap with room for every enemy's nodes,
// cleared whole each combat, took longer than the search).
class ai2RedirectHeap {
public:
    // Empty, with room for `room` - 1 nodes.
    void SetRoom(int room)
    {
        nRoom = room > 0 ? room : 0;
        nCount = 1;
    }
    void Clear() { nCount = 1; }
    bool Empty() const { return nCount <= 1; }
    bool Full() const { return !(nCount < nRoom); }
    // A full heap keeps the node out.
    void Put(const ai2RedirectItem& x);
    // The cheapest node; an empty heap yields a default one.
    ai2RedirectItem Get();

private:
    void SiftDown(int last);

    std::vector<ai2RedirectItem> vecSlots;
    int nCount = 1;
    int nRoom = 0;
};

// The cheapest known chains that leave each enemy at one hit-point level.
struct ai2RedirectCell {
    static const int ENEMIES = 1000;

    double aCost[ENEMIES];
    int aPrevHP[ENEMIES];
    int aPrevEnemy[ENEMIES];
    int aShooter[ENEMIES];
};

struct ai2DynamicFireStorage {
    double dCost = 0.0;
    myVector<int> vecTargets;
    myVector<int> vecHP;
};

class ai2TacticFire {
public:
    static const int LOW_LEVEL = -8;
    static const int HIGH_LEVEL = 15;
    static const int DAMAGES = 16;
    static const int HEAP_PER_ENEMY = 1600;
    static constexpr double NONE = 1e10;

    ai2TacticFire(XGameData* gameData, ai2Typer* typer);
    virtual ~ai2TacticFire() = default;
    ai2TacticFire(const ai2TacticFire&) = delete;
    ai2TacticFire& operator=(const ai2TacticFire&) = delete;

    // Sets nTarget of the own records: an index into enUnits, or -1.
    void OptimizeFire(myVector<ai2TacticMyUnit>& myUnits, myVector<ai2TacticEnUnit>& enUnits);

    void DistributeFireVer3();
    void DistributeFireVer3FireNoChoice();
    void DistributeFireVer3MarkPotentialDeads();
    void DistributeFireVer3SortEnemiesByRelValue();
    void DistributeFireVer3RecInit();
    void DistributeFireVer3RecSearch(int i);
    void DistributeFireLockUsed();
    void DistributeFireVer1();

    // Re-aims shooters so that the enemy dies, at least loss; false when no
    // re-aiming kills it.
    bool DistributeFireVer3CanKill(int T);
    void DistributeFireVer3BuildBestRedirectionSequence(myVector<int>& targets, myVector<int>& hp,
                                                        int T);
    void DistributeFireVer3RecalculateAlternateTargetValue();

    myVector<ai2MyUnitFire> vecMyFire;
    myVector<ai2EnUnitFire> vecEnFire;
    myVector<ai2EnUnitZombie> vecZombies;
    // The worth of the zombies from each one on: what the search below it
    // can add at most.
    std::vector<double> vecWorthFrom;
    ai2RedirectHeap heapRedirect;
    myShiftedVector<ai2RedirectCell> vecCells;
    ai2RedirectItem aBest[DAMAGES];
    myTable<bool> tblCanHit;
    int nVariants = 0;
    int nMaxVariants = 10000;
    double dKillValue = 0.0;
    double dBestKillValue = 0.0;
    myVector<int> vecBestTarget;

private:
    bool CanHit(int shooter, int enemy) const { return tblCanHit(shooter, enemy); }
    void Assign(int shooter, int enemy);
    // The cell of the level for the enemy; none outside the tables.
    ai2RedirectCell* Cell(int level, int enemy);
    void Seed(int s, const myVector<int>& targets, const myVector<int>& hp, int T);
    void Relax(const ai2RedirectItem& item, const myVector<int>& targets,
               const myVector<int>& hp, int T);
    void Push(const ai2RedirectItem& item);
    void ApplyChain(const ai2RedirectItem& end, ai2DynamicFireStorage& state);
    bool Spare(int s, const myVector<int>& targets, const myVector<int>& hp) const;

    XGameData* pGameData;
    ai2Typer* pTyper;
};

} // namespace Windows
