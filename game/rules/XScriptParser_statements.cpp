// Handlers of the statements whose values the parser collects for its
// queries. Statements that act on the game data go to the set-up handlers.

#include <cstring>

#include "game/rules/XPlayer.h"
#include "game/rules/XScriptParser.h"
#include "game/rules/XScriptParser_local.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// GAME_PHASE of the AT_PHASE names, in their order.
const int PHASE_OF_NAME[] = {GPH_GUERILLA, GPH_COMBAT, GPH_DEPLOYMENT, GPH_DISCLOSE,
                             GPH_END_TURN};

// AT_DISABLE group values; the unit types follow them.
const int DISABLE_NAVAL = 0;
// The group values stand for several unit types at once, and TreatDisable spells them out.
const int DISABLE_LAND = 1;
const int DISABLE_TRANSPORTS = 2;
const int DISABLE_AIR = 3;
const int DISABLE_SPECIAL = 4;
// First value past the groups. Taking it away gives the unit type, so 5 names unit type 0 and 7
// names unit type 2.
const int DISABLE_GROUPS = 5;

// In this mode the fourth argument of VICTORY goes into victory_list; in any other it is a
// percentage.
const int VICTORY_SPECIFIC = 0;

// These defaults hold until further arguments replace them, and a player created by a VICTORY line
// alone keeps its human type and a percentage of 100 unless the line gives one.
std::unique_ptr<XPlayer> NewScriptPlayer()
{
    auto player = std::make_unique<XPlayer>();
    player->type = PT_HUMAN;
    player->percentage = 100;
    player->first_victory_turn = 0;
    player->unit_counter = 0;
    return player;
}

} // namespace

void XScriptParser::TreatArgument(KEYWORD keyword, ARGUMENT_TYPE type, int index, int value)
{
    // Each call brings one whole-number argument with its index in the statement. Text and float
    // arguments come through the other handlers, so an index that belongs to those is reported
    // here.
    switch (keyword) {
    case KW_PLAYER:
        TreatPlayer(index, value);
        break;
    case KW_VICTORY:
        TreatVictory(index, value);
        break;
    case KW_LOAD:
        SCRIPT_REPORT("0");
        break;
    case KW_TYPE:
        // The type names count from 0 but the script types from 1: the first name, value 0, is
        // stored as 1.
        if (index == 0)
            m_nScriptType = value + 1;
        else
            SCRIPT_REPORT("0");
        break;
    case KW_SECRETALLY:
        // The index is the economy type by which SetupDeathmatchCountries later reads the count.
        if (index >= 0 && index < 3)
            m_nSecretAllies[index] = value;
        else
            SCRIPT_REPORT("0");
        break;
    case KW_DIFFICULTY:
    case KW_DURATION:
        if (index != 0)
            SCRIPT_REPORT("0");
        else
            (keyword == KW_DIFFICULTY ? m_nDifficulty : m_nDuration) = value;
        break;
    case KW_DISABLE:
        if (index == 0)
            TreatDisable(value);
        else
            SCRIPT_REPORT("0");
        break;
    case KW_SCORE:
        // Argument 1 is missing on purpose: it is the loss ratio, a float, and goes through
        // TreatFloats.
        if (index == 0)
            m_nScoreTurns = value;
        else if (index == 2)
            m_nScoreStandard = value;
        else
            SCRIPT_REPORT("0");
        break;
    case KW_STAGES_TOTAL:
    case KW_STEP:
    case KW_SAVE:
        TreatMission(keyword, index, value);
        break;
    default:
        // Keywords not listed above belong to the set-up handlers, which report the ones they
        // don't know either.
        TreatSetupArgument(keyword, type, index, value);
        break;
    }
}

void XScriptParser::SelectPlayer(int value, bool fresh)
{
    // Scripts number the players 1 and 2, the arrays 0 and 1. Any other number sets -1, which
    // makes the handlers ignore the rest of the statement.
    if (value != 1 && value != 2) {
        SCRIPT_REPORT("nValue == 1 || nValue == 2");
        m_nCurrentPlayer = -1;
        return;
    }
    m_nCurrentPlayer = value - 1;
    // PLAYER asks for a fresh player, so parsing the lines again starts from the defaults. VICTORY
    // keeps an existing one, whose race and type must survive, and creates one only when there is
    // none.
    if (fresh || !m_players[m_nCurrentPlayer])
        m_players[m_nCurrentPlayer] = NewScriptPlayer();
}

