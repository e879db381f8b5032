// Transports in a plan: movement tables to the target, the passengers'
// turns with a transport, the choice of passengers and what a transport adds.
#include "game/ai2/ai2Plan.h"

#include <algorithm>
#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "game/ai2/ai2Precalculator.h"
#include "game/ai2/ai2TransportEstimator.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2Util.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

const double kHalfTurn = 0.5;
// Trials searched a round of a planned transport's passenger choice, the
// most promising by their floors: a candidate past them seldom wins one.
const size_t kSearchesARound = 4;

int MoveOf(const XUnit* u)
{
    return u->m_info ? u->m_info->mp : 0;
}

} // namespace

int ai2Plan::SameReach(AI_UNIT_KIND kind) const
{
    for (int j = 0; j < kind; ++j) {
        const AI_UNIT_KIND other = static_cast<AI_UNIT_KIND>(j);
        if (pTyper->GetMP(other) == pTyper->GetMP(kind) &&
            pTyper->GetAbility(other) == pTyper->GetAbility(kind) &&
            &Get1LstTo(other, true) == &Get1LstTo(kind, true) &&
            &Get2LstTo(other, true) == &Get2LstTo(kind, true))
            return j;
    }
    return -1;
}

void ai2Plan::ReleaseTables()
{
    for (int k = 0; k < AI_UNIT_KIND_COUNT; ++k) {
        tblMPsToTarget[k].resize(0, 0);
        abMPsFilled[k] = false;
        abMPsKeyed[k] = false;
        anMPsSharedWith[k] = 0;
    }
    bMPsBuilt = false;
    mapLeastTrips.clear();
    tblClosedForMPs.resize(0, 0);
    tblClosed.resize(0, 0);
    bClosedBuilt = false;
    mapClosedFrom.clear();
    ForgetZoneCells();
}

void ai2Plan::BuildTblsMPsToTarget()
{
    mapVTransportGain.clear();
    mapLeastTrips.clear();
    pGameData->BuildSoftProhibitedTbl(tblClosedForMPs, pGameData->player->color);
    pUtil->FillMyInvasionProhibitedTbl(tblClosedForMPs, pTarget);
    bMPsBuilt = true;
    for (bool& filled : abMPsFilled)
        filled = false;
    for (int& shared : anMPsSharedWith)
        shared = 0;
}

