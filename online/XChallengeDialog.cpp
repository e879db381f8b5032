/*
 * Builds the window where a challenge is put together and turns its choices into a record in the
 * stored challenge list. Init creates the controls and then loads the players; after that the
 * handlers change the race, the scenario, the filters or the sort order and refresh what depends
 * on them. The full list stays in players while the list control gets a sorted, filtered copy, so
 * a filter can change without asking the server. Run keeps the send and info buttons in step with
 * the choices. Sending and going back both end in leaveForLobby, which swaps this window for the
 * lobby.
 */
#include "online/XChallengeDialog.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

#include "game/rules/XScriptParser.h"
#include "online/XAvailGameCtrl.h"
#include "online/XChallenges.h"
#include "online/XLobbyMenu.h"
#include "online/XOnlineHost.h"
#include "online/XPlayerInfoDialog.h"
#include "online/XSuperList.h"
#include "online/cache/XClientStorage.h"
#include "engine/core/render/enComplexSprite.h"
#include "include/enVuzazuProfile.h"
#include "ui/XCheckBox.h"
#include "ui/XInputBox.h"
#include "ui/XLocalButton.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XScrData.h"
#include "ui/XSimpleCheckBox.h"
#include "ui/XSimpleListCtrl.h"
#include "ui/XTextProc.h"

