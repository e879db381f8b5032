/*
 * Searches for a group's moves one hex at a time and turns a finished path into commands. A
 * storage pass trims the frontier to its best nodes, and each of these copies itself into a child
 * whose GetEst assigns the units to hexes for one more step. Step solves that assignment by
 * applying the most profitable chain of reassignments until no gain is left. Its tables are
 * static, so estimates must run one after another, never nested or in parallel.
 */
#include "game/ai2/ai2Move.h"

#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "game/ai2/ai2Util.h"
#include "game/rules/XCommands_move.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"

namespace Windows {

namespace {

// Counts as the gain of a unit leaving "no hex", so placing a unit outweighs improving placed
// ones. Taking a free hex worth 5 gains 1000005 for an unplaced unit but 2 for one leaving a hex
// worth 3.
const double kBaseBonus = 1000000.0;
const double kMargin = 0.001;
const double kStop = 1e-5;
const int kMaxIterations = 1000;
const int kHeapPerUnit = 40;

double Des(const ai2TacticMyUnit& r, const XPOS& p)
{
    return r.pTblDes ? (*r.pTblDes)(p.x, p.y) : 0.0;
}

} // namespace

// The work of one estimate: the map-sized tables live across estimates and
// are cleared at the start of each.
class ai2Move::Step {
public:
    Step(ai2Move& m) : move(m), units(m.vecUnits), data(m.vecUnitData), n(m.vecUnits.size())
    {
        const int w = m.pMap->GetWidth(), h = m.pMap->GetHeight();
        // occupation tells where the step starts: -1 for nobody, a unit's index, or VIPUID and
        // above for a closed hex. holder tells who is assigned the hex so far. They differ because
        // a unit may be given a hex that another has yet to leave.
        Fit(occupation, w, h, -1);
        Fit(holder, w, h, -1);
        Fit(hexes, w, h, ai2MoveHexData());
        heap.resize(kHeapPerUnit * n + 1);
        // The heap's count starts at 1, so 1 means empty, which is what Propagate tests.
        heap._numelements = 1;
    }

    bool Run();

private:
    template <class T>
    static void Fit(myTable<T>& t, int w, int h, const T& v)
    {
        if (t.width() != w || t.height() != h)
            t.resize(w, h);
        t.fill(v);
    }
    void Candidates(int j);
    bool Chains(int& c, int Q);
    void FirstGains();
    void Propagate();
    int Best() const;
    void Augment(int b, int& Q, int c);
    double From(int j) const
    {
        return data[j].pos == NO_XPOS ? kBaseBonus : -Des(units[j], data[j].pos);
    }
    void Push(const XPOS& p, double v)
    {
        // A full heap drops the item rather than write past its room.
        if (heap._numelements < heap._size)
            heap.Put(ai2MoveHeapItem{p, v});
    }

