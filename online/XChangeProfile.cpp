/*
 * Shows the player's online profile for editing and sends changes or a removal to the server. The
 * constructor builds the form first and then requests the profile, because fill writes straight
 * into the controls; Record does the reverse and gathers the controls into a record for sending.
 * Each request uses its own connection dialog, which is removed after the exchange. The host's
 * local profile is updated or removed alongside the server's. A failed fetch is only noted during
 * construction, and Run then returns to the lobby.
 */
#include "online/XChangeProfile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/render/enComplexSprite.h"
#include "include/helpers.h"
#include "include/xpacket.h"
#include "online/XAccountWindows.h"
#include "online/XConnectionDialog.h"
#include "online/XLobbyMenu.h"
#include "online/XOnlineHost.h"
#include "online/XPlayerInfo.h"
#include "online/net/XOnlineRequests.h"
#include "ui/XCheckBox.h"
#include "ui/XDialog.h"
#include "ui/XEditCtrl.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"

namespace Windows {

namespace {

const int FIELD_X = 220;
const int FIELD_WIDTH = 150;
const int PASSWORD_LENGTH = 15;
const unsigned OK_CANCEL = 0x6;

// 0 when the player confirms.
int ask(const char* key)
{
    XMessageBox* box = new XMessageBox(XWin::GetString(key), OK_CANCEL, nullptr, 0);
    return box->DoModal(true);
}

void copyField(char* to, size_t size, const char* text)
{
    // A null text counts as empty, and a longer one is cut to size - 1 characters. strncpy adds no
    // terminator when it cuts, so the last byte is set by hand.
    std::strncpy(to, text ? text : "", size - 1);
    to[size - 1] = '\0';
}

} // namespace

XChangeProfile::XChangeProfile()
{
    // The size must be set before onResize, which works out the position from the rectangle's
    // width and height.
    rect.right = rect.left + WIDTH;
    rect.bottom = rect.top + HEIGHT;
    pBackground = CreateAlphaSprite("My_profile_backlground.tga");

    pAlias = new XTextInputCtrl(ONLINE_PROFILE_RECORD::ALIAS_WIDTH, FIELD_WIDTH);
    pEmail = new XTextInputCtrl(ONLINE_PROFILE_RECORD::EMAIL_WIDTH, FIELD_WIDTH);
    pCountry = MakeCountryBox();
    pPassword = new XTextInputCtrl(PASSWORD_LENGTH, FIELD_WIDTH);
    pPassword->masked = true;
    const struct {
        XWin* win;
        int y;
    } fields[] = {{pAlias, 59}, {pEmail, 90}, {pCountry, 120}, {pPassword, 151}};
    for (const auto& f : fields) {
        Add(f.win);
        f.win->MoveTo(rect.left + FIELD_X, rect.top + f.y);
    }
    pOption1 = new XCheckBox("", false, Functor0<int>(this, &XChangeProfile::DummyCallback));
    pOption2 = new XCheckBox("", false, Functor0<int>(this, &XChangeProfile::DummyCallback));
    Add(pOption1);
    pOption1->MoveTo(rect.left + 51, rect.top + 203);
    Add(pOption2);
    pOption2->MoveTo(rect.left + 51, rect.top + 237);
    const struct {
        int (XChangeProfile::*handler)();
        const char* key;
        int x, y;
    } buttons[] = {{&XChangeProfile::onApply, "mb_apply", 95, 325},
                   {&XChangeProfile::onBack, "mb_back", 250, 325},
                   {&XChangeProfile::onRemoveProfile, "lan_remove", 140, 280}};
    for (const auto& b : buttons) {
        XLocalButton* button = new XLocalButton(Functor0<int>(this, b.handler), b.key);
        Add(button);
        button->MoveTo(rect.left + b.x, rect.top + b.y);
    }
    onResize();

    XPacket request, reply;
    BuildCodeRequest(&request, REQ_GET_PROFILE);
    XConnectionDialog* link = new XConnectionDialog(false);
    // Starts zeroed and reaches the form only if the reply was read completely; otherwise the
    // controls keep their initial contents.
    ONLINE_PROFILE_RECORD r{};
    const bool sent = link->SentPacket(&request, &reply, GetString("nc_021")) != 0;
    if (sent && ReadRecord(&reply, &r)) {
        fill(r);
    } else {
        // Only a reply that arrived but could not be read is reported here as unreadable; a failed
        // exchange goes straight to the flag.
        if (sent)
            link->ReplyUnreadable("the profile request");
        // The window has no parent yet, so it cannot be replaced from the constructor. Run does
        // that once the window has been added.
        bFetchFailed = 1;
    }
    link->Remove();
}

XChangeProfile::~XChangeProfile()
{
    SAFE_RELEASE(pBackground);
}

void XChangeProfile::fill(const ONLINE_PROFILE_RECORD& r)
{
    pOption1->bTicked = r.option1 != 0;
    // The second option is stored inverted: 0 in the record means ticked. Record applies the same
    // inversion, so an unchanged box goes back with the same meaning.
    pOption2->bTicked = r.option2 == 0;
    pAlias->SetText(FieldText(r.alias, ONLINE_PROFILE_RECORD::ALIAS_WIDTH).c_str());
    pEmail->SetText(FieldText(r.email, ONLINE_PROFILE_RECORD::EMAIL_WIDTH).c_str());
    SelectCountry(pCountry, FieldText(r.country, sizeof r.country).c_str());
    std::string name, password;
    XOnlineHost* host = XOnlineHost::Get("the profile's password");
    // The password comes from the host's local login, not from the server's reply. Without a host
    // or a login the field is left as it is.
    if (host && host->ProfileLogin(&name, &password))
        pPassword->SetText(password.c_str());
    // Overwrites the local copy once the control has been given the text.
    std::fill(password.begin(), password.end(), '\0');
}

ONLINE_PROFILE_RECORD XChangeProfile::Record()
{
    // Zeroed first, so bytes that no control fills are sent as 0.
    ONLINE_PROFILE_RECORD r{};
    r.option1 = pOption1->bTicked ? 1 : 0;
    r.option2 = pOption2->bTicked ? 0 : 1;
    copyField(r.country, sizeof r.country, CountryOf(pCountry).c_str());
    copyField(r.alias, sizeof r.alias, pAlias->GetText());
    copyField(r.email, sizeof r.email, pEmail->GetText());
    copyField(r.password, sizeof r.password, pPassword->GetText());
    return r;
}

int XChangeProfile::onApply()
{
    const ONLINE_PROFILE_RECORD r = Record();
    XPacket request, reply;
    BuildChangeProfileRequest(&request, r);
    XConnectionDialog* link = new XConnectionDialog(false);
    // The local profile changes only after a successful exchange; a failed one leaves it as it
    // was. The window stays open in both cases, so the player can try again.
    if (link->SentPacket(&request, &reply, GetString("nc_020"))) {
        if (XOnlineHost* host = XOnlineHost::Get("the profile's update"))
            host->UpdateProfile(r.alias, r.password, r.email, r.country);
    }
    link->Remove();
    return 0;
}

void XChangeProfile::leave(XWin* next)
{
    ReplaceWindow(this, next);
}

int XChangeProfile::onBack()
{
    leave(new XLobbyMenu(LOBBY_MODE));
    return 0;
}

int XChangeProfile::onRemoveProfile()
{
    // Anything but a confirmation here ends the removal with nothing changed.
    if (ask("ni_028") != 0)
        return 0;
    // This second answer decides only whether the server is asked to remove the profile. The local
    // removal below follows either way.
    if (ask("ni_029") == 0) {
        XPacket request, reply;
        BuildCodeRequest(&request, REQ_REMOVE_PROFILE);
        XConnectionDialog* link = new XConnectionDialog(false);
        link->SentPacket(&request, &reply, GetString("nc_004"));
        link->Remove();
    }
    if (XOnlineHost* host = XOnlineHost::Get("the profile's removal")) {
        // The profile is removed before the player selection is made, so the selection is built
        // from what is left. Without a host this window stays.
        host->RemoveProfile();
        leave(host->MakePlayerSelection());
    }
    return 0;
}

int XChangeProfile::Run()
{
    // Waits until the window is valid and has a parent, since leaving means putting the lobby in
    // its place. The flag is cleared first so that this happens once, and the base Run is skipped
    // because the window has just been replaced.
    if (bFetchFailed && isValid && parent) {
        bFetchFailed = 0;
        onBack();
        return 0;
    }
    return XWin::Run();
}

int XChangeProfile::onDraw()
{
    // The backdrop is drawn before the base class draws, so that it does not cover the controls.
    if (pBackground)
        pBackground->Draw(static_cast<float>(rect.left), static_cast<float>(rect.top));
    return XWin::onDraw();
}

int XChangeProfile::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    MoveTo(screen->screenWidth - rect.Width(), screen->screenHeight - rect.Height());
    return 0;
}

} // namespace Windows
