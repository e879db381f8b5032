/*
 * Picks one turn's move for a transport and its passengers. GetManeuver prefers to take a
 * passenger aboard or bring the two together, then to set one down, then to drive on, and falls
 * back on an emergency drop when the chosen branch gives no move. The choices weigh the
 * transport's path costs against goal tables from the plan, numbered by the turns the passenger
 * would still travel by itself. These tables are statics shared by the methods here, so their
 * contents last until the next build. A unit set down moves to lstFree, which blocks further
 * manoeuvres until that list is empty.
 */
#include "game/ai/aiMyMobileGroup.h"

#include "game/ai/aiMove.h"
#include "game/ai/aiPlan.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

// ChosenLevel tries levels 0 to 14 and, to judge level 14, also builds the table of level 15.
const int LAST_LEVEL = 14;

XPOS At(const PandR& p)
{
    return XPOS(p.x, p.y);
}

// Goal tables of the manoeuvres, kept between calls.
myTable<bool>& LevelTable()
{
    static myTable<bool> table;
    return table;
}

myTable<bool>& NextLevelTable()
{
    static myTable<bool> table;
    return table;
}

} // namespace

// Turns a few ordered positions into a move for the whole group: members not named keep the
// position root gives them. Units are matched by ID among the current members, so a unit that has
// already left the group would be passed over without notice.
aiMove* aiMyMobileGroup::MakeMove(std::initializer_list<std::pair<const aiMyUnit*, XPOS>> moves)
{
    ListToVector(vecManeuverUnits, lstMembers);
    auto* root = new aiMove(vecManeuverUnits);
    // Positions are matched to units by index, so vecManeuverUnits must keep its order until hexes
    // is filled.
    myVector<XPOS> hexes = root->vecPos;
    for (const auto& m : moves)
        for (int i = 0; i < vecManeuverUnits.size(); ++i)
            if (vecManeuverUnits[i]->GetID() == m.first->GetID())
                hexes[i] = m.second;
    return new aiMove(hexes, root);
}

// Finds how many turns of its own movement the unit should be left with after the transport's
// trip. Returns -1 without plan, transport or reachable goals. On success cost belongs to the
// returned level and LevelTable() still holds its goals, but the last search ran over the next
// level's table, so a path captured by search is not the chosen one.
template <class Search>
int aiMyMobileGroup::ChosenLevel(const aiMyUnit* unit, bool widen, bool orEqual, const myTable<bool>& prohibited,
                                 const myTable<bool>& soft, Search search, int& cost) const
{
    const aiPlan* plan = GetPlan();
    if (!plan || !pTransport)
        return -1;
    const int maxMP = pTransport->GetMaxMP();
    for (int level = 0; level <= LAST_LEVEL; ++level) {
        // The caller's prohibited table goes in as the plan's excluded one, and soft as its
        // prohibited one.
        plan->BuildToTbl(LevelTable(), unit, level, widen, prohibited, soft);
        const int c1 = search(LevelTable());
        if (c1 == IMPASSABLE_COST)
            continue;
        plan->BuildToTbl(NextLevelTable(), unit, level + 1, widen, prohibited, soft);
        const int c2 = search(NextLevelTable());
        // One more level costs the unit a turn, so it pays only if it saves the transport more
        // than a full turn of movement. With maxMP 60, costs of 200 at level 2 and 130 at level 3
        // move the search on, since 200 is not below 190; if level 4 then costs 90, level 3 is
        // taken, since 130 is below 150. With orEqual a saving of exactly maxMP also stops the
        // search.
        if (orEqual ? c1 <= c2 + maxMP : c1 < c2 + maxMP) {
            cost = c1;
            return level;
        }
    }
    return -1;
}

void aiMyMobileGroup::Leave(aiMyUnit* unit)
{
    Remove(unit);
    lstFree.push_back(unit);
}

// Chooses the passenger whose trip would be longest for the transport, with one on a neighbouring
// hex scored AI_UNREACHED without a search. Null means that nobody is worth fetching, and
// GetManeuver then turns to unloading or driving.
aiMyUnit* aiMyMobileGroup::GetUnitToLoad(const myTable<bool>& prohibited, const myTable<bool>& soft,
                                         const myTable<int>& damage)
{
    if (!pTransport || lstMembers.empty())
        return nullptr;
    // A full transport takes no one more aboard.
    const XUnit* carrier = pTransport->GetUnit();
    if (carrier && carrier->m_info && carrier->GetLoadedUnitCount() >= carrier->m_info->capacity)
        return nullptr;
    myList<aiMyUnit*> passengers;
    GetPassangers(passengers);
    XLogicMap* map = pData->logic_map;
    aiMyUnit* best = nullptr;
    double bestScore = -1.0;
    myList<PandR> path;
    for (aiMyUnit* u : passengers) {
        const XPOS p = u->GetPos();
        // CloseUp later spends the unit's movement less 10, so a unit with less than 10 is turned
        // down here.
        if (u->IsInside() || u->GetMP(0) < 10 || damage(p.x, p.y) != 0)
            continue;
        double score;
        if (XLogicMap::GetDistance(p, pTransport->GetPos()) == 1) {
            score = AI_UNREACHED;
        } else {
            int cost = 0;
            auto search = [&](const myTable<bool>& goals) {
                return map->GetOptimalPathAndCost(path, pTransport->GetUnit(), p, goals, pTransport->GetMP(100), soft);
            };
            if (ChosenLevel(u, true, true, prohibited, soft, search, cost) < 0)
                continue;
            // The cost becomes a number of transport turns: 180 points at 60 a turn score 3.0. A
            // maximum of zero is replaced by 1 to avoid dividing by it.
            score = static_cast<double>(cost) / (pTransport->GetMaxMP() > 0 ? pTransport->GetMaxMP() : 1);
        }
        if (score > bestScore) {
            bestScore = score;
            best = u;
        }
    }
    return best;
}

