/*
 * Shows one of three cached lists at a time and turns clicks, keys and buttons into changes of
 * that list. A change of state, of sort mode or of the cache leads to FillAvailGameList, which
 * drops the panel, rebuilds the rows and passes the list's selection to onItemSelected, which
 * builds the panel and its buttons anew. A server refresh runs under the static bRefreshing flag,
 * and CheckForUpdate, called from Run and onIdle, starts one once the interval has passed. Code
 * that may lose the window during a call holds an XPtr to it meanwhile.
 */
#include "online/XLobbyMenu.h"

#include <cstdio>
#include <cstring>
#include <list>
#include <vector>

#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/text/enFont.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "include/helpers.h"
#include "online/XAvailGameCtrl.h"
#include "online/XChallengeActions.h"
#include "online/XChallengeDialog.h"
#include "online/XChangeProfile.h"
#include "online/XNetMessageBox.h"
#include "online/XOnlineHost.h"
#include "online/XStatusRefresh.h"
#include "online/cache/XClientStorage.h"
#include "ui/XDialog.h"
#include "ui/XLocalButton.h"
#include "ui/XRadioGroupCtrl.h"
#include "ui/XScrData.h"
#include "ui/XTextCtrl.h"

namespace Windows {

namespace {

// DirectInput key codes.
const int KEY_ESCAPE = 1;
const int KEY_TAB = 15;
const int KEY_R = 19;
const int KEY_RETURN = 28;
const int KEY_LSHIFT = 42;
const int KEY_SPACE = 57;
const int KEY_F5 = 63;
const int KEY_LEFT = 203;
const int KEY_RIGHT = 205;

const unsigned CONNECT_BUTTONS = 0x8000000 | 0x10000000;   // "mt_connectnow", "mt_connectlater"
const int QUESTION_SOUND = 694;

const unsigned LABEL_COLOUR = 0xA0A0A0;
const unsigned VALUE_COLOUR = 0xE8B870;
const unsigned STANDING_COLOUR = 0xF8C880;
// The box, relative to the window, in which buildStanding centres the row of figures.
const int ROW_X = 184, ROW_Y = 507, ROW_W = 370;

const char* const LIST_PICTURES[3] = {"lobby_tabs_current.tga", "lobby_tabs_waiting.tga",
                                      "lobby_tabs_finished.tga"};

const char NEW_TURN_SOUND[] = "./data/new_turn.wav";

void platformAlert()
{
    // Flags of 0 mean synchronous play in the Windows API, so the window flashes after the sound
    // has ended.
    PlaySoundA(NEW_TURN_SOUND, nullptr, 0);
    if (enEngine::theEngine)
        FlashWindow(enEngine::theEngine->hWnd, TRUE);
}

// Takes the pointer by reference so that the macro works on the caller's own variable and not on a
// copy.
void release(enComplexSprite*& s)
{
    SAFE_RELEASE(s);
}

void drawAt(enComplexSprite* s, int x, int y)
{
    // A picture that is null is passed over, so the rest of the screen still draws.
    if (s)
        s->Draw(float(x), float(y));
}

// Whether the two stored games lists differ in length or, entry by entry,
// in either player's turn count.
bool gamesChanged(const std::list<GAME_RECORD>& before, const std::list<GAME_RECORD>& after)
{
    // The sizes must be compared first, because the loop below tests only the end of the first
    // list. With equal sizes, turn counts of 3 and 3 before and 3 and 4 after make the lists
    // differ.
    if (before.size() != after.size())
        return true;
    for (auto a = before.begin(), b = after.begin(); a != before.end(); ++a, ++b)
        if (a->turns1 != b->turns1 || a->turns2 != b->turns2)
            return true;
    return false;
}

} // namespace

// Static, so a refresh under way blocks another one from any lobby object, not just from this one.
bool XLobbyMenu::bRefreshing = false;

XLobbyMenu::XLobbyMenu(int type)
{
    rect.right = rect.left + WIDTH;
    rect.bottom = rect.top + HEIGHT;

    const int interval = enVuzazuProfile::GetInt("network", "autorefresh", 0);
    // The profile holds seconds, the member milliseconds: 30 becomes 30000. A value outside the
    // limits, such as 10, gives 0, which CheckForUpdate takes as switched off.
    nAutoRefresh = interval >= MIN_AUTOREFRESH && interval <= MAX_AUTOREFRESH ? unsigned(interval) * 1000u : 0u;
    // Counting starts now, so the first automatic refresh waits a full interval.
    nLastRefresh = Now();

    for (int i = 0; i < 3; ++i)
        pListPicture[i] = CreateAlphaSprite(LIST_PICTURES[i]);
    pRightUp = CreateAlphaSprite("lobby_right_top.tga");
    pLeftDown = CreateAlphaSprite("lobby_left.tga");
    pRightDown = CreateAlphaSprite("lobby_right.tga");
    pCornerLeft = CreateAlphaSprite("lobby_corner_left.tga");
    pCornerRight = CreateAlphaSprite("lobby_corner_right.tga");
    pStandingBack = CreateAlphaSprite("850c.tga");
    // The tighter spacing lasts as long as the lobby, and the destructor puts the saved value
    // back. It has to be set before buildStanding, which places its texts by widths measured in
    // this font.
    if (font24) {
        nSavedSpacing = font24->GetCharSpacing();
        font24->SetCharSpacing(-1);
    }

    buildStanding();

    bool refresh = false;
    // A stored error mark forces the refresh and skips the question, whatever entry type was
    // passed.
    if (enVuzazuProfile::GetInt("network", "was_error", 0) != 0) {
        refresh = true;
    } else {
        switch (type) {
        case ENTRY_REFRESH:
            refresh = true;
            break;
        case ENTRY_ASK:
            refresh = askToConnect("ni_025");
            break;
        case ENTRY_ASK_GAME_LEFT:
            refresh = askToConnect("ni_026");
            break;
        case ENTRY_ASK_CHALLENGED:
            refresh = askToConnect("ni_031");
            break;
        default:
            break;
        }
    }

    pList = new XAvailGameCtrl(436, 390);
    Add(pList);
    pList->MoveToRelativeToParent(30, 50);
    pList->onSelect = ItemHandler(this, &XLobbyMenu::onItemSelected);
    pList->onOpen = Functor0<int>(this, &XLobbyMenu::onOpenGame);

    pSortGroup = new XRadioGroupCtrl(Functor1<int, int>(this, &XLobbyMenu::onChangeSortMode),
                                     GetString("ni_sort_title"));
    for (const char* key : {"ni_sort1", "ni_sort2", "ni_sort3", "ni_sort4"})
        pSortGroup->AddState(GetString(key));
    const int mode = enVuzazuProfile::GetInt("misc", "GamesSortMode", GSM_NAME);
    // A stored mode outside GSM_NAME to GSM_ID falls back to GSM_NAME.
    pSortGroup->SetPosition(mode >= GSM_NAME && mode <= GSM_ID ? mode : GSM_NAME);

    const XScrData* screen = XScrData::GetScreenData();
    const int sw = screen ? screen->screenWidth : 800;
    const int sh = screen ? screen->screenHeight : 600;
    // Puts the window in the lower right corner of the screen; with the 800 by 600 fallback that
    // is x 50, y 0.
    MoveTo(sw - WIDTH, sh - HEIGHT);

    // The distances run from the right edge of the screen to each button's left edge. On a screen
    // 1024 wide "lan_send" lands at 309 and "lan_back" at 804.
    const struct {
        const char* key;
        int fromRight;
        int (XLobbyMenu::*handler)();
    } buttons[] = {{"lan_send", 715, &XLobbyMenu::onRefresh},
                   {"lan_challenge", 550, &XLobbyMenu::onChallenge},
                   {"igm_myprofile", 385, &XLobbyMenu::onMyProfile},
                   {"lan_back", 220, &XLobbyMenu::onBack}};
    for (const auto& b : buttons) {
        auto* button = new XLocalButton(Functor0<int>(this, b.handler), b.key);
        Add(button);
        button->MoveTo(sw - b.fromRight, sh - 16 - button->rect.Height());
    }

    // This has to come last: both ways fill pList and read the sort mode from pSortGroup.
    // onRefresh refills the list itself, so one call is enough.
    if (refresh)
        onRefresh();
    else
        FillAvailGameList();
}

XLobbyMenu::~XLobbyMenu()
{
    if (font24)
        font24->SetCharSpacing(nSavedSpacing);
    for (auto& p : pListPicture)
        release(p);
    release(pRightUp);
    release(pLeftDown);
    release(pRightDown);
    release(pCornerLeft);
    release(pCornerRight);
    release(pStandingBack);
    // While hidden, the sort group has no parent window, so it is invalidated here; one that still
    // has a parent is left to it.
    if (pSortGroup && pSortGroup->isValid && !pSortGroup->parent)
        pSortGroup->Invalidate();
    pSortGroup = nullptr;
}

bool XLobbyMenu::askToConnect(const char* key)
{
    XPtr<XMessageBox> box(new XMessageBox(GetString(key), CONNECT_BUTTONS, nullptr, QUESTION_SOUND));
    // Result 0 means connect now; any other result leaves the lobby on its cached lists.
    return box->DoModal(true) == 0;
}

void XLobbyMenu::buildStanding()
{
    PLAYER6_INFO info{};
    const bool known = XClientStorage::RestorePlayeInfo(&info) != 0;
    std::string line;
    if (known)
        line = lobby::RankText(info.rank) + " " + XOnlineHost::Me();
    // The line is created even without a stored player record, then with empty text, so
    // GetStandingLine has a control to return. In that case standingRow stays empty too.
    pStandingLine = new XTextCtrlEx(line.c_str(), STANDING_COLOUR, 370, 30, font24,
                                    XTextCtrlEx::CENTER_LINES | XTextCtrlEx::CENTER_BLOCK);
    Add(pStandingLine);
    pStandingLine->MoveToRelativeToParent(182, 466);
    if (!known)
        return;

    // Sixteen bytes are enough for a 32-bit int: the longest, -2147483648, takes 12 with its
    // terminator.
    char values[4][16];
    std::snprintf(values[0], sizeof values[0], "%d", info.wins);
    std::snprintf(values[1], sizeof values[1], "%d", info.losses);
    std::snprintf(values[2], sizeof values[2], "%d", info.score);
    std::snprintf(values[3], sizeof values[3], "%d", info.position);
    const char* labels[4] = {"wins", "losses", "score_short", "position"};
    std::vector<XTextCtrl*> texts;
    int total = 0;
    // Labels and values go into texts alternately, so odd indexes are values. All widths are
    // summed before anything is placed, because the gap depends on the total.
    for (int i = 0; i < 4; ++i) {
        auto* label = new XTextCtrl(GetString(labels[i]), LABEL_COLOUR, font24);
        auto* value = new XTextCtrl(values[i], VALUE_COLOUR, font24);
        for (XTextCtrl* t : {label, value}) {
            Add(t);
            texts.push_back(t);
            total += t->GetTextWidth();
        }
        standingRow += std::string(i ? " " : "") + label->GetText() + " " + value->GetText();
    }
    // Four pairs leave five gaps, counting both ends. A total of 270 gives (370 - 270) / 5 = 20,
    // so the first label starts at 204. A total of 400 does not fit: the gap stays 0 and the row
    // starts at 169, sticking out 15 on either side.
    int gap = 0;
    int x = ROW_X;
    if (total < ROW_W)
        gap = (ROW_W - total) / 5;
    else
        x = ROW_X - (total - ROW_W) / 2;
    x += gap;
    for (size_t i = 0; i < texts.size(); ++i) {
        texts[i]->MoveToRelativeToParent(x, ROW_Y);
        x += texts[i]->GetTextWidth();
        // The gap follows a value only, which keeps each label next to its own figure.
        if (i % 2 == 1)
            x += gap;
    }
}

XAvailGameCtrlItem* XLobbyMenu::GetSelected() const
{
    // Gives null both when nothing is selected and when the selected object is of another type, so
    // callers need just one test.
    return dynamic_cast<XAvailGameCtrlItem*>(pSelected.get());
}

bool XLobbyMenu::SortGroupShown() const
{
    // The parent tells the state: showSortGroup adds the group to this window or removes it, and
    // no separate flag is kept.
    return pSortGroup && pSortGroup->parent.get() == this;
}

int XLobbyMenu::onDraw()
{
    // nState is the index here, so LIST_PICTURES must keep the order of the enum's values. The
    // lobby's own pictures are drawn before the base class call, which puts them beneath whatever
    // that call draws.
    drawAt(pListPicture[nState], rect.left, rect.top);
    drawAt(pRightUp, rect.left + 512, rect.top + 32);
    drawAt(pLeftDown, rect.left, rect.top + 64);
    drawAt(pRightDown, rect.left + 512, rect.top + 64);
    drawAt(pStandingBack, rect.left + 176, rect.top + 465);
    const XScrData* screen = XScrData::GetScreenData();
    const int sw = screen ? screen->screenWidth : rect.right;
    const int sh = screen ? screen->screenHeight : rect.bottom;
    // The corner pictures are anchored to the bottom of the screen, not to the window, and use
    // their own height to sit on the edge.
    if (pCornerLeft)
        drawAt(pCornerLeft, sw - 768, sh - int(pCornerLeft->GetHeight()));
    if (pCornerRight)
        drawAt(pCornerRight, sw - 256, sh - int(pCornerRight->GetHeight()));
    return XWin::onDraw();
}

int XLobbyMenu::onLeftButtonDown(XPoint* pos)
{
    if (pos) {
        const int x = pos->x - rect.left;
        const int y = pos->y - rect.top;
        // The tabs are hit in window coordinates: a press at 150, 30 picks the waiting list, while
        // x 142 falls between two tabs and changes nothing. The press goes on to the base class
        // either way.
        if (y >= 16 && y <= 63) {
            if (x >= 0 && x <= 139)
                SetListState(BMS_CURRENT);
            else if (x >= 146 && x <= 299)
                SetListState(BMS_WAITING);
            else if (x >= 305 && x <= 489)
                SetListState(BMS_FINISHED);
        }
    }
    return XWin::onLeftButtonDown(pos);
}

void XLobbyMenu::SetListState(BATTLENET_MENU_STATE state)
{
    nState = state;
    FillAvailGameList();
}

int XLobbyMenu::onAnyKeyDown()
{
    // The base handler runs first and may end the window, so the object is held and isValid is
    // checked before the lobby acts on the key.
    XPtr<XWin> keep = this;
    const int result = XWin::onAnyKeyDown();
    if (!isValid)
        return result;
    // Shift with Tab must be tested before plain Tab, or it would move forward. Both directions
    // wrap: left from BMS_CURRENT goes to BMS_FINISHED.
    if (isKeyDown(KEY_LEFT) || (isKeyDown(KEY_TAB) && isKeyDown(KEY_LSHIFT)))
        SetListState(nState == BMS_CURRENT ? BMS_FINISHED : BATTLENET_MENU_STATE(nState - 1));
    else if (isKeyDown(KEY_RIGHT) || isKeyDown(KEY_TAB))
        SetListState(nState == BMS_FINISHED ? BMS_CURRENT : BATTLENET_MENU_STATE(nState + 1));
    else if (isKeyDown(KEY_RETURN) || isKeyDown(KEY_SPACE)) {
        if (pList && pList->pSelected)
            onOpenGame();
    } else if (isKeyDown(KEY_ESCAPE))
        onBack();
    else if (isKeyDown(KEY_F5) || isKeyDown(KEY_R))
        onRefresh();
    return result;
}

int XLobbyMenu::Run()
{
    CheckForUpdate();
    return XWin::Run();
}

int XLobbyMenu::onIdle()
{
    CheckForUpdate();
    return XWin::onIdle();
}

int XLobbyMenu::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    if (screen)
        MoveTo(screen->screenWidth - WIDTH, screen->screenHeight - HEIGHT);
    return 0;
}

