/*
 * Keeps the account of one target country: what both sides have assigned to it, and from that its
 * priorities, support needs and the worth of sending something there. The constructor fixes
 * holders, priorities and zone weight, and the Add, Remove and Spend methods keep the force sums
 * in step with the lists. Usability runs from a table of turns through the least turns to each of
 * two zones, turned into efficiencies, weighed by the zone weight, blended by the chance of a
 * transport and multiplied by the priority. The plan frees its resources and virtual units but not
 * the real units.
 */
#include "game/ai2/ai2Plan.h"

#include <algorithm>

#include "Shared/Elements/QVAssert.h"
#include "game/ai2/ai2Precalculator.h"
#include "game/ai2/ai2Resource.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2Util.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

const double dTransK = 0.4;

double GetProbabilityOfTransporting(double x)
{
    return x < 1.0 ? x / 2.0 : 0.0;
}

namespace {

int CostOf(const XUnit* u)
{
    return u && u->m_info ? u->m_info->cost : 0;
}

bool InList(const myList<int>& ids, unsigned id)
{
    for (int i : ids)
        if (static_cast<unsigned>(i) == id)
            return true;
    return false;
}

} // namespace

// Control compares hit points, mine over the enemy's, with guerrillas counted as infantry for a
// side that must set them up. Both sums start at 1, so an empty country gives a ratio of 1 and
// there is no division by zero; 9 points of mine against none give 10.
ai2Plan::ai2Plan(XCountry* target, XGameData* gd, ai2Util* util, ai2Typer* typer,
                 ai2Precalculator* precalc)
    : pGameData(gd), pUtil(util), pTyper(typer), pPrecalculator(precalc), pTarget(target),
      bMyTotalControl(gd->IsMyTotalControl(target)), bMixedControl(gd->IsMixedControl(target))
{
    EstimateHolders();
    dMyPriority = CalculateMyPriority(false);
    dEnPriority = CalculateEnPriority(false);
    const int g = pTarget->am.amGuerilla;
    const COLOR me = gd->player->color, them = gd->opponent->color;
    const int infaHP = pTyper->GetHP(UK_INFA);
    double G = 1.0, K = 1.0;
    for (const XUnit* u : pPrecalculator->GetEnHolders(pTarget))
        G += u->hp_left;
    if (pTarget->isMustSetupGuerilla(them))
        G += static_cast<double>(infaHP) * g;
    for (const XUnit* u : pPrecalculator->GetMyHolders(pTarget))
        K += u->hp_left;
    if (pTarget->isMustSetupGuerilla(me))
        K += static_cast<double>(infaHP) * g;
    dControl = GetMTransform(K / G);
    // The weight is the share of the second zone in GetEfficiencyOf; the first zone gets the rest.
    if (bMyTotalControl)
        dZoneWeight = 0.75;
    else if (gd->IsEnemyTotalControl(pTarget))
        dZoneWeight = 0.25;
    else
        dZoneWeight = dControl;
}

ai2Plan::~ai2Plan()
{
    for (ai2Resource* r : lstMyResources)
        delete r;
    for (ai2Resource* r : lstEnResources)
        delete r;
    for (ai2MyVirtualUnit* v : lstMyVUnits)
        delete v;
}

// Adds up what the holders cost, plus 1.3 times the guerrilla strength for the side the country is
// expected to stand with, plus 1 for a capital. A unit costing 3 and a guerrilla strength of 2
// give 0.0001 + 3 + 2.6. The small base keeps the ratios in the support needs defined.
void ai2Plan::EstimateHolders()
{
    const int g = pTarget->am.amGuerilla;
    const COLOR me = pGameData->player->color, them = pGameData->opponent->color;
    dEstEnHolders = 0.0001;
    for (const XUnit* u : pPrecalculator->GetEnHolders(pTarget))
        dEstEnHolders += CostOf(u);
    if (pGameData->IsDisclosedEnemy(pTarget) || pTarget->WasAttackedBy(me))
        dEstEnHolders += 1.3 * g;
    if (pTarget->colCapitalColor == them)
        dEstEnHolders += 1;
    dEstMyHolders = 0.0001;
    for (const XUnit* u : pPrecalculator->GetMyHolders(pTarget))
        dEstMyHolders += CostOf(u);
    if (pGameData->IsAlly(pTarget) || pTarget->WasAttackedBy(them))
        dEstMyHolders += 1.3 * g;
    if (pTarget->colCapitalColor == me)
        dEstMyHolders += 1;
}