void ai2Plan::FillTblMPsToTarget(int k) const
{
    XLogicMap* map = pGameData->logic_map;
    const int w = map->GetWidth(), h = map->GetHeight();
    // Work tables: a fill into the last fill's table clears only what it wrote.
    static myTable<int> t1, t2;
    const AI_UNIT_KIND kind = static_cast<AI_UNIT_KIND>(k);
    const int M = pTyper->GetMP(kind);
    myTable<int>& out = tblMPsToTarget[k];
    abMPsFilled[k] = true;
    abMPsKeyed[k] = false;
    if (out.width() != w || out.height() != h)
        out.resize(w, h);
    // A tower goes nowhere: its table stays 0.
    if (M == 0) {
        out.fill(0);
        return;
    }
    const UNIT_ABILITY ua = pTyper->GetAbility(kind);
    const myList<XPOS>& z1 = Get1LstTo(kind, true);
    const myList<XPOS>& z2 = Get2LstTo(kind, true);
    // A kind that moves as an earlier one reads that one's table.
    if (const int j = SameReach(kind); j >= 0) {
        out.resize(0, 0);
        anMPsSharedWith[k] = j + 1;
        GetTblMPsToTarget(static_cast<AI_UNIT_KIND>(j));
        return;
    }
    const myTable<bool>& closed = tblClosedForMPs;
    // Past dMaxTurns a hex has no worth: a cost beyond reads as unreached.
    const int budget = static_cast<int>(dMaxTurns) * M;
    map->GetNearestAreas(t1, ua, z1, M, budget, true, closed, IMPASSABLE_COST);
    map->GetNearestAreas(t2, ua, z2, M, budget, true, closed, IMPASSABLE_COST);
    // The efficiency of each cost within the budget worked out once.
    std::vector<double> byCost(static_cast<size_t>(budget > 0 ? budget : 0) + 1);
    for (size_t c = 0; c < byCost.size(); ++c)
        byCost[c] = _GetEfficiency(static_cast<double>(c) / M);
    auto efficiency = [&](int c) {
        return c >= 0 && c <= budget ? byCost[static_cast<size_t>(c)]
                                     : _GetEfficiency(static_cast<double>(c) / M);
    };
    // Past 15 turns from both zones the efficiency is 0: such a hex costs
    // what no efficiency gives.
    const int far = 15 * M;
    const int never = static_cast<int>(M * _GetTurns(0.0));
    auto worth = [&](int c1, int c2) {
        if (c1 > far && c2 > far)
            return never;
        const double e1 = efficiency(c1);
        const double e2 = efficiency(c2);
        return static_cast<int>(M * _GetTurns(e1 * (1.0 - dZoneWeight) + e2 * dZoneWeight));
    };
    const auto mapSized = [w, h](const myTable<int>& t) { return t.width() == w && t.height() == h; };
    if (w <= 0 || h <= 0 || !mapSized(t1) || !mapSized(t2)) {
        out.fill(0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (map->IsValidXY(x, y))
                    out(x, y) = worth(t1(x, y), t2(x, y));
        return;
    }
    // The three tables are the map's size: their cells read straight, and
    // every cell written (0 between hexes). The bounds and weights are read
    // into locals once: the writes could alias them for the compiler.
    const int *a = &t1(0, 0), *b = &t2(0, 0);
    int* o = &out(0, 0);
    const int farLocal = far, neverLocal = never, budgetLocal = budget;
    const double* costs = byCost.data();
    const double weight = dZoneWeight, rest = 1.0 - weight, moves = M;
    auto near = [&](int c) {
        return c >= 0 && c <= budgetLocal ? costs[c] : _GetEfficiency(static_cast<double>(c) / M);
    };
    for (int y = 0; y < h; ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
        const int *ra = a + row, *rb = b + row;
        int* ro = o + row;
        // Inside the map a hex is valid where x and y are alike odd or even.
        for (int x = 0; x < w; ++x) {
            if (((x ^ y) & 1) != 0) {
                ro[x] = 0;
                continue;
            }
            const int c1 = ra[x], c2 = rb[x];
            ro[x] = c1 > farLocal && c2 > farLocal
                        ? neverLocal
                        : static_cast<int>(moves * _GetTurns(near(c1) * rest + near(c2) * weight));
        }
    }
}

const myTable<int>& ai2Plan::GetTblMPsToTarget(AI_UNIT_KIND kind) const
{
    static const myTable<int> none;
    if (kind < 0 || kind >= AI_UNIT_KIND_COUNT)
        return none;
    if (bMPsBuilt && !abMPsFilled[kind])
        FillTblMPsToTarget(kind);
    const int shared = anMPsSharedWith[kind];
    return tblMPsToTarget[shared > 0 ? shared - 1 : kind];
}

std::pair<uint64_t, uint64_t> ai2Plan::GetTblMPsToTargetKey(AI_UNIT_KIND kind) const
{
    const myTable<int>& t = GetTblMPsToTarget(kind);
    if (kind < 0 || kind >= AI_UNIT_KIND_COUNT)
        return ai2TransportEstimator::ContentKey(t);
    const int shared = anMPsSharedWith[kind];
    const int k = shared > 0 ? shared - 1 : kind;
    if (!abMPsKeyed[k]) {
        aMPsKey[k] = ai2TransportEstimator::ContentKey(t);
        abMPsKeyed[k] = true;
    }
    return aMPsKey[k];
}

myList<double> ai2Plan::GetMyTurnsToTarget(const XUnit* transport,
                                           const myList<XUnit*>& passengers, int giveUpAt) const
{
    myList<const myTable<int>*> targets;
    myList<std::pair<uint64_t, uint64_t>> keys;
    for (const XUnit* p : passengers) {
        const AI_UNIT_KIND kind = pTyper->GetKind(p->GetType());
        targets.push_back(&GetTblMPsToTarget(kind));
        keys.push_back(GetTblMPsToTargetKey(kind));
    }
    myList<double> answers;
    pPrecalculator->GetEstimator().GetTurnsToTargetRealUnits(answers, targets, transport,
                                                             passengers, ClosedOnTheWay(), giveUpAt,
                                                             &keys);
    for (double& a : answers)
        a += kHalfTurn;
    return answers;
}

myList<double> ai2Plan::GetMyTurnsToTarget(const ai2MyVirtualUnit* transport,
                                           const myList<XUnit*>& passengers, XPOS& start,
                                           int giveUpAt) const
{
    myList<const myTable<int>*> targets;
    myList<std::pair<uint64_t, uint64_t>> keys;
    for (const XUnit* p : passengers) {
        const AI_UNIT_KIND kind = pTyper->GetKind(p->GetType());
        targets.push_back(&GetTblMPsToTarget(kind));
        keys.push_back(GetTblMPsToTargetKey(kind));
    }
    const XLogicMap* map = pGameData->logic_map;
    const myTable<bool>& closed = ClosedOnTheWayFrom(transport->pCountry);
    // A work table, as the target fills' (the search reads it by contents):
    // only the cells the last call wrote are cleared.
    static myTable<int> from;
    static std::vector<int> written;
    if (from.width() != map->GetWidth() || from.height() != map->GetHeight()) {
        from.resize(map->GetWidth(), map->GetHeight(), IMPASSABLE_COST);
        written.clear();
    }
    for (int c : written)
        from(c % from.width(), c / from.width()) = IMPASSABLE_COST;
    written.clear();
    const int ready = pTyper->GetMP(transport->kind) * transport->nReadyTurn;
    std::vector<std::pair<int, int>> cells;
    for (const XPOS& p : transport->lstTerritory)
        if (map->IsValidXY(p.x, p.y) && !pGameData->GetUnit(p) &&
            from(p.x, p.y) == IMPASSABLE_COST) {
            from(p.x, p.y) = ready;
            cells.emplace_back(p.x + p.y * from.width(), ready);
            written.push_back(p.x + p.y * from.width());
        }
    myList<double> answers;
    start = pPrecalculator->GetEstimator().GetTurnsToTargetRealUnitsVirtTrans(
        answers, targets, transport->kind, &from, passengers, closed, giveUpAt, &keys,
        ai2TransportEstimator::CellsKey(from.width(), from.height(), cells), &cells);
    for (double& a : answers)
        a += kHalfTurn;
    return answers;
}

const myTable<bool>& ai2Plan::ClosedOnTheWay() const
{
    if (!bClosedBuilt) {
        pGameData->BuildSoftProhibitedTbl(tblClosed, pGameData->player->color);
        pUtil->FillMyInvasionProhibitedTbl(tblClosed, pTarget);
        bClosedBuilt = true;
    }
    return tblClosed;
}

const myTable<bool>& ai2Plan::ClosedOnTheWayFrom(const XCountry* c) const
{
    const unsigned id = c ? c->nID : 0u;
    auto found = mapClosedFrom.find(id);
    if (found != mapClosedFrom.end())
        return found->second;
    myTable<bool>& closed = mapClosedFrom[id];
    pGameData->BuildSoftProhibitedTbl(closed, pGameData->player->color);
    myVector<bool> allowed(255);
    for (int i = 0; i < allowed.size(); ++i)
        allowed[i] = false;
    allowed[static_cast<int>(pTarget->nID)] = true;
    if (c)
        allowed[static_cast<int>(id)] = true;
    pUtil->FillMyInvasionProhibitedTbl(closed, allowed);
    return closed;
}

void ai2Plan::GetMyCombatUnits(myList<XUnit*>& out) const
{
    for (XUnit* u : lstMyUnits)
        if (u->m_info && u->m_info->wd != 0 && !u->IsInside())
            out.push_back(u);
}

void ai2Plan::GetMyCarriableUnits(myList<XUnit*>& out) const
{
    GetMyCombatUnits(out);
    // The same every round of a passenger choice: asked once.
    const double fast = _GetEfficiency(GetGamePhase(pGameData->game_phase) == MPH_GUERILLA ? 1.0 : 2.0);
    out.remove_if([&](const XUnit* u) { return MoveOf(u) == 0 || GetEfficiency(u, false) >= fast; });
}

namespace {

// A candidate's trial in a round of the passenger choice. The best set is
// the first in the units' order with the highest total. Trials are searched
// most promising first, so the best so far rises early and the later
// searches stop sooner; a unit earlier in the order than the best so far
// wins with an equal total too.
struct Trial {
    XUnit* unit;
    size_t order;
    double most;   // the most the trial can add
};

// The best trial of a round so far.
struct Leader {
    XUnit* unit = nullptr;
    size_t order = 0;

    // An equal total wins for a unit earlier in the units' order.
    bool TiedBy(const Trial& t) const { return unit && t.order < order; }
    // The trial leads when its total passes the best (or, tied, equals it).
    void Offer(const Trial& t, bool tie, double total, double& best)
    {
        if (total > best || (tie && total == best)) {
            unit = t.unit;
            order = t.order;
            best = total;
        }
    }
};

void MostPromisingFirst(std::vector<Trial>& trials)
{
    std::stable_sort(trials.begin(), trials.end(),
                     [](const Trial& a, const Trial& b) { return a.most > b.most; });
}

// The total of the trial's usabilities, each with its turns.
template <class Plan>
double TrialValue(const Plan& plan, const myList<XUnit*>& trial, const myList<double>& turns)
{
    double sum = 0.0;
    auto t = turns.begin();
    for (const XUnit* x : trial) {
        if (t == turns.end())
            break;
        sum += plan.GetMyAbsUsability(x, *t++);
    }
    return sum;
}

// At least the trial's total: each usability at the fewest turns it can be
// given, or 0 when less; summed in the same order, so it is never rounded
// below the total.
template <class Plan>
double TrialBound(const Plan& plan, const myList<XUnit*>& trial, double fewestTurns)
{
    // A little above, so that no rounding of the efficiency can pass it.
    const double margin = 1.0 + 1e-9;
    double sum = 0.0;
    for (const XUnit* x : trial) {
        const double most = plan.GetMyAbsUsability(x, fewestTurns) * margin;
        sum += most > 0.0 ? most : 0.0;
    }
    return sum;
}

// The least movement points of a transport moving `mp` a turn from which
// the trial, less `worth` (the new passenger's worth without it), cannot
// beat `best`: every passenger then takes at least k turns and a half.
// 0 when there is none.
// With `tie` set an equal total wins as well, so only a lower one is beaten.
// With `dropped` the new passenger must also be worth no more than `worth`
// at those turns: the caller then drops it as its answer would.
template <class Plan>
int GiveUpAt(const Plan& plan, const myList<XUnit*>& trial, double worth, double best, bool tie,
             int mp, const XUnit* dropped = nullptr)
{
    const int kMostTurns = 64;
    const double margin = 1.0 + 1e-9;
    if (mp <= 0)
        return 0;
    for (int k = 0; k < kMostTurns; ++k) {
        const double most = TrialBound(plan, trial, k + kHalfTurn) - worth;
        if (!(tie ? most < best : most <= best))
            continue;
        // At more turns a usability only nears 0: a negative one is bounded by 0.
        const double mine = dropped ? plan.GetMyAbsUsability(dropped, k + kHalfTurn) * margin : 0.0;
        if (!dropped || (mine > 0.0 ? mine : 0.0) <= worth)
            return k * mp + 1;
    }
    return 0;
}

} // namespace

double ai2Plan::GetBestPassangers(myList<XUnit*>& P, const XUnit* t) const
{
    myList<XUnit*> C;
    GetMyCarriableUnits(C);
    pGameData->GetPassangers(P, const_cast<XUnit*>(t));
    double S = TrialValue(*this, P, GetMyTurnsToTarget(t, P));
    const size_t capacity = t->m_info && t->m_info->capacity > 0 ? t->m_info->capacity : 0;
    // A candidate that could not be worth more carried than it is
    // guaranteed even at the fewest turns a convoy gives it is dropped as
    // its search would drop it.
    TurnsFloor floor;
    floor.transport = pTyper->GetKind(t->GetType());
    floor.fewest = kHalfTurn;
    floor.starts = pPrecalculator->GetStartsOfMPs(t);
    // A passenger aboard that cannot move answers every trial with no
    // turns at all: then only the half turn bounds.
    for (const XUnit* p : P)
        if (MoveOf(p) == 0)
            floor.starts.clear();
    const double margin = 1.0 + 1e-9;
    const int mp = pTyper->GetMP(floor.transport);
    // Searched most promising first (see Trial).
    std::vector<Trial> trials;
    while (P.size() < capacity) {
        trials.clear();
        size_t order = 0;
        for (auto it = C.begin(); it != C.end();) {
            XUnit* u = *it;
            ++order;
            const double least = FewestTurns(floor, pTyper->GetKind(u->GetType()));
            const double most = GetMyAbsUsability(u, least);
            if (most >= 0.0 && most * margin <= GetGuaranteedAbsUsability(u)) {
                it = C.erase(it);
                continue;
            }
            myList<XUnit*> trial = P;
            trial.push_back(u);
            trials.push_back({u, order, TrialBound(*this, trial, least) - GetGuaranteedAbsUsability(u)});
            ++it;
        }
        MostPromisingFirst(trials);
        Leader lead;
        for (const Trial& trialOf : trials) {
            XUnit* u = trialOf.unit;
            const bool tie = lead.TiedBy(trialOf);
            myList<XUnit*> trial = P;
            trial.push_back(u);
            // The search stops where the trial can neither beat the best so
            // far nor leave the candidate worth more than it is guaranteed:
            // no turns, and the candidate is dropped as its answer would drop it.
            const int giveUpAt = GiveUpAt(*this, trial, GetGuaranteedAbsUsability(u), S, tie, mp, u);
            const myList<double> turns = GetMyTurnsToTarget(t, trial, giveUpAt);
            const double mine = turns.size() == trial.size() ? GetMyAbsUsability(u, turns.back()) : 0.0;
            if (turns.empty() || mine <= GetGuaranteedAbsUsability(u)) {
                C.remove(u);
                continue;
            }
            lead.Offer(trialOf, tie, TrialValue(*this, trial, turns) - GetGuaranteedAbsUsability(u), S);
        }
        XUnit* best = lead.unit;
        if (!best)
            break;
        P.push_back(best);
        S += GetGuaranteedAbsUsability(best);
        C.remove(best);
    }
    return S;
}

namespace {

// The most the candidates not chosen can add in `slots` more places: the
// largest of their terms.
double MostOfTheRest(const std::vector<std::pair<const XUnit*, double>>& terms, size_t slots)
{
    std::vector<double> rest;
    for (const auto& [u, term] : terms)
        if (u && term > 0.0)
            rest.push_back(term);
    const size_t n = std::min(slots, rest.size());
    std::partial_sort(rest.begin(), rest.begin() + static_cast<long>(n), rest.end(),
                      [](double a, double b) { return a > b; });
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i)
        sum += rest[i];
    return sum;
}

} // namespace

