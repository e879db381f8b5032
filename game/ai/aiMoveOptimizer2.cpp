/*
 * Turns one position of a group into up to n good next moves, each unit staying or stepping to a
 * neighbouring hex. GenerateGoodMoves loads the root, rates the hexes and builds every unit's
 * ways, then splits the units in two: some are enumerated by backtracking, the task units are
 * placed together once per combination. Full combinations are ranked by their value now, those
 * without a workable order of steps are dropped, and a look-ahead picks the output. vecChoice,
 * vecMP and tblTaken hold the combination being built, so each Take needs its Drop before the
 * choice changes.
 */
#include "game/ai/aiMoveOptimizer2.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "Shared/Elements/QVAssert.h"
#include "game/ai/aiMove.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiTurnsMemo.h"
#include "game/ai/aiTypes.h"
#include "game/ai/aiUnit.h"
#include "game/rules/CellHash.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

// Caps of one call.
const int MAX_COMBINATIONS = 1000;
// Bounds on the product of the enumerated units' way counts. Above the upper one, units are turned
// into task units; at or below the lower one, task units are turned back into enumerated ones.
const long long MAX_ALTERNATIVES = 2000;
const long long MIN_ALTERNATIVES = 39;
// Candidates kept per move asked for, by their value now: the look-ahead
// picks the moves among twice as many.
const int CANDIDATES_PER_MOVE = 2;

template <class T>
void Fit(myTable<T>& t, int w, int h)
{
    // A table that already fits is left alone, so its contents stay.
    if (t.width() != w || t.height() != h)
        t.resize(w, h);
}

} // namespace

aiMoveOptimizer2::aiMoveOptimizer2(const myVector<aiMyUnit*>& myUnits, const myVector<aiEnUnit*>& enUnits,
                                   const myVector<bool>& targets, const myVector<bool>& threats, XGameData* data,
                                   XLogicMap* map, const XCountry* target)
    : pMap(map), pData(data), pMyUnits(myUnits), pEnUnits(enUnits), pTargets(targets), pThreats(threats),
      pTarget(target)
{
}

// The answer depends on nTaskThreshold as well as on the unit, and PrepareWays changes both.
// Whatever relies on the split, such as the order and the links, must be made after those changes.
bool aiMoveOptimizer2::IsTask(int i) const
{
    return !Pinned(i) && pMyUnits[i]->nTaskValue > nTaskThreshold;
}

// Staying is free, whatever the ground costs or whoever could be boarded there.
int aiMoveOptimizer2::CostOf(int i, const XPOS& hex) const
{
    return hex == vecStart[i] ? 0 : StepCost(i, hex);
}

