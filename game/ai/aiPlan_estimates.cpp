/*
 * Puts numbers on a plan: how strong both sides are, how much the target is worth, and whether
 * support is needed. Own strength is the value of the groups, optionally reduced by duty and by
 * turns spent in the plan; enemy strength adds guerillas and, in the overall figure, money. The
 * support tests and the plan type compare these sums through fixed ratios. The remaining methods
 * answer questions of place, such as who stands in the target country or which group is nearest,
 * from the groups' current positions.
 */
#include "game/ai/aiPlan.h"

#include <cmath>

#include "Shared/Elements/QVAssert.h"
#include "game/ai/aiEnGroup.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiUnit.h"
#include "game/ai/aiUtil.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"

namespace Windows {

namespace {

// What the enemy can spend in the country next turn.
double EnemyMoney(const XGameData* data, const XCountry* c)
{
    // Money counts only where the enemy has total control. A bank of 4, revenue of 10 and a doze
    // of 6 give 1.5 * (4 + 6) = 15.
    if (!data->IsEnemyTotalControl(c))
        return 0.0;
    const int dose = c->am.amTotalRevenue < c->am.amRevenueDoze ? c->am.amTotalRevenue : c->am.amRevenueDoze;
    return 1.5 * (c->nBank + dose);
}

bool InList(const myList<int>& list, int id)
{
    for (int v : list)
        if (v == id)
            return true;
    return false;
}

} // namespace

double GetFactorOfEfficiency(AI_DUTY duty, double turns)
{
    // The factor is 1 at zero turns and falls from there: after 4 turns it is 1 / (1 + 0.2 * 8),
    // about 0.38, and a naval group gets 0.4 of that, about 0.15. Turns must not be negative, as
    // the fractional power would give no number.
    const double f = 1.0 / (1.0 + 0.2 * std::pow(turns, 1.5));
    switch (duty) {
    case DT_NONE:
    case DT_LAND:
        return f;
    case DT_AMPH:
        return 0.2 * f;
    case DT_NAVAL:
        return 0.4 * f;
    default:
        QV_assert_failed("0", "aiPlan", __LINE__);
        return 0.0;
    }
}

// Adds what the country would bring and subtracts what taking it would cost, so the result can be
// negative. An undisclosed virgin country with revenue 10 and guerilla 5, not attacked and without
// neighbours to deduct for, gives 10 - 15 = -5, or 45 when it is on one victory list.
double GetPriorityOfFuturePlan(const XGameData* data, const XCountry* c)
{
    double p = 0.0;
    if (c->isDisclosed())
        p += 1.5 * c->am.amContribution;
    p += c->am.amTotalRevenue * (data->IsEnemyTotalControl(c) ? 1.5 : 1.0);
    // Guerillas count in favour of a country the opponent has attacked and against it otherwise,
    // three times over if it is virgin.
    if (c->WasAttackedBy(data->opponent->color))
        p += c->am.amGuerilla;
    else
        p -= c->am.amGuerilla * (c->isVirgin() ? 3.0 : 1.0);
    if (c->isVirgin() && aiUtil::theUtil)
        for (const XCountry* n : aiUtil::theUtil->GetNeighborsOf(c)) {
            if (data->IsEnemyTotalControl(n))
                p -= n->am.amTotalRevenue;
            p -= aiUtil::theUtil->GetProbabilityToBeEnSecretAlly(n) * n->am.amDisclosure;
        }
    if (InList(data->player->victory_list, static_cast<int>(c->nID)))
        p += 50.0;
    // A country on both victory lists gains 100.
    if (InList(data->opponent->victory_list, static_cast<int>(c->nID)))
        p += 50.0;
    return p;
}

double aiPlan::SumOf(bool eff, int which, bool naval) const
{
    double sum = 0.0;
    for (const aiMyGroup* g : lstMyGroups) {
        // With which at 0 the naval flag is ignored. Otherwise groups are split by DT_NAVAL alone,
        // so amphibious ones count as land forces.
        if (which && (g->GetDuty() == DT_NAVAL) != naval)
            continue;
        sum += g->GetValue() * (eff ? GetFactorOfEfficiency(g->GetDuty(), g->dTurns) : 1.0);
    }
    return sum;
}

double aiPlan::GetEstMyForces(bool eff) const { return SumOf(eff, 0, false); }
double aiPlan::GetEstMyLandForces(bool eff) const { return SumOf(eff, 1, false); }
double aiPlan::GetEstMyNavalForces(bool eff) const { return SumOf(eff, 1, true); }

// This is more than the land and naval estimates together, since it also counts the money of
// enemy-held countries in and around the target.
double aiPlan::GetEstEnForces() const
{
    double e = 0.0;
    for (const aiEnGroup* g : lstEnemies)
        e += g->GetValue();
    if (!pTarget)
        return e;
    // Guerillas are counted as enemies unless the opponent has attacked the country.
    if (!pTarget->WasAttackedBy(pData->opponent->color))
        e += 1.3 * pTarget->am.amGuerilla;
    e += EnemyMoney(pData, pTarget);
    if (aiUtil::theUtil)
        for (const XCountry* n : aiUtil::theUtil->GetNeighborsOf(pTarget))
            e += EnemyMoney(pData, n);
    return e;
}

double aiPlan::GetEstEnLandForces() const
{
    double e = 0.0;
    // An enemy group with a home country counts as land force, one without as naval.
    for (const aiEnGroup* g : lstEnemies)
        if (g->pHome)
            e += g->GetValue();
    if (pTarget && !pTarget->WasAttackedBy(pData->opponent->color))
        e += 1.3 * pTarget->am.amGuerilla;
    return e;
}

double aiPlan::GetEstEnNavalForces() const
{
    double e = 0.0;
    for (const aiEnGroup* g : lstEnemies)
        if (!g->pHome)
            e += g->GetValue();
    return e;
}

namespace {

double Superiority(double mine)
{
    double k = 2.5 - mine / 16.0;
    clamp(k, 1.5, 2.0);
    return k;
}

} // namespace

bool aiPlan::IsLandSupportNeeded(bool eff) const
{
    const double m = GetEstMyLandForces(eff);
    // Equality counts as need, so a plan with no land forces on either side still asks for
    // support. With 12 against 7 the bar is 1.75 * 7 = 12.25, and support is needed.
    return m <= Superiority(m) * GetEstEnLandForces();
}

bool aiPlan::IsNavalSupportNeeded(bool eff) const
{
    const double m = GetEstMyNavalForces(eff);
    // The strict comparison means that a plan facing no enemy ships and having none itself asks
    // for no naval support.
    return m < Superiority(m) * GetEstEnNavalForces();
}

bool aiPlan::IsSupportNeeded(bool eff) const
{
    return IsLandSupportNeeded(eff) || IsNavalSupportNeeded(eff);
}

double aiPlan::GetEstEnToMyLandRatio(bool eff) const
{
    const double en = GetEstEnLandForces();
    const double mine = GetEstMyLandForces(eff);
    if (mine > 0.0)
        return en / mine;
    // Without own land forces, an enemy present gives the fixed value AI_UNREACHED instead of a
    // division by zero.
    return en > 0.0 ? AI_UNREACHED : 0.0;
}

void aiPlan::GetEnHolders(myList<aiEnUnit*>& out) const
{
    myList<aiEnUnit*> all;
    GetEnUnits(all);
    // Holders are put in front of what out already has; it is not cleared here.
    for (aiEnUnit* e : all)
        if (AreSameID(pData->GetCountry(e->GetPos()), pTarget))
            out.push_front(e);
}

int aiPlan::GetEnHoldersTotalHP() const
{
    myList<aiEnUnit*> holders;
    GetEnHolders(holders);
    int hp = 0;
    for (const aiEnUnit* e : holders)
        hp += e->GetHP();
    return hp;
}

void aiPlan::GetMyHolders(myList<aiMyUnit*>& out) const
{
    myList<aiMyUnit*> all;
    GetMyUnits(all);
    for (aiMyUnit* u : all)
        if (AreSameID(pData->GetCountry(u->GetPos()), pTarget))
            out.push_front(u);
}

int aiPlan::GetMyHoldersTotalHP() const
{
    myList<aiMyUnit*> holders;
    GetMyHolders(holders);
    int hp = 0;
    for (const aiMyUnit* u : holders)
        hp += u->GetHP();
    return hp;
}

double aiPlan::GetValueOfMyForces(AI_UNIT_KIND kind) const
{
    double v = 0.0;
    for (const aiMyGroup* g : lstMyGroups)
        v += g->GetValueOf(kind);
    return v;
}

bool aiPlan::IsInvasionPhase() const
{
    static myTable<bool> tblIsProhibitedForEnemy;
    myList<aiMyUnit*> holders;
    GetMyHolders(holders);
    // The table is static to reuse its storage, and it is rebuilt on each call before use.
    pData->BuildSoftProhibitedTbl(tblIsProhibitedForEnemy, pData->opponent->color);
    myList<aiEnUnit*> enemies;
    GetEnUnits(enemies);
    int damage = 0;
    myList<XPOS> fire;
    for (const aiEnUnit* e : enemies) {
        fire.clear();
        pData->GetAvailFire(fire, e->GetUnit(), tblIsProhibitedForEnemy, 0, false);
        bool hits = false;
        for (const XPOS& h : fire)
            for (const aiMyUnit* u : holders)
                hits = hits || u->GetPos() == h;
        // An enemy unit adds its damage once, however many holders it can hit.
        if (hits)
            damage += e->GetWD();
    }
    const int guerilla = pTarget ? pTarget->am.amGuerilla : 0;
    // With damage 6 and guerilla 2 the bar is 12: holders with 12 hit points are still invading,
    // those with 13 have taken hold. Without holders the sum is 0.
    return GetMyHoldersTotalHP() <= 1.5 * (damage + guerilla);
}

// Looks for a group in order of preference: one fighting in the country, then one standing there,
// then one with a unit able to move there. Null means that none of these exists.
aiMyGroup* aiPlan::GetGroupToSupport(const XCountry* country, myTable<bool>& prohibited) const
{
    myList<aiMyUnit*> units;
    GetMyUnits(units);
    // Units without a group go first, so the passes below can use GetGroup() without a test.
    units.remove_if([](const aiMyUnit* u) { return !u->GetGroup() || !u->GetGroup()->CanBeSupported(); });
    for (const aiMyUnit* u : units)
        if (u->GetGroup()->GetTask() == TSK_COMBAT && AreSameID(pData->GetCountry(u->GetPos()), country))
            return u->GetGroup();
    for (const aiMyUnit* u : units)
        if (AreSameID(pData->GetCountry(u->GetPos()), country))
            return u->GetGroup();
    myList<XPOS> reach;
    for (const aiMyUnit* u : units) {
        reach.clear();
        pData->GetAvailMovement(reach, u->GetUnit(), prohibited, 0, false);
        for (const XPOS& h : reach)
            if (AreSameID(pData->GetCountry(h), country))
                return u->GetGroup();
    }
    return nullptr;
}

AI_PLAN aiPlan::GetType() const
{
    // Own forces are weighted by efficiency, so a plan that drags on can turn defensive. Enemy 9
    // against own 6 is defensive already, and so is 0 against 0.
    return GetEstEnLandForces() >= 1.5 * GetEstMyLandForces(true) ? PL_DEFENSIVE : PL_OFFENSIVE;
}

aiEnGroup* aiPlan::GetNearestEnGroup(const aiMyGroup* group, bool filtered) const
{
    aiEnGroup* nearest = nullptr;
    int best = IMPASSABLE_COST;
    const XPOS centre = group->GetCenter();
    for (aiEnGroup* e : lstEnemies) {
        if (e->lstMembers.empty())
            continue;
        // The filter leaves out groups already marked as targets and, for a naval group, enemies
        // with a home country, which count as land forces.
        if (filtered && (e->status == EG_TARGET || (group->GetDuty() == DT_NAVAL && e->pHome)))
            continue;
        const int d = XLogicMap::GetDistance(e->GetCenter(), centre);
        // Equal distances keep the group found earlier.
        if (d < best) {
            best = d;
            nearest = e;
        }
    }
    return nearest;
}

double aiPlan::UpdatePriority()
{
    dPriority = pTarget ? GetPriorityOfFuturePlan(pData, pTarget) : 0.0;
    return dPriority;
}

bool aiPlan::IsTargetSuspiciousVirgin() const
{
    if (!pTarget || !pTarget->isVirgin() || !aiUtil::theUtil)
        return false;
    for (const XCountry* n : aiUtil::theUtil->GetNeighborsOf(pTarget))
        if (aiUtil::theUtil->GetProbabilityToBeEnSecretAlly(n) > 0.0 ||
            (!n->isVirgin() && !pData->IsMyTerritoryControl(n)))
            return true;
    return false;
}

bool AreClose(const aiMyGroup* a, const aiMyGroup* b, myTable<bool>& prohibited)
{
    // Walking the members of one group is enough, as b is tested both as the victim and as the
    // attacker of each unit.
    for (const aiMyUnit* u : a->lstMembers)
        if (b->CanBeDamaged(u, prohibited) || b->CanDamage(u->GetPos(), prohibited))
            return true;
    return false;
}

bool AreVeryClose(const aiMyGroup* a, const aiMyGroup* b, myTable<bool>& prohibited)
{
    // One direction suffices, because the groups may differ in how far they can move.
    return b->CanMoveOnAnyOf(*a, prohibited) || a->CanMoveOnAnyOf(*b, prohibited);
}

} // namespace Windows
