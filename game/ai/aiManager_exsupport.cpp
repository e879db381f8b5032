/*
 * Shares out my groups among the plans, the plan of highest priority choosing first. For each plan
 * ExSupportPlans gathers groups, Estimate keeps the useful ones and gives them a tentative duty
 * and turns, and Commit moves them over in order of turns. Groups that were not moved then get
 * their old duty and turns back. Travel turns, prohibited tables and country control are cached in
 * turnsMemo, vecTransfer and vecControl, which must be reset for each plan before anything is
 * gathered or estimated.
 */
#include "game/ai/aiManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/ai/aiMyForces.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiMyMobileGroup.h"
#include "game/ai/aiPlan.h"
#include "game/ai/aiTyper.h"
#include "game/ai/aiUnit.h"
#include "game/ai/aiUtil.h"
#include "game/rules/CellHash.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XScenario.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

// Without theUtil no kind is usable, which switches off the amphibious and naval choices below.
bool Usable(AI_UNIT_KIND kind)
{
    return aiUtil::theUtil && aiUtil::theUtil->IsUnitUsageEnabled(kind);
}

// Higher is better. A priority of 0 or less is divided, so that low efficiency makes it worse as
// well: at efficiency 0.5, priority 10 scores 5 and priority -10 scores -20.
double Score(double priority, AI_DUTY duty, double turns)
{
    const double e = GetFactorOfEfficiency(duty, turns);
    return priority > 0.0 ? e * priority : priority / e;
}

bool GreaterPriority(const aiPlan* a, const aiPlan* b)
{
    return a->GetPriority() > b->GetPriority();
}

bool LessTurnsToTarget(const aiMyGroup* a, const aiMyGroup* b)
{
    return a->dTurns < b->dTurns;
}

// Turns past which a plan of the priority scores no more than kept, the
// score falling with the turns; 0 when none do, 100 (no group is taken
// past it) when none up to it does.
double StayHorizon(double kept, double priority, AI_DUTY duty)
{
    if (Score(priority, duty, 0.0) <= kept)
        return 0.0;
    double within = 0.0;
    double past = 100.0;
    if (Score(priority, duty, past) > kept)
        return past;
    // Halved to a tenth of a turn: any horizon past which it scores no more
    // will do.
    while (past - within > 0.1) {
        // The score at within stays above kept and the one at past does not. Ten halvings bring
        // 100 below 0.1, and returning past errs to the far side, so no turns that would still win
        // are cut off.
        const double mid = 0.5 * (within + past);
        if (Score(priority, duty, mid) <= kept)
            past = mid;
        else
            within = mid;
    }
    return past;
}

// A purchase's land turns wanted given its amphibious turns: past the
// horizon returned, at least drop, it goes amphibious. 0 when no horizon up
// to 100 turns tells that.
double LandHorizon(double amphTurns, double drop)
{
    // For an amphibious efficiency of 0.25 the inverse gives 15 to the power 2/3, about 6.08, so
    // the search starts at 7, where land efficiency is about 0.21, and ends there unless drop is
    // larger.
    const double amph = GetFactorOfEfficiency(DT_AMPH, amphTurns);
    // The efficiency is 1 / (1 + 0.2 t^1.5) by land; from its inverse on.
    const double guess = amph > 0.0 && amph < 1.0 ? std::pow((1.0 / amph - 1.0) / 0.2, 2.0 / 3.0) : 0.0;
    // The guess only saves steps; the answer rests on GetFactorOfEfficiency itself. The 0 returned
    // after 100 makes TurnsOver work without a horizon.
    for (double h = std::max(drop, std::floor(guess) + 1.0); h <= 100.0; h += 1.0)
        if (GetFactorOfEfficiency(DT_LAND, h) < amph)
            return h;
    return 0.0;
}

} // namespace

// Without a scenario nothing may be disclosed. Turn 0 has its own allowance, and later turns share
// the other.
int aiManager::DisclosureAllowance() const
{
    if (!pData->scenario)
        return 0;
    return pData->GetTurnNumber() == 0 ? pData->scenario->nFirstDisclosures : pData->scenario->nFurtherDisclosures;
}

