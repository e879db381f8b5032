/*
 * Places task units on hexes so that their summed desirability grows step by step, letting a unit
 * push another off its hex when both moves together gain. PreparePlacementMemo flattens the ways
 * into arrays and must run before rNextMoveSpendMPForTaskMOVE, which replays a known placement or
 * has PlaceTaskUnits make one. That runs PlacementPass repeatedly, and each pass carries out the
 * single best chain of moves. vecChoice and tblTaken must agree throughout: a taken hex holds the
 * start hex of the unit that chose it.
 */
#include "game/ai/aiMoveOptimizer2.h"

#include <algorithm>

#include "game/ai/aiUnit.h"
#include "game/rules/XLogicMap.h"

namespace Windows {

namespace {

const double NO_GAIN = -100000.0;
// The placement memo's bound, in kept values (ints and marks).
const size_t MAX_PLACEMENT_VALUES = 4u << 20;

// Chains are short, mostly one unit: compared in place.
bool SameChain(const std::vector<int>& a, const int* b, int n)
{
    if (static_cast<int>(a.size()) != n)
        return false;
    for (int k = 0; k < n; ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

} // namespace

// Stamps u and every unit that moved onto the start hex of a stamped unit;
// false on a closed ring of such units.
bool aiMoveOptimizer2::ChainCheck(int u, const XPOS* taken, const int* unitAt, int width)
{
    // A fresh number per check tells this chain's units from earlier ones without clearing
    // vecStamp.
    const int stamp = ++nStamp;
    int* stamps = vecStamp.data();
    const int count = Count();
    int* chain = vecChainNow.data();
    nChainNow = 0;
    XPOS h = vecStart[u];
    for (int steps = 0; h != NO_XPOS; ++steps) {
        const int c = h.y * width + h.x;
        const int v = unitAt[c];
        if (v < 0 || stamps[v] == stamp || steps > count)
            return false;
        stamps[v] = stamp;
        chain[nChainNow++] = v;
        // The mark leads to the start hex of the unit that moved here. If B moved onto A's start
        // and C onto B's, the chain from A is A, B, C and ends at C's unmarked start. A unit that
        // stays has its own start as the mark, which also ends the walk.
        const XPOS next = taken[c];
        if (next == h)
            break;
        h = next;
    }
    return true;
}

// The units with a way on the hex must look at their ways again.
void aiMoveOptimizer2::StaleAt(const XPOS& hex)
{
    const avail_moves& at = tblLinks(hex.x, hex.y);
    for (int k = 0; k < at.num; ++k)
        vecScanStale[at.unit[k]] = 1;
}

// The mark on the hex changed: every chain through the unit starting there
// must be checked again.
void aiMoveOptimizer2::ChainStaleAt(const XPOS& hex)
{
    const int x = tblUnitAt(hex.x, hex.y);
    if (x < 0)
        return;
    vecChainStale[x] = 1;
    for (int u = 0; u < Count(); ++u)
        if (vecScanChain[u].size() > 1 &&
            std::find(vecScanChain[u].begin(), vecScanChain[u].end(), x) != vecScanChain[u].end())
            vecChainStale[u] = 1;
}

// Moves w to its vecAlt way, then the unit it displaces to that unit's vecAlt, and so on until a
// hex was free or a displaced unit has no way. The step limit ends the walk even if the
// displacements go round.
void aiMoveOptimizer2::CarryOutChain(int w)
{
    for (int steps = 0; w >= 0 && steps <= Count(); ++steps) {
        vecScanStale[w] = 1;
        // Whether the start hex is open to others depends on w having a choice, so units with a
        // way there must look again.
        StaleAt(vecStart[w]);
        if (vecChoice[w] != NO_CHOICE) {
            const XPOS old = Chosen(w);
            StaleAt(old);
            // When w was pushed off, the mark on its old hex already names the pusher and must
            // stay. It is cleared only while it is still w's own.
            if (tblTaken(old.x, old.y) == vecStart[w]) {
                tblTaken(old.x, old.y) = NO_XPOS;
                ChainStaleAt(old);
            }
        }
        vecChoice[w] = vecAlt[w];
        if (vecChoice[w] == NO_CHOICE)
            return;
        const XPOS q = Chosen(w);
        StaleAt(q);
        ChainStaleAt(q);
        // The old mark is read before it is overwritten, as it is the only trace of who gets
        // displaced.
        const XPOS prev = tblTaken(q.x, q.y);
        tblTaken(q.x, q.y) = vecStart[w];
        if (prev == NO_XPOS)
            return;
        w = tblUnitAt(prev.x, prev.y);
    }
}

// Finds the best way of u that needs no other unit to move. It compares stamps with the chain of
// u, so ChainCheck(u) must be the last check made before it. On equal gains the earlier way wins.
void aiMoveOptimizer2::ScanWays(int u, double potential, const XPOS* taken)
{
    const int first = vecWayFirst[u];
    const int last = vecWayFirst[u + 1];
    const int stamp = vecStamp[u];
    bool reached = false;
    double best = NO_GAIN;
    int alt = 0;
    for (int k = first; k < last; ++k) {
        if (taken[vecWayCell[k]] != NO_XPOS)
            continue;
        const int owner = vecWayOwner[k];
        // A hex where another unit starts is open only if that unit has a choice and is not in the
        // chain of u. Moving onto the start of a chain member would close a ring.
        if (!(owner < 0 || owner == u || (vecChoice[owner] != NO_CHOICE && vecStamp[owner] != stamp)))
            continue;
        const double gain = potential + vecWayDes[k];
        if (!reached || gain > best) {
            reached = true;
            best = gain;
            alt = k - first;
        }
    }
    vecScanReached[u] = reached ? 1 : 0;
    vecScanBest[u] = best;
    vecScanAlt[u] = alt;
}

// One pass; false when the placement failed, `finished` when it is done.
// The heap holds units by index; a unit stands for its start hex's unit.
bool aiMoveOptimizer2::PlacementPass(const std::vector<int>& queue, bool& finished)
{
    myRevertHeap<PandReal>& heap = heapGains;
    if (heap._size != 7 * Count() + 10)
        heap.resize(7 * Count() + 10);
    // An element count of 1 means an empty heap here, which is why the loop below runs while it is
    // above 1.
    heap._numelements = 1;
    const XPOS* taken = &tblTaken(0, 0);
    const int* unitAt = &tblUnitAt(0, 0);
    const int width = pMap->GetWidth();
    for (int u : queue) {
        vecVisited[u] = 0;
        vecGain[u] = NO_GAIN;
        vecReached[u] = 0;
        const bool chosen = vecChoice[u] != NO_CHOICE;
        const int first = vecWayFirst[u];
        // A placed unit gives up the value of its present hex, while an unplaced one starts far
        // ahead. Going from a hex worth 12 to one worth 20 gains 8, but placing an unplaced unit
        // on a hex worth 30 gains 100030, so placing comes first.
        const double potential = chosen ? -vecWayDes[first + vecChoice[u]] : 100000.0;
        vecPotential[u] = potential;
        // A chain whose marks stayed the same passes its check again; the
        // best open way stays as found while the unit's choice, its ways'
        // marks and owners and its chain stay the same.
        if (vecChainStale[u] || vecScanStale[u] || bLinksFull) {
            if (!ChainCheck(u, taken, unitAt, width))
                return false;
            vecChainStale[u] = 0;
            if (vecScanStale[u] || bLinksFull || !SameChain(vecScanChain[u], vecChainNow.data(), nChainNow)) {
                ScanWays(u, potential, taken);
                vecScanChain[u].assign(vecChainNow.begin(), vecChainNow.begin() + nChainNow);
                vecScanStale[u] = 0;
            }
        }
        if (!vecScanReached[u])
            continue;
        vecReached[u] = 1;
        vecGain[u] = vecScanBest[u];
        vecAlt[u] = vecScanAlt[u];
        // Only a placed unit has a hex to vacate, so only those can start a longer chain.
        if (chosen)
            heap.Put(PandReal{u, 0, vecScanBest[u]});
    }
    const avail_moves* links = &tblLinks(0, 0);
    while (heap._numelements > 1) {
        const PandReal top = heap.Get();
        const int v = vecStartUnit[top.x];
        // A unit is put again each time its gain improves, so entries for units already handled
        // are skipped.
        if (v < 0 || vecVisited[v] || vecChoice[v] == NO_CHOICE)
            continue;
        vecVisited[v] = 1;
        const avail_moves& at = links[vecWayCell[vecWayFirst[v] + vecChoice[v]]];
        for (int k = 0; k < at.num; ++k) {
            const int w = at.unit[k];
            if (vecVisited[w])
                continue;
            // The gain of w taking v's hex while v moves on. If v can go from 10 to 14, its gain
            // is 4; if w stands on 5 and rates v's hex 9, the pair gains 4 + 9 - 5 = 8. w may then
            // be pushed off in turn.
            const double gain = top.value + vecWayDes[vecWayFirst[w] + at.way[k]] + vecPotential[w];
            if (gain > vecGain[w]) {
                vecAlt[w] = at.way[k];
                vecReached[w] = 1;
                vecGain[w] = gain;
                if (vecChoice[w] != NO_CHOICE)
                    heap.Put(PandReal{w, 0, gain});
            }
        }
    }
    int best = -1;
    double bestGain = 0.0;
    for (int u : queue) {
        const double gain = vecGain[u];
        if (vecReached[u] && gain > 0.0 && (best < 0 || gain > bestGain)) {
            best = u;
            bestGain = gain;
        }
    }
    // A gain this small counts as none, so rounding differences do not prolong the passes. Units
    // without any reachable way keep NO_CHOICE, and this still counts as finished.
    if (best < 0 || bestGain <= 0.00001) {
        finished = true;
        return true;
    }
    CarryOutChain(best);
    return true;
}

size_t aiMoveOptimizer2::PlacementValues() const
{
    size_t n = 0;
    for (const auto& [key, made] : mapPlacements)
        n += key.size() + made.choices.size() + 3 * made.taken.size();
    return n;
}

void aiMoveOptimizer2::PreparePlacementMemo()
{
    mapPlacements.clear();
    nPlacementValues = 0;
    vecPlacementCells.clear();
    const int w = pMap->GetWidth();
    // Ways of unit i lie from vecWayFirst[i] up to vecWayFirst[i + 1]. Units with 3, 0 and 2 ways
    // give 0, 3, 3, 5, so the array has one entry more than there are units.
    vecWayFirst.assign(1, 0);
    vecWayCell.clear();
    vecWayOwner.clear();
    vecWayDes.clear();
    vecStartUnit.clear();
    for (int i = 0; i < Count(); ++i) {
        for (const XPOS& p : vecWays[i]) {
            vecWayCell.push_back(p.y * w + p.x);
            vecWayOwner.push_back(tblUnitAt(p.x, p.y));
            vecWayDes.push_back(GetDesirability(i, p));
        }
        vecWayFirst.push_back(static_cast<int>(vecWayCell.size()));
        vecStartUnit.push_back(tblUnitAt(vecStart[i].x, vecStart[i].y));
    }
    std::vector<int> cells;
    for (int i = 0; i < Count(); ++i) {
        // Every start hex is included, as chains walk over them, but ways are added only for task
        // units.
        cells.push_back(vecStart[i].y * w + vecStart[i].x);
        if (IsTask(i))
            for (const XPOS& p : vecWays[i])
                cells.push_back(p.y * w + p.x);
    }
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    for (int c : cells)
        vecPlacementCells.push_back(XPOS(c % w, c / w));
    vecWayKey.clear();
    // Hexes outside the cells share -1, since a unit standing there cannot affect the placement.
    // Keys differing only in such hexes become one.
    for (int c : vecWayCell)
        vecWayKey.push_back(std::binary_search(cells.begin(), cells.end(), c) ? c : -1);
}

// The placement depends only on the taken marks of its cells: the same
// marks give the same choices and marks again. Those marks are the units
// before `first`, each on its chosen hex, so their chosen hexes among the
// cells stand for them.
bool aiMoveOptimizer2::rNextMoveSpendMPForTaskMOVE(int first)
{
    std::vector<int>& key = vecPlacementKey;
    key.clear();
    key.push_back(first);
    // A unit without a choice gets -2, apart from the -1 of a choice outside the cells.
    for (int k = nFirst; k != first && k != LAST; k = pNext[k])
        key.push_back(vecChoice[k] == NO_CHOICE ? -2 : vecWayKey[vecWayFirst[k] + vecChoice[k]]);
    auto it = mapPlacements.find(key);
    if (it == mapPlacements.end()) {
        Placement made;
        // A failed placement is kept as well, so the same key fails again without another search.
        const bool ok = PlaceTaskUnits(first);
        made.ok = ok;
        // Each list allocated once, at its size.
        int units = 0;
        for (int i = first; i != LAST && units < Count(); i = pNext[i])
            ++units;
        made.choices.reserve(units);
        for (int i = first, n = 0; i != LAST && n < Count(); i = pNext[i], ++n)
            made.choices.push_back(vecChoice[i]);
        size_t marks = 0;
        for (const XPOS& c : vecPlacementCells)
            marks += tblTaken(c.x, c.y) != NO_XPOS;
        made.taken.reserve(marks);
        for (size_t c = 0; c < vecPlacementCells.size(); ++c) {
            const XPOS mark = tblTaken(vecPlacementCells[c].x, vecPlacementCells[c].y);
            if (mark != NO_XPOS)
                made.taken.emplace_back(static_cast<int>(c), mark);
        }
        const size_t values = key.size() + made.choices.size() + 3 * made.taken.size();
        // A full memo is emptied completely before the new placement goes in. nPlacementValues
        // must follow the map exactly for this bound to hold.
        if (nPlacementValues + values > MAX_PLACEMENT_VALUES) {
            mapPlacements.clear();
            nPlacementValues = 0;
        }
        nPlacementValues += values;
        mapPlacements.emplace(key, std::move(made));
        return ok;
    }
    const Placement& known = it->second;
    int k = 0;
    for (int i = first, n = 0; i != LAST && n < Count(); i = pNext[i], ++n)
        vecChoice[i] = known.choices[k++];
    // Only set marks were recorded, so all cells are emptied first. The recorded ones include
    // those of the units before `first`, which thus come back too.
    for (const XPOS& c : vecPlacementCells)
        tblTaken(c.x, c.y) = NO_XPOS;
    for (const auto& [c, mark] : known.taken)
        tblTaken(vecPlacementCells[static_cast<size_t>(c)].x, vecPlacementCells[static_cast<size_t>(c)].y) = mark;
    return known.ok;
}

bool aiMoveOptimizer2::PlaceTaskUnits(int first)
{
    std::vector<int>& queue = vecQueue;
    queue.clear();
    // The length test ends the walk even if the pNext links never reach LAST.
    for (int i = first; i != LAST && static_cast<int>(queue.size()) < Count(); i = pNext[i]) {
        queue.push_back(i);
        vecChoice[i] = NO_CHOICE;
    }
    vecPotential.assign(Count(), 0.0);
    vecVisited.assign(Count(), 0);
    vecStamp.assign(Count(), 0);
    nStamp = 0;
    // Everything starts stale, so the first pass checks and scans each unit before any kept result
    // is used.
    vecScanStale.assign(Count(), 1);
    vecChainStale.assign(Count(), 1);
    vecScanReached.assign(Count(), 0);
    vecScanBest.assign(Count(), NO_GAIN);
    vecScanAlt.assign(Count(), 0);
    vecScanChain.resize(Count());
    // A chain visits each unit at most once.
    vecChainNow.resize(Count() + 1);
    // Without moves each unit starts out on its own hex, which must be among its ways, or the
    // placement fails at once.
    if (bNoMoves)
        for (int u : queue) {
            int own = NO_CHOICE;
            for (int w = 0; w < static_cast<int>(vecWays[u].size()) && own == NO_CHOICE; ++w)
                if (vecWays[u][w] == vecStart[u])
                    own = w;
            if (own == NO_CHOICE)
                return false;
            vecChoice[u] = own;
            tblTaken(vecStart[u].x, vecStart[u].y) = vecStart[u];
        }
    // The units' gains are worked on in place and handed back after.
    vecGain.resize(Count());
    vecReached.resize(Count());
    for (int i = 0; i < Count(); ++i) {
        vecGain[i] = pMyUnits[i]->dGain;
        vecReached[i] = pMyUnits[i]->bReached;
    }
    bool ok = true;
    // Each pass carries out at most one chain. Using up all passes is not a failure: the placement
    // reached so far stands.
    for (int pass = 1; pass <= 3 * Count(); ++pass) {
        bool finished = false;
        if (!PlacementPass(queue, finished)) {
            ok = false;
            break;
        }
        if (finished)
            break;
    }
    for (int i = 0; i < Count(); ++i) {
        pMyUnits[i]->dGain = vecGain[i];
        pMyUnits[i]->bReached = vecReached[i];
    }
    return ok;
}

} // namespace Windows
