// Transport tactics: passengers walk to their pick-up hexes and board, the
// transport drives to each pick-up point and to its landing goal, and the
// passengers land in the plan's target country.
#include <set>
#include <utility>
#include <vector>

#include "game/ai2/ai2Plan.h"
#include "game/ai2/ai2StepSearch.h"
#include "game/ai2/ai2Tactic.h"
#include "game/ai2/ai2TransportEstimator.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2Util.h"
#include "game/rules/XCommands_combat.h"
#include "game/rules/XCommands_move.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"

namespace Windows {

namespace {

// Far above what one turn of moving, boarding and landing can take.
const int kMaxCycles = 1000;
const int kLandingStart = 10000000;
const int kLowFuel = 19;
// Beyond any cost a passenger's reach can have.
const int kReachBudget = 10000000;

} // namespace

// One call of the transport tactics for one transport group.
class ai2Tactic::Transport {
public:
    Transport(ai2Tactic& t, int index, ai2Plan* plan)
        : tac(t), map(t.pLogicMap), index(index), plan(plan), carrier(t.vecMyUnits[index]),
          prepared(t.mapPrepared[index]),
          driven(t.mapDriven[index])
    {
        n = carrier.nPassengers;
        for (int i = 0; i < n; ++i)
            passenger[i] = carrier.aPassengers[i];
    }

    void Run();

private:
    enum Cycle { NEXT, STOP, WALK };

    XUnit* T() const { return carrier.pUnit; }
    XUnit* P(int i) const { return tac.vecMyUnits[passenger[i]].pUnit; }
    bool Aboard(int i) const
    {
        return P(i)->IsInside() && P(i)->transport_id == T()->GetID();
    }
    bool Open(const XPOS& p) const
    {
        return map->IsValidXY(p.x, p.y) && !tac.tblProhibited(p.x, p.y);
    }
    bool Free(const XPOS& p) const { return tac.tblMyUnitAt(p.x, p.y) == -1; }
    bool Affordable(const XUnit* u, const XPOS& p) const
    {
        return map->GetCostOfMovingNOVALIDCHECK(p, u->m_info->ability) <= u->GetMP(0);
    }
    bool InTarget(const XPOS& p) const
    {
        return plan->GetTarget() &&
               map->GetTerritory(p) == static_cast<int>(plan->GetTarget()->nID);
    }
    static XPOS Side(const XPOS& p, int side)
    {
        return XPOS(p.x + XLogicMap::pShifts[side].x, p.y + XLogicMap::pShifts[side].y);
    }
    const myTable<int>& PlanTable(int i) const
    {
        return plan->GetTblMPsToTarget(tac.pTyper->GetKind(P(i)->GetType()));
    }

    bool Prepare();
    // The estimator's pick-up points and landing goal; false for a
    // passenger of no kind.
    bool Ask();
    // What the preparation reads that the combat changes.
    std::vector<int> PreparedKey() const;
    void BuildLoadTable(myTable<int>& out, const XUnit* u) const;
    // The walker's fill where the logic map's fill from the ring would run
    // to its end (a hex it reads first is one no path enters): each read
    // then carries it on as far as needed. False: the logic map fills.
    bool WalkerFill(int i, const myList<XPOS>& ring);
    // What walker i reads at a hex.
    int WalkDistance(int i, const XPOS& p);
    void Distances(myTable<int>& out, const XUnit* u, const myList<XPOS>& starts) const;
    void DistancesAround(myTable<int>& out, const XUnit* u, const myList<XPOS>& starts,
                         const XPOS& around) const;
    // The transport's distances to the starts, settled where it stands and
    // around: the last fill's carried on while the starts stay.
    void TransportDistances(const myList<XPOS>& starts);
    // What the last TransportDistances gives at a hex.
    int DriveDistance(const XPOS& p) const
    {
        if (transportFill)
            return p.x >= 0 && p.x < map->GetWidth() && p.y >= 0 && p.y < map->GetHeight()
                       ? transportFill->Value(p.x + p.y * map->GetWidth())
                       : IMPASSABLE_COST;
        return (*transportTable)(p.x, p.y);
    }
    void Moved(int record, const XPOS& from);
    template <class Distance>
    bool StepCloser(int record, const Distance& dist);
    bool Board();
    Cycle HeadForGoal(bool boarded);
    bool Land();
    bool NewGoal();
    Cycle Walk();
    Cycle DriveToPassenger();

