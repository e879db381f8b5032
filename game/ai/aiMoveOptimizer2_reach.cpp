#include "game/ai/aiMoveOptimizer2.h"

#include <limits>

#include "game/ai/aiUnit.h"
#include "game/rules/XLogicMap.h"

namespace Windows {

size_t aiMoveOptimizer2::ArrayHash::operator()(const std::array<int, 5>& key) const
{
    size_t h = 1469598103934665603ull;
    for (int v : key)
        h = (h ^ static_cast<unsigned>(v)) * 1099511628211ull;
    return h;
}

void aiMoveOptimizer2::ClearReaches()
{
    mapReaches.clear();
    mapReachCtx.clear();
    nReachCtx = -1;
    mapReachVariants.clear();
    vecReachStore.clear();
}

// A step search reads the blocked table only at the neighbours of the hexes
// it settles, and it lists every hex it settles; hops read further.
const aiMoveOptimizer2::KeptReach* aiMoveOptimizer2::SearchReach(int i, const XPOS& hex, int mp)
{
    const aiMyUnit* u = pMyUnits[i];
    auto kept = std::make_unique<KeptReach>();
    pMap->GetNearestAreas(kept->reach, u->GetAbility(), hex, u->GetMaxMP(), mp, false, tblBlocked, true, false);
    const UNIT_ABILITY ua = u->GetAbility();
    kept->checkable = ua != UA_HOP && ua != UA_HOP2;
    if (kept->checkable) {
        const int w = pMap->GetWidth();
        const int h = pMap->GetHeight();
        if (tblReachMark.width() != w || tblReachMark.height() != h ||
            nReachMark == std::numeric_limits<int>::max()) {
            tblReachMark.resize(w, h);
            tblReachMark.fill(0);
            nReachMark = 0;
        }
        ++nReachMark;
        const auto note = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= w || y >= h || tblReachMark(x, y) == nReachMark)
                return;
            tblReachMark(x, y) = nReachMark;
            kept->cells.push_back(y * w + x);
            kept->marks.push_back(tblBlocked(x, y) ? 1 : 0);
        };
        note(hex.x, hex.y);
        for (const XPOS& p : kept->reach) {
            note(p.x, p.y);
            for (int s = 0; s < 6; ++s)
                note(p.x + XLogicMap::pShifts[s].x, p.y + XLogicMap::pShifts[s].y);
        }
    }
    vecReachStore.push_back(std::move(kept));
    return vecReachStore.back().get();
}

const myList<XPOS>& aiMoveOptimizer2::FutureReach(int i, const XPOS& hex, int mp,
                                                  const std::vector<int>& blockedHere)
{
    // This call's freed and immobile hexes stand in the key as one number.
    if (nReachCtx < 0) {
        std::vector<int> ctx(vecFreed);
        ctx.push_back(-1);
        ctx.insert(ctx.end(), vecImmobile.begin(), vecImmobile.end());
        nReachCtx = mapReachCtx.emplace(std::move(ctx), static_cast<int>(mapReachCtx.size())).first->second;
    }
    const aiMyUnit* u = pMyUnits[i];
    std::vector<int>& key = vecReachKey;
    key.assign({static_cast<int>(u->GetAbility()), u->GetMaxMP(), hex.x, hex.y, mp, nReachCtx});
    key.insert(key.end(), blockedHere.begin(), blockedHere.end());
    auto it = mapReaches.find(key);
    if (it != mapReaches.end())
        return *it->second;
    std::vector<const KeptReach*>& variants =
        mapReachVariants[std::array<int, 5>{static_cast<int>(u->GetAbility()), u->GetMaxMP(), hex.x, hex.y, mp}];
    const bool* blocked = &tblBlocked(0, 0);
    const KeptReach* found = nullptr;
    for (const KeptReach* v : variants) {
        if (!v->checkable)
            continue;
        bool same = true;
        for (size_t c = 0; same && c < v->cells.size(); ++c)
            same = blocked[v->cells[c]] == (v->marks[c] != 0);
        if (same) {
            found = v;
            break;
        }
    }
    if (!found) {
        found = SearchReach(i, hex, mp);
        if (variants.size() >= MAX_REACH_VARIANTS)
            variants.erase(variants.begin());
        variants.push_back(found);
    }
    mapReaches.emplace(key, &found->reach);
    return found->reach;
}

} // namespace Windows
