/*
 * Carries out the lobby's commands on the selected challenge or game. The functions ending in
 * Selected take the entry from the lobby, call the matching action and hand its NEXT answer to
 * follow, which refreshes or refills the list. The actions load the records from XClientStorage,
 * change them through the Apply functions and store them again, so the entry on screen is only a
 * copy and stays old until the list is rebuilt.
 */
#include "online/XChallengeActions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>
#include <string>

#include "online/XAvailGameCtrl.h"
#include "online/XChallenges.h"
#include "online/XLobbyMenu.h"
#include "online/XOnlineHost.h"
#include "online/cache/XClientStorage.h"
#include "ui/XDialog.h"
#include "ui/XInputBox.h"
#include "ui/XWin.h"

namespace Windows {

namespace ChallengeActions {

namespace {

const unsigned OK_BUTTON = 0x4;
const unsigned OK_CANCEL = 0x6;
const unsigned CONNECT_NOW_OR_LATER = 0x18000000;
const int BOX_SOUND = 694;

int ask(const char* text, unsigned flags)
{
    return (new XMessageBox(text, flags, nullptr, BOX_SOUND))->DoModal(true);
}

NEXT connectNowOrLater()
{
    return ask(XWin::GetString("ni_031"), CONNECT_NOW_OR_LATER) == 0 ? NEXT_REFRESH : NEXT_REFILL;
}

} // namespace

NEXT Accept(int id, const char* me)
{
    std::list<CHALLENGE_RECORD> list;
    XClientStorage::RestoreChallengeList(&list);
    auto it = std::find_if(list.begin(), list.end(), [id](const CHALLENGE_RECORD& c) { return c.id == id; });
    if (it != list.end()) {
        std::string path;
        // The field may be filled to its last byte without a terminator; the extra zero byte ends
        // the name in that case.
        char scenario[sizeof it->scenario + 1] = {};
        std::memcpy(scenario, it->scenario, sizeof it->scenario);
        if (!ScenarioMapAvailable(scenario, &path)) {
            // Without the map the challenge stays unaccepted and nothing is stored, yet the
            // question about connecting still follows.
            char text[512];
            std::snprintf(text, sizeof text, XWin::GetFormatString("warning_055", "%s"), path.c_str());
            ask(text, OK_BUTTON);
        } else {
            ApplyAccept(&*it, me);
            XClientStorage::StoreChallengeList(&list);
        }
    }
    return connectNowOrLater();
}

NEXT Reject(int id, const char* me)
{
    auto* box = new XInputBox(XWin::GetString("ni_050"));
    const int result = box->DoModal(false);
    // The text is copied out before Invalidate gives up the box.
    const std::string reason = box->GetText();
    box->Invalidate();
    if (result != 0)
        return NEXT_REFILL;
    std::list<CHALLENGE_RECORD> list;
    XClientStorage::RestoreChallengeList(&list);
    auto it = std::find_if(list.begin(), list.end(), [id](const CHALLENGE_RECORD& c) { return c.id == id; });
    if (it != list.end()) {
        ApplyReject(&*it, me, reason.c_str());
        XClientStorage::StoreChallengeList(&list);
    }
    return connectNowOrLater();
}

NEXT Delete(const CHALLENGE_RECORD& selected, bool waitingList)
{
    // Only entries of the waiting list or with id 0 need confirmation; others are deleted without
    // a question.
    if ((waitingList || selected.id == 0) && ask(XWin::GetString("ni_030"), OK_CANCEL) != 0)
        return NEXT_NOTHING;
    std::list<CHALLENGE_RECORD> list;
    XClientStorage::RestoreChallengeList(&list);
    if (ApplyDelete(&list, selected))
        XClientStorage::StoreChallengeList(&list);
    return NEXT_REFILL;
}

NEXT AcceptResult(int gameId)
{
    GAME_RECORD game{};
    if (!XClientStorage::RestoreGR(static_cast<unsigned>(gameId), &game))
        return NEXT_NOTHING;
    ApplyAcceptResult(&game);
    // The game is kept twice, as its own record and in the games list. Its own record is written
    // first, so a failure here leaves the list untouched.
    if (!XClientStorage::StoreGR(static_cast<unsigned>(gameId), &game))
        return NEXT_NOTHING;
    std::list<GAME_RECORD> games;
    XClientStorage::RestoreGamesList(&games);
    for (GAME_RECORD& g : games)
        if (g.id == gameId)
            g = game;
    XClientStorage::StoreGamesList(&games);
    return NEXT_REFILL;
}

bool CanAcceptResult(const GAME_RECORD& game, const char* me)
{
    if (game.state1 == GPS_IN_PLAY && game.state2 == GPS_IN_PLAY)
        return false;
    // strncmp stops at the field's size, so a name without a terminator is compared correctly. A
    // null me counts as the second player.
    const bool first = me && std::strncmp(game.player1, me, sizeof game.player1) == 0;
    const int mine = first ? game.state1 : game.state2;
    // If the first player surrendered, he gets false here and his opponent, unless he surrendered
    // too, gets true.
    return mine != GPS_SURRENDERED;
}

namespace {

void follow(XLobbyMenu& lobby, NEXT next)
{
    if (next == NEXT_REFRESH)
        lobby.onRefresh();
    else if (next == NEXT_REFILL)
        lobby.FillAvailGameList();
}

const XAvailGameCtrlItem* selectedOfKind(XLobbyMenu& lobby, int kind)
{
    const XAvailGameCtrlItem* item = lobby.GetSelected();
    // kind takes the values of XAvailGameCtrlItem::KIND: 0 for a challenge, 1 for a game.
    return item && item->kind == kind ? item : nullptr;
}

} // namespace

int AcceptSelected(XLobbyMenu& lobby)
{
    const XAvailGameCtrlItem* item = selectedOfKind(lobby, 0);
    if (!item)
        return 0;
    // Copied first, because follow may rebuild the list and destroy the item; the id then selects
    // the entry again.
    const int id = item->challenge.id;
    follow(lobby, Accept(id, XOnlineHost::Me()));
    lobby.SelectItem(id, true);
    return 0;
}

int RejectSelected(XLobbyMenu& lobby)
{
    const XAvailGameCtrlItem* item = selectedOfKind(lobby, 0);
    if (!item)
        return 0;
    const int id = item->challenge.id;
    follow(lobby, Reject(id, XOnlineHost::Me()));
    lobby.SelectItem(id, true);
    return 0;
}

int DeleteSelected(XLobbyMenu& lobby)
{
    const XAvailGameCtrlItem* item = selectedOfKind(lobby, 0);
    if (!item)
        return 0;
    // The whole record is copied, as Delete needs more than the id and item may not outlive the
    // refill.
    const CHALLENGE_RECORD selected = item->challenge;
    follow(lobby, Delete(selected, lobby.GetListState() == BMS_WAITING));
    return 0;
}

int AcceptSelectedResult(XLobbyMenu& lobby)
{
    const XAvailGameCtrlItem* item = selectedOfKind(lobby, 1);
    if (!item)
        return 0;
    const int id = item->game.id;
    follow(lobby, AcceptResult(id));
    return 0;
}

} // namespace ChallengeActions

} // namespace Windows
