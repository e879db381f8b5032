/*
 * Refreshes one plan against the current map and reshapes its groups. Update measures each group's
 * distance to the goal table, derives the plan's kind, then runs passes over the groups in which
 * later passes may overwrite the task set by earlier ones. JoinGroups merges groups pair by pair,
 * splits oversized ones by country and then drops degenerate ones. The BuildToTbl overloads turn
 * the target's land and the enemy positions into tables of hexes worth reaching. While an
 * aiGoalsMemo is active on the thread, the per-unit tables are kept by their inputs and replayed
 * when the same inputs return.
 */
#include "game/ai/aiPlan.h"

#include "game/ai/aiEnGroup.h"
#include "game/ai/aiMyForces.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiMyMobileGroup.h"
#include "game/ai/aiTurnsMemo.h"
#include "game/ai/aiUnit.h"
#include "game/ai/aiUtil.h"
#include "game/rules/CellHash.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"

namespace Windows {

namespace {

// A group of more units than this is split by country.
const int MAX_GROUP_UNITS = 25;

// Resizing happens on a size mismatch alone, so a reused table keeps its storage, but the cells
// are cleared on each call.
void MapSized(myTable<bool>& t, const XLogicMap* map)
{
    if (t.width() != map->GetWidth() || t.height() != map->GetHeight())
        t.resize(map->GetWidth(), map->GetHeight());
    t.fill(false);
}

// Adds to the marks already in the table and does no bounds check, so the hexes must lie on the
// map.
void Mark(myTable<bool>& t, const myList<XPOS>& hexes)
{
    for (const XPOS& p : hexes)
        t(p.x, p.y) = true;
}

} // namespace

void aiPlan::GetEnUnits(myList<aiEnUnit*>& out) const
{
    // Each group goes in front of the earlier ones while its members keep their order: groups
    // {1,2} and {3} come out as 3,1,2. The list is not cleared first.
    for (const aiEnGroup* g : lstEnemies)
        out.insert(out.begin(), g->lstMembers.begin(), g->lstMembers.end());
}

void aiPlan::GetMyUnits(myList<aiMyUnit*>& out) const
{
    for (const aiMyGroup* g : lstMyGroups)
        out.insert(out.begin(), g->lstMembers.begin(), g->lstMembers.end());
}

void aiPlan::Update()
{
    // Both tables are static to reuse their storage between calls, so Update must not run on two
    // threads at once.
    static myTable<bool> tblIsProhibited;
    static myTable<bool> tblTo;
    pData->BuildSoftProhibitedTbl(tblIsProhibited, pData->player->color);
    // This has to come before BuildToTbl and GetTurnsTo, which both read the prohibited table.
    if (aiUtil::theUtil)
        aiUtil::theUtil->FillInvasionProhibitedTbl(tblIsProhibited, pTarget);
    BuildToTbl(tblTo, tblIsProhibited);
    for (aiMyGroup* g : lstMyGroups) {
        // The old distance is saved before it is overwritten, so after this loop each group holds
        // the previous and the current value side by side.
        g->dPrevTurns = g->dTurns;
        g->dTurns = g->GetTurnsTo(tblTo, tblIsProhibited);
    }
    kind = GetType();
    for (aiMyGroup* g : lstMyGroups) {
        // A group without duty that still has a victim is left alone here; the next loop takes its
        // victim away and makes it ready.
        if (g->GetDuty() == DT_NONE && !g->GetVictim())
            g->ChangeDuty(DT_LAND);
        if (g->HasMainEnemies())
            g->SetTask(TSK_COMBAT);
    }
    for (aiMyGroup* g : lstMyGroups) {
        if (g->GetDuty() == DT_NONE) {
            g->ChangeDuty(DT_LAND);
            g->SetVictim(nullptr);
            g->SetTask(TSK_READY);
        }
        // Leaving TSK_AVOID for TSK_READY matters for the next loop, which hands out victims to
        // ready groups but skips avoiding ones.
        if (kind == PL_OFFENSIVE && g->GetTask() == TSK_AVOID)
            g->SetTask(TSK_READY);
        // On the defensive a non-naval group gives up its pursuit, and its task then depends on
        // HasEnemies alone, whatever was set above.
        if (kind == PL_DEFENSIVE && g->GetDuty() != DT_NAVAL) {
            if (g->GetTask() == TSK_PURSUE) {
                g->ChangeDuty(DT_LAND);
                g->SetVictim(nullptr);
            }
            g->SetTask(g->HasEnemies() ? TSK_COMBAT : TSK_AVOID);
        }
    }
    for (aiMyGroup* g : lstMyGroups) {
        const AI_TASK t = g->GetTask();
        // Groups in combat or pursuit keep their task and victim; just those invading, ready or
        // moving are redirected.
        if (kind != PL_OFFENSIVE || (t != TSK_INVADE && t != TSK_READY && t != TSK_MOVE))
            continue;
        if (!lstEnemies.empty()) {
            // The search with true is preferred; the one with false runs when the first finds no
            // group.
            aiEnGroup* v = GetNearestEnGroup(g, true);
            g->SetVictim(v ? v : GetNearestEnGroup(g, false));
            g->SetTask(TSK_MOVE);
        } else {
            // With no enemies left, a target whose capital already has the player's colour needs
            // no invasion. A null target gives TSK_INVADE.
            g->SetTask(pTarget && pTarget->colCapitalColor == pData->player->color ? TSK_READY : TSK_INVADE);
        }
    }
    // Naval groups are settled last and for each kind of plan, so this overrides the offensive
    // pass. A fight that still has enemies to combat is not interrupted.
    for (aiMyGroup* g : lstMyGroups) {
        if (g->GetDuty() != DT_NAVAL)
            continue;
        if (g->GetTask() == TSK_COMBAT && g->HasEnemiesToCombat(tblIsProhibited))
            continue;
        if (!lstEnemies.empty()) {
            aiEnGroup* v = GetNearestEnGroup(g, true);
            g->SetVictim(v ? v : GetNearestEnGroup(g, false));
            g->SetTask(TSK_MOVE);
        }
        // With no enemy groups an older victim is kept along with its task; a group without a
        // victim waits as ready.
        if (!g->GetVictim())
            g->SetTask(TSK_READY);
    }
}

// Joins at most one pair and returns at once, because Remove changes the list both iterators walk.
// The caller repeats until the result is false.
bool aiPlan::JoinOnePair(myTable<bool>& prohibited, const aiMyGroup* excluded, bool strict)
{
    const bool virgin = pTarget && pTarget->isVirgin();
    for (auto ia = lstMyGroups.begin(); ia != lstMyGroups.end(); ++ia)
        for (auto ib = std::next(ia); ib != lstMyGroups.end(); ++ib) {
            aiMyGroup* a = *ia;
            aiMyGroup* b = *ib;
            if (excluded && (a->GetID() == excluded->GetID() || b->GetID() == excluded->GetID()))
                continue;
            if (!a->CanJoin() || !b->CanJoin() || a->GetDuty() != b->GetDuty())
                continue;
            // A strict call leaves out groups holding a UK_TOWR value of 1 or more.
            if (strict && (a->GetValueOf(UK_TOWR) >= 1 || b->GetValueOf(UK_TOWR) >= 1))
                continue;
            // One of three grounds is enough: shared enemies and being close, being very close,
            // or, when not strict, a virgin target with neither group facing enemies.
            const bool join = (HaveCommonEnemies(a, b) && AreClose(a, b, prohibited)) ||
                              AreVeryClose(a, b, prohibited) ||
                              (!strict && virgin && !a->HasEnemies() && !b->HasEnemies());
            if (!join)
                continue;
            // The lower task value survives, then the higher group value. With equal tasks, values
            // 40 and 30 keep a, while 30 and 30 keep b.
            const bool aSurvives = a->GetTask() < b->GetTask() ||
                                   (a->GetTask() == b->GetTask() && a->GetValue() > b->GetValue());
            aiMyGroup* keeper = aSurvives ? a : b;
            aiMyGroup* other = aSurvives ? b : a;
            Remove(other);
            myForces->Join(keeper, other);
            // The merged group's centre may lie in another country, so its home is looked up
            // again.
            keeper->pHome = pData->GetCountry(keeper->GetCenter());
            return true;
        }
    return false;
}

void aiPlan::SplitLargeGroups()
{
    // Works on a copy, since Add below extends lstMyGroups. Groups created here are therefore not
    // split again in this call.
    const myList<aiMyGroup*> groups = lstMyGroups;
    for (aiMyGroup* g : groups) {
        bool again = g->GetVirtualType() == VG_NONE;
        while (again && static_cast<int>(g->lstMembers.size()) > MAX_GROUP_UNITS) {
            aiMyGroup* n = myForces->CreateGroup(TSK_READY, g->GetTarget(), g->pHome);
            n->ChangeDuty(g->GetDuty());
            // The front unit seeds the new group, and the others follow if they stand in that
            // group's home country. With 30 units of which 10 follow, 19 stay and the loop ends.
            aiMyUnit* first = g->lstMembers.front();
            g->Remove(first);
            n->Add(first);
            Add(n);
            bool moved = false;
            const myList<aiMyUnit*> rest = g->lstMembers;
            for (aiMyUnit* u : rest) {
                const int c = pData->logic_map->GetTerritory(u->GetPos());
                // Territory 0 means no country, so such a unit matches a group without a home.
                const bool same = (c == 0 && !n->pHome) || (c != 0 && n->pHome && c == static_cast<int>(n->pHome->nID));
                if (same) {
                    g->Remove(u);
                    n->Add(u);
                    moved = true;
                }
            }
            // If no other unit followed, the loop stops instead of peeling off units one by one.
            again = !g->IsDegenerate() && moved;
        }
    }
}

void aiPlan::JoinGroups(myTable<bool>& prohibited, const aiMyGroup* excluded, bool strict)
{
    if (!myForces)
        return;
    // Each join restarts the pair scan from the beginning, so the memo spans the whole loop; the
    // prohibited table must stay unchanged meanwhile.
    const aiReachMemo memo(prohibited);
    while (JoinOnePair(prohibited, excluded, strict)) {
    }
    SplitLargeGroups();
    // Runs last, because splitting can leave a degenerate group behind.
    myForces->RemoveDegenerateGroups();
}

void aiPlan::SeparateMobileGroups()
{
    // The mobile groups are collected first, so adding new groups to the plan below does not
    // disturb the loop.
    myList<aiMyMobileGroup*> mobiles;
    GetMyGroups(mobiles);
    for (aiMyMobileGroup* m : mobiles) {
        m->DropLatecomers();
        myList<aiMyUnit*> free;
        m->MoveFreeUnitsTo(free);
        for (aiMyUnit* u : free) {
            // Each freed unit gets a group of its own, with the country it stands in as home.
            aiMyGroup* g = myForces->CreateGroup(TSK_INVADE, pTarget, pData->GetCountry(u->GetPos()));
            g->Add(u);
            if (u->GetAbility() == UA_AMPHIBIOUS)
                g->ChangeDuty(DT_AMPH);
            Add(g);
        }
    }
}

void aiPlan::RemoveTransportsWithoutPassangers()
{
    myList<aiMyMobileGroup*> mobiles;
    GetMyGroups(mobiles);
    for (aiMyMobileGroup* m : mobiles) {
        myList<aiMyUnit*> passengers;
        m->GetPassangers(passengers);
        if (passengers.empty())
            Remove(m);
    }
}

// Marks the surroundings of the target's land and of each enemy unit. The budget of 10 points is
// what GetFireArea uses for a range of one hex.
void aiPlan::BuildToTbl(myTable<bool>& out, const myTable<bool>& prohibited) const
{
    XLogicMap* map = pData->logic_map;
    MapSized(out, map);
    myList<XPOS> found;
    if (pTarget && !pTarget->lstLand.empty()) {
        map->GetNearestAreas(found, UA_FLY, pTarget->lstLand, 10, 10, true, prohibited, true, false);
        Mark(out, found);
    }
    myList<aiEnUnit*> enemies;
    GetEnUnits(enemies);
    myList<XPOS> starts;
    for (const aiEnUnit* e : enemies)
        starts.push_back(e->GetPos());
    if (!starts.empty()) {
        map->GetNearestAreas(found, UA_FLY, starts, 10, 10, true, prohibited, true, false);
        Mark(out, found);
    }
}

void aiPlan::GetFireArea(myList<XPOS>& fire, const aiMyUnit* unit, const myTable<bool>& prohibited) const
{
    myList<XPOS> starts;
    const myList<XPOS>* from = &starts;
    int range = unit->GetMaxWR();
    // Against a target with guerillas the goal is its land and the unit's range counts as it is,
    // so range 0 yields no hexes. Against enemy units the range is at least 1. A range of 3
    // becomes 30 points.
    if (pTarget && pTarget->am.amGuerilla >= 1) {
        from = &pTarget->lstLand;
    } else {
        myList<aiEnUnit*> enemies;
        GetEnUnits(enemies);
        for (const aiEnUnit* e : enemies)
            starts.push_back(e->GetPos());
        if (range < 1)
            range = 1;
    }
    fire.clear();
    if (!from->empty() && range > 0)
        pData->logic_map->GetNearestAreas(fire, UA_FLY, *from, 10, range * 10, true, prohibited, true, false);
}

void aiPlan::BuildToTbl(myTable<bool>& out, const aiMyUnit* unit, int turn, bool widen,
                        const myTable<bool>& excluded, const myTable<bool>& prohibited) const
{
    myList<XPOS> fire;
    GetFireArea(fire, unit, prohibited);
    BuildToTbl(out, unit, turn, widen, excluded, prohibited, fire);
}

thread_local aiGoalsMemo* aiGoalsMemo::active = nullptr;

// Memos nest: each remembers the one it replaces and the destructor puts it back, so they must be
// destroyed in reverse order of creation.
aiGoalsMemo::aiGoalsMemo() : pOuter(active)
{
    active = this;
}

aiGoalsMemo::~aiGoalsMemo()
{
    active = pOuter;
}

size_t aiGoalsMemo::KeyHash::operator()(const std::vector<int>& key) const
{
    size_t h = 1469598103934665603ull;
    // The cast to unsigned keeps a negative value from spreading its sign into the upper half of a
    // 64-bit hash.
    for (int v : key)
        h = (h ^ static_cast<unsigned>(v)) * 1099511628211ull;
    return h;
}

// Gives tables with equal content the same number, searching from the newest. Numbers are not
// reused, so a dropped table that comes back gets a new one and cannot match entries of another
// table.
int aiGoalsMemo::StampOf(const myTable<bool>& table)
{
    for (auto it = vecTables.rbegin(); it != vecTables.rend(); ++it)
        if (SameTable(it->first, table))
            return it->second;
    // A few tables are in use at a time; older ones are let go.
    const size_t MAX_TABLES = 16;
    if (vecTables.size() == MAX_TABLES)
        vecTables.erase(vecTables.begin());
    vecTables.emplace_back();
    // The cells are copied because callers refill the same table object with other content.
    CopyCells(vecTables.back().first, table);
    vecTables.back().second = nNextStamp++;
    return vecTables.back().second;
}

// The pointer leads into the memo and must not be used after Keep, which may empty it.
const std::vector<int>* aiGoalsMemo::Find(const std::vector<int>& key) const
{
    const auto it = mapKept.find(key);
    return it == mapKept.end() ? nullptr : &it->second;
}

void aiGoalsMemo::Keep(const std::vector<int>& key, std::vector<int> cells)
{
    // Bounded in kept ints: past the bound it starts afresh.
    const size_t MAX_VALUES = 4u << 20;
    const size_t values = key.size() + cells.size();
    // The bound is 4194304 ints, keys included. A larger single entry is still stored after the
    // clearing.
    if (nValues + values > MAX_VALUES) {
        mapKept.clear();
        nValues = 0;
    }
    nValues += values;
    mapKept.emplace(key, std::move(cells));
}

void aiPlan::BuildToTbl(myTable<bool>& out, const aiMyUnit* unit, int turn, bool widen, const myTable<bool>& excluded,
                        const myTable<bool>& prohibited, const myList<XPOS>& fire) const
{
    XLogicMap* map = pData->logic_map;
    MapSized(out, map);
    // A unit outside a transport has 10 points less to spend: 60 points leave 50, but 60 for one
    // inside. At zero or below the table stays empty.
    const int limit = unit->GetMP(turn) - (unit->IsInside() ? 0 : 10);
    aiGoalsMemo* memo = aiGoalsMemo::Active();
    std::vector<int> noKey;
    // The key lives in the memo's own buffer to save allocations, and it must stay intact until
    // Keep at the end.
    std::vector<int>& key = memo ? memo->KeyBuffer() : noKey;
    if (memo) {
        // Everything the table is built from.
        key.clear();
        // The unit itself is not part of the key, so units with equal ability, points and limit
        // share a result. The map is not either, so entries hold while its movement costs stand
        // still.
        key.insert(key.end(), {memo->StampOf(excluded), memo->StampOf(prohibited),
                               static_cast<int>(unit->GetAbility()), unit->GetMaxMP(), limit, widen ? 1 : 0});
        for (const XPOS& p : fire) {
            key.push_back(p.x);
            key.push_back(p.y);
        }
        // Cells by index, y * width + x, read and set in place.
        if (const std::vector<int>* cells = memo->Find(key)) {
            const size_t n = static_cast<size_t>(out.width()) * static_cast<size_t>(out.height());
            // Relies on the cells lying row by row in one block: at width 40, hex (3,2) is cell
            // 83.
            bool* data = n > 0 ? &out(0, 0) : nullptr;
            for (int c : *cells)
                if (static_cast<size_t>(c) < n)
                    data[c] = true;
            return;
        }
    }
    BuildToTblFresh(out, unit, limit, widen, excluded, prohibited, fire);
    if (memo) {
        std::vector<int> cells;
        const size_t n = static_cast<size_t>(out.width()) * static_cast<size_t>(out.height());
        const bool* data = n > 0 ? &out(0, 0) : nullptr;
        for (size_t c = 0; c < n; ++c)
            if (data[c])
                cells.push_back(static_cast<int>(c));
        memo->Keep(key, std::move(cells));
    }
}

// Expects a table already sized and cleared. The search runs backwards, from the fire hexes out to
// where the unit could start.
void aiPlan::BuildToTblFresh(myTable<bool>& out, const aiMyUnit* unit, int limit, bool widen,
                             const myTable<bool>& excluded, const myTable<bool>& prohibited,
                             const myList<XPOS>& fire) const
{
    XLogicMap* map = pData->logic_map;
    myList<XPOS> reach;
    if (!fire.empty() && limit > 0)
        map->GetNearestAreas(reach, unit->GetAbility(), fire, unit->GetMaxMP(), limit, true, prohibited, true,
                             false);
    // The fire area was found for a flyer, so it may contain hexes this unit cannot enter.
    reach.remove_if([&](const XPOS& p) {
        return excluded(p.x, p.y) || map->GetCostOfMoving(p, unit->GetAbility()) == IMPASSABLE_COST;
    });
    if (widen && !reach.empty()) {
        myList<XPOS> wide;
        // The extra step is taken after the filter, so the widened area may include excluded or
        // impassable hexes.
        map->GetNearestAreas(wide, UA_FLY, reach, 10, 10, true, prohibited, true, false);
        Mark(out, wide);
    } else {
        Mark(out, reach);
    }
}

} // namespace Windows
