#pragma once
// One step of a group's units moving together: each unit's hex and points
// left after the step, the order of their steps, the step it continues and
// the search's estimates. Units are addressed by their index in the
// group's unit vector. A move never owns its parent: whoever owns a chain
// frees it (a storage, a fire plan, or the caller of the search).

#include <set>
#include <vector>

#include "include/helpers.h"

namespace Windows {

class aiMyUnit;

class aiMove {
public:
    // A root: every unit where it stands, with its points left now.
    explicit aiMove(const myVector<aiMyUnit*>& units);
    aiMove(const aiMove& other) = default;
    // From positions only (manoeuvres that are executed, never ranked).
    aiMove(const myVector<XPOS>& positions, aiMove* parent);
    aiMove(const myVector<XPOS>& positions, const myVector<int>& mp, aiMove* parent, double finalEst,
           double posEst, double negEst);
    aiMove& operator=(const aiMove&) = delete;

    // Some unit has points left to go on from here.
    bool CanBeRoot() const;
    double GetSumEst() const { return dNegEst + dPosEst; }

    myVector<XPOS> vecPos;
    myVector<int> vecMP;
    myVector<int> vecOrder;     // empty: index order
    aiMove* pParent = nullptr;
    double dFinalEst = 0.0;
    double dNegEst = 0.0;
    double dPosEst = 0.0;
};

// Same hexes and points for every unit of the first move.
bool AreSame(const aiMove* a, const aiMove* b);

// Every move generated in one tactical search; owns them and drops
// repeats of moves already stored.
class aiMoveStorage {
public:
    aiMoveStorage() = default;
    ~aiMoveStorage();
    aiMoveStorage(const aiMoveStorage&) = delete;
    aiMoveStorage& operator=(const aiMoveStorage&) = delete;

    void Add(aiMove* move);
    void Add(const myList<aiMove*>& moves);
    bool IsStored(const aiMove* move) const;
    // Deletes the generated moves already stored and passes the others on
    // to `fresh` (they stay in `generated` too).
    void GetNewMoves(myList<aiMove*>& fresh, myList<aiMove*>& generated) const;

    const myList<aiMove*>& Moves() const { return lstMoves; }

private:
    myList<aiMove*> lstMoves;
    // Every stored move's hexes and points, while all have one size.
    std::set<std::vector<int>> setKeys;
    bool bUniform = true;
};

// Deletes the move and every move it continues, up to the root.
void DeleteChain(aiMove* move);

} // namespace Windows