double ai2Plan::GetBestPassangers(myList<XUnit*>& P, const ai2MyVirtualUnit* v, double beaten,
                                  bool* stopped) const
{
    myList<XUnit*> C;
    GetMyCarriableUnits(C);
    double S = 0.0;
    const size_t capacity = pTyper->GetTransportCapacity(v->kind);
    // The search starts the transport at its ready turn's movement points,
    // so no passenger's answer is below one turn less (plus the half turn).
    const bool bounded = v->nReadyTurn >= 1;
    const double fewest = bounded ? v->nReadyTurn - 1 + kHalfTurn : 0.0;
    // Searched most promising first (see Trial).
    std::vector<Trial> trials;
    // Every passenger of a set waits for the set's slowest trip: its answer
    // is no fewer turns than any member's least trip from the starts gives.
    TurnsFloor floor = FloorOf(v);
    floor.fewest = bounded ? fewest : kHalfTurn;
    double chosen = floor.fewest;
    // Each candidate's most (a later passenger only slows the set).
    std::vector<std::pair<const XUnit*, double>> terms;
    double gain = 0.0, scale = 0.0;
    if (stopped) {
        *stopped = false;
        scale = PassengerTerms(terms, floor);
    }
    while (P.size() < capacity) {
        trials.clear();
        size_t order = 0;
        for (XUnit* u : C) {
            ++order;
            myList<XUnit*> trial = P;
            trial.push_back(u);
            const double least = FewestTurns(floor, pTyper->GetKind(u->GetType()));
            trials.push_back({u, order, TrialBound(*this, trial, least > chosen ? least : chosen) -
                                            GetGuaranteedAbsUsability(u)});
        }
        MostPromisingFirst(trials);
        if (trials.size() > kSearchesARound)
            trials.resize(kSearchesARound);
        Leader lead;
        for (const Trial& t : trials) {
            XUnit* u = t.unit;
            const bool tie = lead.TiedBy(t);
            // A trial that cannot beat the best so far needs no search.
            if (bounded && (tie ? t.most < S : t.most <= S))
                continue;
            myList<XUnit*> trial = P;
            trial.push_back(u);
            // The search stops where the trial can no longer beat it.
            const int giveUpAt = GiveUpAt(*this, trial, GetGuaranteedAbsUsability(u), S, tie,
                                          pTyper->GetMP(v->kind));
            XPOS start = NO_XPOS;
            const myList<double> turns = GetMyTurnsToTarget(v, trial, start, giveUpAt);
            if (turns.empty())
                continue;
            lead.Offer(t, tie, TrialValue(*this, trial, turns) - GetGuaranteedAbsUsability(u), S);
        }
        XUnit* best = lead.unit;
        if (!best)
            break;
        P.push_back(best);
        const double least = FewestTurns(floor, pTyper->GetKind(best->GetType()));
        chosen = least > chosen ? least : chosen;
        S += GetGuaranteedAbsUsability(best);
        C.remove(best);
        if (stopped && P.size() < capacity) {
            gain = S;
            for (const XUnit* p : P)
                gain -= GetGuaranteedAbsUsability(p);
            for (auto& t : terms)
                t.first = t.first == best ? nullptr : t.first;
            if (gain + MostOfTheRest(terms, capacity - P.size()) + 1e-9 * (scale + 1.0) <= beaten) {
                *stopped = true;
                break;
            }
        }
    }
    return S;
}