// Land groups come only from the supporters within depth, the target itself included, while
// amphibious and naval ones are asked for without a country. Guerilla groups are asked for in the
// target country alone.
void aiManager::GatherCandidates(myList<aiMyGroup*>& out, const aiPlan* plan, int depth, AI_TASK task) const
{
    const XCountry* c = plan->GetTarget();
    pMyForces->GetGroups(out, false, c, nullptr, task, VG_GUERILLA, DT_ANY);
    // After the combat, real groups that work for a plan stay with it.
    const bool free = bMoneyOnly;
    myList<const XCountry*> supporters;
    GetSupporters(supporters, c, depth, true);
    for (const XCountry* s : supporters)
        pMyForces->GetGroups(out, free, s, nullptr, task, VG_NONE, DT_LAND);
    pMyForces->GetGroups(out, free, nullptr, nullptr, task, VG_NONE, DT_AMPH);
    pMyForces->GetGroups(out, free, nullptr, nullptr, task, VG_NONE, DT_NAVAL);
    pMyForces->GetGroups(out, false, nullptr, nullptr, task, VG_HIDDEN_ALLY, DT_ANY);
    pMyForces->GetGroups(out, false, nullptr, nullptr, task, VG_OWN, DT_ANY);
}

namespace {

// What TurnsOver's answer depends on besides the tables: the group's
// kind, duty, home and purchases, its units and their state.
void TurnsKey(std::vector<int>& key, const aiMyGroup* g, const XCountry* target)
{
    key.push_back(target ? static_cast<int>(target->nID) : -1);
    key.push_back(static_cast<int>(g->GetVirtualType()));
    key.push_back(static_cast<int>(g->GetDuty()));
    key.push_back(g->pHome ? static_cast<int>(g->pHome->nID) : -1);
    auto unit = [&key](const aiMyUnit* u) {
        const XPOS p = u->GetPos();
        // A member without a unit is keyed by -1 in place of an id, so its position, movement and
        // value must tell it apart.
        key.insert(key.end(), {u->GetUnit() ? static_cast<int>(u->GetUnit()->GetID()) : -1, p.x, p.y,
                               u->GetMP(100), u->GetValue(), static_cast<int>(u->GetAbility())});
    };
    const auto* mobile = dynamic_cast<const aiMyMobileGroup*>(g);
    key.push_back(mobile ? 1 : 0);
    if (mobile && mobile->GetTransport())
        unit(mobile->GetTransport());
    if (g->GetVirtualType() != VG_NONE) {
        // The static cast relies on every group whose type is not VG_NONE being an
        // aiMyVirtualGroup.
        const auto* v = static_cast<const aiMyVirtualGroup*>(g);
        key.push_back(static_cast<int>(v->lstPurchases.size()));
        if (!v->lstPurchases.empty())
            key.insert(key.end(), {static_cast<int>(v->lstPurchases.front().kind), v->lstPurchases.front().pos.x,
                                   v->lstPurchases.front().pos.y});
    }
    // The count goes before the members, so that lists of different length cannot run together
    // into the same key.
    key.push_back(static_cast<int>(g->lstMembers.size()));
    for (const aiMyUnit* u : g->lstMembers)
        unit(u);
}

} // namespace

double aiManager::TurnsOver(aiMyGroup* g, const XCountry* target, const myTable<bool>& soft, const myTable<bool>& to,
                            double horizon) const
{
    std::vector<int>& key = vecTurnsKey;
    key.clear();
    key.push_back(turnsMemo.TableId(soft));
    key.push_back(turnsMemo.TableId(to));
    // A negative id from TableId means the table cannot be part of a key; the turns are then
    // worked out each time and not stored.
    const bool keep = key[0] >= 0 && key[1] >= 0;
    if (keep) {
        TurnsKey(key, g, target);
        // Turns are never negative: -h keeps "past the horizon h".
        if (const double* known = turnsMemo.Find(key)) {
            if (*known >= 0.0)
                return *known;
            // A stored -20 says the turns exceed 20, which settles a question with horizon 15 but
            // not one with 30 or with none; those are worked out again.
            if (horizon > 0.0 && horizon <= -*known)
                return AI_UNREACHED;
        }
    }
    const double turns = TurnsOverUnkept(g, target, soft, to, horizon);
    // Turns within the horizon, or asked without one, are stored as they are and then answer any
    // later horizon.
    if (keep)
        turnsMemo.Keep(key, horizon > 0.0 && turns > horizon ? -horizon : turns);
    return turns;
}

