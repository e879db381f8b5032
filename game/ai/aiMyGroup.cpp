/*
 * Keeps the members, duty, task and enemies of an own group, and works out what it can reach, hit
 * or be hit by and how many turns it needs to a set of goals. Reach and fire lists are reused
 * while an aiReachMemo for the same table is active. Turn counts rest on cost fills outwards from
 * the goals: GoalCosts runs one per question, while an active aiTurnFills keeps its fills and
 * carries each on only as far as a question needs. Both stack through a static active pointer, so
 * they must end in reverse order of creation.
 */
#include "game/ai/aiMyGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "game/ai/aiEnGroup.h"
#include "game/ai/aiPlan.h"
#include "game/ai/aiStore.h"
#include "game/ai/aiTurnsMemo.h"
#include "game/ai/aiTyper.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

XGameData* aiMyGroup::pData = nullptr;

aiMyGroup::aiMyGroup(int groupID, AI_TASK t, const XCountry* target, const XCountry* home)
    : id(groupID), task(t), pTarget(target), pHome(home)
{
    report(" G%d : was created", id);
}

aiMyGroup::~aiMyGroup()
{
    report(" G%d : was erased", id);
    delete_all_from_stlc(lstMembers);
}

void aiMyGroup::Add(aiMyUnit* unit)
{
    if (unit->GetGroup())
        QV_assert_failed("! pUnit->GetGroup()", "aiMyGroup", __LINE__);
    const int value = unit->GetValue();
    auto it = lstMembers.begin();
    // Keeps the list in falling value, a new unit going behind its equals: a 5 added to 9, 5, 5, 2
    // lands before the 2. UK_LTRN members are passed over whatever their value, so a cheap one
    // near the front does not stop the search early.
    while (it != lstMembers.end() && ((*it)->GetKind() == UK_LTRN || (*it)->GetValue() >= value))
        ++it;
    lstMembers.insert(it, unit);
    unit->SetGroup(this);
}

void aiMyGroup::Remove(aiMyUnit* unit)
{
    // The member is matched by id, not by pointer. It is only unlinked and not deleted, so the
    // caller has to delete it or add it to another group.
    const int uid = unit->GetID();
    lstMembers.remove_if([uid](const aiMyUnit* m) { return m->GetID() == uid; });
    unit->SetGroup(nullptr);
}

void aiMyGroup::Add(XUnit* unit)
{
    Add(new aiMyUnit(unit));
}

void aiMyGroup::RemoveAll()
{
    // The back pointers are cleared before the list is, because afterwards the members could no
    // longer be found from here. The units themselves live on and belong to the caller.
    for (aiMyUnit* m : lstMembers)
        m->SetGroup(nullptr);
    lstMembers.clear();
}

void aiMyGroup::RemoveDead()
{
    // Remove takes entries out of lstMembers, so the loop runs over a copy; walking the list
    // itself would step on from an erased node.
    const myList<aiMyUnit*> members = lstMembers;
    for (aiMyUnit* m : members)
        if (m->GetHP() < 1) {
            // Through the virtual Remove, so a transport group forgets its transport.
            Remove(m);
            delete m;
        }
}

void aiMyGroup::SetTask(AI_TASK t)
{
    // A mobile group keeps its task for life; UpdateTask, which writes the field directly, leaves
    // TSK_MOBILE alone as well.
    if (task != TSK_MOBILE)
        task = t;
}

void aiMyGroup::ChangeDuty(AI_DUTY d)
{
    // prevDuty is the duty before the last call, even if that call changed nothing: setting the
    // same duty twice makes both fields equal.
    prevDuty = duty;
    duty = d;
}

bool aiMyGroup::CanJoin() const
{
    return task != TSK_PURSUE && task != TSK_MOBILE && duty != DT_NONE;
}

bool aiMyGroup::CanBeSupported() const
{
    return task != TSK_MOBILE && duty != DT_AMPH && duty != DT_NAVAL;
}

bool aiMyGroup::CanBeDismissed() const
{
    return task != TSK_PURSUE && task != TSK_MOBILE && duty != DT_NONE && pPlan != nullptr;
}

int aiMyGroup::GetValue() const
{
    int v = 0;
    for (const aiMyUnit* m : lstMembers)
        v += m->GetValue();
    return v;
}

int aiMyGroup::GetValueOf(AI_UNIT_KIND kind) const
{
    int v = 0;
    for (const aiMyUnit* m : lstMembers)
        if (m->GetKind() == kind)
            v += m->GetValue();
    return v;
}

int aiMyGroup::GetValueOf(UNIT_ABILITY ability) const
{
    int v = 0;
    for (const aiMyUnit* m : lstMembers)
        if (m->GetAbility() == ability)
            v += m->GetValue();
    return v;
}

// Takes the mean position weighted by value, then gives the position of the member nearest to it,
// so the answer is a place where a member stands. With value 3 at (2, 0) and value 1 at (10, 0)
// the mean is (6 + 10) / 4 = 4, and (2, 0) is returned. Among equally near members the first in
// the list wins.
XPOS aiMyGroup::GetCenter() const
{
    // The products of value and coordinate are summed in 64 bits, so that a large group cannot
    // overflow an int.
    long long sx = 0, sy = 0, s = 0;
    for (const aiMyUnit* m : lstMembers) {
        const int v = m->GetValue();
        sx += static_cast<long long>(v) * m->GetPos().x;
        sy += static_cast<long long>(v) * m->GetPos().y;
        s += v;
    }
    // Covers a group without members or with worthless ones only, and keeps the division below
    // from dividing by zero.
    if (s == 0)
        return storedPos;
    const XPOS mean(static_cast<int>(sx / s), static_cast<int>(sy / s));
    XPOS best = NO_XPOS;
    int bestDist = 0;
    for (const aiMyUnit* m : lstMembers) {
        const int d = XLogicMap::GetDistance(m->GetPos(), mean);
        if (best == NO_XPOS || d < bestDist) {
            best = m->GetPos();
            bestDist = d;
        }
    }
    return best;
}

const XCountry* aiMyGroup::GetTarget() const
{
    if (pTarget)
        return pTarget;
    // Without a fixed target the country under the group's centre counts, so the answer can change
    // as the members move.
    const XPOS c = GetCenter();
    return c == NO_XPOS ? nullptr : pData->GetCountry(c);
}

void aiMyGroup::AddEnemy(aiEnGroup* group)
{
    if (IsEnemy(group))
        QV_assert_failed("! IsEnemy( pGroup )", "aiMyGroup", __LINE__);
    lstEnemies.push_back(group);
}

bool aiMyGroup::IsEnemy(const aiEnGroup* group) const
{
    for (const aiEnGroup* g : lstEnemies)
        if (g->GetID() == group->GetID())
            return true;
    return false;
}

bool aiMyGroup::HasMainEnemies() const
{
    const XCountry* target = GetTarget();
    // Countries are compared by nID. An enemy group without a home, or a group whose target is
    // unknown, gives no match.
    for (const aiEnGroup* g : lstEnemies)
        if (g->pHome && target && g->pHome->nID == target->nID)
            return true;
    return false;
}

bool aiMyGroup::HasEnemiesToCombat(myTable<bool>& table) const
{
    for (const aiEnGroup* g : lstEnemies)
        for (const aiEnUnit* e : g->lstMembers)
            if (CanDamage(e->GetPos(), table))
                return true;
    return false;
}

void aiMyGroup::GetEnUnits(myList<aiEnUnit*>& out) const
{
    // Appends to `out` without clearing it, so a caller can gather the enemies of several groups
    // in one list.
    for (const aiEnGroup* g : lstEnemies)
        out.insert(out.end(), g->lstMembers.begin(), g->lstMembers.end());
}

