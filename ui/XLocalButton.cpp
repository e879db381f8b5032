#include "ui/XLocalButton.h"

#include "Shared/Elements/QVAssert.h"
#include "include/XSmartLog.h"

namespace Windows {

XQuickHash<BUTTON_LOCAL_INFO> button_hash_table;

void XLocalButton::BaseInit()
{
    XSmartLog::Init();
    button_hash_table.Restore(".\\local\\buttons.txt");
}

void XLocalButton::GetInfoForKey(const char* key, BUTTON_LOCAL_INFO* out)
{
    XQuickHash<BUTTON_LOCAL_INFO>::iterator it;
    if (!button_hash_table.FindHR(key, it)) {
        XSmartLog::WriteError("Record for '%s' key not found!", key);
        QV_assert_failed("0", __FILE__, __LINE__);
        return;
    }
    *out = it->record;
}

} // namespace Windows
