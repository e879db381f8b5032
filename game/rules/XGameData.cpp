/*
 * Creates the parts of one side's game, takes them down again and answers basic questions about
 * phases, turns, unit types and hexes. The constructor clears the text and camera fields and then
 * lets InitFirst allocate the owned objects, several of which are given a pointer back to this
 * side. Destruction runs in an order set by their dependencies: histories, units, then the map and
 * players. The turn stream is static and so shared between sides.
 */
#include "game/rules/XGameData.h"

#include <algorithm>
#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XScenario.h"
#include "game/rules/XUnitList.h"
#include "game/rules/XUnitTypes.h"

namespace Windows {

XMemoryStream* XGameData::pBuffer = nullptr;
bool XGameData::bTurnMade = false;
bool XGameData::ai_simulation = false;
int XGameData::nStartGodMode = 0;

// GetPhaseText finds a name by its distance from GPH_GUERILLA, so the entries must keep the order
// of the phases.
const char XGameData::Phases[PHASE_COUNT][PHASE_NAME_SIZE] = {
    "GUERILLA", "COMBAT",     "CONTRIBUTION",  "DISCLOSE",
    "DEPLOYMENT", "END TURN", "SHOW MOVEMENT", "SHOW REPLAY",
};

namespace {

const int FIRST_DISCLOSURES = 2;
const int FURTHER_DISCLOSURES = 1;

} // namespace

XGameData::XGameData()
{
    ClearFields();
    InitFirst();
}

XGameData::~XGameData()
{
    // Histories first: dropping a set-up takes its unit out of the model.
    delete turn_history;
    delete game_history;
    // Then the units: each one leaves its hex on the way out.
    if (all_units)
        all_units->Destroy();
    delete all_units;
    delete scenario;
    delete country_list;
    delete start_country_list;
    // The map has to outlive the units, which leave their hexes while being destroyed above.
    delete logic_map;
    delete player;
    delete opponent;
    SAFE_DELETE(pBuffer);
}

void XGameData::ClearFields()
{
    map_name[0] = 0;
    title[0] = 0;
    script_name[0] = 0;
    std::fill(std::begin(side_camera), std::end(side_camera), 0.0f);
    std::fill(std::begin(camera), std::end(camera), 0.0f);
}

int XGameData::InitFirst()
{
    scenario = new XScenario(this);
    scenario->nFirstDisclosures = FIRST_DISCLOSURES;
    scenario->nFurtherDisclosures = FURTHER_DISCLOSURES;
    scenario->bFirstDisclosureObligatory = true;
    country_list = new XCountryList();
    start_country_list = new XCountryList();
    all_units = new XUnitList(this);
    // The map starts at its largest size with the path heap to match.
    logic_map = new XLogicMap();
    player = new XPlayer();
    opponent = new XPlayer();
    turn_history = new XHistory(this);
    game_history = new XHistory(this);
    has_disabled_units = false;
    disclosed_this_turn = 0;
    GOD_MODE = nStartGodMode;
    // A second side finds the stream already made and shares it.
    if (!pBuffer)
        pBuffer = new XMemoryStream();
    return 1;
}

const char* XGameData::GetPhaseText(GAME_PHASE phase)
{
    if (phase < GPH_GUERILLA || phase > GPH_SHOW_REPLAY)
        return "";
    return Phases[phase - GPH_GUERILLA];
}

myList<UNIT_TYPE>* XGameData::GetDisabledUnits()
{
    return has_disabled_units ? &disabled_units : nullptr;
}

void XGameData::TreatDisabledUnitsList()
{
    // When the player is not the AI, the opponent is taken as the computer side without checking
    // its type.
    const RACE computer = player->GetType() == PT_AI ? player->race : opponent->race;
    for (UNIT_TYPE& type : disabled_units) {
        const UNIT* record = GetUnitTypeRecord(type);
        // Types without a record, and those already of the computer's race, stay as they are.
        if (record && record->race != computer)
            type = GetAntipode(type);
    }
    // Sorting must come first, since unique drops only neighbouring repeats. Repeats arise when
    // the list names both a type and its counterpart, which the loop has just made equal.
    disabled_units.sort();
    disabled_units.unique();
}

UNIT_TYPE XGameData::GetAntipode(UNIT_TYPE type)
{
    const UNIT* unit = GetUnitTypeRecord(type);
    if (!unit) {
        QV_ASSERT(0);
        return U_LBOT;
    }
    // The counterpart is the first other type in the table that agrees in hp, mp, wd, max_wr and
    // capacity. Changing one of these for a single race therefore breaks the pairing.
    for (int t = 0; t < U_EOF; ++t) {
        const UNIT* target_unit = &_units_data[t];
        if (t == type || target_unit->hp != unit->hp || target_unit->mp != unit->mp ||
            target_unit->wd != unit->wd || target_unit->max_wr != unit->max_wr ||
            target_unit->capacity != unit->capacity)
            continue;
        // A match within the same race would mean that the five values do not tell the types
        // apart.
        QV_ASSERT(unit->race != target_unit->race && unit->unit_res_id != target_unit->unit_res_id);
        return UNIT_TYPE(t);
    }
    QV_ASSERT(0);
    return U_LBOT;
}

int XGameData::GetTurnNumber() const
{
    return GetTurnNumber(player->color);
}

int XGameData::GetTurnNumber(COLOR c) const
{
    return game_history->GetTurnNumber(c);
}

int XGameData::GetTerritoryID(int x, int y) const
{
    if (!logic_map->IsValidXY(x, y))
        return 0;
    const XPOS p(x, y);
    const int own = logic_map->GetTerritory(p);
    // Only coastal sea without a territory goes on to the neighbours; other hexes return their own
    // value, 0 included.
    if (own != 0 || logic_map->GetTerrain(p) != T_COASTAL_SEA)
        return own;
    int found = 0;
    for (int s = 0; s < 6; ++s) {
        const XPOS n(x + XLogicMap::pShifts[s].x, y + XLogicMap::pShifts[s].y);
        const int t = logic_map->GetTerritory(n);   // 0 off the map
        if (t == 0)
            continue;
        // Two different countries touching the hex leave it to neither: neighbours 5, 0, 5 give 5,
        // while 5 and 7 give 0.
        if (found != 0 && found != t)
            return 0;
        found = t;
    }
    return found;
}

} // namespace Windows
