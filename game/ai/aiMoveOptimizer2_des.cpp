#include "game/ai/aiMoveOptimizer2.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cmath>
#include <limits>
#include <iterator>

#include "game/ai/aiMyGroup.h"
#include "game/ai/aiReverseFill.h"
#include "game/ai/aiTurnsMemo.h"
#include "game/ai/aiTyper.h"
#include "game/ai/aiUnit.h"
#include "game/ai/aiUtil.h"
#include "game/rules/CellHash.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

// A fill's budget past any path on a map: the fills of the target's land
// and capital, which the searches of every group ask again.
const int WHOLE_MAP = 8421504;

// 1 at 0, 0 at 10, negative beyond.
double g(double x)
{
    return (1.0 / (x + 1.0) - 1.0 / 11.0) / (10.0 / 11.0);
}

// The turn's movement of a unit, never 0 as a divisor.
double PerTurn(const aiUnit* u)
{
    return u->GetMaxMP() > 0 ? u->GetMaxMP() : 1.0;
}

// Starts a new mark on a stamp table of the map's size: a table of
// another size, or one whose stamps ran out, is cleared first.
void NextStamp(myTable<int>& table, int& stamp, int width, int height)
{
    if (table.width() != width || table.height() != height || stamp == std::numeric_limits<int>::max()) {
        table.resize(width, height);
        table.fill(0);
        stamp = 0;
    }
    ++stamp;
}

double ValueOf(const aiUnit* u)
{
    return u->GetValue() > 0 ? u->GetValue() : 1.0;
}

// Everything an enemy's fire table is filled from: the unit and its
// kind, hex, points and range, its transport's when aboard, the map's size
// and the prohibited table's stamp.
std::array<long long, 16> FireKeyOf(XGameData* data, const aiEnUnit* e, long long stamp, int w, int h)
{
    const XUnit* u = e->GetUnit();
    std::array<long long, 16> key{};
    key[0] = stamp;
    key[1] = static_cast<long long>(reinterpret_cast<std::uintptr_t>(u));
    key[2] = u->GetID();
    key[3] = static_cast<long long>(reinterpret_cast<std::uintptr_t>(u->m_info));
    key[4] = u->GetPos().x;
    key[5] = u->GetPos().y;
    key[6] = e->IsInside() ? 1 + u->GetMP(0) : -1 - static_cast<long long>(u->GetMP(5));
    key[7] = u->GetMaxWR();
    key[8] = (u->IsInside() ? 1 : 0) | (long long)w << 1 | (long long)h << 24;
    key[9] = u->transport_id;
    if (u->m_info) {
        key[14] = u->m_info->mp;
        key[15] = (long long)u->m_info->ability << 32 | (unsigned)u->m_info->min_wr;
    }
    if (e->IsInside() && u->IsInside()) {
        const XUnit* t = data->GetUnit(static_cast<unsigned>(u->transport_id));
        key[10] = static_cast<long long>(reinterpret_cast<std::uintptr_t>(t));
        if (t) {
            key[11] = static_cast<long long>(reinterpret_cast<std::uintptr_t>(t->m_info));
            key[12] = (long long)t->GetPos().x << 32 | (unsigned)t->GetPos().y;
            key[13] = t->GetMP(0);
        }
    }
    return key;
}

} // namespace

long long aiMoveOptimizer2::StampOf(const myTable<bool>& table, int slot)
{
    // Stamps are drawn from one counter, so no two tables on any thread
    // share one; a thread keeps the cells of each slot's last stamp.
    static std::atomic<long long> next{0};
    static thread_local myTable<bool> last[2];
    static thread_local long long stamp[2] = {};
    if (stamp[slot] == 0 || !SameTable(table, last[slot])) {
        CopyCells(last[slot], table);
        stamp[slot] = ++next;
    }
    return stamp[slot];
}

void aiMoveOptimizer2::GenerateDesirability(int i, const myTable<bool>& soft, myTable<bool>& enProhibited)
{
    if (!Pinned(i))
        tblUnitAt(vecStart[i].x, vecStart[i].y) = i;
    // A unit that stepped in an earlier round weighs its next steps by the
    // tables of where it stood at the search's start, as the future
    // estimate of that round weighed them: the same goals, not a new build
    // for every hex it was tried on.
    const aiMyUnit* own = pMyUnits[i];
    const XPOS origin = own->GetPos();
    const int originMP = own->GetMP(0);
    const XPOS at = vecStart[i];
    const int atMP = vecMP[i];
    const bool stepped = !Pinned(i) && pMap->IsValidXY(origin.x, origin.y) && originMP >= atMP &&
                         (origin != at || originMP != atMP);
    if (stepped) {
        vecStart[i] = origin;
        vecMP[i] = originMP;
    }
    KeptDesirability(i, soft, enProhibited);
    vecStart[i] = at;
    vecMP[i] = atMP;
}