int aiMyGroup::GetEnValue() const
{
    int v = 0;
    for (const aiEnGroup* g : lstEnemies)
        v += g->GetValue();
    return v;
}

double aiMyGroup::GetEnToMyRatio() const
{
    const int mine = GetValue();
    // Enemy value 30 against an own value of 20 gives 1.5. A group worth nothing gets AI_UNREACHED
    // in place of a division by zero.
    return mine ? static_cast<double>(GetEnValue()) / mine : AI_UNREACHED;
}

void aiMyGroup::UpdateVictim()
{
    if (!pVictim)
        return;
    // The victim is read through its pointer, so this has to run while a dead enemy group still
    // exists. Afterwards the pointer is null and no longer depends on that group.
    if (pVictim->IsAlive()) {
        pVictim->status = EG_TARGET;
        return;
    }
    pVictim = nullptr;
    SetTask(TSK_READY);
}

// Works in a fixed order: first the duty follows the members, then enemies force TSK_COMBAT, and
// only then is a finished task turned into TSK_READY. An invading group that has met enemies is
// therefore in combat before the capital is looked at.
void aiMyGroup::UpdateTask()
{
    const int value = GetValue();
    // The group is all amphibian when their value makes up the whole value. An empty group must be
    // left out, since 0 == 0 would pass the test and change its duty.
    if (!lstMembers.empty() && GetValueOf(UA_AMPHIBIOUS) == value) {
        // A land group takes amphibians in; once its land units have died or
        // left it, its duty follows the amphibians here.
        if (duty != DT_AMPH && duty != DT_LAND)
            QV_assert_failed("GetDuty() == DT_AMPH", "aiMyGroup", __LINE__);
        ChangeDuty(DT_AMPH);
    }
    if (!lstMembers.empty() && GetValueOf(UA_NAVAL) == value) {
        if (duty != DT_NAVAL)
            QV_assert_failed("GetDuty() == DT_NAVAL", "aiMyGroup", __LINE__);
        ChangeDuty(DT_NAVAL);
    }
    if (HasEnemies() && task != TSK_PURSUE && task != TSK_MOBILE)
        task = TSK_COMBAT;
    if (task == TSK_INVADE && pTarget) {
        // One member on the first capital position is enough to end the invasion; the others may
        // still be on their way.
        for (const aiMyUnit* m : lstMembers)
            if (m->GetPos() == pTarget->capital.capital_position[0]) {
                task = TSK_READY;
                break;
            }
    } else if (task == TSK_COMBAT && !HasEnemies()) {
        // Reached when the last enemy has left lstEnemies, since the step above sets TSK_COMBAT
        // again as long as there is one.
        task = TSK_READY;
    } else if (task == TSK_PURSUE && !pVictim) {
        task = TSK_READY;
    }
}

int aiMyGroup::ExtraTurns(const aiUnit* member) const
{
    // Past GPH_COMBAT a unit that is not an enemy is asked about with one more turn. The number is
    // part of the memo's key, so lists for 0 and 1 turns are not mixed up.
    return !pData->IsEnemy(member->GetUnit()) && pData->game_phase > GPH_COMBAT ? 1 : 0;
}

// Returns the hexes the member can move to, either from the active memo or, when there is none for
// this table, from `scratch`. The result may therefore refer to `scratch` and must be used up
// before that list is passed to another call.
const myList<XPOS>& aiMyGroup::MemberReach(const aiMyUnit* member, myTable<bool>& table, myList<XPOS>& scratch,
                                          int* radius) const
{
    const XUnit* unit = member->GetUnit();
    const int turns = ExtraTurns(member);
    const XPOS origin = member->GetPos();
    // The memo is keyed by unit id, so a member without a unit is looked up afresh each time.
    const aiReachMemo::Kept* kept = unit ? aiReachMemo::Find(table, unit->GetID(), turns) : nullptr;
    if (!kept) {
        scratch.clear();
        pData->GetAvailMovement(scratch, member->GetUnit(), table, turns, false);
        kept = unit ? aiReachMemo::Keep(table, unit->GetID(), turns, origin, scratch) : nullptr;
    }
    // The radius was measured from the place the unit held when the list was made. Once the unit
    // stands elsewhere it bounds nothing, and -1 tells the caller not to rule anything out by
    // distance.
    if (radius)
        *radius = kept && kept->origin == origin ? kept->radius : -1;
    return kept ? kept->hexes : scratch;
}

namespace {

// Hex distance rounds half steps down, so it may fall one short of the
// triangle inequality; the bounds below allow for that.
bool OutOfReach(const XPOS& a, const XPOS& b, int reach)
{
    // With a reach of 5, a distance of 6 still passes and 7 is the first to be ruled out. A pass
    // proves nothing; it only means that the exact test has to be made.
    return XLogicMap::GetDistance(a, b) > reach + 1;
}

} // namespace

aiReachMemo* aiReachMemo::active = nullptr;

aiReachMemo::aiReachMemo(const myTable<bool>& table) : pTable(&table), pOuter(active)
{
    // The former memo is remembered in pOuter and comes back when this one ends, so an inner memo
    // for another table hides the outer one only for its own lifetime.
    active = this;
}

aiReachMemo::~aiReachMemo()
{
    active = pOuter;
}

const aiReachMemo::Kept* aiReachMemo::Find(const myTable<bool>& table, unsigned unit, int turns)
{
    // The table is recognised by its address, not its contents. Changing its cells does not by
    // itself drop the lists kept for it, so they should stay as they are while the memo is in use.
    if (!active || active->pTable != &table)
        return nullptr;
    const auto it = active->kept.find({unit, turns});
    return it == active->kept.end() ? nullptr : &it->second;
}

namespace {

// Takes the hexes over; `hexes` is left empty.
void Fill(aiReachMemo::Kept& kept, const XPOS& origin, myList<XPOS>& hexes)
{
    kept.hexes.clear();
    // Swapping after the clear hands the list over without copying it and leaves the caller's list
    // empty.
    kept.hexes.swap(hexes);
    kept.origin = origin;
    // An empty list leaves the radius at -1, which callers read as no known bound. Hexes at
    // distances 0, 2 and 3 give 3.
    kept.radius = -1;
    for (const XPOS& p : kept.hexes)
        kept.radius = std::max(kept.radius, XLogicMap::GetDistance(origin, p));
}

} // namespace

const aiReachMemo::Kept* aiReachMemo::Keep(const myTable<bool>& table, unsigned unit, int turns,
                                           const XPOS& origin, myList<XPOS>& reach)
{
    if (!active || active->pTable != &table)
        return nullptr;
    // Makes the entry or overwrites an older one for the same unit and number of turns.
    Kept& kept = active->kept[{unit, turns}];
    Fill(kept, origin, reach);
    return &kept;
}

// For each member, tries the hexes it can move to and looks for one from which `hex` lies between
// its least and greatest weapon range. The least range matters: a unit may stand too close to
// fire.
bool aiMyGroup::CanDamage(const XPOS& hex, myTable<bool>& table) const
{
    myList<XPOS> scratch;
    for (const aiMyUnit* m : lstMembers) {
        int radius = -1;
        const myList<XPOS>& reach = MemberReach(m, table, scratch, &radius);
        // Saves the walk through the list for far targets. With radius 3 and range 2, a hex at
        // distance 7 is skipped (7 > 3 + 2 + 1), while one at 6 is checked in full.
        if (radius >= 0 && OutOfReach(m->GetPos(), hex, radius + m->GetMaxWR()))
            continue;
        for (const XPOS& p : reach) {
            const int d = XLogicMap::GetDistance(p, hex);
            if (d >= m->GetMinWR() && d <= m->GetMaxWR())
                return true;
        }
    }
    return false;
}