ai2LeastTrips& ai2Plan::LeastTrips(AI_UNIT_KIND transport, AI_UNIT_KIND passenger) const
{
    const auto key = std::make_pair(static_cast<int>(transport), static_cast<int>(passenger));
    auto found = mapLeastTrips.find(key);
    if (found != mapLeastTrips.end())
        return *found->second;
    const myTable<int>& target = GetTblMPsToTarget(passenger);
    auto trips =
        pPrecalculator->LeastTrips(target, GetTblMPsToTargetKey(passenger), passenger, transport);
    return *mapLeastTrips.emplace(key, std::move(trips)).first->second;
}

double ai2Plan::FewestTurns(TurnsFloor& floor, AI_UNIT_KIND k) const
{
    if (k < 0 || k >= AI_UNIT_KIND_COUNT)
        return floor.fewest;
    if (floor.known[k])
        return floor.of[k];
    floor.known[k] = true;
    floor.of[k] = floor.fewest;
    const int U = pTyper->GetMP(floor.transport);
    if (U <= 0)
        return floor.fewest;
    // Every answer is at least (best - 1) / U turns, and the best arrival
    // costs at least a start's points plus the least trip from there.
    const int64_t least = LeastTrips(floor.transport, k).Least(floor.starts);
    if (least != INT64_MAX && least >= 1) {
        const double turns = static_cast<double>((least - 1) / U) + kHalfTurn;
        if (turns > floor.of[k])
            floor.of[k] = turns;
    }
    return floor.of[k];
}