int XLobbyMenu::onRefresh()
{
    // A refresh shows modal message boxes, during which keys or idle calls could ask for another
    // one; such a call returns at once.
    if (bRefreshing)
        return 0;
    XPtr<XWin> keep = this;
    bRefreshing = true;
    // Set for refreshes by hand as well, so the automatic one is put off by a full interval.
    nLastRefresh = Now();
    onRefreshGameStatus();
    bRefreshing = false;
    // The window may have gone while messages were shown; the list is touched only if it is still
    // valid. The result of the refresh is not needed, since the list is filled from the cache.
    if (isValid)
        FillAvailGameList();
    return 0;
}

bool XLobbyMenu::onRefreshGameStatus()
{
    // Each message is shown and then acknowledged by the next refresh.
    return XStatusRefresh::Run(XOnlineHost::Me(), [](const MESSAGE_RECORD& message) {
        XPtr<XNetMessageBox> box(new XNetMessageBox(message));
        box->DoModal(true);
    });
}

bool XLobbyMenu::CheckForUpdate()
{
    if (nAutoRefresh == 0 || bRefreshing)
        return false;
    const unsigned long now = Now();
    // With an interval of 30 seconds a difference of 30000 still waits and 30001 refreshes.
    if (now - nLastRefresh <= nAutoRefresh)
        return false;
    nLastRefresh = now;
    std::list<GAME_RECORD> before;
    std::list<GAME_RECORD> after;
    // The old list has to be read before the refresh, which can rewrite the cache.
    XClientStorage::RestoreGamesList(&before);
    XPtr<XWin> keep = this;
    onRefresh();
    // From here on only locals and static functions are used, so it does not matter whether the
    // window outlived the refresh.
    XClientStorage::RestoreGamesList(&after);
    if (!gamesChanged(before, after))
        return false;
    platformAlert();
    return true;
}

