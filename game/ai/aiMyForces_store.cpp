/*
 * Writes the own groups to a stream and reads them back in the same order: the count, then home,
 * target, task and the group's own record for each, and last the id counter. Load replaces what
 * the forces held. A short read, a value out of range or a doubled id or unit empties them again,
 * so the caller gets the full set or none.
 */
#include "game/ai/aiMyForces.h"

#include <set>

#include "game/ai/aiMyGroup.h"
#include "game/ai/aiStore.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

int CountryID(const XCountry* c)
{
    return c ? static_cast<int>(c->nID) : 0;
}

} // namespace

bool aiMyForces::EachUnitOnce() const
{
    std::set<int> seen;
    for (const aiMyGroup* g : lstGroups)
        for (const aiMyUnit* m : g->lstMembers)
            if (!seen.insert(m->GetID()).second)
                return false;
    return true;
}

void aiMyForces::Save(XStream& s) const
{
    aiPutInt(s, static_cast<int>(lstGroups.size()));
    for (const aiMyGroup* g : lstGroups) {
        aiPutInt(s, CountryID(g->pHome));
        aiPutInt(s, CountryID(g->GetTarget()));
        aiPutInt(s, g->GetTask());
        g->Save(s);
    }
    aiPutInt(s, nNextID);
}

bool aiMyForces::Load(XStream& s)
{
    Clear();
    nNextID = 0;
    int n = 0;
    bool ok = aiGetInt(s, n) && n >= 0 && n <= AI_MAX_STORED_GROUPS;
    std::set<int> ids;
    int highest = -1;
    for (int i = 0; ok && i < n; ++i) {
        int home = 0, target = 0, task = 0;
        ok = aiGetInt(s, home) && aiGetInt(s, target) && aiGetInt(s, task) && task >= 0 && task < TSK_ANY;
        if (!ok)
            break;
        // The stored id replaces the one given at creation, so nNextID is set from the record only
        // after the last group.
        aiMyGroup* g = CreateGroup(static_cast<AI_TASK>(task), pData->GetCountry(target), pData->GetCountry(home));
        ok = g->Load(s) && g->GetID() >= 0 && ids.insert(g->GetID()).second;
        if (g->GetID() > highest)
            highest = g->GetID();
    }
    int next = 0;
    // Stored ids 0, 2 and 5 need a counter of at least 6, or a later group would take an id in
    // use.
    ok = ok && aiGetInt(s, next) && next > highest && next <= AI_MAX_STORED_GROUP_ID && EachUnitOnce();
    if (!ok) {
        Clear();
        nNextID = 0;
        XSmartLog::WriteDebug("Computer player: the stored own groups are damaged; they are dropped");
        return false;
    }
    nNextID = next;
    return true;
}

} // namespace Windows