void aiMoveOptimizer2::KeptDesirability(int i, const myTable<bool>& soft, myTable<bool>& enProhibited)
{
    const XPOS start = vecStart[i];
    // The tables depend on the unit's hex and points only while the
    // caller's tables stay the same (KeepTables).
    const std::array<int, 4> key{i, start.x, start.y, vecMP[i]};
    bool fresh = false;
    KeptDes& kept = TakeKeptDes(key, fresh);
    vecPosDes[i] = &kept.pos;
    vecNegDes[i] = &kept.neg;
    if (fresh) {
        const bool sized = kept.pos.width() == pMap->GetWidth() && kept.pos.height() == pMap->GetHeight() &&
                           kept.neg.width() == pMap->GetWidth() && kept.neg.height() == pMap->GetHeight();
        if (!sized) {
            kept.pos.resize(pMap->GetWidth(), pMap->GetHeight());
            kept.neg.resize(pMap->GetWidth(), pMap->GetHeight());
            kept.pos.fill(-1000.0);
            kept.neg.fill(0.0);
        } else {
            // Only the cells the last build wrote differ from the fill.
            ResetCells(kept.pos, kept, -1000.0);
            ResetCells(kept.neg, kept, 0.0);
        }
        BeginTouch({}, false);
        BuildDesirability(i, soft, enProhibited);
        EndTouch(kept);
        kept.task = pMyUnits[i]->nTaskValue;
        kept.threats = nThreatsGen;
    } else if (kept.threats != nThreatsGen) {
        // Other threat flags: only the negative table is built again.
        ResetCells(kept.neg, kept, 0.0);
        BeginTouch(kept.cells, kept.all);
        aiMyUnit* u = pMyUnits[i];
        BuildNegative(i, KeptFill(u->GetAbility(), start, u->GetMaxMP(), vecMP[i], false, soft),
                      enProhibited);
        EndTouch(kept);
        kept.threats = nThreatsGen;
    }
    pMyUnits[i]->nTaskValue = kept.task;
}

// Bounds the spare tables one thread keeps between searches: 64 entries
// of a 64 x 64 map, at least 32 of a larger one.
constexpr size_t MAX_SPARE_DES_CELLS = size_t{1} << 19;
constexpr size_t MIN_SPARE_DES = 128;

struct aiMoveOptimizer2::SpareDes {
    std::vector<KeptDesMap::node_type> nodes;
    size_t cells = 0;

    static size_t CellsOf(const KeptDesMap::node_type& node)
    {
        return static_cast<size_t>(node.mapped().pos.width()) * static_cast<size_t>(node.mapped().pos.height());
    }
};

aiMoveOptimizer2::SpareDes& aiMoveOptimizer2::Spares()
{
    static thread_local SpareDes spares;
    return spares;
}

aiMoveOptimizer2::~aiMoveOptimizer2()
{
    // Spare tables hold only what their builds wrote.
    RestoreDes();
    DropKeptDes();
    ReturnLinks();
}

void aiMoveOptimizer2::ResetCells(myTable<double>& table, const KeptDes& kept, double fill)
{
    if (kept.all) {
        table.fill(fill);
        return;
    }
    double* cells = &table(0, 0);
    for (int c : kept.cells)
        cells[c] = fill;
}

void aiMoveOptimizer2::BeginTouch(const std::vector<int>& cells, bool all)
{
    const int w = pMap->GetWidth();
    NextStamp(tblTouched, nTouched, w, pMap->GetHeight());
    vecBuildCells.clear();
    bBuildAll = all;
    for (int c : cells)
        Touch(c % w, c / w);
}

void aiMoveOptimizer2::EndTouch(KeptDes& kept)
{
    kept.cells.swap(vecBuildCells);
    kept.all = bBuildAll;
}

void aiMoveOptimizer2::Touch(int x, int y)
{
    const int w = pMap->GetWidth();
    if (x < 0 || y < 0 || x >= w || y >= pMap->GetHeight() || tblTouched(x, y) == nTouched)
        return;
    tblTouched(x, y) = nTouched;
    vecBuildCells.push_back(y * w + x);
}

