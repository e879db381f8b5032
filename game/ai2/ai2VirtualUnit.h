#pragma once
// A unit the computer player means to buy, and the factory that makes one.

#include "game/ai2/ai2Kinds.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class ai2Typer;

struct ai2MyVirtualUnit {
    static const int SPENT_TURNS = 4;

    // Counts one unit of money of the turn into aSpent; money of turn -1
    // goes to nSpentOwnOnly.
    void CountSpent(int turn);

    // Unique within the program run; the tables keyed by virtual units use it.
    unsigned nID = 0;
    AI_UNIT_KIND kind = UK_INFA;
    XPOS pos = NO_XPOS;
    // Where a unit of the kind's ability may be placed in pCountry.
    myList<XPOS> lstTerritory;
    const XCountry* pCountry = nullptr;
    AI2_MONEY_PHASE phase = MPH_GUERILLA;
    int nReadyTurn = 0;
    // The turn of purchase from now; 0 is this turn.
    int nTurn = 0;
    // Money taken per resource turn 0..3.
    int aSpent[SPENT_TURNS] = {};
    // Money of turn -1 (usable only in its own country).
    int nSpentOwnOnly = 0;
};

class ai2Factory {
public:
    explicit ai2Factory(const ai2Typer* typer) : pTyper(typer) {}

    // A new unit owned by the caller, with no position yet.
    ai2MyVirtualUnit* CreateMyVirtualUnit(AI_UNIT_KIND kind, const XCountry* country,
                                          AI2_MONEY_PHASE phase, int turn) const;

private:
    const ai2Typer* pTyper;
};

} // namespace Windows
