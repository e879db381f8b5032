/*
 * Turns money into planned units and puts them on hexes of tblVUnits, the table shared by all the
 * steps here, so a hex taken by one purchase is closed to the next. CoverBorders works on the raw
 * resource list before any plan is involved. The other purchases take the budgets that CountMoney
 * finds in a plan, pick a hex that passes IsFree and CanStand, and let Place book the unit.
 * PromoteBotsToTanksWhenNeeded swaps infantry the plans already hold, so it has work only after
 * infantry has been scheduled.
 */
#include "game/ai2/ai2Purchaser.h"

#include "game/ai2/ai2Plan.h"
#include "game/ai2/ai2Precalculator.h"
#include "game/ai2/ai2Resource.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2Util.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

ai2Purchaser::ai2Purchaser(XGameData* gd, myTable<ai2MyVirtualUnit*>& vunits, ai2Util* util,
                           ai2Typer* typer, ai2Precalculator* precalc)
    : pGameData(gd), pUtil(util), pTyper(typer), pPrecalculator(precalc), factory(typer),
      tblVUnits(vunits)
{
}

bool ai2Purchaser::IsFree(const XPOS& p) const
{
    // A hex off the table counts as taken. Callers test IsFree before CanStand, so the terrain
    // lookup gets only hexes within these bounds.
    if (p.x < 0 || p.y < 0 || p.x >= tblVUnits.width() || p.y >= tblVUnits.height())
        return false;
    return !pGameData->GetUnit(p) && !tblVUnits(p.x, p.y);
}

bool ai2Purchaser::CanStand(AI_UNIT_KIND kind, const XPOS& p) const
{
    return pGameData->logic_map->GetCostOfMoving(p, pTyper->GetAbility(kind)) != IMPASSABLE_COST;
}

// Does not check the price: the caller must make sure that n covers it. The plan and tblVUnits end
// up with the same pointer, so whoever deletes the unit must clear or replace both. n is the
// caller's running budget and falls by the amount charged to the plan.
void ai2Purchaser::Place(AI_UNIT_KIND kind, const XPOS& p, ai2Plan* plan, const XCountry* c,
                         AI2_MONEY_PHASE phase, int turn, int& n)
{
    ai2MyVirtualUnit* v = factory.CreateMyVirtualUnit(kind, c, phase, turn);
    plan->Add(v);
    plan->SpendResources(*v, pTyper->GetValue(kind), c, turn, phase);
    v->pos = p;
    tblVUnits(p.x, p.y) = v;
    n -= pTyper->GetValue(kind);
}

void ai2Purchaser::BuildProhibited(const XCountry* target, const XCountry* c)
{
    pGameData->BuildSoftBusyTbl(tblIsMySoftProhibited, pGameData->player->color);
    myVector<bool> allowed(255);
    for (int i = 0; i < allowed.size(); ++i)
        allowed[i] = false;
    // The list is indexed by country id, so ids must stay below 255. The resulting table fits this
    // pair of countries alone and has to be rebuilt before a search for another pair.
    allowed[static_cast<int>(target->nID)] = true;
    allowed[static_cast<int>(c->nID)] = true;
    pUtil->FillMyInvasionProhibitedTbl(tblIsMySoftProhibited, allowed);
}

ai2Purchaser::Budgets ai2Purchaser::CountMoney(const ai2Plan* plan, AI2_MONEY_PHASE phase,
                                               int turn) const
{
    Budgets budgets;
    // Each resource adds one to its country's budget. For turn 0 only money of turn 0 counts; for
    // a later turn everything up to it does, the -1 money included. With resources of turns -1, 0,
    // 1 and 2, turn 0 gives 1 and turn 1 gives 3.
    for (const ai2Resource* r : plan->GetMyResourceList())
        if (r->pCountry && r->nMoneyPhase == phase && r->nTurn <= turn &&
            (turn > 0 || r->nTurn == 0)) {
            auto& entry = budgets[r->pCountry->nID];
            entry.first = r->pCountry;
            ++entry.second;
        }
    return budgets;
}

