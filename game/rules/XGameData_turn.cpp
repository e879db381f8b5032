// Handing a finished turn to the other side. Local games share one memory
// stream between the two sides; against the computer the computer's whole
// turn runs inside the human side's SendTurn. Online games commit the turn
// to the local cache, from where the lobby uploads it.

#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XRulesDisplay.h"
#include "include/XSmartLog.h"
#include "include/stream.h"
#include "include/xpacket.h"
#include "online/cache/XClientStorage.h"

namespace Windows {

namespace {

bool IsLocal(const XGameData& gd)
{
    return (gd.game_type & GT_LOCAL_MASK) != 0;
}

bool IsHotSeat(const XGameData& gd)
{
    return (gd.game_type & GT_HOT_SEAT) != 0;
}

// Any side's destruction frees the shared stream; a side still in play
// makes a new, empty one.
XMemoryStream& TurnBuffer()
{
    if (!XGameData::pBuffer)
        XGameData::pBuffer = new XMemoryStream();
    return *XGameData::pBuffer;
}

// A received turn must read back in the checked mode in which the cached
// history is read when the game is opened; a turn that does not would make
// the whole cached game unreadable.
bool IsSoundReceivedTurn(XMemoryStream& turn)
{
    if (turn.Seek(0, SM_BEGIN) != 0)
        return false;
    // No game data: dropping the commands read touches no model.
    XHistory check(nullptr);
    return check.Restore(&turn, true) != 0;
}

// The opponent's turn in "packet.in", into `received` when this side has
// just been shown it. False, logged, when a waiting turn fails the check:
// it then stays in the cache.
bool TakeReceivedTurn(const XGameData& gd, XMemoryStream& received, bool& shown)
{
    shown = false;
    const int id = gd.online_game_id;
    if (!XClientStorage::GetInPack(id, nullptr))
        return true;
    XPacket packet;
    if (!XClientStorage::GetInPack(id, &packet) || !packet.Pop(&received) ||
        !IsSoundReceivedTurn(received)) {
        XSmartLog::WriteError("Refused the received turn of online game %d; it stays in the cache",
                              id);
        return false;
    }
    shown = gd.turn_waiting;
    return true;
}

// Appends the shown opponent's turn and this turn to the cached history and
// leaves this turn for upload, all in one step; the turn history keeps the
// commands.
int SendOnlineTurn(XGameData& gd)
{
    const int id = gd.online_game_id;
    // A turn still waiting for upload: nothing is touched.
    if (XClientStorage::GetOutPack(id, nullptr))
        return 0;
    XMemoryStream received;
    bool shown = false;
    if (!TakeReceivedTurn(gd, received, shown))
        return 0;
    XMemoryStream turn;
    if (!gd.turn_history->Store(&turn) ||
        !XClientStorage::CommitTurn(id, shown ? &received : nullptr, &turn))
        return 0;
    // The shown turn is in the cached history now.
    gd.turn_waiting = false;
    return 1;
}

} // namespace

int XGameData::SendTurn()
{
    if (!IsLocal(*this))
        return SendOnlineTurn(*this);
    XMemoryStream& buffer = TurnBuffer();
    if (IsHotSeat(*this)) {
        // Every turn goes over at once: a turn held back would leave the
        // other side playing on a model that lacks it.
        buffer.Clear();
        turn_history->Store(&buffer);
        MoveTurnToGameHistory();
        return 1;
    }
    const bool computer = player->GetType() == PT_AI;
    XRulesDisplay* screen = XRulesDisplay::theDisplay;
    if (!computer && !(screen && screen->HasComputerPlayer())) {
        XSmartLog::WriteError("No computer player to hand the turn to");
        return 0;
    }
    buffer.Clear();
    turn_history->Store(&buffer);
    MoveTurnToGameHistory();
    if (computer) {
        bTurnMade = true;
        return 1;
    }
    bTurnMade = false;
    // The computer reads this turn, plays its own and hands it back here.
    screen->PlayComputerTurn();
    return 1;
}

int XGameData::ReciveTurn()
{
    if (!IsLocal(*this))
        return 0;
    const bool waitsForComputer = !IsHotSeat(*this) && player->GetType() != PT_AI;
    if (waitsForComputer && !bTurnMade)
        return 0;
    if (waitsForComputer)
        bTurnMade = false;
    XMemoryStream& buffer = TurnBuffer();
    buffer.Seek(0, SM_BEGIN);
    const int read = turn_history->Restore(&buffer);
    turn_history->Rewind();
    return read ? 1 : 0;
}

int XGameData::EndTurn()
{
    return 1;
}

} // namespace Windows
