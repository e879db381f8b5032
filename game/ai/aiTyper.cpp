/*
 * Maps a race and a unit kind to a unit type and reads that type's statistics from _units_data.
 * Init must fill the shared table first; the statistics getters then go through Type and
 * GetRealUnit, which pick the row by race. GetRiskFor stands apart and prices damage to one unit.
 */
#include "game/ai/aiTyper.h"

#include "Shared/Elements/QVAssert.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XUnitTypes.h"

namespace Windows {

UNIT_TYPE aiTyper::tbl[2 * AI_UNIT_KIND_COUNT];
aiTyper* aiTyper::theTyper = nullptr;
int ailevel = 3;

void aiTyper::Init()
{
    static const UNIT_TYPE humans[AI_UNIT_KIND_COUNT] = {
        U_LBOT,      U_TANK,     U_MORTAR, U_HBOT,  U_ARTILLERY, U_GTOWER,  U_LTRANSP,
        U_AMPHIBIA,  U_NTRANSP,  U_DESTROYER, U_BSHIP, U_CARRIER, U_FIGHTER,
    };
    for (int k = 0; k < AI_UNIT_KIND_COUNT; ++k) {
        tbl[k] = humans[k];
        tbl[AI_UNIT_KIND_COUNT + k] = static_cast<UNIT_TYPE>(humans[k] + U_LBOT_A);
    }
}

UNIT_TYPE aiTyper::GetRealUnit(AI_UNIT_KIND kind) const
{
    const int r = race == ALIENS ? 1 : 0;
    // UK_NONE is 13 and would read the other race's row or past the table, so it falls back to the
    // race's first entry.
    if (kind < 0 || kind >= AI_UNIT_KIND_COUNT) {
        QV_assert_failed("kind < AI_UNIT_KIND_COUNT", "aiTyper", __LINE__);
        return tbl[r * AI_UNIT_KIND_COUNT];
    }
    return tbl[r * AI_UNIT_KIND_COUNT + kind];
}

const UNIT& aiTyper::Type(AI_UNIT_KIND kind) const
{
    return _units_data[GetRealUnit(kind)];
}

int aiTyper::GetHP(AI_UNIT_KIND kind) const { return Type(kind).hp; }
int aiTyper::GetMP(AI_UNIT_KIND kind) const { return Type(kind).mp; }
int aiTyper::GetMaxWR(AI_UNIT_KIND kind) const { return Type(kind).max_wr; }
int aiTyper::GetMinWR(AI_UNIT_KIND kind) const { return Type(kind).min_wr; }
int aiTyper::GetWD(AI_UNIT_KIND kind) const { return Type(kind).wd; }
UNIT_ABILITY aiTyper::GetAbility(AI_UNIT_KIND kind) const { return Type(kind).ability; }
int aiTyper::GetValue(AI_UNIT_KIND kind) const { return Type(kind).cost; }

// A wounded unit that dies still costs its full value. One of value 100 at 4 of 4 hp that takes 3
// keeps 37.5 and so loses 62.5.
double GetRiskFor(const aiUnit* unit, int damage)
{
    if (unit->GetHP() <= damage)
        return unit->GetValue();
    return unit->GetXValue(0) - unit->GetXValue(damage);
}

} // namespace Windows
