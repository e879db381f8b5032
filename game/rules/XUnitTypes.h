#pragma once
// The unit-type table and the loadability table: fixed data, built before any
// game code runs and never written afterwards.

#include <string>

#include "game/rules/RulesTypes.h"

namespace Windows {

class XLogicMap;

// One unit-type record. Units keep their own copy of it.
struct UNIT {
    UNIT(UNIT_TYPE type, unsigned unit_res_id, const char* icon, const char* picture,
         const char* name, int hp, int mp, int max_wr, int min_wr, int wd, int max_wr2,
         int min_wr2, int wd2, UNIT_ABILITY ability, int capacity, int cost, RACE race,
         float fire_speed, float move_speed, float card_scale);

    // The type's ability can enter hex (x, y).
    bool CanGetTo(XLogicMap* map, int x, int y) const;

    UNIT_TYPE type;
    unsigned unit_res_id;   // effect type of the 3-D model
    std::string icon;
    std::string picture;
    std::string name;       // text-table key; also the name in log lines
    int hp;
    int mp;                 // per turn, in tenths of a hex
    int max_wr;
    int min_wr;
    int wd;
    int max_wr2;
    int min_wr2;
    int wd2;
    UNIT_ABILITY ability;
    int capacity;
    int cost;
    RACE race;
    float fire_speed;
    float move_speed;
    float card_scale;
};

// Types 0..25 can carry or be carried; the table is [passenger][carrier].
const int LOADABLE_TYPE_COUNT = 26;

extern const UNIT _units_data[UNIT_TYPE_COUNT];
extern const int _unit_loadability[LOADABLE_TYPE_COUNT][LOADABLE_TYPE_COUNT];

// The record of a type; reports "unit ID too high!" and yields none for a
// type outside the table (stored types are not trusted).
const UNIT* GetUnitTypeRecord(UNIT_TYPE type);

// How many units of the passenger type the carrier type takes; 0 when it
// takes none. Types 26..28 carry nothing; an unknown type is reported.
int GetUnitLoadability(UNIT_TYPE carrier, UNIT_TYPE passenger);

// Text-table key of the type's name (empty for an unknown type). The
// localised name is the text table's entry for this key, looked up through
// the window toolkit's strings by XUnit::GetUnitName.
const char* GetUnitNameKey(UNIT_TYPE type);

} // namespace Windows
