/*
 * Fetches one player's card over a connection dialog and builds a modal window from it. The
 * constructor does the whole job in order: request, reply, text layout, background sprites, OK
 * button, centring. The layout runs only when the card was read, and it fills the email member,
 * which then decides where OK goes and what onSendMail opens. The sprites are held by raw pointer
 * and released in the destructor.
 */
#include "online/XPlayerInfoDialog.h"

#include <cstdio>
#include <cstring>

#include "engine/core/render/enComplexSprite.h"
#include "include/helpers.h"
#include "include/xpacket.h"
#include "online/XConnectionDialog.h"
#include "online/XOnlineHost.h"
#include "online/XPlayerInfo.h"
#include "ui/XLocalButton.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XScrData.h"
#include "ui/XTextCtrl.h"
#include "ui/XTextProc.h"

namespace Windows {

namespace {

const int LABEL_X = 50, VALUE_X = 190;
const int BUTTON_Y = 335;
const int OK_WITH_MAIL_X = 80, OK_ALONE_X = 190, MAIL_X = 300;
// The chapter name written into the markup strings and asked for again in ParseData; the two must
// agree for the text to be found.
const char* const CARD_CHAPTER = "xxx";

// The card's fields as text.
struct CardTexts {
    std::string alias, name, email, country, freeText;
    int score, wins, activeGames;
    XTIME lastLogin;
};

// The head packs four fixed fields back to back: alias at 0-31, name at 32-63, email at 64-319 and
// country at 320-351. FieldText cuts each at its first zero, so a full field cannot run into the
// next one.
CardTexts textsOf(const PLAYER_CARD& card)
{
    CardTexts t;
    t.alias = FieldText(card.head + 0, 32);
    t.name = FieldText(card.head + 32, 32);
    t.email = FieldText(card.head + 64, 256);
    t.country = FieldText(card.head + 320, 32);
    t.score = card.values[0];
    t.wins = card.values[2];
    t.activeGames = card.values[3];
    t.lastLogin = XTIME{card.values[4], card.values[5], card.values[6], card.values[7], card.values[8], card.values[9]};
    t.freeText = FieldText(card.tail, sizeof card.tail);
    return t;
}

// Without a host Me() is empty, so only a player with an empty name would match.
bool isMe(const PLAYER5_RECORD& player)
{
    return FieldText(player.name, sizeof player.name) == XOnlineHost::Me();
}

} // namespace

XPlayerInfoDialog::XPlayerInfoDialog(const PLAYER5_RECORD& player)
{
    rect.right = rect.left + WIDTH;
    rect.bottom = rect.top + HEIGHT;
    {
        XPacket request, reply;
        const std::string name = FieldText(player.name, sizeof player.name);
        BuildPlayerCardRequest(&request, name.c_str());
        XConnectionDialog* link = new XConnectionDialog(false);
        // Zeroed first, so no field holds garbage before ReadRecord fills the card.
        PLAYER_CARD card{};
        if (link->SentPacket(&request, &reply, GetString("nc_021"))) {
            // Two failures are told apart here: a failed exchange skips this block, while a reply
            // that arrived but cannot be read is reported through the link.
            bCard = ReadRecord(&reply, &card) != 0;
            if (bCard)
                layOut(player, card);
            else
                link->ReplyUnreadable("the player card");
        }
        // Reached on success and on both failures, so the connection dialog does not stay behind
        // the card.
        link->Remove();
    }
    pTop = CreateAlphaSprite("8320.tga");
    for (int i = 0; i < MIDDLES; ++i)
        lstMiddle.push_back(CreateAlphaSprite("8321.tga"));
    pBottom = CreateAlphaSprite("8322.tga");
    XLocalButton* ok = new XLocalButton(Functor0<int>(this, &XPlayerInfoDialog::onOk), "mt_OK");
    Add(ok);
    // email is filled only by layOut, so this must come after it. With an address OK moves left to
    // 80 to make room for the mail button at 300; otherwise it stands at 190.
    ok->MoveTo(rect.left + (email[0] ? OK_WITH_MAIL_X : OK_ALONE_X), rect.top + BUTTON_Y);
    // Inside a constructor this call runs this class's own onResize, even for a derived dialog. It
    // comes last, after the children were placed from the starting rect.
    onResize();
}

XPlayerInfoDialog::~XPlayerInfoDialog()
{
    SAFE_RELEASE(pTop);
    for (enComplexSprite* middle : lstMiddle)
        SAFE_RELEASE(middle);
    lstMiddle.clear();
    SAFE_RELEASE(pBottom);
}

void XPlayerInfoDialog::addText(int x, int y, const char* text, unsigned long colour)
{
    XTextCtrl* t = new XTextCtrl(text, colour, font13);
    Add(t);
    t->MoveTo(rect.left + x, rect.top + y);
}

void XPlayerInfoDialog::addMarkup(int x, int y, int w, int h, const std::string& markup)
{
    XMultiLineCtrl* view = new XMultiLineCtrl(w, h);
    Add(view);
    view->MoveTo(rect.left + x, rect.top + y);
    // The text processor is kept in markups for as long as the dialog lives, not dropped after
    // parsing.
    markups.push_back(std::make_unique<XTextProc>(markup.c_str(), TPM_TEXT));
    markups.back()->ParseData(CARD_CHAPTER, view);
    view->SetFirstVisible(0);
    view->UpdateMLView();
}

void XPlayerInfoDialog::layOut(const PLAYER5_RECORD& player, const PLAYER_CARD& card)
{
    const CardTexts t = textsOf(card);
    char number[32];
    addText(LABEL_X, 70, GetString("alias"), LABEL_COLOUR);
    addText(VALUE_X, 70, t.alias.c_str(), VALUE_COLOUR);
    addText(LABEL_X, 90, GetString("name"), LABEL_COLOUR);
    addText(VALUE_X, 90, t.name.c_str(), VALUE_COLOUR);
    addText(LABEL_X, 110, "Email:", LABEL_COLOUR);
    addText(VALUE_X, 110, t.email.c_str(), VALUE_COLOUR);
    addText(LABEL_X, 130, GetString("country"), LABEL_COLOUR);
    addText(VALUE_X, 130, t.country.c_str(), VALUE_COLOUR);
    addText(LABEL_X, 150, GetString("rank"), LABEL_COLOUR);
    addText(VALUE_X, 150, GetString(PLAYER_RANK_REC::GetRank(player.rank)), VALUE_COLOUR);
    const struct {
        const char* key;
        int value;
        int y;
    } numbers[] = {{"score", t.score, 170}, {"wins", t.wins, 190}, {"active_games", t.activeGames, 210}};
    for (const auto& n : numbers) {
        addText(LABEL_X, n.y, GetString(n.key), LABEL_COLOUR);
        std::snprintf(number, sizeof number, "%d", n.value);
        addText(VALUE_X, n.y, number, VALUE_COLOUR);
    }
    char markup[1024];
    // The last login is left out on the player's own card.
    if (!isMe(player)) {
        addText(LABEL_X, 230, GetString("last_login"), LABEL_COLOUR);
        // GetIssueDate returns a shared static buffer, so its text is copied into the markup at
        // once.
        std::snprintf(markup, sizeof markup, "[chapter %s][color 0xA00000]%s[/color][/chapter]", CARD_CHAPTER,
                      GetIssueDate(&t.lastLogin));
        addMarkup(VALUE_X, 230, 300, 30, markup);
    }
    std::snprintf(markup, sizeof markup, "[chapter %s]%s[/chapter]", CARD_CHAPTER, t.freeText.c_str());
    addMarkup(LABEL_X, 250, 200, 100, markup);
    if (!t.email.empty()) {
        // The copy outlives the local texts, because onSendMail needs the address after the
        // constructor has returned.
        std::snprintf(email, sizeof email, "%s", t.email.c_str());
        XLocalButton* mail = new XLocalButton(Functor0<int>(this, &XPlayerInfoDialog::onSendMail), "mb_email");
        Add(mail);
        mail->MoveTo(rect.left + MAIL_X, rect.top + BUTTON_Y);
    }
}

int XPlayerInfoDialog::onSendMail()
{
    char address[300];
    // The prefix takes 7 characters and the address at most 255, so 300 bytes hold both with the
    // closing zero.
    std::snprintf(address, sizeof address, "mailto:%s", email);
    // The address comes from the server, so it goes through OpenServerLink and its check of the
    // address kind.
    OpenServerLink(address);
    return 0;
}

int XPlayerInfoDialog::onOk()
{
    BreakLoop();
    return 0;
}

int XPlayerInfoDialog::onAnyKeyDown()
{
    return onOk();
}

int XPlayerInfoDialog::onDraw()
{
    float y = static_cast<float>(rect.top);
    const float x = static_cast<float>(rect.left);
    // Stacks the sprites downwards: y is captured by reference and grows by each drawn height. A
    // sprite that failed to load is skipped and takes no space, so the ones below move up.
    auto draw = [&](enComplexSprite* sprite) {
        if (!sprite)
            return;
        sprite->Draw(x, y);
        y += static_cast<float>(sprite->GetHeight());
    };
    draw(pTop);
    for (enComplexSprite* middle : lstMiddle)
        draw(middle);
    draw(pBottom);
    // The base draws after the pictures, so that its output lies over them.
    return XDialog::onDraw();
}

int XPlayerInfoDialog::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    // On a 1024 x 768 screen the card's corner lands at (256, 184).
    MoveTo((screen->screenWidth - WIDTH) / 2, (screen->screenHeight - HEIGHT) / 2);
    return 0;
}

} // namespace Windows
