// Path searches and area fills over the logic map. Every form is the same
// start, when they stop and what they hand back. Ties are settled by the
// side order of the neighbours, strict improvements only and the heap's own
// order, so the computer players see the same answer on every run.

#include "game/rules/XLogicMap.h"
#include "game/rules/XLogicMap_memo.h"

#include <algorithm>
#include <climits>
#include <span>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XLogicMap_memo.h"
#include "game/rules/XUnit.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

const int HOP_STEP = 10;            // cost of one hex of a hop
const int NO_PREV = -1;

// Costs saturate instead of wrapping, whatever sea cost or budget a caller
// passes.
int AddCost(long long c, long long step)
{
    const long long sum = c + step;
    if (sum > INT_MAX)
        return INT_MAX;
    return sum < INT_MIN ? INT_MIN : (int)sum;
}

// A cell outside the table counts as clear.
bool IsSet(const myTable<bool>& table, const XPOS& p)
{
    return p.x >= 0 && p.y >= 0 && p.x < table.width() && p.y < table.height() &&
           table(p.x, p.y);
}

// Number of hexes in the rings 1..r around a hex.
int HexesWithin(int r)
{
    return 3 * r * (r + 1);
}

template <class Starts>
bool ContainsStart(const Starts& starts, const XPOS& p)
{
    for (const XPOS& s : starts)
        if (s == p)
            return true;
    return false;
}

} // namespace

// ------------------------------------------------------------- the engine

class XLogicMap::PathSearch {
public:
    PathSearch(XLogicMap& map, UNIT_ABILITY ua, int a, int b, const myTable<bool>& prohibited,
               bool reverse, int seaCost);

    template <class Starts>
    int ToTarget(myList<PandR>& res, const Starts& starts, const XPOS& target, int stop);
    template <class Starts>
    int ToGoals(myList<PandR>& res, const Starts& starts, const myTable<bool>& goals,
                bool skipStarts);
    void FillFromStarts(myTable<int>& out, const myList<XPOS>& starts);
    bool FillUntil(myTable<int>& out, const myList<XPOS>& starts, const std::vector<int>& needed);
    void FillFromCosts(myTable<int>& out, const myTable<int>& startCosts);
    template <class Out, class Starts>
    void List(Out& out, const Starts& starts, bool includeStarts, bool needExit);

private:
    enum Verdict { EXPAND, STOP };
    struct Expansion {
        bool exit;      // a neighbour lies within the budget
        int level;      // the cost the hex was expanded at (hops: raised)
    };
    struct TargetForm;
    struct GoalForm;
    struct TableForm;
    struct UntilForm;
    template <class Out>
    struct ListForm;

    bool Trivial() const { return m_a <= 0 || m_b <= 0; }
    void Begin();
    void UseRing();
    bool Pop(PandR& e);
    bool RingPop(PandR& e);
    void RingPut(const PandR& e);
    void RingPull();
    void PrepareHops();
    template <class Starts>
    void SeedStarts(const Starts& starts);
    void Seed(const XPOS& p, int cost);
    template <class Form>
    void Run(Form& form);
    template <bool Ring, class Form>
    void RunWith(Form& form);
    const HEX* Enterable(const XPOS& n) const;
    template <bool Ring>
    Expansion ExpandStep(const PandR& e);
    Expansion ExpandHop(const PandR& e);
    void Offer(const XPOS& n, int cand, int from) { OfferAt<false>(Index(n), n, cand, from); }
    template <bool Ring>
    void OfferAt(int index, const XPOS& n, int cand, int from);
    void Push(const PandR& e);
    void DropStaleEntries();
    int BuildPath(myList<PandR>& res, int found) const;

    int Index(const XPOS& p) const { return p.x + p.y * m_map.GetWidth(); }
    XPOS PosOf(int index) const
    {
        return XPOS{index % m_map.GetWidth(), index / m_map.GetWidth()};
    }
    int Best(int index) const
    {
        const SearchCell& cell = m_map.vecSearch[index];
        return cell.stamp == m_map.nSearchStamp ? cell.best : IMPASSABLE_COST;
    }
    int Prev(int index) const
    {
        const SearchCell& cell = m_map.vecSearch[index];
        return cell.stamp == m_map.nSearchStamp ? cell.prev : NO_PREV;
    }
    void Record(int index, int cost, int prev)
    {
        m_map.vecSearch[index] = SearchCell{m_map.nSearchStamp, cost, prev};
    }
    int TableCost(const XPOS& p) const
    {
        return std_terrains[m_map.tblHexes(p.x, p.y).terrain][m_ua];
    }
    // What entering p costs: the sea cost on coastal sea when one is given.
    int StepCost(const XPOS& p) const { return StepCost(m_hexes[Index(p)]); }
    int StepCost(const HEX& hex) const { return m_stepCosts[hex.terrain]; }

