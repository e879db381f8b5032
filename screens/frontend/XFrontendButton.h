#pragma once
// The front end's buttons that the button table may not list yet: made
// only when it has their record (logged otherwise; the dialog's keys and
// other buttons still work).

#include "include/Functor.h"

namespace Windows {

class XLocalButton;
class XUniversalMenu;
class XWin;

// The button at (x, y) of parent (kept: removing it does not destroy it),
// or null without a record.
XLocalButton* MakeListedButton(Functor0<int> onClick, const char* key, XWin* parent, int x, int y);
// Adds the menu entry when the table has its record; false otherwise.
bool AddListedEntry(XUniversalMenu* menu, Functor0<int> handler, const char* key);

} // namespace Windows