void XScriptParser::TreatPlayer(int index, int value)
{
    if (index == 0) {
        SelectPlayer(value, true);
        return;
    }
    // No valid player was named by argument 0, which has been reported already.
    if (m_nCurrentPlayer < 0)
        return;
    XPlayer& player = *m_players[m_nCurrentPlayer];
    switch (index) {
    case 1:
        player.type = value == 1 ? PT_AI : PT_HUMAN;
        // The name follows the type: a computer player is called AI, a human one gets an empty
        // name.
        std::strcpy(player.name, player.type == PT_AI ? "AI" : "");
        break;
    case 2:
        player.SetRace(value == 0 ? HUMANS : ALIENS);
        break;
    case 3:
        // The value indexes the table of five phases; one outside it is ignored and the start
        // phase stays as it was.
        if (value >= 0 && value < int(sizeof(PHASE_OF_NAME) / sizeof(PHASE_OF_NAME[0])))
            m_nStartPhase[m_nCurrentPlayer] = PHASE_OF_NAME[value];
        break;
    default:
        SCRIPT_REPORT("0");
        break;
    }
}

void XScriptParser::TreatVictory(int index, int value)
{
    if (index == 0) {
        SelectPlayer(value, false);
        return;
    }
    if (m_nCurrentPlayer < 0)
        return;
    XPlayer& player = *m_players[m_nCurrentPlayer];
    switch (index) {
    case 1:
        player.nVictoryType = value;
        break;
    case 2:
        // Has to arrive before the next argument, whose meaning it decides.
        m_nVictoryMode = value;
        break;
    case 3:
        if (m_nVictoryMode == VICTORY_SPECIFIC) {
            player.victory_list.push_back(value);
        } else {
            // A percentage belongs to victory type 0. With another type this is reported, but the
            // value is stored all the same.
            SCRIPT_VERIFY(player.nVictoryType == 0, "player[nPlayer]->nVictoryType == 0");
            player.percentage = value;
        }
        break;
    case 4:
        player.first_victory_turn = value;
        break;
    default:
        SCRIPT_REPORT("0");
        break;
    }
}

void XScriptParser::TreatDisable(int value)
{
    static const UNIT_TYPE naval[] = {U_DESTROYER, U_BSHIP, U_CARRIER};
    static const UNIT_TYPE land[] = {U_LBOT, U_HBOT, U_TANK, U_ARTILLERY, U_MORTAR, U_GTOWER};
    static const UNIT_TYPE transports[] = {U_LTRANSP, U_NTRANSP};
    switch (value) {
    case DISABLE_NAVAL:
        // Groups are appended to what earlier arguments left, and repeats are not filtered: a line
        // for the naval group and one for U_CARRIER put the carrier in twice.
        m_disabledUnits.insert(m_disabledUnits.end(), std::begin(naval), std::end(naval));
        break;
    case DISABLE_LAND:
        m_disabledUnits.insert(m_disabledUnits.end(), std::begin(land), std::end(land));
        break;
    case DISABLE_TRANSPORTS:
        m_disabledUnits.insert(m_disabledUnits.end(), std::begin(transports),
                               std::end(transports));
        break;
    case DISABLE_AIR:
        m_disabledUnits.push_back(U_FIGHTER);
        break;
    case DISABLE_SPECIAL:
        m_disabledUnits.push_back(U_AMPHIBIA);
        break;
    default:
        // Both ends are tested before the cast, so only values that name a real unit type get
        // through.
        if (value >= DISABLE_GROUPS && value < DISABLE_GROUPS + int(U_EOF))
            m_disabledUnits.push_back(UNIT_TYPE(value - DISABLE_GROUPS));
        else
            SCRIPT_REPORT("0");
        break;
    }
}