    XLogicMap& m_map;
    const HEX* m_hexes = nullptr;   // the map's hexes by index, from Begin on
    const myTable<bool>& m_prohibited;
    // The prohibited cells by index when the table is the map's size.
    const bool* m_prohibitedCells = nullptr;
    UNIT_ABILITY m_ua;
    int m_a;
    int m_b;
    int m_r = 0;                // the part of the budget the first turn covers
    bool m_reverse;
    int m_seaCost;
    int m_stepCosts[TERRAIN_COUNT];   // by terrain, the sea cost applied
    bool m_hop;
    bool m_seaHops = false;     // the goals form: a hop onto sea costs the sea cost
    bool m_reenterStarts = false;
    int m_firstHop = 0;         // offsets in the first hop and in a full hop
    int m_fullHop = 0;
    int m_sideSteps[6] = {};    // index steps to the neighbours by side
    // The table forms' queue in place of the heap (XLogicMap::aFillRing).
    bool m_ring = false;
    bool m_ringStarted = false; // the first entry has left: m_ringCost holds
    int m_ringCost = 0;         // the cost being settled
    size_t m_ringCount = 0;     // entries in the buckets
};

XLogicMap::PathSearch::PathSearch(XLogicMap& map, UNIT_ABILITY ua, int a, int b,
                                  const myTable<bool>& prohibited, bool reverse, int seaCost)
    : m_map(map), m_prohibited(prohibited), m_ua(ua), m_a(a), m_b(b), m_reverse(reverse),
      m_seaCost(seaCost), m_hop(ua == UA_HOP || ua == UA_HOP2)
{
    if (prohibited.width() == map.GetWidth() && prohibited.height() == map.GetHeight() &&
        prohibited.width() > 0)
        m_prohibitedCells = &prohibited(0, 0);
    for (int t = 0; t < TERRAIN_COUNT; ++t)
        m_stepCosts[t] = std_terrains[t][ua];
    if (seaCost != IMPASSABLE_COST)
        m_stepCosts[T_COASTAL_SEA] = seaCost;
}

// Starts a search: a new stamp retires every cell of the last one.
void XLogicMap::PathSearch::Begin()
{
    m_map.MakeCells();
    m_hexes = &m_map.tblHexes(0, 0);
    for (int side = 0; side < 6; ++side)
        m_sideSteps[side] = pShifts[side].x + pShifts[side].y * m_map.GetWidth();
    const size_t cells = (size_t)m_map.GetWidth() * (size_t)m_map.GetHeight();
    if (m_map.vecSearch.size() != cells)
        m_map.vecSearch.resize(cells);
    if (++m_map.nSearchStamp == 0) {
        for (SearchCell& cell : m_map.vecSearch)
            cell.stamp = 0;
        m_map.nSearchStamp = 1;
    }
    m_map.heapPaths._numelements = 1;
    m_r = m_b % m_a;
    if (m_r == 0)
        m_r = m_a;
    if (m_b < m_r)
        m_r = m_b;
    if (m_hop)
        PrepareHops();
}

// The first hop covers rings 1..r/10, a full one rings 1..a/10. Rings wider
// than the map reach no hex, so the cached offsets stop there.
void XLogicMap::PathSearch::PrepareHops()
{
    const int widest = m_map.GetWidth() > m_map.GetHeight() ? m_map.GetWidth() : m_map.GetHeight();
    const int full = m_a / HOP_STEP < widest ? m_a / HOP_STEP : widest;
    const int first = m_r / HOP_STEP < full ? m_r / HOP_STEP : full;
    std::vector<HopOffset>& offsets = m_map.vecHopOffsets;
    if ((int)offsets.size() < HexesWithin(full)) {
        offsets.clear();
        offsets.reserve((size_t)HexesWithin(full));
        for (int ring = 1; ring <= full; ++ring) {
            myList<XPOS> hexes;
            GetCircumferenceHexesNOVALIDCHECK(XPOS(0, 0), ring, hexes);
            for (const XPOS& o : hexes)
                offsets.push_back(HopOffset{o.x, o.y, ring});
        }
    }
    m_firstHop = HexesWithin(first);
    m_fullHop = HexesWithin(full);
}

void XLogicMap::PathSearch::Seed(const XPOS& p, int cost)
{
    Record(Index(p), cost, NO_PREV);
    Push(PandR{p.x, p.y, cost});
}

// Starts off the map are left out. Reverse searches pay the start's own
// cost, the sea cost included, so that a start's cell comes out as 0.
template <class Starts>
void XLogicMap::PathSearch::SeedStarts(const Starts& starts)
{
    for (const XPOS& p : starts) {
        if (!m_map.IsInside(p))
            continue;
        if (m_hop) {
            if (m_map.CanFly(p, m_ua))
                Seed(p, 0);
        } else {
            Seed(p, m_reverse ? StepCost(p) : 0);
        }
    }
}

// A full heap first sheds its stale entries; only when that frees nothing
// does the heap report and refuse the entry.
inline void XLogicMap::PathSearch::Push(const PandR& e)
{
    if (m_ring) {
        RingPut(e);
        return;
    }
    myHeap<PandR>& heap = m_map.heapPaths;
    if (heap._numelements >= heap._size)
        DropStaleEntries();
    heap.Put(e);
}

// Keeps one entry per hex, the one at its best cost, and rebuilds the heap
// from them in slot order. At most one entry per hex remains, far below the
// heap's capacity.
void XLogicMap::PathSearch::DropStaleEntries()
{
    myHeap<PandR>& heap = m_map.heapPaths;
    const unsigned stamp = m_map.nSearchStamp;
    const unsigned kept_mark = stamp + 1;   // no cell carries it outside this call
    int kept = 0;
    for (int i = 1; i < heap._numelements; ++i) {
        const PandR e = heap._a[i];
        SearchCell& cell = m_map.vecSearch[Index(XPOS(e.x, e.y))];
        if (cell.stamp != stamp || cell.best != e.cost)
            continue;
        cell.stamp = kept_mark;
        heap._a[++kept] = e;
    }
    XSmartLog::WriteWarning("Path search: the heap is full; %d stale entries dropped",
                            heap._numelements - 1 - kept);
    heap._numelements = 1;
    for (int i = 1; i <= kept; ++i) {
        const PandR e = heap._a[i];
        m_map.vecSearch[Index(XPOS(e.x, e.y))].stamp = stamp;
        heap.Put(e);
    }
}

