/*
 * Converts between game phases and money phases, and between distances in turns and the weights
 * derived from them.
 */
#include "game/ai2/ai2Kinds.h"

#include <cmath>

#include "Shared/Elements/QVAssert.h"

namespace Windows {

bool bUseTransports = false;

AI2_MONEY_PHASE GetGamePhase(GAME_PHASE phase)
{
    switch (phase) {
    case GPH_GUERILLA:
        return MPH_GUERILLA;
    case GPH_DEPLOYMENT:
        return MPH_DEPLOYMENT;
    case GPH_DISCLOSE:
        return MPH_DISCLOSE;
    default:
        QV_ASSERT(0);
        return MPH_ALL;
    }
}

GAME_PHASE GetGamePhase(AI2_MONEY_PHASE phase)
{
    switch (phase) {
    case MPH_GUERILLA:
        return GPH_GUERILLA;
    case MPH_DEPLOYMENT:
        return GPH_DEPLOYMENT;
    case MPH_DISCLOSE:
        return GPH_DISCLOSE;
    default:
        QV_ASSERT(0);
        return static_cast<GAME_PHASE>(0);
    }
}

double _GetEfficiency(double turns)
{
    // 3.5 turns give exp(-1), about 0.37; 15 turns still give about 0.014, and above that it drops
    // to 0.
    return turns > 15.0 ? 0.0 : std::exp(-turns / 3.5);
}

double _GetTurns(double efficiency)
{
    // The cut keeps 0 away from the logarithm.
    return efficiency < 1e-7 ? static_cast<double>(IMPASSABLE_COST) : -3.5 * std::log(efficiency);
}

double GetMTransform(double x)
{
    // Both branches meet at 0.5 for 1; 2 gives 0.75.
    return x < 1.0 ? x * 0.5 : 1.0 - 0.5 / x;
}

} // namespace Windows
