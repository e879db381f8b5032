// The keyword and value tables of the script language.

#include "game/rules/XScriptParser.h"

namespace Windows {

namespace {

constexpr ARGUMENT_TYPE U = AT_UINT;
constexpr ARGUMENT_TYPE S = AT_STRING;

} // namespace

// Row 0 stands for "no keyword"; a row's unused slots hold AT_NONE.
const KEYWORD_INFO XScriptParser::_table[KEYWORD_COUNT + 1] = {
    {"", 0, {}},
    {"UNIT", 6, {U, AT_UNIT_TYPE, AT_RACE, U, U, U}},
    {"COUNTRY", 2, {U, AT_COUNTRY_STATUS}},
    {"MAP", 1, {S}},
    {"PLAYER", 4, {U, AT_PLAYER_TYPE, AT_RACE, AT_PHASE}},
    {"MOVE", 5, {U, U, U, U, U}},
    {"FIRE", 2, {U, U}},
    {"LOAD", 2, {U, U}},
    {"UNLOAD", 4, {U, U, U, U}},
    {"MESSAGE", 1, {S}},
    {"MONEY", 3, {U, AT_MONEY_KIND, U}},
    {"VICTORY", 5, {U, AT_VICTORY_TYPE, AT_VICTORY_MODE, U, U}},
    {"DISCLOSURE", 3, {AT_DISCLOSURE_TURN, U, AT_DISCLOSURE_MODE}},
    {"CAMERA", 2, {AT_TRANSFORM, AT_FLOAT}},
    {"SECRETALLY", 3, {U, U, U}},
    // Slots 2 and 3 lie beyond the count and are never read.
    {"TYPE", 1, {AT_SCRIPT_TYPE, U, U}},
    {"DESCRIPTION", 1, {S}},
    {"TITLE", 1, {S}},
    {"PICTURE", 1, {S}},
    {"STAGES", 1, {U}},
    {"STEP", 2, {U, S}},
    {"SAVE", 3, {U, AT_SAVE_KIND, S}},
    {"MOB", 1, {S}},
    {"CAPITALCTRL", 2, {U, AT_COLOR}},
    {"DIFFICULTY", 1, {U}},
    {"DURATION", 1, {U}},
    {"DISABLE", 1, {AT_DISABLE}},
    {"CONGRATS", 1, {S}},
    {"WALLPAPER", 1, {S}},
    {"SCORE", 3, {U, AT_FLOAT, U}},
};

// A named argument's value is the index of its name. Types whose values are
// numbers, texts or unit-type names have no names; AT_DISABLE lists its
// group names, and the unit-type names follow them.
const VALUES_INFO XScriptParser::_values[ARGUMENT_TYPE_COUNT] = {
    {0, {}},
    {2, {"PLAYER", "AI"}},
    {3, {"RED", "GREEN", "NONE"}},
    {2, {"HUMANS", "ALIENS"}},
    {5, {"GUERILLA", "COMBAT", "DEPLOYMENT", "DISCLOSE", "WAIT FOR TURN"}},
    {0, {}},
    {0, {}},
    {7,
     {"NEUTRAL", "ALLY OF GREENS", "ALLY OF REDS", "SECRET ALLY OF GREENS",
      "SECRET ALLY OF REDS", "DEFEATED ALLY OF GREENS", "DEFEATED ALLY OF REDS"}},
    {0, {}},
    {2, {"COUNTRY", "UNIT"}},
    {3, {"SPECIFIC", "PERCENTAGE", "TURN_SPEC"}},
    {2, {"FIRST", "FURTHER"}},
    {0, {}},
    {0, {}},
    {3, {"SCENARIO", "DEATHMATCH", "MISSION"}},
    {8,
     {"RESOURCES", "TOTAL REVENUE", "REVENUE DOZE", "CONTRIBUTION", "GUERILLA", "DISCLOSURE",
      "BANK", "DEFEAT"}},
    {2, {"FREE", "OBLIGATORY"}},
    {2, {"COUNTRY LIST", "STATUS"}},
    {5, {"NAVAL", "LAND", "TRANSPORTS", "AIR", "SPECIAL"}},
};

} // namespace Windows
