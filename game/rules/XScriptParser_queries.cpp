// The parser's queries. Each walks every line again and treats the lines of
// its keyword; a line counts only when it was parsed for this level.

#include <iterator>

#include "game/rules/XPlayer.h"
#include "game/rules/XScriptParser.h"
#include "game/rules/XScriptParser_local.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// Results of ParseArguments as the queries read them. Adding result == PARSED to a counter adds 1
// for a parsed line and 0 for a failed line or one for another level.
const int PARSED = 1;
const int FAILED = 0;
const int NOT_FOR_LEVEL = -1;

// A line that fails inside a query: reported, logged, and the caller decides.
void ReportQueryError(const char* error)
{
    SCRIPT_REPORT("0");
    // The text goes through "%s", so a percent sign in it is not read as a format.
    XSmartLog::WriteError("%s", error);
}

} // namespace

// Parsing is done for its side effect: the values of a line land in the parser's members, and
// visit sees only the result. Returning false from visit ends the walk, which leaves the members
// as that line set them. The template's body stands in this source file, so a lambda from another
// file could not instantiate it; TreatEveryStatement has its own loop for the set-up statements.
template <class Visit>
void XScriptParser::WalkStatements(KEYWORD keyword, Visit visit)
{
    for (STRING_INFO& line : m_lines) {
        if (IsStringEmpty(line.text) || FindKeyword(line.text) != keyword)
            continue;
        if (!visit(ParseArguments(line, keyword)))
            return;
    }
}

// Stops at the first line parsed for this level. A failing line is reported and passed over, so a
// good line further down still gives true. With results -1, 0, 1 there is one report and the
// answer is true.
bool XScriptParser::FindFirstStatement(KEYWORD keyword, const char* error)
{
    bool found = false;
    WalkStatements(keyword, [&](int result) {
        if (result == FAILED)
            ReportQueryError(error);
        found = result == PARSED;
        return !found;
    });
    return found;
}

// Unlike FindFirstStatement, a failing line ends this search too, and the caller does the
// reporting. Results -1, 0, 1 give 0 here; no line at all, or only lines for other levels, give
// NOT_FOR_LEVEL.
int XScriptParser::FirstStatement(KEYWORD keyword)
{
    int result = NOT_FOR_LEVEL;
    WalkStatements(keyword, [&](int r) {
        result = r;
        return r == NOT_FOR_LEVEL;
    });
    return result;
}

bool XScriptParser::GetPlayersInfo()
{
    int nPlayerCommands = 0;
    WalkStatements(KW_PLAYER, [&](int result) {
        // A failing line does not end the walk, so the other player's line is still parsed.
        if (result == FAILED)
            SCRIPT_FALSE("Error parsing PLAYER command in the script !!!");
        nPlayerCommands += result == PARSED;
        return true;
    });
    SCRIPT_VERIFY(nPlayerCommands == 2 || nPlayerCommands == 0,
                  "nPlayerCommands == 2 || nPlayerCommands == 0");
    // The count alone is not enough: two PLAYER lines that both name player 1 make 2, yet
    // m_players[1] may be null. The pointers alone are not enough either, since a VICTORY line
    // creates a player too.
    if (nPlayerCommands != 2 || !m_players[0] || !m_players[1])
        return false;
    // Equal races or colors are reported only; the caller still gets true and uses the players.
    if (m_players[0]->race == m_players[1]->race || m_players[0]->color == m_players[1]->color)
        SCRIPT_FALSE("Races or colors of players must be different !!!");
    return true;
}

const char* XScriptParser::GetMapInfo()
{
    int nMapCommands = 0;
    WalkStatements(KW_MAP, [&](int result) {
        nMapCommands += result == PARSED;
        return true;
    });
    SCRIPT_CHECK(nMapCommands == 1, "nMapCommands == 1",
                 "There must be one and the only MAP command !!!");
    // A count other than 1 is only reported. With several MAP lines the last non-empty name is the
    // one returned.
    if (!m_mapName) {
        SCRIPT_REPORT("map");
        return nullptr;
    }
    // The text belongs to m_mapName, and a later walk over the MAP lines assigns it again, so the
    // pointer should not be kept across queries.
    return m_mapName->c_str();
}

