// A history as a stream of command records. Saved games, replays, the turn
// hand-over and the online turns all use this form.

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCommands.h"
#include "game/rules/XHistory.h"
#include "include/XSmartLog.h"
#include "include/stream.h"

namespace Windows {

namespace {

// What a player issues in play; an online turn may hold nothing else. The
// scenario's own records (set-ups, money, capital colours) come only from
// its opening history.
bool IsPlayersCommand(int type)
{
    switch (type) {
    case CMD_MOVE:
    case CMD_FIRE:
    case CMD_SETUP:
    case CMD_BOMB:
    case CMD_TRANSFER:
    case CMD_LOAD:
    case CMD_UNLOAD:
    case CMD_RELOAD:
    case CMD_DISCLOSE:
    case CMD_SETUP_GUERILLA:
    case CMD_END_PHASE:
    case CMD_END_TURN:
    case CMD_MESSAGE2:
        return true;
    default:
        return false;
    }
}

// Reads one record's payload into payload; 0 with the error logged when the
// length is bad or the bytes are missing.
bool ReadPayload(XStream* stream, XMemoryStream& payload)
{
    int32_t length = 0;
    if (!ReadLE32(stream, length)) {
        XSmartLog::WriteError("COMMAND READ FAILED: NO SIZE!");
        return false;
    }
    if (length < 0 || length > XBasicCmd::MAX_PAYLOAD) {
        XSmartLog::WriteError("COMMAND READ FAILED: SIZE TOO LARGE!");
        return false;
    }
    char buffer[XBasicCmd::MAX_PAYLOAD];
    if (length > 0 && !stream->Read(buffer, length)) {
        XSmartLog::WriteError("COMMAND READ FAILED: RECORD CUT SHORT!");
        return false;
    }
    payload.Clear();
    if (!payload.Write(buffer, length) || payload.Seek(0, SM_BEGIN) != 0) {
        XSmartLog::WriteError("COMMAND READ FAILED: NO MEMORY!");
        return false;
    }
    return true;
}

void DeleteAll(myList<XBasicCmd*>& commands)
{
    for (XBasicCmd* cmd : commands)
        delete cmd;
    commands.clear();
}

} // namespace

int XHistory::Store(XStream* stream)
{
    // Undone commands after the cursor are not part of the game shown.
    int result = 1;
    for (const_iterator it = hlist.begin(); it != const_iterator(next); ++it) {
        const XBasicCmd* cmd = *it;
        if (!cmd->Store(stream)) {
            XSmartLog::WriteError("Storing history failed at a command No. %d", cmd->nType);
            result = 0;
        }
    }
    return result;
}

int XHistory::Restore(XStream* stream, bool fromOutside)
{
    return Restore(stream, fromOutside ? Source::Turn : Source::Local);
}

int XHistory::RestoreGame(XStream* stream)
{
    return Restore(stream, Source::Game);
}

int XHistory::Restore(XStream* stream, Source source)
{
    const Changing changing(this);
    if (!stream) {
        QV_ASSERT(stream);
        XSmartLog::WriteError("Restoring history failed. No history");
        return 0;
    }
    // Commands join the history only when the whole stream has read well;
    // until then they have no game data, so dropping them touches nothing.
    myList<XBasicCmd*> read;
    size_t openingLength = 0;
    if (!ReadRecords(stream, source, read, openingLength)) {
        DeleteAll(read);
        return 0;
    }
    size_t n = 0;
    for (XBasicCmd* cmd : read) {
        cmd->pGameData = pGameData;
        cmd->bUntrusted = source != Source::Local && n++ >= openingLength;
    }
    // A cursor at the end stays at the end.
    hlist.splice(hlist.end(), read);
    return 1;
}

int XHistory::ReadRecords(XStream* stream, Source source, myList<XBasicCmd*>& read,
                          size_t& openingLength)
{
    XMemoryStream payload;
    bool opening = source == Source::Game;
    for (;;) {
        int32_t type = 0;
        int32_t version = 0;
        if (!ReadLE32(stream, type))
            return 1;   // the stream has ended
        if (!ReadLE32(stream, version)) {
            XSmartLog::WriteError("COMMAND READ FAILED: RECORD CUT SHORT!");
            return 0;
        }
        XBasicCmd* cmd = CreateCommand(type);
        const bool players = cmd && IsPlayersCommand(cmd->nType);
        // A scenario's opening ends before the first end of a phase or turn.
        opening = opening && type != CMD_END_PHASE && type != CMD_END_TURN;
        if (source != Source::Local && !players && !opening) {
            XSmartLog::WriteError("History refused a command No. %d of a received turn", type);
            delete cmd;
            return 0;
        }
        if (!cmd) {
            // The later commands were made on a position that had it.
            XSmartLog::WriteError("History Recieved unknown command No. %d", type);
            return 0;
        }
        if (!ReadPayload(stream, payload)) {
            delete cmd;
            return 0;
        }
        read.push_back(cmd);
        if (opening)
            openingLength = read.size();
        if (!cmd->Restore(&payload)) {
            XSmartLog::WriteError("COMMAND READ FAILED: BAD RECORD OF A COMMAND No. %d", type);
            return 0;
        }
    }
}

} // namespace Windows
