/*
 * Chooses which units a country buys and on which hexes they are placed. Proceed first lets
 * FillUpGaps act, then follows a buying order for the group's duty: amphibious, naval or land.
 * Those orders call NormalPurchase repeatedly; it scores the hexes of the territory by the targets
 * within reach less the threat there, and places one unit on the best. Purchases gather in
 * lstPurchases, and GetValueInPurchases lets the orders weigh them with the forces already
 * present. A failed NormalPurchase may set bSaving, which makes some orders skip the kinds that
 * follow.
 */
#include "game/ai/aiPurchaser.h"

#include "Shared/Elements/QVAssert.h"
#include "game/ai/aiEnForces.h"
#include "game/ai/aiEnGroup.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiPlan.h"
#include "game/ai/aiRandom.h"
#include "game/ai/aiTyper.h"
#include "game/ai/aiUnit.h"
#include "game/ai/aiUtil.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"

namespace Windows {

namespace {

// Every kind: the sum over all purchases.
const int ALL_KINDS = AI_UNIT_KIND_COUNT;

// A real division of the integer quantities; a zero divisor counts as one.
double Per(double a, int b)
{
    return a / (b != 0 ? b : 1);
}

} // namespace

int aiPurchaser::GetValueInPurchases(int kind) const
{
    int v = 0;
    for (const AI_PURCHASE& p : lstPurchases)
        if (kind == ALL_KINDS || p.kind == kind)
            v += aiTyper::theTyper->GetValue(p.kind);
    return v;
}

void aiPurchaser::BuyAll(AI_UNIT_KIND kind, int turns, bool heavyThreat, bool softRing)
{
    // Each purchase spends money, so this ends; the bound is for safety.
    for (int n = 0; n < 1000 && NormalPurchase(kind, turns, heavyThreat, softRing); ++n) {
    }
}

// Places infantry along the boundary with the target for as long as the money lasts. Unlike
// NormalPurchase it scores nothing, so neither threats nor targets affect which hexes are taken.
bool aiPurchaser::PrepareInvaders()
{
    const XCountry* target = pGroup ? pGroup->GetTarget() : nullptr;
    if (!target || !aiUtil::theUtil)
        return false;
    const int price = aiTyper::theTyper->GetValue(UK_INFA);
    const UNIT_ABILITY light = aiTyper::theTyper->GetAbility(UK_INFA);
    for (const XPOS& b : aiUtil::theUtil->GetBoundary(pCountry, target)) {
        // The boundary holds coastal sea too, where infantry cannot stand.
        if (tblIsMyProhibited(b.x, b.y) || pData->logic_map->GetCostOfMoving(b, light) == IMPASSABLE_COST)
            continue;
        // The price is the same for every hex, so once it is too high no later hex can be paid for
        // either.
        if (nMoney < price)
            break;
        AddPurchase(UK_INFA, b);
    }
    return false;
}

const myList<AI_PURCHASE>& aiPurchaser::Proceed(const XCountry* country, aiMyGroup* group, int money, bool extra,
                                                const myTable<bool>& myProhibited, const myTable<bool>& mySoft,
                                                const myTable<bool>& enProhibited)
{
    tblIsMySoftProhibited = mySoft;
    pGroup = group;
    // Lets TargetsFor reuse its table for the length of this call. The destructor ends that on
    // every return path, because the table depends on the group, its plan and the soft table,
    // which may differ in the next call.
    struct KeepTargets {
        explicit KeepTargets(aiPurchaser& p) : owner(p)
        {
            owner.bKeepTargets = true;
            owner.nTargetsKind = -1;
        }
        ~KeepTargets()
        {
            owner.bKeepTargets = false;
            owner.nTargetsKind = -1;
        }
        aiPurchaser& owner;
    } keep(*this);
    const aiPlan* plan = group ? group->GetPlan() : nullptr;
    const myList<aiEnGroup*> enemies = plan ? plan->lstEnemies : myList<aiEnGroup*>();
    // Runs before the checks below, so a country without a group or plan still gets these
    // purchases, then with an empty enemy list.
    FillUpGaps(country, enemies, money, myProhibited, enProhibited);
    if (!group || !plan || !aiTyper::theTyper)
        return lstPurchases;
    switch (group->GetDuty()) {
    case DT_AMPH:
        BuyAll(UK_AMPH, 30, true, true);
        break;
    case DT_NAVAL:
        BuyNaval(extra);
        break;
    default:
        BuyLand(extra);
    }
    return lstPurchases;
}

void aiPurchaser::BuyNaval(bool extra)
{
    const aiPlan* plan = pGroup->GetPlan();
    // Destroyers come first, up to 1.2 times the estimated enemy naval strength: against an
    // estimate of 100 the loop stops at 120. A failed IsClever draw ends it sooner.
    while (aiRandom::IsClever()) {
        if (plan->GetValueOfMyForces(UK_DSTR) + GetValueInPurchases(UK_DSTR) >= 1.2 * plan->GetEstEnNavalForces())
            break;
        if (!NormalPurchase(UK_DSTR, 30, false, true))
            break;
    }
    // A destroyer that could not be paid for may have set the flag. Clearing it means that only a
    // wanted battleship can hold back the destroyers below.
    bSaving = false;
    if (!extra)
        BuyAll(UK_BTSH, 30, true, true);
    if (!bSaving)
        BuyAll(UK_DSTR, 30, false, true);
}

void aiPurchaser::BuyLand(bool extra)
{
    const aiPlan* plan = pGroup->GetPlan();
    const XCountry* target = pGroup->GetTarget();
    if (target && pData->IsMyTotalControl(target)) {
        BuyAll(UK_INFA, 30, false, true);
        return;
    }
    // The mean of the two estimates picks the order: 1.0 and 2.4 give 1.7, above 1.5, so mortars,
    // artillery and tanks are bought. From 1.0 to 1.5 it is tanks, and below 1.0 a mix, unless the
    // plan is in its invasion phase.
    const double q = 0.5 * plan->GetEstEnToMyLandRatio(false) + 0.5 * plan->GetEstEnToMyLandRatio(true);
    bSaving = false;
    if (q > 1.5 || plan->IsInvasionPhase()) {
        if (aiRandom::IsClever())
            PrepareInvaders();
        while (aiRandom::IsClever() && NormalPurchase(UK_MORT, 1, true, false)) {
        }
        if (!bSaving)
            BuyAll(UK_ARTI, 1, true, true);
        if (!bSaving)
            BuyAll(UK_TANK, 30, false, true);
        // Not guarded by bSaving: the extra infantry is bought even while money is held back for a
        // dearer kind.
        if (extra)
            BuyAll(UK_INFA, 30, false, true);
        return;
    }
    if (q >= 1.0) {
        BuyAll(UK_TANK, 30, false, true);
    } else {
        while (aiRandom::IsClever()) {
            const int v = pGroup->GetValueOf(UK_TANK) + GetValueInPurchases(UK_TANK) + pGroup->GetValueOf(UK_INFA) +
                          GetValueInPurchases(UK_INFA);
            // Tanks are added until tanks and infantry make up more than half of the total value,
            // planned purchases included. With 60 of 110 the test is 120 > 110 and the loop ends;
            // at exactly half it goes on.
            if (2 * v > pGroup->GetValue() + GetValueInPurchases(ALL_KINDS))
                break;
            if (!NormalPurchase(UK_TANK, 30, false, true))
                break;
        }
        BuyAll(UK_STEP, 30, true, true);
    }
    if (extra) {
        BuyAll(UK_TANK, 30, false, true);
        BuyAll(UK_INFA, 30, false, true);
    }
}

// Lowers neg by what the enemy could do at each hex. Air rings count in full; a ground unit's
// damage fades with the movement spent, from all of it at cost 0 to half at its full movement
// points.
void aiPurchaser::AddThreats(myTable<double>& neg) const
{
    myList<std::pair<int, myList<XPOS>>> rings;
    if (aiUtil::theUtil)
        aiUtil::theUtil->GetEnemyAirRings(rings);
    for (const auto& [damage, hexes] : rings)
        for (const XPOS& h : hexes)
            neg(h.x, h.y) -= damage;
    myList<aiEnUnit*> enemies;
    if (pEnForces)
        pEnForces->GetUnits(enemies);
    myList<PandR> reach;
    myTable<bool> enProhibited = tblIsProhibitedForEnemy;
    for (const aiEnUnit* e : enemies) {
        reach.clear();
        pData->GetAvailMovement(reach, e->GetUnit(), enProhibited, 0, false);
        const int maxMP = e->GetMaxMP();
        for (const PandR& h : reach)
            if (h.cost <= maxMP)
                neg(h.x, h.y) -= e->GetWD() / (Per(h.cost, maxMP) + 1.0);
    }
}

void aiPurchaser::AddTargets(myTable<double>& pos, AI_UNIT_KIND k, int turns, bool softRing) const
{
    const aiTyper* typer = aiTyper::theTyper;
    const int m = typer->GetMP(k);
    const int l = turns * m;
    const UNIT_ABILITY a = typer->GetAbility(k);
    XLogicMap* map = pData->logic_map;
    const aiPlan* plan = pGroup->GetPlan();
    myList<aiEnUnit*> enemies;
    plan->GetEnUnits(enemies);
    const myTable<bool>& ring = softRing ? tblIsMySoftProhibited : tblIsMyProhibited;
    myList<PandR> reached;
    for (const aiEnUnit* e : enemies) {
        // From the hexes in weapon range of the enemy, fire keeps those the new unit may stand on.
        // The fill then runs backwards from them, so each cost is that of coming into range.
        myList<XPOS> around, fire;
        map->GetCircumferenceHexes(e->GetPos(), typer->GetMinWR(k), typer->GetMaxWR(k), around);
        for (const XPOS& h : around)
            if (!ring(h.x, h.y) && map->GetCostOfMoving(h, a) != IMPASSABLE_COST)
                fire.push_back(h);
        if (fire.empty() || m <= 0)
            continue;
        map->GetNearestAreas(reached, a, fire, m, l, true, tblIsMySoftProhibited, true, false);
        // Enemies whose group has this country as its home count most, then those the group itself
        // opposes. The value falls with the turns needed: weight 10 and risk 2 at two turns'
        // distance add 20 / 3, about 6.7.
        double weight = 1.0;
        if (e->pGroup && AreSameID(e->pGroup->pHome, pCountry))
            weight = 10.0;
        else if (e->pGroup && pGroup->IsEnemy(e->pGroup))
            weight = 3.0;
        for (const PandR& h : reached)
            pos(h.x, h.y) += weight * GetRiskFor(e, typer->GetWD(k)) / (Per(h.cost, m) + 1.0);
    }
    const XCountry* t = pGroup->GetTarget();
    if (!t || m <= 0 || l <= 0)
        return;
    if (!AreSameID(t, pCountry)) {
        myList<XPOS> s;
        // While the target holds guerillas, its land is not the goal by itself: the goal widens to
        // the hexes a flight fill reaches from it, with a budget of 20 for a weapon range of 3.
        if (t->am.amGuerilla < 1)
            s = t->lstLand;
        else if (!t->lstLand.empty())
            map->GetNearestAreas(s, UA_FLY, t->lstLand, 10, typer->GetMaxWR(k) * 10 - 10, true, tblIsMySoftProhibited,
                                 true, false);
        if (!s.empty()) {
            map->GetNearestAreas(reached, a, s, m, l, true, tblIsMySoftProhibited, false, false);
            // The 10 keeps a hex at the very limit of the budget above zero, since NormalPurchase
            // skips hexes at zero. With l = 300 the bonus runs from about 0.103 at cost 0 to
            // 0.0033 at cost 300.
            for (const PandR& h : reached)
                pos(h.x, h.y) += (l - h.cost + 10) * 0.1 / l;
        }
    }
    map->GetNearestAreas(reached, a, myList<XPOS>{t->capital.capital_position[0]}, m, l, true, tblIsMySoftProhibited,
                         true, false);
    for (const PandR& h : reached)
        pos(h.x, h.y) += (l - h.cost + 10) * 0.01 / l;
}

const myTable<double>& aiPurchaser::TargetsFor(AI_UNIT_KIND k, int turns, bool softRing)
{
    // Only a soft-ring table is kept: the other ring reads tblIsMyProhibited, which may change
    // between purchases. The result refers to the member table, so the next rebuild overwrites it.
    const bool keep = bKeepTargets && softRing;
    if (keep && nTargetsKind == static_cast<int>(k) && nTargetsTurns == turns)
        return tblTargets;
    const XLogicMap* map = pData->logic_map;
    if (tblTargets.width() != map->GetWidth() || tblTargets.height() != map->GetHeight())
        tblTargets.resize(map->GetWidth(), map->GetHeight());
    tblTargets.fill(0.0);
    AddTargets(tblTargets, k, turns, softRing);
    nTargetsKind = keep ? static_cast<int>(k) : -1;
    nTargetsTurns = turns;
    return tblTargets;
}

bool aiPurchaser::NormalPurchase(AI_UNIT_KIND k, int turns, bool heavyThreat, bool softRing)
{
    static myTable<double> tblNegDesirability;
    const XLogicMap* map = pData->logic_map;
    if (tblNegDesirability.width() != map->GetWidth() || tblNegDesirability.height() != map->GetHeight())
        tblNegDesirability.resize(map->GetWidth(), map->GetHeight());
    tblNegDesirability.fill(0.0);
    AddThreats(tblNegDesirability);
    const myTable<double>& tblPosDesirability = TargetsFor(k, turns, softRing);
    const aiTyper* typer = aiTyper::theTyper;
    const UNIT_ABILITY a = typer->GetAbility(k);
    const double w = heavyThreat ? 10.0 : 0.1;
    myList<XPOS> territory;
    pCountry->GetTerritoryFor(territory, a);
    XPOS best = NO_XPOS;
    // Starting at zero rejects hexes where the threat outweighs the targets. For value 6, 3 hit
    // points, pos 4 and neg -0.1, a heavy threat weight gives 4 - 2 = 2, the light one 3.98.
    double bestScore = 0.0;
    for (const XPOS& h : territory) {
        if (tblIsMyProhibited(h.x, h.y) || map->GetCostOfMoving(h, a) == IMPASSABLE_COST)
            continue;
        const double pos = tblPosDesirability(h.x, h.y);
        if (pos < 0.0)
            QV_assert_failed("tblPosDesirability[ p ] >= 0", "aiPurchaser", __LINE__);
        if (pos == 0.0)
            continue;
        const double score = pos + Per(typer->GetValue(k) * w * tblNegDesirability(h.x, h.y), typer->GetHP(k));
        if (score > bestScore) {
            bestScore = score;
            best = h;
        }
    }
    if (best == NO_XPOS)
        return false;
    // Money is looked at only after a good hex is found, so bSaving is set only for a unit worth
    // placing that the next revenue would make affordable.
    if (typer->GetValue(k) <= nMoney) {
        AddPurchase(k, best);
        return true;
    }
    if (typer->GetValue(k) <= nMoney + pCountry->am.amTotalRevenue)
        bSaving = true;
    return false;
}

} // namespace Windows