namespace Windows {

namespace {

const char* const BACKGROUNDS[4] = {"challenge_back_left_up.tga", "challenge_back_right_up.tga",
                                    "challenge_back_left_down.tga", "challenge_back_right_down.tga"};
// Race 0, race 1.
const char* const SHIELDS[2] = {"chal_shield_green.tga", "chal_shield_red.tga"};

// The select box keeps the addresses of these elements as user data and GetDeadlineDays reads the
// days through them, so the array must outlive every dialog. Its order must match DEADLINE_KEYS.
int deadlineDays[4] = {1, 3, 7, 14};
const char* const DEADLINE_KEYS[4] = {"ni_052", "ni_053", "ni_054", "ni_055"};
const int DEADLINE_COLOR = 0xFFD794;
const int DEADLINE_SELECTED = 0xFFBA46;

// Only a disabled button is set back to normal. Run calls this again and again, and overwriting
// any other state would disturb a button in use.
void setUsable(XLocalButton* button, bool usable)
{
    if (!button)
        return;
    if (!usable)
        button->nState = XLocalButton::STATE_DISABLED;
    else if (button->nState == XLocalButton::STATE_DISABLED)
        button->nState = XLocalButton::STATE_NORMAL;
}

XLocalButton* button(XWin* parent, Functor0<int> handler, const char* key, int x, int y)
{
    auto* b = new XLocalButton(handler, key);
    parent->Add(b);
    b->MoveToRelativeToParent(x, y);
    return b;
}

} // namespace

XChallengeDialog::XChallengeDialog()
{
    Init();
}

// Init has to come first, since the selections below work on the controls it creates and the
// players it loads. A race other than 1 becomes 0, which keeps nRace a valid index into pShields.
XChallengeDialog::XChallengeDialog(const char* opponent, int race, const char* scenario)
{
    Init();
    setRace(race == 1 ? 1 : 0);
    XOnlineHost* host = pScenarios ? XOnlineHost::Get("the challenge's scenario") : nullptr;
    if (host)
        host->SelectScenario(pScenarios, scenario);
    if (pPlayerList)
        pPlayerList->SelectPlayer(opponent);
}

XChallengeDialog::~XChallengeDialog()
{
    for (enComplexSprite*& s : pBack)
        SAFE_RELEASE(s);
    for (enComplexSprite*& s : pShields)
        SAFE_RELEASE(s);
    players.clear();
}

void XChallengeDialog::Init()
{
    // The window takes its size and place before any control is added, because the controls are
    // positioned relative to it.
    rect = {0, 0, WIDTH, HEIGHT};
    onResize();
    for (int i = 0; i < 4; ++i)
        pBack[i] = CreateAlphaSprite(BACKGROUNDS[i]);
    for (int i = 0; i < 2; ++i)
        pShields[i] = CreateAlphaSprite(SHIELDS[i]);

    pDeadline = new XSimpleSelectBox(GetString("ni_051"));
    // The condition i == 3 marks the last choice, 14 days, which is also what GetDeadlineDays
    // falls back to.
    for (int i = 0; i < 4; ++i)
        pDeadline->AddState(GetString(DEADLINE_KEYS[i]), &deadlineDays[i], i == 3, DEADLINE_COLOR, DEADLINE_SELECTED);
    Add(pDeadline);
    pDeadline->MoveToRelativeToParent(35, 60);
    ChangeFocus(pDeadline);

    setRace(0);
    button(this, Functor0<int>(this, &XChallengeDialog::onChooseRace), "mb_change", 252, 165);

    // The description must exist before a scenario can be selected, as onSelectMap writes to it
    // without a null check.
    pDescription = new XMultiLineCtrl(200, 300);
    Add(pDescription);
    pDescription->MoveToRelativeToParent(210, 270);

    XOnlineHost* host = XOnlineHost::Get("the challenge's scenario list");
    // Without a host there is no scenario list; scenarioFile then stays empty and Run keeps the
    // send and info buttons disabled.
    if (host)
        pScenarios = host->MakeScenarioList(FOLDER, ItemHandler(this, &XChallengeDialog::onSelectMap));
    if (pScenarios) {
        Add(pScenarios);
        pScenarios->MoveToRelativeToParent(15, 410);
        host->SelectScenario(pScenarios, nullptr);
        ChangeFocus(pScenarios);
    }

    pPlayerList = new XSuperList(354, 300);
    Add(pPlayerList);
    pPlayerList->MoveToRelativeToParent(425, 120);

    button(this, Functor0<int>(this, &XChallengeDialog::onNameSort), "chb_name_sort", 425, 90);
    button(this, Functor0<int>(this, &XChallengeDialog::onWinsSort), "chb_wins_sort", 610, 90);
    button(this, Functor0<int>(this, &XChallengeDialog::onRankSort), "chb_rank_sort", 668, 90);
    pSend = button(this, Functor0<int>(this, &XChallengeDialog::onSend), "chb_snd_chall", 465, 530);
    pInfo = button(this, Functor0<int>(this, &XChallengeDialog::onInfo), "mt_more", 432, 455);
    pInfo->nState = XLocalButton::STATE_DISABLED;
    button(this, Functor0<int>(this, &XChallengeDialog::onBack), "chb_back", 615, 530);
    button(this, Functor0<int>(this, &XChallengeDialog::RefreshPlayersList), "chb_refreshlist", 536, 455);

    pCountries = new XCountrySelectCtrl();
    pCountries->AddItem(ALL_COUNTRIES, false);
    pCountries->Select(ALL_COUNTRIES);
    // Set by hand because the handler is attached only after the first Select, so that selection
    // cannot reach onCountryFilter while the window is still being built.
    countryFilter = ALL_COUNTRIES;
    pCountries->onChoice = ItemHandler(this, &XChallengeDialog::onCountryFilter);
    Add(pCountries);
    pCountries->MoveToRelativeToParent(490, 58);

    // The tick is kept in the user's profile between dialogs and is on when nothing has been
    // stored yet.
    pLoginBox = new XCheckBox("", enVuzazuProfile::GetInt("misc", "LoginFilter", 1) != 0,
                              Functor0<int>(this, &XChallengeDialog::onFilterChanged));
    Add(pLoginBox);
    // Left of the words "seen in the last week" on the backdrop.
    pLoginBox->MoveToRelativeToParent(428, 424);

    // Loading comes last: filling the list reads the login box, the country filter and the list
    // control. It may also contact the server when the stored list cannot be used.
    LoadPlayersList();
    FillPlayersList();
}

// Keeps the window in the screen's lower right corner: on a 1024 by 768 screen its left top is at
// 230, 168.
int XChallengeDialog::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    MoveTo(screen->screenWidth - WIDTH, screen->screenHeight - HEIGHT);
    return 0;
}

