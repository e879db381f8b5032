/*
 * Builds, once in the constructor, the two-way mapping between a planning kind and the unit types
 * of both races, then answers from those tables. A lookup by kind goes through the typer's own
 * race to a type and from there to the type's record, while GetKind accepts types of either race.
 * The statistics share Stat, so a kind without a record yields 0.
 */
#include "game/ai2/ai2Typer.h"

#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"

namespace Windows {

namespace {

// The human type of each kind; the alien twin is 13 further on.
const UNIT_TYPE kHumanTypes[AI_UNIT_KIND_COUNT] = {
    U_LBOT, U_TANK, U_MORTAR, U_HBOT, U_ARTILLERY, U_GTOWER, U_LTRANSP,
    U_AMPHIBIA, U_NTRANSP, U_DESTROYER, U_BSHIP, U_CARRIER, U_FIGHTER,
};

const int kRaceShift = U_LBOT_A - U_LBOT;

bool IsKind(AI_UNIT_KIND kind)
{
    return kind >= 0 && kind < AI_UNIT_KIND_COUNT;
}

} // namespace

// Any race other than ALIENS becomes HUMANS, so race can index tblRealUnit, which has two rows.
ai2Typer::ai2Typer(RACE r) : race(r == ALIENS ? ALIENS : HUMANS)
{
    // Types 26 to 28 belong to no kind and keep this UK_NONE.
    for (AI_UNIT_KIND& k : tblKind)
        k = UK_NONE;
    for (int kind = 0; kind < AI_UNIT_KIND_COUNT; ++kind) {
        const UNIT_TYPE human = kHumanTypes[kind];
        // Kind 1 is U_TANK, 2, so its alien type is 2 + 13 = 15, U_TANK_A; tblKind[2] and
        // tblKind[15] both become 1.
        const UNIT_TYPE alien = static_cast<UNIT_TYPE>(human + kRaceShift);
        tblRealUnit[HUMANS][kind] = human;
        tblRealUnit[ALIENS][kind] = alien;
        tblKind[human] = static_cast<AI_UNIT_KIND>(kind);
        tblKind[alien] = static_cast<AI_UNIT_KIND>(kind);
    }
}

AI_UNIT_KIND ai2Typer::GetKind(UNIT_TYPE type) const
{
    if (type < 0 || type >= UNIT_TYPE_COUNT)
        return UK_NONE;
    return tblKind[type];
}

UNIT_TYPE ai2Typer::GetRealUnit(AI_UNIT_KIND kind) const
{
    return IsKind(kind) ? tblRealUnit[race][kind] : U_EOF;
}

const UNIT* ai2Typer::Record(AI_UNIT_KIND kind) const
{
    return IsKind(kind) ? GetUnitTypeRecord(GetRealUnit(kind)) : nullptr;
}

int ai2Typer::Stat(AI_UNIT_KIND kind, int UNIT::*field) const
{
    const UNIT* u = Record(kind);
    return u ? u->*field : 0;
}

UNIT_ABILITY ai2Typer::GetAbility(AI_UNIT_KIND kind) const
{
    const UNIT* u = Record(kind);
    return u ? u->ability : UA_LIGHT;
}

int ai2Typer::GetMaxWR(AI_UNIT_KIND kind) const { return Stat(kind, &UNIT::max_wr); }
int ai2Typer::GetMinWR(AI_UNIT_KIND kind) const { return Stat(kind, &UNIT::min_wr); }
int ai2Typer::GetMP(AI_UNIT_KIND kind) const { return Stat(kind, &UNIT::mp); }
int ai2Typer::GetValue(AI_UNIT_KIND kind) const { return Stat(kind, &UNIT::cost); }
int ai2Typer::GetWD(AI_UNIT_KIND kind) const { return Stat(kind, &UNIT::wd); }
int ai2Typer::GetHP(AI_UNIT_KIND kind) const { return Stat(kind, &UNIT::hp); }

unsigned ai2Typer::GetTransportCapacity(AI_UNIT_KIND kind) const
{
    const int capacity = Stat(kind, &UNIT::capacity);
    // A negative capacity would turn into a huge unsigned number, so it counts as 0.
    return capacity > 0 ? static_cast<unsigned>(capacity) : 0u;
}

} // namespace Windows
