// The state of an online game side, taken from the local cache: the stored
// history is replayed, and a waiting incoming turn becomes the turn to show.

#include <cstring>
#include <strings.h>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XBasicCmd.h"
#include "game/rules/XCommands_phase.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "include/XSmartLog.h"
#include "include/xpacket.h"
#include "online/cache/XClientStorage.h"

namespace Windows {

namespace {

// The cache's record names a computer player so; shown in quotes.
const char AI_NAME[] = "AI";
const char QUOTED_AI_NAME[] = "\"AI\"";

// A name from the cache's record, which need not end in a zero.
void TakeRecordName(char (&dst)[32], const char (&src)[32])
{
    char name[32];
    std::memcpy(name, src, sizeof name);
    name[sizeof name - 1] = 0;
    std::strcpy(dst, strcasecmp(name, AI_NAME) == 0 ? QUOTED_AI_NAME : name);
}

} // namespace

void XGameData::RestoreOnline(int index)
{
    TakeOnlineNames(index);
    XMemoryStream stored;
    // A new game starts in the script's phase, unless the opponent has
    // moved first: then its turn is shown.
    if (!XClientStorage::RestoreHistory(online_game_id, &stored)) {
        TakeIncomingTurn(true);
        is_valid = true;
        return;
    }
    if (!ReplayStoredHistory(&stored))
        return;
    // A stored history without commands is a new game too.
    if (turn_history->GetCommands().empty()) {
        TakeIncomingTurn(true);
        is_valid = true;
        return;
    }
    MoveTurnToGameHistory();
    turn_waiting = false;
    if (!TakeIncomingTurn(false))
        game_phase = HasFinishedOwnTurn() ? GPH_END_TURN : GPH_GUERILLA;
    is_valid = true;
}

void XGameData::TakeOnlineNames(int index)
{
    GAME_RECORD record{};
    XClientStorage::RestoreGR(static_cast<unsigned>(online_game_id), &record);
    TakeRecordName(player->name, index == 0 ? record.player1 : record.player2);
    TakeRecordName(opponent->name, index == 0 ? record.player2 : record.player1);
}

bool XGameData::ReplayStoredHistory(XMemoryStream* stored)
{
    stored->Seek(0, SM_BEGIN);
    turn_history->Rewind();
    // The stored turns of the opponent came over the network.
    if (!turn_history->Restore(stored, true))
        return false;
    return turn_history->RedoAll(false);
}

// A new game takes the turn of the side that moved first.
bool XGameData::TakeIncomingTurn(bool newGame)
{
    XPacket packet;
    if (!XClientStorage::GetInPack(online_game_id, &packet) ||
        !(newGame || game_history->isWaitingForTurn(player->color)))
        return false;
    XMemoryStream turn;
    if (!packet.Pop(&turn))
        return false;
    turn.Seek(0, SM_BEGIN);
    if (!turn_history->Restore(&turn, true)) {
        XSmartLog::WriteError("Refused the received turn of online game %d; it stays in the cache",
                              online_game_id);
        return false;
    }
    turn_history->Rewind();
    game_phase = GPH_SHOW_MOVEMENT;
    turn_waiting = true;
    return true;
}

bool XGameData::HasFinishedOwnTurn() const
{
    const XBasicCmd* last = game_history->GetPreviousCommand();
    if (!last) {
        QV_assert_failed("next != hlist.begin()", __FILE__, __LINE__);
        return false;
    }
    return last->GetType() == CMD_END_TURN &&
           static_cast<const XEndTurnCmd*>(last)->color == player->color;
}

} // namespace Windows