void aiMoveOptimizer2::DropKeptDes()
{
    SpareDes& spares = Spares();
    while (!mapDes.empty()) {
        auto node = mapDes.extract(mapDes.begin());
        const size_t cells = SpareDes::CellsOf(node);
        if (spares.cells + cells > std::max(MAX_SPARE_DES_CELLS, MIN_SPARE_DES * cells))
            continue;
        spares.cells += cells;
        spares.nodes.push_back(std::move(node));
    }
}

// A fresh key reuses a dropped entry: its tables are refilled whole.
aiMoveOptimizer2::KeptDes& aiMoveOptimizer2::TakeKeptDes(const std::array<int, 4>& key, bool& fresh)
{
    auto it = mapDes.find(key);
    fresh = it == mapDes.end();
    if (!fresh)
        return it->second;
    SpareDes& spares = Spares();
    if (spares.nodes.empty())
        return mapDes.try_emplace(key).first->second;
    auto node = std::move(spares.nodes.back());
    spares.nodes.pop_back();
    spares.cells -= SpareDes::CellsOf(node);
    node.key() = key;
    node.mapped().task = 10;
    return mapDes.insert(std::move(node)).position->second;
}

// The kept tables get the pull and the sharing penalty of one call only:
// every cell they change is logged and restored before the next call.
void aiMoveOptimizer2::ChangeDes(double& cell, double value)
{
    vecDesUndo.push_back(DesUndo{&cell, cell});
    cell = value;
}

void aiMoveOptimizer2::RestoreDes()
{
    for (auto it = vecDesUndo.rbegin(); it != vecDesUndo.rend(); ++it)
        *it->cell = it->old;
    vecDesUndo.clear();
}

// A kept table built under other threat flags has its threats built again.
void aiMoveOptimizer2::KeepThreats()
{
    const int m = pEnUnits.size();
    bool same = static_cast<int>(vecDesThreats.size()) == m;
    for (int e = 0; e < m && same; ++e)
        same = vecDesThreats[static_cast<size_t>(e)] == (e < pThreats.size() && pThreats[e] ? 1 : 0);
    if (same)
        return;
    ++nThreatsGen;
    vecDesThreats.resize(static_cast<size_t>(m));
    for (int e = 0; e < m; ++e)
        vecDesThreats[static_cast<size_t>(e)] = e < pThreats.size() && pThreats[e] ? 1 : 0;
}

void aiMoveOptimizer2::BuildDesirability(int i, const myTable<bool>& soft, myTable<bool>& enProhibited)
{
    aiMyUnit* u = pMyUnits[i];
    const myList<PandR>& reach =
        KeptFill(u->GetAbility(), vecStart[i], u->GetMaxMP(), vecMP[i], false, soft);
    BuildNegative(i, reach, enProhibited);
    u->nTaskValue = 10;
    NearTargets(i, reach);
    for (int e : vecNearTargets)
        AddEnemyTarget(i, reach, e, soft);
    if (pTarget)
        AddTargetCountry(i, reach, soft);
}

void aiMoveOptimizer2::NearTargets(int i, const myList<PandR>& reach)
{
    NearTargetsOf(i, reach, vecTargetDist, vecNearTargets);
}

void aiMoveOptimizer2::NearTargetsOf(int i, const myList<PandR>& reach, std::vector<std::pair<int, int>>& dist,
                                     std::vector<int>& near) const
{
    const XPOS start = vecStart[i];
    int radius = 0;
    for (const PandR& h : reach)
        radius = std::max(radius, XLogicMap::GetDistance(start, XPOS(h.x, h.y)));
    const int within = 2 * radius + pMyUnits[i]->GetMaxWR() + 1;
    dist.clear();
    for (int e = 0; e < pEnUnits.size(); ++e)
        if (e < pTargets.size() && pTargets[e])
            dist.emplace_back(XLogicMap::GetDistance(start, pEnUnits[e]->GetPos()), e);
    near.clear();
    if (dist.size() > NEAREST_TARGETS) {
        std::nth_element(dist.begin(), dist.begin() + (NEAREST_TARGETS - 1), dist.end());
        const int nth = dist[NEAREST_TARGETS - 1].first;
        for (const auto& [d, e] : dist)
            if (d <= std::max(nth, within))
                near.push_back(e);
    } else {
        for (const auto& de : dist)
            near.push_back(de.second);
    }
    std::sort(near.begin(), near.end());
}