double aiManager::TurnsOverUnkept(aiMyGroup* g, const XCountry* target, const myTable<bool>& soft,
                                  const myTable<bool>& to, double horizon) const
{
    myVector<bool>& visited = vecVisited;
    if (visited.size() != AI_COUNTRY_SLOTS)
        visited.resize(AI_COUNTRY_SLOTS);
    else
        for (int id = 0; id < AI_COUNTRY_SLOTS; ++id)
            visited[id] = false;
    // The target and the countries the members stand on stay open; FillTransferProhibitedTbl gets
    // them as visited.
    if (target && target->nID < AI_COUNTRY_SLOTS)
        visited[static_cast<int>(target->nID)] = true;
    for (const aiMyUnit* u : g->lstMembers) {
        const int id = pData->logic_map->GetTerritory(u->GetPos());
        if (id >= 0 && id < AI_COUNTRY_SLOTS)
            visited[id] = true;
    }
    // Tables are told apart by the address of soft, not its contents. ExSupportPlans refills the
    // same static table for each plan, so it must null these pointers first or a stale table would
    // match.
    auto same = [&](const TransferTable& k) {
        if (k.soft != &soft)
            return false;
        for (int id = 0; id < AI_COUNTRY_SLOTS; ++id)
            if ((k.open[static_cast<size_t>(id)] != 0) != visited[id])
                return false;
        return true;
    };
    for (const TransferTable& k : vecTransfer)
        if (same(k))
            return g->GetTurnsWithin(to, k.table, horizon);
    // A few kept: a plan's purchases share one, its real groups a few.
    const size_t MAX_TRANSFER = 4;
    // The list grows to four entries, then slots 0, 1, 2, 3 are overwritten in turn. The new entry
    // is added before the reference below is taken, as growth could move the elements.
    if (vecTransfer.size() < MAX_TRANSFER) {
        vecTransfer.emplace_back();
        nNextTransfer = vecTransfer.size() - 1;
    }
    TransferTable& k = vecTransfer[nNextTransfer];
    nNextTransfer = (nNextTransfer + 1) % MAX_TRANSFER;
    k.soft = &soft;
    k.open.resize(AI_COUNTRY_SLOTS);
    for (int id = 0; id < AI_COUNTRY_SLOTS; ++id)
        k.open[static_cast<size_t>(id)] = visited[id] ? 1 : 0;
    // Works on a copy, since soft must stay unchanged for groups with other open countries.
    CopyCells(k.table, soft);
    if (aiUtil::theUtil)
        aiUtil::theUtil->FillTransferProhibitedTbl(k.table, visited, &vecControl);
    return g->GetTurnsWithin(to, k.table, horizon);
}

// Expects g to be amphibious with its amphibious turns in dTurns. Naval duty is set before asking
// because the turns depend on the duty, and it is kept only when strictly more efficient;
// otherwise duty and turns end as they began.
void aiManager::ReviewNaval(aiMyGroup* g, const aiPlan* plan, const myTable<bool>& soft, const myTable<bool>& to)
{
    const AI_DUTY old = g->duty;
    g->duty = DT_NAVAL;
    const double tN = TurnsOver(g, plan->GetTarget(), soft, to);
    if (GetFactorOfEfficiency(DT_NAVAL, tN) <= GetFactorOfEfficiency(DT_AMPH, g->dTurns))
        g->duty = old;
    else
        g->dTurns = tN;
}

