#include "game/ai/aiTactic.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "game/ai/aiEnGroup.h"
#include "game/ai/aiFire.h"
#include "game/ai/aiMove.h"
#include "game/ai/aiMoveOptimizer2.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiPlan.h"
#include "game/ai/aiUnit.h"
#include "game/ai/aiUtil.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XRulesDisplay.h"

namespace Windows {

namespace {

// Threshold lowerings after overflows; the generator rarely needs more.
const int MAX_RETRIES = 10;

int Clamped(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// The enemy units of the group's search, dead ones left out.
void EnemiesOf(const aiMyGroup* g, myList<aiEnUnit*>& out)
{
    const AI_TASK task = g->GetTask();
    if (task == TSK_AVOID) {
        if (g->GetPlan())
            g->GetPlan()->GetEnUnits(out);
        else
            QV_assert_failed("Plan", "aiTactic", __LINE__);
    } else {
        g->GetEnUnits(out);
        if ((task == TSK_PURSUE || task == TSK_MOVE) && g->GetVictim() && !g->IsEnemy(g->GetVictim()))
            out.insert(out.end(), g->GetVictim()->lstMembers.begin(), g->GetVictim()->lstMembers.end());
    }
    out.remove_if([](const aiEnUnit* e) { return e->IsDead(); });
}

// A copy of the move and of every move it continues.
aiMove* CopyChain(const aiMove* move)
{
    aiMove* head = new aiMove(*move);
    aiMove* at = head;
    while (at->pParent) {
        at->pParent = new aiMove(*at->pParent);
        at = at->pParent;
    }
    return head;
}

// A plan with its own copy of the move chain.
aiFire* CopyFire(const aiFire& fire)
{
    auto* copy = new aiFire;
    copy->dEst = fire.dEst;
    copy->vecTargets = fire.vecTargets;
    copy->vecKilled = fire.vecKilled;
    copy->pMove = fire.pMove ? CopyChain(fire.pMove) : nullptr;
    return copy;
}

// Whether two threat arguments make the same mask: an empty one sets
// every flag, and flags past the end count as set.
bool SameThreats(const myVector<bool>& a, const myVector<bool>& b)
{
    const auto flag = [](const myVector<bool>& v, int i) { return v.size() == 0 || i >= v.size() || v[i]; };
    const int n = a.size() > b.size() ? a.size() : b.size();
    for (int i = 0; i < n; ++i)
        if (flag(a, i) != flag(b, i))
            return false;
    return true;
}

// Hexes a unit can cover with its points left: each step costs at least
// its cheapest ground or a boarding. -1 for no bound.
int StepsLeft(const aiMyUnit* u)
{
    const UNIT_ABILITY ua = u->GetAbility();
    if (ua < 0 || ua >= UNIT_ABILITY_COUNT)
        return -1;
    int cheapest = aiMoveOptimizer2::BOARDING_COST;
    for (int t = 0; t < TERRAIN_COUNT; ++t)
        cheapest = std::min(cheapest, XLogicMap::std_terrains[t][ua]);
    return cheapest > 0 ? std::max(u->GetMP(0), 0) / cheapest : -1;
}

// Whether the group's fire may destroy one of the enemies this side-turn:
// one that the units able to come within their range of it can hurt
// together by its hit points or more.
bool MayKill(const myVector<aiMyUnit*>& units, const myVector<aiEnUnit*>& enemies)
{
    for (int j = 0; j < enemies.size(); ++j) {
        const aiEnUnit* e = enemies[j];
        int damage = 0;
        for (int i = 0; i < units.size(); ++i) {
            const aiMyUnit* u = units[i];
            const int steps = StepsLeft(u);
            if (steps < 0 || XLogicMap::GetDistance(u->GetPos(), e->GetPos()) <= steps + u->GetMaxWR())
                damage += std::max(u->GetWD(), 0);
        }
        if (damage >= e->GetHP())
            return true;
    }
    return false;
}

} // namespace

int aiTactic::MovesPerRoot(int units, bool naval)
{
    int n = units > 0 ? 150 / units : 150;
    if (naval)
        n /= 2;
    return Clamped(n, 5, 15);
}

int aiTactic::RootsKept(int units, bool naval)
{
    int k = units > 0 ? 25 / units : 25;
    if (naval)
        k /= 2;
    return Clamped(k, 2, 5);
}

void GetRootMoves(myList<aiMove*>& out, const myList<aiMove*>& in)
{
    out.clear();
    for (aiMove* m : in)
        if (m->CanBeRoot())
            out.push_back(m);
}

void GetBestMoves(myList<aiMove*>& out, const myList<aiMove*>& in, int count, bool final)
{
    std::vector<aiMove*> left(in.begin(), in.end());
    while (static_cast<int>(out.size()) < count && !left.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < left.size(); ++i) {
            const double a = final ? left[i]->dFinalEst : left[i]->GetSumEst();
            const double b = final ? left[best]->dFinalEst : left[best]->GetSumEst();
            if (a > b)
                best = i;
        }
        out.push_back(left[best]);
        left.erase(left.begin() + static_cast<long>(best));
    }
}

void GetBestRootMoves(myList<aiMove*>& out, const myList<aiMove*>& in, int count)
{
    myList<aiMove*> roots;
    GetRootMoves(roots, in);
    GetBestMoves(out, roots, count, true);
}

// One group's searches: its units and enemies, and one optimizer whose
// kept fills and tables serve every threat mask the group is searched with.
struct aiTactic::Search {
    Search(const aiMyGroup* g, XGameData* data, XLogicMap* map) : group(g)
    {
        ListToVector(units, group->lstMembers);
        myList<aiEnUnit*> enemyList;
        EnemiesOf(group, enemyList);
        ListToVector(enemies, enemyList);
        const int m = enemies.size();
        threatMask.resize(m);
        targetMask.resize(m);
        for (int i = 0; i < m; ++i)
            targetMask[i] = IsTarget(i);
        optimizer = std::make_unique<aiMoveOptimizer2>(units, enemies, targetMask, threatMask, data, map,
                                                       group->GetTarget());
    }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    bool IsTarget(int i) const
    {
        switch (group->GetTask()) {
        case TSK_AVOID:
            return false;
        case TSK_PURSUE:
        case TSK_MOVE:
            return group->GetVictim() && enemies[i]->pGroup &&
                   enemies[i]->pGroup->GetID() == group->GetVictim()->GetID();
        default:
            return true;
        }
    }
    void SetThreats(const myVector<bool>& threats)
    {
        // Units beyond the caller's flags (a victim's) count as threats.
        for (int i = 0; i < threatMask.size(); ++i)
            threatMask[i] = threats.size() == 0 || i >= threats.size() || threats[i];
    }