int XScriptParser::GetScriptType()
{
    if (FirstStatement(KW_TYPE) != PARSED) {
        SCRIPT_FALSE("Error parsing SCRIPT TYPE command in the script !!!");
        return SCT_NONE;
    }
    // A scenario with a SAVE line counts as a campaign step. The null argument makes IsNeedSaveCL
    // count the lines without marking any scenario.
    if (m_nScriptType == SCT_SCENARIO && IsNeedSaveCL(nullptr) > 0)
        return SCT_CAMPAIGN_STEP;
    return m_nScriptType;
}

const char* XScriptParser::GetScenarioTitle()
{
    if (!FindFirstStatement(KW_TITLE, "Error parsing TITLE command in the script !!!"))
        return nullptr;
    // A line with an empty text still parses, but TreatText stores nothing for it, so the slot is
    // tested as well.
    return m_title ? m_title->c_str() : nullptr;
}

const char* XScriptParser::GetDescription()
{
    if (!FindFirstStatement(KW_DESCRIPTION, "Error parsing DESCRIPTION command in the script !!!"))
        return nullptr;
    return m_description ? m_description->c_str() : nullptr;
}

const char* XScriptParser::GetCongrats()
{
    if (!FindFirstStatement(KW_CONGRATS, "Error parsing CONGRATS command in the script !!!"))
        return nullptr;
    return m_congrats ? m_congrats->c_str() : nullptr;
}

const char* XScriptParser::GetPendingWallpaper()
{
    if (!FindFirstStatement(KW_WALLPAPER, "Error parsing WALLPAPER command in the script !!!"))
        return nullptr;
    return m_wallpaper ? m_wallpaper->c_str() : nullptr;
}

const char* XScriptParser::GetPictureName()
{
    // Emptied first, so a name left by an earlier call can't pass for the answer when the line
    // holds no text.
    m_chPicture[0] = 0;
    if (!FindFirstStatement(KW_PICTURE, "Error parsing PICTURE command in the script !!!"))
        return nullptr;
    return m_chPicture[0] ? m_chPicture : nullptr;
}

bool XScriptParser::GetSecretAllies()
{
    // The answer tells only whether a line was found; the counts themselves stay in
    // m_nSecretAllies.
    return FindFirstStatement(KW_SECRETALLY, "Error parsing SECRET ALLY command in the script !!!");
}

int XScriptParser::GetScenariosInMission()
{
    const int sct = GetScriptType();
    if (sct != SCT_MISSION) {
        SCRIPT_REPORT("sct == SCT_MISSION");
        // Also the answer when no total can be parsed, so it can't be confused with a total of 0.
        return -1;
    }
    if (!FindFirstStatement(KW_STAGES_TOTAL,
                            "Error parsing KW_STAGES_TOTAL command in the script !!!"))
        return -1;
    return m_nMissionScenariosTotal;
}

int XScriptParser::MakeScenariosNameTable()
{
    const int sct = GetScriptType();
    if (sct != SCT_MISSION) {
        SCRIPT_REPORT("sct == SCT_MISSION");
        return 0;
    }
    int count = 0;
    bool failed = false;
    // The names go into m_stepNames as the lines are parsed. The count is of lines, not of names:
    // a STEP with an empty name is counted but adds none.
    WalkStatements(KW_STEP, [&](int result) {
        failed = result == FAILED;
        count += result == PARSED;
        return !failed;
    });
    if (failed) {
        ReportQueryError("Error parsing KW_STEP command in the script !!!");
        return 0;
    }
    return count;
}

// Counts the lines of DIFFICULTY and DURATION; a failing line ends the walk.
static bool CountSingleValue(int& count, bool& failed, int result)
{
    failed = result == FAILED;
    count += result == PARSED;
    return !failed;
}

int XScriptParser::GetDifficulty()
{
    // Reset first, so a script without the command gives 0 and not the value of an earlier call.
    m_nDifficulty = 0;
    int count = 0;
    bool failed = false;
    WalkStatements(KW_DIFFICULTY, [&](int r) { return CountSingleValue(count, failed, r); });
    if (failed) {
        ReportQueryError("Error parsing DIFFICULTY command in the script !!!");
        return 0;
    }
    // Several lines are logged as an error but not refused; the value of the last one parsed is
    // returned.
    if (count > 1) {
        SCRIPT_REPORT("0");
        XSmartLog::WriteError("Only one DIFFICULTY command is allowed in script !!!");
    }
    return m_nDifficulty;
}