void ai2Purchaser::CoverBorders(myList<ai2MyVirtualUnit*>& vunits, myList<ai2Resource*>& left,
                                myList<ai2Resource*>& spent, const myList<ai2Resource*>& all)
{
    left = all;
    std::map<unsigned, std::pair<const XCountry*, myList<ai2Resource*>>> groups;
    for (ai2Resource* r : all) {
        const XCountry* c = r->pCountry;
        if (!c || r->colOwner != pGameData->player->color || r->nTurn != 0)
            continue;
        // A country under my total control pays with money of either phase, a virgin one only with
        // disclosure money.
        if (pGameData->IsMyTotalControl(c) || (c->isVirgin() && r->nMoneyPhase == MPH_DISCLOSE)) {
            auto& g = groups[c->nID];
            g.first = c;
            g.second.push_back(r);
        }
    }
    const myTable<bool>& threatened = pPrecalculator->GetPossibleBorderViolationsTbl();
    for (auto& [id, group] : groups) {
        const XCountry* c = group.first;
        myList<ai2Resource*>& money = group.second;
        // A boundary hex may be land the infantry cannot stand on.
        for (const XPOS& h : pUtil->GetBoundary(c)) {
            if (!IsFree(h) || !CanStand(UK_INFA, h) || h.x >= threatened.width() ||
                h.y >= threatened.height() || !threatened(h.x, h.y))
                continue;
            // Only this country's border is given up; the next group has its own money.
            if (money.empty())
                break;
            ai2Resource* r = money.front();
            money.pop_front();
            ai2MyVirtualUnit* v = factory.CreateMyVirtualUnit(UK_INFA, c, r->nMoneyPhase, r->nTurn);
            // No plan is charged here, so the spending is recorded on the unit by hand.
            v->aSpent[0] = pTyper->GetValue(UK_INFA);
            v->pos = h;
            tblVUnits(h.x, h.y) = v;
            vunits.push_back(v);
            spent.push_back(r);
            left.remove(r);
        }
    }
}

void ai2Purchaser::ScheduleGuerillaTowersPurchases(const myList<ai2Plan*>& plans)
{
    const int price = pTyper->GetValue(UK_TOWR);
    for (ai2Plan* plan : plans) {
        const XCountry* T = plan->GetTarget();
        int i = 0;
        for (const ai2Resource* r : plan->GetMyResourceList())
            if (r->pCountry && r->pCountry->nID == T->nID && r->nMoneyPhase == MPH_GUERILLA &&
                r->nTurn == 0)
                ++i;
        // A tower needs an enemy estimate of at least 1.5 times mine: against 10 of mine, 14 is
        // skipped and 15 passes. The best guerilla hex must also be more than 3 turns off.
        if (T->isDisclosed() || plan->GetEstEnForces() < 1.5 * plan->GetEstMyForces() ||
            pPrecalculator->GetTurnToMyBestGuerilla(T) <= 3 || i < price)
            continue;
        // The tower's hex must be free and is kept for it.
        for (const XPOS& h : pPrecalculator->GetMyBestGuerillaPoses(T))
            if (IsFree(h) && CanStand(UK_TOWR, h)) {
                int n = i;
                Place(UK_TOWR, h, plan, T, MPH_GUERILLA, 0, n);
                break;
            }
    }
}

void ai2Purchaser::ScheduleCombatPurchases(const myList<ai2Plan*>& plans, AI_UNIT_KIND kind)
{
    for (int f = MPH_GUERILLA; f <= MPH_DISCLOSE; ++f) {
        const AI2_MONEY_PHASE phase = static_cast<AI2_MONEY_PHASE>(f);
        for (ai2Plan* plan : plans) {
            if (plan->GetTarget()->isVirgin())
                continue;
            // n is shared by both calls below, so infantry bought as pre-holders leaves less for
            // the combat purchases.
            for (auto& [id, budget] : CountMoney(plan, phase)) {
                int n = budget.second;
                if (kind == UK_INFA)
                    SchedulePreHoldersPurchases(n, plan, budget.first, phase);
                ScheduleCombatPurchases(n, plan, budget.first, kind, phase);
            }
        }
    }
}

void ai2Purchaser::SchedulePreHoldersPurchases(int& n, ai2Plan* plan, const XCountry* c,
                                               AI2_MONEY_PHASE phase)
{
    const XCountry* T = plan->GetTarget();
    const XLogicMap* map = pGameData->logic_map;
    double H = 0.0;
    for (const XUnit* u : pPrecalculator->GetMyHolders(T))
        H += u->hp_left;
    // Units outside the target count only if they are at least as efficient as _GetEfficiency
    // gives for 2 turns of travel.
    for (const XUnit* u : plan->GetMyUnits())
        if (map->GetTerritory(u->GetPos()) != static_cast<int>(T->nID) &&
            plan->GetEfficiency(u, false) >= _GetEfficiency(2.0))
            H += u->hp_left;
    myList<ai2MyVirtualUnit*> planned;
    // Units planned in all phases count, so purchases made for an earlier budget reduce what this
    // one still has to buy.
    plan->GetMyVUnits(planned, MPH_ALL);
    for (const ai2MyVirtualUnit* v : planned)
        H += pTyper->GetHP(v->kind);
    double E = 0.0;
    for (const XUnit* u : pPrecalculator->GetEnFireMans(T))
        E += u->m_info ? u->m_info->wd : 0;
    for (const XPOS& h : pUtil->GetBoundary(c, T)) {
        // Tested before each hex, and strictly. With E = 10, H = 14 and infantry of 2 HP, four are
        // bought, since 20 does not exceed 20 but 22 does. With both at 0, one is still bought.
        if (H > 2.0 * E)
            return;
        if (!IsFree(h) || !CanStand(UK_INFA, h))
            continue;
        if (n < pTyper->GetValue(UK_INFA))
            return;
        Place(UK_INFA, h, plan, c, phase, 0, n);
        H += pTyper->GetHP(UK_INFA);
    }
}