// Clears each pointer after removing its control, so a second call finds nothing to do. That
// happens on each fill with a selection, where FillAvailGameList and then onItemSelected both call
// it.
void XLobbyMenu::removePanel()
{
    if (pInfo)
        pInfo->Remove();
    pInfo = nullptr;
    for (XLocalButton*& b : pActions) {
        if (b)
            b->Remove();
        b = nullptr;
    }
}

void XLobbyMenu::showSortGroup(bool show)
{
    if (!pSortGroup)
        return;
    // The parent is checked on both branches, so repeated calls neither add the group twice nor
    // remove it twice.
    if (show && !pSortGroup->parent) {
        Add(pSortGroup, true);
        pSortGroup->MoveToRelativeToParent(160, 450);
    } else if (!show && pSortGroup->parent) {
        pSortGroup->Remove();
    }
}

void XLobbyMenu::FillAvailGameList()
{
    // The panel and the selection refer to an item of the old list, so they are dropped before
    // KillAllItems.
    removePanel();
    pSelected = nullptr;
    const char* me = XOnlineHost::Me();
    // Without a logged player there is nobody to collect entries for; the rows stay as they were,
    // but the panel is already gone.
    if (!*me)
        return;
    pList->KillAllItems();
    pList->SetFirstVisible(0);

    std::vector<SORT_CHALLENGES> challenges;
    std::vector<SORT_GAMES> games;
    const int mode = pSortGroup ? pSortGroup->GetPosition() : GSM_NAME;
    lobby::CollectEntries(nState, mode, me, &challenges, &games);
    // Challenges are added before games, so they come first in the list whatever the sort mode.
    for (const SORT_CHALLENGES& c : challenges)
        pList->AddItem(new XAvailGameCtrlItem(&c.record, nState));
    for (const SORT_GAMES& g : games)
        pList->AddItem(new XAvailGameCtrlItem(&g.record, nState));

    ChangeFocus(pList);
    // A selection present after the fill is handled explicitly, which brings back the panel
    // removed above.
    if (pList->pSelected)
        onItemSelected(pList->pSelected);
    showSortGroup(pList->GetItemCount() > 0);
}

