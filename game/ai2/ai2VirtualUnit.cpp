/*
 * Creates planned purchases, each with a fresh id and its possible placement hexes, and tallies
 * their money by turn.
 */
#include "game/ai2/ai2VirtualUnit.h"

#include "game/ai2/ai2Typer.h"
#include "game/rules/XCountry.h"

namespace Windows {

namespace {

unsigned nextVirtualUnitID = 0;

} // namespace

void ai2MyVirtualUnit::CountSpent(int turn)
{
    if (turn >= 0 && turn < SPENT_TURNS)
        ++aSpent[turn];
    else
        ++nSpentOwnOnly;
}

ai2MyVirtualUnit* ai2Factory::CreateMyVirtualUnit(AI_UNIT_KIND kind, const XCountry* country,
                                                  AI2_MONEY_PHASE phase, int turn) const
{
    auto* v = new ai2MyVirtualUnit();
    // Incrementing first makes 1 the lowest id handed out, apart from the default 0.
    v->nID = ++nextVirtualUnitID;
    v->kind = kind;
    if (country)
        country->GetTerritoryFor(v->lstTerritory, pTyper->GetAbility(kind));
    v->pCountry = country;
    v->phase = phase;
    v->nTurn = turn;
    // Outside MPH_GUERILLA a unit is ready one turn after purchase: turn 2 gives 3.
    v->nReadyTurn = turn + (phase != MPH_GUERILLA ? 1 : 0);
    return v;
}

} // namespace Windows