void ai2Purchaser::ScheduleCombatPurchases(int& n, ai2Plan* plan, const XCountry* c,
                                           AI_UNIT_KIND kind, AI2_MONEY_PHASE phase)
{
    const XCountry* T = plan->GetTarget();
    XLogicMap* map = pGameData->logic_map;
    BuildProhibited(T, c);
    myList<XPOS> C = plan->Get2LstTo(kind, true);
    // In these cases infantry drops the plan's own zone and looks around the target's land
    // instead, with its movement points as the search budget.
    if (kind == UK_INFA &&
        (pGameData->IsEnemyTotalControl(T) || (plan->dEnRealization > 2.0 && T->nID != c->nID))) {
        C.clear();
        const int mp = pTyper->GetMP(UK_INFA);
        map->GetNearestAreas(C, pTyper->GetAbility(UK_INFA), T->lstLand, mp, mp, true,
                             tblIsMySoftProhibited, true, false);
    }
    if (tblIsSrc.width() != map->GetWidth() || tblIsSrc.height() != map->GetHeight()) {
        tblIsSrc.resize(map->GetWidth(), map->GetHeight());
        nSrcMark = 0;
    }
    // A new mark outdates the land marked by earlier calls without clearing the table. When the
    // counter wraps to 0 the table is wiped, or old marks could match again.
    if (++nSrcMark == 0) {
        tblIsSrc.fill(0);
        nSrcMark = 1;
    }
    for (const XPOS& p : c->lstLand)
        tblIsSrc(p.x, p.y) = nSrcMark;
    const myTable<int>& fire = pPrecalculator->GetEnFireTbl();
    const myTable<int>& direct = pPrecalculator->GetDirectEnFireTbl();
    auto underFire = [](const myTable<int>& t, const XPOS& p) {
        return p.x < t.width() && p.y < t.height() && t(p.x, p.y) != 0;
    };
    for (const XPOS& h : C) {
        // IsValidXY has to come first, because tblIsSrc is indexed right after it. The mark keeps
        // purchases on the paying country's land.
        if (!map->IsValidXY(h.x, h.y) || tblIsSrc(h.x, h.y) != nSrcMark || !IsFree(h) ||
            !CanStand(kind, h))
            continue;
        // Artillery avoids hexes under any enemy fire in the table, mortars only those under
        // direct fire.
        if ((kind == UK_ARTI && underFire(fire, h)) || (kind == UK_MORT && underFire(direct, h)))
            continue;
        if (n < pTyper->GetValue(kind))
            return;
        Place(kind, h, plan, c, phase, 0, n);
    }
}

void ai2Purchaser::PromoteBotsToTanksWhenNeeded(const myList<ai2Plan*>& plans)
{
    const myTable<int>& F = pPrecalculator->GetEnFireTbl();
    // The infantry is already paid for, so a promotion costs only the difference.
    const int d = pTyper->GetValue(UK_TANK) - pTyper->GetValue(UK_INFA);
    const int tankHP = pTyper->GetHP(UK_TANK);
    for (int f = MPH_GUERILLA; f <= MPH_DISCLOSE; ++f) {
        const AI2_MONEY_PHASE phase = static_cast<AI2_MONEY_PHASE>(f);
        for (ai2Plan* plan : plans) {
            if (plan->dMyRealization < 2.0)
                continue;
            Budgets m = CountMoney(plan, phase);
            myList<ai2MyVirtualUnit*> planned;
            plan->GetMyVUnits(planned, phase);
            for (ai2MyVirtualUnit* v : planned) {
                const XPOS p = v->pos;
                // The fire must stay below the tank's full HP: with 10 HP, a fire of 9 passes and
                // 10 does not.
                if (p == NO_XPOS || p.x >= F.width() || p.y >= F.height() || F(p.x, p.y) >= tankHP)
                    continue;
                // A country without money in this phase gets a new entry of 0 here. The reference
                // lets the deduction below carry over to its next unit.
                int& money = m[v->pCountry->nID].second;
                if (money < d)
                    break;
                if (v->kind != UK_INFA || v->nTurn != 0)
                    continue;
                ai2MyVirtualUnit* t = factory.CreateMyVirtualUnit(UK_TANK, v->pCountry, phase, 0);
                t->pos = p;
                t->aSpent[0] = pTyper->GetValue(UK_INFA);
                // The tank has taken over the country and hex by now, so nothing below reads the
                // deleted unit. The loop runs over a separate list, which Remove does not disturb.
                plan->Remove(v);
                delete v;
                plan->Add(t);
                plan->SpendResources(*t, d, t->pCountry, 0, phase);
                // The cell still points to the deleted infantry until this line.
                tblVUnits(p.x, p.y) = t;
                money -= d;
            }
        }
    }
}

} // namespace Windows
