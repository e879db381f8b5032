/*
 * Turns the planned virtual groups into real units on the map. SetupGuerilla spends a country's
 * guerilla money around its invaders, and PurchaseUnits spends the value of the virtual groups of
 * one type. Both find hexes through prohibition tables, issue the set-ups through SetUnit and put
 * the units into real groups of the same plan. The static tables are only reused storage and must
 * be built again before each use. A virtual group leaves its plan once it has been handled.
 */
#include "game/ai/XAI.h"

#include "game/ai/aiEnForces.h"
#include "game/ai/aiEnGroup.h"
#include "game/ai/aiExecutor.h"
#include "game/ai/aiManager.h"
#include "game/ai/aiMyForces.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiPlan.h"
#include "game/ai/aiPurchaser.h"
#include "game/ai/aiTyper.h"
#include "game/ai/aiUnit.h"
#include "game/ai/aiUtil.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"

namespace Windows {

// Only adds marks and clears none, so the table must be built first; a hex already prohibited
// inside the country stays so.
void DisableAllExcept(myTable<bool>& table, const XCountry* country, const XGameData* data)
{
    for (int x = 0; x < table.width(); ++x)
        for (int y = 0; y < table.height(); ++y)
            if (!AreSameID(data->GetCountry(XPOS(x, y)), country))
                table(x, y) = true;
}

// Measures movement cost from the sources for `kind` and picks the costliest free land hex where
// `placed` can stand. Ties go to the first hex in lstLand, and NO_XPOS means that none qualifies.
XPOS GetFreeFarest(const XCountry* country, const myList<XPOS>& sources, AI_UNIT_KIND kind, XLogicMap* map,
                   const myTable<bool>& prohibited, AI_UNIT_KIND placed)
{
    const UNIT_ABILITY stands = aiTyper::theTyper->GetAbility(placed);
    static myTable<int> tblDistance;
    tblDistance.resize(map->GetWidth(), map->GetHeight());
    // Hexes the search does not reach keep this value and therefore count as the farthest. With no
    // sources all hexes have it, and the first suitable one is taken.
    tblDistance.fill(IMPASSABLE_COST);
    if (!sources.empty())
        map->GetNearestAreas(tblDistance, aiTyper::theTyper->GetAbility(kind), sources, aiTyper::theTyper->GetMP(kind),
                             200, false, prohibited, IMPASSABLE_COST);
    XPOS best = NO_XPOS;
    double bestDistance = 0.0;
    for (const XPOS& h : country->lstLand) {
        if (!map->IsValidXY(h.x, h.y) || map->GetUnit(h.x, h.y))
            continue;
        // A hex the sources cannot reach may be one the placed unit cannot
        // stand on either.
        if (map->GetCostOfMoving(h, stands) == IMPASSABLE_COST)
            continue;
        if (tblDistance(h.x, h.y) > bestDistance) {
            bestDistance = tblDistance(h.x, h.y);
            best = h;
        }
    }
    return best;
}

namespace {

// A new group of the plan with the task, in the country.
aiMyGroup* NewGroupOf(aiMyForces* forces, aiPlan* plan, AI_TASK task, const XCountry* target, const XCountry* home)
{
    aiMyGroup* g = forces->CreateGroup(task, target, home);
    if (plan)
        plan->Add(g);
    return g;
}

} // namespace

// The phase decides the command: a guerilla set-up in GPH_GUERILLA, an ordinary one otherwise. The
// unit is looked up by the id the command carries after it was issued, so cmd must still exist
// then.
XUnit* XAI::SetUnit(AI_UNIT_KIND kind, const XCountry* country, const XPOS& pos)
{
    const UNIT_TYPE type = pTyper->GetRealUnit(kind);
    const GAME_PHASE phase = pData->turn_history->GetGamePhase();
    XBasicCmd* cmd = phase == GPH_GUERILLA
                         ? static_cast<XBasicCmd*>(new XSetupGuerillaCmd(country->nID, 0, type, pos.x, pos.y, -1))
                         : new XSetupCmd(type, country->nID, pos.x, pos.y, phase, -1);
    if (!pExecutor->Issue(cmd))
        return nullptr;
    return pData->all_units->Find(cmd->GetActiveUnit());
}

void XAI::Place(AI_UNIT_KIND kind, const XCountry* country, const XPOS& pos, aiMyGroup* group)
{
    XUnit* unit = SetUnit(kind, country, pos);
    if (unit && group)
        group->Add(unit);
}

// For each virtual guerilla group it may hide one infantry, then rings the invaders with infantry
// and mortars, and leaves the rest of the money to the purchaser. The rings come first, so the
// purchaser sees only what they left in amGuerilla.
void XAI::SetupGuerilla()
{
    static myTable<bool> tblIsProhibited, tblIsSoftProhibited, tblIsProhibitedForEnemy;
    myList<aiMyGroup*> virtuals;
    pMyForces->GetVirtualGroups(virtuals, VG_GUERILLA);
    const COLOR me = pData->player->color, enemy = pData->opponent->color;
    XLogicMap* map = pData->logic_map;
    for (aiMyGroup* v : virtuals) {
        const XCountry* c = v->pHome;
        aiPlan* plan = v->GetPlan();
        if (!c || !plan)
            continue;
        myList<aiEnGroup*> invaders;
        pEnForces->GetInvaders(invaders, c);
        // When a defensive plan in a deathmatch is estimated weaker than the holders, one infantry
        // is kept out of the fight. It goes where enemy tanks need the most movement to arrive, in
        // a group that avoids combat.
        if (pData->game_type == GT_DEATHMATCH && plan->GetType() == PL_DEFENSIVE &&
            plan->GetEstMyForces(true) < plan->GetEnHoldersTotalHP()) {
            myList<aiEnUnit*> enemies;
            plan->GetEnUnits(enemies);
            myList<XPOS> sources;
            for (const aiEnUnit* e : enemies)
                sources.push_back(e->GetPos());
            pData->BuildSoftProhibitedTbl(tblIsProhibitedForEnemy, enemy);
            const XPOS hide = GetFreeFarest(c, sources, UK_TANK, map, tblIsProhibitedForEnemy, UK_INFA);
            if (hide != NO_XPOS) {
                aiMyGroup* g = NewGroupOf(pMyForces, plan, TSK_READY, c, c);
                g->SetTask(TSK_AVOID);
                Place(UK_INFA, c, hide, g);
            }
        }
        aiMyGroup* guerilla = NewGroupOf(pMyForces, plan, TSK_READY, c, c);
        guerilla->SetTask(TSK_COMBAT);
        myList<XPOS> sources;
        for (const aiEnGroup* g : invaders)
            for (const aiEnUnit* e : g->lstMembers)
                sources.push_back(e->GetPos());
        // The first ring: infantry next to the invaders.
        pData->BuildStdProhibitedTbl(tblIsProhibited, me);
        // Must follow the table's build, because it only adds marks; it confines the ring to this
        // country.
        DisableAllExcept(tblIsProhibited, c, pData);
        myList<XPOS> ring;
        if (!sources.empty())
            map->GetNearestAreas(ring, UA_FLY, sources, 10, 10, true, tblIsProhibited, false, false);
        const UNIT_ABILITY light = pTyper->GetAbility(UK_INFA);
        for (const XPOS& h : ring) {
            // The money is read again for each hex, so the ring ends as soon as less than one
            // infantry's value is left.
            if (c->am.amGuerilla < pTyper->GetValue(UK_INFA))
                break;
            if (map->GetCostOfMoving(h, light) == IMPASSABLE_COST)
                continue;
            Place(UK_INFA, c, h, guerilla);
            // The mark keeps the mortar ring off this hex, even when the set-up was refused.
            tblIsProhibited(h.x, h.y) = true;
        }
        // The second ring: mortars one or two hexes out.
        pData->BuildSoftProhibitedTbl(tblIsSoftProhibited, me);
        DisableAllExcept(tblIsSoftProhibited, c, pData);
        ring.clear();
        if (!sources.empty())
            map->GetNearestAreas(ring, UA_FLY, sources, 10, 20, true, tblIsSoftProhibited, false, false);
        for (const XPOS& h : ring) {
            if (c->am.amGuerilla < pTyper->GetValue(UK_MORT))
                break;
            // At this point tblIsProhibited holds the standard bans, all hexes outside the country
            // and those used by the first ring.
            if (tblIsProhibited(h.x, h.y) || map->GetCostOfMoving(h, light) == IMPASSABLE_COST)
                continue;
            Place(UK_MORT, c, h, guerilla);
            tblIsProhibited(h.x, h.y) = true;
        }
        // The rest of the money.
        pData->BuildStdProhibitedTbl(tblIsProhibited, me);
        // The table has just been rebuilt, which drops the ring marks and the limit to one
        // country. The purchaser gets the usual bans with this country as the exempt one.
        pUtil->FillInvasionProhibitedTbl(tblIsProhibited, c);
        pData->BuildSoftProhibitedTbl(tblIsSoftProhibited, me);
        pUtil->FillInvasionProhibitedTbl(tblIsSoftProhibited, c);
        pData->BuildSoftProhibitedTbl(tblIsProhibitedForEnemy, enemy);
        aiPurchaser purchaser(pData, pEnForces);
        const myList<AI_PURCHASE> buys = purchaser.Proceed(c, guerilla, c->am.amGuerilla, true, tblIsProhibited,
                                                           tblIsSoftProhibited, tblIsProhibitedForEnemy);
        for (const AI_PURCHASE& p : buys) {
            Place(p.kind, c, p.pos, guerilla);
            // Groups are joined after each purchase. guerilla has to survive this call, since the
            // next unit is added to it.
            plan->JoinGroups(tblIsSoftProhibited, guerilla, true);
        }
        plan->Remove(v);
    }
}

// Handles each virtual group in one of three ways: a plan without a target buys planes, a group
// without listed purchases asks the purchaser, and a group with a list has that list carried out.
void XAI::PurchaseUnits(AI_VIRTUAL_GROUP_TYPE type)
{
    static myTable<bool> tblIsMyProhibited, tblIsMySoftProhibited, tblIsProhibitedForEnemy;
    aiPurchaser purchaser(pData, pEnForces);
    myList<aiMyGroup*> virtuals;
    pMyForces->GetVirtualGroups(virtuals, type);
    const COLOR me = pData->player->color;
    for (aiMyGroup* g : virtuals) {
        auto* v = static_cast<aiMyVirtualGroup*>(g);
        const XCountry* c = v->pHome;
        aiPlan* plan = v->GetPlan();
        if (!c || !plan)
            continue;
        if (type == VG_HIDDEN_ALLY && !c->isDisclosed()) {
            // Set-ups in an ally that may not be disclosed now would be refused.
            if (pData->CanDiscloseMore() <= 0) {
                // An ally that can't be disclosed gets no units this time; its group only leaves
                // the plan.
                plan->Remove(v);
                continue;
            }
            pData->DiscloseCountry(static_cast<int>(c->nID));
        }
        if (!plan->GetTarget()) {
            // Whole planes only: a value of 25 at a price of 10 gives 2 planes, and the remaining
            // 5 is not spent here. The planes are set up at the capital and join no group.
            const int n = v->GetValue() / pTyper->GetValue(UK_AVIA);
            for (int i = 0; i < n; ++i)
                SetUnit(UK_AVIA, c, c->capital.capital_position[0]);
        } else if (v->lstPurchases.empty()) {
            pData->BuildStdProhibitedTbl(tblIsMyProhibited, me);
            pUtil->FillInvasionProhibitedTbl(tblIsMyProhibited, plan->GetTarget());
            pData->BuildSoftProhibitedTbl(tblIsMySoftProhibited, me);
            pUtil->FillInvasionProhibitedTbl(tblIsMySoftProhibited, plan->GetTarget());
            pData->BuildSoftProhibitedTbl(tblIsProhibitedForEnemy, pData->opponent->color);
            plan->JoinGroups(tblIsMySoftProhibited, nullptr, true);
            // Land units preferably reinforce an existing group of the plan. For other duties, or
            // when no group needs them, a new group with the same duty is made.
            aiMyGroup* receiver = v->GetDuty() == DT_LAND ? plan->GetGroupToSupport(c, tblIsMyProhibited) : nullptr;
            if (!receiver) {
                receiver = NewGroupOf(pMyForces, plan, TSK_READY, v->GetTarget(), c);
                receiver->ChangeDuty(v->GetDuty());
            }
            const myList<AI_PURCHASE> buys = purchaser.Proceed(c, receiver, v->GetValue(), type == VG_HIDDEN_ALLY,
                                                               tblIsMyProhibited, tblIsMySoftProhibited,
                                                               tblIsProhibitedForEnemy);
            for (const AI_PURCHASE& p : buys)
                Place(p.kind, c, p.pos, receiver);
            // Joined again because the new units may now stand close enough to other groups of the
            // plan.
            plan->JoinGroups(tblIsMySoftProhibited, nullptr, true);
        } else {
            for (const AI_PURCHASE& p : v->lstPurchases) {
                // Each listed unit starts in a group of its own, and a UK_LTRN gets the mobile
                // task, which MoveAndFire leaves out.
                aiMyGroup* n = pMyForces->CreateGroup(p.kind == UK_LTRN ? TSK_MOBILE : TSK_READY, v->GetTarget(), c);
                n->ChangeDuty(v->GetDuty());
                Place(p.kind, c, p.pos, n);
                plan->Add(n);
            }
        }
        if (v->GetPlan())
            v->GetPlan()->Remove(v);
    }
    // Runs after the loop, because the loop still uses these groups; it also covers those that
    // were skipped.
    pMyForces->RemoveVirtualGroups(type);
}

} // namespace Windows