    ai2Move& move;
    myVector<ai2TacticMyUnit>& units;
    myVector<ai2MoveUnitData>& data;
    int n;
    static myTable<int> occupation;
    static myTable<int> holder;
    static myTable<ai2MoveHexData> hexes;
    myRevertHeap<ai2MoveHeapItem> heap;
};

myTable<int> ai2Move::Step::occupation;
myTable<int> ai2Move::Step::holder;
myTable<ai2MoveHexData> ai2Move::Step::hexes;

// Lists where the unit may end and enters it in each such hex's list, from which Propagate learns
// who could use a freed hex. The unit's own hex skips the cost and prohibition tests, so a unit
// without movement points can still stay.
void ai2Move::Step::Candidates(int j)
{
    const ai2TacticMyUnit& r = units[j];
    ai2MoveUnitData& d = data[j];
    const XPOS cur = r.Pos();
    const UNIT_ABILITY ua = r.pUnit && r.pUnit->m_info ? r.pUnit->m_info->ability : UNIT_ABILITY{};
    auto add = [&](const XPOS& p) {
        if (d.nCandidates >= ai2MoveUnitData::MAX_CANDIDATES)
            return;
        d.aCandidates[d.nCandidates++] = p;
        ai2MoveHexData& hd = hexes(p.x, p.y);
        if (hd.nUnits < ai2MoveHexData::MAX_UNITS)
            hd.aUnits[hd.nUnits++] = j;
    };
    if (occupation(cur.x, cur.y) < VIPUID)
        add(cur);
    for (int side = 0; side < 6; ++side) {
        const XPOS nb(cur.x + XLogicMap::pShifts[side].x, cur.y + XLogicMap::pShifts[side].y);
        if (!move.pMap->IsValidXY(nb.x, nb.y) || (*move.pProhibited)(nb.x, nb.y))
            continue;
        if (r.aMP[r.nStep] - move.pMap->GetCostOfMoving(nb, ua) < 0)
            continue;
        if (occupation(nb.x, nb.y) >= VIPUID)
            continue;
        add(nb);
    }
}

// Gives one number to units linked by their assignments: if unit 0 is assigned the hex where unit
// 1 starts, both share a number, as does whoever starts where unit 1 goes. A walk that runs into
// an already numbered chain renumbers it. False means the walk returned to its start or met a mark
// outside the group.
bool ai2Move::Step::Chains(int& c, int Q)
{
    for (int j = 0; j < n; ++j) {
        data[j].bDone = 0;
        if (data[j].nChain >= Q)
            continue;
        int k = j;
        for (int guard = 0; guard <= n; ++guard) {
            data[k].nChain = c;
            if (data[k].pos == NO_XPOS)
                break;
            const int mark = occupation(data[k].pos.x, data[k].pos.y);
            if (mark == k || mark == -1)
                break;
            QV_ASSERT(mark < VIPUID);
            if (mark == j || mark >= n)
                return false;
            k = mark;
        }
        ++c;
    }
    return true;
}

void ai2Move::Step::FirstGains()
{
    for (int j = 0; j < n; ++j) {
        ai2MoveUnitData& d = data[j];
        double best = REJECTED;
        XPOS target = NO_XPOS;
        for (int i = 0; i < d.nCandidates; ++i) {
            const XPOS& h = d.aCandidates[i];
            if (holder(h.x, h.y) != -1)
                continue;
            const int mark = occupation(h.x, h.y);
            // Another unit's starting hex is open once that unit has a hex to go to and is in a
            // different chain. If unit 0 holds unit 1's hex they share a chain, so unit 1 cannot
            // take unit 0's and swap.
            const bool open = mark == -1 || mark == j ||
                              (mark >= 0 && mark < n && data[mark].pos != NO_XPOS &&
                               data[mark].nChain != d.nChain);
            if (!open)
                continue;
            const double gain = From(j) + Des(units[j], h);
            if (gain > best) {
                best = gain;
                target = h;
            }
        }
        d.dGain = best;
        if (target != NO_XPOS) {
            d.posNext = target;
            Push(d.pos, best);
        }
    }
}

// Extends moves backwards: an item says that a hex can be freed at some gain, and units listing
// that hex try to take it. If its holder would go from a hex worth 5 to one worth 3, the item
// carries -2, and an unplaced unit valuing the freed hex at 6 gains 1000000 + 6 - 2 = 1000004.
void ai2Move::Step::Propagate()
{
    while (heap._numelements > 1) {
        const ai2MoveHeapItem item = heap.Get();
        const XPOS p = item.pos;
        if (p == NO_XPOS)
            continue;
        // The unit that frees this hex is settled from here on; a later change of its target would
        // alter the chain others now build on.
        const int held = holder(p.x, p.y);
        if (held >= 0 && held < n)
            data[held].bDone = 1;
        const ai2MoveHexData& hd = hexes(p.x, p.y);
        const int mark = occupation(p.x, p.y);
        for (int k = 0; k < hd.nUnits; ++k) {
            const int u = hd.aUnits[k];
            ai2MoveUnitData& d = data[u];
            if (d.bDone)
                continue;
            if (mark >= 0 && mark < n && mark != u && data[mark].nChain == d.nChain)
                continue;
            if (d.pos == p)
                continue;
            const double gain = From(u) + Des(units[u], p) + item.dValue;
            if (d.dGain + kMargin <= gain) {
                d.dGain = gain;
                d.posNext = p;
                Push(d.pos, gain);
            }
        }
    }
}

int ai2Move::Step::Best() const
{
    int b = 0;
    for (int j = 1; j < n; ++j)
        if (data[j].dGain > data[b].dGain)
            b = j;
    return b;
}

// Carries out the chain found for b: b takes its target, the unit displaced there goes on to its
// own target, and so on until a hex without a holder is reached.
void ai2Move::Step::Augment(int b, int& Q, int c)
{
    if (data[b].pos != NO_XPOS)
        holder(data[b].pos.x, data[b].pos.y) = -1;
    // Each unit is displaced at most once along one chain.
    for (int guard = 0; guard <= n && b >= 0 && b < n; ++guard) {
        ai2MoveUnitData& d = data[b];
        if (d.posNext == NO_XPOS)
            break;
        d.pos = d.posNext;
        d.dValue = Des(units[b], d.pos);
        const int previous = holder(d.pos.x, d.pos.y);
        holder(d.pos.x, d.pos.y) = b;
        // All numbers given so far are below c, so the next Chains call renumbers every unit for
        // the changed assignment.
        Q = c;
        if (previous == -1 || previous == b)
            break;
        b = previous;
    }
}

// Nobody is placed at first, so the bonus makes the early rounds hand out hexes and the later ones
// improve the sum. Reaching the iteration cap still returns true; GetEst checks that everyone has
// a hex.
bool ai2Move::Step::Run()
{
    for (int j = 0; j < n; ++j) {
        const XPOS cur = units[j].Pos();
        if (!move.pMap->IsValidXY(cur.x, cur.y))
            return false;
        occupation(cur.x, cur.y) = j;
        data[j] = ai2MoveUnitData();
    }
    for (int j = 0; j < n; ++j)
        Candidates(j);
    int Q = 0;
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        int c = Q;
        if (!Chains(c, Q))
            return false;
        FirstGains();
        Propagate();
        const int b = Best();
        if (data[b].dGain <= kStop)
            break;
        Augment(b, Q, c);
    }
    return true;
}

