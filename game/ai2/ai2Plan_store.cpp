// The saved form of a plan: the ids of its own and its enemy units.
#include "game/ai2/ai2Plan.h"

#include "Shared/Elements/QVAssert.h"
#include "game/ai2/ai2Store.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"

namespace Windows {

namespace {

void SaveIds(XStream& s, const myList<XUnit*>& units)
{
    WriteBE32(s, static_cast<int32_t>(units.size()));
    for (const XUnit* u : units)
        WriteBE32(s, u->GetID());
}

// Appends the units the ids name; false on a short stream or a bad count.
bool LoadIds(XStream& s, const XGameData* gd, myList<XUnit*>& out, bool reportMissing)
{
    int32_t n = 0;
    if (!ReadBE32(s, n) || n < 0 || n > XUnitList::MAX_STORED_UNITS)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        int32_t id = 0;
        if (!ReadBE32(s, id))
            return false;
        XUnit* u = id > 0 ? gd->GetUnit(static_cast<unsigned>(id)) : nullptr;
        if (u)
            out.push_back(u);
        else if (reportMissing)
            QV_ASSERT(u != nullptr && "pUnit");
    }
    return true;
}

} // namespace

void ai2Plan::Save(XStream& s) const
{
    SaveIds(s, lstMyUnits);
    SaveIds(s, lstEnUnits);
}

bool ai2Plan::Load(XStream& s)
{
    return LoadIds(s, pGameData, lstMyUnits, false) && LoadIds(s, pGameData, lstEnUnits, true);
}

} // namespace Windows