// The counterpart of MemberReach for fire: the hexes the unit can fire on with 0 extra turns, kept
// by unit id alone. Without a memo, or for a null unit, the answer sits in `scratch` and the
// radius is -1.
const myList<XPOS>& aiReachMemo::Fire(myTable<bool>& table, XUnit* unit, myList<XPOS>& scratch, int* radius)
{
    aiReachMemo* memo = active && active->pTable == &table && unit ? active : nullptr;
    const Kept* kept = nullptr;
    if (memo)
        if (const auto it = memo->keptFire.find(unit->GetID()); it != memo->keptFire.end())
            kept = &it->second;
    if (!kept) {
        scratch.clear();
        aiMyGroup::pData->GetAvailFire(scratch, unit, table, 0, false);
        if (memo) {
            Kept& fresh = memo->keptFire[unit->GetID()];
            Fill(fresh, unit->GetPos(), scratch);
            kept = &fresh;
        }
    }
    if (radius)
        *radius = kept && kept->origin == unit->GetPos() ? kept->radius : -1;
    return kept ? kept->hexes : scratch;
}

// Marks every hex the members can move to and then looks for a marked one among the hexes the unit
// can fire on. It thus covers places the group may go to, not only those where it stands. The
// marks are shared static data, so two threads must not be in here together.
bool aiMyGroup::CanBeDamaged(const aiUnit* unit, myTable<bool>& table) const
{
    // All false between calls: only the cells marked are cleared again.
    static myTable<bool> tblMarked;
    const XLogicMap* map = pData->logic_map;
    // A map of another size gets a fresh table. This is the only time the whole table is cleared;
    // otherwise the cost depends on the hexes marked, not on the size of the map.
    if (tblMarked.width() != map->GetWidth() || tblMarked.height() != map->GetHeight()) {
        tblMarked.resize(map->GetWidth(), map->GetHeight());
        tblMarked.fill(false);
    }
    static std::vector<XPOS> marked;
    marked.clear();
    myList<XPOS> scratch;
    for (const aiMyUnit* m : lstMembers)
        for (const XPOS& p : MemberReach(m, table, scratch))
            if (!tblMarked(p.x, p.y)) {
                tblMarked(p.x, p.y) = true;
                marked.push_back(p);
            }
    bool hit = false;
    for (const XPOS& p : aiReachMemo::Fire(table, unit->GetUnit(), scratch))
        if (tblMarked(p.x, p.y)) {
            // The loop is left with break and not with return, because the marks still have to be
            // taken off below.
            hit = true;
            break;
        }
    for (const XPOS& p : marked)
        tblMarked(p.x, p.y) = false;
    return hit;
}

// A cheap test by distance alone: false means the unit's fire and the group's reach cannot meet,
// true that they might. Anything unknown, such as no unit, no active memo or an outdated radius,
// has to give true, because the caller takes false as final.
bool aiMyGroup::MayMeetFire(const aiUnit* unit, myTable<bool>& table) const
{
    XUnit* shooter = unit->GetUnit();
    if (!shooter)
        return true;
    int fire = -1;
    myList<XPOS> scratch;
    // Only the radius is wanted here. The list is dropped at once, so `scratch` can serve the
    // members below.
    aiReachMemo::Fire(table, shooter, scratch, &fire);
    if (fire < 0)
        return true;
    for (const aiMyUnit* m : lstMembers) {
        int radius = -1;
        MemberReach(m, table, scratch, &radius);
        // With reach 4 and fire 5, units 11 apart are ruled out (11 > 4 + 5 + 1), and units 10
        // apart are not.
        if (radius < 0 || !OutOfReach(m->GetPos(), shooter->GetPos(), radius + fire))
            return true;
    }
    return false;
}

void aiMyGroup::GetSpans(std::vector<Span>& out, myTable<bool>& table) const
{
    myList<XPOS> scratch;
    out.clear();
    for (const aiMyUnit* m : lstMembers) {
        int radius = -1;
        // Asks for the whole list just to get the radius; with an active memo that list is then
        // ready for later questions. A span with radius -1 has no usable bound.
        MemberReach(m, table, scratch, &radius);
        out.push_back(Span{m->GetPos(), radius, m->GetMaxWR()});
    }
}

// As the overload above, but the group's hexes are kept by the caller in `reach`, so that many
// units can be tested against one group. An empty vector is filled on the first call that needs
// it. The caller has to clear it before asking about another group or table, or after the members
// have moved.
bool aiMyGroup::CanBeDamaged(const aiUnit* unit, myTable<bool>& table, std::vector<int64_t>& reach) const
{
    // Packs x into the upper and y into the lower 32 bits, so hexes can be sorted and compared as
    // single numbers. The cast of y to unsigned keeps a negative y from spilling its sign into the
    // half of x.
    const auto cell = [](const XPOS& p) { return static_cast<int64_t>(p.x) << 32 | static_cast<uint32_t>(p.y); };
    myList<XPOS> scratch;
    // Stands before the filling of `reach`, so a group that is out of range of every unit asked
    // about never pays for it.
    if (!MayMeetFire(unit, table))
        return false;
    if (reach.empty()) {
        for (const aiMyUnit* m : lstMembers)
            for (const XPOS& p : MemberReach(m, table, scratch))
                reach.push_back(cell(p));
        // The order is needed by std::unique, which drops only neighbouring duplicates, and by the
        // binary search below.
        std::sort(reach.begin(), reach.end());
        reach.erase(std::unique(reach.begin(), reach.end()), reach.end());
    }
    for (const XPOS& p : aiReachMemo::Fire(table, unit->GetUnit(), scratch))
        if (std::binary_search(reach.begin(), reach.end(), cell(p)))
            return true;
    return false;
}

bool aiMyGroup::CanMoveOn(const XPOS& hex, myTable<bool>& table) const
{
    myList<XPOS> scratch;
    for (const aiMyUnit* m : lstMembers)
        for (const XPOS& p : MemberReach(m, table, scratch))
            if (p == hex)
                return true;
    return false;
}

// Marks where the other group's members stand, then goes through this group's reach once.
// Comparing each reachable hex with each member of the other group would cost the product of the
// two numbers.
bool aiMyGroup::CanMoveOnAnyOf(const aiMyGroup& other, myTable<bool>& table) const
{
    if (lstMembers.empty() || other.lstMembers.empty())
        return false;
    // The other group's hexes, marked on a map-sized table that is left
    // clear again.
    static myTable<bool> tblOccupied;
    const XLogicMap* map = pData->logic_map;
    const int w = map->GetWidth(), h = map->GetHeight();
    if (tblOccupied.width() != w || tblOccupied.height() != h) {
        tblOccupied.resize(w, h);
        tblOccupied.fill(false);
    }
    static std::vector<XPOS> marked;
    marked.clear();
    for (const aiMyUnit* u : other.lstMembers) {
        const XPOS p = u->GetPos();
        // Positions off the map are left out, as they have no cell. The last test keeps two
        // members on one hex from being noted twice.
        if (p.x >= 0 && p.x < w && p.y >= 0 && p.y < h && !tblOccupied(p.x, p.y)) {
            tblOccupied(p.x, p.y) = true;
            marked.push_back(p);
        }
    }
    bool found = false;
    myList<XPOS> scratch;
    // The cells are read as one array at y * w + x, so this relies on the table storing its rows
    // one after another.
    const bool* occupied = marked.empty() ? nullptr : &tblOccupied(0, 0);
    for (auto m = lstMembers.begin(); m != lstMembers.end() && !found && !marked.empty(); ++m)
        for (const XPOS& p : MemberReach(*m, table, scratch))
            if (p.x >= 0 && p.x < w && p.y >= 0 && p.y < h && occupied[static_cast<size_t>(p.y) * w + p.x]) {
                found = true;
                break;
            }
    for (const XPOS& p : marked)
        tblOccupied(p.x, p.y) = false;
    return found;
}