    ai2Tactic& tac;
    XLogicMap* map;
    int index;
    ai2Plan* plan;
    ai2TacticMyUnit& carrier;
    int n = 0;
    int passenger[ai2TacticMyUnit::MAX_PASSENGERS] = {};
    int state[ai2TacticMyUnit::MAX_PASSENGERS] = {};
    ai2TransportUnitStruc question;
    Prepared& prepared;
    // The walking passengers' distances to their pick-up rings: their
    // fills with the budgets they are read at, or the tables.
    myTable<int> distance[ai2TacticMyUnit::MAX_PASSENGERS];
    ai2ReverseFill* walker[ai2TacticMyUnit::MAX_PASSENGERS] = {};
    int walkerBudget[ai2TacticMyUnit::MAX_PASSENGERS] = {};
    Driven& driven;
    // The last TransportDistances' fill, or its table where no fill serves.
    const ai2ReverseFill* transportFill = nullptr;
    const myTable<int>* transportTable = nullptr;
    bool goalMoved = false;
    std::set<std::pair<int, int>> goalsTried;
};

void ai2Tactic::Transport::BuildLoadTable(myTable<int>& out, const XUnit* u) const
{
    out.resize(map->GetWidth(), map->GetHeight(), IMPASSABLE_COST);
    const XPOS at = u->GetPos();
    if (!map->IsValidXY(at.x, at.y))
        return;
    out(at.x, at.y) = 10;
    const int m = u->m_info->mp;
    if (m <= 0)
        return;
    auto board = [&](const XPOS& from, int c) {
        const int boardAt = (c + 9) / m == (c - 1) / m ? c : ((c - 1) / m + 1) * m + 10;
        for (int side = 0; side < 6; ++side) {
            const XPOS nb = Side(from, side);
            if (Open(nb) && boardAt < out(nb.x, nb.y))
                out(nb.x, nb.y) = boardAt;
        }
    };
    const myList<XPOS> starts{at};
    // The step search reaches what the logic map's search does, at the same
    // costs; the logic map serves the abilities it does not search.
    if (!tac.pLoadSearch)
        tac.pLoadSearch = std::make_unique<ai2StepSearch>();
    ai2StepSearch& search = *tac.pLoadSearch;
    if (search.Run(map, u->m_info->ability, starts, kReachBudget, tac.tblProhibited)) {
        // The same by cell: the sides the search gives are the valid ones,
        // and its closed table is the map's size.
        const int* sides = search.Neighbours();
        const bool* closed = &tac.tblProhibited(0, 0);
        int* cells = &out(0, 0);
        for (const int cell : search.Reached()) {
            const int c = search.Cost(cell);
            const int boardAt = (c + 9) / m == (c - 1) / m ? c : ((c - 1) / m + 1) * m + 10;
            const int* next = sides + static_cast<size_t>(cell) * 6;
            for (int side = 0; side < 6; ++side) {
                const int nb = next[side];
                if (nb >= 0 && !closed[nb] && boardAt < cells[nb])
                    cells[nb] = boardAt;
            }
        }
        return;
    }
    myList<PandR> reach;
    map->GetNearestAreas(reach, u->m_info->ability, starts, m, kReachBudget, false,
                         tac.tblProhibited, true, false);
    for (const PandR& r : reach)
        board(XPOS(r.x, r.y), r.cost);
}

void ai2Tactic::Transport::Distances(myTable<int>& out, const XUnit* u,
                                     const myList<XPOS>& starts) const
{
    out.resize(map->GetWidth(), map->GetHeight(), IMPASSABLE_COST);
    if (starts.empty())
        return;
    map->GetNearestAreas(out, u->m_info->ability, starts, u->m_info->mp, u->GetMP(0) + 10000,
                         true, tac.tblProhibited, IMPASSABLE_COST);
}

// The same fill stopped once `around` and its neighbours, the only cells a
// single step from there reads, hold their values.
void ai2Tactic::Transport::DistancesAround(myTable<int>& out, const XUnit* u,
                                           const myList<XPOS>& starts, const XPOS& around) const
{
    if (starts.empty() || !map->IsValidXY(around.x, around.y)) {
        Distances(out, u, starts);
        return;
    }
    std::vector<int> needed{around.x + around.y * map->GetWidth()};
    for (int side = 0; side < 6; ++side) {
        const XPOS nb = Side(around, side);
        if (map->IsValidXY(nb.x, nb.y))
            needed.push_back(nb.x + nb.y * map->GetWidth());
    }
    map->GetNearestAreas(out, u->m_info->ability, starts, u->m_info->mp, u->GetMP(0) + 10000,
                         true, tac.tblProhibited, IMPASSABLE_COST, needed);
}

void ai2Tactic::Transport::TransportDistances(const myList<XPOS>& starts)
{
    const XPOS at = T()->GetPos();
    const UNIT_ABILITY ua = T()->m_info->ability;
    const int budget = T()->GetMP(0) + 10000;
    ai2ReverseFill& fill = driven.fill;
    transportFill = nullptr;
    transportTable = nullptr;
    // A fill with a larger budget writes what this one does up to its
    // budget; a cell it gives more, this one never reaches.
    for (int round = 0; round < 2; ++round) {
        if (round > 0 || !fill.Ready() || fill.Ability() != ua || fill.Budget() < budget ||
            fill.Starts() != starts) {
            if (!fill.Reset(map, tac.fillSteps, ua, starts, T()->m_info->mp, budget,
                            tac.tblProhibited)) {
                DistancesAround(driven.distance, T(), starts, at);
                transportTable = &driven.distance;
                return;
            }
        }
        transportFill = &fill;
        if (!map->IsValidXY(at.x, at.y)) {
            // Read anywhere: the whole fill, of this budget.
            if (fill.Budget() != budget)
                continue;
            fill.Finish();
            return;
        }
        bool within = true;
        for (int side = -1; side < 6; ++side) {
            const XPOS p = side < 0 ? at : Side(at, side);
            if (!map->IsValidXY(p.x, p.y))
                continue;
            const int v = fill.Need(p.x + p.y * map->GetWidth());
            within = within && (v <= budget || v >= IMPASSABLE_COST);
        }
        if (within)
            return;
    }
}

std::vector<int> ai2Tactic::Transport::PreparedKey() const
{
    std::vector<int> key{T()->GetID(), T()->GetPos().x, T()->GetPos().y, T()->GetMP(0), n};
    for (int i = 0; i < n; ++i) {
        const XUnit* p = P(i);
        key.insert(key.end(), {p->GetID(), p->GetPos().x, p->GetPos().y, p->GetMP(0),
                               Aboard(i) ? 1 : 0});
    }
    return key;
}

bool ai2Tactic::Transport::Prepare()
{
    std::vector<int> key = PreparedKey();
    if (prepared.plan == plan && prepared.key == key) {
        question = prepared.question;
    } else {
        // Not kept until made whole.
        prepared.key.clear();
        if (!Ask())
            return false;
        prepared.plan = plan;
        prepared.key = std::move(key);
        prepared.question = question;
        // The loading tables were this call's own.
        for (const myTable<int>*& t : prepared.question.aLoadTbl)
            t = nullptr;
    }
    // A passenger aboard now only ever lands: it never walks to a pick-up.
    // A walker reads its hex and its neighbours, and each step goes to a
    // strictly nearer hex, whose nearer neighbours the fill settled too.
    for (int i = 0; i < n; ++i) {
        if (Aboard(i))
            continue;
        myList<XPOS> ring;
        if (map->IsValidXY(question.aPos[i].x, question.aPos[i].y))
            map->GetCircumferenceHexes(question.aPos[i], 0, 1, ring);
        if (!WalkerFill(i, ring))
            DistancesAround(distance[i], P(i), ring, P(i)->GetPos());
    }
    return true;
}

bool ai2Tactic::Transport::WalkerFill(int i, const myList<XPOS>& ring)
{
    walker[i] = nullptr;
    const XUnit* u = P(i);
    const XPOS at = u->GetPos();
    const UNIT_ABILITY ua = u->m_info->ability;
    const int budget = u->GetMP(0) + 10000;
    if (ring.empty() || !map->IsValidXY(at.x, at.y))
        return false;
    // A fill of a larger budget serves this one (WalkDistance).
    ai2ReverseFill& fill = tac.mapWalkers[passenger[i]];
    if (!fill.Ready() || fill.Ability() != ua || fill.Budget() < budget || fill.Starts() != ring) {
        if (!fill.Reset(map, tac.fillSteps, ua, ring, u->m_info->mp, budget, tac.tblProhibited))
            return false;
    }
    bool whole = false;
    for (int side = -1; side < 6 && !whole; ++side) {
        const XPOS p = side < 0 ? at : Side(at, side);
        whole = map->IsValidXY(p.x, p.y) && fill.SettledLast(p.x + p.y * map->GetWidth());
    }
    if (!whole)
        return false;
    walker[i] = &fill;
    walkerBudget[i] = budget;
    return true;
}

int ai2Tactic::Transport::WalkDistance(int i, const XPOS& p)
{
    if (!walker[i])
        return distance[i](p.x, p.y);
    if (p.x < 0 || p.y < 0 || p.x >= map->GetWidth() || p.y >= map->GetHeight())
        return IMPASSABLE_COST;
    // Past the budget read at, that budget's fill reaches nothing.
    const int v = walker[i]->Need(p.x + p.y * map->GetWidth());
    return v <= walkerBudget[i] ? v : IMPASSABLE_COST;
}

bool ai2Tactic::Transport::Ask()
{
    const int w = map->GetWidth(), h = map->GetHeight();
    myTable<int> load[ai2TransportUnitStruc::SLOTS];
    question.nTransports = n;
    for (int i = 0; i < n; ++i) {
        const AI_UNIT_KIND kind = tac.pTyper->GetKind(P(i)->GetType());
        question.aKind[i] = kind;
        question.aInside[i] = Aboard(i) ? 1 : 0;
        question.aTargetTbl[i] = &PlanTable(i);
        question.aTargetKey[i] = plan->GetTblMPsToTargetKey(kind);
        // The search never boards a passenger aboard from the start: its
        // loading table is not read.
        if (!question.aInside[i])
            BuildLoadTable(load[i], P(i));
        question.aLoadTbl[i] = &load[i];
        // A passenger of no kind has no table to reach the target with.
        if (PlanTable(i).width() != w || PlanTable(i).height() != h)
            return false;
    }
    const int slot = ai2TransportUnitStruc::MAX_TRANSPORTS;
    question.aKind[slot] = tac.pTyper->GetKind(T()->GetType());
    question.aInside[slot] = 0;
    load[slot].resize(w, h, IMPASSABLE_COST);
    const XPOS at = T()->GetPos();
    std::vector<std::pair<int, int>> cells;
    if (map->IsValidXY(at.x, at.y)) {
        load[slot](at.x, at.y) = T()->m_info->mp - T()->GetMP(0);
        cells.emplace_back(at.x + at.y * w, load[slot](at.x, at.y));
    }
    question.aLoadTbl[slot] = &load[slot];
    question.aLoadKey[slot] = ai2TransportEstimator::CellsKey(w, h, std::move(cells));
    tac.pTransportEstimator->GetTurnsToTarget(question, question.aKind[slot], tac.tblProhibited);
    return true;
}

void ai2Tactic::Transport::Moved(int record, const XPOS& from)
{
    ai2TacticMyUnit& r = tac.vecMyUnits[record];
    const XPOS to = r.pUnit->GetPos();
    tac.tblMyUnitAt(from.x, from.y) = -1;
    tac.tblMyUnitAt(to.x, to.y) = record;
    r.aPath[r.nStep] = to;
    r.aMP[r.nStep] = r.pUnit->GetMP(0);
}

// One hex to the closest free, affordable neighbour strictly closer than
// the unit's hex; the first wins ties.
template <class Distance>
bool ai2Tactic::Transport::StepCloser(int record, const Distance& dist)
{
    XUnit* u = tac.vecMyUnits[record].pUnit;
    const XPOS at = u->GetPos();
    int best = dist(at);
    XPOS to = NO_XPOS;
    for (int side = 0; side < 6; ++side) {
        const XPOS nb = Side(at, side);
        if (Open(nb) && Free(nb) && Affordable(u, nb) && dist(nb) < best) {
            best = dist(nb);
            to = nb;
        }
    }
    if (to == NO_XPOS)
        return false;
    if (!ai2IssueCommand(tac.pGameData, new XMoveCmd(static_cast<unsigned>(u->GetID()), at.x,
                                                     at.y, to.x, to.y)))
        return false;
    Moved(record, at);
    return true;
}

bool ai2Tactic::Transport::Board()
{
    bool boarded = false;
    for (int i = 0; i < n; ++i) {
        XUnit* p = P(i);
        const XPOS at = p->GetPos();
        if (Aboard(i) || state[i] != 0 || XLogicMap::GetDistance(at, T()->GetPos()) != 1 ||
            p->GetMP(0) <= 9)
            continue;
        if (!ai2IssueCommand(tac.pGameData, new XLoadCmd(static_cast<unsigned>(p->GetID()),
                                                         static_cast<unsigned>(T()->GetID()))))
            continue;
        tac.tblMyUnitAt(at.x, at.y) = -1;
        boarded = true;
    }
    return boarded;
}

bool ai2Tactic::Transport::Land()
{
    bool landed = false;
    const XPOS at = T()->GetPos();
    for (int i = 0; i < n; ++i) {
        if (!Aboard(i))
            continue;
        XUnit* p = P(i);
        const myTable<int>& toTarget = PlanTable(i);
        int best = kLandingStart;
        XPOS where = NO_XPOS;
        for (int side = 0; side < 6; ++side) {
            const XPOS nb = Side(at, side);
            if (Open(nb) && Free(nb) && InTarget(nb) && Affordable(p, nb) &&
                toTarget(nb.x, nb.y) < best) {
                best = toTarget(nb.x, nb.y);
                where = nb;
            }
        }
        if (where == NO_XPOS ||
            !ai2IssueCommand(tac.pGameData,
                             new XUnloadCmd(static_cast<unsigned>(p->GetID()),
                                            static_cast<unsigned>(T()->GetID()), where.x,
                                            where.y)))
            continue;
        ai2TacticMyUnit& r = tac.vecMyUnits[passenger[i]];
        tac.tblMyUnitAt(where.x, where.y) = passenger[i];
        r.nCarrier = -1;
        r.nStep = 0;
        r.aPath[0] = where;
        r.aMP[0] = p->GetMP(0);
        r.nGroup = 0;
        state[i] = 2;
        landed = true;
    }
    return landed;
}

// A landing goal within this turn's reach; never one tried before in this
// call, so a goal the transport cannot approach is not chosen again.
bool ai2Tactic::Transport::NewGoal()
{
    myList<PandR> reach;
    myList<XPOS> starts{T()->GetPos()};
    map->GetNearestAreas(reach, T()->m_info->ability, starts, T()->m_info->mp, T()->GetMP(0),
                         false, tac.tblProhibited, true, false);
    int bestCost = IMPASSABLE_COST;
    XPOS goal = NO_XPOS;
    for (const PandR& r : reach) {
        XPOS found = NO_XPOS;
        for (int i = 0; i < n && found == NO_XPOS; ++i) {
            if (!Aboard(i))
                continue;
            for (int side = 0; side < 6 && found == NO_XPOS; ++side) {
                const XPOS nb = Side(XPOS(r.x, r.y), side);
                if (Open(nb) && InTarget(nb) && Free(nb) && Affordable(P(i), nb) &&
                    !goalsTried.count({nb.x, nb.y}))
                    found = nb;
            }
        }
        if (found != NO_XPOS && r.cost < bestCost) {
            bestCost = r.cost;
            goal = found;
        }
    }
    if (goal == NO_XPOS)
        return false;
    goalsTried.insert({goal.x, goal.y});
    question.aPos[ai2TransportUnitStruc::MAX_TRANSPORTS] = goal;
    goalMoved = true;
    return true;
}

ai2Tactic::Transport::Cycle ai2Tactic::Transport::HeadForGoal(bool boarded)
{
    const XPOS goal = question.aPos[ai2TransportUnitStruc::MAX_TRANSPORTS];
    myList<XPOS> ring;
    if (map->IsValidXY(goal.x, goal.y))
        map->GetCircumferenceHexes(goal, 0, 1, ring);
    const XPOS at = T()->GetPos();
    TransportDistances(ring);
    int best = DriveDistance(at);
    bool closer = false;
    XPOS to = NO_XPOS;
    for (int side = 0; side < 6; ++side) {
        const XPOS nb = Side(at, side);
        if (!Open(nb) || !(DriveDistance(nb) < best))
            continue;
        closer = true;
        if (Free(nb) && Affordable(T(), nb)) {
            best = DriveDistance(nb);
            to = nb;
        }
    }
    bool moved = false;
    if (to != NO_XPOS &&
        ai2IssueCommand(tac.pGameData, new XMoveCmd(static_cast<unsigned>(T()->GetID()), at.x,
                                                    at.y, to.x, to.y))) {
        Moved(index, at);
        moved = true;
    }
    bool landed = false;
    if (!moved && !boarded && !closer)
        landed = Land();
    if (T()->GetMP(0) <= kLowFuel)
        return STOP;
    if (moved || boarded || landed)
        return NEXT;
    if (!Aboard(0))
        return STOP;
    return NewGoal() ? NEXT : WALK;
}

ai2Tactic::Transport::Cycle ai2Tactic::Transport::Walk()
{
    for (int i = 0; i < n; ++i)
        if (!Aboard(i) && state[i] == 0 &&
            StepCloser(passenger[i], [&](const XPOS& p) { return WalkDistance(i, p); }))
            return NEXT;
    return DriveToPassenger();
}

ai2Tactic::Transport::Cycle ai2Tactic::Transport::DriveToPassenger()
{
    int chosen = -1;
    for (int i = 0; i < n; ++i) {
        if (Aboard(i) || state[i] != 0 || question.aOrder[i] >= 5)
            continue;
        if (chosen < 0 || question.aOrder[i] < question.aOrder[chosen])
            chosen = i;
    }
    if (chosen < 0 || question.aOrder[chosen] == -1)
        return STOP;
    myList<XPOS> starts;
    if (map->IsValidXY(question.aPos[chosen].x, question.aPos[chosen].y))
        starts.push_back(question.aPos[chosen]);
    TransportDistances(starts);
    return StepCloser(index, [this](const XPOS& p) { return DriveDistance(p); }) ? NEXT : STOP;
}

void ai2Tactic::Transport::Run()
{
    if (carrier.bTransportDone || !T() || !T()->m_info || n <= 0 || !Prepare())
        return;
    for (int cycle = 0; cycle < kMaxCycles; ++cycle) {
        for (int i = 0; i < n; ++i)
            if (state[i] != 0) {
                carrier.bTransportDone = 1;
                return;
            }
        const bool boarded = Board();
        bool all = true;
        for (int i = 0; i < n; ++i)
            all = all && Aboard(i);
        Cycle next = WALK;
        if (all || goalMoved)
            next = HeadForGoal(boarded);
        else if (boarded)
            next = NEXT;
        if (next == WALK)
            next = Walk();
        if (next == STOP)
            return;
    }
}

void ai2Tactic::CalcTransportDes(int index, ai2Plan* plan)
{
    if (index < 0 || index >= vecMyUnits.size() || !plan)
        return;
    Transport(*this, index, plan).Run();
}

} // namespace Windows
