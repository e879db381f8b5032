#include "game/ai2/ai2GuerillaExpert.h"

#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2Util.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

// What tells the two searches apart.
struct ai2GuerillaExpert::Side {
    bool attackersMine;
    // A country where the attackers can buy units.
    bool (*canBuyIn)(const XGameData*, const XCountry*);
    // A neighbour whose boundary with the country is added.
    bool (*moneyNeighbour)(const XGameData*, const XCountry*);
};

namespace {

bool MyBuyCountry(const XGameData* gd, const XCountry* c)
{
    return gd->IsMyTerritoryControl(c) || gd->IsHiddenAlly(c);
}

bool EnemyHolds(const XGameData* gd, const XCountry* c)
{
    return gd->IsEnemyTotalControl(c);
}

bool IHold(const XGameData* gd, const XCountry* c)
{
    return gd->IsMyTotalControl(c);
}

} // namespace

int ai2GuerillaExpert::GetBestPlacesForEnGuerilla(myList<XPOS>& places, const XCountry* country)
{
    static const Side side{true, MyBuyCountry, EnemyHolds};
    return BestPlaces(places, country, side);
}

int ai2GuerillaExpert::GetBestPlacesForMyGuerilla(myList<XPOS>& places, const XCountry* country)
{
    static const Side side{false, EnemyHolds, IHold};
    return BestPlaces(places, country, side);
}

int ai2GuerillaExpert::BestPlaces(myList<XPOS>& places, const XCountry* country, const Side& side)
{
    places.clear();
    const XLogicMap* map = pGameData->logic_map;
    myTable<bool> closed;
    if (side.attackersMine) {
        pGameData->BuildSoftProhibitedTbl(closed, pGameData->player->color);
        pUtil->FillMyInvasionProhibitedTbl(closed, country);
    } else {
        pGameData->BuildSoftProhibitedTbl(closed, pGameData->opponent->color);
        pUtil->FillEnInvasionProhibitedTbl(closed, country);
    }
    myList<XUnit*> attackers;
    if (side.attackersMine)
        pGameData->GetMyUnits(attackers);
    else
        pGameData->GetEnUnits(attackers);
    if (tblMinTurns.width() != map->GetWidth() || tblMinTurns.height() != map->GetHeight())
        tblMinTurns.resize(map->GetWidth(), map->GetHeight());
    tblMinTurns.fill(IMPASSABLE_COST);
    AddPresentAttackers(tblMinTurns, country, attackers, closed);
    AddBoughtAttackers(tblMinTurns, country, side, closed);

    int best = -1;
    XPOS place = NO_XPOS;
    for (const XPOS& h : country->lstLand) {
        if (map->GetCostOfMoving(h, UA_HEAVY) == IMPASSABLE_COST || pGameData->GetUnit(h))
            continue;
        if (tblMinTurns(h.x, h.y) > best) {
            best = tblMinTurns(h.x, h.y);
            place = h;
        }
    }
    if (place != NO_XPOS)
        places.push_back(place);
    bool boundary = false;
    for (const XCountry* n : pUtil->GetNeighborsOf(country)) {
        if (!side.moneyNeighbour(pGameData, n) || n->am.amTotalRevenue == 0)
            continue;
        const myList<XPOS>& b = pUtil->GetBoundary(country, n);
        places.insert(places.end(), b.begin(), b.end());
        boundary = boundary || !b.empty();
    }
    return boundary ? 0 : best;
}

void ai2GuerillaExpert::AddPresentAttackers(myTable<int>& minTurns, const XCountry* country,
                                            const myList<XUnit*>& attackers,
                                            const myTable<bool>& closed)
{
    for (int k = UK_INFA; k <= UK_BTSH; ++k) {
        const AI_UNIT_KIND kind = static_cast<AI_UNIT_KIND>(k);
        const int M = pTyper->GetMP(kind);
        if (pTyper->GetWD(kind) == 0 || M == 0)
            continue;
        myList<XPOS> starts;
        for (const XUnit* u : attackers)
            if (pTyper->GetKind(u->GetType()) == kind)
                starts.push_back(u->GetPos());
        myTable<int> cost;
        pGameData->logic_map->GetNearestAreas(cost, pTyper->GetAbility(kind), starts, M, 20 * M,
                                              false, closed, IMPASSABLE_COST);
        LowerFrom(minTurns, country, cost, k, 0);
    }
}

void ai2GuerillaExpert::AddBoughtAttackers(myTable<int>& minTurns, const XCountry* country,
                                           const Side& side, const myTable<bool>& closed)
{
    myList<XPOS> starts;
    for (int id = 0; id < ai2Util::TERRITORY_COUNT - 1; ++id) {
        const XCountry* c = pGameData->GetCountry(id);
        if (c && side.canBuyIn(pGameData, c) && c->am.amTotalRevenue != 0)
            starts.insert(starts.end(), c->lstLand.begin(), c->lstLand.end());
    }
    const int M = pTyper->GetMP(UK_TANK);
    if (M == 0)
        return;
    myTable<int> cost;
    pGameData->logic_map->GetNearestAreas(cost, pTyper->GetAbility(UK_TANK), starts, M, 20 * M,
                                          false, closed, IMPASSABLE_COST);
    LowerFrom(minTurns, country, cost, UK_TANK, 1);
}

void ai2GuerillaExpert::LowerFrom(myTable<int>& minTurns, const XCountry* country,
                                  const myTable<int>& cost, int kind, int extra)
{
    const AI_UNIT_KIND k = static_cast<AI_UNIT_KIND>(kind);
    const int M = pTyper->GetMP(k);
    for (const XPOS& h : country->lstLand) {
        myList<XPOS> ring;
        pGameData->logic_map->GetCircumferenceHexes(h, pTyper->GetMinWR(k), pTyper->GetMaxWR(k),
                                                    ring);
        for (const XPOS& r : ring) {
            const int t = (cost(r.x, r.y) + M - 1) / M + extra;
            if (t < minTurns(h.x, h.y))
                minTurns(h.x, h.y) = t;
        }
    }
}

} // namespace Windows
