#pragma once
// The combat move search: moves the ordinary units of one group towards
// higher desirability, one joint step at a time, keeps the best number of
// steps and issues them as move commands.

#include "game/ai2/ai2Tactic.h"

namespace Windows {

class XGameData;
class XLogicMap;

class ai2TacticOptimizer {
public:
    ai2TacticOptimizer(XLogicMap* map, XGameData* gameData);
    virtual ~ai2TacticOptimizer() = default;

    // Moves the records of the group `key` that carry nothing and wait for
    // no transport, and writes their steps back into `units`. The enemies
    // are not read.
    void GenerateMoves(myVector<ai2TacticMyUnit>& units, myVector<ai2TacticEnUnit>& enemies,
                       int key, myTable<bool>& prohibited);

    myVector<ai2TacticMyUnit*> vecUnits;
    myTable<bool> tblProhibited;
    XLogicMap* pMap;
    XGameData* pGameData;

private:
    void Select(myVector<ai2TacticMyUnit>& units, int key);
    void OrderByCost();
};

} // namespace Windows