// The threats: enemy aviation and the flagged enemies' fire, clamped.
void aiMoveOptimizer2::BuildNegative(int i, const myList<PandR>& reach, myTable<bool>& enProhibited)
{
    aiMyUnit* u = pMyUnits[i];
    myTable<double>& neg = *vecNegDes[i];

    // Enemy aviation around the capitals that hold aircraft; the game
    // stands still while this optimizer lives, so they are gathered once.
    if (!bAirRingsKnown && aiUtil::theUtil)
        aiUtil::theUtil->GetEnemyAirRings(lstAirRings);
    bAirRingsKnown = true;
    BeginNegMarks();
    for (const auto& [damage, hexes] : lstAirRings) {
        const double risk = 0.5 * GetRiskFor(u, damage);
        for (const XPOS& p : hexes) {
            neg(p.x, p.y) -= risk;
            MarkNeg(p.x, p.y);
        }
    }
    for (int e = 0; e < pEnUnits.size(); ++e)
        if (e < pThreats.size() && pThreats[e])
            AddEnemyThreat(i, reach, e, enProhibited);

    const double value = u->GetValue();
    const double koeff = u->GetRiskKoeff();
    const auto clamp = [value, koeff](double& cell) {
        if (cell < -value)
            cell = -value;
        cell *= koeff;
    };
    // Unmarked cells hold 0; when the clamp keeps 0 as it is, only the
    // marked cells need it.
    double zero = 0.0;
    clamp(zero);
    const int w = neg.width();
    if (zero == 0.0 && !std::signbit(zero)) {
        for (int c : vecNegMarked) {
            clamp(neg(c % w, c / w));
            Touch(c % w, c / w);
        }
    } else {
        for (int y = 0; y < neg.height(); ++y)
            for (int x = 0; x < neg.width(); ++x)
                clamp(neg(x, y));
        bBuildAll = true;
    }
}

void aiMoveOptimizer2::BeginNegMarks()
{
    vecNegMarked.clear();
    NextStamp(tblNegMark, nNegMark, pMap->GetWidth(), pMap->GetHeight());
}

void aiMoveOptimizer2::MarkNeg(int x, int y)
{
    if (x < 0 || y < 0 || x >= tblNegMark.width() || y >= tblNegMark.height() || tblNegMark(x, y) == nNegMark)
        return;
    tblNegMark(x, y) = nNegMark;
    vecNegMarked.push_back(y * tblNegMark.width() + x);
}

void aiMoveOptimizer2::AddEnemyThreat(int i, const myList<PandR>& reach, int j, myTable<bool>& enProhibited)
{
    aiMyUnit* u = pMyUnits[i];
    aiEnUnit* e = pEnUnits[j];
    XUnit* eu = e->GetUnit();
    if (!eu)
        return;
    if (!e->bFireTableSet) {
        // Built once a side-turn, over the enemy's prohibited table of the
        // first search that asks: own units that moved since block or free a
        // few hexes of three turns' movement. Past three turns the risk is
        // within 0.03 of the full one, either side of zero.
        const long long turn = static_cast<long long>(pData->GetTurnNumber()) * 4 +
                               (pData->player ? static_cast<long long>(pData->player->color) : 3);
        const std::array<long long, 16> key = FireKeyOf(pData, e, turn, pMap->GetWidth(), pMap->GetHeight());
        const bool kept = e->pFireTable && e->aFireKey == key;
        if (!e->pFireTable)
            e->pFireTable = aiEnUnit::NewFireTable(pMap->GetWidth(), pMap->GetHeight());
        else if (e->pFireTable->width() != pMap->GetWidth() || e->pFireTable->height() != pMap->GetHeight())
            e->pFireTable->resize(pMap->GetWidth(), pMap->GetHeight());
        e->bFireTableSet = true;
        if (!kept) {
            e->pFireTable->fill(IMPASSABLE_COST);
            if (e->IsInside())
                pData->GetAvailFire(*e->pFireTable, eu, enProhibited, 0, true);
            else
                pData->GetAvailFire(*e->pFireTable, eu, enProhibited, 3, false);
            e->aFireKey = key;
        }
    }
    const UNIT_TYPE type = eu->GetType();
    const int damage = type == U_CARRIER || type == U_CARRIER_A ? eu->GetPlanesNumber() : e->GetWD();
    int m = e->GetMP(0);
    if (e->IsInside() && e->pTransport)
        m += e->pTransport->GetMP(0);
    const bool immobile = e->GetMaxMP() < 1;
    const double full = GetRiskFor(u, damage);
    for (const PandR& h : reach) {
        if (h.cost > vecMP[i])
            continue;
        const double f = (*e->pFireTable)(h.x, h.y);
        const double r = m ? f / m : f * 10000000.0;
        double risk;
        if (immobile)
            risk = f == 0 ? full : 0.0;
        else if (f > m)
            risk = 0.3 * full * g(2.0 * r);
        else
            risk = full * g(r / 2.0);
        (*vecNegDes[i])(h.x, h.y) -= risk;
        MarkNeg(h.x, h.y);
    }
}