// False when g is no candidate of the plan; else its new duty and turns
// are set, the old ones kept as the previous ones.
bool aiManager::Estimate(aiMyGroup* g, aiPlan* p, bool limited, const myTable<bool>& soft, const myTable<bool>& to)
{
    const XCountry* c = p->GetTarget();
    const bool isVirtual = g->GetVirtualType() != VG_NONE;
    // A virtual group that already has purchases is not moved. Its home must be virgin, mine or
    // the target itself.
    if (isVirtual) {
        if (!static_cast<aiMyVirtualGroup*>(g)->lstPurchases.empty())
            return false;
        if (!(g->pHome && (g->pHome->isVirgin() || IsMine(g->pHome))) && !AreSameID(g->pHome, c))
            return false;
    }
    // A group made up wholly of UK_TOWR serves only the country that is its home.
    if (g->GetValueOf(UK_TOWR) == g->GetValue() && !AreSameID(g->pHome, c))
        return false;
    if (limited && !isVirtual && g->GetDuty() == DT_NAVAL && p->GetEstEnNavalForces() == 0.0)
        return false;
    aiPlan* q = g->GetPlan();
    // The group already works for a plan, so it needs a reason to leave. If p needs no support, it
    // is taken only when it shares enemies with p and none with q.
    if (q) {
        if (g->GetValueOf(UK_LTRN) != g->GetValue() && g->HasEnemies() && !p->HasCommonEnemies(g))
            return false;
        if (g->GetTask() == TSK_MOBILE)
            return false;
        if (!p->IsSupportNeeded(false) && (q->HasCommonEnemies(g) || !p->HasCommonEnemies(g)))
            return false;
        if (!q->GetTarget() || IsMine(q->GetTarget()))
            return false;
    }
    // Past 100 turns a group is dropped, and in a limited pass all but real
    // land groups past the limit; a group that stays with its plan past
    // some turns is dropped past them, from none at all. Its turns are
    // wanted only within the least of those.
    const double limit = pData->logic_map->GetWidth() * 0.015625 * 9.0;
    // When p is its own plan this always holds, so a group already in p passes only if its new
    // score beats the present one.
    const bool stays = q && (q->HasCommonEnemies(g) || !p->HasCommonEnemies(g));
    const double kept = stays ? Score(q->GetPriority(), g->GetDuty(), g->dTurns) : 0.0;
    // Gives the turns past which a duty is not worth having. On a map 128 wide the limit is 18, so
    // a limited amphibious purchase is asked for no more than 18 turns, or fewer if staying wins
    // sooner.
    auto dropPast = [&](AI_DUTY d, bool byLimit) {
        double h = 100.0;
        if (byLimit)
            h = std::min(h, limit);
        if (stays)
            h = std::min(h, StayHorizon(kept, p->GetPriority(), d));
        return h;
    };
    double t;
    AI_DUTY duty = g->GetDuty();
    if (!isVirtual) {
        // Real land groups are exempt from the limit in a limited pass, here as in the final test
        // below.
        const double horizon = dropPast(duty, limited && duty != DT_LAND);
        if (horizon == 0.0)
            return false;
        t = g->GetValueOf(UK_TOWR) > 0 ? 0.0 : TurnsOver(g, c, soft, to, horizon);
    } else {
        // Both duties are tried by setting them on the group itself, so the old one must be put
        // back before prevDuty is saved.
        const AI_DUTY old = g->duty;
        const bool amph = Usable(UK_AMPH);
        // A horizon of 0 asks for every turn: the least above it instead.
        const double tiny = 1e-6;
        const double dropA = std::max(dropPast(DT_AMPH, limited), tiny);
        const double dropL = dropPast(DT_LAND, limited);
        // Neither duty could win at any number of turns, so the costly searches are skipped.
        if (dropL == 0.0 && (!amph || dropA == tiny))
            return false;
        double tA = AI_UNREACHED;
        if (amph) {
            g->duty = DT_AMPH;
            tA = TurnsOver(g, c, soft, to, dropA);
        }
        // Amphibious within its horizon: the land turns past which it goes
        // amphibious; else past the land horizon either duty is dropped.
        const double hL = amph && tA <= dropA ? LandHorizon(tA, std::max(dropL, tiny)) : std::max(dropL, tiny);
        g->duty = DT_LAND;
        const double tL = TurnsOver(g, c, soft, to, hL);
        // Amphibious past its horizon but maybe the better: asked in full.
        if (amph && tA > dropA && tL <= hL &&
            GetFactorOfEfficiency(DT_AMPH, dropA) > GetFactorOfEfficiency(DT_LAND, tL)) {
            g->duty = DT_AMPH;
            tA = TurnsOver(g, c, soft, to);
        }
        g->duty = old;
        duty = DT_LAND;
        t = tL;
        // On equal efficiency land is kept.
        if (amph && GetFactorOfEfficiency(DT_AMPH, tA) > GetFactorOfEfficiency(DT_LAND, tL)) {
            duty = DT_AMPH;
            t = tA;
        }
    }
    if (t > 100.0)
        return false;
    if (limited && t > limit && !(!isVirtual && g->GetDuty() == DT_LAND))
        return false;
    if (stays && kept >= Score(p->GetPriority(), duty, t))
        return false;
    // ExSupportPlans puts these saved values back after the commits; Commit overwrites them for a
    // group it moves, so that its new ones survive.
    g->prevDuty = g->duty;
    g->duty = duty;
    g->dPrevTurns = g->dTurns;
    g->dTurns = t;
    return true;
}

