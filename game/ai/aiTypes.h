#pragma once
// The first computer player's enumerations and small shared records.

#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

// Unit kinds: the same rules serve both races.
enum AI_UNIT_KIND : int {
    UK_INFA = 0,
    UK_TANK,
    UK_MORT,
    UK_STEP,
    UK_ARTI,
    UK_TOWR,
    UK_LTRN,
    UK_AMPH,
    UK_NTRN,
    UK_DSTR,
    UK_BTSH,
    UK_CARR,
    UK_AVIA,
    UK_NONE,    // no kind: the types that are not bought
};

const int AI_UNIT_KIND_COUNT = 13;

enum AI_TASK : int {
    TSK_COMBAT = 0,
    TSK_INVADE,
    TSK_PURSUE,
    TSK_AVOID,
    TSK_MOBILE,
    TSK_MOVE,
    TSK_READY,
    TSK_ANY,    // filter: any task
};

enum AI_DUTY : int {
    DT_NONE = 0,
    DT_AMPH,
    DT_LAND,
    DT_NAVAL,
    DT_ANY,     // filter: any duty
};

enum AI_VIRTUAL_GROUP_TYPE : int {
    VG_NONE = 0,
    VG_GUERILLA,
    VG_OWN,
    VG_HIDDEN_ALLY,
    VG_ANY,     // filter: any group
};

enum AI_ENGROUP_TYPE : int {
    EG_INVADER = 0,
    EG_COMBAT,
    EG_ACTIVE,
    EG_SABOTEUR,
    EG_TARGET,
    EG_BORDER,
    EG_DEFENDER,
};

enum AI_PLAN : int {
    PL_OFFENSIVE = 0,
    PL_DEFENSIVE = 1,
    PL_DRG = 2,
    PL_AVIATION = 3,
};

// One planned purchase: a kind to buy on a hex.
struct AI_PURCHASE {
    AI_UNIT_KIND kind = UK_INFA;
    XPOS pos;
};

class XCountry;
// Countries are matched by id (AreSameID).
int objectID(const XCountry& country);

// Country ids run 1..254; per-country arrays have this many slots.
const int AI_COUNTRY_SLOTS = 255;

// The unreachable path cost, as a number of turns.
const double AI_UNREACHED = 16843009.0;

// The computer player's level 1..3; read at the start of each turn.
extern int ailevel;

} // namespace Windows