aiMyUnit* aiMyMobileGroup::GetUnitToUnload() const
{
    if (lstMembers.empty())
        return nullptr;
    myList<aiMyUnit*> passengers;
    GetPassangers(passengers);
    aiMyUnit* best = nullptr;
    double bestScore = 0.0;
    for (aiMyUnit* u : passengers) {
        if (!u->IsInside())
            continue;
        // Movement left counts most and value adds a tenth: 30 points and value 50 give 35, ahead
        // of 32 points and value 10, which give 33. The first unit inside is taken whatever its
        // score, and a tie keeps the earlier one.
        const double score = u->GetMP(0) + 0.1 * u->GetValue();
        if (!best || score > bestScore) {
            best = u;
            bestScore = score;
        }
    }
    return best;
}

aiMove* aiMyMobileGroup::Load(aiMyUnit* unit)
{
    return MakeMove({{unit, pTransport->GetPos()}});
}

// Moves both sides towards each other: the transport goes as far along its path to the unit as it
// can this turn, and the unit then heads for that meeting hex. Expects a transport, which
// GetManeuver has checked.
aiMove* aiMyMobileGroup::CloseUp(aiMyUnit* unit, const myTable<bool>& prohibited)
{
    if (unit->GetMP(0) <= 0 && pTransport->GetMP(0) <= 0)
        return nullptr;
    XLogicMap* map = pData->logic_map;
    myList<PandR> t;
    map->GetOptimalPathAndCost(t, pTransport->GetUnit(), unit->GetPos(), pTransport->GetMP(100), prohibited, 1);
    // With 25 points left and path costs of 10, 20, 30 and 40, the last two hexes go and the
    // meeting hex is the one at cost 20. If nothing remains, the transport waits where it is.
    while (!t.empty() && t.back().cost > pTransport->GetMP(0))
        t.pop_back();
    const XPOS meet = t.empty() ? pTransport->GetPos() : At(t.back());
    myList<PandR> u;
    const int cost = map->GetOptimalPathAndCost(u, unit->GetUnit(), meet, unit->GetMP(0) - 10, prohibited, 0);
    if (t.empty() && cost == IMPASSABLE_COST)
        return nullptr;
    const XPOS to = u.empty() ? unit->GetPos() : At(u.back());
    return MakeMove({{pTransport, meet}, {unit, to}});
}

aiMove* aiMyMobileGroup::Unload(const myTable<bool>& prohibited, const myTable<bool>& soft)
{
    aiMyUnit* unit = lstMembers.size() > 1 ? GetUnitToUnload() : nullptr;
    if (!unit)
        return nullptr;
    XLogicMap* map = pData->logic_map;
    myList<PandR> path;
    int cost = 0;
    auto search = [&](const myTable<bool>& goals) {
        return map->GetOptimalPathAndCost(path, pTransport->GetAbility(), pTransport->GetPos(), goals,
                                          pTransport->GetMaxMP(), pTransport->GetMP(100), prohibited, false,
                                          IMPASSABLE_COST);
    };
    // The transport's costs decide the level; the passenger's own path is searched afterwards over
    // the same goals.
    if (ChosenLevel(unit, false, false, prohibited, soft, search, cost) < 0)
        return nullptr;
    // LevelTable() still holds the chosen level's goals.
    map->GetOptimalPathAndCost(path, unit->GetAbility(), unit->GetPos(), LevelTable(), unit->GetMaxMP(),
                               unit->GetMP(0), prohibited, false, IMPASSABLE_COST);
    // The passenger is set down only when a goal hex is a single step away; otherwise GetManeuver
    // goes on to Drive.
    if (path.size() != 1)
        return nullptr;
    // The move must be built before Leave, because MakeMove looks the unit up in lstMembers.
    aiMove* move = MakeMove({{unit, At(path.front())}});
    Leave(unit);
    return move;
}