ai2Move::ai2Move(XLogicMap* map, myTable<bool>* prohibited, ai2MoveStorage* storage)
    : pMap(map), pProhibited(prohibited), pStorage(storage)
{
}

ai2Move::~ai2Move() = default;

void ai2Move::RecGen()
{
    auto* child = new ai2Move(pMap, pProhibited, pStorage);
    // The child starts from the records as this node's steps left them, so its own step continues
    // the same paths.
    child->vecJointUnits = vecJointUnits;
    child->vecUnits = vecUnits;
    if (child->GetEst())
        pStorage->AddNewMove(child);
    else
        delete child;
}

// The records are written only after all checks have passed, so a rejected step leaves vecUnits
// unchanged and dEst at REJECTED.
bool ai2Move::GetEst()
{
    const int n = vecUnits.size();
    vecUnitData.resize(n);
    dEst = REJECTED;
    if (n == 0)
        return false;
    for (int j = 0; j < n; ++j)
        // The path has no room for another step.
        if (vecUnits[j].nStep < 0 || vecUnits[j].nStep + 1 >= ai2TacticMyUnit::PATH_SIZE)
            return false;
    Step step(*this);
    if (!step.Run())
        return false;
    double sum = 0.0;
    bool moved = false;
    for (int j = 0; j < n; ++j) {
        const ai2MoveUnitData& d = vecUnitData[j];
        if (d.pos == NO_XPOS)
            return false;
        sum += d.dValue;
        moved = moved || d.pos != vecUnits[j].Pos();
    }
    // A step in which nobody moves would only repeat the parent's positions, so the branch ends
    // here.
    if (!moved)
        return false;
    dEst = sum;
    for (int j = 0; j < n; ++j) {
        ai2TacticMyUnit& r = vecUnits[j];
        const XPOS was = r.Pos();
        const int mp = r.aMP[r.nStep];
        const XPOS now = vecUnitData[j].pos;
        const UNIT_ABILITY ua = r.pUnit && r.pUnit->m_info ? r.pUnit->m_info->ability : UNIT_ABILITY{};
        ++r.nStep;
        r.aPath[r.nStep] = now;
        r.aMP[r.nStep] = now != was ? mp - pMap->GetCostOfMoving(now, ua) : mp;
    }
    return true;
}