    const aiMyGroup* group;
    myVector<aiMyUnit*> units;
    myVector<aiEnUnit*> enemies;
    myVector<bool> threatMask, targetMask;
    std::unique_ptr<aiMoveOptimizer2> optimizer;
};

aiFire* aiTactic::GetSubOptimal(const aiMyGroup* group, const myVector<bool>& threats, double bonus,
                                const myTable<bool>& soft, const myTable<bool>& standard,
                                myTable<bool>& enemy) const
{
    if (group->lstMembers.empty()) {
        report("Tactics for G%d:", group->GetID());
        return nullptr;
    }
    Search search(group, pData, pMap);
    return SubOptimal(search, threats, bonus, soft, standard, enemy);
}

aiFire* aiTactic::SubOptimal(Search& search, const myVector<bool>& threats, double bonus, const myTable<bool>& soft,
                             const myTable<bool>& standard, myTable<bool>& enemy) const
{
    const aiMyGroup* group = search.group;
    report("Tactics for G%d:", group->GetID());
    const myVector<aiMyUnit*>& units = search.units;
    search.SetThreats(threats);
    aiMoveOptimizer2& optimizer = *search.optimizer;
    optimizer.BeginSearch();
    aiMoveStorage storage;
    auto root = std::make_unique<aiMove>(units);
    const bool naval = group->GetDuty() == DT_NAVAL;
    const int n = MovesPerRoot(units.size(), naval);
    const int k = RootsKept(units.size(), naval);
    myList<aiMove*> roots{root.get()};
    // A large group's search goes on from its best roots once only.
    const int rounds = units.size() > 15 ? 2 : -1;
    for (int round = 1; !roots.empty(); ++round) {
        myList<aiMove*> candidates;
        double threshold = 0.2;
        for (aiMove* r : roots) {
            myList<aiMove*> generated;
            // While a lower threshold is left to try, a search sure to
            // overflow is not made.
            bool overflow = optimizer.GenerateGoodMoves(generated, r, n, bonus, threshold, soft, standard, enemy,
                                                        MAX_RETRIES > 0);
            for (int retry = 0; overflow && retry < MAX_RETRIES; ++retry) {
                delete_all_from_stlc(generated);
                generated.clear();
                threshold -= 0.2;
                report("dThreshold %f", threshold);
                overflow = optimizer.GenerateGoodMoves(generated, r, n, bonus, threshold, soft, standard, enemy,
                                                       retry + 1 < MAX_RETRIES);
            }
            report("New Moves");
            myList<aiMove*> fresh;
            storage.GetNewMoves(fresh, generated);
            storage.Add(fresh);
            candidates.insert(candidates.end(), fresh.begin(), fresh.end());
        }
        roots.clear();
        if (round != rounds)
            GetBestRootMoves(roots, candidates, k);
    }
    myList<aiMove*> best;
    GetBestMoves(best, storage.Moves(), 20, false);
    // No move at all (units sharing a hex have no combination): stay.
    if (best.empty())
        best.push_back(root.get());
    aiFireOptimizer fireOptimizer(units, search.enemies, search.targetMask);
    std::unique_ptr<aiFire> chosen;
    for (aiMove* move : best) {
        std::unique_ptr<aiFire> fire(fireOptimizer.GetBestFire(move));
        if (!chosen || fire->GetFinalEst() > chosen->GetFinalEst())
            chosen.swap(fire);
        // The moves belong to the store or to this search.
        if (fire)
            fire->pMove = nullptr;
    }
    aiFire* result = CopyFire(*chosen);
    chosen->pMove = nullptr;
    report("Best Pos, Neg, Fire & Final: %f, %f, %f & %f", result->pMove->dPosEst, result->pMove->dNegEst,
           result->dEst, result->GetFinalEst());
    return result;
}

aiFire* aiTactic::GetOptimal(const aiMyGroup* group, double bonus, const myTable<bool>& soft,
                             const myTable<bool>& standard, myTable<bool>& enemy) const
{
    const bool fresh = group->GetID() != nLastSearched;
    XRulesDisplay* bar = fresh ? aiProgressBar() : nullptr;
    auto advance = [bar] {
        if (bar)
            bar->IncProgressBarValue();
    };
    auto done = [&](aiFire* result) {
        advance();
        nLastSearched = group->GetID();
        return result;
    };
    const AI_TASK task = group->GetTask();
    const myVector<bool> none;
    if (task == TSK_AVOID || task == TSK_MOVE || group->GetDuty() != DT_LAND || group->lstMembers.size() > 15) {
        advance();
        advance();
        return done(GetSubOptimal(group, none, bonus, soft, standard, enemy));
    }
    if (group->lstMembers.empty()) {
        advance();
        advance();
        return done(nullptr);
    }
    Search search(group, pData, pMap);
    myList<aiEnUnit*> list;
    group->GetEnUnits(list);
    list.remove_if([](const aiEnUnit* e) { return e->IsDead(); });
    const int e = static_cast<int>(list.size());
    // A first search that can destroy nothing flags every enemy a threat,
    // and the plan comes from the search with all of them flagged.
    if (e > 0 && !MayKill(search.units, search.enemies)) {
        advance();
        advance();
        return done(SubOptimal(search, none, bonus, soft, standard, enemy));
    }
    myVector<bool> threats(e);
    std::unique_ptr<aiFire> first(SubOptimal(search, threats, bonus, soft, standard, enemy));
    advance();
    for (int i = 0; i < e; ++i)
        threats[i] = !(first && i < first->vecKilled.size() && first->vecKilled[i]);
    // The search depends on nothing else that changes here: the same mask
    // gives the same plan.
    const myVector<bool> cleared(e);
    std::unique_ptr<aiFire> second(SameThreats(threats, cleared) && first
                                       ? CopyFire(*first)
                                       : SubOptimal(search, threats, bonus, soft, standard, enemy));
    advance();
    bool differ = false;
    for (int i = 0; i < e; ++i) {
        const bool a = first && i < first->vecKilled.size() && first->vecKilled[i];
        const bool b = second && i < second->vecKilled.size() && second->vecKilled[i];
        differ = differ || a != b;
    }
    if (differ)
        return done(SameThreats(threats, none) && second ? CopyFire(*second)
                                                          : SubOptimal(search, none, bonus, soft, standard, enemy));
    return done(second.release());
}

} // namespace Windows
