#pragma once
// Unit kinds to unit types of the race the computer player plays, and the
// statistics of those types.

#include "game/ai/aiTypes.h"
#include "game/rules/RulesTypes.h"

namespace Windows {

class aiUnit;

class aiTyper {
public:
    explicit aiTyper(RACE race) : race(race) {}

    // Fills tbl; called whenever the computer player is built.
    static void Init();

    UNIT_TYPE GetRealUnit(AI_UNIT_KIND kind) const;
    int GetHP(AI_UNIT_KIND kind) const;
    int GetMP(AI_UNIT_KIND kind) const;
    int GetMaxWR(AI_UNIT_KIND kind) const;
    int GetMinWR(AI_UNIT_KIND kind) const;
    int GetWD(AI_UNIT_KIND kind) const;
    UNIT_ABILITY GetAbility(AI_UNIT_KIND kind) const;
    // The cost: the value of a unit everywhere in the computer player.
    int GetValue(AI_UNIT_KIND kind) const;

    RACE GetRace() const { return race; }

    // [race][kind], race-major.
    static UNIT_TYPE tbl[2 * AI_UNIT_KIND_COUNT];
    static aiTyper* theTyper;

private:
    const struct UNIT& Type(AI_UNIT_KIND kind) const;

    RACE race;
};

// The value the unit loses when it takes the damage.
double GetRiskFor(const aiUnit* unit, int damage);

} // namespace Windows
