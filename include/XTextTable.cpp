/*
 * Looks localised texts up in one shared hash table, with a lookup that answers null and a wrapper
 * that logs the miss and answers an empty string.
 */
#include "include/XTextTable.h"

#include "Shared/Elements/vHelpers.h"
#include "include/XSmartLog.h"

namespace Windows {

XQuickHash<TEXT_LOCAL_INFO> text_hash_table;

int TEXT_LOCAL_INFO::Restore(const char* rest)
{
    return GetToken(rest, text, sizeof text) && text[0] ? 1 : 0;
}

const char* GetLocalText(const char* key)
{
    const char* text = TestLocalText(key);
    if (text)
        return text;
    XSmartLog::WriteError("Record for '%s' key not found!", key);
    return "";
}

const char* TestLocalText(const char* key)
{
    XQuickHash<TEXT_LOCAL_INFO>::iterator it;
    if (!text_hash_table.FindHR(key, it))
        return nullptr;
    // Points into the record, so it lasts only as long as that does.
    return it->record.text;
}

} // namespace Windows