void aiMoveOptimizer2::AddEnemyTarget(int i, const myList<PandR>& reach, int j, const myTable<bool>& soft)
{
    aiMyUnit* u = pMyUnits[i];
    aiEnUnit* e = pEnUnits[j];
    e->CalcFireRange(e->GetPos(), u, reach, soft, nSoftStamp, pMap, &TargetReach(i, j, soft));
    const double v = GetRiskFor(e, u->GetWD());
    const double perTurn = PerTurn(u);
    for (const PandR& h : reach) {
        const int rem = vecMP[i] - h.cost;
        const int f = e->GetFBR(XPOS(h.x, h.y), u);
        double val;
        if (f == 0) {
            val = v;
            u->nTaskValue = 5;
        } else if (rem < f) {
            const double t = (f - 0.1 * rem) / perTurn + 1.0;
            val = 0.5 * v * (2.0 / (t + 1.0) - t);
        } else {
            val = v * (1.0 - 0.9 * f / perTurn);
        }
        double& cell = (*vecPosDes[i])(h.x, h.y);
        if (val > cell) {
            cell = val;
            Touch(h.x, h.y);
        }
    }
}

const std::vector<int>& aiMoveOptimizer2::TargetReach(int i, int e, const myTable<bool>& soft)
{
    const aiMyUnit* u = pMyUnits[i];
    const UNIT_ABILITY ua = u->GetAbility();
    const std::array<int, 4> key{static_cast<int>(ua), u->GetMinWR(), u->GetMaxWR(), e};
    const auto found = mapTargetReach.find(key);
    if (found != mapTargetReach.end())
        return found->second;
    // Every target's cells of this fire range at once; a target no unit
    // weighs keeps none.
    const int w = pMap->GetWidth();
    std::map<int, std::vector<int>> cells;
    std::vector<std::pair<int, int>> dist;
    std::vector<int> near;
    for (int k = 0; k < Count(); ++k) {
        const aiMyUnit* v = pMyUnits[k];
        if (v->GetAbility() != ua || v->GetMinWR() != key[1] || v->GetMaxWR() != key[2])
            continue;
        const myList<PandR>& reach = KeptFill(ua, vecStart[k], v->GetMaxMP(), vecMP[k], false, soft);
        NearTargetsOf(k, reach, dist, near);
        for (int t : near) {
            std::vector<int>& c = cells[t];
            for (const PandR& h : reach)
                if (pMap->IsValidXY(h.x, h.y))
                    c.push_back(h.y * w + h.x);
        }
    }
    cells.try_emplace(e);
    for (auto& [t, c] : cells) {
        std::sort(c.begin(), c.end());
        c.erase(std::unique(c.begin(), c.end()), c.end());
        mapTargetReach[{key[0], key[1], key[2], t}].swap(c);
    }
    return mapTargetReach[key];
}

const std::vector<int>& aiMoveOptimizer2::FillCosts(const myList<PandR>& fill)
{
    auto [it, fresh] = mapFillCosts.try_emplace(&fill);
    if (!fresh)
        return it->second;
    const int w = pMap->GetWidth();
    std::vector<int>& costs = it->second;
    costs.assign(static_cast<size_t>(w) * static_cast<size_t>(pMap->GetHeight()), -1);
    for (const PandR& h : fill) {
        int& c = costs[static_cast<size_t>(h.y) * w + h.x];
        if (c >= 0) {
            costs.clear();
            break;
        }
        c = h.cost;
    }
    return costs;
}