namespace {

bool CostAfter(const PandR& a, const PandR& b)
{
    return a.cost > b.cost;
}

} // namespace

// The whole table fills settle every hex at its least cost whatever order
// equal costs leave in; with no step below 0 no entry costs less than the one
// being settled, so a ring of buckets by cost serves.
void XLogicMap::PathSearch::UseRing()
{
    if (!m_hop)
        for (int c : m_stepCosts)
            if (c < 0)
                return;
    for (std::vector<PandR>& bucket : m_map.aFillRing)
        bucket.clear();
    m_map.vecFillFar.clear();
    m_ring = true;
    m_ringStarted = false;
    m_ringCount = 0;
}

inline void XLogicMap::PathSearch::RingPut(const PandR& e)
{
    if (m_ringStarted && (long long)e.cost - m_ringCost < FILL_RING) {
        QV_ASSERT(e.cost >= m_ringCost);
        m_map.aFillRing[e.cost & (FILL_RING - 1)].push_back(e);
        ++m_ringCount;
        return;
    }
    std::vector<PandR>& far = m_map.vecFillFar;
    far.push_back(e);
    std::push_heap(far.begin(), far.end(), CostAfter);
}

// Moves the far entries that came within the ring into their buckets.
inline void XLogicMap::PathSearch::RingPull()
{
    std::vector<PandR>& far = m_map.vecFillFar;
    while (!far.empty() && (long long)far.front().cost - m_ringCost < FILL_RING) {
        std::pop_heap(far.begin(), far.end(), CostAfter);
        const PandR e = far.back();
        far.pop_back();
        m_map.aFillRing[e.cost & (FILL_RING - 1)].push_back(e);
        ++m_ringCount;
    }
}

bool XLogicMap::PathSearch::RingPop(PandR& e)
{
    if (m_ringCount == 0) {
        if (m_map.vecFillFar.empty())
            return false;
        m_ringCost = m_map.vecFillFar.front().cost;
        m_ringStarted = true;
        RingPull();
    }
    // Some bucket within the ring holds an entry, none costs past INT_MAX.
    while (m_map.aFillRing[m_ringCost & (FILL_RING - 1)].empty()) {
        ++m_ringCost;
        RingPull();
    }
    std::vector<PandR>& bucket = m_map.aFillRing[m_ringCost & (FILL_RING - 1)];
    e = bucket.back();
    bucket.pop_back();
    --m_ringCount;
    return true;
}

inline bool XLogicMap::PathSearch::Pop(PandR& e)
{
    if (m_ring)
        return RingPop(e);
    myHeap<PandR>& heap = m_map.heapPaths;
    if (heap._numelements <= 1)
        return false;
    e = heap.Get();
    return true;
}

template <class Form>
void XLogicMap::PathSearch::Run(Form& form)
{
    if (m_ring)
        RunWith<true>(form);
    else
        RunWith<false>(form);
}

template <bool Ring, class Form>
void XLogicMap::PathSearch::RunWith(Form& form)
{
    PandR e;
    while (Ring ? RingPop(e) : Pop(e)) {
        if (e.cost > Best(Index(XPOS(e.x, e.y))))
            continue;   // stale: the hex was reached more cheaply since
        if (form.Settle(*this, e) == STOP)
            return;
        const Expansion ex = m_hop ? ExpandHop(e) : ExpandStep<Ring>(e);
        form.Expanded(*this, e, ex);
    }
}

template <bool Ring>
inline void XLogicMap::PathSearch::OfferAt(int index, const XPOS& n, int cand, int from)
{
    const int best = Best(index);
    // A start of a forward list fill re-enters the result at the cost of
    // leaving it and coming back.
    if (cand < best || (m_reenterStarts && best == 0 && cand > 0)) {
        Record(index, cand, from);
        if (Ring)
            RingPut(PandR{n.x, n.y, cand});
        else
            Push(PandR{n.x, n.y, cand});
    }
}

// The hex at n when a search may enter it: on the map and not prohibited.
// Steps and hops keep the parity of x + y, so the expansions test the parity
// once, on the hex they start from.
inline const HEX* XLogicMap::PathSearch::Enterable(const XPOS& n) const
{
    if (n.x < 0 || n.y < 0 || n.x >= m_map.GetWidth() || n.y >= m_map.GetHeight())
        return nullptr;
    const int index = Index(n);
    if (m_prohibitedCells ? m_prohibitedCells[index] : IsSet(m_prohibited, n))
        return nullptr;
    return &m_hexes[index];
}