unsigned ai2Plan::GetID() const
{
    return pTarget->nID;
}

double ai2Plan::GetPriority(COLOR c) const
{
    return c == pGameData->player->color ? dMyPriority : dEnPriority;
}

// Real units count at their cost and planned ones at the value of their kind. Unspent resources
// have no kind and are left out.
double ai2Plan::GetEstMyForces(AI_UNIT_KIND kind) const
{
    double sum = 0.0001;
    for (const XUnit* u : lstMyUnits)
        if (pTyper->GetKind(u->GetType()) == kind)
            sum += CostOf(u);
    for (const ai2MyVirtualUnit* v : lstMyVUnits)
        if (v->kind == kind)
            sum += pTyper->GetValue(kind);
    return sum;
}

// With contribution 2 and revenue 4, a disclosed country under either side's total control earns 3
// + 6 = 9, and an undisclosed one that nobody fully controls earns 4.
double ai2Plan::Earnings(bool disclosed) const
{
    const XCountry* c = pTarget;
    const double C = c->am.amContribution, R = c->am.amTotalRevenue;
    const bool held = pGameData->IsMyTotalControl(c) || pGameData->IsEnemyTotalControl(c);
    return (disclosed || c->isDisclosed() ? 1.5 * C : 0.0) + (held ? 1.5 * R : R);
}

double ai2Plan::Floored(double p) const
{
    if (p <= 1.0)
        p = 1.0;
    const unsigned id = pTarget->nID;
    if ((InList(pGameData->player->victory_list, id) ||
         InList(pGameData->opponent->victory_list, id)) && p < 15.0)
        p = 15.0;
    return p;
}

// A country not yet attacked costs its guerrilla strength g, and a virgin one (2 - P) * g, which
// falls as the enemy's secret alliance gets likelier: P of 0.25 and g of 2 take off 3.5. A virgin
// hidden ally returns before the floor is applied, so its priority stays close to zero even on a
// victory list.
double ai2Plan::CalculateMyPriority(bool disclosed) const
{
    const XCountry* c = pTarget;
    if (!disclosed && pGameData->IsHiddenAlly(c) && c->isVirgin())
        return 1e-11;
    const double P = pUtil->GetProbabilityToBeEnSecretAlly(c);
    const double C = c->am.amContribution, g = c->am.amGuerilla;
    double p = Earnings(disclosed);
    if (!c->WasAttacked())
        p -= c->isVirgin() ? (2.0 - P) * g : g;
    if (!c->isDisclosed())
        p += 1.5 * P * C;
    return Floored(p);
}

// Unlike my priority, this has no hidden-ally case and no secret-ally chance, so a virgin country
// costs the full 2 * g.
double ai2Plan::CalculateEnPriority(bool disclosed) const
{
    const XCountry* c = pTarget;
    const double g = c->am.amGuerilla;
    double p = Earnings(disclosed);
    if (!c->WasAttacked())
        p -= c->isVirgin() ? 2.0 * g : g;
    return Floored(p);
}

// The kept transport gains were computed with the old priority and must go with it.
void ai2Plan::TargetWillBeDisclosed()
{
    mapVTransportGain.clear();
    dMyPriority = CalculateMyPriority(true);
    dEnPriority = CalculateEnPriority(true);
    dZoneWeight = 0.75;
}