// Carries the best passenger towards its goals, with the transport stopping at least one hex short
// of the goal hex.
aiMove* aiMyMobileGroup::Drive(const myTable<bool>& prohibited, const myTable<bool>& soft, const myTable<int>& damage)
{
    aiMyUnit* unit = GetUnitToUnload();
    if (!unit)
        return nullptr;
    XLogicMap* map = pData->logic_map;
    myList<PandR> p;
    int cost = 0;
    auto search = [&](const myTable<bool>& goals) {
        return map->GetOptimalPathAndCost(p, pTransport->GetUnit(), goals, pTransport->GetMP(100), prohibited);
    };
    if (ChosenLevel(unit, false, false, prohibited, soft, search, cost) < 0)
        return nullptr;
    // ChosenLevel searched the next level last, so the path is computed again for the chosen one.
    search(LevelTable());
    if (p.empty())
        return nullptr;
    myList<PandR> q = p;
    // The last hex is left for the passenger to step onto. A path of one hex leaves nothing to
    // drive.
    q.pop_back();
    if (q.empty())
        return nullptr;
    const int left = pTransport->GetMP(0);
    // True when the transport can reach the stopping hex now and the passenger can still pay for
    // the landing hex. The stop is then kept without looking at the damage there.
    const bool stands =
        q.back().cost <= left && unit->GetMP(0) >= map->GetCostOfMoving(At(p.back()), unit->GetAbility());
    if (!stands) {
        // Hexes at the end whose expected damage would use up the transport's hit points are
        // dropped first, then those beyond this turn's movement.
        while (!q.empty() && damage(q.back().x, q.back().y) >= pTransport->GetHP()) {
            q.pop_back();
            p.pop_back();
        }
        while (!q.empty() && q.back().cost > left) {
            q.pop_back();
            p.pop_back();
        }
    }
    if (q.empty())
        return nullptr;
    return MakeMove({{pTransport, At(q.back())}});
}

aiMove* aiMyMobileGroup::AlarmDrop(const myTable<bool>& prohibited, const myTable<bool>& soft,
                                   const myTable<int>& damage)
{
    aiMyUnit* unit = lstMembers.size() > 1 ? GetUnitToUnload() : nullptr;
    const aiPlan* plan = GetPlan();
    if (!unit || !plan)
        return nullptr;
    const XPOS at = pTransport->GetPos();
    // The alarm needs expected damage of at least half the hit points: with 10 left, damage 5
    // raises it and damage 4 does not.
    if (pTransport->GetHP() > 2 * damage(at.x, at.y))
        return nullptr;
    report("Alarm");
    XLogicMap* map = pData->logic_map;
    myList<PandR> path;
    // Unlike ChosenLevel, this takes the lowest level the passenger can reach at all, without
    // weighing the next one, and orders just the first step of the way.
    for (int level = 0; level <= LAST_LEVEL; ++level) {
        plan->BuildToTbl(LevelTable(), unit, level, false, prohibited, soft);
        const int cost = map->GetOptimalPathAndCost(path, unit->GetAbility(), unit->GetPos(), LevelTable(),
                                                    unit->GetMaxMP(), unit->GetMP(0), prohibited, false,
                                                    IMPASSABLE_COST);
        if (cost == IMPASSABLE_COST)
            continue;
        if (path.empty())
            return nullptr;
        aiMove* move = MakeMove({{unit, At(path.front())}});
        Leave(unit);
        report("Alarm Dropped");
        return move;
    }
    return nullptr;
}

aiMove* aiMyMobileGroup::GetManeuver(const myTable<bool>& prohibited, const myTable<bool>& soft,
                                     const myTable<int>& damage)
{
    // Units that Leave has put on lstFree must be taken from it before the group manoeuvres again.
    if (!lstFree.empty()) {
        report("NULL MANEUVER");
        return nullptr;
    }
    if (!pTransport)
        return nullptr;
    report("Maneuver of %d", GetID());
    report("%d %d", pTransport->GetPos().x, pTransport->GetPos().y);
    aiMove* move = nullptr;
    if (aiMyUnit* unit = GetUnitToLoad(prohibited, soft, damage)) {
        report("%d %d", unit->GetPos().x, unit->GetPos().y);
        if (XLogicMap::GetDistance(unit->GetPos(), pTransport->GetPos()) == 1) {
            report("Load %d by %d", unit->GetID(), pTransport->GetID());
            move = Load(unit);
        } else {
            report("CloseUp %d to %d", unit->GetID(), pTransport->GetID());
            move = CloseUp(unit, prohibited);
        }
    } else if (lstMembers.size() >= 2) {
        report("TRY TO UNLOAD");
        move = Unload(prohibited, soft);
        if (move) {
            report("UNLOAD by %d", pTransport->GetID());
        } else {
            report("DRIVE of %d ", pTransport->GetID());
            move = Drive(prohibited, soft, damage);
        }
    }
    // This also covers a failed CloseUp or a group with nobody to load. Unload lets its unit leave
    // only when it returns a move, so the group is still whole here.
    return move ? move : AlarmDrop(prohibited, soft, damage);
}

} // namespace Windows
