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
class aiMyGroup;

class aiPurchaser {
public:
    aiPurchaser(XGameData* data, aiEnForces* en) : pData(data), pEnForces(en) {}

    // Blocking infantry on every hex of the country an enemy unit of the
    // groups can reach this turn, while the money lasts.
    const myList<AI_PURCHASE>& FillUpGaps(const XCountry* country, const myList<aiEnGroup*>& enemies, int money,
                                          const myTable<bool>& myProhibited, const myTable<bool>& enProhibited);
    int AddPurchase(AI_UNIT_KIND kind, const XPOS& hex);
    // The whole decision for one country and its receiving group.
    const myList<AI_PURCHASE>& Proceed(const XCountry* country, aiMyGroup* group, int money, bool extra,
                                       const myTable<bool>& myProhibited, const myTable<bool>& mySoft,
                                       const myTable<bool>& enProhibited);
    // At most one unit of the kind on its best hex; whether one was bought.
    bool NormalPurchase(AI_UNIT_KIND kind, int turns, bool heavyThreat, bool softRing);
    bool PrepareInvaders();
    // All purchases for the kind one past the last.
    int GetValueInPurchases(int kind) const;

    int nMoney = 0;
    bool bSaving = false;
    aiMyGroup* pGroup = nullptr;
    const XCountry* pCountry = nullptr;
    myList<AI_PURCHASE> lstPurchases;
    myTable<bool> tblIsMyProhibited;
    myTable<bool> tblIsProhibitedForEnemy;
    myTable<bool> tblIsMySoftProhibited;

private:
    // Buys the kind until nothing more can be bought.
    void BuyAll(AI_UNIT_KIND kind, int turns, bool heavyThreat, bool softRing);
    void BuyNaval(bool extra);
    void BuyLand(bool extra);
    void AddThreats(myTable<double>& neg) const;
    void AddTargets(myTable<double>& pos, AI_UNIT_KIND kind, int turns, bool softRing) const;
    // The targets' pull for the kind; with the soft ring, kept through one
    // Proceed (its tables, target and enemies stand still while it buys).
    const myTable<double>& TargetsFor(AI_UNIT_KIND kind, int turns, bool softRing);

    XGameData* pData;
    aiEnForces* pEnForces;
    myTable<double> tblTargets;
    bool bKeepTargets = false;
    int nTargetsKind = -1;
    int nTargetsTurns = -1;
};

} // namespace Windows
