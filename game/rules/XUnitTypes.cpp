/*
 * Holds the fixed records of the 29 unit types and answers questions about them by table lookup. A
 * type number is used directly as the row index in both tables, so the rows must stay in the order
 * of the UNIT_TYPE values. The lookups by type pass IsKnownType before they touch a table, and a
 * bad number is asserted and then answered with null, 0 or an empty key. CanGetTo instead works on
 * whatever record it is called on, a unit's own copy included, and leaves the terrain to the map.
 */
#include "game/rules/XUnitTypes.h"

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XLogicMap.h"

namespace Windows {

// Null text pointers become empty strings, because building a std::string from null is undefined.
// The numbers are taken as they come, with no range check, so a wrong table row shows up only in
// play.
UNIT::UNIT(UNIT_TYPE type_, unsigned unit_res_id_, const char* icon_, const char* picture_,
           const char* name_, int hp_, int mp_, int max_wr_, int min_wr_, int wd_,
           int max_wr2_, int min_wr2_, int wd2_, UNIT_ABILITY ability_, int capacity_,
           int cost_, RACE race_, float fire_speed_, float move_speed_, float card_scale_)
    : type(type_), unit_res_id(unit_res_id_), icon(icon_ ? icon_ : ""),
      picture(picture_ ? picture_ : ""), name(name_ ? name_ : ""), hp(hp_), mp(mp_),
      max_wr(max_wr_), min_wr(min_wr_), wd(wd_), max_wr2(max_wr2_), min_wr2(min_wr2_),
      wd2(wd2_), ability(ability_), capacity(capacity_), cost(cost_), race(race_),
      fire_speed(fire_speed_), move_speed(move_speed_), card_scale(card_scale_)
{
}

bool UNIT::CanGetTo(XLogicMap* map, int x, int y) const
{
    // IMPASSABLE_COST is the one answer that means no entry; any other cost counts as enterable,
    // however high. The unit's remaining movement plays no part here, so a caller must compare the
    // cost with it separately. The map must not be null.
    return map->GetCostOfMoving(XPOS{x, y}, ability) != IMPASSABLE_COST;
}

// Arguments: type, model, icon, picture, name key, hp, mp, max_wr, min_wr, wd,
// max_wr2, min_wr2, wd2, ability, capacity, cost, race, fire_speed,
// move_speed, card_scale.
const UNIT _units_data[UNIT_TYPE_COUNT] = {
    UNIT(U_LBOT, 81, "8F20.tga", "80A0.tga", "LBOT",
         4, 10, 1, 1, 1, 0, 0, 0, UA_LIGHT, 0, 1, HUMANS, 0.2f, 0.5f, 0.08f),
    UNIT(U_HBOT, 82, "8F24.tga", "80A1.tga", "HBOT",
         7, 20, 2, 1, 3, 0, 0, 0, UA_HEAVY, 0, 4, HUMANS, 0.6f, 0.7f, 0.07f),
    UNIT(U_TANK, 84, "8F27.tga", "80A2.tga", "TANK",
         5, 20, 1, 1, 2, 0, 0, 0, UA_HEAVY, 0, 2, HUMANS, 0.6f, 0.5f, 0.07f),
    UNIT(U_ARTILLERY, 85, "8F14.tga", "80A3.tga", "ARTILLERY",
         3, 10, 4, 2, 3, 0, 0, 0, UA_LIGHT, 0, 4, HUMANS, 5.0f, 0.7f, 0.06f),
    UNIT(U_MORTAR, 83, "8F15.tga", "80A4.tga", "MORTAR",
         4, 10, 2, 1, 2, 0, 0, 0, UA_LIGHT, 0, 2, HUMANS, 1.0f, 0.7f, 0.06f),
    UNIT(U_GTOWER, 87, "8F18.tga", "80A5.tga", "GTOWER",
         9, 0, 4, 1, 2, 0, 0, 0, UA_HEAVY, 0, 4, HUMANS, 0.75f, 0.7f, 0.03f),
    UNIT(U_LTRANSP, 88, "8F16.tga", "80A6.tga", "LTRANSP",
         3, 50, 0, 0, 0, 0, 0, 0, UA_HEAVY, 2, 2, HUMANS, 10.0f, 10.0f, 0.06f),
    UNIT(U_AMPHIBIA, 86, "8F23.tga", "80A7.tga", "AMPHIBIA",
         4, 30, 1, 1, 2, 0, 0, 0, UA_AMPHIBIOUS, 0, 3, HUMANS, 0.75f, 1.0f, 0.06f),
    UNIT(U_DESTROYER, 90, "8F25.tga", "80A8.tga", "DESTROYER",
         5, 30, 2, 1, 1, 0, 0, 0, UA_NAVAL, 0, 2, HUMANS, 0.8f, 1.0f, 0.04f),
    UNIT(U_BSHIP, 93, "8F19.tga", "80A9.tga", "BSHIP",
         8, 40, 3, 1, 3, 0, 0, 0, UA_NAVAL, 0, 5, HUMANS, 2.0f, 1.0f, 0.04f),
    UNIT(U_NTRANSP, 92, "8F26.tga", "80AA.tga", "NTRANSP",
         4, 60, 0, 0, 0, 0, 0, 0, UA_NAVAL, 4, 2, HUMANS, 1.0f, 3.0f, 0.04f),
    UNIT(U_FIGHTER, 91, "8F22.tga", "80AB.tga", "AIR",
         0, 120, 6, 1, 1, 0, 0, 0, UA_FLY, 0, 3, HUMANS, 10.0f, 10.0f, 0.1f),
    UNIT(U_CARRIER, 156, "8F17.tga", "80AC.tga", "CARRIER",
         7, 30, 6, 1, 0, 0, 0, 0, UA_NAVAL, 0, 6, HUMANS, 1.0f, 2.0f, 0.04f),
    UNIT(U_LBOT_A, 135, "8F30.tga", "8070.tga", "LBOTA",
         4, 10, 1, 1, 1, 0, 0, 0, UA_LIGHT, 0, 1, ALIENS, 0.2f, 0.5f, 0.08f),
    UNIT(U_HBOT_A, 136, "8F31.tga", "8071.tga", "HBOTA",
         7, 20, 2, 1, 3, 0, 0, 0, UA_HEAVY, 0, 4, ALIENS, 0.6f, 0.7f, 0.07f),
    UNIT(U_TANK_A, 138, "8F32.tga", "8072.tga", "TANKA",
         5, 20, 1, 1, 2, 0, 0, 0, UA_HEAVY, 0, 2, ALIENS, 0.6f, 0.5f, 0.07f),
    UNIT(U_ARTILLERY_A, 139, "8F33.tga", "8073.tga", "ARTILLERYA",
         3, 10, 4, 2, 3, 0, 0, 0, UA_LIGHT, 0, 4, ALIENS, 5.0f, 0.7f, 0.06f),
    UNIT(U_MORTAR_A, 137, "8F34.tga", "8074.tga", "MORTARA",
         4, 10, 2, 1, 2, 0, 0, 0, UA_LIGHT, 0, 2, ALIENS, 1.0f, 0.7f, 0.06f),
    UNIT(U_GTOWER_A, 141, "8F35.tga", "8075.tga", "GTOWERA",
         9, 0, 4, 1, 2, 0, 0, 0, UA_HEAVY, 0, 4, ALIENS, 0.75f, 0.7f, 0.03f),
    UNIT(U_LTRANSP_A, 142, "8F36.tga", "8076.tga", "LTRANSPA",
         3, 50, 0, 0, 0, 0, 0, 0, UA_HEAVY, 2, 2, ALIENS, 10.0f, 10.0f, 0.06f),
    UNIT(U_AMPHIBIA_A, 140, "8F37.tga", "8077.tga", "AMPHIBIAA",
         4, 30, 1, 1, 2, 0, 0, 0, UA_AMPHIBIOUS, 0, 3, ALIENS, 0.75f, 1.0f, 0.06f),
    UNIT(U_DESTROYER_A, 144, "8F38.tga", "8078.tga", "DESTROYERA",
         5, 30, 2, 1, 1, 0, 0, 0, UA_NAVAL, 0, 2, ALIENS, 0.8f, 1.0f, 0.04f),
    UNIT(U_BSHIP_A, 147, "8F39.tga", "8079.tga", "BSHIPA",
         8, 40, 3, 1, 3, 0, 0, 0, UA_NAVAL, 0, 5, ALIENS, 2.0f, 1.0f, 0.04f),
    UNIT(U_NTRANSP_A, 146, "8F40.tga", "807A.tga", "NTRANSPA",
         4, 60, 0, 0, 0, 0, 0, 0, UA_NAVAL, 4, 2, ALIENS, 1.0f, 3.0f, 0.04f),
    UNIT(U_FIGHTER_A, 145, "8F41.tga", "807B.tga", "AIRA",
         0, 120, 6, 1, 1, 0, 0, 0, UA_FLY, 0, 3, ALIENS, 10.0f, 10.0f, 0.1f),
    UNIT(U_CARRIER_A, 157, "8F42.tga", "807C.tga", "CARRIERA",
         7, 30, 6, 1, 0, 0, 0, 0, UA_NAVAL, 0, 6, ALIENS, 1.0f, 2.0f, 0.04f),
    UNIT(U_EOF, 0, "", "", "---------",
         0, 0, 0, 0, 0, 1, 0, 0, UA_LIGHT, 0, 0, HUMANS, 0.0f, 0.0f, 0.0f),
    UNIT(U_REPAIRER, 89, "8F21.tga", "8F21.tga", "Repairer",
         3, 20, 0, 0, -1, 1, 0, 3, UA_LIGHT, 0, 0, HUMANS, 0.0f, 0.0f, 0.0f),
    UNIT(U_CITY, 417, "8F30.tga", "8F21.tga", "City",
         0, 0, 0, 0, 0, 0, 0, 0, UA_HEAVY, 4, 0, HUMANS, 0.0f, 0.0f, 0.0f),
};

// [passenger][carrier]: how many units of the passenger type fit.
const int _unit_loadability[LOADABLE_TYPE_COUNT][LOADABLE_TYPE_COUNT] = {
    {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 0 LBOT
    {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 1 HBOT
    {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 2 TANK
    {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 3 ARTILLERY
    {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 4 MORTAR
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 5 GTOWER
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 6 LTRANSP
    {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 7 AMPHIBIA
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 8 DESTROYER
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 9 BSHIP
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 10 NTRANSP
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 11 AIR
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 12 CARRIER
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0},  // 13 LBOTA
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0},  // 14 HBOTA
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0},  // 15 TANKA
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0},  // 16 ARTILLERYA
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0},  // 17 MORTARA
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 18 GTOWERA
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0},  // 19 LTRANSPA
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0},  // 20 AMPHIBIAA
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 21 DESTROYERA
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 22 BSHIPA
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 23 NTRANSPA
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4},  // 24 AIRA
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 25 CARRIERA
};