ai2Plan::TurnsFloor ai2Plan::FloorOf(const ai2MyVirtualUnit* v) const
{
    TurnsFloor floor;
    floor.transport = v->kind;
    floor.fewest = v->nReadyTurn >= 1 ? v->nReadyTurn - 1 + kHalfTurn : kHalfTurn;
    const XLogicMap* map = pGameData->logic_map;
    const int w = map->GetWidth();
    const int spent = pTyper->GetMP(v->kind) * v->nReadyTurn;
    for (const XPOS& p : v->lstTerritory)
        if (map->IsValidXY(p.x, p.y) && !pGameData->GetUnit(p))
            floor.starts.emplace_back(p.x + p.y * w, spent);
    return floor;
}

double ai2Plan::PassengerTerms(std::vector<std::pair<const XUnit*, double>>& terms,
                               TurnsFloor& floor) const
{
    myList<XUnit*> C;
    GetMyCarriableUnits(C);
    const double margin = 1.0 + 1e-9;
    double scale = 0.0;
    for (const XUnit* u : C) {
        const double most = GetMyAbsUsability(u, FewestTurns(floor, pTyper->GetKind(u->GetType())));
        const double kept = GetGuaranteedAbsUsability(u);
        scale += (most > 0.0 ? most : -most) + (kept > 0.0 ? kept : -kept);
        terms.emplace_back(u, (most > 0.0 ? most * margin : 0.0) - kept);
    }
    return scale;
}

