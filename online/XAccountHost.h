#pragma once
// What the account and profile windows of the online layer need of the
// screens above it: the lobby and the profile selection to give way to,
// the open profile's changes, and the country box. The front end installs
// the functions at start-up; without them the windows stay where they are
// and the country box is a plain text input.

#include <string>

namespace Windows {

class XWin;

struct XAccountHost {
    // The lobby in a mode, the profile selection (one reference each for
    // the caller); null when not installed.
    static XWin* (*makeLobby)(int mode);
    static XWin* (*makePlayerSelection)();
    // Rewrites the open profile's four fields; false when it was not
    // written (nothing changed).
    static bool (*updateProfile)(const char* alias, const char* password, const char* email,
                                 const char* country);
    // Removes the logged player's profile with its folder and opens the
    // profile "default".
    static void (*removeProfile)();
    // The country box: made, read (the chosen country's name) and set.
    static XWin* (*makeCountryBox)();
    static std::string (*countryOf)(XWin* box);
    static void (*selectCountry)(XWin* box, const char* name);
    // Clears every function.
    static void Reset();
};

// The country box through the installed functions, else a text input of
// 31 characters.
XWin* MakeCountryBox();
std::string CountryOf(XWin* box);
void SelectCountry(XWin* box, const char* name);

// Puts next in old's place in the window tree (old's parent, or the root
// window) and removes old; nothing happens without next.
void ReplaceWindow(XWin* old, XWin* next);

} // namespace Windows