namespace {

// Members of one walking ability that share a fill back from the goals, in
// place of a path search from each: from this many on the fill is cheaper.
const size_t SHARED_FILL_MEMBERS = 3;

bool Flagged(const myTable<bool>& table, int x, int y)
{
    // A cell outside the table counts as not flagged, so a table that is empty or smaller than the
    // map can be read with map coordinates.
    return x >= 0 && y >= 0 && x < table.width() && y < table.height() && table(x, y);
}

// Each start's cost to the nearest goal hex as the path search counts it
// (each hex entered is paid, prohibited hexes are never entered, a start on
// a goal pays nothing), or IMPASSABLE_COST past its budget: one fill from
// the goals outwards, stopped once no start's answer can fall.
class GoalCosts {
public:
    void Fill(const XLogicMap& map, UNIT_ABILITY ua, const myTable<bool>& goals, const myTable<bool>& prohibited,
              const std::vector<XPOS>& starts, const std::vector<int>& budgets, std::vector<int>& costs);

private:
    // Larger than any int, so the first real cost found always replaces it and no budget ever
    // admits it.
    static constexpr long long NONE = 1LL << 62;
    using Entry = std::pair<long long, int>;   // cost, cell

    void Begin(const XLogicMap& map, const myTable<bool>& prohibited);
    // A cell's best, settled flag and starts as this call's.
    void Touch(int c)
    {
        // A cell's values count only when its stamp is that of the current call. This saves
        // clearing map-sized arrays each time, but the cell has to be touched before its best
        // cost, settled flag or starts are read.
        if (vecStamp[c] != nStamp) {
            vecStamp[c] = nStamp;
            vecBest[c] = NONE;
            vecSettled[c] = 0;
            vecStartHead[c] = -1;
        }
    }
    bool Inside(const XPOS& p) const { return p.x >= 0 && p.y >= 0 && p.x < nWidth && p.y < nHeight; }
    // The direct read is used only when the table has exactly the map's size; otherwise Flagged
    // checks the bounds.
    bool Blocked(int x, int y) const { return pBlocked ? pBlocked[y * nWidth + x] : Flagged(*pProhibited, x, y); }
    void TakeStarts(const myTable<bool>& goals, const std::vector<XPOS>& starts, const std::vector<int>& budgets);
    // The largest answer of a start still waiting, -1 when none waits.
    long long Waiting() const;
    void SeedGoals(const myTable<bool>& goals);
    // Settles the cell and offers its neighbours; true when a start's
    // answer fell.
    bool Settle(const XLogicMap& map, UNIT_ABILITY ua, int c, long long r);

    int nWidth = 0;
    int nHeight = 0;
    const bool* pBlocked = nullptr;
    const myTable<bool>* pProhibited = nullptr;
    // The cost from standing on the cell to the nearest goal, without what it costs to enter the
    // cell itself.
    std::vector<long long> vecBest;
    std::vector<unsigned> vecStamp;
    std::vector<char> vecSettled;
    std::vector<int> vecStartHead;      // first start on the cell, -1 for none
    std::vector<int> vecStartNext;
    unsigned nStamp = 0;
    std::vector<Entry> vecHeap;
    std::vector<long long> vecAnswer;
    std::vector<char> vecWaits;
    // The largest budget among the waiting starts; no cost above it is of use to any of them.
    long long nWidest = 0;
};

void GoalCosts::Begin(const XLogicMap& map, const myTable<bool>& prohibited)
{
    nWidth = map.GetWidth();
    nHeight = map.GetHeight();
    const size_t cells = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    if (vecBest.size() != cells) {
        vecBest.assign(cells, NONE);
        vecStamp.assign(cells, 0);
        vecSettled.assign(cells, 0);
        vecStartHead.assign(cells, -1);
        nStamp = 0;
    }
    // Stamp 0 means never touched. When the counter wraps round to 0 the old stamps are wiped, or
    // a cell from long ago could pass for one of this call.
    if (++nStamp == 0) {
        std::fill(vecStamp.begin(), vecStamp.end(), 0u);
        nStamp = 1;
    }
    pProhibited = &prohibited;
    const bool whole = prohibited.width() == nWidth && prohibited.height() == nHeight && nWidth > 0;
    pBlocked = whole ? &prohibited(0, 0) : nullptr;
    // A fill usually stops early and leaves entries behind; they belong to the former goals.
    vecHeap.clear();
}

void GoalCosts::TakeStarts(const myTable<bool>& goals, const std::vector<XPOS>& starts,
                           const std::vector<int>& budgets)
{
    const size_t n = starts.size();
    vecAnswer.assign(n, NONE);
    vecWaits.assign(n, 0);
    vecStartNext.assign(n, -1);
    nWidest = 0;
    for (size_t k = 0; k < n; ++k) {
        const XPOS s = starts[k];
        // A start off the map keeps the answer NONE and does not wait, so it ends as
        // IMPASSABLE_COST without holding up the fill.
        if (!Inside(s))
            continue;
        if (Flagged(goals, s.x, s.y)) {
            vecAnswer[k] = 0;
            continue;
        }
        const int c = s.y * nWidth + s.x;
        Touch(c);
        // Starts on one cell form a chain. If starts 0 and 2 share a cell, its head is 2, the next
        // of 2 is 0 and the next of 0 is -1.
        vecStartNext[k] = vecStartHead[c];
        vecStartHead[c] = static_cast<int>(k);
        vecWaits[k] = 1;
        nWidest = std::max<long long>(nWidest, budgets[k]);
    }
}

long long GoalCosts::Waiting() const
{
    // While a waiting start has no answer yet this gives NONE, so the fill cannot stop on its
    // account. With -1 there is nothing to search for.
    long long most = -1;
    for (size_t k = 0; k < vecAnswer.size(); ++k)
        if (vecWaits[k])
            most = std::max(most, vecAnswer[k]);
    return most;
}

void GoalCosts::SeedGoals(const myTable<bool>& goals)
{
    // Only hexes (x + y even) are entered.
    for (int y = 0; y < nHeight; ++y)
        for (int x = y & 1; x < nWidth; x += 2)
            if (Flagged(goals, x, y) && !Blocked(x, y)) {
                const int c = y * nWidth + x;
                Touch(c);
                vecBest[c] = 0;
                vecHeap.emplace_back(0, c);
            }
    std::make_heap(vecHeap.begin(), vecHeap.end(), std::greater<>());
}

// Fixes the cell's cost and passes it on. The fill runs from goal to start, while a unit walks the
// other way, so leaving this cell in the fill means entering it on the walk. With r = 4 and an
// entry cost of 20, each neighbour gets 24.
bool GoalCosts::Settle(const XLogicMap& map, UNIT_ABILITY ua, int c, long long r)
{
    vecSettled[c] = 1;
    const XPOS p(c % nWidth, c / nWidth);
    // A unit beside this hex pays for entering it, then what it costs on.
    const long long via = r + map.GetCostOfMovingNOVALIDCHECK(p, ua);
    bool lowered = false;
    for (int side = 0; side < 6; ++side) {
        const XPOS v(p.x + XLogicMap::pShifts[side].x, p.y + XLogicMap::pShifts[side].y);
        if (!Inside(v))
            continue;
        const int vc = v.y * nWidth + v.x;
        Touch(vc);
        // Starts are answered before the neighbour is tested for being blocked, because a unit may
        // walk out of a prohibited hex even though none may enter it.
        for (int k = vecStartHead[vc]; k >= 0; k = vecStartNext[k])
            if (via < vecAnswer[k]) {
                vecAnswer[k] = via;
                lowered = true;
            }
        if (Blocked(v.x, v.y) || vecSettled[vc] || via >= vecBest[vc])
            continue;
        vecBest[vc] = via;
        vecHeap.emplace_back(via, vc);
        std::push_heap(vecHeap.begin(), vecHeap.end(), std::greater<>());
    }
    return lowered;
}

void GoalCosts::Fill(const XLogicMap& map, UNIT_ABILITY ua, const myTable<bool>& goals, const myTable<bool>& prohibited,
                     const std::vector<XPOS>& starts, const std::vector<int>& budgets, std::vector<int>& costs)
{
    Begin(map, prohibited);
    TakeStarts(goals, starts, budgets);
    long long bar = Waiting();
    // With no start waiting the heap stays empty and the loop below is skipped.
    if (bar >= 0)
        SeedGoals(goals);
    while (!vecHeap.empty()) {
        std::pop_heap(vecHeap.begin(), vecHeap.end(), std::greater<>());
        const auto [r, c] = vecHeap.back();
        vecHeap.pop_back();
        // A cell is pushed again when a cheaper way to it turns up, and the older entry stays in
        // the heap. Such an entry is recognised by its cost and skipped.
        if (vecSettled[c] || r != vecBest[c])
            continue;
        // Every answer still to come costs more than r (a step costs more
        // than nothing).
        if (r > nWidest || r >= bar)
            break;
        if (Settle(map, ua, c, r))
            bar = Waiting();
    }
    costs.resize(starts.size());
    // Starts that were never reached still hold NONE and fail the comparison too, so they need no
    // case of their own.
    for (size_t k = 0; k < starts.size(); ++k)
        costs[k] = vecAnswer[k] <= budgets[k] ? static_cast<int>(vecAnswer[k]) : IMPASSABLE_COST;
}

GoalCosts& ThreadGoalCosts()
{
    // The map-sized arrays live on between calls, and each thread has its own set.
    static thread_local GoalCosts costs;
    return costs;
}

} // namespace

