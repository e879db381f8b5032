/*
 * Makes, reads and sets the country box as a selection control and exchanges one window for
 * another in the tree.
 */
#include "online/XAccountWindows.h"

#include "online/XSuperList.h"
#include "ui/XWin.h"

namespace Windows {

XWin* MakeCountryBox()
{
    return new XCountrySelectCtrl();
}

std::string CountryOf(XWin* box)
{
    auto* countries = dynamic_cast<XSelectCtrl*>(box);
    return countries ? countries->GetChoice() : std::string();
}

void SelectCountry(XWin* box, const char* name)
{
    // A null box or one of another type is left alone, as dynamic_cast gives null for both.
    if (auto* countries = dynamic_cast<XSelectCtrl*>(box))
        countries->Select(name ? name : "");
}

void ReplaceWindow(XWin* old, XWin* next)
{
    if (!next)
        return;
    XPtr<XWin> self(old);
    if (XWin* place = old->parent ? old->parent.get() : XWin::main.get())
        place->Add(next, false);
    old->Remove();
}

} // namespace Windows
