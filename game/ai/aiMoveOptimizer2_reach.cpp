/*
 * Works out which hexes a unit could reach from a position and rates a whole move by the best hex
 * each unit could go to next. EstimateMoveForFuture asks FutureReach for each unit. FutureReach
 * tries the unit's slot, then the kept variants, and calls SearchReach only when neither fits. A
 * variant is a reach stored with the blocked marks it was found under, so it holds again whenever
 * those marks match. vecReachStore owns the reaches while slots and variants only point to them,
 * and nBlockedGen must be raised after each change to tblBlocked.
 */
#include "game/ai/aiMoveOptimizer2.h"

#include <algorithm>
#include <limits>

#include "game/ai/aiMove.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XLogicMap.h"

namespace Windows {

void aiMoveOptimizer2::ClearReaches()
{
    // Slots point into both the variant map and the store, so they are dropped before either is
    // cleared.
    ForgetReachSlots();
    mapReachVariants.clear();
    vecReachStore.clear();
}

void aiMoveOptimizer2::ForgetReachSlots()
{
    ++nBlockedGen;
    for (std::vector<ReachSlot>& slots : vecReachSlots)
        slots.clear();
}

// A step search reads the blocked table only at the neighbours of the hexes
// it settles, and it lists every hex it settles; hops read further.
const aiMoveOptimizer2::KeptReach* aiMoveOptimizer2::SearchReach(int i, const XPOS& hex, int mp)
{
    const aiMyUnit* u = pMyUnits[i];
    auto kept = std::make_unique<KeptReach>();
    myList<XPOS>& found = lstReachFound;
    // This call keeps its reaches by the marks they read (below).
    pMap->GetNearestAreasUnkept(found, u->GetAbility(), hex, u->GetMaxMP(), mp, tblBlocked, true, false);
    kept->reach.assign(found.begin(), found.end());
    const UNIT_ABILITY ua = u->GetAbility();
    // Hop reaches cannot be proved by neighbour marks. They are reused only through a slot while
    // the generation stays the same.
    kept->checkable = ua != UA_HOP && ua != UA_HOP2;
    if (kept->checkable) {
        const int w = pMap->GetWidth();
        const int h = pMap->GetHeight();
        // The table holds the number of the last search that noted a hex, so raising nReachMark
        // forgets all notes without a refill. A refill is needed only for a new map size or when
        // the counter would overflow.
        if (tblReachMark.width() != w || tblReachMark.height() != h ||
            nReachMark == std::numeric_limits<int>::max()) {
            tblReachMark.resize(w, h);
            tblReachMark.fill(0);
            nReachMark = 0;
        }
        ++nReachMark;
        // Gathered in kept buffers, then stored at their size.
        vecNoteCells.clear();
        vecNoteMarks.clear();
        const auto note = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= w || y >= h || tblReachMark(x, y) == nReachMark)
                return;
            tblReachMark(x, y) = nReachMark;
            // With a width of 10, hex (3, 2) is kept as cell 23.
            vecNoteCells.push_back(y * w + x);
            vecNoteMarks.push_back(tblBlocked(x, y) ? 1 : 0);
        };
        note(hex.x, hex.y);
        for (const XPOS& p : kept->reach) {
            note(p.x, p.y);
            for (int s = 0; s < 6; ++s)
                note(p.x + XLogicMap::pShifts[s].x, p.y + XLogicMap::pShifts[s].y);
        }
        kept->cells.assign(vecNoteCells.begin(), vecNoteCells.end());
        kept->marks.assign(vecNoteMarks.begin(), vecNoteMarks.end());
    }
    vecReachStore.push_back(std::move(kept));
    return vecReachStore.back().get();
}

const std::vector<XPOS>& aiMoveOptimizer2::FutureReach(int i, const XPOS& hex, int mp)
{
    const aiMyUnit* u = pMyUnits[i];
    // A unit has few hexes and points in one call's moves: their lists of
    // variants are found once per call.
    if (static_cast<int>(vecReachSlots.size()) < Count())
        vecReachSlots.resize(Count());
    ReachSlot* slot = nullptr;
    for (ReachSlot& known : vecReachSlots[i])
        if (known.hex == hex && known.mp == mp) {
            slot = &known;
            break;
        }
    if (!slot) {
        // The key holds ability and movement values rather than the unit, so units alike in these
        // share variants.
        auto* variants =
            &mapReachVariants[std::array<int, 5>{static_cast<int>(u->GetAbility()), u->GetMaxMP(), hex.x, hex.y, mp}];
        vecReachSlots[i].push_back(ReachSlot{hex, mp, variants, -1, nullptr});
        slot = &vecReachSlots[i].back();
    }
    // Nothing was blocked or freed since this reach was last found.
    if (slot->gen == nBlockedGen && slot->last)
        return slot->last->reach;
    slot->gen = nBlockedGen;
    std::vector<const KeptReach*>& variants = *slot->variants;
    // Cells index this pointer directly, which needs the table to lie row by row in one block of
    // the map's width.
    const bool* blocked = &tblBlocked(0, 0);
    for (size_t k = 0; k < variants.size(); ++k) {
        const KeptReach* v = variants[k];
        if (!v->checkable)
            continue;
        bool same = true;
        for (size_t c = 0; same && c < v->cells.size(); ++c)
            same = blocked[v->cells[c]] == (v->marks[c] != 0);
        if (same) {
            // The last one found is tried first next time.
            std::rotate(variants.begin(), variants.begin() + static_cast<long>(k), variants.begin() + static_cast<long>(k) + 1);
            slot->last = v;
            return v->reach;
        }
    }
    const KeptReach* searched = SearchReach(i, hex, mp);
    if (variants.size() >= MAX_REACH_VARIANTS)
        variants.pop_back();
    variants.insert(variants.begin(), searched);
    slot->last = searched;
    return searched->reach;
}

double aiMoveOptimizer2::EstimateMoveForFuture(const aiMove* move)
{
    const int count = Count();
    std::vector<XPOS>& blockedHere = vecBlockedHere;
    blockedHere.clear();
    for (int i = 0; i < count; ++i) {
        const XPOS h = move->vecPos[i];
        // A unit with at most one hex to go to is taken to stay and blocks its hex for the others.
        // Units later in the loop already see that block, so the order of units matters. Hexes
        // blocked beforehand are not listed, or the cleanup below would free them.
        if (FutureReach(i, h, move->vecMP[i]).size() <= 1 && !tblBlocked(h.x, h.y)) {
            tblBlocked(h.x, h.y) = true;
            ++nBlockedGen;
            blockedHere.push_back(h);
        }
    }
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const std::vector<XPOS>& reach = FutureReach(i, move->vecPos[i], move->vecMP[i]);
        // An empty reach adds -10000 to the sum. Otherwise the first hex replaces this value,
        // however low its own rating.
        double best = -10000.0;
        bool any = false;
        for (const XPOS& p : reach) {
            const double d = GetDesirability(i, p);
            if (!any || d > best)
                best = d;
            any = true;
        }
        sum += best;
    }
    for (const XPOS& h : blockedHere)
        tblBlocked(h.x, h.y) = false;
    if (!blockedHere.empty())
        ++nBlockedGen;
    return sum;
}

} // namespace Windows