thread_local aiTurnFills* aiTurnFills::active = nullptr;

aiTurnFills::aiTurnFills() : pOuter(active)
{
    active = this;
}

aiTurnFills::~aiTurnFills()
{
    active = pOuter;
}

// Gives equal tables the same number, so that fills can be looked up by contents and not by
// address. A recent entry may name a slot that has since been given to another table; the full
// comparison covers that.
int aiTurnFills::StampOf(const myTable<bool>& table)
{
    // The tables asked last first: comparing is cheaper than hashing.
    for (int i : aRecent)
        if (i >= 0 && SameTable(vecTables[static_cast<size_t>(i)].table, table))
            return vecTables[static_cast<size_t>(i)].stamp;
    // The size goes into the hash along with the cells. The hash only narrows the search, as a
    // match is confirmed by comparing the tables.
    uint64_t h = 1469598103934665603ull ^ (static_cast<uint64_t>(table.width()) << 32 | static_cast<uint32_t>(table.height()));
    const size_t cells = static_cast<size_t>(table.width()) * static_cast<size_t>(table.height());
    const unsigned char* at = cells > 0 ? reinterpret_cast<const unsigned char*>(&table(0, 0)) : nullptr;
    size_t c = 0;
    for (; c + 8 <= cells; c += 8) {
        uint64_t word;
        // Takes eight cells at a time, and memcpy does so without asking for alignment. Of 100
        // cells, twelve words cover 96 and the loop below takes the last four one by one.
        std::memcpy(&word, at + c, 8);
        h = (h ^ word) * 1099511628211ull;
    }
    for (; c < cells; ++c)
        h = (h ^ at[c]) * 1099511628211ull;
    // The passes ask with a few dozen tables; past that the oldest slot is
    // taken. Each table is kept once, so the order of the slots is free.
    const size_t MAX_TABLES = 64;
    for (size_t i = 0; i < vecTables.size(); ++i)
        if (vecTables[i].hash == h && SameTable(vecTables[i].table, table)) {
            NoteRecent(static_cast<int>(i));
            return vecTables[i].stamp;
        }
    size_t slot;
    if (vecTables.size() < MAX_TABLES) {
        // Room for every table at once: a growing vector would copy them all.
        if (vecTables.capacity() < MAX_TABLES)
            vecTables.reserve(MAX_TABLES);
        vecTables.emplace_back();
        slot = vecTables.size() - 1;
    } else {
        slot = nOldestTable;
        nOldestTable = (nOldestTable + 1) % MAX_TABLES;
    }
    Seen& seen = vecTables[slot];
    CopyCells(seen.table, table);
    seen.hash = h;
    // A table in a reused slot gets a new number, so fills made for the former table can no longer
    // be matched.
    seen.stamp = nNextStamp++;
    NoteRecent(static_cast<int>(slot));
    return seen.stamp;
}

void aiTurnFills::NoteRecent(int slot)
{
    // The slot's old entry is blanked first, so that no slot is listed twice. In an array of four
    // holding 3, 7, 5, 1, noting 7 gives 7, 3, -1, 5.
    for (int& r : aRecent)
        if (r == slot)
            r = -1;
    for (size_t i = sizeof aRecent / sizeof aRecent[0] - 1; i > 0; --i)
        aRecent[i] = aRecent[i - 1];
    aRecent[0] = slot;
}

const std::vector<int>& aiTurnFills::StepsFor(const XLogicMap& map, int ability)
{
    // Each hex's step cost for the ability, kept while the map stands.
    const int width = map.GetWidth();
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(map.GetHeight());
    std::vector<int>& steps = vecSteps[static_cast<size_t>(ability)];
    // Only a change in the number of cells brings the costs up to date, so this object must not
    // outlive a change in the terrain's walking costs.
    if (steps.size() != cells) {
        steps.resize(cells);
        for (size_t c = 0; c < cells; ++c)
            steps[c] = map.GetCostOfMovingNOVALIDCHECK(XPOS(static_cast<int>(c % width), static_cast<int>(c / width)),
                                                      static_cast<UNIT_ABILITY>(ability));
    }
    return steps;
}