int XScriptParser::GetDuration()
{
    // Same course as GetDifficulty: 0 without a line or on failure, and the last value when there
    // are several.
    m_nDuration = 0;
    int count = 0;
    bool failed = false;
    WalkStatements(KW_DURATION, [&](int r) { return CountSingleValue(count, failed, r); });
    if (failed) {
        ReportQueryError("Error parsing DURATION command in the script !!!");
        return 0;
    }
    if (count > 1) {
        SCRIPT_REPORT("0");
        XSmartLog::WriteError("Only one DURATION command is allowed in script !!!");
    }
    return m_nDuration;
}

bool XScriptParser::GetDisabledUnits(myList<UNIT_TYPE>& list)
{
    m_disabledUnits.clear();
    bool present = false;
    bool failed = false;
    WalkStatements(KW_DISABLE, [&](int result) {
        present = true;
        failed = result == FAILED;
        return !failed;
    });
    // The caller's list is untouched on failure; the units gathered from earlier lines are thrown
    // away.
    if (failed) {
        ReportQueryError("Error parsing DISABLE command in the script !!!");
        m_disabledUnits.clear();
        return false;
    }
    // The units are moved in front of what the list already holds, which leaves m_disabledUnits
    // empty.
    list.splice(list.begin(), m_disabledUnits);
    return present;
}

// ---------------------------------------------------------------------------
// Score figures: the first SCORE line parsed for this level

int XScriptParser::GetScoreTurnsNumber()
{
    // Each score query parses the line anew. No line for this level gives the default of 100
    // turns, while a failing line gives 0, so the two cases differ.
    const int result = FirstStatement(KW_SCORE);
    if (result == FAILED) {
        ReportQueryError("Error parsing SCORE command in the script !!!");
        return 0;
    }
    return result == PARSED ? m_nScoreTurns : 100;
}

float XScriptParser::GetScoreLostRatio()
{
    const int result = FirstStatement(KW_SCORE);
    if (result == FAILED) {
        ReportQueryError("Error parsing SCORE command in the script !!!");
        return 0.0f;
    }
    // The default is half; a failing line has already returned 0.0f.
    return result == PARSED ? m_fScoreLostRatio : 0.5f;
}

int XScriptParser::GetScoreStandard()
{
    const int result = FirstStatement(KW_SCORE);
    if (result == FAILED) {
        ReportQueryError("Error parsing SCORE command in the script !!!");
        return 0;
    }
    // Here the default equals the failure value, so only the log tells the two apart.
    return result == PARSED ? m_nScoreStandard : 0;
}

// ---------------------------------------------------------------------------
// Campaign mark and victory conditions

int XScriptParser::IsNeedSaveCL(XScenario* scenario)
{
    int nRes = 0;
    bool failed = false;
    WalkStatements(KW_SAVE, [&](int result) {
        failed = result == FAILED;
        nRes += result == PARSED;
        return !failed;
    });
    if (failed) {
        ReportQueryError("Error parsing KW_SAVE command in the script !!!");
        return 0;
    }
    // More than one SAVE line is reported, but the count is returned as it is, so callers test for
    // > 0.
    SCRIPT_VERIFY(nRes == 1 || nRes == 0, "nRes == 1 || nRes == 0");
    // A kind of -1 means that no SAVE line has set one, and then there is nothing to mark.
    if (scenario && m_nSaveKind != -1)
        MarkCampaignStep(scenario);
    return nRes;
}

void XScriptParser::GetVictoryConditions(XPlayer* player, int side)
{
    WalkStatements(KW_VICTORY, [&](int result) {
        if (result == FAILED)
            SCRIPT_FALSE("Error parsing VICTORY command in the script !!!");
        return true;
    });
    // The parser's own player for that side, filled by the walk above. It is null when no PLAYER
    // or VICTORY line named the side, and the caller's player then keeps its values.
    XPlayer* source = GetPlayer(side);
    if (!player || !source)
        return;
    // Only the victory figures are handed over; race, type and color are the business of
    // GetPlayersAndVictoryInfo.
    player->percentage = source->percentage;
    player->victory_list = source->victory_list;
    player->nVictoryType = source->nVictoryType;
    player->first_victory_turn = source->first_victory_turn;
}

} // namespace Windows
