// The saved form of a plan: the ids of its own and its enemy units.
#include "game/ai2/ai2Plan.h"

#include "Shared/Elements/QVAssert.h"
#include "game/ai2/ai2Store.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"

namespace Windows {

namespace {

// Ids, not units: a unit of the plan may have died since the pass.
void SaveIds(XStream& s, const std::vector<unsigned>& ids)
{
    WriteBE32(s, static_cast<int32_t>(ids.size()));
    for (unsigned id : ids)
        WriteBE32(s, static_cast<int32_t>(id));
}

// Appends the units the ids name, and their ids; false on a short stream or
// a bad count.
bool LoadIds(XStream& s, const XGameData* gd, myList<XUnit*>& out, std::vector<unsigned>& ids,
             bool reportMissing)
{
    int32_t n = 0;
    if (!ReadBE32(s, n) || n < 0 || n > XUnitList::MAX_STORED_UNITS)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        int32_t id = 0;
        if (!ReadBE32(s, id))
            return false;
        XUnit* u = id > 0 ? gd->GetUnit(static_cast<unsigned>(id)) : nullptr;
        if (u) {
            out.push_back(u);
            ids.push_back(static_cast<unsigned>(id));
        } else if (reportMissing)
            QV_ASSERT(u != nullptr && "pUnit");
    }
    return true;
}

} // namespace

void ai2Plan::Save(XStream& s) const
{
    SaveIds(s, vecMyUnitIDs);
    SaveIds(s, vecEnUnitIDs);
}

bool ai2Plan::Load(XStream& s)
{
    return LoadIds(s, pGameData, lstMyUnits, vecMyUnitIDs, false) &&
           LoadIds(s, pGameData, lstEnUnits, vecEnUnitIDs, true);
}

} // namespace Windows