// Finds the fill for this ability and pair of stamps, in whatever state earlier questions left it,
// or starts one with the open goals in its heap. Nothing is settled here; CostFrom does that on
// demand. A later call may give the slot to another fill, so the reference is for immediate use.
aiTurnFills::Fill& aiTurnFills::FillFor(const XLogicMap& map, int ability, int goals, int prohibited,
                                        const myTable<bool>& goalTable, const myTable<bool>& prohibitedTable)
{
    for (Fill& f : vecFills)
        if (f.ability == ability && f.goals == goals && f.prohibited == prohibited)
            return f;
    // Bounded: the oldest slot starts again.
    const size_t MAX_FILLS = 64;
    if (vecFills.size() < MAX_FILLS) {
        vecFills.emplace_back();
        nNextSlot = vecFills.size() - 1;
    }
    Fill& f = vecFills[nNextSlot];
    // While the list grows, this points just past the newest fill. After the 64th it wraps to 0,
    // which is then the oldest, and from there the slots are reused in turn.
    nNextSlot = (nNextSlot + 1) % MAX_FILLS;
    f.ability = ability;
    f.goals = goals;
    f.prohibited = prohibited;
    f.width = map.GetWidth();
    f.height = map.GetHeight();
    const size_t cells = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
    // `best` is the cost from the hex on to a goal, `through` adds the cost of entering it.
    // INT_MAX in `through` also means not settled yet.
    f.best.assign(cells, INT_MAX);
    f.through.assign(cells, INT_MAX);
    f.blocked.resize(cells);
    // A reused slot still holds the unfinished heap of its former fill.
    f.heap.clear();
    if (prohibitedTable.width() == f.width && prohibitedTable.height() == f.height && cells > 0) {
        // A bool is stored as one byte, 0 or 1.
        static_assert(sizeof(bool) == 1, "a bool is one byte");
        std::memcpy(f.blocked.data(), &prohibitedTable(0, 0), cells);
    } else {
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                f.blocked[static_cast<size_t>(y) * f.width + x] = Flagged(prohibitedTable, x, y) ? 1 : 0;
    }
    f.steps = &StepsFor(map, ability);
    // Only hexes (x + y even) are entered. A map-sized table is read by its cells.
    const bool* goalCells =
        goalTable.width() == f.width && goalTable.height() == f.height && cells > 0 ? &goalTable(0, 0) : nullptr;
    for (int y = 0; y < f.height; ++y)
        for (int x = y & 1; x < f.width; x += 2) {
            const size_t c = static_cast<size_t>(y) * f.width + x;
            // A prohibited goal is no seed, since it could not be entered.
            if ((goalCells ? goalCells[c] : Flagged(goalTable, x, y)) && !f.blocked[c]) {
                f.best[c] = 0;
                f.heap.push_back(Fill::Key(0, static_cast<int>(c)));
            }
        }
    std::make_heap(f.heap.begin(), f.heap.end(), std::greater<>());
    return f;
}

// Settles the fill's next hex, if one is left: its cell, or -1 when the
// heap's top was an outdated entry.
int aiTurnFills::Step(Fill& f)
{
    // The heap must hold an entry. CostFrom sees to that: it reads an empty heap as CAP, and its
    // best is never above CAP, so it returns before calling this.
    std::pop_heap(f.heap.begin(), f.heap.end(), std::greater<>());
    const int r = Fill::CostOf(f.heap.back());
    const int c = Fill::CellOf(f.heap.back());
    f.heap.pop_back();
    if (f.through[c] != INT_MAX || r != f.best[c])
        return -1;
    const XPOS p(c % f.width, c / f.width);
    const long long via = static_cast<long long>(r) + (*f.steps)[static_cast<size_t>(c)];
    // No budget reaches past CAP: such a hex is settled as a dead end.
    const int capped = via < CAP ? static_cast<int>(via) : CAP;
    f.through[c] = capped;
    // The neighbours are not offered anything from here, so the cost does not grow past CAP.
    if (via >= CAP)
        return c;
    for (int side = 0; side < 6; ++side) {
        const XPOS v(p.x + XLogicMap::pShifts[side].x, p.y + XLogicMap::pShifts[side].y);
        if (v.x < 0 || v.y < 0 || v.x >= f.width || v.y >= f.height)
            continue;
        const int vc = v.y * f.width + v.x;
        if (f.blocked[vc] || f.through[vc] != INT_MAX || capped >= f.best[vc])
            continue;
        f.best[vc] = capped;
        f.heap.push_back(Fill::Key(capped, vc));
        std::push_heap(f.heap.begin(), f.heap.end(), std::greater<>());
    }
    return c;
}

// Unlike FillFor this never makes a fill, so the caller can first try something cheaper when none
// is kept.
aiTurnFills::Fill* aiTurnFills::KeptFill(int ability, int goals, int prohibited)
{
    for (Fill& f : vecFills)
        if (f.ability == ability && f.goals == goals && f.prohibited == prohibited)
            return &f;
    return nullptr;
}

// Floods outwards from the starts and returns true only when the flood ran dry without meeting a
// goal, which proves that there is no way. False leaves the question open: a goal was met, the
// flood grew to the limit, or a table does not have the map's size.
bool aiTurnFills::Enclosed(const XLogicMap& map, int ability, const myTable<bool>& goals,
                           const myTable<bool>& prohibited, const myList<XPOS>& starts, size_t limit)
{
    const int width = map.GetWidth();
    const int height = map.GetHeight();
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Tables of the map's size only: read by their cells, as FillFor does.
    if (cells == 0 || goals.width() != width || goals.height() != height || prohibited.width() != width ||
        prohibited.height() != height)
        return false;
    const bool* goal = &goals(0, 0);
    const bool* closed = &prohibited(0, 0);
    if (vecFloodMark.size() != cells) {
        vecFloodMark.assign(cells, 0);
        nFloodMark = 0;
    }
    if (++nFloodMark == 0) {
        std::fill(vecFloodMark.begin(), vecFloodMark.end(), 0u);
        nFloodMark = 1;
    }
    unsigned* mark = vecFloodMark.data();
    const int* steps = StepsFor(map, ability).data();
    std::vector<int>& flood = vecFlood;
    flood.clear();
    // A start is left as the fill's reading leaves it: by its neighbours,
    // whether open or not; a start on a goal costs nothing.
    for (const XPOS& s : starts) {
        if (s.x < 0 || s.y < 0 || s.x >= width || s.y >= height)
            continue;
        const int c = s.y * width + s.x;
        if (goal[c])
            return false;
        if (mark[c] != nFloodMark) {
            mark[c] = nFloodMark;
            flood.push_back(c);
        }
    }
    // Goes by index because the vector grows during the loop, which could invalidate iterators.
    for (size_t next = 0; next < flood.size(); ++next) {
        const int px = flood[next] % width;
        const int py = flood[next] / width;
        for (int side = 0; side < 6; ++side) {
            const int vx = px + XLogicMap::pShifts[side].x;
            const int vy = py + XLogicMap::pShifts[side].y;
            if (vx < 0 || vy < 0 || vx >= width || vy >= height)
                continue;
            const int vc = vy * width + vx;
            // A way through an impassable hex costs IMPASSABLE_COST or more:
            // the fill's answer is then IMPASSABLE_COST, as for no way.
            if (mark[vc] == nFloodMark || closed[vc] || steps[vc] >= IMPASSABLE_COST)
                continue;
            // Tested only for a hex that is still new, so a closed pocket of exactly `limit` hexes
            // is recognised. Prohibited goals were passed over above, as FillFor leaves them out
            // too.
            if (goal[vc] || flood.size() >= limit)
                return false;
            mark[vc] = nFloodMark;
            flood.push_back(vc);
        }
    }
    return true;
}

// Continues the fill just until the start's cost is certain or known to be over budget, and leaves
// it there for the next question. A budget below CAP keeps the mark for no way from passing as a
// cost, which is why GetTurnsToKept compares the movement points with CAP first.
int aiTurnFills::CostFrom(Fill& f, const myTable<bool>& goals, const XPOS& s, int budget)
{
    if (s.x < 0 || s.y < 0 || s.x >= f.width || s.y >= f.height)
        return IMPASSABLE_COST;
    if (Flagged(goals, s.x, s.y))
        return 0;
    // Only a neighbour's settling changes the best: each settled hex is
    // checked against them, not the neighbours read again.
    int near[6];
    int n = 0;
    int best = CAP;
    for (int side = 0; side < 6; ++side) {
        const XPOS v(s.x + XLogicMap::pShifts[side].x, s.y + XLogicMap::pShifts[side].y);
        if (v.x >= 0 && v.y >= 0 && v.x < f.width && v.y < f.height) {
            near[n] = v.y * f.width + v.x;
            best = std::min(best, f.through[static_cast<size_t>(near[n])]);
            ++n;
        }
    }
    for (;;) {
        // A hex not settled yet costs at least the heap's top to leave, and
        // more to enter.
        const int top = f.heap.empty() ? CAP : Fill::CostOf(f.heap.front());
        // The heap's top is a lower bound for all hexes still to be settled. With best 30 and top
        // 30 nothing can improve, so 30 is the answer; with budget 40, best 55 and top 41, nothing
        // within the budget can come any more.
        if (best <= top || top > budget)
            return best <= budget ? best : IMPASSABLE_COST;
        // A result of -1 for an outdated entry matches no neighbour, because their cells are never
        // negative.
        const int c = Step(f);
        for (int k = 0; k < n; ++k)
            if (near[k] == c)
                best = std::min(best, f.through[static_cast<size_t>(c)]);
    }
}