// Need as a function of the force ratio q. Below lo it is 1, or under mixed control falls from 2
// at no force to 1 at lo; up to hi it falls evenly to 0.3, then shrinks as 1 / q. The pieces meet
// at lo and hi. With lo 2 and hi 2.5, q of 2.25 gives 0.65 and q of 5 gives 0.15.
double ai2Plan::SupportShape(double A, double D, double lo, double hi) const
{
    const double q = A / D;
    if (q < lo)
        return bMixedControl ? 2.0 - q / lo : 1.0;
    if (q < hi)
        return 1.0 - (1.0 - 0.3) * (q - lo) / (hi - lo);
    return 0.3 * hi / q;
}

// Weighs my forces A against the larger of the enemy's forces and holders, D. Before any attack
// the guerrillas join my side if the country is my ally; otherwise m of them go to the enemy and
// the rest to me. m is taken before they are added, so it reflects the forces alone.
double ai2Plan::GetMySupportNeed() const
{
    const double g = pTarget->am.amGuerilla;
    double A = dEstMyForces;
    double D = dEstEnForces > dEstEnHolders ? dEstEnForces : dEstEnHolders;
    const double m = GetMTransform(A / D);
    if (!pTarget->WasAttacked()) {
        if (pTarget->isAlly(pGameData->player->color)) {
            A += g;
        } else {
            D += m * g;
            A += (1.0 - m) * g;
        }
    }
    if (D < 1.0)
        return 0.0;
    // The superiority asked for shrinks as the opposition grows: D of 10 gives k = 1.25 and a
    // range of 2.25 to 2.75, D of 50 gives k = 0.5 and 1.5 to 2.
    const double k = 1.0 / (0.5 + 0.03 * D);
    double lo = k + 1.0, hi = k + 1.5;
    // Under my total control parity is enough, and the need drops to 0.3 almost at once beyond it.
    if (bMyTotalControl) {
        lo = 1.0;
        hi = 1.01;
    }
    return SupportShape(A, D, lo, hi);
}

// The same reckoning with the sides exchanged. m still comes from my strength over the enemy's, so
// its share of the guerrillas still goes to the enemy, who is A here.
double ai2Plan::GetEnSupportNeed() const
{
    const double g = pTarget->am.amGuerilla;
    double A = dEstEnForces;
    double D = dEstMyForces > dEstMyHolders ? dEstMyForces : dEstMyHolders;
    const double m = GetMTransform(D / A);
    if (!pTarget->WasAttacked() && !pTarget->isAlly(pGameData->player->color)) {
        A += m * g;
        D += (1.0 - m) * g;
    }
    if (D < 1.0)
        return 0.0;
    const double k = 1.0 / (0.5 + 0.03 * D);
    return SupportShape(A, D, k + 1.0, k + 1.5);
}

double ai2Plan::GetSupportNeed(COLOR c) const
{
    return c == pGameData->player->color ? GetMySupportNeed() : GetEnSupportNeed();
}

const myList<XPOS>& ai2Plan::Get1LstTo(AI_UNIT_KIND kind, bool mine) const
{
    return pPrecalculator->Get1LstTo(pTarget, pTyper->GetMaxWR(kind), mine);
}

const myList<XPOS>& ai2Plan::Get2LstTo(AI_UNIT_KIND kind, bool mine) const
{
    return pPrecalculator->Get2LstTo(pTarget, pTyper->GetMaxWR(kind), mine);
}

void ai2Plan::ForgetZoneCells()
{
    for (auto& byWhich : aZoneHalves)
        for (auto& bySide : byWhich)
            for (const ai2ZoneHalves*& z : bySide)
                z = nullptr;
}

