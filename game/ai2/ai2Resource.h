#pragma once
// One unit of money that plans count and spend.

#include "game/ai2/ai2Kinds.h"
#include "game/rules/RulesTypes.h"

namespace Windows {

class XCountry;

struct ai2Resource {
    ai2Resource(COLOR owner, const XCountry* country, AI2_MONEY_PHASE phase, int readyTurn,
                int turn)
        : colOwner(owner), pCountry(country), nMoneyPhase(phase), nReadyTurn(readyTurn),
          nTurn(turn)
    {
    }

    COLOR colOwner;
    const XCountry* pCountry;
    AI2_MONEY_PHASE nMoneyPhase;
    // The first turn a unit bought with it can act.
    int nReadyTurn;
    // The turn the money is there, 0..3; -1 for money that only the plan
    // against pCountry itself may use.
    int nTurn;
};

} // namespace Windows