bool aiManager::Commit(aiMyGroup* g, aiPlan* p, bool limited, const myTable<bool>& soft, const myTable<bool>& to)
{
    bool counts = false;
    // A hidden ally group outside any plan that holds the full disclosure value of its home uses
    // up one disclosure.
    if (!g->GetPlan() && g->GetVirtualType() == VG_HIDDEN_ALLY && g->pHome &&
        g->GetValue() == g->pHome->am.amDisclosure) {
        if (nDisclosuresPlanned == DisclosureAllowance())
            return false;
        counts = true;
    }
    // The review may turn the group naval, so it has to come before the tests that depend on duty.
    const bool isVirtual = g->GetVirtualType() != VG_NONE;
    if (g->GetDuty() == DT_AMPH && isVirtual && Usable(UK_DSTR) && p->IsNavalSupportNeeded(false))
        ReviewNaval(g, p, soft, to);
    if (limited && ((g->GetDuty() != DT_NAVAL && !p->IsLandSupportNeeded(false)) ||
                    (g->GetDuty() == DT_NAVAL && !p->IsNavalSupportNeeded(false))))
        return false;
    // Such a purchase must at least even the forces unless it shares enemies with p and, if taken
    // from another plan, faces no others. With 12 enemy against 7 of mine, a group of 4 is refused
    // and one of 5 goes.
    if (g->GetDuty() == DT_AMPH && isVirtual &&
        (!p->HasCommonEnemies(g) || (g->GetPlan() && HasGroupOtherEnemies(g, p))) &&
        p->GetEstEnForces() > p->GetEstMyForces(true) + g->GetValue())
        return false;
    if (g->GetDuty() == DT_AMPH && (g->GetVirtualType() == VG_HIDDEN_ALLY || g->GetVirtualType() == VG_GUERILLA)) {
        const int amph = aiTyper::theTyper ? aiTyper::theTyper->GetValue(UK_AMPH) : 0;
        // Rounds down to whole units of UK_AMPH: with a unit value of 4, a group of 10 is
        // separated at 8 and one of 3 is refused.
        const int n = amph > 0 ? amph * (g->GetValue() / amph) : 0;
        if (n == 0)
            return false;
        if (n < g->GetValue())
            pMyForces->SeparateGroup(static_cast<aiMyVirtualGroup*>(g), n);
    }
    // Counted only after the last refusal, so a group turned down does not use up the allowance.
    if (counts)
        ++nDisclosuresPlanned;
    if (g->GetPlan())
        g->GetPlan()->Remove(g);
    p->Add(g);
    // Makes the new duty and turns the saved ones too, so the restore in ExSupportPlans leaves
    // them in place.
    g->dPrevTurns = g->dTurns;
    g->prevDuty = g->duty;
    return true;
}

