#pragma once
// Enumerations shared by the rules, the game screen and both computer players.

namespace Windows {

// The two sides. HUMANS play GREEN, ALIENS play RED.
enum COLOR : int {
    NONE = 0,
    RED = 1,
    GREEN = 2,
};

enum RACE : int {
    HUMANS = 0,
    ALIENS = 1,
};

enum GAME_PHASE : int {
    GPH_GUERILLA = 1,
    GPH_COMBAT = 2,
    GPH_CONTRIBUTION = 3,
    GPH_DISCLOSE = 4,
    GPH_DEPLOYMENT = 5,
    GPH_END_TURN = 6,
    GPH_SHOW_MOVEMENT = 7,
    GPH_SHOW_REPLAY = 8,
};

// 0..12 the human units, 13..25 their alien twins in the same order.
// The underlying type is fixed so that any stored value can be range-tested.
enum UNIT_TYPE : int {
    U_LBOT = 0,
    U_HBOT,
    U_TANK,
    U_ARTILLERY,
    U_MORTAR,
    U_GTOWER,
    U_LTRANSP,
    U_AMPHIBIA,
    U_DESTROYER,
    U_BSHIP,
    U_NTRANSP,
    U_FIGHTER,
    U_CARRIER,
    U_LBOT_A,
    U_HBOT_A,
    U_TANK_A,
    U_ARTILLERY_A,
    U_MORTAR_A,
    U_GTOWER_A,
    U_LTRANSP_A,
    U_AMPHIBIA_A,
    U_DESTROYER_A,
    U_BSHIP_A,
    U_NTRANSP_A,
    U_FIGHTER_A,
    U_CARRIER_A,
    U_EOF,          // end of the buyable types
    U_REPAIRER,
    U_CITY,
};

// Number of unit-type records; the buyable types are those below U_EOF.
const int UNIT_TYPE_COUNT = 29;

// Movement class of a unit type: the column of the movement-cost table.
enum UNIT_ABILITY : int {
    UA_LIGHT = 0,
    UA_HEAVY = 1,
    UA_AMPHIBIOUS = 2,
    UA_NAVAL = 3,
    UA_FLY = 4,
    UA_HOP = 5,     // no unit type: searches that move by hops
    UA_HOP2 = 6,    // as UA_HOP, on the second flight block counter
};

const int UNIT_ABILITY_COUNT = 7;

// Side s of a hex faces the neighbour at XLogicMap::pShifts[s].
enum HEX_SIDE : int {
    HS_FIRST = 0,
    HS_LAST = 5,
    HS_NONE = 6,    // no side: ends a border outline
};

// Terrain kinds are 0..12; T_UNKNOWN is what a query yields off the map.
enum TERRAIN : int {
    T_COASTAL_SEA = 1,  // a country's coastal sea; every other kind is land
    T_UNKNOWN = 0xFFFF,
};

const int TERRAIN_COUNT = 13;

// Movement costs and points are in tenths of a hex. Cost tables are cleared
// by filling every byte with 1, so this value marks impassable and unreached.
const int IMPASSABLE_COST = 0x01010101;

// One counter per unit type 0..25 (the statistics and the purchase counts).
struct UNIT_TABLE {
    static const int COUNT = 26;
    int count[COUNT] = {};
};

// Countries counted for one colour, per economy type (the statistics screen).
struct COUNTRY_STATS {
    int nBorder = 0;            // the border shows the colour
    int nHiddenAllies = 0;      // its allies not yet disclosed
    int nDisclosedAllies = 0;   // its disclosed allies still standing
    int nLostAllies = 0;        // its disclosed allies the other colour holds
};

} // namespace Windows