template <bool Ring>
XLogicMap::PathSearch::Expansion XLogicMap::PathSearch::ExpandStep(const PandR& e)
{
    const XPOS p(e.x, e.y);
    const int cost = e.cost;
    Expansion ex{false, cost};
    // A reverse search past its budget offers nothing from here.
    if (((p.x ^ p.y) & 1) || (m_reverse && cost > m_b))
        return ex;
    const int from = Index(p);
    // Away from the edges every neighbour is on the map.
    const bool inner = m_prohibitedCells && p.x > 0 && p.y > 1 && p.x < m_map.GetWidth() - 1 &&
                       p.y < m_map.GetHeight() - 2;
    for (int side = 0; side < 6; ++side) {
        const XPOS n(p.x + pShifts[side].x, p.y + pShifts[side].y);
        int index;
        if (inner) {
            index = from + m_sideSteps[side];
            if (m_prohibitedCells[index])
                continue;
        } else {
            const HEX* hex = Enterable(n);
            if (!hex)
                continue;
            index = (int)(hex - m_hexes);
        }
        const int cand = AddCost(cost, StepCost(m_hexes[index]));
        if (!m_reverse && cand > m_b)
            continue;
        ex.exit = true;
        OfferAt<Ring>(index, n, cand, from);
    }
    return ex;
}

// A hop always starts a new turn, so a cost between turns is raised to the
// next whole turn first.
XLogicMap::PathSearch::Expansion XLogicMap::PathSearch::ExpandHop(const PandR& e)
{
    long long level = e.cost;
    if (level != 0 && level % m_a != 0)
        level = (level / m_a + 1) * m_a;
    Expansion ex{false, AddCost(level, 0)};
    const XPOS p(e.x, e.y);
    if (level > m_b || ((p.x ^ p.y) & 1))
        return ex;
    const bool first = m_reverse ? level == (long long)m_b - m_r : level == 0;
    const int count = first ? m_firstHop : m_fullHop;
    const bool seaHops = m_seaHops && m_seaCost != IMPASSABLE_COST;
    const int from = Index(p);
    for (int i = 0; i < count; ++i) {
        const HopOffset& o = m_map.vecHopOffsets[(size_t)i];
        // Rings come nearest first: past the budget no later hex is within it.
        if (!seaHops && level + HOP_STEP * o.dist > m_b)
            break;
        const XPOS n(p.x + o.dx, p.y + o.dy);
        const HEX* hex = Enterable(n);
        if (!hex || std_terrains[hex->terrain][m_ua] >= IMPASSABLE_COST ||
            (m_ua == UA_HOP2 ? hex->fly_block2 : hex->fly_block) >= 1)
            continue;
        const bool sea = seaHops && hex->terrain == T_COASTAL_SEA;
        const int cand = AddCost(level, sea ? m_seaCost : HOP_STEP * o.dist);
        if (cand > m_b)
            continue;
        ex.exit = true;
        Offer(n, cand, from);
    }
    return ex;
}

// The path from the found hex back to its start, in forward order and
// without the start.
int XLogicMap::PathSearch::BuildPath(myList<PandR>& res, int found) const
{
    int guard = m_map.GetWidth() * m_map.GetHeight();
    for (int i = found; Prev(i) != NO_PREV && guard-- > 0; i = Prev(i)) {
        const XPOS p = PosOf(i);
        res.push_front(PandR{p.x, p.y, Best(i)});
    }
    // A path visits each hex once at most: a longer one went round a loop
    // of predecessors.
    QV_ASSERT(guard >= 0);
    return Best(found);
}

// ------------------------------------------------------------ path to a hex

struct XLogicMap::PathSearch::TargetForm {
    XPOS target;
    int stop;
    int found = -1;

    Verdict Settle(PathSearch& s, const PandR& e)
    {
        if (e.cost > s.m_b)
            return STOP;
        const XPOS p(e.x, e.y);
        if (GetDistance(p, target) > stop)
            return EXPAND;
        found = s.Index(p);
        return STOP;
    }
    void Expanded(PathSearch&, const PandR&, const Expansion&) {}
};

template <class Starts>
int XLogicMap::PathSearch::ToTarget(myList<PandR>& res, const Starts& starts,
                                    const XPOS& target, int stop)
{
    res.clear();
    if (Trivial()) {
        if (!ContainsStart(starts, target))
            return IMPASSABLE_COST;
        res.push_back(PandR{target.x, target.y, 0});
        return 0;
    }
    Begin();
    SeedStarts(starts);
    TargetForm form{target, stop};
    Run(form);
    if (form.found < 0)
        return IMPASSABLE_COST;
    if (Prev(form.found) == NO_PREV)
        return stop >= 1 ? 0 : IMPASSABLE_COST;   // the stop hex is a start
    return BuildPath(res, form.found);
}

// ----------------------------------------------------------- path to goals

struct XLogicMap::PathSearch::GoalForm {
    const myTable<bool>& goals;
    bool skipStarts;
    int found = -1;

    Verdict Settle(PathSearch& s, const PandR& e)
    {
        if (e.cost > s.m_b)
            return STOP;
        const XPOS p(e.x, e.y);
        if (!IsSet(goals, p) || (skipStarts && e.cost == 0))
            return EXPAND;
        found = s.Index(p);
        return STOP;
    }
    void Expanded(PathSearch&, const PandR&, const Expansion&) {}
};

