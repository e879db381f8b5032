// The saved plans of the manager.
#include "game/ai2/ai2Manager.h"

#include "game/ai2/ai2Plan.h"
#include "game/ai2/ai2Store.h"
#include "game/rules/XCountry.h"

namespace Windows {

// Writes the number of plans, then each plan's country id and body, and reads them back in the
// same order. Loading first drops the plans already held, and a bad count, id or body makes it
// return false.
void ai2Manager::Save(XStream& s) const
{
    WriteBE32(s, static_cast<int32_t>(lstPlans.size()));
    for (const ai2Plan* p : lstPlans) {
        WriteBE32(s, static_cast<int32_t>(p->GetID()));
        p->Save(s);
    }
}

bool ai2Manager::Load(XStream& s)
{
    FreePlans();
    nSafeTurn = -1;
    int32_t n = 0;
    if (!ReadBE32(s, n) || n < 0 || n > 254)
        return false;
    int32_t last = 0;
    for (int32_t i = 0; i < n; ++i) {
        int32_t id = 0;
        // Plans are stored in ascending id order, each id once.
        XCountry* c = ReadBE32(s, id) && id > last ? ActiveCountry(id) : nullptr;
        if (!c) {
            FreePlans();
            return false;
        }
        last = id;
        auto* plan = new ai2Plan(c, pGameData, pUtil, pTyper, pPrecalculator);
        // The plan is listed before its body is read, so the FreePlans call after a failed load
        // covers it too.
        lstPlans.push_back(plan);
        if (!plan->Load(s)) {
            FreePlans();
            return false;
        }
    }
    return true;
}

} // namespace Windows
