#pragma once
// One side of a game built from a scenario script, as the game builds it:
// the side's index, the game type, who plays it, the online game's id and
// the countries to start from (none: the map's).

#include <memory>
#include <string>

#include "game/rules/XGameData.h"

namespace korvane_test {

inline std::unique_ptr<Windows::XGameData> ScriptSide(const std::string& script, int index,
                                                      Windows::GAME_TYPE type,
                                                      Windows::PLAYER_TYP who, int online_id = 0,
                                                      Windows::XCountryList* countries = nullptr,
                                                      bool reload_view = false)
{
    std::string path = script;
    return std::make_unique<Windows::XGameData>(index, path.data(), type, online_id, who,
                                                countries, true, reload_view);
}

} // namespace korvane_test