template <class Starts>
int XLogicMap::PathSearch::ToGoals(myList<PandR>& res, const Starts& starts,
                                   const myTable<bool>& goals, bool skipStarts)
{
    res.clear();
    if (Trivial()) {
        for (const XPOS& p : starts) {
            if (IsSet(goals, p)) {
                res.push_back(PandR{p.x, p.y, 0});
                return 0;
            }
        }
        return IMPASSABLE_COST;
    }
    QV_ASSERT(goals.width() == m_map.GetWidth() && goals.height() == m_map.GetHeight());
    Begin();
    m_seaHops = true;
    SeedStarts(starts);
    GoalForm form{goals, skipStarts};
    Run(form);
    if (form.found < 0)
        return IMPASSABLE_COST;
    return BuildPath(res, form.found);
}

// ------------------------------------------------------------- table fills

inline void XLogicMap::WriteFill(myTable<int>& out, const XPOS& p, int value)
{
    out(p.x, p.y) = value;
    aFillSlots[0].written.push_back(FillCell{p.x, p.y, value});
}

// Each hex's cell is written when it is settled. In reverse step mode the
// cell drops the hex's own cost: what a unit standing there pays.
struct XLogicMap::PathSearch::TableForm {
    myTable<int>& out;

    Verdict Settle(PathSearch& s, const PandR& e)
    {
        const XPOS p(e.x, e.y);
        s.m_map.WriteFill(out, p, (s.m_reverse && !s.m_hop) ? e.cost - s.StepCost(p) : e.cost);
        return EXPAND;
    }
    void Expanded(PathSearch&, const PandR&, const Expansion&) {}
};

// A table from a recent fill clears in proportion to what that fill
// reached, not to the map. A cell still holding the fill's value is taken
// as untouched; a fill that wrote only zeros (its starts) proves nothing, as
// a new table holds zeros.
bool XLogicMap::HoldsFill(const FillSlot& slot, const myTable<int>& out) const
{
    if (slot.table != &out || out.width() != GetWidth() || out.height() != GetHeight() ||
        out.width() == 0 || slot.cells != &out(0, 0))
        return false;
    bool reached = false;
    for (const FillCell& c : slot.written) {
        if (out(c.x, c.y) != c.value)
            return false;
        reached = reached || c.value != 0;
    }
    return reached;
}

// Sizes the table to the map (reallocating only on a change) and clears it;
// its slot goes first, the fill writes into it.
void XLogicMap::PrepareFillTable(myTable<int>& out)
{
    int k = 0;
    while (k < FILL_SLOTS && !HoldsFill(aFillSlots[k], out))
        ++k;
    if (k < FILL_SLOTS) {
        for (const FillCell& c : aFillSlots[k].written)
            out(c.x, c.y) = IMPASSABLE_COST;
    } else {
        if (out.width() != GetWidth() || out.height() != GetHeight())
            out.resize(GetWidth(), GetHeight(), IMPASSABLE_COST);
        else
            out.fill(IMPASSABLE_COST);
        // The table's own slot, if it has one, holds nothing true now.
        k = 0;
        while (k < FILL_SLOTS - 1 && aFillSlots[k].table != &out)
            ++k;
    }
    std::rotate(aFillSlots, aFillSlots + k, aFillSlots + k + 1);
    FillSlot& slot = aFillSlots[0];
    slot.written.clear();
    slot.table = &out;
    slot.cells = out.width() > 0 ? &out(0, 0) : nullptr;
}

void XLogicMap::PathSearch::FillFromStarts(myTable<int>& out, const myList<XPOS>& starts)
{
    m_map.PrepareFillTable(out);
    if (Trivial()) {
        for (const XPOS& p : starts)
            if (m_map.IsInside(p))
                m_map.WriteFill(out, p, 0);
        return;
    }
    Begin();
    UseRing();
    SeedStarts(starts);
    TableForm form{out};
    Run(form);
}

// The table form that stops once its needed cells are settled. A cell is
// settled once, at its final cost, so the cells written before the stop
// hold what the whole fill writes there.
struct XLogicMap::PathSearch::UntilForm {
    TableForm table;
    std::vector<char>& want;
    int left;

    Verdict Settle(PathSearch& s, const PandR& e)
    {
        table.Settle(s, e);
        char& w = want[static_cast<size_t>(s.Index(XPOS(e.x, e.y)))];
        if (w) {
            w = 0;
            if (--left == 0)
                return STOP;
        }
        return EXPAND;
    }
    void Expanded(PathSearch&, const PandR&, const Expansion&) {}
};

bool XLogicMap::PathSearch::FillUntil(myTable<int>& out, const myList<XPOS>& starts,
                                      const std::vector<int>& needed)
{
    const size_t cells = (size_t)m_map.GetWidth() * (size_t)m_map.GetHeight();
    std::vector<char>& want = m_map.vecFillWanted;
    if (want.size() != cells)
        want.assign(cells, 0);
    int left = 0;
    for (int c : needed)
        if (c >= 0 && (size_t)c < cells && !want[(size_t)c]) {
            want[(size_t)c] = 1;
            ++left;
        }
    if (Trivial() || left == 0) {
        for (int c : needed)
            if (c >= 0 && (size_t)c < cells)
                want[(size_t)c] = 0;
        FillFromStarts(out, starts);
        return true;
    }
    m_map.PrepareFillTable(out);
    Begin();
    // Which cells of the last cost are settled before the stop follows the
    // heap's tie order, which readers of a stopped table rely on: no ring.
    SeedStarts(starts);
    UntilForm form{TableForm{out}, want, left};
    Run(form);
    // Cells never settled keep their marks: clear them for the next call.
    for (int c : needed)
        if (c >= 0 && (size_t)c < cells)
            want[(size_t)c] = 0;
    return form.left > 0;
}

