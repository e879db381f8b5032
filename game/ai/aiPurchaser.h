#pragma once
// Decides which units to buy with one country's money and where to place
// them. Issues no command: the caller places the purchases.

#include "game/ai/aiTypes.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XGameData;
class aiEnForces;
class aiEnGroup;

class aiPurchaser {
public:
    aiPurchaser(XGameData* data, aiEnForces* en) : pData(data), pEnForces(en) {}

    // Blocking infantry on every hex of the country an enemy unit of the
    // groups can reach this turn, while the money lasts.
    const myList<AI_PURCHASE>& FillUpGaps(const XCountry* country, const myList<aiEnGroup*>& enemies, int money,
                                          const myTable<bool>& myProhibited, const myTable<bool>& enProhibited);
    int AddPurchase(AI_UNIT_KIND kind, const XPOS& hex);

    int nMoney = 0;
    const XCountry* pCountry = nullptr;
    myList<AI_PURCHASE> lstPurchases;
    myTable<bool> tblIsMyProhibited;
    myTable<bool> tblIsProhibitedForEnemy;

private:
    XGameData* pData;
    aiEnForces* pEnForces;
};

} // namespace Windows