double ai2Plan::GetMostTransportUsability(const ai2MyVirtualUnit* v, double& scale) const
{
    TurnsFloor floor = FloorOf(v);
    // Each passenger adds its usability with the transport less what it is
    // guaranteed, and a set holds at most `capacity` of them: the largest
    // such terms bound the gain.
    std::vector<std::pair<const XUnit*, double>> terms;
    scale = PassengerTerms(terms, floor);
    return MostOfTheRest(terms, static_cast<size_t>(pTyper->GetTransportCapacity(v->kind)));
}

template <class Transport>
double ai2Plan::TransportGain(const Transport* transport) const
{
    myList<XUnit*> P;
    double value = GetBestPassangers(P, transport);
    for (const XUnit* p : P)
        value -= GetGuaranteedAbsUsability(p);
    return value;
}

double ai2Plan::GetMyTransportUsability(const XUnit* transport) const
{
    return TransportGain(transport);
}

double ai2Plan::GetMyTransportUsability(const ai2MyVirtualUnit* transport) const
{
    double gain = 0.0;
    GetMyTransportUsabilityAbove(transport, NO_BOUND, gain);
    return gain;
}

bool ai2Plan::GetMyTransportUsabilityAbove(const ai2MyVirtualUnit* transport, double beaten,
                                           double& gain) const
{
    GainKey key(transport->kind, transport->pCountry ? transport->pCountry->nID : 0u,
                transport->nReadyTurn, static_cast<int>(pGameData->game_phase), {});
    std::vector<std::pair<int, int>>& hexes = std::get<4>(key);
    hexes.reserve(transport->lstTerritory.size());
    for (const XPOS& p : transport->lstTerritory)
        hexes.emplace_back(p.x, p.y);
    auto found = mapVTransportGain.find(key);
    if (found != mapVTransportGain.end()) {
        gain = found->second;
        return true;
    }
    myList<XUnit*> P;
    bool stopped = false;
    gain = GetBestPassangers(P, transport, beaten, beaten > NO_BOUND ? &stopped : nullptr);
    if (stopped)
        return false;
    for (const XUnit* p : P)
        gain -= GetGuaranteedAbsUsability(p);
    mapVTransportGain.emplace(std::move(key), gain);
    return true;
}

