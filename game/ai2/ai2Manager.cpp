/*
 * Runs the management pass and owns the plans it yields. Proceed saves from the old plans only
 * which unit served which country, frees them, refreshes the precalculator and makes new plans.
 * Money and units then go through disclosure, border cover, distribution, purchases and, when
 * switched on, transports. The stages share the plan list and tblVUnits, the table of hexes
 * promised to planned units, so their order matters. The plans outlive the pass, to be read until
 * the next one replaces them.
 */
#include "game/ai2/ai2Manager.h"

#include <cstdio>
#include <string>

#include "game/ai/aiReport.h"
#include "game/ai2/ai2Plan.h"
#include "game/ai2/ai2Precalculator.h"
#include "game/ai2/ai2Purchaser.h"
#include "game/ai2/ai2Resource.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2Util.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnit.h"

namespace Windows {

// This list owns its plans, unlike a plain myList of pointers such as lstPlans, which FreePlans
// has to empty.
ai2PlanList::~ai2PlanList()
{
    for (ai2Plan* p : *this)
        delete p;
}

// The map must be loaded by now, since the busy-hex table takes its size here. The four pointers
// are borrowed: the destructor frees only the plans.
ai2Manager::ai2Manager(XGameData* gd, ai2Util* util, ai2Typer* typer, ai2Precalculator* precalc)
    : pGameData(gd), pUtil(util), pTyper(typer), pPrecalculator(precalc),
      tblVUnits(gd->logic_map->GetWidth(), gd->logic_map->GetHeight())
{
    tblVUnits.fill(nullptr);
}

ai2Manager::~ai2Manager()
{
    FreePlans();
}

void ai2Manager::FreePlans()
{
    for (ai2Plan* p : lstPlans)
        delete p;
    lstPlans.clear();
    // The table holds bare pointers, so it is emptied along with the plans; otherwise hexes would
    // stay promised on behalf of plans that are gone.
    tblVUnits.fill(nullptr);
}

void ai2Manager::Forget()
{
    FreePlans();
    mapUnitPlanID.clear();
    // The list of safe countries itself is left alone; only its turn stamp goes back to the
    // initial -1.
    nSafeTurn = -1;
    vecTransportsGiven.clear();
    nTransportsGivenTurn = -1;
}

XCountry* ai2Manager::ActiveCountry(int id) const
{
    // Null covers both an absent and a disabled country, so callers need a single check.
    XCountry* c = pGameData->GetCountry(id);
    return c && c->bDisabled != 1 ? c : nullptr;
}

void ai2Manager::CreatePlans(myList<ai2Plan*>& plans) const
{
    // The plans are appended and belong to the caller.
    for (int id = 1; id <= 254; ++id)
        if (XCountry* c = ActiveCountry(id))
            plans.push_back(new ai2Plan(c, pGameData, pUtil, pTyper, pPrecalculator));
}

void ai2Manager::Remember()
{
    // Only the plans of the last pass count; units that died or served no
    // plan are forgotten. Units of the last pass may be gone: only ids are
    // read.
    mapUnitPlanID.clear();
    // A unit listed by several plans ends up with the last of them in list order.
    for (const ai2Plan* p : lstPlans)
        for (unsigned id : p->GetMyUnitIDs())
            if (pGameData->GetUnit(id))
                mapUnitPlanID[id] = p->GetID();
}

unsigned ai2Manager::GetRememberedPlan(const XUnit* unit) const
{
    auto it = mapUnitPlanID.find(static_cast<unsigned>(unit->GetID()));
    // 0 can stand for no plan because plan ids are country ids, which start at 1.
    return it == mapUnitPlanID.end() ? 0u : it->second;
}

void ai2Manager::ReleasePlanTables()
{
    // The plans themselves stay, so the next pass can still read their unit ids.
    for (ai2Plan* p : lstPlans)
        p->ReleaseTables();
}

void ai2Manager::Proceed()
{
    // Must come before FreePlans, since it reads the plans about to be deleted.
    Remember();
    FreePlans();
    pPrecalculator->ForgetVirtualUnits();

    const myList<XCountry*> none;
    pPrecalculator->PrecalculateBestGuerillaPosesForCountries();
    pPrecalculator->PrecalculateTargetsForCountries();
    // Built with no country disclosed at first; built again below once the choice is made.
    pPrecalculator->BuildTblsLimitedCountries(none);
    pPrecalculator->PrecalculateTurnsForCountries();
    pPrecalculator->PrecalculateTurnsForUnits();
    pPrecalculator->PrecalculateMyTurnsBetweenBases();
    pPrecalculator->PrecalculateBomdersPotentialTargets();

    CreatePlans(lstPlans);

    // The zone turns the trials find serve the distribution below as long
    // as the limited countries stay as they were.
    const TrialMemoScope memo(*this);
    // Copies, so that they still hold the old state after the rebuild and can be compared with the
    // new one.
    const myTable<unsigned> myLimited = pPrecalculator->GetMyLimitedTbl();
    const myTable<unsigned> enLimited = pPrecalculator->GetEnLimitedTbl();
    myList<XCountry*> disclose;
    GetCountriesToDisclose(disclose);
    pPrecalculator->BuildTblsLimitedCountries(disclose);
    for (ai2Plan* p : lstPlans)
        p->ForgetZoneCells();
    // One differing table is enough to drop the kept turns, as they were found under the old
    // limits.
    if (!ai2SameTable(myLimited, pPrecalculator->GetMyLimitedTbl()) ||
        !ai2SameTable(enLimited, pPrecalculator->GetEnLimitedTbl()))
        mapTrialTurns.clear();
    myList<ai2Resource*> resources;
    GetAllResources(resources, disclose);
    pPrecalculator->PrecalculatePossibleBorderViolationsTbl(disclose);

    ai2Purchaser purchaser(pGameData, tblVUnits, pUtil, pTyper, pPrecalculator);
    myList<ai2MyVirtualUnit*> cover;
    myList<ai2Resource*> left, spent;
    purchaser.CoverBorders(cover, left, spent, resources);
    // Border cover splits the resources in two: the spent ones end here, the rest go on to the
    // distribution.
    for (ai2Resource* r : spent)
        delete r;
    pPrecalculator->PrecalculateTurnsForVUnits(cover);
    PreliminaryDistributeResources(lstPlans, left, cover);
    bTrialMemo = false;
    mapTrialTurns.clear();
    report("PreliminaryDistributeResources Is Done");
    // The distribution took the items it handed out off both lists, so what remains belongs to no
    // plan and is freed here.
    for (ai2Resource* r : left)
        delete r;
    for (ai2MyVirtualUnit* v : cover) {
        // Before the delete, because the unit's position is read and its pointer compared with the
        // table's entry.
        ForgetHex(v);
        delete v;
    }

    purchaser.ScheduleGuerillaTowersPurchases(lstPlans);
    purchaser.ScheduleCombatPurchases(lstPlans, UK_INFA);
    // Collected after the infantry purchases, so the enemy fire is worked out with those units
    // included, before the promotion and the later purchases.
    myList<ai2MyVirtualUnit*> planned;
    GetMyVUnits(planned);
    pPrecalculator->PrecalculateEnemyFire(planned);
    purchaser.PromoteBotsToTanksWhenNeeded(lstPlans);
    purchaser.ScheduleCombatPurchases(lstPlans, UK_MORT);
    purchaser.ScheduleCombatPurchases(lstPlans, UK_ARTI);
    purchaser.ScheduleDistantPurchases(lstPlans, UK_TANK, 0, 1);
    purchaser.ScheduleDistantPurchases(lstPlans, UK_STEP, 0, 1);
    purchaser.ScheduleSurplusPurchases(lstPlans, UK_TANK);
    purchaser.ScheduleSurplusPurchases(lstPlans, UK_INFA);
    purchaser.ScheduleDistantPurchases(lstPlans, UK_TANK, 1, 4);
    purchaser.ScheduleDistantPurchases(lstPlans, UK_STEP, 1, 4);
    report("Scheduling Purchases Is Done");

    for (ai2Plan* p : lstPlans)
        p->BuildTblsMPsToTarget();
    for (ai2Plan* p : lstPlans)
        p->UpdateTransportAcceptance();
    if (bUseTransports) {
        // Emptied first, or the units gathered for the enemy fire would be listed twice.
        planned.clear();
        GetMyVUnits(planned);
        pPrecalculator->PrecalculateTurnsForVUnits(planned);
        pPrecalculator->PrecalculateMPsForMyTransports();
        pPrecalculator->PrecalculateMPsToLoadForMyUnits();
        for (ai2Plan* p : lstPlans)
            p->UpdateGuaranteedAbsUsabilityWithoutTransports();
        DistributeTransports();
        report("Distributing Transports Is Done");
        // Twelve calls, from turn 0's guerilla phase to turn 3's disclosure. The cast relies on
        // the three phases being numbered 0 to 2 in a row; MPH_ALL is left out.
        for (int turn = 0; turn <= 3; ++turn)
            for (int phase = MPH_GUERILLA; phase <= MPH_DISCLOSE; ++phase)
                DistributeNewTransports(turn, static_cast<AI2_MONEY_PHASE>(phase));
        report("Distributing New Transports Is Done");
    }
    for (ai2Plan* p : lstPlans)
        p->UpdateInvasionPermission();
    ShowInfo();
}

void ai2Manager::GetMyVUnits(myList<ai2MyVirtualUnit*>& out) const
{
    for (const ai2Plan* p : lstPlans)
        p->GetMyVUnits(out, MPH_ALL);
}

void ai2Manager::ReleaseBoughtVUnits(AI2_MONEY_PHASE phase)
{
    for (ai2Plan* p : lstPlans) {
        myList<ai2MyVirtualUnit*> bought;
        p->GetMyVUnits(bought, phase);
        // The hexes are released while the units are still in the plan; only then does the plan
        // drop them.
        for (const ai2MyVirtualUnit* v : bought)
            ForgetHex(v);
        p->RemoveMyVUnits(phase);
    }
}

void ai2Manager::ForgetHex(const ai2MyVirtualUnit* v)
{
    // The entry is cleared only if it names this very unit: the hex may be promised to another
    // one, whose claim must stand. A position off the map is passed over.
    const XPOS q = v->pos;
    if (q.x >= 0 && q.y >= 0 && q.x < tblVUnits.width() && q.y < tblVUnits.height() &&
        tblVUnits(q.x, q.y) == v)
        tblVUnits(q.x, q.y) = nullptr;
}

void ai2Manager::ShowInfo() const
{
    if (XGameData::ai_simulation)
        return;
    char text[256];
    for (const ai2Plan* p : lstPlans) {
        const int my = static_cast<int>(p->GetEstMyForces());
        const int en = static_cast<int>(p->GetEstEnForces());
        // The forces are cut to whole numbers first, so 0.6 against 0.9 counts as 0 and 0 and gets
        // the short line.
        if (my + en != 0)
            std::snprintf(text, sizeof text, "C%u(%d-%d) %f : %d vs %d", p->GetID(),
                          static_cast<int>(p->GetMyPriority()), static_cast<int>(p->GetEnPriority()),
                          p->dMyRealization, my, en);
        else
            std::snprintf(text, sizeof text, "C%u(%d-%d) %f", p->GetID(),
                          static_cast<int>(p->GetMyPriority()), static_cast<int>(p->GetEnPriority()),
                          p->dMyRealization);
        report(text);
        COMMAND_DATA shown;
        shown.nCommand = CD_THOUGHTS;
        shown.nExecutor = static_cast<unsigned>(XCountryList::GetCityID(p->GetID()));
        shown.nTarget = 1;
        shown.fParam = 1.0f;
        // Copied through "%s" so that the text is not read as a format, and cut to fit the
        // command's buffer.
        std::snprintf(shown.szText, sizeof shown.szText, "%s", text);
        ai2ExecuteCommand(&shown);
        // The buffer is reused: from here on it holds just the plan id, the label for units of
        // both sides.
        std::snprintf(text, sizeof text, "%u", p->GetID());
        for (XUnit* u : p->GetEnUnits())
            if (!u->IsInside())
                u->ChangeThoughts(text, false);
        for (XUnit* u : p->GetMyUnits())
            if (!u->IsInside())
                u->ChangeThoughts(text, true);
        myList<ai2TransportGroup> groups;
        p->GetMyTransportGroups(groups);
        for (const ai2TransportGroup& g : groups) {
            // Plan 12 with riders 7 and 9 gives "12 : 7 9".
            std::string line = std::to_string(p->GetID()) + " :";
            for (const XUnit* rider : g.lstPassangers)
                line += " " + std::to_string(rider->GetID());
            g.pTransport->ChangeThoughts(line.c_str(), true);
        }
    }
}

} // namespace Windows