int aiMoveOptimizer2::StepCost(int i, const XPOS& hex) const
{
    // Impassable ground is returned before transports are looked at, so a transport standing there
    // does not open the hex.
    const int ground = pMap->GetCostOfMovingNOVALIDCHECK(hex, pMyUnits[i]->GetAbility());
    if (vecBoardCells.empty() || ground == IMPASSABLE_COST)
        return ground;
    const int cell = hex.y * pMap->GetWidth() + hex.x;
    // The cells are sorted by cell and then type. The search compares the cell alone and so lands
    // on the first entry of that cell.
    const auto it = std::lower_bound(vecBoardCells.begin(), vecBoardCells.end(), std::make_pair(cell, UNIT_TYPE(0)),
                                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const XUnit* unit = pMyUnits[i]->GetUnit();
    if (it == vecBoardCells.end() || it->first != cell || !unit ||
        XUnit::CanOneTransportAnother(it->second, unit->GetType()) <= 0)
        return ground;
    return BOARDING_COST;
}

// Lists the start hexes where a unit with capacity stays put, for StepCost to charge boarding
// instead of ground. It reads vecStart and the pinned flags, so TakeRoot calls it last.
void aiMoveOptimizer2::FindBoardCells()
{
    vecSearchUnits.clear();
    for (int i = 0; i < Count(); ++i)
        vecSearchUnits.push_back(pMyUnits[i]->GetUnit());
    // Sorted for the binary search below, which tells units of this search from others standing on
    // the map.
    std::sort(vecSearchUnits.begin(), vecSearchUnits.end());
    vecBoardCells.clear();
    for (int i = 0; i < Count(); ++i) {
        const XPOS s = vecStart[i];
        const XUnit* own = pMyUnits[i]->GetUnit();
        const XUnit* there = pMap->GetUnit(s.x, s.y);
        // A pinned unit stays; a unit outside the search is not moved by it.
        const XUnit* stays = Pinned(i) ? own
                             : there && there != own &&
                                       !std::binary_search(vecSearchUnits.begin(), vecSearchUnits.end(), there)
                                 ? there
                                 : nullptr;
        if (stays && stays->m_info && stays->m_info->capacity > 0)
            vecBoardCells.emplace_back(s.y * pMap->GetWidth() + s.x, stays->GetType());
    }
    std::sort(vecBoardCells.begin(), vecBoardCells.end());
}

// Puts unit i on its chosen way. The mark on the target hex is the hex the unit came from, which
// lets CanBe recognise a swap. A pinned unit leaves no mark, since the hex belongs to the first
// unit on it.
void aiMoveOptimizer2::Take(int i)
{
    const XPOS h = Chosen(i);
    if (!Pinned(i))
        tblTaken(h.x, h.y) = vecStart[i];
    vecMP[i] -= CostOf(i, h);
}

// Exact reverse of Take. It has to run while vecChoice[i] still names the way that was taken, or
// the wrong hex is freed and the wrong cost refunded.
void aiMoveOptimizer2::Drop(int i)
{
    const XPOS h = Chosen(i);
    if (!Pinned(i))
        tblTaken(h.x, h.y) = NO_XPOS;
    vecMP[i] += CostOf(i, h);
}

void aiMoveOptimizer2::GetGoodNeighbors(std::vector<XPOS>& ways, const XPOS& hex, int i, double tolerance,
                                        const myTable<bool>& blocked) const
{
    // The list never comes out empty: the unit's own hex is in it in all three cases, so a list of
    // one means that the unit cannot leave.
    const int mp = vecMP[i];
    if (Pinned(i)) {
        ways.push_back(hex);
    } else if (IsTask(i)) {
        // A task unit gets every neighbour it can enter, without the tolerance test, sorted from
        // the most to the least desirable.
        std::vector<XPOS> found{hex};
        for (int s = 0; s < 6; ++s) {
            const XPOS n(hex.x + XLogicMap::pShifts[s].x, hex.y + XLogicMap::pShifts[s].y);
            if (pMap->IsValidXY(n.x, n.y) && !blocked(n.x, n.y) && StepCost(i, n) <= mp)
                found.push_back(n);
        }
        for (size_t k = 0; k < found.size(); ++k)
            for (size_t m = k + 1; m < found.size(); ++m)
                if (GetDesirability(i, found[m]) > GetDesirability(i, found[k]))
                    std::swap(found[k], found[m]);
        ways.insert(ways.end(), found.begin(), found.end());
    } else {
        ways.push_back(hex);
        // A neighbour may be worse than the own hex by at most the tolerance: with own 10 and
        // tolerance 3, a hex of 7 is kept and one of 6 is not.
        const double own = GetDesirability(i, hex);
        for (int s = 0; s < 6; ++s) {
            const XPOS n(hex.x + XLogicMap::pShifts[s].x, hex.y + XLogicMap::pShifts[s].y);
            if (pMap->IsValidXY(n.x, n.y) && !blocked(n.x, n.y) && StepCost(i, n) <= mp &&
                GetDesirability(i, n) + tolerance >= own)
                ways.push_back(n);
        }
    }
    report("Unit,tskval,ways %d %d %d", i, pMyUnits[i]->nTaskValue, static_cast<int>(ways.size()));
}

void aiMoveOptimizer2::BuildWays(double tolerance)
{
    for (int i = 0; i < Count(); ++i) {
        vecWays[i].clear();
        GetGoodNeighbors(vecWays[i], vecStart[i], i, tolerance, tblBlocked);
    }
}

// Blocks the hexes of units that cannot leave, until nothing changes. If A is stuck and B's only
// exit is A's hex, the first round blocks A's hex and the second finds B stuck too. Each repeat
// blocks at least one more start hex, so the loop ends, and the last round leaves the ways in line
// with tblBlocked.
void aiMoveOptimizer2::BlockImmobile(double tolerance)
{
    bool blocked = true;
    while (blocked) {
        blocked = false;
        BuildWays(tolerance);
        for (int i = 0; i < Count(); ++i) {
            const XPOS s = vecStart[i];
            if (vecWays[i].size() == 1 && !Pinned(i) && !tblBlocked(s.x, s.y)) {
                tblBlocked(s.x, s.y) = true;
                const int cell = s.y * pMap->GetWidth() + s.x;
                // Inserted in place to keep the cells sorted.
                vecImmobile.insert(std::lower_bound(vecImmobile.begin(), vecImmobile.end(), cell), cell);
                blocked = true;
            }
        }
    }
}

// Turns the enumerated units with the least value times ways into task units until the product
// fits. The product counts one way less per unit: five units of 7 ways give 6^5 = 7776, too many,
// and after one is turned 6^4 = 1296 passes.
void aiMoveOptimizer2::ReduceCombinations()
{
    for (;;) {
        long long product = 1;
        // Stopping as soon as the cap is passed also keeps the product from overflowing with many
        // units.
        for (int i = 0; i < Count() && product <= MAX_ALTERNATIVES; ++i)
            if (!IsTask(i))
                product *= vecWays[i].size() > 1 ? static_cast<long long>(vecWays[i].size()) - 1 : 1;
        if (product <= MAX_ALTERNATIVES)
            return;
        int pick = -1;
        long long least = 0;
        for (int i = 0; i < Count(); ++i) {
            if (IsTask(i) || Pinned(i))
                continue;
            const long long v = static_cast<long long>(pMyUnits[i]->GetValue()) * static_cast<long long>(vecWays[i].size());
            if (pick < 0 || v < least) {
                pick = i;
                least = v;
            }
        }
        // A unit is always found here: pinned units have a single way and add nothing to the
        // product, so a product above the cap needs an unpinned enumerated unit. Five above the
        // threshold makes it a task unit.
        pMyUnits[pick]->nTaskValue = nTaskThreshold + 5;
    }
}

// The opposite of ReduceCombinations: the task units with the most value times ways are enumerated
// again until there are enough combinations. Here all ways count, so two units of 7 ways give 49
// and suffice, while one alone gives 7 and another is turned back if there is one.
void aiMoveOptimizer2::WidenCombinations()
{
    for (;;) {
        long long product = 1;
        for (int i = 0; i < Count() && product <= MIN_ALTERNATIVES; ++i)
            if (!IsTask(i))
                product *= static_cast<long long>(vecWays[i].size());
        if (product > MIN_ALTERNATIVES)
            return;
        int pick = -1;
        long long most = 0;
        for (int i = 0; i < Count(); ++i) {
            if (!IsTask(i))
                continue;
            const long long v = static_cast<long long>(pMyUnits[i]->GetValue()) * static_cast<long long>(vecWays[i].size());
            if (pick < 0 || v > most) {
                pick = i;
                most = v;
            }
        }
        // No task units are left to turn back, so a small product has to do.
        if (pick < 0)
            return;
        // 1 is not above either threshold in use, 1 or 5. PrepareWays does not rebuild the ways
        // afterwards, so the unit keeps the sorted list it got as a task unit.
        pMyUnits[pick]->nTaskValue = 1;
    }
}

// Chains the units by rising task value through nFirst and pNext. The backtracking relies on the
// task units forming the unbroken end of this chain: on reaching the first of them it places all
// the rest at once. There must be at least one unit.
void aiMoveOptimizer2::MakeOrder()
{
    pOrder.resize(Count());
    for (int i = 0; i < Count(); ++i)
        pOrder[i] = i;
    // Task units last; a unit staying aboard is never one.
    auto key = [this](int i) { return Pinned(i) ? INT_MIN : pMyUnits[i]->nTaskValue; };
    for (int k = 0; k < Count(); ++k)
        for (int m = k + 1; m < Count(); ++m)
            if (key(pOrder[k]) > key(pOrder[m]))
                std::swap(pOrder[k], pOrder[m]);
    nFirst = pOrder[0];
    pNext.assign(Count(), LAST);
    for (int k = 0; k + 1 < Count(); ++k)
        pNext[pOrder[k]] = pOrder[k + 1];
}

aiMoveOptimizer2::LinkTable& aiMoveOptimizer2::SpareLinks()
{
    // One table per thread, passed on between optimizers, so that a new one need not allocate and
    // clear a table of the map's size.
    static thread_local LinkTable spare;
    return spare;
}

// Gives the link table back to the thread clean, in place of a smaller
// spare or none.
void aiMoveOptimizer2::ReturnLinks()
{
    const int width = tblLinks.width();
    if (width == 0)
        return;
    // Only the cells noted in vecLinkCells hold links, so just these are cleaned. A cell is y *
    // width + x: on a map 50 wide, cell 203 is x 3, y 4.
    for (int c : vecLinkCells)
        tblLinks(c % width, c / width) = avail_moves();
    vecLinkCells.clear();
    LinkTable& spare = SpareLinks();
    if (static_cast<long long>(spare.width()) * spare.height() <= static_cast<long long>(width) * tblLinks.height())
        spare.Swap(tblLinks);
}

// Builds the reverse of vecWays for the task units: for each hex, which of them have a way there
// and at which index. It needs the final ways and the final split.
void aiMoveOptimizer2::MakeLinks()
{
    const int width = pMap->GetWidth();
    if (tblLinks.width() != width || tblLinks.height() != pMap->GetHeight()) {
        LinkTable& spare = SpareLinks();
        if (tblLinks.width() == 0 && spare.width() == width && spare.height() == pMap->GetHeight())
            tblLinks.Swap(spare);
        else
            tblLinks.resize(width, pMap->GetHeight());   // value-initialised: no links
    } else {
        for (int c : vecLinkCells)
            tblLinks(c % width, c / width) = avail_moves();
    }
    vecLinkCells.clear();
    bLinksFull = false;
    for (int i = 0; i < Count(); ++i) {
        if (!IsTask(i))
            continue;
        for (int w = 0; w < static_cast<int>(vecWays[i].size()); ++w) {
            avail_moves& links = tblLinks(vecWays[i][w].x, vecWays[i][w].y);
            if (links.num == MAX_LINKS) {
                // Task units start on distinct hexes, so none gets here; the
                // further links would be left out.
                QV_assert_failed("tblLinks[p].num!=8", "aiMoveOptimizer2", __LINE__);
                bLinksFull = true;
                continue;
            }
            // Noted on the first link only, so each cell is listed once for the next clean-up.
            if (links.num == 0)
                vecLinkCells.push_back(vecWays[i][w].y * width + vecWays[i][w].x);
            links.unit[links.num] = i;
            links.way[links.num] = w;
            ++links.num;
        }
    }
}

// Tells whether unit i may take its chosen way beside the units placed so far. A swap is caught at
// the second of the two units: if A has moved to B's hex, that hex is marked with A's start, and B
// choosing A's start is refused.
bool aiMoveOptimizer2::CanBe(int i) const
{
    if (Pinned(i))
        return true;
    const XPOS h = Chosen(i);
    if (tblTaken(h.x, h.y) != NO_XPOS)
        return false;
    // Two units may not swap hexes.
    return tblTaken(vecStart[i].x, vecStart[i].y) != h;
}

double aiMoveOptimizer2::EstimateMove(double& pos, double& neg) const
{
    // The two parts are handed back apart because a move stores them separately.
    pos = 0.0;
    neg = 0.0;
    for (int i = 0; i < Count(); ++i) {
        const XPOS h = Chosen(i);
        pos += GetPosDesirability(i, h);
        neg += GetNegDesirability(i, h);
    }
    return pos + neg;
}

// Takes back a placement that failed. No points are refunded, because rNextMoveTask charges them
// only once every task unit has its way.
void aiMoveOptimizer2::ClearTaskChoices(int first)
{
    for (int i = first; i != LAST; i = pNext[i])
        if (vecChoice[i] != NO_CHOICE) {
            const XPOS h = Chosen(i);
            tblTaken(h.x, h.y) = NO_XPOS;
            vecChoice[i] = NO_CHOICE;
        }
}

// Handles the whole tail of task units, with i the first of them. It yields at most one placement
// for each combination of the units before: the first call places, and the next one finds the
// choice standing, undoes it and returns false, so that the enumerated units move on.
bool aiMoveOptimizer2::rNextMoveTask(int i)
{
    if (vecChoice[i] != NO_CHOICE) {
        for (int k = i; k != LAST; k = pNext[k])
            if (vecChoice[k] != NO_CHOICE) {
                Drop(k);
                vecChoice[k] = NO_CHOICE;
            }
        return false;
    }
    const double before = vecPrev[i] < 0 ? 0.0 : vecPartial[vecPrev[i]];
    const double bar = dBar - dBoundSlack;
    // Even the best ways for all task units, added to the choices before them, would stay below
    // the worst kept candidate. The cheap sum is tried first, then the tighter one that leaves out
    // taken hexes.
    if (bBoundNow && (before + vecRestMax[i] < bar || before + OpenWaysBest(i) < bar)) {
        ++nPruned;
        return false;
    }
    bool placed = rNextMoveSpendMPForTaskMOVE(i);
    // The placement counts only if every task unit got a way.
    for (int k = i; placed && k != LAST; k = pNext[k])
        placed = vecChoice[k] != NO_CHOICE;
    if (!placed) {
        ClearTaskChoices(i);
        return false;
    }
    for (int k = i; k != LAST; k = pNext[k])
        vecMP[k] -= CostOf(k, Chosen(k));
    return true;
}

// Steps to the next full combination and returns true, or false when none is left from unit i on.
// The choices stay in place between calls, and the next call resumes from them. With two units of
// two ways and no clashes the calls give (0,0), (0,1), (1,0), (1,1).
bool aiMoveOptimizer2::rNextMove(int i)
{
    if (IsTask(i))
        return rNextMoveTask(i);
    const int ways = static_cast<int>(vecWays[i].size());
    if (vecChoice[i] == NO_CHOICE) {
        vecChoice[i] = 0;
    } else {
        // On resuming, the later units are asked first; only when they are exhausted does this
        // unit give up its way and try the next.
        if (pNext[i] != LAST && rNextMove(pNext[i]))
            return true;
        Drop(i);
        ++vecChoice[i];
    }
    for (; vecChoice[i] < ways; ++vecChoice[i]) {
        // Hopeless also stores the sum up to this unit, which the units after it read, so it must
        // run before going down to them.
        if (!CanBe(i) || Hopeless(i))
            continue;
        Take(i);
        if (pNext[i] == LAST || rNextMove(pNext[i]))
            return true;
        Drop(i);
    }
    // Lets the later units start afresh when an earlier one takes its next way.
    vecChoice[i] = NO_CHOICE;
    return false;
}

// Walks the order backwards and gives each unit the sum of the best ways from it to the end. For
// best values 5, 3 and -1 in order, vecRestMax becomes 7, 2 and -1. Clashes are ignored, so the
// sum can be too high but not too low, and no better combination is cut off.
void aiMoveOptimizer2::PrepareBound()
{
    nPruned = 0;
    const int count = Count();
    vecPrev.assign(count, -1);
    vecPartial.assign(count, 0.0);
    vecRestMax.assign(count, 0.0);
    double rest = 0.0;
    double scale = 1.0;
    for (int k = count - 1; k >= 0; --k) {
        const int i = pOrder[k];
        const int first = vecWayFirst[i];
        const int last = vecWayFirst[i + 1];
        // There is no best value for a unit without ways, so the bound is given up for this call.
        if (first == last) {
            bBound = false;
            return;
        }
        const double best = *std::max_element(vecWayDes.begin() + first, vecWayDes.begin() + last);
        rest += best;
        scale += std::fabs(best);
        vecRestMax[i] = rest;
        if (k > 0)
            vecPrev[i] = pOrder[k - 1];
    }
    // The sums run in another order than the candidates' estimates: far
    // more than their rounding apart.
    dBoundSlack = 1e-9 * scale;
    // Comparisons with infinite or undefined sums would tell nothing, so the enumeration then runs
    // without the bound.
    if (!std::isfinite(rest) || !std::isfinite(dBoundSlack))
        bBound = false;
}

// The sum of the best ways still open to the task units from i on: a
// placed unit never takes a hex the enumerated units hold.
double aiMoveOptimizer2::OpenWaysBest(int i) const
{
    if (bNoMoves)
        return vecRestMax[i];
    const XPOS* taken = &tblTaken(0, 0);
    double sum = 0.0;
    for (int k = i; k != LAST; k = pNext[k]) {
        // If every way of a unit is taken, its best stays minus infinity, and so does the sum. The
        // branch then falls below any finite bar.
        double best = -std::numeric_limits<double>::infinity();
        for (int w = vecWayFirst[k]; w < vecWayFirst[k + 1]; ++w)
            if (taken[vecWayCell[w]] == NO_XPOS && vecWayDes[w] > best)
                best = vecWayDes[w];
        sum += best;
    }
    return sum;
}

// Keeps the sum of the choices up to unit i, whose choice was just made.
bool aiMoveOptimizer2::Hopeless(int i)
{
    const double partial = (vecPrev[i] < 0 ? 0.0 : vecPartial[vecPrev[i]]) + vecWayDes[vecWayFirst[i] + vecChoice[i]];
    vecPartial[i] = partial;
    const double rest = pNext[i] == LAST ? 0.0 : vecRestMax[pNext[i]];
    // With 4 so far, at most 3 to come and a bar of 8, the branch is cut at 7. One that could just
    // reach the bar is still followed.
    if (!bBoundNow || !(partial + rest < dBar - dBoundSlack))
        return false;
    ++nPruned;
    return true;
}

// A cheap check before counting: the product ignores clashes, so it is never less than the true
// number of combinations. Within the cap, no count is needed.
bool aiMoveOptimizer2::WithinCap(long long cap) const
{
    long long product = 1;
    for (int i = nFirst; i != LAST && !IsTask(i); i = pNext[i]) {
        product *= static_cast<long long>(vecWays[i].size());
        if (product > cap)
            return false;
    }
    return true;
}

// Counts the clash-free combinations of the enumerated units from i on, stopping soon after the
// cap is passed; the result is exact only up to the cap. Every Take is undone, so marks, points
// and choices are left as an enumeration needs them.
long long aiMoveOptimizer2::CountCombinations(int i, long long cap)
{
    if (i == LAST || IsTask(i))
        return 1;
    long long count = 0;
    const int ways = static_cast<int>(vecWays[i].size());
    for (vecChoice[i] = 0; vecChoice[i] < ways && count <= cap; ++vecChoice[i]) {
        if (!CanBe(i))
            continue;
        Take(i);
        count += CountCombinations(pNext[i], cap - count);
        Drop(i);
    }
    vecChoice[i] = NO_CHOICE;
    return count;
}

// Stores the current combination as a candidate, best sum first. Enumerate calls it with a full
// list only when the new sum beats the last one, so the candidate dropped here is the worse of the
// two.
void aiMoveOptimizer2::RankCandidates(myList<aiMove*>& candidates, aiMove* root, int n, double pos, double neg)
{
    // The future estimate picks the n best of these.
    if (static_cast<int>(candidates.size()) == CANDIDATES_PER_MOVE * n) {
        delete candidates.back();
        candidates.pop_back();
    }
    myVector<XPOS> hexes(Count());
    myVector<int> mp(Count());
    for (int i = 0; i < Count(); ++i) {
        hexes[i] = Chosen(i);
        mp[i] = vecMP[i];
    }
    auto* move = new aiMove(hexes, mp, root, 0.0, pos, neg);
    auto it = candidates.begin();
    // Equal sums keep the order in which they were found.
    while (it != candidates.end() && (*it)->GetSumEst() >= move->GetSumEst())
        ++it;
    candidates.insert(it, move);
}

// Moves the best candidates into `out`, where n limits the total, including moves already there.
// Ownership goes with them: the losers are deleted here and the candidate list is left empty.
void aiMoveOptimizer2::SelectOutput(myList<aiMove*>& out, myList<aiMove*>& candidates, int n)
{
    double bar = 10000.0;
    for (aiMove* m : candidates) {
        // The look-ahead weighs three times as much as the value now: a future of 8 and a present
        // sum of 4 give (24 + 4) / 4 = 7.
        m->dFinalEst = (3.0 * EstimateMoveForFuture(m) + m->dNegEst + m->dPosEst) / 4.0;
        const bool full = static_cast<int>(out.size()) >= n;
        if (m->dFinalEst <= bar && full) {
            delete m;
            continue;
        }
        if (full) {
            delete out.back();
            out.pop_back();
        }
        auto it = out.begin();
        while (it != out.end() && (*it)->dFinalEst >= m->dFinalEst)
            ++it;
        out.insert(it, m);
        bar = out.back()->dFinalEst;
    }
    candidates.clear();
}

// Loads points and hexes from the root and finds the units that share a hex. It returns false when
// a unit stands off the map, before any table is read at that hex.
bool aiMoveOptimizer2::TakeRoot(const aiMove* root)
{
    const int count = Count();
    vecPosDes.assign(count, nullptr);
    vecNegDes.assign(count, nullptr);
    vecAlt.assign(count, NO_CHOICE);
    vecMP.resize(count);
    vecStart.resize(count);
    for (int i = 0; i < count; ++i) {
        vecMP[i] = root->vecMP[i];
        vecStart[i] = root->vecPos[i];
        // The placement reads its tables by cell.
        if (vecStart[i].x < 0 || vecStart[i].y < 0 || vecStart[i].x >= pMap->GetWidth() ||
            vecStart[i].y >= pMap->GetHeight()) {
            report("A unit stands off the map");
            return false;
        }
    }
    // Units aboard one transport share its hex: the first of them moves
    // for the hex, the others stay aboard.
    vecCells.clear();
    // Cell and unit index are packed into one number, so sorting groups the units by hex, lowest
    // index first. With 4 units, units 1 and 3 on cell 203 become 813 and 815; both divide to 203,
    // and 815 % 4 = 3 is the one pinned.
    for (int i = 0; i < count; ++i)
        vecCells.push_back(static_cast<long long>(vecStart[i].y * pMap->GetWidth() + vecStart[i].x) * count + i);
    std::sort(vecCells.begin(), vecCells.end());
    vecPinned.assign(count, 0);
    for (int k = 1; k < count; ++k)
        if (vecCells[k] / count == vecCells[k - 1] / count)
            vecPinned[static_cast<size_t>(vecCells[k] % count)] = 1;
    FindBoardCells();
    return true;
}

// Starts from the prohibited hexes but opens the start hex of each unit that has points left, so
// that others may follow into it. The hex of a unit without points keeps its mark.
void aiMoveOptimizer2::PrepareBlocked(const myTable<bool>& prohibited)
{
    CopyCells(tblBlocked, prohibited);
    Fit(tblBlocked, pMap->GetWidth(), pMap->GetHeight());
    vecFreed.clear();
    vecImmobile.clear();
    for (int i = 0; i < Count(); ++i)
        if (vecMP[i] > 0 && tblBlocked(vecStart[i].x, vecStart[i].y)) {
            tblBlocked(vecStart[i].x, vecStart[i].y) = false;
            vecFreed.push_back(vecStart[i].y * pMap->GetWidth() + vecStart[i].x);
        }
    // Sorted, like vecImmobile; the two lists name the cells where tblBlocked may differ from
    // `prohibited`.
    std::sort(vecFreed.begin(), vecFreed.end());
}

void aiMoveOptimizer2::ClearStartCells()
{
    if (tblUnitAt.width() != pMap->GetWidth() || tblUnitAt.height() != pMap->GetHeight()) {
        tblUnitAt.resize(pMap->GetWidth(), pMap->GetHeight());
        tblUnitAt.fill(-1);
    } else {
        // Resets only the start hexes of the call before, so marks in this table must stand on
        // start hexes alone. The new ones are noted below for the next call.
        for (int c : vecStartCells)
            tblUnitAt(c % pMap->GetWidth(), c / pMap->GetWidth()) = -1;
    }
    vecStartCells.clear();
    for (int i = 0; i < Count(); ++i)
        vecStartCells.push_back(vecStart[i].y * pMap->GetWidth() + vecStart[i].x);
}

void aiMoveOptimizer2::ClearTaken()
{
    // Marks stand only on ways.
    if (tblTaken.width() != pMap->GetWidth() || tblTaken.height() != pMap->GetHeight()) {
        tblTaken.resize(pMap->GetWidth(), pMap->GetHeight());
        tblTaken.fill(NO_XPOS);
    } else {
        for (int c : vecWayCell)
            tblTaken(c % pMap->GetWidth(), c / pMap->GetWidth()) = NO_XPOS;
    }
}

// Rates the hexes, then settles ways, task units and order, each step building on the one before.
// The target pull must come before the ways are built, as these are chosen by desirability.
void aiMoveOptimizer2::PrepareWays(double pull, double tolerance, const myTable<bool>& soft,
                                   myTable<bool>& enProhibited)
{
    const int count = Count();
    nTaskThreshold = 5;
    nEnStamp = StampOf(enProhibited);
    nSoftStamp = StampOf(soft, 1);
    for (int i = 0; i < count; ++i)
        GenerateDesirability(i, soft, enProhibited);
    // Freed only after the hexes of every unit have been rated.
    for (int e = 0; e < pEnUnits.size(); ++e)
        pEnUnits[e]->FreeFireTable();
    if (pull > 0.0)
        ApplyTargetPull(pull, soft);
    // The lower threshold makes task units of those with values from 2 to 5 as well.
    if (ailevel != 3 || bNoMoves)
        nTaskThreshold = 1;
    vecWays.assign(count, std::vector<XPOS>());
    BuildWays(tolerance);
    ApplySharingPenalty();
    BlockImmobile(tolerance);
    ReduceCombinations();
    // Units that ReduceCombinations has just turned into task units need their ways again, now
    // sorted and without the tolerance test.
    BuildWays(tolerance);
    ClearTaken();
    vecChoice.assign(count, NO_CHOICE);
    WidenCombinations();
    // The call before found no combination, so this time every unpinned unit is a task unit and
    // only the placement decides.
    if (bNoMoves)
        for (int i = 0; i < count; ++i)
            pMyUnits[i]->nTaskValue = 10;
    MakeOrder();
    // This changes the threshold only at ailevel 3 after a call that found nothing. All values are
    // 10 then, above both 1 and 5, so the order just made still fits the split.
    nTaskThreshold = ailevel != 3 ? 1 : 5;
    MakeLinks();
    PreparePlacementMemo();
}

// Runs through the combinations and keeps the best in `candidates`. Returns true when the cap
// stopped it; the last choices are then still standing, and DropChoices has to clear them.
bool aiMoveOptimizer2::Enumerate(myList<aiMove*>& candidates, aiMove* root, int n)
{
    int combinations = 0;
    bool overflow = false;
    for (;;) {
        // A leaf is kept when it beats the worst of n or more candidates.
        bBoundNow = bBound && static_cast<int>(candidates.size()) >= n;
        // Refreshed before each step, because every kept combination can raise the bar that
        // rNextMoveTask and Hopeless cut against.
        dBar = bBoundNow ? candidates.back()->GetSumEst() : 0.0;
        if (!rNextMove(nFirst))
            break;
        double pos = 0.0, neg = 0.0;
        const double e = EstimateMove(pos, neg);
        const double bar = candidates.empty() ? 1000000.0 : candidates.back()->GetSumEst();
        if (e > bar || static_cast<int>(candidates.size()) < n)
            RankCandidates(candidates, root, n, pos, neg);
        // The combination that passes the cap, number 1001, has already been ranked.
        if (++combinations > MAX_COMBINATIONS) {
            report("Number of combinations of movement exceed %d", MAX_COMBINATIONS);
            overflow = true;
            break;
        }
    }
    report("Combs: %d", combinations);
    return overflow;
}

// Clears marks and refunds points. After a complete enumeration no choice stands and nothing
// happens.
void aiMoveOptimizer2::DropChoices()
{
    for (int i = 0; i < Count(); ++i)
        if (vecChoice[i] != NO_CHOICE) {
            Drop(i);
            vecChoice[i] = NO_CHOICE;
        }
}

// More than a filter: IsRealizable also writes the order of steps into each move that stays.
void aiMoveOptimizer2::KeepRealizable(myList<aiMove*>& candidates)
{
    for (auto it = candidates.begin(); it != candidates.end();) {
        if (IsRealizable(*it)) {
            ++it;
        } else {
            delete *it;
            it = candidates.erase(it);
        }
    }
}

// Adds up to n next moves of `root` to `out`, which then owns them. True means only that the cap
// was passed: with countFirst this is found by counting and `out` is left untouched, without it
// the best moves seen so far are still handed out. False is also returned for an empty group, a
// root of the wrong size or when nothing was found.
bool aiMoveOptimizer2::GenerateGoodMoves(myList<aiMove*>& out, aiMove* root, int n, double pull, double tolerance,
                                         const myTable<bool>& soft, const myTable<bool>& prohibited,
                                         myTable<bool>& enProhibited, bool countFirst)
{
    const int count = Count();
    if (count == 0 || n <= 0 || root->vecPos.size() != count || root->vecMP.size() != count)
        return false;
    RestoreDes();
    KeepThreats();
    ++nBlockedGen;
    if (!TakeRoot(root))
        return false;
    KeepTables(soft, prohibited, enProhibited);
    const size_t cells = static_cast<size_t>(pMap->GetWidth()) * static_cast<size_t>(pMap->GetHeight());
    // Counts the tables this call may add, one per unit, so the kept desirabilities are dropped
    // before they would pass the limit.
    if ((mapDes.size() + count) * cells > MAX_KEPT_DES_CELLS)
        DropKeptDes();
    PrepareBlocked(prohibited);
    ClearStartCells();
    PrepareWays(pull, tolerance, soft, enProhibited);
    // Each combination places at most once, so past the cap here the
    // enumeration would overflow too.
    if (countFirst && !WithinCap(MAX_COMBINATIONS) && CountCombinations(nFirst, MAX_COMBINATIONS) > MAX_COMBINATIONS) {
        report("Number of combinations of movement exceed %d", MAX_COMBINATIONS);
        bNoMoves = 0;
        ForgetReachSlots();
        return true;
    }
    // Past the count the enumeration cannot reach its cap, so leaving
    // branches out cannot change whether it overflows.
    bBound = countFirst;
    PrepareBound();

    myList<aiMove*> candidates;
    const bool overflow = Enumerate(candidates, root, n);
    // The choices still standing after an overflow are given up.
    DropChoices();
    if (candidates.empty()) {
        // Remembered for the next call, whose PrepareWays then makes every unpinned unit a task
        // unit. Any later call that finds candidates clears it.
        bNoMoves = 1;
        return false;
    }
    bNoMoves = 0;
    KeepRealizable(candidates);
    ForgetReachSlots();
    SelectOutput(out, candidates, n);
    return overflow;
}

// Keeps the fills of earlier calls only while all three tables have the same contents as then, and
// while there are not too many. Otherwise the tables are copied for the next comparison and
// everything derived from them is dropped together.
void aiMoveOptimizer2::KeepTables(const myTable<bool>& soft, const myTable<bool>& prohibited,
                                  const myTable<bool>& enProhibited)
{
    // Bounded memory: a long search starts its kept fills afresh.
    const size_t MAX_KEPT = 4096;
    if (vecReachStore.size() >= MAX_KEPT_REACHES)
        ClearReaches();
    if (SameTable(soft, tblKeptSoft) && SameTable(prohibited, tblKeptProhibited) &&
        SameTable(enProhibited, tblKeptEnProhibited) &&
        mapFills.size() + mapPullFills.size() + mapAreas.size() < MAX_KEPT)
        return;
    CopyCells(tblKeptSoft, soft);
    CopyCells(tblKeptProhibited, prohibited);
    CopyCells(tblKeptEnProhibited, enProhibited);
    DropKeptDes();
    mapPullCost.clear();
    vecPullBounds.clear();
    mapFills.clear();
    mapPullFills.clear();
    mapFillCosts.clear();
    mapAreas.clear();
    mapTargetReach.clear();
}

// Looks for an order in which the units can step one at a time, each into a hex that is empty by
// then. If A wants B's hex and B a free one, A has to wait, B goes first and the order is B, A.
// Three units moving in a ring find no order, and the move is refused.
bool aiMoveOptimizer2::IsRealizable(aiMove* move)
{
    const aiMove* parent = move->pParent;
    const int count = move->vecPos.size();
    if (!parent || parent->vecPos.size() != count)
        return false;
    // tblHeld is all NO_XPOS between calls: only the cells set here are reset.
    if (tblHeld.width() != pMap->GetWidth() || tblHeld.height() != pMap->GetHeight()) {
        tblHeld.resize(pMap->GetWidth(), pMap->GetHeight());
        tblHeld.fill(NO_XPOS);
    }
    for (int i = 0; i < count; ++i)
        tblHeld(parent->vecPos[i].x, parent->vecPos[i].y) = parent->vecPos[i];
    std::vector<int>& order = vecRealOrder;
    std::vector<char>& done = vecRealDone;
    order.clear();
    done.assign(count, 0);
    // Units that stay come first in the order, and their hexes remain held throughout.
    for (int i = 0; i < count; ++i)
        if (move->vecPos[i] == parent->vecPos[i]) {
            order.push_back(i);
            done[i] = 1;
        }
    for (int i = 0; i < count;) {
        const XPOS to = move->vecPos[i];
        if (done[i] || tblHeld(to.x, to.y) != NO_XPOS) {
            ++i;
            continue;
        }
        const XPOS from = parent->vecPos[i];
        tblHeld(from.x, from.y) = NO_XPOS;
        tblHeld(to.x, to.y) = to;
        order.push_back(i);
        done[i] = 1;
        // The hex just left may be what an earlier unit was waiting for, so the scan starts again.
        // Each restart settles one more unit, so it ends.
        i = 0;
    }
    // Both ends of every step are cleared, also when no order was found, because the next call
    // expects an empty table.
    for (int i = 0; i < count; ++i) {
        tblHeld(parent->vecPos[i].x, parent->vecPos[i].y) = NO_XPOS;
        tblHeld(move->vecPos[i].x, move->vecPos[i].y) = NO_XPOS;
    }
    if (static_cast<int>(order.size()) != count)
        return false;
    move->vecOrder.resize(count);
    for (int k = 0; k < count; ++k)
        move->vecOrder[k] = order[k];
    return true;
}

// Sums the hit points of the members that would stand on the country's territory after the move.
// Members and positions are paired by their order in the list; members beyond the last position
// are left out, and without a country the sum is 0.
int GetTotalHPOfStandingOn(const aiMyGroup* group, const aiMove* move, const XCountry* country,
                           const XLogicMap* map)
{
    int hp = 0;
    int i = 0;
    for (const aiMyUnit* u : group->lstMembers) {
        if (i >= move->vecPos.size())
            break;
        const XPOS p = move->vecPos[i++];
        if (country && map->IsValidXY(p.x, p.y) && map->GetTerritory(p) == static_cast<int>(country->nID))
            hp += u->GetHP();
    }
    return hp;
}

} // namespace Windows
