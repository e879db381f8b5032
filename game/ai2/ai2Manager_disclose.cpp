// Which hidden allies to disclose this turn, by trial planning on plans that
// are thrown away.
#include "game/ai2/ai2Manager.h"

#include <cstdio>

#include "game/ai/aiReport.h"
#include "game/ai2/ai2Plan.h"
#include "game/ai2/ai2Precalculator.h"
#include "game/ai2/ai2Resource.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XScenario.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

void ReportId(const char* format, unsigned id)
{
    char text[128];
    std::snprintf(text, sizeof text, format, id);
    report(text);
}

// Countries match by nID and not by pointer, as in the choice and removal of candidates below.
bool Contains(const myList<XCountry*>& list, const XCountry* c)
{
    for (const XCountry* e : list)
        if (e->nID == c->nID)
            return true;
    return false;
}

// Deletes only what is still in the list. A distribution removes the resources its plans received,
// so those stay alive for the plans that hold them.
void FreeAll(myList<ai2Resource*>& resources)
{
    for (ai2Resource* r : resources)
        delete r;
    resources.clear();
}

} // namespace

// The trials of one choice read tables that stay as they are meanwhile. A
// scope opened inside another leaves the memo to the outer one.
ai2Manager::TrialMemoScope::TrialMemoScope(const ai2Manager& m) : m(m), bOwner(!m.bTrialMemo)
{
    // bOwner was read from this flag before it is set here, so it is true only in the scope that
    // switched the memo on.
    m.bTrialMemo = true;
}

ai2Manager::TrialMemoScope::~TrialMemoScope()
{
    if (!bOwner)
        return;
    m.bTrialMemo = false;
    // The keys name a plan and a unit, or a plan, an owner and a country, but no state of the map.
    // Entries kept longer could answer for tables that have changed.
    m.mapTrialTurns.clear();
}

// Runs one whole distribution as if `disclosed` had been disclosed, without planned purchases, and
// returns the value my side gained. The plans keep what they received, so the caller can read
// their units afterwards.
double ai2Manager::Trial(myList<ai2Plan*>& plans, const myList<XCountry*>& disclosed) const
{
    CreatePlans(plans);
    myList<ai2Resource*> resources;
    GetAllResources(resources, disclosed);
    myList<ai2MyVirtualUnit*> none;
    const double value = PreliminaryDistributeResources(plans, resources, none);
    FreeAll(resources);
    return value;
}

void ai2Manager::GetCountriesToDisclose(myList<XCountry*>& out) const
{
    const XScenario* sc = pGameData->scenario;
    int n = !sc ? 0
                : (pGameData->GetTurnNumber() == 0 ? sc->nFirstDisclosures
                                                   : sc->nFurtherDisclosures);
    if (n < 1)
        return;
    const TrialMemoScope memo(*this);
    myList<XCountry*> safe, urgent, other;
    GetSafeCountriesForDisclosure(safe);
    // Only a safe hidden ally is disclosed: without one no trial can choose.
    if (safe.empty())
        return;
    GetCountriesForUrgentDisclosure(urgent, other, safe);
    // Urgent countries use up the allowance first: with n = 2 and one urgent country, one of the
    // others follows. Each call also removes its choice from the list.
    while (!urgent.empty() && n >= 1) {
        out.push_back(GetMostUsableCountryForDisclosure(urgent));
        --n;
    }
    while (!other.empty() && n >= 1) {
        out.push_back(GetMostUsableCountryForDisclosure(other));
        --n;
    }
}

void ai2Manager::GetSafeCountriesForDisclosure(myList<XCountry*>& safe) const
{
    // After the combat the countries the first pass found safe stay so (as
    // long as they are hidden allies): the sweep's whole distribution would
    // weigh nearly the same forces again.
    const int turn = pGameData->GetTurnNumber();
    if (pGameData->game_phase > GPH_COMBAT && nSafeTurn == turn) {
        for (const unsigned id : vecSafeFirstPass) {
            // Ids were kept, so each country is looked up again; one that is no longer active or
            // no longer a hidden ally drops out.
            XCountry* c = ActiveCountry(static_cast<int>(id));
            if (c && pGameData->IsHiddenAlly(c))
                safe.push_back(c);
        }
        return;
    }
    FindSafeCountriesForDisclosure(safe);
    // In the combat phase itself the result is neither reused nor remembered. The stored turn
    // keeps a later turn from using this list.
    if (pGameData->game_phase < GPH_COMBAT) {
        vecSafeFirstPass.clear();
        for (const XCountry* c : safe)
            vecSafeFirstPass.push_back(c->nID);
        nSafeTurn = turn;
    }
}

void ai2Manager::FindSafeCountriesForDisclosure(myList<XCountry*>& safe) const
{
    // Indexed directly by country id, 1 to 254. A country found safe loses its flag, so it cannot
    // enter the list twice.
    myVector<bool> candidate(255);
    for (int i = 0; i < candidate.size(); ++i)
        candidate[i] = true;
    size_t hidden = 0;
    for (int id = 1; id <= 254; ++id) {
        const XCountry* c = ActiveCountry(id);
        if (c && pGameData->IsHiddenAlly(c))
            ++hidden;
    }
    // Each further sweep counts the newly safe countries as disclosed.
    while (hidden > safe.size()) {
        const size_t before = safe.size();
        SafetySweep(safe, candidate);
        // A sweep that adds nothing ends the search, so there are at most as many sweeps as hidden
        // allies, plus none after the last is found.
        if (safe.size() == before)
            break;
    }
    if (safe.size() < hidden)
        report("There are same Unsafe Countries for Disclosure");
}