// The fewest turns to any zone hex that counts, or 1000 if none is nearer. When the zone's kept
// cells are regular and the table has the map's size, the table answers for the whole set at once;
// otherwise the zone's hexes are walked one by one.
double ai2Plan::LeastTurns(int which, AI_UNIT_KIND kind, bool mine,
                           const ai2TurnTable& turns) const
{
    const XLogicMap* map = pGameData->logic_map;
    const int tw = turns.width(), th = turns.height();
    double t = 1000.0;
    static_assert(ZONE_LEVELS == ai2Precalculator::RANGE_LEVELS, "one zone a range level");
    const int range = pTyper->GetMaxWR(kind);
    const int level = range < 0 ? 0 : (range >= ZONE_LEVELS ? ZONE_LEVELS - 1 : range);
    // A reference to the kept pointer, so the assignment below fills the memo for this zone, side
    // and range level. Ranges past the last level share it.
    const ai2ZoneHalves*& kept = aZoneHalves[which == 1 ? 0 : 1][mine ? 1 : 0][level];
    if (!kept)
        kept = &pPrecalculator->HalvesOf(pTarget, which, range, mine);
    const ai2ZoneHalves& z = *kept;
    if (z.regular && tw == map->GetWidth() && th == map->GetHeight()) {
        if (tw > 0 && th > 0)
            t = turns.LeastOfSet(z.cells, z.edge, z.between, t);
        return t;
    }
    const myList<XPOS>& zone = which == 1 ? Get1LstTo(kind, mine) : Get2LstTo(kind, mine);
    const myTable<unsigned>& limited =
        mine ? pPrecalculator->GetMyLimitedTbl() : pPrecalculator->GetEnLimitedTbl();
    const int id = static_cast<int>(pTarget->nID);
    for (const XPOS& p : zone) {
        if (p.x >= tw || p.y >= th)
            continue;
        // Only a nearer hex needs the look-ups of the limited table.
        const double v = turns(p.x, p.y);
        if (v >= t)
            continue;
        // A hex marked in the limited table still counts if it lies in the target country itself.
        if (p.x >= limited.width() || p.y >= limited.height() || limited(p.x, p.y) == 0 ||
            map->GetTerritory(p) == id)
            t = v;
    }
    return t;
}

// Despite the name, e1 and e2 are efficiencies, not turns. They are left unweighted, so they stay
// valid when the zone weight changes.
ai2Plan::ZoneTurns ai2Plan::GetZoneTurns(AI_UNIT_KIND kind, bool mine,
                                         const ai2TurnTable& turns) const
{
    ZoneTurns z;
    z.e1 = _GetEfficiency(LeastTurns(1, kind, mine, turns));
    z.e2 = _GetEfficiency(LeastTurns(2, kind, mine, turns));
    return z;
}

double ai2Plan::GetEfficiencyOf(const ZoneTurns& z) const
{
    return z.e1 * (1.0 - dZoneWeight) + z.e2 * dZoneWeight;
}

double ai2Plan::GetEfficiencyOf(AI_UNIT_KIND kind, bool mine, const ai2TurnTable& turns) const
{
    return GetEfficiencyOf(GetZoneTurns(kind, mine, turns));
}

const ai2TurnTable& ai2Plan::TurnsOf(const XUnit* unit, bool transports) const
{
    return pPrecalculator->GetTblTurnsToGet(unit, transports);
}

double ai2Plan::GetEfficiency(const XUnit* unit, bool transports) const
{
    return GetEfficiencyOf(pTyper->GetKind(unit->GetType()), !pGameData->IsEnemy(unit),
                           TurnsOf(unit, transports));
}

// p is the chance of being carried. Priority 10, 0.2 alone, 0.6 with transports and p of 0.25 give
// 10 * (0.15 + 0.15) = 3.
double ai2Plan::Usability(double priority, double withTransports, double alone, double p) const
{
    return priority * ((1.0 - p) * alone + p * withTransports);
}

double ai2Plan::GetUsability(const XUnit* unit) const
{
    const AI_UNIT_KIND kind = pTyper->GetKind(unit->GetType());
    const bool mine = !pGameData->IsEnemy(unit);
    return GetUsability(unit, GetZoneTurns(kind, mine, TurnsOf(unit, true)),
                        GetZoneTurns(kind, mine, TurnsOf(unit, false)));
}

