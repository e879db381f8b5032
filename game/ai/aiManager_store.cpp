/*
 * Writes the plans as a count followed by each plan's country id and data, and reads them back in
 * the same order; a read that fails drops every plan and returns false.
 */
#include "game/ai/aiManager.h"

#include "game/ai/aiPlan.h"
#include "game/ai/aiStore.h"
#include "game/rules/XGameData.h"
#include "include/XSmartLog.h"

namespace Windows {

void aiManager::Save(XStream& s) const
{
    aiPutInt(s, static_cast<int>(lstPlans.size()));
    for (const aiPlan* p : lstPlans) {
        aiPutInt(s, p->GetID());
        p->Save(s);
    }
}

bool aiManager::Load(XStream& s)
{
    int n = 0;
    bool ok = aiGetInt(s, n) && n >= 0 && n < AI_COUNTRY_SLOTS;
    for (int i = 0; ok && i < n; ++i) {
        int id = 0;
        const XCountry* c = aiGetInt(s, id) ? pData->GetCountry(id) : nullptr;
        // An unknown country, or one listed twice, fails the load here.
        ok = c && !GetPlanForCountry(c) && CreatePlan(PL_AVIATION, c)->Load(s);
    }
    if (!ok) {
        ClearPlans();
        XSmartLog::WriteDebug("Computer player: the stored plans are damaged; they are dropped");
    }
    return ok;
}

} // namespace Windows