// Accepts 0 up to UNIT_TYPE_COUNT - 1, so 28 (U_CITY) passes and 29 does not. Being known is not
// enough for the loadability table, which ends at 25.
static bool IsKnownType(UNIT_TYPE type)
{
    // The lower bound matters because a type cast from a stored integer can be negative and would
    // index before the table.
    return type >= 0 && type < UNIT_TYPE_COUNT;
}

// The pointer leads into the constant table: it stays valid while the program runs and must not be
// deleted. A unit that needs a record of its own copies it, as XUnit::Restore does.
const UNIT* GetUnitTypeRecord(UNIT_TYPE type)
{
    if (!IsKnownType(type)) {
        // The literal is joined with 0 so that the assertion fails while its text still carries
        // the message. The return below covers the case where execution continues past it.
        QV_ASSERT(0 && "unit ID too high!");
        return nullptr;
    }
    // Row number and type value have to agree: a row inserted in the middle would hand every later
    // type its neighbour's record.
    return &_units_data[type];
}

// The parameters run carrier first, while the table is indexed by passenger first. Swapping two
// arguments still compiles, as both are UNIT_TYPE, but usually turns a valid pairing into 0.
int GetUnitLoadability(UNIT_TYPE carrier, UNIT_TYPE passenger)
{
    if (!IsKnownType(carrier) || !IsKnownType(passenger)) {
        QV_ASSERT(0 && "unit ID too high!");
        return 0;
    }
    // Types 26 to 28 are known but lie outside the 26 by 26 table, so they are answered here
    // without an assertion. U_CITY therefore gives 0 as a carrier even though its record has a
    // capacity of 4.
    if (carrier >= LOADABLE_TYPE_COUNT || passenger >= LOADABLE_TYPE_COUNT)
        return 0;
    // For carrier U_NTRANSP (10) and passenger U_LTRANSP (6) this reads row 6, column 10, which is
    // 4; the other way round, row 10, column 6 is 0. Carriers take only their own race: U_LBOT (0)
    // has 2 in column 6 but 0 in column 19, the alien counterpart.
    return _unit_loadability[passenger][carrier];
}

// The key need not match the enumerator: U_FIGHTER answers "AIR". The text belongs to the constant
// table, so callers may keep the pointer but not free it.
const char* GetUnitNameKey(UNIT_TYPE type)
{
    const UNIT* record = GetUnitTypeRecord(type);
    // Callers get a usable string even for an unknown type, after GetUnitTypeRecord has asserted.
    return record ? record->name.c_str() : "";
}

} // namespace Windows