int XLobbyMenu::onChangeSortMode(int mode)
{
    enVuzazuProfile::WriteInt("misc", "GamesSortMode", unsigned(mode));
    // The finished list keeps its rows when the deadline mode is chosen. The mode is stored all
    // the same and is used by the next fill.
    if (!(nState == BMS_FINISHED && mode == GSM_DEADLINE))
        FillAvailGameList();
    return 0;
}

// The slot must be 0 to 3 and empty: overwriting a button's pointer would leave it in the window,
// out of removePanel's reach. onItemSelected ensures this by clearing the panel first.
void XLobbyMenu::addAction(int slot, int (XLobbyMenu::*handler)(), const char* key, int x, int y)
{
    auto* button = new XLocalButton(Functor0<int>(this, handler), key);
    Add(button);
    button->MoveToRelativeToParent(x, y);
    pActions[slot] = button;
}

int XLobbyMenu::onItemSelected(XCtrlItem* ctrl)
{
    removePanel();
    auto* item = dynamic_cast<XAvailGameCtrlItem*>(ctrl);
    pSelected = item;
    if (!item)
        return 0;
    pInfo = new XGameInfoCtrl(item, nState);
    Add(pInfo);
    pInfo->MoveToRelativeToParent(480, 73);

    const char* me = XOnlineHost::Me();
    if (item->kind == XAvailGameCtrlItem::CHALLENGE) {
        const CHALLENGE_RECORD& c = item->challenge;
        const bool mine = lobby::AcceptedByMe(c, me);
        if (nState == BMS_WAITING ||
            (nState == BMS_CURRENT && mine && c.flags != (CHF_ACCEPTED_BY_FIRST | CHF_ACCEPTED_BY_SECOND))) {
            addAction(0, &XLobbyMenu::onDeleteChallenge, "lan_discard", 540, 370);
        } else if (nState == BMS_CURRENT) {
            addAction(0, &XLobbyMenu::onAcceptChallenge, "lan_accept", 480, 370);
            addAction(1, &XLobbyMenu::onRejectChallenge, "lan_reject", 600, 370);
        }
        return 0;
    }
    const GAME_RECORD& g = item->game;
    switch (nState) {
    case BMS_CURRENT:
        // A stored incoming pack or two players in play make the game playable, but Play is left
        // out while an outgoing pack is stored. Repair and replay are offered in both cases.
        if (XClientStorage::GetInPack(g.id, nullptr) || (g.state1 == GPS_IN_PLAY && g.state2 == GPS_IN_PLAY)) {
            if (!XClientStorage::GetOutPack(g.id, nullptr))
                addAction(0, &XLobbyMenu::onOpenGame, "lan_play", 490, 370);
            addAction(3, &XLobbyMenu::onRepairGame, "lan_repair", 590, 370);
            addAction(2, &XLobbyMenu::onCreateReplay, "igm_creatreplay", 490, 410);
        } else if (lobby::MyState(g, me) != GPS_SURRENDERED) {
            addAction(0, &XLobbyMenu::onAcceptSurrender, "lan_accept", 540, 370);
        }
        break;
    case BMS_WAITING:
        addAction(3, &XLobbyMenu::onRepairGame, "lan_repair", 530, 370);
        addAction(2, &XLobbyMenu::onCreateReplay, "igm_creatreplay", 490, 410);
        break;
    case BMS_FINISHED:
        addAction(2, &XLobbyMenu::onCreateReplay, "igm_creatreplay", 490, 370);
        break;
    }
    return 0;
}