void XLogicMap::PathSearch::FillFromCosts(myTable<int>& out, const myTable<int>& startCosts)
{
    m_map.PrepareFillTable(out);
    QV_ASSERT(startCosts.width() == m_map.GetWidth() && startCosts.height() == m_map.GetHeight());
    const bool trivial = Trivial();
    if (!trivial) {
        Begin();
        UseRing();
    }
    for (int y = 0; y < m_map.GetHeight() && y < startCosts.height(); ++y) {
        for (int x = 0; x < m_map.GetWidth() && x < startCosts.width(); ++x) {
            const int c0 = startCosts(x, y);
            const XPOS p(x, y);
            if (!m_map.IsValidXY(x, y) || c0 > IMPASSABLE_COST - 1)
                continue;
            if (trivial)
                m_map.WriteFill(out, p, c0);
            else if (!m_hop)
                Seed(p, m_reverse ? AddCost(c0, StepCost(p)) : c0);
            else if (m_map.CanFly(p, m_ua))
                Seed(p, c0);
        }
    }
    if (trivial)
        return;
    TableForm form{out};
    Run(form);
}

// -------------------------------------------------------------- list fills

template <class Out>
struct XLogicMap::PathSearch::ListForm {
    Out& out;
    bool includeStarts;
    bool needExit;

    Verdict Settle(PathSearch&, const PandR&) { return EXPAND; }
    void Expanded(PathSearch& s, const PandR& e, const Expansion& ex)
    {
        int value = ex.level;
        if (!s.m_hop && s.m_reverse)
            value = e.cost - s.TableCost(XPOS(e.x, e.y));
        if ((includeStarts || value > 0) && (!needExit || ex.exit))
            Append(e, value);
    }
    void Append(const PandR& e, int value);
};

template <>
void XLogicMap::PathSearch::ListForm<myList<PandR>>::Append(const PandR& e, int value)
{
    out.push_back(PandR{e.x, e.y, value});
}

template <>
void XLogicMap::PathSearch::ListForm<myList<XPOS>>::Append(const PandR& e, int)
{
    out.push_back(XPOS(e.x, e.y));
}

namespace {

// With no budget only the starts themselves can be listed.
void ListStarts(myList<PandR>& out, const myList<XPOS>& starts)
{
    for (const XPOS& p : starts)
        out.push_front(PandR{p.x, p.y, 0});
}

void ListStarts(myList<XPOS>& out, std::span<const XPOS> starts)
{
    out.assign(starts.begin(), starts.end());
}

void ListStarts(myList<XPOS>& out, const myList<XPOS>& starts)
{
    out.assign(starts.begin(), starts.end());
}

} // namespace

template <class Out, class Starts>
void XLogicMap::PathSearch::List(Out& out, const Starts& starts, bool includeStarts,
                                 bool needExit)
{
    out.clear();
    if (Trivial()) {
        if (includeStarts && !needExit)
            ListStarts(out, starts);
        return;
    }
    Begin();
    m_reenterStarts = !includeStarts;
    SeedStarts(starts);
    ListForm<Out> form{out, includeStarts, needExit};
    Run(form);
}

// ------------------------------------------------------------ public forms

namespace {

bool IsAbility(UNIT_ABILITY ua)
{
    QV_ASSERT(ua >= 0 && ua < UNIT_ABILITY_COUNT);
    return ua >= 0 && ua < UNIT_ABILITY_COUNT;
}

// The type record a unit form searches with; none for a missing unit.
const UNIT* TypeOf(const XUnit* u)
{
    const UNIT* info = u ? u->m_info : nullptr;
    QV_ASSERT(info != nullptr);
    return info;
}

std::span<const XPOS> One(const XPOS& p)
{
    return std::span<const XPOS>(&p, 1);
}

// The memo's part of an answer for each kind of result list.
template <class Answer>
const std::vector<PandR>& Stored(const Answer& answer, const myList<PandR>&)
{
    return answer.steps;
}
template <class Answer>
const std::vector<XPOS>& Stored(const Answer& answer, const myList<XPOS>&)
{
    return answer.hexes;
}
const myList<PandR>* StepsOf(const myList<PandR>& out) { return &out; }
const myList<PandR>* StepsOf(const myList<XPOS>&) { return nullptr; }
const myList<XPOS>* HexesOf(const myList<PandR>&) { return nullptr; }
const myList<XPOS>* HexesOf(const myList<XPOS>& out) { return &out; }

// The remembered answer when the memo holds the question that ask(memo)
// poses (false: one it cannot hold); otherwise search() fills out and
// gives the cost, and the memo keeps the answer.
template <class Memo, class List, class Ask, class Search>
int Remembered(Memo* memo, List& out, Ask ask, Search search)
{
    if (memo && ask(*memo)) {
        if (const auto* answer = memo->Find()) {
            const auto& kept = Stored(*answer, out);
            out.assign(kept.begin(), kept.end());
            return answer->cost;
        }
    } else {
        memo = nullptr;
    }
    const int cost = search();
    if (memo)
        memo->Keep(cost, StepsOf(out), HexesOf(out));
    return cost;
}

} // namespace

