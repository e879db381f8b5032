#pragma once
// What the account and profile windows share: the country box (a choice of
// the countries file) and the hand-over from one window to the next.

#include <string>

namespace Windows {

class XWin;

// The country box: made, read (the chosen country's name, "" when none)
// and set.
XWin* MakeCountryBox();
std::string CountryOf(XWin* box);
void SelectCountry(XWin* box, const char* name);

// Puts next in old's place in the window tree (old's parent, or the root
// window) and removes old; nothing happens without next.
void ReplaceWindow(XWin* old, XWin* next);

} // namespace Windows
