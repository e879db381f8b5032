/*
 * Buys blocking infantry on the hexes of one country that enemy units can reach. FillUpGaps resets
 * the state, walks the enemies and records each buy through AddPurchase, which also updates the
 * money and both prohibited tables.
 */
#include "game/ai/aiPurchaser.h"

#include "game/ai/aiEnGroup.h"
#include "game/ai/aiTyper.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"

namespace Windows {

// Does not check the money, so callers must do that first. The hex is closed to both sides at
// once.
int aiPurchaser::AddPurchase(AI_UNIT_KIND kind, const XPOS& hex)
{
    AI_PURCHASE p;
    p.kind = kind;
    p.pos = hex;
    lstPurchases.push_back(p);
    tblIsMyProhibited(hex.x, hex.y) = true;
    tblIsProhibitedForEnemy(hex.x, hex.y) = true;
    const int value = aiTyper::theTyper ? aiTyper::theTyper->GetValue(kind) : 0;
    nMoney -= value;
    return value;
}

const myList<AI_PURCHASE>& aiPurchaser::FillUpGaps(const XCountry* country, const myList<aiEnGroup*>& enemies,
                                                   int money, const myTable<bool>& myProhibited,
                                                   const myTable<bool>& enProhibited)
{
    // The returned list is a member, so the next call empties it.
    lstPurchases.clear();
    pCountry = country;
    nMoney = money;
    tblIsMyProhibited = myProhibited;
    tblIsProhibitedForEnemy = enProhibited;
    const int price = aiTyper::theTyper ? aiTyper::theTyper->GetValue(UK_INFA) : 0;
    const XLogicMap* map = pData->logic_map;
    myList<XPOS> reach;
    for (const aiEnGroup* g : enemies)
        for (const aiEnUnit* u : g->lstMembers) {
            if (u->IsInside())
                continue;
            reach.clear();
            // Hexes bought against earlier units are already closed here, which shortens this
            // unit's reach.
            pData->GetAvailMovement(reach, u->GetUnit(), tblIsProhibitedForEnemy, 0, false);
            for (const XPOS& h : reach) {
                if (map->GetCostOfMoving(h, UA_LIGHT) == IMPASSABLE_COST || tblIsMyProhibited(h.x, h.y))
                    continue;
                if (!country || map->GetTerritory(h) != static_cast<int>(country->nID))
                    continue;
                // Without a typer the price is 0 and nothing is bought. Money 25 at price 10 buys
                // two.
                if (price <= 0 || nMoney < price)
                    return lstPurchases;
                AddPurchase(UK_INFA, h);
            }
        }
    return lstPurchases;
}

} // namespace Windows
