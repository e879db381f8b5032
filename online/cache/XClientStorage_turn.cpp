// Ending a turn in the cache as one step. The new history and the outgoing
// turn are written to "history.bin.new" and "packet.out.new" (in that
// order of creation: the turn first), then:
//   1. "packet.out.new" is renamed to "packet.out": the commit point;
//   2. "packet.in" is removed when the opponent's turn is in the new
//      history; a turn the commit did not store stays for later;
//   3. "history.bin.new" is renamed to "history.bin".
// So a "packet.out.new" on disk means an unfinished commit, to be undone
// (the new history first, so that a history without its turn file is never
// left behind); a "history.bin.new" alone means a commit past step 1, to be
// finished.
#include "online/cache/XClientStorage.h"

#include "include/stream.h"
#include "online/cache/XClientStorage_files.h"

namespace Windows {

using namespace ClientFiles;

namespace {

const char* const NEW_HISTORY = "history.bin.new";
const char* const NEW_OUT_PACK = "packet.out.new";

long long sizeOf(XStream* s)
{
    return s ? s->Size() : 0;
}

int append(XStream* from, XStream* to)
{
    return !from || from->Size() == 0 || from->CopyTo(to) ? 1 : 0;
}

} // namespace

void XClientStorage::UndoTurn(int id)
{
    RemoveFile(GamePath(id, NEW_HISTORY));
    RemoveFile(GamePath(id, NEW_OUT_PACK));
}

void XClientStorage::FinishTurn(int id, bool tookReceived)
{
    const std::string in = GamePath(id, IN_PACK);
    // Kept pending while the shown turn is still waiting, or it would be
    // shown and stored again. A turn the commit did not store stays.
    if (tookReceived && IsFile(in) && !RemoveFile(in))
        return;
    RenameFile(GamePath(id, NEW_HISTORY), GamePath(id, HISTORY));
}

// Whether the new history holds more than the old one and the own turn:
// then the commit stored the received turn too.
bool XClientStorage::TookReceived(int id)
{
    const long long old = SizeOf(GamePath(id, HISTORY));
    const long long own = SizeOf(GamePath(id, OUT_PACK));
    return SizeOf(GamePath(id, NEW_HISTORY)) > (old < 0 ? 0 : old) + (own < 0 ? 0 : own);
}

void XClientStorage::RecoverTurn(int id)
{
    if (IsFile(GamePath(id, NEW_OUT_PACK)))
        UndoTurn(id);
    else if (IsFile(GamePath(id, NEW_HISTORY)))
        FinishTurn(id, TookReceived(id));
}

int XClientStorage::CommitTurn(int id, XStream* received, XStream* turn)
{
    RecoverTurn(id);
    const std::string history = GamePath(id, HISTORY);
    const std::string outPack = GamePath(id, OUT_PACK);
    const long long old = SizeOf(history) < 0 ? 0 : SizeOf(history);
    if (!turn || outPack.empty() || IsFile(outPack) ||
        old + sizeOf(received) + sizeOf(turn) > MAX_FILE_SIZE)
        return 0;
    const int written =
        WriteTemp(GamePath(id, NEW_OUT_PACK), [turn](XStream* s) { return append(turn, s); }) &&
        WriteTemp(GamePath(id, NEW_HISTORY), [&](XStream* s) {
            return (!IsFile(history) || ReadWhole(history, s, MAX_FILE_SIZE) >= 0) &&
                   append(received, s) && append(turn, s);
        });
    if (!written || !RenameFile(GamePath(id, NEW_OUT_PACK), outPack)) {
        UndoTurn(id);
        return 0;
    }
    FinishTurn(id, received != nullptr);
    return 1;
}

} // namespace Windows