// A unit that cannot move is valued as if alone and one already aboard as surely carried. For the
// rest the chance grows with cost and carried efficiency, then drops to 0: at efficiency 0.5 a
// cost of 3 gives 0.4 * 3 * 0.5 = 0.6 and a chance of 0.3, while a cost of 5 reaches 1 and gives
// none.
double ai2Plan::GetUsability(const XUnit* unit, const ZoneTurns& withT,
                             const ZoneTurns& alone) const
{
    const double Et = GetEfficiencyOf(withT);
    const double Es = GetEfficiencyOf(alone);
    double p = 0.0;
    if (!unit->m_info || unit->m_info->mp == 0)
        p = 0.0;
    else if (unit->IsInside())
        p = 1.0;
    else
        p = GetProbabilityOfTransporting(dTransK * CostOf(unit) * Et);
    return Usability(GetPriority(unit->GetColor()), Et, Es, p);
}

bool ai2Plan::Counts(const ai2Resource* r) const
{
    return r->nTurn != -1 || (r->pCountry && r->pCountry->nID == pTarget->nID);
}

const ai2TurnTable& ai2Plan::TurnsOf(const ai2Resource* r, bool transports) const
{
    return r->colOwner == pGameData->player->color
               ? pPrecalculator->GetTblMyTurnsToGet(r->pCountry, transports)
               : pPrecalculator->GetTblEnTurnsToGet(r->pCountry, transports);
}

// Money has no kind yet, so it is valued as a tank starting from its country. The test comes first
// so that no table is asked for a resource that counts for nothing.
double ai2Plan::GetUsability(const ai2Resource* r) const
{
    if (!Counts(r))
        return 0.0;
    const bool mine = r->colOwner == pGameData->player->color;
    return GetUsability(r, GetZoneTurns(UK_TANK, mine, TurnsOf(r, true)),
                        GetZoneTurns(UK_TANK, mine, TurnsOf(r, false)));
}

double ai2Plan::GetUsability(const ai2Resource* r, const ZoneTurns& withT,
                             const ZoneTurns& alone) const
{
    if (!Counts(r))
        return 0.0;
    const double Et = GetEfficiencyOf(withT);
    const double Es = GetEfficiencyOf(alone);
    const double p = GetProbabilityOfTransporting(dTransK * pTyper->GetValue(UK_TANK) * Et);
    return Usability(GetPriority(r->colOwner), Et, Es, p);
}

double ai2Plan::GetUsability(const ai2MyVirtualUnit* v) const
{
    const double Et = GetEfficiencyOf(v->kind, true, pPrecalculator->GetTblTurnsToGet(v, true));
    const double Es = GetEfficiencyOf(v->kind, true, pPrecalculator->GetTblTurnsToGet(v, false));
    const double p = GetProbabilityOfTransporting(dTransK * pTyper->GetValue(v->kind) * Es);
    // Here p weighs the efficiency without transports.
    return dMyPriority * ((1.0 - p) * Et + p * Es);
}

// The id lists run parallel to the unit lists, so both must be extended together. Only my own
// units affect the kept transport gains.
void ai2Plan::Add(XUnit* unit)
{
    if (unit->GetColor() == pGameData->player->color) {
        mapVTransportGain.clear();
        lstMyUnits.push_back(unit);
        vecMyUnitIDs.push_back(static_cast<unsigned>(unit->GetID()));
        dEstMyForces += CostOf(unit);
    } else {
        lstEnUnits.push_back(unit);
        vecEnUnitIDs.push_back(static_cast<unsigned>(unit->GetID()));
        dEstEnForces += CostOf(unit);
    }
}

// Each resource weighs 1 in the forces, which is why SpendResources can take off n for n of them.
void ai2Plan::Add(ai2Resource* r)
{
    if (r->colOwner == pGameData->player->color) {
        lstMyResources.push_back(r);
        dEstMyForces += 1;
    } else {
        lstEnResources.push_back(r);
        dEstEnForces += 1;
    }
}