// The pull of the target's land and capital, laid on the unit's reach only:
// its steps and their future estimates read the reach; a hex off it holds
// about -1000 with or without the pull (a fraction of a point per turn).
void aiMoveOptimizer2::AddTargetCountry(int i, const myList<PandR>& reach, const myTable<bool>& soft)
{
    aiMyUnit* u = pMyUnits[i];
    myTable<double>& pos = *vecPosDes[i];
    const double value = ValueOf(u);
    const XPOS capital = pTarget->capital.capital_position[0];
    int rings = 0;
    if (pTarget->am.amGuerilla > 0) {
        rings = u->GetMaxWR();
        if (pMap->IsValidXY(capital.x, capital.y) && !soft(capital.x, capital.y))
            --rings;
    }
    const int w = pMap->GetWidth();
    NextStamp(tblReachSeen, nReachSeen, w, pMap->GetHeight());
    vecReachOnce.clear();
    for (const PandR& h : reach)
        if (tblReachSeen(h.x, h.y) != nReachSeen) {
            tblReachSeen(h.x, h.y) = nReachSeen;
            vecReachOnce.push_back(h);
        }
    // Each cell takes the same terms in the same order as from the whole fill.
    const auto lay = [&](const myList<PandR>& fill, double scale) {
        const std::vector<int>& costs = FillCosts(fill);
        if (costs.empty()) {
            for (const PandR& h : fill) {
                pos(h.x, h.y) -= h.cost / scale;
                Touch(h.x, h.y);
            }
            return;
        }
        for (const PandR& h : vecReachOnce) {
            const int c = costs[static_cast<size_t>(h.y) * w + h.x];
            if (c < 0)
                continue;
            pos(h.x, h.y) -= c / scale;
            Touch(h.x, h.y);
        }
    };
    // A resumable fill is read on the reach alone, settled as far as it goes.
    const auto layPart = [&](aiReverseFill& fill, double scale) {
        for (const PandR& h : vecReachOnce) {
            const int c = fill.CostAt(h.y * w + h.x);
            if (c < 0)
                continue;
            pos(h.x, h.y) -= c / scale;
            Touch(h.x, h.y);
        }
    };
    const UNIT_ABILITY ua = u->GetAbility();
    const myList<XPOS>& area = TargetArea(rings, soft);
    if (!area.empty()) {
        if (aiReverseFill* fill = PullFill(ua, area, 10, soft))
            layPart(*fill, value * 500.0);
        else
            lay(KeptFill(ua, area, 10, WHOLE_MAP, true, soft), value * 500.0);
    }
    const aiMyGroup* group = u->GetGroup();
    if (pMap->IsValidXY(capital.x, capital.y) && !(group && group->GetTask() == TSK_AVOID)) {
        const myList<XPOS> start{capital};
        if (aiReverseFill* fill = PullFill(ua, start, u->GetMaxMP(), soft))
            layPart(*fill, value * 1000.0);
        else
            lay(KeptFill(ua, capital, u->GetMaxMP(), WHOLE_MAP, true, soft), value * 1000.0);
    }
    if (u->GetKind() != UK_ARTI)
        for (const XPOS& p : pTarget->lstLand) {
            pos(p.x, p.y) += 0.03 * u->GetHP();
            Touch(p.x, p.y);
        }
}

void aiMoveOptimizer2::BeginFillKey(UNIT_ABILITY ua, int a, int b, bool reverse)
{
    // Only hops start whole turns: a walking fill is the same for any
    // positive points a turn, so units of one ability share it.
    const bool hop = ua == UA_HOP || ua == UA_HOP2;
    vecFillKey.assign({static_cast<int>(ua), hop || a <= 0 ? a : 1, b, reverse ? 1 : 0});
}

const myList<PandR>* aiMoveOptimizer2::FoundFill() const
{
    const auto it = mapFills.find(vecFillKey);
    return it == mapFills.end() ? nullptr : it->second.get();
}

const myList<PandR>& aiMoveOptimizer2::NewFill(UNIT_ABILITY ua, const myList<XPOS>& starts, int a, int b,
                                               bool reverse, const myTable<bool>& soft)
{
    aiUtil* util = reverse && b == WHOLE_MAP ? aiUtil::theUtil : nullptr;
    const long long stamp = util ? StampOf(soft, 1) : 0;
    std::shared_ptr<const myList<PandR>> fill = util ? util->FindFill(pMap, stamp, vecFillKey) : nullptr;
    if (!fill) {
        auto out = std::make_shared<myList<PandR>>();
        pMap->GetNearestAreas(*out, ua, starts, a, b, reverse, soft, true, false);
        fill = std::move(out);
        if (util)
            util->KeepFill(pMap, stamp, vecFillKey, fill);
    }
    return *mapFills.emplace(vecFillKey, std::move(fill)).first->second;
}

