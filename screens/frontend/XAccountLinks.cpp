/*
 * Connects the account screens to code that knows them only through static function pointers.
 * InstallAccountScreens fills the pointers of the player selection, the online host, the account
 * host and the connection dialog with the small functions above it. They keep no state of their
 * own, and a hook is of use only once the install has run.
 */
#include "screens/frontend/XAccountLinks.h"

#include <cstring>
#include <string>

#include "online/XAccountHost.h"
#include "online/XChangeProfile.h"
#include "online/XConnectionDialog.h"
#include "online/XOnlineHost.h"
#include "online/XPlayerInfo.h"
#include "online/XSuperList.h"
#include "screens/frontend/XAccountDialogs.h"
#include "screens/frontend/XPlayerProfile.h"
#include "screens/frontend/XSelectPlayerDialog.h"
#include "screens/game/XGameMain.h"

namespace Windows {

namespace {

XWin* makeNewPlayerDialog() { return new XCreateNewPlayeDialog(); }

XWin* makeRestoreDialog() { return new XRestoreProfile(); }

XWin* makePlayerSelection() { return new XSelectPlayerDialog(); }

XWin* makeProfileDialog() { return new XChangeProfile(); }

XWin* makeCountryBox() { return new XCountrySelectCtrl(); }

// A null box or one of another class gives an empty string, the same as no choice.
std::string countryOf(XWin* box)
{
    auto* countries = dynamic_cast<XSelectCtrl*>(box);
    return countries ? countries->GetChoice() : "";
}

void selectCountry(XWin* box, const char* name)
{
    if (auto* countries = dynamic_cast<XSelectCtrl*>(box))
        countries->Select(name);
}

// Looks the selection's hook up at each call, so that hook may be set after the install; until
// then the result is null.
XWin* makeLobby(int mode)
{
    return XSelectPlayerDialog::makeLobby ? XSelectPlayerDialog::makeLobby(mode) : nullptr;
}

bool updateProfile(const char* alias, const char* password, const char* email, const char* country)
{
    return XPlayerProfile::UpdateProfile(alias, password, email, country);
}

// Opens "default" straight after the removal, so that the game does not go on with the removed
// profile.
void removeProfile()
{
    XPlayerProfile::RemoveProfile();
    XPlayerProfile::OpenProfile("default");
}

// Prefers the open profile's name and falls back to the logged player name. If both are empty it
// returns false and leaves the outputs untouched; an empty password still returns true. The
// lengths are bounded by strnlen, so a full array without a terminator is read no further than its
// end.
bool profileLogin(std::string* name, std::string* password)
{
    const P_PROFILE& p = XPlayerProfile::profile;
    const std::string login = p.name[0] ? std::string(p.name, strnlen(p.name, sizeof p.name))
                                        : std::string(XPlayerProfile::logged_player_name);
    if (login.empty())
        return false;
    *name = login;
    *password = std::string(p.password, strnlen(p.password, sizeof p.password));
    return true;
}

} // namespace

void InstallAccountScreens()
{
    XSelectPlayerDialog::makeNewPlayerDialog = &makeNewPlayerDialog;
    XSelectPlayerDialog::makeRestoreDialog = &makeRestoreDialog;
    XOnlineHost::rankKey = &PLAYER_RANK_REC::GetRank;
    XOnlineHost::makeProfileDialog = &makeProfileDialog;
    XAccountHost::makeLobby = &makeLobby;
    XAccountHost::makePlayerSelection = &makePlayerSelection;
    XAccountHost::updateProfile = &updateProfile;
    XAccountHost::removeProfile = &removeProfile;
    XAccountHost::makeCountryBox = &makeCountryBox;
    XAccountHost::countryOf = &countryOf;
    XAccountHost::selectCountry = &selectCountry;
    // A login source that is already set is kept; the other hooks are overwritten on each call.
    if (!XConnectionDialog::profileLogin)
        XConnectionDialog::profileLogin = &profileLogin;
}

} // namespace Windows
