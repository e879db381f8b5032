#pragma once
// One node of the combat move search: the group's records after some number
// of one-hex steps, and the estimate of the last step. A step assigns every
// unit its hex or a neighbour it can pay for, by augmenting chains towards
// the largest sum of desirabilities, never rotating units into each other's
// hexes. The storage keeps the best few nodes to expand and every node
// expanded.

#include "game/ai2/ai2Tactic.h"

namespace Windows {

class XGameData;
class XLogicMap;
class ai2MoveStorage;

struct ai2MoveUnitData {
    static const int MAX_CANDIDATES = 60;

    XPOS pos = NO_XPOS;
    XPOS posNext = NO_XPOS;
    double dValue = 0.0;
    double dGain = 0.0;
    int nChain = -1;
    int bDone = 0;
    int nCandidates = 0;
    XPOS aCandidates[MAX_CANDIDATES];
};

struct ai2MoveHexData {
    static const int MAX_UNITS = 8;

    int nUnits = 0;
    int aUnits[MAX_UNITS] = {};
};

struct ai2MoveHeapItem {
    XPOS pos = NO_XPOS;
    double dValue = 0.0;
};
inline double heapKey(const ai2MoveHeapItem& e)
{
    return e.dValue;
}

class ai2Move {
public:
    // Marks the path of a jointly moved unit in the occupation table.
    static const int VIPUID = 4000;
    static constexpr double REJECTED = -1e10;

    ai2Move(XLogicMap* map, myTable<bool>* prohibited, ai2MoveStorage* storage);
    virtual ~ai2Move();

    // Offers the node's child to the storage.
    void RecGen();
    // One assignment step on the records; false when it is rejected.
    bool GetEst();
    // The steps as move commands, in an order no unit enters an occupied hex.
    void ApplyMove(XGameData* gameData);

    double dEst = 0.0;
    myVector<ai2TacticMyUnit> vecJointUnits;
    myVector<ai2TacticMyUnit> vecUnits;
    XLogicMap* pMap;
    myTable<bool>* pProhibited;
    ai2MoveStorage* pStorage;
    myVector<ai2MoveUnitData> vecUnitData;

private:
    class Step;
};

class ai2MoveStorage {
public:
    static const int FRONTIER = 5;
    static const int KEPT = 2;

    ai2MoveStorage() = default;
    // Frees every node it holds.
    virtual ~ai2MoveStorage();
    ai2MoveStorage(const ai2MoveStorage&) = delete;
    ai2MoveStorage& operator=(const ai2MoveStorage&) = delete;

    // Takes the node over; it may be freed at once.
    void AddNewMove(ai2Move* m);
    // One expansion pass; false when the frontier was empty.
    bool SelectBestMoves();
    void RecGen();
    // The first expanded node of highest estimate; none when nothing was
    // expanded.
    ai2Move* GetBestMove() const;
    // The root belongs to its caller and is never freed here.
    void SetRoot(const ai2Move* root) { pRoot = root; }

    myList<ai2Move*> lstExpanded;
    myList<ai2Move*> lstBest;

private:
    void Free(ai2Move* m) const;

    const ai2Move* pRoot = nullptr;
};

} // namespace Windows