void XLobbyMenu::SelectItem(int challengeId, bool select)
{
    if (!select || !pList)
        return;
    int index = 0;
    for (XCtrlItem* ctrl : pList->items) {
        auto* item = dynamic_cast<XAvailGameCtrlItem*>(ctrl);
        if (item && item->kind == XAvailGameCtrlItem::CHALLENGE && item->challenge.id == challengeId) {
            pList->MoveSelection(index);
            pList->FitSelectionToScreen();
            return;
        }
        // Counts every entry, games included, because MoveSelection is given the position in the
        // whole list.
        ++index;
    }
}

int XLobbyMenu::onAcceptChallenge()
{
    return ChallengeActions::AcceptSelected(*this);
}

int XLobbyMenu::onRejectChallenge()
{
    return ChallengeActions::RejectSelected(*this);
}

int XLobbyMenu::onDeleteChallenge()
{
    return ChallengeActions::DeleteSelected(*this);
}

int XLobbyMenu::onAcceptSurrender()
{
    return ChallengeActions::AcceptSelectedResult(*this);
}

void XLobbyMenu::replaceBy(XWin* next)
{
    if (!next)
        return;
    // Remove takes the lobby out of its window while this method still runs, so a pointer to it is
    // held until the end.
    XPtr<XWin> self(this);
    XOnlineHost* host = parent ? nullptr : XOnlineHost::Get("the game window");
    // The successor goes where the lobby is: into its parent, or without one into the host's game
    // window, or into main when there is no host. It is added before the lobby is removed.
    XWin* where = parent ? parent.get() : (host ? host->GameWindow() : main.get());
    if (where)
        where->Add(next, false);
    Remove();
}

int XLobbyMenu::onChallenge()
{
    replaceBy(new XChallengeDialog());
    return 0;
}

int XLobbyMenu::onMyProfile()
{
    replaceBy(new XChangeProfile());
    return 0;
}

int XLobbyMenu::onBack()
{
    // Without a host the lobby simply stays open.
    if (XOnlineHost* host = XOnlineHost::Get("the way back to the profile selection"))
        replaceBy(host->MakePlayerSelection());
    return 0;
}

} // namespace Windows