void ai2Plan::Add(ai2MyVirtualUnit* v)
{
    lstMyVUnits.push_back(v);
    dEstMyForces += pTyper->GetValue(v->kind);
}

// The unit must be in this plan. Its force value and guaranteed usability go with it, so a later
// Add starts without the latter.
void ai2Plan::Remove(ai2MyVirtualUnit* v)
{
    for (auto it = lstMyVUnits.begin(); it != lstMyVUnits.end(); ++it)
        if (*it == v) {
            lstMyVUnits.erase(it);
            dEstMyForces -= pTyper->GetValue(v->kind);
            mapVAbsUsability.erase(v->nID);
            return;
        }
    QV_ASSERT(0);
}

int ai2Plan::GetMyResources(const XCountry* country, int turn, AI2_MONEY_PHASE phase) const
{
    int n = 0;
    for (const ai2Resource* r : lstMyResources)
        if (r->pCountry && country && r->pCountry->nID == country->nID &&
            r->nMoneyPhase == phase && r->nTurn <= turn)
            ++n;
    return n;
}

// The caller must ask for no more than GetMyResources reports for the same country, turn and
// phase: the forces are reduced by n at the start, whether or not that many are found.
void ai2Plan::SpendResources(ai2MyVirtualUnit& forUnit, int n, const XCountry* country, int turn,
                             AI2_MONEY_PHASE phase)
{
    dEstMyForces -= n;
    for (auto it = lstMyResources.begin(); it != lstMyResources.end() && n > 0;) {
        ai2Resource* r = *it;
        if (r->pCountry && country && r->pCountry->nID == country->nID &&
            r->nMoneyPhase == phase && r->nTurn <= turn) {
            // The turn has to be read before the resource is freed.
            forUnit.CountSpent(r->nTurn);
            delete r;
            it = lstMyResources.erase(it);
            --n;
        } else {
            ++it;
        }
    }
    const int nSpending = n;
    QV_ASSERT(nSpending == 0);
}

void ai2Plan::GetMyVUnits(myList<ai2MyVirtualUnit*>& out, AI2_MONEY_PHASE phase) const
{
    for (ai2MyVirtualUnit* v : lstMyVUnits)
        if (phase == MPH_ALL || v->phase == phase)
            out.push_back(v);
}

void ai2Plan::RemoveMyVUnits(AI2_MONEY_PHASE phase)
{
    for (auto it = lstMyVUnits.begin(); it != lstMyVUnits.end();) {
        ai2MyVirtualUnit* v = *it;
        if (phase == MPH_ALL || v->phase == phase) {
            // The kind and id are read here while the unit still exists.
            dEstMyForces -= pTyper->GetValue(v->kind);
            mapVAbsUsability.erase(v->nID);
            delete v;
            it = lstMyVUnits.erase(it);
        } else {
            ++it;
        }
    }
}

// Kinds without weapon range do not count as combat units. A unit qualifies if it spent money of
// at least one turn from 0 up to the given one; of equally usable units the first in the list is
// kept.
double ai2Plan::GetLeastUsableVCmbUnit(ai2MyVirtualUnit*& out, const XCountry* country, int turn,
                                       AI2_MONEY_PHASE phase) const
{
    out = nullptr;
    double least = 10000.0;
    for (ai2MyVirtualUnit* v : lstMyVUnits) {
        if (pTyper->GetMaxWR(v->kind) == 0 || !v->pCountry || !country ||
            v->pCountry->nID != country->nID || v->phase != phase)
            continue;
        bool paid = false;
        for (int i = 0; i <= turn && i < ai2MyVirtualUnit::SPENT_TURNS; ++i)
            paid = paid || v->aSpent[i] != 0;
        if (!paid)
            continue;
        const double u = GetGuaranteedAbsUsability(v);
        if (u < least) {
            least = u;
            out = v;
        }
    }
    return least;
}

} // namespace Windows
