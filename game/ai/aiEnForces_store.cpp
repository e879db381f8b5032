/*
 * Writes the enemy groups to a stream and rebuilds them from it. Units and countries travel as ids
 * and are looked up in the game data on the way back, so pData must be set before Load. Both
 * directions must keep one field order: the group count, then each group's fields and member ids,
 * then the id counter.
 */
#include "game/ai/aiEnForces.h"

#include <set>

#include "game/ai/aiEnGroup.h"
#include "game/ai/aiStore.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

int CountryID(const XCountry* c)
{
    return c ? static_cast<int>(c->nID) : 0;
}

// One group's record after its home and target; false when damaged.
bool LoadGroup(XStream& s, aiEnGroup* g, XGameData* data, const aiEnForces& forces)
{
    int status = 0, n = 0;
    if (!aiGetInt(s, g->id) || !aiGetInt(s, status) || !aiGetInt(s, n))
        return false;
    if (g->id < 0 || status < EG_INVADER || status > EG_DEFENDER || n < 0 || n > AI_MAX_STORED_UNITS)
        return false;
    g->status = static_cast<AI_ENGROUP_TYPE>(status);
    for (int i = 0; i < n; ++i) {
        int uid = 0;
        if (!aiGetInt(s, uid))
            return false;
        // An id that finds no unit, a unit that is no enemy and one already in a group are passed
        // over without failing the record, so a group can come back smaller than it was stored.
        XUnit* unit = uid > 0 ? data->GetUnit(static_cast<unsigned>(uid)) : nullptr;
        if (unit && data->IsEnemy(unit) && !forces.GetGroupFor(unit))
            g->Add(unit);
    }
    return true;
}

} // namespace

void aiEnForces::Save(XStream& s) const
{
    aiPutInt(s, static_cast<int>(lstGroups.size()));
    for (const aiEnGroup* g : lstGroups) {
        aiPutInt(s, CountryID(g->pHome));
        aiPutInt(s, CountryID(g->pTarget));
        aiPutInt(s, g->id);
        aiPutInt(s, g->status);
        aiPutInt(s, static_cast<int>(g->lstMembers.size()));
        for (const aiEnUnit* m : g->lstMembers)
            aiPutInt(s, m->GetID());
    }
    aiPutInt(s, nNextID);
}

bool aiEnForces::Load(XStream& s)
{
    Clear();
    nNextID = 0;
    int n = 0;
    bool ok = aiGetInt(s, n) && n >= 0 && n <= AI_MAX_STORED_GROUPS;
    std::set<int> ids;
    int highest = -1;
    for (int i = 0; ok && i < n; ++i) {
        int home = 0, target = 0;
        ok = aiGetInt(s, home) && aiGetInt(s, target);
        if (!ok)
            break;
        aiEnGroup* g = CreateGroup(EG_DEFENDER, pData->GetCountry(home), pData->GetCountry(target));
        // The set refuses a repeated id, which counts as damage.
        ok = LoadGroup(s, g, pData, *this) && ids.insert(g->id).second;
        if (g->id > highest)
            highest = g->id;
    }
    int next = 0;
    // The counter must lie above the loaded ids, or a new group could get one in use: with ids 3
    // and 7 it has to be at least 8.
    ok = ok && aiGetInt(s, next) && next > highest && next <= AI_MAX_STORED_GROUP_ID;
    if (!ok) {
        Clear();
        nNextID = 0;
        XSmartLog::WriteDebug("Computer player: the stored enemy groups are damaged; they are dropped");
        return false;
    }
    nNextID = next;
    return true;
}

} // namespace Windows