int XChallengeDialog::GetDeadlineDays()
{
    XSimpleCheckBox* state = pDeadline ? pDeadline->GetCurrentState() : nullptr;
    return state && state->pUserData ? *static_cast<int*>(state->pUserData) : 14;
}

// Both buttons need a scenario and a selected player, and sending also needs that player to be
// someone else. With a scenario chosen and my own name selected, the info button works and the
// send button stays disabled.
int XChallengeDialog::Run()
{
    const char* chosen = pPlayerList ? pPlayerList->GetSelectedName() : "";
    const bool both = !scenarioFile.empty() && chosen[0];
    setUsable(pInfo, both);
    setUsable(pSend, both && std::strcmp(XOnlineHost::Me(), chosen) != 0);
    return XWin::Run();
}

int XChallengeDialog::onDraw()
{
    const float x = static_cast<float>(rect.left), y = static_cast<float>(rect.top);
    // Offsets of the four backdrop pieces, in the order of BACKGROUNDS: left up, right up, left
    // down, right down.
    const float corners[4][2] = {{0, 0}, {512, 0}, {0, 512}, {512, 512}};
    for (int i = 0; i < 4; ++i)
        if (pBack[i])
            pBack[i]->Draw(x + corners[i][0], y + corners[i][1]);
    if (pShields[nRace])
        pShields[nRace]->Draw(x + 214, y + 148);
    return XWin::onDraw();
}

// Expects 0 or 1, since onDraw indexes pShields with it. The logo is made for one race, so a
// change replaces the control.
void XChallengeDialog::setRace(int race)
{
    nRace = race;
    if (pRaceLogo)
        pRaceLogo->Remove();
    pRaceLogo = new XRaceLogoCtrl(race);
    Add(pRaceLogo);
    pRaceLogo->MoveToRelativeToParent(264, 67);
}

int XChallengeDialog::onChooseRace()
{
    setRace(nRace == 1 ? 0 : 1);
    return 0;
}

int XChallengeDialog::onSelectMap(XCtrlItem* item)
{
    // The old picture goes first, so a scenario without a usable map never shows the previous
    // one's.
    if (pPreview) {
        pPreview->Remove();
        pPreview = nullptr;
    }
    if (!item)
        return 0;
    scenarioFile = item->GetHashString();
    XScriptParser script;
    if (!script.OpenScript((std::string(FOLDER) + scenarioFile).c_str()))
        return 0;
    const char* map = script.GetMapInfo();
    XOnlineHost* host = map ? XOnlineHost::Get("the challenge's map preview") : nullptr;
    if (host)
        pPreview = host->MakeMapPreview(map);
    if (pPreview) {
        // The map's picture is larger than its frame: its middle is shown.
        pPreview->rect.right = pPreview->rect.left + std::min(PREVIEW_W, pPreview->rect.Width());
        // Each side is cut on its own and never enlarged: a 128 by 128 picture keeps its width of
        // 128 and gets a height of 112.
        pPreview->rect.bottom = pPreview->rect.top + std::min(PREVIEW_H, pPreview->rect.Height());
        AddToBack(pPreview);
        pPreview->MoveToRelativeToParent(30, 268);
    }
    const char* text = script.GetDescription();
    pDescription->KillAllItems();
    pDescription->NewLine();
    // ParseData looks a chapter up by name, so the plain description is wrapped in one called
    // "xxx". A missing description gives an empty chapter.
    const std::string markup = "[chapter xxx]" + std::string(text ? text : "") + "[/chapter]";
    XTextProc proc(markup.c_str(), TPM_TEXT);
    proc.ParseData("xxx", pDescription);
    return 0;
}

int XChallengeDialog::onNameSort()
{
    // The sort order lives in static members of PLAYER5_RECORD, so the press only changes that
    // state and the refill below applies it. The other two sort buttons work the same way.
    PressPlayerSort(0);
    FillPlayersList();
    return 0;
}

int XChallengeDialog::onWinsSort()
{
    PressPlayerSort(1);
    FillPlayersList();
    return 0;
}