// Replays the paths step by step, holding a unit back until its next hex is clear. If unit 0 goes
// from A to B and unit 1 from B to C, the first pass moves unit 1 and the second unit 0. Units in
// a ring would block each other for good, so this relies on the estimate refusing rings.
void ai2Move::ApplyMove(XGameData* gameData)
{
    const int n = vecUnits.size();
    const myVector<ai2TacticMyUnit>& lead = vecJointUnits.size() > 0 ? vecJointUnits : vecUnits;
    if (lead.size() == 0)
        return;
    const int S = lead[0].nStep;
    std::vector<char> done(static_cast<size_t>(n));
    for (int i = 1; i <= S; ++i) {
        std::fill(done.begin(), done.end(), 0);
        for (bool took = true; took;) {
            took = false;
            for (int r = 0; r < n; ++r) {
                const ai2TacticMyUnit& u = vecUnits[r];
                if (done[r] || i > u.nStep)
                    continue;
                bool blocked = false;
                // A unit whose path ended at step i - 1 is not marked done in step i, so it goes
                // on blocking the hex it stands on.
                for (int o = 0; o < n && !blocked; ++o)
                    blocked = o != r && !done[o] && i - 1 <= vecUnits[o].nStep &&
                              vecUnits[o].aPath[i - 1] == u.aPath[i];
                if (blocked)
                    continue;
                done[r] = 1;
                took = true;
                const XPOS& from = u.aPath[i - 1];
                const XPOS& to = u.aPath[i];
                if (from != to && u.pUnit)
                    ai2IssueCommand(gameData, new XMoveCmd(static_cast<unsigned>(u.pUnit->GetID()),
                                                           from.x, from.y, to.x, to.y));
            }
        }
    }
}

ai2MoveStorage::~ai2MoveStorage()
{
    for (ai2Move* m : lstBest)
        Free(m);
    for (ai2Move* m : lstExpanded)
        Free(m);
}

void ai2MoveStorage::Free(ai2Move* m) const
{
    if (m != pRoot)
        delete m;
}

// Keeps the list in rising order of estimate, so the worst is at the front. With 1, 2, 3, 4, 5
// held, 3.5 pushes out 1 and lands between 3 and 4, while a second 1 is freed because a tie
// replaces nothing.
void ai2MoveStorage::AddNewMove(ai2Move* m)
{
    if (static_cast<int>(lstBest.size()) >= FRONTIER) {
        if (!(m->dEst > lstBest.front()->dEst)) {
            Free(m);
            return;
        }
        Free(lstBest.front());
        lstBest.pop_front();
    }
    auto at = lstBest.begin();
    while (at != lstBest.end() && (*at)->dEst < m->dEst)
        ++at;
    lstBest.insert(at, m);
}

// True means that nodes were expanded, even if no child came of it; the next call then finds the
// frontier empty.
bool ai2MoveStorage::SelectBestMoves()
{
    if (lstBest.empty())
        return false;
    while (static_cast<int>(lstBest.size()) > KEPT) {
        Free(lstBest.front());
        lstBest.pop_front();
    }
    RecGen();
    return true;
}

// The nodes leave lstBest first, because their children are added to it during the loop and a full
// list frees its front. A node still being expanded must not be in reach of that.
void ai2MoveStorage::RecGen()
{
    myList<ai2Move*> expanding;
    expanding.swap(lstBest);
    for (ai2Move* m : expanding)
        m->RecGen();
    for (ai2Move* m : expanding)
        lstExpanded.push_back(m);
}

ai2Move* ai2MoveStorage::GetBestMove() const
{
    ai2Move* best = nullptr;
    for (ai2Move* m : lstExpanded)
        if (!best || m->dEst > best->dEst)
            best = m;
    return best;
}

} // namespace Windows