aiReverseFill* aiMoveOptimizer2::PullFill(UNIT_ABILITY ua, const myList<XPOS>& starts, int a,
                                          const myTable<bool>& soft)
{
    if (!aiReverseFill::Serves(*pMap, ua, starts, a))
        return nullptr;
    BeginFillKey(ua, a, WHOLE_MAP, true);
    for (const XPOS& p : starts)
        vecFillKey.insert(vecFillKey.end(), {p.x, p.y});
    const auto it = mapPullFills.find(vecFillKey);
    if (it != mapPullFills.end())
        return it->second.get();
    aiUtil* util = aiUtil::theUtil;
    const long long stamp = util ? StampOf(soft, 1) : 0;
    std::shared_ptr<aiReverseFill> fill = util ? util->FindPullFill(pMap, stamp, vecFillKey) : nullptr;
    if (!fill) {
        std::shared_ptr<const std::vector<int>> steps = util ? util->StepsFor(pMap, ua) : nullptr;
        if (!steps)
            steps = std::make_shared<const std::vector<int>>(aiReverseFill::StepsOf(*pMap, ua));
        fill = std::make_shared<aiReverseFill>(*pMap, std::move(steps), starts, WHOLE_MAP, soft);
        if (util)
            util->KeepPullFill(pMap, stamp, vecFillKey, fill);
    }
    return mapPullFills.emplace(vecFillKey, std::move(fill)).first->second.get();
}

const myList<PandR>& aiMoveOptimizer2::KeptFill(UNIT_ABILITY ua, const myList<XPOS>& starts, int a, int b,
                                                bool reverse, const myTable<bool>& soft)
{
    BeginFillKey(ua, a, b, reverse);
    for (const XPOS& p : starts)
        vecFillKey.insert(vecFillKey.end(), {p.x, p.y});
    const myList<PandR>* kept = FoundFill();
    return kept ? *kept : NewFill(ua, starts, a, b, reverse, soft);
}

const myList<PandR>& aiMoveOptimizer2::KeptFill(UNIT_ABILITY ua, const XPOS& start, int a, int b, bool reverse,
                                                const myTable<bool>& soft)
{
    BeginFillKey(ua, a, b, reverse);
    vecFillKey.insert(vecFillKey.end(), {start.x, start.y});
    const myList<PandR>* kept = FoundFill();
    return kept ? *kept : NewFill(ua, myList<XPOS>{start}, a, b, reverse, soft);
}

const myList<XPOS>& aiMoveOptimizer2::TargetArea(int rings, const myTable<bool>& soft)
{
    // Kind -1 keeps these apart from the future estimate's reaches.
    std::vector<int> key{-1, rings};
    auto it = mapAreas.find(key);
    if (it == mapAreas.end()) {
        myList<XPOS> area = pTarget->lstLand;
        myList<XPOS> wider;
        for (int k = 0; k < rings && !area.empty(); ++k) {
            pMap->GetNearestAreas(wider, UA_FLY, area, 10, 10, true, soft, false, false);
            area.swap(wider);
        }
        it = mapAreas.emplace(std::move(key), std::move(area)).first;
    }
    return it->second;
}

// The pull path's cost from the unit's hex with tblBlocked's start hexes
// `freed` instead of this root's.
int aiMoveOptimizer2::PullSearch(int i, const XPOS& capital, const std::vector<int>& freed, myList<PandR>& path)
{
    const int w = pMap->GetWidth();
    for (int c : vecFreed)
        tblBlocked(c % w, c / w) = true;
    for (int c : freed)
        tblBlocked(c % w, c / w) = false;
    const aiMyUnit* u = pMyUnits[i];
    const int cost = pMap->GetOptimalPathAndCost(path, u->GetUnit(), capital, u->GetMP(20), tblBlocked, 0);
    for (int c : freed)
        tblBlocked(c % w, c / w) = true;
    for (int c : vecFreed)
        tblBlocked(c % w, c / w) = false;
    return cost;
}

// The freeable hexes the cheapest path with all of them free enters.
void aiMoveOptimizer2::NoteEntered(PullBounds& b, const myList<PandR>& path) const
{
    const int w = pMap->GetWidth();
    b.entered.clear();
    for (const PandR& h : path)
        if (std::binary_search(b.freeable.begin(), b.freeable.end(), h.y * w + h.x))
            b.entered.push_back(h.y * w + h.x);
    std::sort(b.entered.begin(), b.entered.end());
    b.entered.erase(std::unique(b.entered.begin(), b.entered.end()), b.entered.end());
}

