/*
 * Makes buttons and menu entries only for keys with a record in the button table; for other keys
 * it logs a warning and returns null or false, which callers must expect.
 */
#include "screens/frontend/XFrontendButton.h"

#include "include/XSmartLog.h"
#include "ui/XLocalButton.h"
#include "ui/XUniversalMenu.h"

namespace Windows {

namespace {

bool Listed(const char* key)
{
    XQuickHash<BUTTON_LOCAL_INFO>::iterator it;
    if (button_hash_table.FindHR(key, it))
        return true;
    XSmartLog::WriteWarning("front end: no button record '%s'", key);
    return false;
}

} // namespace

XLocalButton* MakeListedButton(Functor0<int> onClick, const char* key, XWin* parent, int x, int y)
{
    if (!Listed(key))
        return nullptr;
    auto* button = new XLocalButton(std::move(onClick), key);
    if (parent) {
        parent->Add(button);
        // The offsets count from the parent's corner: x 290 in a parent at 100 gives 390.
        button->MoveTo(parent->rect.left + x, parent->rect.top + y);
    }
    return button;
}

bool AddListedEntry(XUniversalMenu* menu, Functor0<int> handler, const char* key)
{
    if (!menu || !Listed(key))
        return false;
    menu->AddButton(std::move(handler), key);
    return true;
}

} // namespace Windows
