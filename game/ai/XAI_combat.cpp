/*
 * Fights the computer side's turn with ground groups, transports and planes. The search helpers
 * return chains of moves and shots, and pExecutor turns them into commands; its counters of issued
 * commands and departures tell the loops when to search again and when to stop. Terrain tables are
 * rebuilt from pData before the searches that use them. nValueBonus on enemy units steers target
 * choice, so it is raised before a search and put back to 0 afterwards. MoveAndFire ends by
 * spending the side's movement, which makes DragAndDrop skip plans when it runs after it.
 */
#include "game/ai/XAI.h"

#include <memory>

#include "game/ai/aiEnForces.h"
#include "game/ai/aiEnGroup.h"
#include "game/ai/aiExecutor.h"
#include "game/ai/aiFire.h"
#include "game/ai/aiManager.h"
#include "game/ai/aiMobileManager.h"
#include "game/ai/aiMove.h"
#include "game/ai/aiMoveOptimizer2.h"
#include "game/ai/aiMyForces.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiMyMobileGroup.h"
#include "game/ai/aiPlan.h"
#include "game/ai/aiPlaneController.h"
#include "game/ai/aiTactic.h"
#include "game/ai/aiTyper.h"
#include "game/ai/aiUnit.h"
#include "game/ai/aiUtil.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"

