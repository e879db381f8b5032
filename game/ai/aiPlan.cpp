/*
 * Keeps the link between a plan and the groups that work for it, and stores and restores that
 * link. Joining or leaving changes both sides: the plan's list, and the group's plan pointer,
 * target and home country. The list holds pointers to groups that outlive the plan, so the
 * destructor hands them back instead of deleting them. Enemy groups and bases are snapshots,
 * refreshed by their own update methods and compared with the present state to notice changes.
 * Loading looks groups up by ID, so the forces must be in place before a plan is read.
 */
#include "game/ai/aiPlan.h"

#include <cstdio>
#include <string>
#include <utility>

#include "Shared/Elements/QVAssert.h"
#include "game/ai/aiEnForces.h"
#include "game/ai/aiEnGroup.h"
#include "game/ai/aiMyForces.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiMyMobileGroup.h"
#include "game/ai/aiStore.h"
#include "game/ai/aiUtil.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XRulesDisplay.h"

namespace Windows {

// Shared by all plans. pData must be set before a plan with a target is used; Load copes with null
// forces, though without own forces it fails as soon as a group is stored.
XGameData* aiPlan::pData = nullptr;
aiMyForces* aiPlan::myForces = nullptr;
aiEnForces* aiPlan::enForces = nullptr;

aiPlan::aiPlan(AI_PLAN k, const XCountry* target) : kind(k), pTarget(target)
{
    if (pTarget)
        UpdateBases();
}

aiPlan::~aiPlan()
{
    // Release leaves lstMyGroups alone, so the loop may call it while walking the list.
    for (aiMyGroup* g : lstMyGroups) {
        Release(g);
        g->SetTask(TSK_READY);
    }
}

bool aiPlan::IsMember(const aiMyGroup* group) const
{
    for (const aiMyGroup* g : lstMyGroups)
        if (g->GetID() == group->GetID())
            return true;
    return false;
}

aiMyGroup* aiPlan::GetMainGroup() const
{
    // Add puts groups in front, so among several land groups the one added last is found first.
    for (aiMyGroup* g : lstMyGroups)
        if (g->GetDuty() == DT_LAND)
            return g;
    return nullptr;
}

int aiPlan::GetID() const
{
    return pTarget ? static_cast<int>(pTarget->nID) : 0;
}

// Cuts the group's side of the link only; the caller deals with the list and the task. A
// degenerate group keeps its old target and home, since its centre is not asked for.
void aiPlan::Release(aiMyGroup* g)
{
    g->SetPlan(nullptr);
    if (!g->IsDegenerate()) {
        const XCountry* c = pData->GetCountry(g->GetCenter());
        g->pTarget = c;
        g->pHome = c;
    }
}

void aiPlan::Add(aiMyGroup* g)
{
    if (g->GetPlan())
        QV_assert_failed("! pMyGroup->GetPlan()", "aiPlan", __LINE__);
    lstMyGroups.push_front(g);
    g->SetPlan(this);
    // A regular group takes the country under its centre as home, while a virtual one keeps the
    // home it came with.
    if (g->GetVirtualType() == VG_NONE && !g->IsDegenerate())
        g->pHome = pData->GetCountry(g->GetCenter());
    // In a plan without target this clears the group's target.
    g->pTarget = pTarget;
    if (g->GetVirtualType() != VG_NONE)
        report("Support P%d by G%d(C%d)", GetID(), g->GetID(), g->pHome ? static_cast<int>(g->pHome->nID) : 0);
    else
        report("G%d was added to P%d", g->GetID(), GetID());
}

void aiPlan::Remove(aiMyGroup* g)
{
    const int id = g->GetID();
    auto it = lstMyGroups.begin();
    while (it != lstMyGroups.end() && (*it)->GetID() != id)
        ++it;
    if (it == lstMyGroups.end()) {
        QV_assert_failed("0", "aiPlan", __LINE__);
        return;
    }
    lstMyGroups.erase(it);
    g->SetPlan(nullptr);
    // The turns spent in this plan are kept in dPrevTurns before the count restarts, so the order
    // of these two lines matters. Release does not touch either counter.
    g->dPrevTurns = g->dTurns;
    g->dTurns = 0.0;
    // Degenerate and virtual groups lose their target but keep their home; others are tied to the
    // country where they now stand.
    if (g->IsDegenerate() || g->GetVirtualType() != VG_NONE) {
        g->pTarget = nullptr;
    } else {
        const XCountry* c = pData->GetCountry(g->GetCenter());
        g->pTarget = c;
        g->pHome = c;
    }
    report("G%d was removed from P%d", id, GetID());
}

void aiPlan::RemoveAlmostAllGroups()
{
    for (auto it = lstMyGroups.begin(); it != lstMyGroups.end();) {
        aiMyGroup* g = *it;
        // A group that avoids battle with its home as its target is holding that country, so it
        // stays, as do pursuing groups.
        const bool holder = g->GetTask() == TSK_AVOID && AreSameID(g->pHome, g->GetTarget());
        if (holder || g->GetTask() == TSK_PURSUE) {
            ++it;
            continue;
        }
        // The list stores pointers, so g remains usable after its entry is erased.
        it = lstMyGroups.erase(it);
        Release(g);
        g->SetTask(TSK_READY);
    }
}

bool aiPlan::IsDegenerate() const
{
    // A plan with a target lives as long as it has groups. One without lives while some country
    // whose capital has the player's colour still has planes, whatever its group list holds.
    if (pTarget)
        return lstMyGroups.empty();
    const COLOR me = pData->player->color;
    for (int id = 1; id < AI_COUNTRY_SLOTS; ++id) {
        const XCountry* c = pData->GetCountry(id);
        if (c && c->colCapitalColor == me && pData->GetPlanesNumber(id) > 0)
            return false;
    }
    return true;
}

bool aiPlan::IsCompleted() const
{
    return pTarget && pData->IsMyTotalControl(pTarget);
}

// Checks the bases as they were when last gathered, so a base lost since then shows up here.
// Calling UpdateBases first would drop it from the list and hide the loss. An empty list counts as
// fine.
bool aiPlan::AreBasesOK() const
{
    for (const XCountry* b : lstBases)
        if (!pData->IsMyTotalControl(b))
            return false;
    return true;
}

void aiPlan::UpdateBases()
{
    lstBases.clear();
    if (!aiUtil::theUtil || !pTarget)
        return;
    for (const XCountry* n : aiUtil::theUtil->GetNeighborsOf(pTarget))
        if (pData->IsMyTotalControl(n))
            lstBases.push_front(n);
}

// Raises bChanged when a known enemy group has died or turned to another target, or when a new one
// appears. The flag is not cleared here, and the groups of the previous list must still exist,
// because they are asked about their state.
void aiPlan::UpdateEnemies(const myList<aiEnGroup*>& enemies)
{
    for (const aiEnGroup* old : lstEnemies)
        if (!old->IsAlive() || !AreSameID(old->pTarget, pTarget))
            bChanged = true;
    for (const aiEnGroup* g : enemies)
        if (!IsEnemy(g))
            bChanged = true;
    // Replaced last, since both loops compare against the old list.
    lstEnemies = enemies;
}

bool aiPlan::IsEnemy(const aiEnGroup* group) const
{
    for (const aiEnGroup* g : lstEnemies)
        if (g->GetID() == group->GetID())
            return true;
    return false;
}

bool aiPlan::HasCommonEnemies(const aiMyGroup* group) const
{
    for (const aiEnGroup* g : lstEnemies)
        if (group->IsEnemy(g))
            return true;
    return false;
}

void aiPlan::GetMyGroups(myList<aiMyMobileGroup*>& out) const
{
    for (aiMyGroup* g : lstMyGroups)
        if (g->GetTask() == TSK_MOBILE)
            out.push_front(static_cast<aiMyMobileGroup*>(g));
}

void aiPlan::ShowStatusQuo() const
{
    if (!IsDebuggerPresent())
        return;
    std::string line = "P " + std::to_string(GetID()) + " :";
    for (const aiMyGroup* g : lstMyGroups)
        line += " G" + std::to_string(g->GetID());
    line += " vs";
    for (const aiEnGroup* g : lstEnemies)
        line += " G" + std::to_string(g->GetID());
    report(line.c_str());
}

void aiPlan::Show(COMMAND_DATA& record) const
{
    static const char* const names[] = {"OFN", "DFN", "DRG"};
    const char* name = "";
    if (kind >= PL_OFFENSIVE && kind <= PL_DRG)
        name = names[kind];
    else
        QV_assert_failed("0", "aiPlan", __LINE__);
    std::string line = std::string(name) + " " + std::to_string(GetID()) + " :";
    for (const aiMyGroup* g : lstMyGroups)
        line += " G" + std::to_string(g->GetID());
    line += " vs";
    for (const aiEnGroup* g : lstEnemies)
        line += " G" + std::to_string(g->GetID());
    // The record is reset first so that nothing from an earlier use remains in the fields not set
    // below.
    record = COMMAND_DATA();
    record.nCommand = CD_THOUGHTS;
    record.nExecutor = static_cast<unsigned>(XCountryList::GetCityID(static_cast<unsigned>(GetID())));
    record.nTarget = 1;
    record.fParam = 1.0f;
    // Text longer than szText is cut off, with the terminator still in place.
    std::snprintf(record.szText, sizeof(record.szText), "%s (%f vs %f)", line.c_str(), GetEstMyForces(true),
                  GetEstEnForces());
}

// Writes the kind, the groups with their victims, dFactor and the bases, in the order Load reads
// them. The target is not written, so the plan must be constructed with it before Load.
void aiPlan::Save(XStream& s) const
{
    aiPutInt(s, kind);
    aiPutInt(s, static_cast<int>(lstMyGroups.size()));
    for (const aiMyGroup* g : lstMyGroups) {
        aiPutInt(s, g->GetID());
        // -1 stands for no victim, and Load turns it back into null.
        aiPutInt(s, g->GetVictim() ? g->GetVictim()->GetID() : -1);
    }
    aiPutDouble(s, dFactor);
    aiPutInt(s, static_cast<int>(lstBases.size()));
    for (const XCountry* b : lstBases)
        aiPutInt(s, static_cast<int>(b->nID));
}

namespace {

// The listed group with the id, or none: a stored id is looked up without
// an assertion, since a damaged state may name anything.
template <class Group>
Group* FindByID(const myList<Group*>& groups, int id)
{
    for (Group* g : groups)
        if (g->GetID() == id)
            return g;
    return nullptr;
}

} // namespace

// No group is attached until the whole group list has been read and checked. A failure further on,
// in dFactor or the bases, returns false with the groups already added.
bool aiPlan::Load(XStream& s)
{
    int k = 0, n = 0;
    // The counts are bounded before they drive a loop, so a corrupt record cannot make it run on.
    if (!aiGetInt(s, k) || k < PL_OFFENSIVE || k > PL_AVIATION || !aiGetInt(s, n) || n < 0 ||
        n > AI_MAX_STORED_GROUPS)
        return false;
    kind = static_cast<AI_PLAN>(k);
    // Added newest first, so the stored order comes back when added last to first.
    myList<std::pair<aiMyGroup*, int>> stored;
    for (int i = 0; i < n; ++i) {
        int gid = 0, vid = 0;
        if (!aiGetInt(s, gid) || !aiGetInt(s, vid))
            return false;
        aiMyGroup* g = myForces ? FindByID(myForces->Groups(), gid) : nullptr;
        if (!g || g->GetPlan())
            return false;
        // Groups are attached later, so one listed twice still has no plan at this point and must
        // be caught by this scan.
        for (const auto& seen : stored)
            if (seen.first == g)
                return false;
        // Stored groups 1, 2, 3 are held as 3, 2, 1; Add then puts each in front, which gives 1,
        // 2, 3 again.
        stored.push_front({g, vid});
    }
    for (const auto& [g, vid] : stored) {
        // The group comes back as stored: adding it must not move its home.
        const XCountry* home = g->pHome;
        Add(g);
        g->pHome = home;
        // A victim the stored enemy groups lack is none; the next turn finds
        // the victims anew.
        g->SetVictim(vid == -1 || !enForces ? nullptr : FindByID(enForces->Groups(), vid));
    }
    int bases = 0;
    if (!aiGetDouble(s, dFactor) || !aiGetInt(s, bases) || bases < 0 || bases >= AI_COUNTRY_SLOTS)
        return false;
    // The stored bases replace those the constructor found.
    lstBases.clear();
    for (int i = 0; i < bases; ++i) {
        int id = 0;
        if (!aiGetInt(s, id))
            return false;
        const XCountry* c = pData->GetCountry(id);
        if (!c)
            return false;
        lstBases.push_back(c);
    }
    return true;
}

} // namespace Windows
