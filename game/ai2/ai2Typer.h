#pragma once
// One race's unit type for each kind, the kind of every unit type, and the
// statistics of a kind read from its type's record.

#include "game/ai2/ai2Kinds.h"
#include "game/rules/RulesTypes.h"

namespace Windows {

struct UNIT;

class ai2Typer {
public:
    explicit ai2Typer(RACE race);

    // UK_AVIA for the aircraft, UK_NONE for the types no race buys and for
    // anything outside the table.
    AI_UNIT_KIND GetKind(UNIT_TYPE type) const;
    // The typer's race's type; U_EOF for a kind outside 0..12.
    UNIT_TYPE GetRealUnit(AI_UNIT_KIND kind) const;

    // Statistics of GetRealUnit(kind); 0 for a kind outside 0..12.
    UNIT_ABILITY GetAbility(AI_UNIT_KIND kind) const;
    int GetMaxWR(AI_UNIT_KIND kind) const;
    int GetMinWR(AI_UNIT_KIND kind) const;
    int GetMP(AI_UNIT_KIND kind) const;
    int GetValue(AI_UNIT_KIND kind) const;
    int GetWD(AI_UNIT_KIND kind) const;
    int GetHP(AI_UNIT_KIND kind) const;
    unsigned GetTransportCapacity(AI_UNIT_KIND kind) const;

    RACE GetRace() const { return race; }

private:
    const UNIT* Record(AI_UNIT_KIND kind) const;
    // A field of the kind's record; 0 for no kind.
    int Stat(AI_UNIT_KIND kind, int UNIT::*field) const;

    UNIT_TYPE tblRealUnit[2][AI_UNIT_KIND_COUNT];
    AI_UNIT_KIND tblKind[UNIT_TYPE_COUNT];
    RACE race;
};

} // namespace Windows