void ai2Manager::AddTrialMoney(ai2Plan* plan, bool isCandidate,
                               myList<ai2Resource*>& resources) const
{
    const XCountry* c = plan->GetTarget();
    const COLOR me = pGameData->player->color;
    // A candidate's money carries turn -1 and ready 0 whatever turn it comes from, which the
    // distribution scores apart from ordinary money.
    const int ready = isCandidate ? 0 : 1, turn = isCandidate ? -1 : 0;
    // Disclosure money goes straight into the country's own plan. Bank and revenue go into
    // `resources` instead, where every plan competes for them.
    for (int i = 0; i < c->am.amDisclosure; ++i)
        plan->Add(new ai2Resource(me, c, MPH_DISCLOSE, ready, turn));
    const bool held = pGameData->IsMyTotalControl(c);
    if (held) {
        const int now = GetGamePhase(pGameData->game_phase) == MPH_GUERILLA ? Revenue(c, 0) : 0;
        AddResources(resources, c->nBank + now, me, c, MPH_DEPLOYMENT, ready, turn);
    }
    if (held || c->isVirgin())
        for (int k = 1; k <= 3; ++k)
            AddResources(resources, Revenue(c, k), me, c, MPH_DEPLOYMENT,
                         isCandidate ? ready : k + 1, isCandidate ? turn : k);
}

void ai2Manager::SafetySweep(myList<XCountry*>& safe, myVector<bool>& candidate) const
{
    myList<ai2Resource*> resources;
    GetAllResources(resources, safe);
    ai2PlanList plans;
    CreatePlans(plans);
    for (ai2Plan* p : plans)
        if (pGameData->IsHiddenAlly(p->GetTarget())) {
            // Both steps must come before the distribution, whose estimates decide below which
            // countries are safe.
            p->TargetWillBeDisclosed();
            AddTrialMoney(p, candidate[static_cast<int>(p->GetID())], resources);
        }
    myList<ai2MyVirtualUnit*> none;
    PreliminaryDistributeResources(plans, resources, none);
    FreeAll(resources);
    for (ai2Plan* p : plans) {
        XCountry* c = p->GetTarget();
        if (!pGameData->IsHiddenAlly(c) || !candidate[static_cast<int>(c->nID)])
            continue;
        const double E = p->GetEstEnForces(), M = p->GetEstMyForces(), H = p->GetEstEnHolders();
        // With M = 10, E and H may each reach 15, but one of them must be lower: E = 12 passes
        // with H = 4 and fails with H = 6, while E = 10 passes even with H = 15.
        if (E <= 1.5 * M && (H <= 0.5 * M || E <= M) && H <= 1.5 * M) {
            safe.push_back(c);
            candidate[static_cast<int>(c->nID)] = false;
            ReportId("Country %u is Safe for Disclosure", c->nID);
        }
    }
}

void ai2Manager::GetCountriesForUrgentDisclosure(myList<XCountry*>& urgent,
                                                 myList<XCountry*>& other,
                                                 const myList<XCountry*>& safe) const
{
    ai2PlanList plans;
    // Nothing counts as disclosed here; the enemy units read below are those this distribution
    // gave to each plan.
    Trial(plans, myList<XCountry*>());
    for (const ai2Plan* p : plans) {
        XCountry* c = p->GetTarget();
        if (!pGameData->IsHiddenAlly(c) || !Contains(safe, c))
            continue;
        int threat = 0;
        for (const XUnit* u : p->GetEnUnits()) {
            const ai2TurnTable& turns = pPrecalculator->GetTblTurnsToGet(u, false);
            // One land position within 1.5 turns is enough, and the break counts the unit's hit
            // points once however many positions it can reach.
            for (const XPOS& h : c->lstLand)
                if (h.x < turns.width() && h.y < turns.height() && turns(h.x, h.y) <= 1.5) {
                    threat += u->hp_left;
                    break;
                }
        }
        // Two units of 5 hit points make a threat of 10: guerilla money of 8 makes the country
        // urgent, 10 does not.
        if (c->am.amGuerilla < threat) {
            urgent.push_back(c);
            ReportId("Urgent Disclose of %u needed", c->nID);
        } else {
            other.push_back(c);
        }
    }
}

XCountry* ai2Manager::GetMostUsableCountryForDisclosure(myList<XCountry*>& candidates) const
{
    // Starts below 0 so that a trial worth exactly 0 can still win. On equal values the earlier
    // candidate stays.
    double best = -1.0;
    XCountry* chosen = nullptr;
    // A trial's value is never below 0, so a single country wins untried.
    bool one = true;
    for (const XCountry* c : candidates)
        one = one && c->nID == candidates.front()->nID;
    if (one && !candidates.empty())
        chosen = candidates.front();
    else
        for (XCountry* c : candidates) {
            ai2PlanList plans;
            const double v = Trial(plans, myList<XCountry*>{c});
            if (v > best) {
                best = v;
                chosen = c;
            }
        }
    // Removes every entry with the chosen id from the caller's list, so repeated entries cannot be
    // picked again. An empty list yields null.
    if (chosen)
        candidates.remove_if([&](const XCountry* c) { return c->nID == chosen->nID; });
    return chosen;
}

} // namespace Windows