void aiManager::ExSupportPlans(const myList<aiPlan*>& plans, int depth, bool limited, bool allTargets, AI_TASK task)
{
    static myTable<bool> tblIsMySoftProhibited;
    static myTable<bool> tblIsTo;
    // Sorts a copy, so the caller's plan order stays. Priorities are updated first, as the sort
    // reads them; equal ones keep their order.
    std::vector<aiPlan*> order(plans.begin(), plans.end());
    for (aiPlan* p : order)
        p->UpdatePriority();
    std::stable_sort(order.begin(), order.end(), GreaterPriority);
    for (aiPlan* p : order) {
        const XCountry* c = p->GetTarget();
        // A country under my control is still supported while it has guerillas.
        if (!c || (!allTargets && p->IsTargetSuspiciousVirgin()) ||
            (pData->IsMyTerritoryControl(c) && c->am.amGuerilla <= 0))
            continue;
        // Nothing below moves a unit or changes the phase: one check a plan.
        turnsMemo.Refresh(pData);
        for (TransferTable& k : vecTransfer)
            k.soft = nullptr;
        // Has to precede GatherCandidates, whose search for supporters already asks IsMine.
        vecControl.assign(AI_COUNTRY_SLOTS, -1);
        myList<aiMyGroup*> gathered;
        GatherCandidates(gathered, p, depth, task);
        pData->BuildVerySoftProhibitedTbl(tblIsMySoftProhibited, pData->player->color);
        if (aiUtil::theUtil)
            aiUtil::theUtil->FillInvasionProhibitedTbl(tblIsMySoftProhibited, c);
        // Built last, from the soft table with the invasion closures already in it.
        p->BuildToTbl(tblIsTo, tblIsMySoftProhibited);
        const myList<aiMyGroup*> own = p->lstMyGroups;
        // Amphibious purchases the plan already holds get the chance to turn naval while it lacks
        // naval support.
        for (aiMyGroup* g : own)
            if (g->GetDuty() == DT_AMPH && g->GetVirtualType() != VG_NONE && Usable(UK_DSTR) &&
                p->IsNavalSupportNeeded(false))
                ReviewNaval(g, p, tblIsMySoftProhibited, tblIsTo);
        std::vector<aiMyGroup*> candidates;
        for (aiMyGroup* g : gathered)
            if (Estimate(g, p, limited, tblIsMySoftProhibited, tblIsTo))
                candidates.push_back(g);
        // Handicaps for the sort only: a land purchase at 5 turns counts as 8 and falls behind a
        // real land group at 7, while an amphibious purchase at 5 counts as 108.
        for (aiMyGroup* g : candidates) {
            if (g->GetVirtualType() != VG_NONE)
                g->dTurns = g->dTurns * 1.2 + 2.0;
            if (g->GetDuty() == DT_AMPH)
                g->dTurns += 100.0;
        }
        std::stable_sort(candidates.begin(), candidates.end(), LessTurnsToTarget);
        // Undone in reverse order, the 100 first: 108 becomes 8, then 6 * 0.8333 gives back 5.
        // Commit needs the plain turns, as ReviewNaval compares them.
        for (aiMyGroup* g : candidates) {
            if (g->GetDuty() == DT_AMPH)
                g->dTurns -= 100.0;
            if (g->GetVirtualType() != VG_NONE)
                g->dTurns = (g->dTurns - 2.0) * 0.8333333333333334;
        }
        for (aiMyGroup* g : candidates) {
            // Each commit can meet the need, so a limited pass asks again before the next group.
            if (limited && !p->IsSupportNeeded(false))
                break;
            Commit(g, p, limited, tblIsMySoftProhibited, tblIsTo);
        }
        // Groups not committed return to their former duty and turns, so the next plan judges them
        // by their real state.
        for (aiMyGroup* g : candidates) {
            g->dTurns = g->dPrevTurns;
            g->duty = g->prevDuty;
        }
    }
    // Emptied so that IsMine asks the game again once the pass is over.
    vecControl.clear();
}

} // namespace Windows
