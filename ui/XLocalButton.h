#pragma once
// The picture push button, laid out from the button table.

#include "include/XQuickHash.h"
#include "ui/LocalInfo.h"
#include "ui/XWin.h"

namespace Windows {

class XLocalButton : public XWin {
public:
    // Starts the game's log and loads the button table.
    static void BaseInit();
    // Copies the record of key into out; a missing key is logged and
    // asserted, and out stays as it was.
    static void GetInfoForKey(const char* key, BUTTON_LOCAL_INFO* out);
};

// The button layouts, loaded by XLocalButton::BaseInit.
extern XQuickHash<BUTTON_LOCAL_INFO> button_hash_table;

} // namespace Windows
