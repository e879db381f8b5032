/*
 * Searches for a joint move of one group's ordinary units and issues the winner as commands.
 * GenerateMoves copies the closed hexes, then Select gathers pointers to the movable records and
 * closes the hexes of other units standing on the map. Copies of the gathered records, dearest
 * first, form a root ai2Move, and an ai2MoveStorage expands it until it reports nothing left. The
 * best move is applied to the game and its records are copied back into the caller's.
 */
#include "game/ai2/ai2TacticOptimizer.h"

#include "game/ai2/ai2Move.h"
#include "game/rules/CellHash.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"

namespace Windows {

namespace {

bool HasHold(const XUnit* u)
{
    return u && u->m_info && u->m_info->capacity >= 1;
}

// A unit aboard leaves only by landing, which is the transport tactics'.
bool Movable(const ai2TacticMyUnit& r, int key)
{
    return r.pUnit && !r.pUnit->IsInside() && !HasHold(r.pUnit) && r.nCarrier == -1 &&
           r.nGroup == key;
}

int CostOf(const ai2TacticMyUnit* r)
{
    return r->pUnit && r->pUnit->m_info ? r->pUnit->m_info->cost : 0;
}

} // namespace

ai2TacticOptimizer::ai2TacticOptimizer(XLogicMap* map, XGameData* gameData)
    : pMap(map), pGameData(gameData)
{
}

// The pointers gathered here reach into `units`, so that vector must not be resized before
// GenerateMoves has written its results back.
void ai2TacticOptimizer::Select(myVector<ai2TacticMyUnit>& units, int key)
{
    int n = 0;
    for (int i = 0; i < units.size(); ++i) {
        const ai2TacticMyUnit& r = units[i];
        n += Movable(r, key);
    }
    vecUnits.resize(n);
    n = 0;
    for (int i = 0; i < units.size(); ++i) {
        ai2TacticMyUnit& r = units[i];
        if (Movable(r, key)) {
            vecUnits[n++] = &r;
            continue;
        }
        // Units that are not moved here close their hexes; a passenger
        // waiting for its transport stands on its hex too.
        const XPOS& p = r.Pos();
        if (r.pUnit && !r.pUnit->IsInside() && pMap->IsValidXY(p.x, p.y))
            tblProhibited(p.x, p.y) = true;
    }
}

// A selection sort, dearest first; a unit without type data counts as cost 0.
void ai2TacticOptimizer::OrderByCost()
{
    const int n = vecUnits.size();
    for (int i = 0; i < n; ++i) {
        int best = i;
        for (int k = i + 1; k < n; ++k)
            if (CostOf(vecUnits[k]) > CostOf(vecUnits[best]))
                best = k;
        ai2TacticMyUnit* t = vecUnits[i];
        vecUnits[i] = vecUnits[best];
        vecUnits[best] = t;
    }
}

void ai2TacticOptimizer::GenerateMoves(myVector<ai2TacticMyUnit>& units,
                                       myVector<ai2TacticEnUnit>&, int key,
                                       myTable<bool>& prohibited)
{
    // Select closes further hexes in this copy, so the caller's table does not pick them up.
    CopyCells(tblProhibited, prohibited);
    Select(units, key);
    const int n = vecUnits.size();
    if (n == 0)
        return;
    OrderByCost();

    ai2MoveStorage storage;
    ai2Move root(pMap, &tblProhibited, &storage);
    root.vecUnits.resize(n);
    root.dEst = 0.0;
    for (int i = 0; i < n; ++i) {
        root.vecUnits[i] = *vecUnits[i];
        const ai2TacticMyUnit& r = root.vecUnits[i];
        if (r.pTblDes)
            root.dEst += (*r.pTblDes)(r.Pos().x, r.Pos().y);
    }
    storage.SetRoot(&root);
    storage.AddNewMove(&root);
    while (storage.SelectBestMoves()) {
    }
    ai2Move* best = storage.GetBestMove();
    if (!best)
        return;
    // The records are then matched by unit, so the write-back does not depend on the order the
    // best move holds them in.
    best->ApplyMove(pGameData);
    for (int i = 0; i < best->vecUnits.size(); ++i)
        for (int k = 0; k < n; ++k)
            if (vecUnits[k]->pUnit == best->vecUnits[i].pUnit)
                *vecUnits[k] = best->vecUnits[i];
}

} // namespace Windows
