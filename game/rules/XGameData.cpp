#include "game/rules/XGameData.h"

#include "game/rules/XCountry.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnitList.h"
#include "screens/game/XGame.h"

namespace Windows {

XGameData::XGameData()
{
    InitFirst();
}

XGameData::~XGameData()
{
    // Units first: each one leaves its hex on the way out.
    if (all_units)
        all_units->Destroy();
    delete all_units;
    delete country_list;
    delete start_country_list;
    delete logic_map;
    delete player;
    delete opponent;
}

int XGameData::InitFirst()
{
    country_list = new XCountryList();
    start_country_list = new XCountryList();
    all_units = new XUnitList(this);
    logic_map = new XLogicMap();
    player = new XPlayer();
    opponent = new XPlayer();
    GOD_MODE = XGame::GOD_MODE;
    return 1;
}

int XGameData::GetTerritoryID(int x, int y) const
{
    if (!logic_map->IsValidXY(x, y))
        return 0;
    const XPOS p(x, y);
    const int own = logic_map->GetTerritory(p);
    if (own != 0 || logic_map->GetTerrain(p) != T_COASTAL_SEA)
        return own;
    int found = 0;
    for (int s = 0; s < 6; ++s) {
        const XPOS n(x + XLogicMap::pShifts[s].x, y + XLogicMap::pShifts[s].y);
        const int t = logic_map->GetTerritory(n);   // 0 off the map
        if (t == 0)
            continue;
        if (found != 0 && found != t)
            return 0;
        found = t;
    }
    return found;
}

} // namespace Windows