namespace {

// The largest cost up to budget whose turns stay within the horizon (above
// 0; none: the budget), turns being non-decreasing in the cost; -1 when
// every cost is past it.
template <typename Turns>
int BudgetWithin(double horizon, int budget, const Turns& turns)
{
    if (horizon <= 0.0 || turns(budget) <= horizon)
        return budget;
    int within = -1;
    int past = budget;
    // turns(within) stays inside the horizon, or within is -1, and turns(past) stays beyond it
    // until the two are adjacent. With budget 100, 20 points a turn and a horizon of 2, it ends at
    // 40 and 41 and returns 40.
    while (past - within > 1) {
        const int mid = within + (past - within) / 2;
        if (turns(mid) <= horizon)
            within = mid;
        else
            past = mid;
    }
    return within;
}

bool Walks(const aiMyUnit* m)
{
    // Members that fail this go to the path search one by one. The range check on the ability also
    // matters to StepsFor, which uses it as an index.
    const XUnit* u = m->GetUnit();
    return u && u->m_info && u->m_info->mp > 0 && m->GetMP(100) > 0 && u->m_info->ability >= 0 &&
           u->m_info->ability < UNIT_ABILITY_COUNT && u->m_info->ability != UA_HOP && u->m_info->ability != UA_HOP2;
}

} // namespace

// Gives the mean of the members' turns, weighted by their value: values 10 and 30 with 2 and 4
// turns give (20 + 120) / 40 = 3.5. The horizon only saves work when fills are active; without
// them the mean is worked out in full.
double aiMyGroup::GetTurnsWithin(const myTable<bool>& goals, const myTable<bool>& prohibited, double horizon) const
{
    if (aiTurnFills* fills = aiTurnFills::Active())
        return GetTurnsToKept(*fills, goals, prohibited, horizon);

    const int total = GetValue();
    if (total == 0)
        return AI_UNREACHED;
    std::vector<const aiMyUnit*> members(lstMembers.begin(), lstMembers.end());
    std::vector<int> cost(members.size(), IMPASSABLE_COST);
    std::vector<char> done(members.size(), 0);
    // Walking members of one ability, many enough: one fill for them all.
    std::vector<XPOS> starts;
    std::vector<int> budgets, costs, which;
    for (size_t k = 0; k < members.size(); ++k) {
        if (done[k] || !Walks(members[k]))
            continue;
        const UNIT_ABILITY ua = members[k]->GetUnit()->m_info->ability;
        which.clear();
        // Collects from k on, as the walkers before it have had their turn. UA_HOP and UA_HOP2
        // need no test here, since member k has passed Walks and the ability must be the same.
        for (size_t m = k; m < members.size(); ++m) {
            const XUnit* w = members[m]->GetUnit();
            if (!done[m] && w && w->m_info && w->m_info->ability == ua && w->m_info->mp > 0 &&
                members[m]->GetMP(100) > 0)
                which.push_back(static_cast<int>(m));
        }
        // Too few members to share a fill; they stay unmarked and are searched singly in the last
        // loop.
        if (which.size() < SHARED_FILL_MEMBERS)
            continue;
        starts.clear();
        budgets.clear();
        for (int m : which) {
            starts.push_back(members[m]->GetUnit()->GetPos());
            budgets.push_back(members[m]->GetMP(100));
        }
        ThreadGoalCosts().Fill(*pData->logic_map, ua, goals, prohibited, starts, budgets, costs);
        for (size_t j = 0; j < which.size(); ++j) {
            cost[which[j]] = costs[j];
            done[which[j]] = 1;
        }
    }
    double sum = 0.0;
    myList<PandR> path;
    for (size_t k = 0; k < members.size(); ++k) {
        const aiMyUnit* m = members[k];
        const int c = done[k] ? cost[k] : pData->GetOptimalPathAndCost(path, m->GetUnit(), goals, m->GetMP(100), prohibited);
        // Each point of weapon range above 1 takes 10 off the cost, as the unit can stop short of
        // the goal: a cost of 50 with range 3 becomes 30. IMPASSABLE_COST is left whole so that it
        // is still recognised as such.
        int cc = c == IMPASSABLE_COST ? c : c + 10 - 10 * m->GetMaxWR();
        if (cc < 0)
            cc = 0;
        sum += m->GetValue() * m->GetTurnsNeeded(cc);
    }
    return sum / total;
}

// Reads each walker only up to the horizon at first. If that already proves the mean to be past
// the horizon it stops; otherwise a second pass reads the members left open to their full movement
// points.
double aiMyGroup::GetTurnsToKept(aiTurnFills& fills, const myTable<bool>& goals, const myTable<bool>& prohibited,
                                 double horizon) const
{
    const int total = GetValue();
    if (total == 0)
        return AI_UNREACHED;
    const int g = fills.StampOf(goals);
    const int p = fills.StampOf(prohibited);
    const XLogicMap& map = *pData->logic_map;
    auto turnsOf = [](const aiMyUnit* m, int c) {
        int cc = c == IMPASSABLE_COST ? c : c + 10 - 10 * m->GetMaxWR();
        if (cc < 0)
            cc = 0;
        return m->GetTurnsNeeded(cc);
    };
    // Each member's share, summed in the members' order at the end; NaN
    // for a walker read only to the horizon and found past it.
    thread_local std::vector<double> shares;
    shares.clear();
    double least = 0.0;     // the shares, a member past the horizon at the horizon
    bool past = false;
    myList<PandR> path;
    for (const aiMyUnit* m : lstMembers) {
        double turns;
        if (Walks(m) && m->GetMP(100) < aiTurnFills::CAP) {
            aiTurnFills::Fill& fill = fills.FillFor(map, m->GetUnit()->m_info->ability, g, p, goals, prohibited);
            const int budget = BudgetWithin(horizon, m->GetMP(100), [&](int c) { return turnsOf(m, c); });
            const int c = fills.CostFrom(fill, goals, m->GetUnit()->GetPos(), budget);
            // A budget below the movement points means that the horizon cut the search short, so
            // the cost is still open. With equal budgets IMPASSABLE_COST is the final answer.
            if (c == IMPASSABLE_COST && budget < m->GetMP(100)) {
                shares.push_back(std::numeric_limits<double>::quiet_NaN());
                least += m->GetValue() * horizon;
                // A member worth nothing adds nothing to the mean, so it cannot be what puts the
                // mean past the horizon.
                past = past || m->GetValue() > 0;
                continue;
            }
            turns = turnsOf(m, c);
        } else {
            turns = turnsOf(m, pData->GetOptimalPathAndCost(path, m->GetUnit(), goals, m->GetMP(100), prohibited));
        }
        shares.push_back(m->GetValue() * turns);
        least += shares.back();
    }
    // A member past the horizon puts the mean past it when the rest cannot
    // bring it back; otherwise it is read in full.
    if (past && least / total >= horizon)
        return AI_UNREACHED;
    double sum = 0.0;
    size_t k = 0;
    for (const aiMyUnit* m : lstMembers) {
        double share = shares[k++];
        if (std::isnan(share)) {
            // FillFor finds the fill of the first pass again by its key, and CostFrom goes on from
            // where it stopped.
            aiTurnFills::Fill& fill = fills.FillFor(map, m->GetUnit()->m_info->ability, g, p, goals, prohibited);
            share = m->GetValue() * turnsOf(m, fills.CostFrom(fill, goals, m->GetUnit()->GetPos(), m->GetMP(100)));
        }
        // Floating-point sums depend on their order, so the shares are added in list order
        // whichever pass produced them.
        sum += share;
    }
    return sum / total;
}