namespace Windows {

namespace {

// Plans that come back without changing anything end a group's loop; so
// does this many plans for one group.
int MaxPlansFor(const aiMyGroup* group)
{
    // The bound grows with the group: 4 members allow 50 plans, and an empty group would still get
    // 10.
    return 10 * static_cast<int>(group->lstMembers.size()) + 10;
}

// Whether a unit of the plan has movement left this side-turn.
bool CanMove(const aiPlan* plan)
{
    for (const aiMyGroup* g : plan->lstMyGroups)
        for (const aiMyUnit* u : g->lstMembers)
            if (u->GetMP(0) > 0)
                return true;
    return false;
}

// Movement that covers d hexes.
bool Covers(int mp, int d)
{
    // Five points count as one hex, so 20 points cover 4 hexes but not 5, which would need 25.
    return mp >= 5 * d;
}

} // namespace

// Tests each unit in one of two ways. A unit with capacity counts only through its passengers, who
// get off at a hex the carrier can reach and walk on; other units count by their own path cost.
// The first success ends the search, and units that are gone or have no m_info are skipped.
bool CanReachNextTurn(const XPOS& target, const myList<aiEnUnit*>& units, XGameData* data,
                      myTable<bool>& prohibited)
{
    myList<PandR> path;
    for (const aiEnUnit* e : units) {
        XUnit* u = e->GetUnit();
        if (!u || !u->m_info)
            continue;
        if (u->m_info->capacity > 0) {
            myList<XUnit*> aboard;
            data->GetPassangers(aboard, u);
            // A cheap straight-line test comes before the movement search. A carrier with 30
            // points and a passenger with 10 cover at most 8 hexes together, so a target 9 hexes
            // away is dropped here. An empty carrier fails this test too.
            const int d = XLogicMap::GetDistance(u->GetPos(), target);
            bool near = false;
            for (const XUnit* p : aboard)
                near = near || (p->m_info && Covers(u->m_info->mp + p->m_info->mp, d));
            if (!near)
                continue;
            myList<XPOS> hexes;
            data->GetAvailMovement(hexes, u, prohibited, 0, false);
            for (const XUnit* p : aboard)
                for (const XPOS& h : hexes) {
                    // Distance filters again, now from the landing hex, so that the area search
                    // runs only where the passenger's own points could be enough.
                    if (!p->m_info || !Covers(p->m_info->mp, XLogicMap::GetDistance(h, target)))
                        continue;
                    myList<XPOS> reach;
                    data->logic_map->GetNearestAreas(reach, p->m_info->ability, h, p->m_info->mp, p->GetMP(0), false,
                                                     prohibited, true, false);
                    for (const XPOS& r : reach)
                        if (r == target)
                            return true;
                }
            continue;
        }
        // Only the cost matters here, not the path: anything at least one below IMPASSABLE_COST
        // means the target can be reached within GetMaxMP.
        if (data->GetOptimalPathAndCost(path, u, target, e->GetMaxMP(), prohibited) <= IMPASSABLE_COST - 1)
            return true;
    }
    return false;
}

// Prices the group's target for the tactical search. Without a target it is 0. Without a plan, or
// when avoiding, only planes at a threatened capital count. With a plan, a capital of another
// color is priced as a gain, and one of the player's own color as something to hold.
double XAI::TargetBonus(const aiMyGroup* g) const
{
    const XCountry* t = g->GetTarget();
    if (!t)
        return 0.0;
    const double a = pTyper->GetValue(UK_AVIA);
    const int n = pData->GetPlanesNumber(static_cast<int>(t->nID));
    const XPOS capital = t->capital.capital_position[0];
    // Static only to reuse the storage between calls; it is built anew before each use below.
    static myTable<bool> tblIsEnProhibitedVerySoft;
    const aiPlan* plan = g->GetPlan();
    if (!plan || g->GetTask() == TSK_AVOID) {
        if (n <= 0)
            return 0.0;
        pData->BuildVerySoftProhibitedTbl(tblIsEnProhibitedVerySoft, pData->opponent->color);
        myList<aiEnUnit*> enemies;
        pEnForces->GetUnits(enemies);
        // With 2 planes in the country the bonus is 2.2 times the value of a plane, but only if
        // some enemy can get to the capital by its next turn.
        return CanReachNextTurn(capital, enemies, pData, tblIsEnProhibitedVerySoft) ? a * (n + 0.2) : 0.0;
    }
    const double r = plan->GetEstEnToMyLandRatio(false);
    const double d = t->am.amRevenueDoze;
    // The revenue share shrinks as the enemy grows stronger: it is 2d at ratio 0, d at ratio 1 and
    // d/2 at ratio 3. The 0.2 gives the capital some worth even with no planes there.
    if (t->colCapitalColor != pData->player->color)
        return 2.0 * d / (r + 1.0) + a * (n + 0.2);
    // For a country already held the ratio works the other way: above 2.5 the land counts as
    // endangered and adds 30% of its revenue.
    double bonus = r > 2.5 ? d * 0.3 : 0.0;
    pData->BuildVerySoftProhibitedTbl(tblIsEnProhibitedVerySoft, pData->opponent->color);
    myList<aiEnUnit*> enemies;
    plan->GetEnUnits(enemies);
    if (CanReachNextTurn(capital, enemies, pData, tblIsEnProhibitedVerySoft))
        bonus += a * (n + 0.2);
    return bonus;
}

// Runs one tactical search for the group under fresh terrain tables. The caller owns the result.
// Null means there is nothing worth executing, either because the search found nothing or because
// its plan neither shoots nor moves anyone.
aiFire* XAI::GetOptimal(aiMyGroup* g) const
{
    static myTable<bool> tblIsProhibited;
    static myTable<bool> tblIsProhibitedSoft;
    static myTable<bool> tblIsProhibitedForEnemy;
    const COLOR me = pData->player->color;
    pData->BuildStdProhibitedTbl(tblIsProhibited, me);
    pData->BuildVerySoftProhibitedTbl(tblIsProhibitedSoft, me);
    // The target is exempted from the invasion bans only while bInvade is set, which is how
    // DriveGroup can forbid a landing and search again.
    const XCountry* exempt = g->GetPlan() && g->bInvade ? g->GetTarget() : nullptr;
    pUtil->FillInvasionProhibitedTbl(tblIsProhibited, exempt);
    pUtil->FillInvasionProhibitedTbl(tblIsProhibitedSoft, exempt);
    pData->BuildSoftProhibitedTbl(tblIsProhibitedForEnemy, pData->opponent->color);
    const double bonus = TargetBonus(g);
    aiTactic tactic(pData->logic_map, pData, nLastSearchedGroup);
    std::unique_ptr<aiFire> fire(tactic.GetOptimal(g, bonus, tblIsProhibitedSoft, tblIsProhibited,
                                                   tblIsProhibitedForEnemy));
    if (!fire)
        return nullptr;
    for (int i = 0; i < fire->vecTargets.size(); ++i)
        if (fire->vecTargets[i])
            return fire.release();
    // vecPos runs parallel to lstMembers. One member sent to a hex other than its own is enough to
    // keep the plan.
    int i = 0;
    for (const aiMyUnit* u : g->lstMembers)
        if (i < fire->pMove->vecPos.size() && fire->pMove->vecPos[i++] != u->GetPos())
            return fire.release();
    return nullptr;
}

// Searches and executes for one group. The members are copied into a vector first because the plan
// addresses them by index, and the same vector serves each later search of this call.
void XAI::DriveGroup(aiMyGroup* g, bool mayInvade, const XCountry* target)
{
    myVector<aiMyUnit*> members;
    ListToVector(members, g->lstMembers);
    g->bInvade = mayInvade;
    for (int i = 0; i < members.size(); ++i)
        members[i]->bFired = 0;
    std::unique_ptr<aiFire> fire(GetOptimal(g));
    if (fire && mayInvade && target && target->isVirgin()) {
        const int hp = GetTotalHPOfStandingOn(g, fire->pMove, target, pData->logic_map);
        // A landing in a virgin country needs 1.5 times its guerilla money in hit points. With
        // amGuerilla at 10, plans landing 1 to 14 hit points are refused and 15 pass. Zero means
        // that nobody lands, so the plan stands.
        if (hp > 0 && hp < 1.5 * target->am.amGuerilla) {
            report("G%d can't invade good enough in C%d", g->GetID(), static_cast<int>(target->nID));
            g->bInvade = false;
            fire.reset(GetOptimal(g));
        }
    }
    // The chosen chain is carried out whole; the group searches again only
    // where execution departed from it (a command refused, a shooter or a
    // target gone).
    for (int n = 0; fire && n < MaxPlansFor(g); ++n) {
        const int before = pExecutor->IssuedCount();
        const int departed = pExecutor->DepartureCount();
        pExecutor->OptimizedExecute(members, fire.get());
        // Stops when nothing was issued, since the position is unchanged, or when no departure was
        // counted, since the chain ran as planned. Another search needs both progress and a
        // departure.
        if (pExecutor->IssuedCount() == before || pExecutor->DepartureCount() == departed)
            break;
        fire.reset(GetOptimal(g));
    }
}

// Drives the groups of each plan first, then the groups outside plans, and spends the leftover
// movement last. Enemy data is refreshed before the plans are read, because the support and
// strength tests below depend on it.
void XAI::MoveAndFire()
{
    static myTable<bool> tblIsInvaderHere;
    myTable<bool> soft;
    pData->BuildSoftProhibitedTbl(soft, pData->player->color);
    pUtil->FillInvasionProhibitedTbl(soft, nullptr);
    XRulesDisplay* bar = aiProgressBar();
    // The tactical search advances the bar three times per group.
    if (bar)
        bar->SetProgressBarMax(3 * static_cast<int>(pMyForces->Groups().size()) + (pManager->HasAviation() ? 1 : 0));
    pManager->UpdateEnemies();
    const myList<aiPlan*> plans = pManager->Plans();
    for (aiPlan* p : plans) {
        const XCountry* t = p->GetTarget();
        bool mayInvade = true;
        if (t && t->isVirgin() && p->IsSupportNeeded(true)) {
            report("Not enough forces to invade C%d", static_cast<int>(t->nID));
            mayInvade = false;
        }
        myList<aiEnUnit*> enemies, invaders;
        p->GetEnUnits(enemies);
        tblIsInvaderHere.resize(pData->logic_map->GetWidth(), pData->logic_map->GetHeight());
        tblIsInvaderHere.fill(false);
        // Invaders here are the plan's enemies that stand in its target country. The table lets
        // the fire loop test a hex directly instead of walking the list.
        for (aiEnUnit* e : enemies)
            if (AreSameID(pData->GetCountry(e->GetPos()), t)) {
                invaders.push_back(e);
                tblIsInvaderHere(e->GetPos().x, e->GetPos().y) = true;
            }
        myList<aiMyUnit*> mine;
        p->GetMyUnits(mine);
        int power = 0;
        myList<XPOS> fire;
        for (const aiMyUnit* u : mine) {
            fire.clear();
            pData->GetAvailFire(fire, u->GetUnit(), soft, 0, false);
            for (const XPOS& h : fire)
                if (tblIsInvaderHere(h.x, h.y)) {
                    // A unit adds its WD once, however many invaders it can hit, so power is an
                    // upper estimate of one round of fire.
                    power += u->GetWD();
                    break;
                }
        }
        const int holders = p->GetEnHoldersTotalHP();
        // If that fire could remove all holders, the invaders become more attractive targets. With
        // 12 hit points of holders, a power of 12 is enough and 11 is not; with no holders there
        // is no bonus.
        if (holders >= 1 && power >= holders)
            for (aiEnUnit* e : invaders)
                e->nValueBonus = 3;
        // The loop walks a copy, so a change to lstMyGroups while a group is driven does not upset
        // the iteration.
        const myList<aiMyGroup*> groups = p->lstMyGroups;
        for (aiMyGroup* g : groups)
            if (g->GetTask() != TSK_MOBILE && !g->lstMembers.empty())
                DriveGroup(g, mayInvade, t);
        // The bonus belongs to this plan only; left in place, it would pull the groups of later
        // plans towards these units.
        for (aiEnUnit* e : invaders)
            e->nValueBonus = 0;
    }
    myList<aiMyGroup*> free;
    pMyForces->GetGroups(free, true);
    // These groups keep their own bInvade and pass no target, so the landing test in DriveGroup
    // does not apply to them.
    for (aiMyGroup* g : free)
        if (g->GetTask() != TSK_MOBILE && !g->lstMembers.empty())
            DriveGroup(g, g->bInvade, nullptr);
    // What movement is left is spent: the second transport pass moves nothing that needs it.
    for (XUnit* u : *pData->all_units)
        if (u && u->m_info && !pData->IsEnemy(u)) {
            u->mp_left -= u->GetMP(0);
            // If GetMP(0) reports more than mp_left holds, say 25 against 20, the difference of -5
            // becomes 0.
            clamp(u->mp_left, 0, u->m_info->mp > 0 ? u->m_info->mp : 0);
        }
    if (bar)
        bar->SetProgressBarMax(100);
}

// Works plan by plan in passes: man the transports, carry out their maneuvers, separate the mobile
// groups, and repeat while commands are still being issued. The danger table is built once, before
// the first plan.
void XAI::DragAndDrop()
{
    // A plan none of whose units can move has no maneuver to carry out, and
    // the next side-turn mans its transports afresh: after the combat every
    // unit has spent its points.
    myList<aiPlan*> plans;
    for (aiPlan* p : pManager->Plans())
        if (CanMove(p))
            plans.push_back(p);
    if (plans.empty())
        return;
    static myTable<bool> tblIsEnSoftProhibited;
    static myTable<int> tblEnDmg;
    XLogicMap* map = pData->logic_map;
    pData->BuildSoftProhibitedTbl(tblIsEnSoftProhibited, pData->opponent->color);
    tblEnDmg.resize(map->GetWidth(), map->GetHeight());
    tblEnDmg.fill(0);
    myList<aiEnUnit*> enemies;
    pEnForces->GetUnits(enemies);
    myList<XPOS> hexes;
    for (const aiEnUnit* e : enemies) {
        if (e->IsDead())
            continue;
        hexes.clear();
        pData->GetAvailFire(hexes, e->GetUnit(), tblIsEnSoftProhibited, 0, false);
        // Damage adds up where ranges overlap: a hex within reach of enemies with WD 3 and 4 holds
        // 7. The air rings below add 1 for each ring that contains the hex.
        for (const XPOS& h : hexes)
            tblEnDmg(h.x, h.y) += e->GetWD();
    }
    myList<std::pair<int, myList<XPOS>>> rings;
    pUtil->GetEnemyAirRings(rings);
    for (const auto& ring : rings)
        for (const XPOS& h : ring.second)
            tblEnDmg(h.x, h.y) += 1;
    myTable<bool> soft, standard;
    pData->BuildSoftProhibitedTbl(soft, pData->player->color);
    pUtil->FillInvasionProhibitedTbl(soft, nullptr);
    for (aiPlan* p : plans) {
        bool acted = true;
        for (int pass = 0; acted && pass < 16; ++pass) {
            acted = false;
            pData->BuildStdProhibitedTbl(standard, pData->player->color);
            pUtil->FillInvasionProhibitedTbl(standard, nullptr);
            aiMobileManager mobiles(map, standard, soft);
            mobiles.RemanMobileGroups(p, 0.0);
            report("Mobile groups remaned");
            // Groups are cleaned up before the transports are listed, so that the list is taken
            // from what remains.
            pMyForces->RemoveDegenerateGroups();
            myList<aiMyMobileGroup*> transports;
            p->GetMyGroups(transports);
            for (aiMyMobileGroup* m : transports)
                for (int n = 0; n < 16; ++n) {
                    // This loop owns the maneuver and frees the whole chain with DeleteChain after
                    // execution.
                    aiMove* move = m->GetManeuver(standard, soft, tblEnDmg);
                    if (!move)
                        break;
                    report("Executing...");
                    const int before = pExecutor->IssuedCount();
                    pExecutor->Execute(m->GetManeuverUnits(), move);
                    report("Executed");
                    DeleteChain(move);
                    report("Cleared");
                    // A maneuver that issued nothing leaves the position as it was, so asking
                    // again could return the same one.
                    if (pExecutor->IssuedCount() == before)
                        break;
                    acted = true;
                    // The issued commands may have changed which hexes are taken, so the next
                    // maneuver needs a fresh table.
                    pData->BuildStdProhibitedTbl(standard, pData->player->color);
                    pUtil->FillInvasionProhibitedTbl(standard, nullptr);
                }
            report("Transports Acted");
            p->SeparateMobileGroups();
            report("Units Dropped");
        }
        report("Transports Finished");
        p->JoinGroups(soft, nullptr, true);
    }
}

// Moves planes twice, before and after bombing. The active planes are collected only after the
// first transfers.
void XAI::AirManeuvers()
{
    aiPlaneController planes(pData);
    if (!planes.HasPlanes())
        return;
    planes.EstimateDanger(pEnForces);
    planes.EstimateDesirability();
    myList<std::pair<aiMyPlane*, const XCountry*>> transfers;
    planes.FlyToBestPlaces(transfers, true);
    pExecutor->TransferPlanes(transfers);
    myList<aiMyUnit*> active;
    planes.GetActivePlanes(active);
    myVector<aiMyUnit*> flyers;
    ListToVector(flyers, active);
    myList<aiEnUnit*> enemyList;
    pEnForces->GetUnits(enemyList);
    myVector<aiEnUnit*> enemies;
    ListToVector(enemies, enemyList);
    for (const aiPlan* p : pManager->Plans()) {
        const int hp = p->GetEnHoldersTotalHP();
        myList<aiEnUnit*> holders;
        p->GetEnHolders(holders);
        // The fewer hit points hold the country, the more each holder is worth: 4 give a bonus of
        // 3, 5 give 2 after truncation, and 13 or more give 0. The test for 1 also avoids dividing
        // by zero.
        for (aiEnUnit* e : holders)
            e->nValueBonus = hp >= 1 ? static_cast<int>(12.0 / hp) : 0;
    }
    if (flyers.size() > 0) {
        myVector<bool> all(enemies.size());
        for (int i = 0; i < all.size(); ++i)
            all[i] = true;
        aiFireOptimizer optimizer(flyers, enemies, all);
        std::unique_ptr<aiFire> fire(optimizer.GetBestFire(new aiMove(flyers)));
        pExecutor->BombByPlanes(flyers, fire.get());
        // Planes that were given a target are marked before the second round of transfers is
        // planned.
        for (int i = 0; i < flyers.size() && i < fire->vecTargets.size(); ++i)
            if (fire->vecTargets[i])
                planes.MarkActedPlane(flyers[i]);
    }
    // Both estimates are made again because transfers and bombing have changed the situation they
    // were based on.
    planes.EstimateDanger(pEnForces);
    planes.EstimateDesirability();
    transfers.clear();
    planes.FlyToBestPlaces(transfers, false);
    pExecutor->TransferPlanes(transfers);
    for (aiEnUnit* e : enemyList)
        e->nValueBonus = 0;
}

} // namespace Windows
