// Loading a side's map and countries, handing a human side's map to the
// display, and the side built for watching a replay.

#include <cstring>

#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XRulesDisplay.h"
#include "include/XSmartLog.h"

namespace Windows {

XGameData::XGameData(char* map, XCountryList* countries, XMemoryStream* history, RACE race)
{
    ClearFields();
    InitFirst();
    game_type = GT_REPLAY;
    game_phase = GPH_SHOW_MOVEMENT;
    start_phase = GPH_END_TURN;
    // An early return from here on skips setting is_valid, which comes last, once map, countries
    // and history have all loaded. The creator must test it before using the object.
    if (!LoadMap(map, countries, true))
        return;
    player->SetRace(race);
    player->type = PT_HUMAN;
    opponent->SetRace(race == HUMANS ? ALIENS : HUMANS);
    opponent->type = PT_HUMAN;
    // A replay may come from another player: its commands are tested.
    if (!history || !turn_history->RestoreGame(history))
        return;
    // Restoring comes first, then the rewind, so that showing starts from the beginning.
    turn_history->Rewind();
    is_valid = true;
}

int XGameData::LoadMap(char* name, XCountryList* countries, bool reload_view)
{
    // A name as long as the buffer is refused too, since the closing zero needs a place.
    if (!name || std::strlen(name) >= sizeof map_name) {
        XSmartLog::WriteError("Map name refused: empty or longer than %d characters",
                              NAME_SIZE - 1);
        return 0;
    }
    // memmove allows name to be map_name itself, as when the same map is loaded again.
    std::memmove(map_name, name, std::strlen(name) + 1);
    XMap map;
    if (!map.Assign(map_name))
        return 0;
    XFileStream* stream = map.GetLogicMapStream();
    if (!stream)
        return 0;
    // The countries follow the logic map in the same stream, so the two reads can't change places.
    bool ok = logic_map->Load(stream);
    if (!ok)
        XSmartLog::WriteError("Map '%s': can't read the logic map", map_name);
    else
        ok = LoadCountries(stream, countries);
    // The stream belongs to this function and is freed before the result is tested, so a failed
    // read doesn't leak it.
    delete stream;
    if (!ok)
        return 0;
    country_list->Init(this);
    if (player->GetType() == PT_HUMAN)
        PrepareDisplay(reload_view);
    return 1;
}

bool XGameData::LoadCountries(XStream* mapStream, XCountryList* countries)
{
    if (!countries) {
        // Without a given list the countries are read from the map's own stream.
        if (country_list->Restore(mapStream))
            return true;
        XSmartLog::WriteError("Map '%s': can't read its countries", map_name);
        return false;
    }
    // The given list is written once to memory and read back twice, which fills the current and
    // the starting list separately. Each read needs its own seek to the beginning. A failure on
    // the second read leaves country_list already replaced.
    XMemoryStream copy;
    bool ok = countries->Store(&copy) != 0;
    ok = ok && copy.Seek(0, SM_BEGIN) == 0 && country_list->Restore(&copy) != 0;
    ok = ok && copy.Seek(0, SM_BEGIN) == 0 && start_country_list->Restore(&copy) != 0;
    if (!ok)
        XSmartLog::WriteError("Map '%s': the given countries don't read back", map_name);
    return ok;
}

void XGameData::PrepareDisplay(bool reload_view)
{
    if (XRulesDisplay::theDisplay)
        XRulesDisplay::theDisplay->ShowMap(this, reload_view);
}

} // namespace Windows
