// Purchases placed by how well they reach the target zones: tanks and heavy
// bots with this and the next turns' money, and the surplus of this turn.
#include "game/ai2/ai2Purchaser.h"

#include "game/ai2/ai2Plan.h"
#include "game/ai2/ai2Precalculator.h"
#include "game/ai2/ai2TransportEstimator.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2Util.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"

namespace Windows {

struct ai2Purchaser::Reach {
    const myTable<int>* own = nullptr;
    const myTable<int>* land = nullptr;
    const myTable<int>* sea = nullptr;
    std::pair<uint64_t, uint64_t> closed;
};

namespace {

// Fills kept by one purchaser (16 KB each on 64 x 64, 64 KB on 128 x 128).
const size_t kReachFillsKept = 96;

} // namespace

void ai2Purchaser::ScheduleDistantPurchases(const myList<ai2Plan*>& plans, AI_UNIT_KIND kind,
                                            int first, int end)
{
    for (int t = first; t < end; ++t)
        for (int f = MPH_GUERILLA; f <= MPH_DISCLOSE; ++f)
            for (ai2Plan* plan : plans)
                for (auto& [id, budget] : CountMoney(plan, static_cast<AI2_MONEY_PHASE>(f), t)) {
                    int n = budget.second;
                    ScheduleDistantPurchases(n, plan, budget.first, kind, t,
                                             static_cast<AI2_MONEY_PHASE>(f), true);
                }
}

void ai2Purchaser::ScheduleSurplusPurchases(const myList<ai2Plan*>& plans, AI_UNIT_KIND kind)
{
    for (AI2_MONEY_PHASE f : {MPH_GUERILLA, MPH_DISCLOSE})
        for (ai2Plan* plan : plans)
            for (auto& [id, budget] : CountMoney(plan, f)) {
                int n = budget.second;
                ScheduleDistantPurchases(n, plan, budget.first, kind, 0, f, false);
            }
}

void ai2Purchaser::BuildReach(Reach& r, const myList<XPOS>& zone, AI_UNIT_KIND kind,
                              const std::vector<int>& read)
{
    const UNIT_ABILITY ua = pTyper->GetAbility(kind);
    const int Mk = pTyper->GetMP(kind), MN = pTyper->GetMP(UK_NTRN);
    const int seaCost = MN > 0 ? Mk * 10 / MN + 1 : IMPASSABLE_COST;
    r.own = &ReachFill(zone, ua, Mk, IMPASSABLE_COST, r.closed, read);
    // Without transports the score reads only the unit's own way.
    if (!bUseTransports)
        return;
    r.land = &ReachFill(zone, pTyper->GetAbility(UK_LTRN), pTyper->GetMP(UK_LTRN), IMPASSABLE_COST,
                        r.closed, read);
    r.sea = &ReachFill(zone, ua, Mk, seaCost, r.closed, read);
}

const myTable<int>& ai2Purchaser::ReachFill(const myList<XPOS>& zone, UNIT_ABILITY ua, int mp,
                                            int seaCost,
                                            const std::pair<uint64_t, uint64_t>& closed,
                                            const std::vector<int>& read)
{
    ai2Digest digest = SearchDigest(ua, mp, seaCost, zone);
    digest.Add(closed);
    const auto key = digest.Get();
    // A hex more than the last turn of worth away scores 0, as an unreached
    // one does: a step search need not go past it. Hops count their budget
    // by turns, so they search the whole map.
    const bool hops = ua == UA_HOP || ua == UA_HOP2;
    const int budget = mp > 0 && !hops ? static_cast<int>(dMaxTurns) * mp : IMPASSABLE_COST;
    auto found = mapReachFills.find(key);
    if (found != mapReachFills.end() && Settled(found->second, read))
        return found->second.table;
    // The search stops once the cells read are settled; a kept fill that
    // stopped short of them is searched again for these.
    KeptFill& kept = found != mapReachFills.end() ? found->second : mapReachFills[key];
    kept.whole = pGameData->logic_map->GetNearestAreas(kept.table, ua, zone, mp, budget, true,
                                                       tblIsMySoftProhibited, seaCost, read);
    return kept.table;
}

// A stopped fill holds the whole fill's cost wherever it wrote one; a cell
// it left unwritten may lie beyond where it stopped.
bool ai2Purchaser::Settled(const KeptFill& kept, const std::vector<int>& read)
{
    if (kept.whole)
        return true;
    const int width = kept.table.width(), cells = width * kept.table.height();
    for (int c : read)
        if (c >= 0 && c < cells && kept.table(c % width, c / width) >= IMPASSABLE_COST)
            return false;
    return true;
}

double ai2Purchaser::Score(const Reach& r, const XPOS& h, AI_UNIT_KIND kind) const
{
    const double Mk = pTyper->GetMP(kind), ML = pTyper->GetMP(UK_LTRN);
    const double e = _GetEfficiency((*r.own)(h.x, h.y) / Mk);
    if (!bUseTransports)
        return e;
    const double byLand = ML > 0 ? _GetEfficiency((*r.land)(h.x, h.y) / ML) : 0.0;
    const double bySea = _GetEfficiency((*r.sea)(h.x, h.y) / Mk);
    const double u = byLand > bySea ? byLand : bySea;
    const double p = GetProbabilityOfTransporting(pTyper->GetValue(kind) * u);
    return (1.0 - p) * e + p * u;
}

const std::vector<double>& ai2Purchaser::DistantScores(const ai2Plan* plan, const XCountry* c,
                                                       AI_UNIT_KIND kind)
{
    const auto key = std::make_tuple(plan->GetID(), c->nID, static_cast<int>(kind));
    auto found = mapDistantScores.find(key);
    if (found != mapDistantScores.end())
        return found->second;
    BuildProhibited(plan->GetTarget(), c);
    // Fills are handed out by reference below, so the bound is kept here.
    if (mapReachFills.size() + 6 > kReachFillsKept)
        mapReachFills.clear();
    Reach first, second;
    ai2Digest closed;
    closed.AddTable(&tblIsMySoftProhibited);
    first.closed = second.closed = closed.Get();
    // The scores read the fills at c's land alone.
    std::vector<int> read;
    read.reserve(c->lstLand.size());
    const int width = pGameData->logic_map->GetWidth();
    for (const XPOS& h : c->lstLand)
        read.push_back(h.x + h.y * width);
    BuildReach(first, plan->Get1LstTo(kind, true), kind, read);
    BuildReach(second, plan->Get2LstTo(kind, true), kind, read);
    const double w = plan->GetZoneWeight();
    std::vector<double>& scores = mapDistantScores[key];
    scores.reserve(c->lstLand.size());
    for (const XPOS& h : c->lstLand)
        scores.push_back(w * Score(first, h, kind) + (1.0 - w) * Score(second, h, kind));
    return scores;
}

void ai2Purchaser::ScheduleDistantPurchases(int& n, ai2Plan* plan, const XCountry* c,
                                            AI_UNIT_KIND kind, int turn, AI2_MONEY_PHASE phase,
                                            bool tankCap)
{
    // The tables change nothing, so a budget too small skips them.
    if (n < pTyper->GetValue(kind) || pTyper->GetMP(kind) == 0)
        return;
    const std::vector<double>& scores = DistantScores(plan, c, kind);
    for (;;) {
        if (n < pTyper->GetValue(kind))
            return;
        if (tankCap && kind == UK_TANK && static_cast<int>(plan->GetEstMyForces()) > 14 &&
            plan->GetEstMyForces() < GetMTransform(plan->GetEstMyForces() / plan->GetEstEnForces()) *
                                         3 * plan->GetEstMyForces(UK_TANK))
            return;
        double best = 0.0;
        XPOS at = NO_XPOS;
        size_t i = 0;
        for (const XPOS& h : c->lstLand) {
            const double score = scores[i++];
            if (!IsFree(h) || !CanStand(kind, h))
                continue;
            if (score > best) {
                best = score;
                at = h;
            }
        }
        if (at == NO_XPOS)
            return;
        Place(kind, at, plan, c, phase, turn, n);
    }
}

} // namespace Windows
