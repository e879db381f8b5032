// Building one side of a game from its scenario script.

#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XScriptParser.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

const int DEATHMATCH_FIRST_VICTORY_TURN = 4;

// Cuts a text that is too long instead of failing: with size 8, "Operation" is stored as "Operati"
// and a zero. A null src gives an empty string. The size must be at least 1, since the last byte
// is written in every case.
void CopyText(char* dst, size_t size, const char* src)
{
    std::strncpy(dst, src ? src : "", size - 1);
    dst[size - 1] = 0;
}

} // namespace

// Any failed step returns early and leaves an object that exists but has is_valid false, so the
// caller must ask before using the side.
XGameData::XGameData(int index, char* script, GAME_TYPE type, int online_game_id_,
                     PLAYER_TYP player_type, XCountryList* countries, bool replay_script,
                     bool reload_view)
{
    ClearFields();
    online_game_id = online_game_id_;
    is_valid = false;
    InitFirst();
    XScriptParser parser;
    if (!OpenScript(parser, index, script))
        return;
    TakePlayers(parser, index, player_type);
    parser.IsNeedSaveCL(scenario);
    TakeScriptFacts(parser, index, player_type);
    // Has to be set before the map is loaded, because LoadScriptMap tests it for a hot seat game.
    game_type = type;
    if (!LoadScriptMap(parser, index, countries, reload_view))
        return;
    if (parser.GetDisabledUnits(disabled_units) && !disabled_units.empty()) {
        TreatDisabledUnitsList();
        has_disabled_units = true;
    } else {
        has_disabled_units = false;
    }
    if (!ParseScript(parser))
        return;
    TakeOpening(replay_script);
    // A local game opening in GPH_DISCLOSE stays there; any other phase becomes GPH_SHOW_MOVEMENT.
    // start_phase is not touched here.
    if (game_type & GT_LOCAL_MASK) {
        if (game_phase != GPH_DISCLOSE)
            game_phase = GPH_SHOW_MOVEMENT;
        is_valid = true;
        return;
    }
    RestoreOnline(index);
}

// The length is tested before the copy, so that the path and its terminating zero fit script_name.
// The parser is given this side only once the script is open.
bool XGameData::OpenScript(XScriptParser& parser, int index, const char* script)
{
    if (!script || std::strlen(script) >= sizeof script_name) {
        XSmartLog::WriteError("Script path refused: empty or longer than %d characters",
                              NAME_SIZE - 1);
        return false;
    }
    std::strcpy(script_name, script);
    if (index != 0 && index != 1) {
        XSmartLog::WriteError("Script '%s': side %d does not exist", script, index);
        return false;
    }
    if (!parser.OpenScript(script)) {
        XSmartLog::WriteError("Can't open the script '%s'", script);
        return false;
    }
    parser.SetGameData(this, country_list);
    return true;
}

void XGameData::TakePlayers(XScriptParser& parser, int index, PLAYER_TYP player_type)
{
    parser.GetPlayersAndVictoryInfo(scenario, index, player_type);
}

void XGameData::TakeScriptFacts(XScriptParser& parser, int index, PLAYER_TYP player_type)
{
    player->SetType(player_type);
    const int phase = parser.GetStartPhase(index);
    // A start phase of 0 is read as disclosure; other numbers are taken over unchanged.
    game_phase = phase == 0 ? GPH_DISCLOSE : GAME_PHASE(phase);
    start_phase = game_phase;
    script_type = parser.GetScriptType();
    is_deathmatch = script_type == 2;
    CopyText(title, sizeof title, parser.GetScenarioTitle());
    if (is_deathmatch) {
        player->first_victory_turn = DEATHMATCH_FIRST_VICTORY_TURN;
        opponent->first_victory_turn = DEATHMATCH_FIRST_VICTORY_TURN;
    }
}

bool XGameData::LoadScriptMap(XScriptParser& parser, int index, XCountryList* countries,
                              bool reload_view)
{
    // Hot seat overrides the caller's choice: side 0 reloads the view, side 1 does not.
    if (game_type & GT_HOT_SEAT)
        reload_view = index == 0;
    const char* name = parser.GetMapInfo();
    if (!name || std::strlen(name) >= sizeof map_name) {
        XSmartLog::WriteError("Script '%s' names no usable map", script_name);
        return false;
    }
    char chosen[NAME_SIZE];
    std::strcpy(chosen, name);
    return LoadMap(chosen, countries, reload_view) == 1;
}

bool XGameData::ParseScript(XScriptParser& parser)
{
    if (parser.Parse())
        return true;
    XSmartLog::WriteError("Script has error!");
    QV_ASSERT(0);
    return false;
}

void XGameData::TakeOpening(bool replay_script)
{
    if (!replay_script) {
        DropTurnHistory();
        return;
    }
    turn_history->Rewind();
    turn_history->RedoAll(false);
    MoveTurnToGameHistory();
}

// The commands are moved, not copied, and turn_history is empty afterwards. SendTurn therefore
// stores the turn in the shared stream before it calls this.
void XGameData::MoveTurnToGameHistory()
{
    game_history->AppendTurn(*turn_history);
}

// Rewind has to come first: ClearTillTheEnd deletes from the cursor on, and with the cursor at the
// end it would delete nothing.
void XGameData::DropTurnHistory()
{
    turn_history->Rewind();
    turn_history->ClearTillTheEnd();
}

} // namespace Windows