int XLogicMap::GetOptimalPathAndCost(myList<PandR>& path, UNIT_ABILITY ua,
                                     const myList<XPOS>& starts, const XPOS& target, int a,
                                     int b, const myTable<bool>& prohibited, int stop)
{
    path.clear();
    if (!IsAbility(ua))
        return IMPASSABLE_COST;
    return Remembered(
        memo.p, path,
        [&](SearchMemo& m) {
            if (!m.Ask(SearchMemo::TARGET_FROM_LIST, ua, a, b, false, IMPASSABLE_COST, prohibited))
                return false;
            m.AddStarts(starts);
            m.Add(target);
            m.Add(stop);
            return true;
        },
        [&] {
            PathSearch search(*this, ua, a, b, prohibited, false, IMPASSABLE_COST);
            return search.ToTarget(path, starts, target, stop);
        });
}

int XLogicMap::GetOptimalPathAndCost(myList<PandR>& path, UNIT_ABILITY ua, const XPOS& start,
                                     const XPOS& target, int a, int b,
                                     const myTable<bool>& prohibited, int stop)
{
    path.clear();
    if (!IsAbility(ua))
        return IMPASSABLE_COST;
    return Remembered(
        memo.p, path,
        [&](SearchMemo& m) {
            if (!m.Ask(SearchMemo::TARGET_FROM_HEX, ua, a, b, false, IMPASSABLE_COST, prohibited))
                return false;
            m.Add(start);
            m.Add(target);
            m.Add(stop);
            return true;
        },
        [&] {
            PathSearch search(*this, ua, a, b, prohibited, false, IMPASSABLE_COST);
            return search.ToTarget(path, One(start), target, stop);
        });
}

int XLogicMap::GetOptimalPathAndCost(myList<PandR>& path, UNIT_ABILITY ua,
                                     const myList<XPOS>& starts, const myTable<bool>& goals,
                                     int a, int b, const myTable<bool>& prohibited,
                                     bool skipStarts, int seaCost)
{
    path.clear();
    if (!IsAbility(ua))
        return IMPASSABLE_COST;
    return Remembered(
        memo.p, path,
        [&](SearchMemo& m) {
            if (!m.Ask(SearchMemo::GOALS_FROM_LIST, ua, a, b, false, seaCost, prohibited) || !m.AddTable(goals))
                return false;
            m.AddStarts(starts);
            m.Add(skipStarts);
            return true;
        },
        [&] {
            PathSearch search(*this, ua, a, b, prohibited, false, seaCost);
            return search.ToGoals(path, starts, goals, skipStarts);
        });
}

int XLogicMap::GetOptimalPathAndCost(myList<PandR>& path, UNIT_ABILITY ua, const XPOS& start,
                                     const myTable<bool>& goals, int a, int b,
                                     const myTable<bool>& prohibited, bool skipStarts,
                                     int seaCost)
{
    path.clear();
    if (!IsAbility(ua))
        return IMPASSABLE_COST;
    return Remembered(
        memo.p, path,
        [&](SearchMemo& m) {
            if (!m.Ask(SearchMemo::GOALS_FROM_HEX, ua, a, b, false, seaCost, prohibited) || !m.AddTable(goals))
                return false;
            m.Add(start);
            m.Add(skipStarts);
            return true;
        },
        [&] {
            PathSearch search(*this, ua, a, b, prohibited, false, seaCost);
            return search.ToGoals(path, One(start), goals, skipStarts);
        });
}

int XLogicMap::GetOptimalPathAndCost(myList<PandR>& path, const XUnit* u,
                                     const myTable<bool>& goals, int b,
                                     const myTable<bool>& prohibited)
{
    if (TypeOf(u) == nullptr) {
        path.clear();
        return IMPASSABLE_COST;
    }
    return GetOptimalPathAndCost(path, u, u->GetPos(), goals, b, prohibited);
}

int XLogicMap::GetOptimalPathAndCost(myList<PandR>& path, const XUnit* u, const XPOS& target,
                                     int b, const myTable<bool>& prohibited, int stop)
{
    if (TypeOf(u) == nullptr) {
        path.clear();
        return IMPASSABLE_COST;
    }
    return GetOptimalPathAndCost(path, u, u->GetPos(), target, b, prohibited, stop);
}

int XLogicMap::GetOptimalPathAndCost(myList<PandR>& path, const XUnit* u, const XPOS& start,
                                     const myTable<bool>& goals, int b,
                                     const myTable<bool>& prohibited)
{
    const UNIT* info = TypeOf(u);
    if (info == nullptr) {
        path.clear();
        return IMPASSABLE_COST;
    }
    return GetOptimalPathAndCost(path, info->ability, start, goals, info->mp, b, prohibited,
                                 false, IMPASSABLE_COST);
}

int XLogicMap::GetOptimalPathAndCost(myList<PandR>& path, const XUnit* u, const XPOS& start,
                                     const XPOS& target, int b,
                                     const myTable<bool>& prohibited, int stop)
{
    const UNIT* info = TypeOf(u);
    if (info == nullptr) {
        path.clear();
        return IMPASSABLE_COST;
    }
    return GetOptimalPathAndCost(path, info->ability, start, target, info->mp, b, prohibited,
                                 stop);
}

