#pragma once
// Per-country scenario flags of the first computer player. Nothing sets
// them during a game, so they stay clear.

#include "game/ai/aiTypes.h"
#include "include/helpers.h"

namespace Windows {

class aiScripter {
public:
    aiScripter() : vecFlags(AI_COUNTRY_SLOTS) {}

    // The flag of country id; a set flag withholds invasion while the
    // country holds guerillas.
    bool IsInvasionInGuerilledCountryAllowed(unsigned id) const;

private:
    myVector<bool> vecFlags;
};

} // namespace Windows
