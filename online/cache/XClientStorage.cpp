// The game folders of the cache: record, country list, waiting turns and
// history.
#include "online/cache/XClientStorage.h"

#include "Shared/Elements/vHelpers.h"
#include "include/XSecureFile.h"
#include "include/stream.h"
#include "include/xpacket.h"
#include "online/cache/XClientStorage_files.h"

namespace Windows {

using namespace ClientFiles;

namespace {

// The whole content of from; an empty stream writes nothing.
int copyWhole(XStream* from, XStream* to)
{
    // Zero size is tested first, so an empty stream counts as success without CopyTo being asked.
    return from->Size() == 0 || from->CopyTo(to) ? 1 : 0;
}

} // namespace

void XClientStorage::SetRoot(const char* folder)
{
    // Root() hands out a reference to the one shared string, so the assignment takes effect for
    // every path built afterwards.
    std::string& root = Root();
    root = folder ? folder : "";
    // "./save/a/net" becomes "./save/a/net/". An empty root must stay empty: with a separator
    // added it would no longer read as "no root", and paths would start at the top of the file
    // system.
    if (!root.empty() && root.back() != '/' && root.back() != '\\')
        root += '/';
}

const std::string& XClientStorage::GetRoot()
{
    return Root();
}

int XClientStorage::CreateGame(int id)
{
    const std::string folder = GamePath(id, "");
    if (folder.empty())
        return 0;
    // The two folder helpers are read in opposite senses: 0 from vMkDir counts as done here,
    // nonzero from vRmDir in Destroy. IsFolder settles the case where vMkDir refuses because the
    // folder is already there.
    return vMkDir(folder.c_str()) == 0 || IsFolder(folder) ? 1 : 0;
}

int XClientStorage::isGameExist(int id)
{
    // The folder alone is not enough: after CreateGame a game still does not exist by this test
    // until StoreGR has written its record.
    GAME_RECORD record;
    return RestoreGR(static_cast<unsigned>(id), &record);
}

int XClientStorage::Destroy(int id)
{
    const std::string folder = GamePath(id, "");
    if (folder.empty())
        return 0;
    // What counts is that the folder is gone, so destroying a game that has no folder also answers
    // 1.
    return vRmDir(folder.c_str()) || !IsFolder(folder) ? 1 : 0;
}

int XClientStorage::StoreGR(unsigned id, GAME_RECORD* record)
{
    if (!record)
        return 0;
    return WriteReplacing(GamePath(static_cast<int>(id), "info.bin"),
                          [record](XStream* s) { return StoreRecord(s, *record); });
}

int XClientStorage::RestoreGR(unsigned id, GAME_RECORD* record)
{
    const std::string path = GamePath(static_cast<int>(id), "info.bin");
    XFileStream file;
    if (!record || !IsFile(path) || !file.Open(path.c_str(), XFS_READ))
        return 0;
    // The record is filled only after a full read, so on failure the caller's copy keeps its old
    // content.
    return RestoreRecord(&file, *record);
}

int XClientStorage::StoreCountryList(int id, void* data, int len)
{
    const std::string path = GamePath(id, "cl.bin");
    // The empty path is refused here because Encode takes the path directly, without the check
    // that WriteReplacing makes.
    if (path.empty() || len < 0 || len > MAX_FILE_SIZE || (len > 0 && !data))
        return 0;
    XMemoryStream bytes;
    // Writing leaves the stream's position after the data; the rewind lets Encode start at the
    // first byte.
    if (!bytes.Write(data, len) || bytes.Seek(0, SM_BEGIN) != 0)
        return 0;
    return XSecureFile::Encode(&bytes, path.c_str());
}

int XClientStorage::RestoreCountryList(int id, XStream* out)
{
    const std::string path = GamePath(id, "cl.bin");
    const long long size = SizeOf(path);
    // SizeOf answers -1 for a missing file and for an empty path, so the one test covers both.
    if (!out || size < 0 || size > MAX_FILE_SIZE)
        return 0;
    XMemoryStream bytes;
    // Decoding goes to memory first, so out receives nothing when the file cannot be decoded.
    if (!XSecureFile::Decode(&bytes, path.c_str()) || bytes.Seek(0, SM_BEGIN) != 0)
        return 0;
    return bytes.CopyTo(out) ? 1 : 0;
}

int XClientStorage::GetInPack(int id, XPacket* packet)
{
    // An interrupted commit may already have this turn in the new history but not have removed
    // "packet.in"; without recovery the turn would be shown and stored twice.
    RecoverTurn(id);
    const std::string path = GamePath(id, IN_PACK);
    if (!packet)
        return IsFile(path) ? 1 : 0;
    XFileStream file;
    if (!IsFile(path) || !file.Open(path.c_str(), XFS_READ))
        return 0;
    return packet->UnpackFromStream(&file);
}

int XClientStorage::PutInPack(int id, XPacket* packet)
{
    // Recovery comes before the IsFile test, as it may remove a turn that is already used up and
    // so make room for this one.
    RecoverTurn(id);
    const std::string path = GamePath(id, IN_PACK);
    if (!packet || IsFile(path))
        return 0;
    return WriteReplacing(path, [packet](XStream* s) { return packet->PackToStream(s); });
}

int XClientStorage::DelInPack(int id)
{
    RecoverTurn(id);
    return RemoveFile(GamePath(id, IN_PACK));
}

int XClientStorage::GetOutPack(int id, XStream* out)
{
    RecoverTurn(id);
    const std::string path = GamePath(id, OUT_PACK);
    if (!out)
        return IsFile(path) ? 1 : 0;
    // ReadWhole gives 0 for an empty file and -1 for an unreadable one; both become 0 here, while
    // the null query above answers 1 for an empty file.
    return ReadWhole(path, out, MAX_FILE_SIZE) > 0 ? 1 : 0;
}

int XClientStorage::PutOutPack(int id, XStream* in)
{
    RecoverTurn(id);
    const std::string path = GamePath(id, OUT_PACK);
    // The size limit matches the one ReadWhole applies, so a turn accepted here is not too large
    // for GetOutPack.
    if (!in || IsFile(path) || in->Size() > MAX_FILE_SIZE)
        return 0;
    return WriteReplacing(path, [in](XStream* s) { return copyWhole(in, s); });
}

int XClientStorage::DelOutPack(int id)
{
    RecoverTurn(id);
    return RemoveFile(GamePath(id, OUT_PACK));
}

int XClientStorage::StoreTurn(int id, XStream* turn)
{
    // This must precede the size and the read below, since finishing a commit replaces
    // "history.bin".
    RecoverTurn(id);
    const std::string path = GamePath(id, HISTORY);
    const long long old = SizeOf(path) < 0 ? 0 : SizeOf(path);
    if (!turn || old + turn->Size() > MAX_FILE_SIZE)
        return 0;
    // The old history and the turn go to a new file: a failure appends
    // nothing, not half a turn.
    return WriteReplacing(path, [&](XStream* s) {
        // ReadWhole answers -1 for a missing file too, so IsFile tells a new game, which starts
        // with an empty history, from a history that cannot be read, which must fail the write.
        return (!IsFile(path) || ReadWhole(path, s, MAX_FILE_SIZE) >= 0) && copyWhole(turn, s);
    });
}

int XClientStorage::RewriteHistory(int id, void* data, int len)
{
    RecoverTurn(id);
    if (len < 0 || len > MAX_FILE_SIZE || (len > 0 && !data))
        return 0;
    // A length of 0 leaves an empty file, which RestoreHistory reports as a new game; data may
    // then be null because Write is skipped.
    return WriteReplacing(GamePath(id, HISTORY),
                          [data, len](XStream* s) { return len == 0 || s->Write(data, len); });
}

int XClientStorage::RestoreHistory(int id, XStream* out)
{
    RecoverTurn(id);
    return out && ReadWhole(GamePath(id, HISTORY), out, MAX_FILE_SIZE) > 0 ? 1 : 0;
}

} // namespace Windows
