#pragma once
// The second computer player's shared vocabulary: unit kinds, money phases,
// the distance formulas and the transport switch.

#include "game/ai/aiTypes.h"
#include "game/rules/RulesTypes.h"

namespace Windows {

// The moments of a turn when money is spent; 3 stands for all of them.
enum AI2_MONEY_PHASE : int {
    MPH_GUERILLA = 0,
    MPH_DEPLOYMENT = 1,
    MPH_DISCLOSE = 2,
    MPH_ALL = 3,
};

// GUERILLA 0, DEPLOYMENT 1, DISCLOSE 2; any other phase asserts and gives 3.
AI2_MONEY_PHASE GetGamePhase(GAME_PHASE phase);
// The inverse; any other value asserts and gives 0.
GAME_PHASE GetGamePhase(AI2_MONEY_PHASE phase);

// A distance in turns as an efficiency in (0, 1]; 0 beyond 15 turns.
double _GetEfficiency(double turns);
// The inverse; IMPASSABLE_COST for an efficiency below 1e-7.
double _GetTurns(double efficiency);
// A ratio in [0, inf) onto [0, 1), 0.5 at 1.
double GetMTransform(double x);

// Decided at the start of each turn of the second player.
extern bool bUseTransports;

} // namespace Windows