int XChallengeDialog::onRankSort()
{
    PressPlayerSort(2);
    FillPlayersList();
    return 0;
}

int XChallengeDialog::onCountryFilter(XCtrlItem* item)
{
    countryFilter = item ? item->GetHashString() : ALL_COUNTRIES;
    FillPlayersList();
    return 0;
}

int XChallengeDialog::onFilterChanged()
{
    enVuzazuProfile::WriteInt("misc", "LoginFilter", pLoginBox && pLoginBox->bTicked ? 1u : 0u);
    FillPlayersList();
    return 0;
}

void XChallengeDialog::LoadPlayersList()
{
    PlayersList::Load(&players);
}

void XChallengeDialog::GetAvailPlayersList()
{
    PlayersList::Fetch(&players);
}

int XChallengeDialog::RefreshPlayersList()
{
    PlayersList::Refresh(&players);
    FillPlayersList();
    return 0;
}

// Starts again from the full list each time, so loosening a filter brings hidden players back. The
// list's age is passed along because the login times in it are as old as the list itself.
void XChallengeDialog::FillPlayersList()
{
    PLAYER_FILTER filter;
    filter.lastLogin = pLoginBox && pLoginBox->bTicked;
    filter.country = countryFilter;
    filter.listAgeDays = XClientStorage::GetLastPlayerListUpdate();
    filter.now = static_cast<long>(std::time(nullptr));
    if (pPlayerList)
        pPlayerList->SetPlayers(SortAndFilterPlayers(&players, filter));
}

int XChallengeDialog::onInfo()
{
    if (!pPlayerList || !pPlayerList->GetSelectedName()[0])
        return 0;
    // The comparison is limited to the field's size, so a name that fills the whole field without
    // a terminator is still compared within bounds.
    for (const PLAYER5_RECORD& p : pPlayerList->GetPlayers())
        if (std::strncmp(p.name, pPlayerList->GetSelectedName(), sizeof p.name) == 0) {
            (new XPlayerInfoDialog(p))->DoModal(true);
            break;
        }
    return 0;
}

int XChallengeDialog::onSend()
{
    const std::string me = XOnlineHost::Me();
    const char* opponent = pPlayerList ? pPlayerList->GetSelectedName() : "";
    // Repeats the conditions Run uses for the send button, so the handler holds them even when
    // called in another way.
    if (scenarioFile.empty() || !opponent[0] || me == opponent)
        return 0;
    auto* box = new XInputBox(GetString("warning_072"));
    const XScrData* screen = XScrData::GetScreenData();
    box->MoveTo((screen->screenWidth - (box->rect.right - box->rect.left)) / 2,
                (screen->screenHeight - (box->rect.bottom - box->rect.top)) / 2);
    const int result = box->DoModal(false);
    // The text is copied before the box is given up. Answer 1 stores nothing and leaves this
    // dialog open with its choices.
    const std::string text = box->GetText();
    box->Invalidate();
    if (result == 1)
        return 0;
    const CHALLENGE_RECORD challenge =
        MakeChallenge(me.c_str(), opponent, nRace, scenarioFile.c_str(), GetDeadlineDays(), text.c_str());
    // The stored list is read, extended and written back as a whole, so the challenges already in
    // it are kept.
    std::list<CHALLENGE_RECORD> list;
    XClientStorage::RestoreChallengeList(&list);
    list.push_back(challenge);
    XClientStorage::StoreChallengeList(&list);
    leaveForLobby(4);
    return 0;
}

int XChallengeDialog::onBack()
{
    leaveForLobby(0);
    return 0;
}

void XChallengeDialog::leaveForLobby(int type)
{
    // Remove may drop the last reference to this dialog while the method still runs, so keep holds
    // one until the end. The new parent is also worked out before Remove, as it depends on the
    // current one.
    XPtr<XWin> keep = this;
    XOnlineHost* host = parent ? nullptr : XOnlineHost::Get("the game window");
    XWin* where = parent ? parent.get() : (host ? host->GameWindow() : main.get());
    Remove();
    if (where)
        where->Add(new XLobbyMenu(type), false);
}

} // namespace Windows