void aiMyGroup::ShowTask() const
{
    // Indexed by the task's number, which is checked only against TSK_ANY. A task added to the
    // enumeration before TSK_ANY needs its entry here, in the same place.
    static const char* const names[] = {"cmb", "inv", "prs", "avd", "mbl", "mov", "rdy"};
    char text[32];
    std::snprintf(text, sizeof text, " G%d:%s", id, task >= 0 && task < TSK_ANY ? names[task] : "");
    for (const aiMyUnit* m : lstMembers)
        if (m->GetUnit())
            m->GetUnit()->ChangeThoughts(text, true);
}

// Load reads these fields in the same order, so the two have to change together. Members are
// written as unit ids only; plan, enemies and victim are not part of the record.
void aiMyGroup::Save(XStream& s) const
{
    aiPutInt(s, id);
    aiPutInt(s, task);
    aiPutInt(s, duty);
    aiPutInt(s, storedPos.x);
    aiPutInt(s, storedPos.y);
    aiPutInt(s, static_cast<int>(lstMembers.size()));
    for (const aiMyUnit* m : lstMembers)
        aiPutInt(s, m->GetID());
}

bool aiMyGroup::Load(XStream& s)
{
    int t = 0, d = 0, n = 0;
    if (!aiGetInt(s, id) || !aiGetInt(s, t) || !aiGetInt(s, d) || !aiGetInt(s, storedPos.x) ||
        !aiGetInt(s, storedPos.y) || !aiGetInt(s, n))
        return false;
    // The task was read once before the group was made; both must agree.
    if (t != task || d < 0 || d >= DT_ANY || n < 0 || n > AI_MAX_STORED_UNITS)
        return false;
    duty = static_cast<AI_DUTY>(d);
    for (int i = 0; i < n; ++i) {
        int uid = 0;
        if (!aiGetInt(s, uid))
            return false;
        XUnit* unit = uid > 0 ? pData->GetUnit(static_cast<unsigned>(uid)) : nullptr;
        // A unit that cannot be found or has another colour is skipped without failing the load,
        // so a group may come back smaller or even empty.
        if (unit && unit->GetColor() == pData->player->color)
            Add(unit);
    }
    return true;
}

aiMyVirtualGroup::aiMyVirtualGroup(int groupID, AI_VIRTUAL_GROUP_TYPE type, const XCountry* country)
    : aiMyGroup(groupID, TSK_READY, country, country), vgType(type)
{
    // Without members of any value GetCenter falls back on storedPos, so the group counts as
    // standing at its country's first capital position.
    if (country)
        storedPos = country->capital.capital_position[0];
}

int aiMyVirtualGroup::GetValue() const
{
    // A value set on the group wins. Zero stands for not set, and the amount is then read from the
    // home country at each call, so it follows the country's changes.
    if (nValue != 0 || !pHome)
        return nValue;
    switch (vgType) {
    case VG_GUERILLA:
        return pHome->am.amGuerilla;
    case VG_OWN:
        return pHome->nBank;
    case VG_HIDDEN_ALLY:
        return pHome->am.amDisclosure;
    default:
        return 0;
    }
}

// Estimates the turns for a unit that need not exist yet. It starts at the first planned purchase,
// or from any hex of the home country with a kind chosen by duty when nothing is planned.
double aiMyVirtualGroup::GetTurnsWithin(const myTable<bool>& goals, const myTable<bool>& prohibited,
                                        double horizon) const
{
    const aiTyper* typer = aiTyper::theTyper;
    if (!typer || !pHome)
        return AI_UNREACHED;
    myList<XPOS> purchase;
    const myList<XPOS>* from = &pHome->lstLand;
    AI_UNIT_KIND kind;
    bool byValue = false;
    if (lstPurchases.empty()) {
        kind = duty == DT_AMPH ? UK_AMPH : duty == DT_NAVAL ? UK_DSTR : UK_INFA;
    } else {
        kind = lstPurchases.front().kind;
        purchase.push_back(lstPurchases.front().pos);
        from = &purchase;
        byValue = true;
    }
    const myList<XPOS>& starts = *from;
    const int mp = typer->GetMP(kind);
    if (mp <= 0 || starts.empty())
        return AI_UNREACHED;
    const UNIT_ABILITY ua = typer->GetAbility(kind);
    const double value = byValue ? static_cast<double>(typer->GetValue(kind)) : 1.0;
    auto turnsOf = [&](int cost) {
        // Has the same allowance for weapon range as a real group, but a purchase's cost is first
        // multiplied by its kind's value. A cost of 30 at value 4, with range 1 and 60 movement
        // points, gives 120 / 60 = 2 turns.
        const double r = value * cost - 10.0 * typer->GetMaxWR(kind) + 10.0;
        return (r < 0.0 ? 0.0 : r) / mp;
    };
    int c = IMPASSABLE_COST;
    aiTurnFills* fills = aiTurnFills::Active();
    if (fills && ua >= 0 && ua < UNIT_ABILITY_COUNT && ua != UA_HOP && ua != UA_HOP2) {
        // The search from all starts at once finds the cheapest start's cost.
        const XLogicMap& map = *pData->logic_map;
        const int g = fills->StampOf(goals);
        const int p = fills->StampOf(prohibited);
        aiTurnFills::Fill* kept = fills->KeptFill(ua, g, p);
        // A home that cannot reach the goals would have a new fill cover
        // all the goals reach; a flood from the home tells it sooner.
        const size_t limit =
            std::max<size_t>(256, static_cast<size_t>(map.GetWidth()) * static_cast<size_t>(map.GetHeight()) / 16);
        // A kept fill is used straight away, since most of its work may be done. Otherwise the
        // flood may cover a sixteenth of the map but at least 256 hexes: 2000 on a map of 200 by
        // 160. If it finds the home enclosed, c stays IMPASSABLE_COST.
        if (kept || !fills->Enclosed(map, ua, goals, prohibited, starts, limit)) {
            aiTurnFills::Fill& fill = kept ? *kept : fills->FillFor(map, ua, g, p, goals, prohibited);
            // Past the horizon's budget the answer is AI_UNREACHED, as for no way.
            const int budget = BudgetWithin(horizon, IMPASSABLE_COST, turnsOf);
            // Once a cost is found, a further start only matters if it is cheaper, so its budget
            // is one less. With costs 30, 45 and 20, the second start gives up past 29 and the
            // third brings c down to 20.
            for (const XPOS& s : starts)
                c = std::min(c, fills->CostFrom(fill, goals, s, c == IMPASSABLE_COST ? budget : c - 1));
        }
    } else {
        myList<PandR> path;
        c = pData->logic_map->GetOptimalPathAndCost(path, ua, starts, goals, mp, IMPASSABLE_COST, prohibited, false,
                                                    IMPASSABLE_COST);
    }
    if (c == IMPASSABLE_COST)
        return AI_UNREACHED;
    return turnsOf(c);
}

bool HaveCommonEnemies(const aiMyGroup* a, const aiMyGroup* b)
{
    // IsEnemy compares ids, so two groups holding different objects with the same id still share
    // an enemy.
    for (const aiEnGroup* g : a->lstEnemies)
        if (b->IsEnemy(g))
            return true;
    return false;
}

} // namespace Windows