int aiMoveOptimizer2::PullCost(int i, const XPOS& capital)
{
    if (static_cast<int>(vecPullBounds.size()) < Count())
        vecPullBounds.resize(Count());
    PullBounds& b = vecPullBounds[i];
    const bool within = std::includes(b.freeable.begin(), b.freeable.end(), vecFreed.begin(), vecFreed.end());
    if (!b.known || !within) {
        // Widen the freeable hexes by this root's and search both bounds.
        std::vector<int> wider;
        std::set_union(b.freeable.begin(), b.freeable.end(), vecFreed.begin(), vecFreed.end(),
                       std::back_inserter(wider));
        b.freeable.swap(wider);
        b.freed = PullSearch(i, capital, b.freeable, lstPullPath);
        NoteEntered(b, lstPullPath);
        if (!b.known)
            b.blocked = b.entered.empty() ? b.freed : PullSearch(i, capital, {}, lstPullPath);
        b.known = true;
    }
    if (b.blocked == b.freed)
        return b.blocked;
    // That path is open, and no path cheaper, where this root frees every
    // freeable hex it enters.
    if (std::includes(vecFreed.begin(), vecFreed.end(), b.entered.begin(), b.entered.end()))
        return b.freed;
    // The freed hexes matter: the path only differs by the start hexes
    // this root frees.
    std::vector<int> key(1, i);
    key.insert(key.end(), vecFreed.begin(), vecFreed.end());
    auto known = mapPullCost.find(key);
    if (known == mapPullCost.end())
        known = mapPullCost.emplace(std::move(key), PullSearch(i, capital, vecFreed, lstPullPath)).first;
    return known->second;
}

// No path to the capital costs less than its hexes at the unit's cheapest
// step; hops (no unit's own ability) get no bound.
int aiMoveOptimizer2::LeastPullCost(int i, const XPOS& capital) const
{
    const XUnit* x = pMyUnits[i]->GetUnit();
    if (!x || !x->m_info || x->m_info->ability < 0 || x->m_info->ability >= UA_HOP)
        return 0;
    int cheapest = IMPASSABLE_COST;
    for (int t = 0; t < TERRAIN_COUNT; ++t)
        cheapest = std::min(cheapest, XLogicMap::std_terrains[t][x->m_info->ability]);
    return XLogicMap::GetDistance(x->GetPos(), capital) * cheapest;
}

void aiMoveOptimizer2::ApplyTargetPull(double pull, const myTable<bool>& soft)
{
    if (!pTarget)
        return;
    const XPOS capital = pTarget->capital.capital_position[0];
    vecPullOrder.clear();
    for (int i = 0; i < Count(); ++i) {
        const aiMyUnit* u = pMyUnits[i];
        if (u->GetMaxMP() == 0 || u->GetKind() == UK_ARTI || !u->GetUnit())
            continue;
        vecPullOrder.emplace_back(u->GetTurnsNeeded(LeastPullCost(i, capital)), i);
    }
    std::sort(vecPullOrder.begin(), vecPullOrder.end());
    // The fewest turns, the lowest index among equals; a unit whose least
    // turns cannot beat the one kept needs no search.
    int kept = -1;
    double fewest = 168430.0;
    for (const auto& [least, i] : vecPullOrder) {
        if (least > fewest)
            break;
        if (least == fewest && (kept < 0 || i > kept))
            continue;
        const double turns = pMyUnits[i]->GetTurnsNeeded(PullCost(i, capital));
        if (turns < fewest || (turns == fewest && kept >= 0 && i < kept)) {
            fewest = turns;
            kept = i;
        }
    }
    if (kept < 0)
        return;
    const aiMyUnit* u = pMyUnits[kept];
    const myList<PandR>& reached = KeptFill(u->GetAbility(), capital, u->GetMaxMP(), u->GetMP(15), true,
                                            soft);
    const bool pursuing = u->GetGroup() && u->GetGroup()->GetTask() == TSK_PURSUE;
    for (const PandR& h : reached) {
        const double r = h.cost / PerTurn(u);
        double value = pull * (0.5 * (1.0 - r) + 1.5 / (r + 1.0));
        if (pursuing)
            value /= 3.0;
        double& cell = (*vecPosDes[kept])(h.x, h.y);
        if (value > cell)
            ChangeDes(cell, value);
    }
}

void aiMoveOptimizer2::ApplySharingPenalty()
{
    for (int i = 0; i < Count(); ++i) {
        const std::vector<XPOS>& ways = vecWays[i];
        if (ways.empty())
            continue;
        const double p0 = GetPosDesirability(i, ways.front());
        double total = 0.0;
        for (const XPOS& h : ways) {
            const double d = GetPosDesirability(i, h) - p0;
            if (d > 0.0)
                total += d;
        }
        if (total < 0.0001)
            continue;
        for (int k = 0; k < Count(); ++k) {
            if (k == i)
                continue;
            for (const XPOS& h : ways) {
                const double d = GetPosDesirability(i, h) - p0;
                if (d > 0.0)
                    ChangeDes((*vecNegDes[k])(h.x, h.y), (*vecNegDes[k])(h.x, h.y) - 0.3 * d * d / total);
            }
        }
    }
}

} // namespace Windows
