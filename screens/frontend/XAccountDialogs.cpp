/*
 * Builds and runs two account forms docked in the lower right corner of the screen. Each
 * constructor sizes the form, adds its children at offsets from the form's corner, and then calls
 * onResize to place the whole. The confirm handlers check or pass on the typed text, talk to the
 * server through an XConnectionDialog, and write a local profile only after the server has
 * answered well. A failed attempt leaves the form open; success sets the logged player name and
 * swaps the form for the lobby, while cancel swaps it for the player selection.
 */
#include "screens/frontend/XAccountDialogs.h"

#include <cstring>

#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enComplexSprite.h"
#include "include/helpers.h"
#include "include/xpacket.h"
#include "online/XAccountWindows.h"
#include "online/XConnectionDialog.h"
#include "online/XLobbyMenu.h"
#include "online/XNetMessageBox.h"
#include "online/net/XOnlineRequests.h"
#include "screens/frontend/XPlayerProfile.h"
#include "screens/frontend/XSelectPlayerDialog.h"
#include "ui/XCheckBox.h"
#include "ui/XEditCtrl.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"
#include "ui/XSelectCtrl.h"
#include "ui/XStdDialog.h"

namespace Windows {

namespace {

const int KEY_ENTER = 28;
const int KEY_UP = 200;
const int KEY_DOWN = 208;
const int FIELD_WIDTH = 150;
const int NAME_LENGTH = 32;
const int EMAIL_LENGTH = 256;
const int PASSWORD_LENGTH = 15;

// Needs the window's width and height set beforehand. On a 1024 by 768 screen the 445 by 375 form
// goes to 579, 393.
void placeAtCorner(XWin* win)
{
    const XScrData* screen = XScrData::GetScreenData();
    win->MoveTo(screen->screenWidth - win->rect.Width(), screen->screenHeight - win->rect.Height());
}

// The new input is handed to the form as a child; x and y are offsets from the form's corner, not
// screen positions.
XTextInputCtrl* addInput(XWin* form, int maxLength, int x, int y)
{
    XTextInputCtrl* input = new XTextInputCtrl(maxLength, FIELD_WIDTH);
    form->Add(input);
    input->MoveTo(form->rect.left + x, form->rect.top + y);
    return input;
}

// The drop-down as wide as an input beside it, its drop button included.
void fitToInputs(XWin* box)
{
    // A null box, one of another class, or one without a drop button is left as it is.
    auto* select = dynamic_cast<XSelectCtrl*>(box);
    XLocalButton* drop = select ? select->GetDropButton() : nullptr;
    if (!drop)
        return;
    // The drop button stands 3 pixels into the box's own width.
    const int own = (FIELD_WIDTH - 8) - (drop->rect.right - drop->rect.left) + 3;
    // With a drop button 20 pixels wide, own is 142 - 20 + 3 = 125: the button starts at 122 and
    // ends at 142, the input width less 8.
    select->rect.right = select->rect.left + own;
    drop->MoveTo(select->rect.left + own - 3, select->rect.top);
}

void addButton(XWin* form, Functor0<int> handler, const char* key, int x, int y)
{
    XLocalButton* button = new XLocalButton(handler, key);
    form->Add(button);
    button->MoveTo(form->rect.left + x, form->rect.top + y);
}

// Cuts text that is too long and always terminates it, which strncpy alone does not do for a full
// buffer. A size of 16 keeps at most 15 characters; size must be at least 1. Null text gives an
// empty string.
void copyText(char* to, size_t size, const char* text)
{
    std::strncpy(to, text ? text : "", size - 1);
    to[size - 1] = '\0';
}

void drawBackground(XWin* win, enComplexSprite* background)
{
    if (background)
        background->Draw(static_cast<float>(win->rect.left), static_cast<float>(win->rect.top));
}

XWin* playerSelection()
{
    return new XSelectPlayerDialog();
}

} // namespace

// Down and Return are tested first, so they win if Up is held as well.
int AccountFormKeys(XWin* form)
{
    if (XWin::isKeyDown(KEY_DOWN) || XWin::isKeyDown(KEY_ENTER))
        form->NextFocused();
    else if (XWin::isKeyDown(KEY_UP))
        form->PrevFocused();
    return 0;
}

// ------------------------------------------------------------ new player

XCreateNewPlayeDialog::XCreateNewPlayeDialog()
{
    // The size comes first because the children are placed from rect, and placeAtCorner needs the
    // width and height.
    rect.right = rect.left + WIDTH;
    rect.bottom = rect.top + HEIGHT;
    pBackground = CreateAlphaSprite("Online_registration_background.tga");
    pName = addInput(this, NAME_LENGTH, 220, 59);
    pPassword = addInput(this, PASSWORD_LENGTH, 220, 90);
    pPassword->masked = true;
    pAlias = addInput(this, NAME_LENGTH, 220, 120);
    pEmail = addInput(this, EMAIL_LENGTH, 220, 151);
    pCountry = MakeCountryBox();
    Add(pCountry);
    pCountry->MoveTo(rect.left + 220, rect.top + 183);
    // Must follow MoveTo, since the drop button's place is worked out from the box's rect as it
    // stands.
    fitToInputs(pCountry);
    // A click has no effect of its own: DummyCallback just returns 0, and onNow reads bTicked when
    // it builds the request.
    pSystemInfo = new XCheckBox("", true, Functor0<int>(this, &XCreateNewPlayeDialog::DummyCallback));
    Add(pSystemInfo);
    pSystemInfo->MoveTo(rect.left + 64, rect.top + 260);
    addButton(this, Functor0<int>(this, &XCreateNewPlayeDialog::onNow), "mb_register", 100, 302);
    addButton(this, Functor0<int>(this, &XCreateNewPlayeDialog::onLater), "mb_cancel", 240, 302);
    ChangeFocus(pName);
    onResize();
}

XCreateNewPlayeDialog::~XCreateNewPlayeDialog()
{
    SAFE_RELEASE(pBackground);
}

// Creates the player on the server first and the local profile second, so a refusal leaves nothing
// behind on this machine. Each early return keeps the dialog open and puts the focus on an input
// to correct.
int XCreateNewPlayeDialog::onNow()
{
    // Just the name and the password are required here; alias and email may go out empty. If both
    // are missing, the focus goes to the name.
    if (!pName->GetText()[0] || !pPassword->GetText()[0]) {
        XStdDialog::Show(STDDT_MESSAGE, GetString("warning_040"));
        ChangeFocus(!pName->GetText()[0] ? pName : pPassword);
        return 0;
    }
    // The box starts with no country chosen; the server is sent a real one.
    const std::string country = CountryOf(pCountry);
    if (country.empty()) {
        XStdDialog::Show(STDDT_MESSAGE, GetString("warning_040b"));
        ChangeFocus(pCountry);
        return 0;
    }
    // Starts zeroed, so the request carries an empty string when the box is not ticked or there is
    // no engine.
    char machine[256] = {};
    if (pSystemInfo->bTicked && enEngine::theEngine)
        enEngine::theEngine->getConfigString(machine);
    XPacket request, reply;
    BuildNewPlayerRequest(&request, pAlias->GetText(), pEmail->GetText(), country.c_str(), pName->GetText(),
                          pPassword->GetText(), machine);
    // Holds on to this dialog until the method returns, because its inputs are still read after
    // other windows have run and ReplaceWindow takes it off the screen.
    XPtr<XWin> self(this);
    XConnectionDialog* link = new XConnectionDialog(true);
    int status = 0;
    MESSAGE_RECORD message{};
    // The reply is read only if the exchange succeeded; a failed exchange and an unreadable reply
    // end the same way.
    if (!link->SentPacket(&request, &reply, GetString("nc_001")) ||
        !ReadNewPlayerReply(&reply, &status, &message)) {
        link->Remove();
        ChangeFocus(pAlias);
        return 0;
    }
    // Zero means the player was accepted. With any other status the server's own message is shown
    // and no profile is made.
    if (status != 0) {
        // The two integers came little-endian; the reader made them host order.
        XNetMessageBox* box = new XNetMessageBox(message);
        box->DoModal(true);
        link->Remove();
        ChangeFocus(pAlias);
        return 0;
    }
    // Zeroed first, so fields not filled below stay empty. Text longer than a profile field is cut
    // by copyText.
    P_PROFILE profile{};
    copyText(profile.alias, sizeof profile.alias, pAlias->GetText());
    copyText(profile.name, sizeof profile.name, pName->GetText());
    copyText(profile.password, sizeof profile.password, pPassword->GetText());
    copyText(profile.country, sizeof profile.country, country.c_str());
    copyText(profile.email, sizeof profile.email, pEmail->GetText());
    const int created = XPlayerProfile::CreateProfile(&profile);
    std::memset(profile.password, 0, sizeof profile.password);
    // The server has already accepted the player here; only the local profile failed. The
    // connection dialog is reused to show that.
    if (!created) {
        link->AddMessage(GetString("nc_002"));
        link->DoModal(false);
        link->Remove();
        ChangeFocus(pAlias);
        return 0;
    }
    XStdDialog::Show(STDDT_MESSAGE, GetString("warning_073"));
    link->Remove();
    // Set before the lobby is constructed, so the name is already in place when the lobby starts.
    XPlayerProfile::SetLoggedPlayerName(pName->GetText());
    ReplaceWindow(this, new XLobbyMenu(LOBBY_MODE));
    return 0;
}

int XCreateNewPlayeDialog::onLater()
{
    ReplaceWindow(this, playerSelection());
    return 0;
}

int XCreateNewPlayeDialog::onDraw()
{
    drawBackground(this, pBackground);
    return XWin::onDraw();
}

int XCreateNewPlayeDialog::onAnyKeyDown()
{
    return AccountFormKeys(this);
}

int XCreateNewPlayeDialog::onResize()
{
    placeAtCorner(this);
    return 0;
}

// --------------------------------------------------------------- restore

XRestoreProfile::XRestoreProfile()
{
    rect.right = rect.left + WIDTH;
    rect.bottom = rect.top + HEIGHT;
    pBackground = CreateAlphaSprite("Restore_Profile_background.tga");
    pName = addInput(this, NAME_LENGTH, 147, 58);
    pPassword = addInput(this, PASSWORD_LENGTH, 147, 88);
    pPassword->masked = true;
    addButton(this, Functor0<int>(this, &XRestoreProfile::onRestore), "mb_restore", 65, 121);
    addButton(this, Functor0<int>(this, &XRestoreProfile::onCancel), "mb_cancel", 190, 121);
    ChangeFocus(pName);
    onResize();
}

XRestoreProfile::~XRestoreProfile()
{
    SAFE_RELEASE(pBackground);
}

// Logs in with the typed pair and treats a successful exchange as proof that the pair is good; the
// reply's content is not read. The name and password then become a local profile.
int XRestoreProfile::onRestore()
{
    // Takes the focus off the inputs before the connection dialog opens.
    ChangeFocus(nullptr);
    XPtr<XWin> self(this);
    // The connection gets the typed name and password, unlike the new-player dialog, whose player
    // does not exist yet.
    XConnectionDialog* link = new XConnectionDialog(pName->GetText(), pPassword->GetText());
    XPacket request, reply;
    BuildCodeRequest(&request, REQ_RESTORE_PROFILE);
    bool restored = false;
    if (link->SentPacket(&request, &reply, GetString("nc_003"))) {
        // Alias, country and email stay empty, as the user typed only a name and a password.
        P_PROFILE profile{};
        copyText(profile.name, sizeof profile.name, pName->GetText());
        copyText(profile.password, sizeof profile.password, pPassword->GetText());
        restored = XPlayerProfile::CreateProfile(&profile) != 0;
        std::memset(profile.password, 0, sizeof profile.password);
    }
    // Removed before the result is tested, so success and failure both close the connection
    // dialog.
    link->Remove();
    if (!restored)
        return 0;
    XPlayerProfile::SetLoggedPlayerName(pName->GetText());
    ReplaceWindow(this, new XLobbyMenu(LOBBY_MODE));
    return 0;
}

int XRestoreProfile::onCancel()
{
    ReplaceWindow(this, playerSelection());
    return 0;
}

int XRestoreProfile::onDraw()
{
    drawBackground(this, pBackground);
    return XWin::onDraw();
}

int XRestoreProfile::onAnyKeyDown()
{
    return AccountFormKeys(this);
}

int XRestoreProfile::onResize()
{
    placeAtCorner(this);
    return 0;
}

} // namespace Windows