void XScriptParser::TreatMission(KEYWORD keyword, int index, int value)
{
    if (keyword == KW_STAGES_TOTAL && index == 0) {
        SCRIPT_VERIFY(m_nMissionScenariosTotal == 0, "0");
        m_nMissionScenariosTotal = value;
    } else if (keyword == KW_STEP && index == 0) {
        // The total must be known when a STEP is treated. As a query parses only the lines of its
        // own keyword, GetScenariosInMission has to run before MakeScenariosNameTable.
        SCRIPT_CHECK(m_nMissionScenariosTotal, "nMissionScenariosTotal",
                     "STEP command must follow KW_STAGES_TOTAL command!!!");
        m_nLastStep = value;
    } else if (keyword == KW_SAVE && index == 0) {
        m_nSaveStep = value;
    } else if (keyword == KW_SAVE && index == 1) {
        SCRIPT_VERIFY(value == 0 || value == 1, "nValue == 0 || nValue == 1");
        // MarkCampaignStep later passes on whether this is 0, and IsNeedSaveCL takes -1 as a sign
        // that no kind was given.
        m_nSaveKind = value;
    } else {
        SCRIPT_REPORT("0");
    }
}

// ---------------------------------------------------------------------------
// Texts

void XScriptParser::TreatText(std::optional<std::string>& slot, const char* unique,
                              const char* text, int length)
{
    // When unique is given, a slot already filled is reported with it; the new text then replaces
    // the old one anyway.
    if (unique && slot)
        SCRIPT_REPORT(unique);
    // An empty text leaves the slot as it was, so an unset slot stays unset. The length bounds the
    // copy, so the text need not end in a zero.
    if (length > 0)
        slot = std::string(text, static_cast<size_t>(length));
}

void XScriptParser::TreatArgument(KEYWORD keyword, int index, const char* text, int length)
{
    const size_t size = static_cast<size_t>(length);
    switch (keyword) {
    case KW_MAP:
        SCRIPT_VERIFY(length > 0, "0");
        TreatText(m_mapName, nullptr, text, length);
        break;
    case KW_TITLE:
        TreatText(m_title, nullptr, text, length);
        break;
    case KW_DESCRIPTION:
        TreatText(m_description, "0 && \"Description must be one and the only !!!\"", text,
                  length);
        break;
    case KW_CONGRATS:
        TreatText(m_congrats, "0 && \"Congrats must be one and the only !!!\"", text, length);
        break;
    case KW_WALLPAPER:
        TreatText(m_wallpaper, "0 && \"Wallpaper must be one and the only !!!\"", text, length);
        break;
    case KW_PICTURE:
        // The length was checked against the buffer with the argument.
        if (length > 0 && length <= MAX_PICTURE_NAME) {
            std::memcpy(m_chPicture, text, size);
            // The copy brings no end mark, so one is set behind it; a name of full length needs
            // MAX_PICTURE_NAME + 1 characters of room.
            m_chPicture[size] = 0;
        }
        break;
    case KW_MOB:
        SCRIPT_VERIFY(m_chMob[0] == 0, "!mob");
        // A text that is too long is dropped whole, not cut. An empty one just sets the end mark.
        if (length <= MAX_MOB_TEXT) {
            std::memcpy(m_chMob, text, size);
            m_chMob[size] = 0;
        }
        break;
    case KW_MESSAGE:
        SCRIPT_VERIFY(length == 0, "0");
        break;
    case KW_STEP:
        // Argument 0 of STEP is a number and comes through the other handler; an empty name is
        // passed over without a report.
        if (index == 1 && length > 0)
            m_stepNames.Add(text, length);
        else if (index != 1)
            SCRIPT_REPORT("0");
        break;
    case KW_SAVE:
        // The save name is the third argument, after the step and the kind. One that is too long
        // is reported and the earlier name stays.
        if (index == 2 && length <= MAX_SAVE_NAME) {
            std::memcpy(m_chSaveName, text, size);
            m_chSaveName[size] = 0;
        } else {
            SCRIPT_REPORT("0");
        }
        break;
    default:
        SCRIPT_REPORT("0");
        break;
    }
}

void XScriptParser::TreatFloats(KEYWORD keyword, int index, const float* values, int count)
{
    // The loss ratio of SCORE is the one float kept for the queries; the rest, such as CAMERA,
    // acts on the game data.
    if (keyword == KW_SCORE && index == 1 && count == 1)
        m_fScoreLostRatio = values[0];
    else
        TreatSetupFloats(keyword, index, values, count);
}

} // namespace Windows