// The search settles hexes cheapest first and stops at the first within
// `stop`; the fill settles the same hexes at the same costs. Within `stop`
// by GetDistance lies within stop columns and 2 * stop + 1 rows.
int XLogicMap::CostWithin(const myTable<int>& fill, const XPOS& target, int stop)
{
    int cost = IMPASSABLE_COST;
    if (stop < 0)
        return cost;
    for (int y = target.y - 2 * stop - 1; y <= target.y + 2 * stop + 1; ++y)
        for (int x = target.x - stop; x <= target.x + stop; ++x) {
            const XPOS p(x, y);
            if (x >= 0 && y >= 0 && x < fill.width() && y < fill.height() && GetDistance(p, target) <= stop &&
                fill(x, y) < cost)
                cost = fill(x, y);
        }
    return cost;
}

void XLogicMap::GetNearestAreas(myTable<int>& out, UNIT_ABILITY ua, const myList<XPOS>& starts,
                                int a, int b, bool reverse, const myTable<bool>& prohibited,
                                int seaCost)
{
    if (!IsAbility(ua)) {
        PrepareFillTable(out);
        return;
    }
    PathSearch search(*this, ua, a, b, prohibited, reverse, seaCost);
    search.FillFromStarts(out, starts);
}

bool XLogicMap::GetNearestAreas(myTable<int>& out, UNIT_ABILITY ua, const myList<XPOS>& starts,
                                int a, int b, bool reverse, const myTable<bool>& prohibited,
                                int seaCost, const std::vector<int>& needed)
{
    if (!IsAbility(ua)) {
        PrepareFillTable(out);
        return true;
    }
    PathSearch search(*this, ua, a, b, prohibited, reverse, seaCost);
    return search.FillUntil(out, starts, needed);
}

void XLogicMap::GetNearestAreas(myTable<int>& out, UNIT_ABILITY ua,
                                const myTable<int>& startCosts, int a, int b, bool reverse,
                                const myTable<bool>& prohibited, int seaCost)
{
    if (!IsAbility(ua)) {
        PrepareFillTable(out);
        return;
    }
    PathSearch search(*this, ua, a, b, prohibited, reverse, seaCost);
    search.FillFromCosts(out, startCosts);
}

void XLogicMap::GetNearestAreas(myList<PandR>& out, UNIT_ABILITY ua, const myList<XPOS>& starts,
                                int a, int b, bool reverse, const myTable<bool>& prohibited,
                                bool includeStarts, bool needExit)
{
    out.clear();
    if (!IsAbility(ua))
        return;
    Remembered(
        memo.p, out,
        [&](SearchMemo& m) {
            if (!m.Ask(SearchMemo::STEPS_FROM_LIST, ua, a, b, reverse, IMPASSABLE_COST, prohibited))
                return false;
            m.AddStarts(starts);
            m.Add(includeStarts);
            m.Add(needExit);
            return true;
        },
        [&] {
            PathSearch search(*this, ua, a, b, prohibited, reverse, IMPASSABLE_COST);
            search.List(out, starts, includeStarts, needExit);
            return 0;
        });
}

void XLogicMap::GetNearestAreas(myList<XPOS>& out, UNIT_ABILITY ua, const myList<XPOS>& starts,
                                int a, int b, bool reverse, const myTable<bool>& prohibited,
                                bool includeStarts, bool needExit)
{
    out.clear();
    if (!IsAbility(ua))
        return;
    Remembered(
        memo.p, out,
        [&](SearchMemo& m) {
            if (!m.Ask(SearchMemo::HEXES_FROM_LIST, ua, a, b, reverse, IMPASSABLE_COST, prohibited))
                return false;
            m.AddStarts(starts);
            m.Add(includeStarts);
            m.Add(needExit);
            return true;
        },
        [&] {
            PathSearch search(*this, ua, a, b, prohibited, reverse, IMPASSABLE_COST);
            search.List(out, starts, includeStarts, needExit);
            return 0;
        });
}

void XLogicMap::GetNearestAreas(myList<XPOS>& out, UNIT_ABILITY ua, const XPOS& start, int a,
                                int b, bool reverse, const myTable<bool>& prohibited,
                                bool includeStarts, bool needExit)
{
    out.clear();
    if (!IsAbility(ua))
        return;
    Remembered(
        memo.p, out,
        [&](SearchMemo& m) {
            if (!m.Ask(SearchMemo::HEXES_FROM_HEX, ua, a, b, reverse, IMPASSABLE_COST, prohibited))
                return false;
            m.Add(start);
            m.Add(includeStarts);
            m.Add(needExit);
            return true;
        },
        [&] {
            PathSearch search(*this, ua, a, b, prohibited, reverse, IMPASSABLE_COST);
            search.List(out, One(start), includeStarts, needExit);
            return 0;
        });
}

void XLogicMap::GetNearestAreasUnkept(myList<XPOS>& out, UNIT_ABILITY ua, const XPOS& start,
                                      int a, int b, const myTable<bool>& prohibited,
                                      bool includeStarts, bool needExit)
{
    out.clear();
    if (!IsAbility(ua))
        return;
    PathSearch search(*this, ua, a, b, prohibited, false, IMPASSABLE_COST);
    search.List(out, One(start), includeStarts, needExit);
}

void XLogicMap::GetNearestAreas(myList<XPOS>& out, const XUnit* u, int b, bool reverse,
                                const myTable<bool>& prohibited, bool includeStarts,
                                bool needExit)
{
    const UNIT* info = TypeOf(u);
    if (info == nullptr) {
        out.clear();
        return;
    }
    GetNearestAreas(out, info->ability, u->GetPos(), info->mp, b, reverse, prohibited,
                    includeStarts, needExit);
}

} // namespace Windows