void ai2Plan::UpdateGuaranteedAbsUsabilityForBestPassangers(const XUnit* transport)
{
    myList<XUnit*> P;
    GetBestPassangers(P, transport);
    const myList<double> turns = GetMyTurnsToTarget(transport, P);
    auto t = turns.begin();
    for (const XUnit* p : P) {
        if (t == turns.end())
            break;
        SetGuaranteedAbsUsability(p, GetMyAbsUsability(p, *t++));
        mapTransportOf[static_cast<unsigned>(p->GetID())] = static_cast<unsigned>(transport->GetID());
    }
}

void ai2Plan::UpdateGuaranteedAbsUsabilityForBestPassangers(ai2MyVirtualUnit* transport)
{
    myList<XUnit*> P;
    const double value = GetBestPassangers(P, transport);
    if (value > 10000.0 || P.empty()) {
        QV_ASSERT(0);
        P.clear();
        GetBestPassangers(P, transport);
    }
    XPOS start = NO_XPOS;
    const myList<double> turns = GetMyTurnsToTarget(transport, P, start);
    transport->pos = start;
    auto t = turns.begin();
    for (const XUnit* p : P) {
        if (t == turns.end())
            break;
        SetGuaranteedAbsUsability(p, GetMyAbsUsability(p, *t++));
    }
}

void ai2Plan::GetMyTransportGroups(myList<ai2TransportGroup>& out) const
{
    for (XUnit* t : lstMyUnits) {
        if (!t->m_info || t->m_info->capacity <= 0)
            continue;
        ai2TransportGroup group;
        group.pTransport = t;
        for (const auto& [passenger, carrier] : mapTransportOf)
            if (carrier == static_cast<unsigned>(t->GetID()))
                if (XUnit* p = pGameData->GetUnit(passenger))
                    group.lstPassangers.push_back(p);
        out.push_back(group);
    }
}

} // namespace Windows
