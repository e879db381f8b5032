// The player's files of the cache: the lists of games, challenges, messages
// and players, the players list's time stamp, the server clock difference
// and the player's standing.
#include "online/cache/XClientStorage.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "Shared/WindowsCompat/WinFiles.h"
#include "include/stream.h"
#include "online/cache/XClientStorage_files.h"

namespace Windows {

using namespace ClientFiles;

namespace {

const long SECONDS_PER_DAY = 86400;

template <typename R>
int storeList(const char* file, const std::list<R>* list)
{
    if (!list)
        return 0;
    return WriteReplacing(NetPath(file), [list](XStream* s) {
        for (const R& r : *list) {
            // The first failure ends the write and WriteTemp discards the part file. An empty list
            // is valid: it leaves an empty file, which reads back as an empty list.
            if (!StoreRecord(s, r))
                return 0;
        }
        return 1;
    });
}

// Reads the file's whole records; a part record at the end is dropped, or
// with wholeOnly makes the read fail with an empty list.
template <typename R>
int restoreList(const char* file, std::list<R>* list, bool wholeOnly)
{
    const std::string path = NetPath(file);
    XFileStream stream;
    if (!list || !IsFile(path) || !stream.Open(path.c_str(), XFS_READ))
        return 0;
    const int size = stream.Size();
    if (size < 0 || size > XClientStorage::MAX_FILE_SIZE)
        return 0;
    // Cleared only once the file is open and its size accepted; the failures above leave the
    // caller's list alone.
    list->clear();
    if (wholeOnly && size % R::STORED_SIZE != 0)
        return 0;
    // The division drops a part record. If STORED_SIZE were 100, a file of 250 bytes would give
    // two records, or with wholeOnly none and a result of 0.
    for (int i = 0; i < size / R::STORED_SIZE; ++i) {
        R r;
        // A record that fails to read ends the loop, but those before it are kept and the result
        // is still 1.
        if (!RestoreRecord(&stream, r))
            break;
        list->push_back(r);
    }
    return 1;
}

int writeInt(const char* file, long value)
{
    // The file holds 32 bits while long may have 64, so values are clamped, not wrapped:
    // 3000000000 is stored as 2147483647.
    const int32_t v = static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
    return WriteReplacing(NetPath(file), [v](XStream* s) { return WriteLE32(s, v); });
}

int readInt(const char* file, long& value)
{
    const std::string path = NetPath(file);
    XFileStream stream;
    int32_t v = 0;
    // The value is assigned only after a full read, so callers may preset a default and keep it on
    // failure.
    if (!IsFile(path) || !stream.Open(path.c_str(), XFS_READ) || !ReadLE32(&stream, v))
        return 0;
    value = v;
    return 1;
}

// The whole number a game folder's name stands for; 0 for other names.
int folderId(const char* name)
{
    // "000000042" gives 42, and names such as "." or "save" give 0. The test against INT_MAX
    // before each multiplication keeps id far below the limit of long long however long the name
    // is. "2147483648" passes the loop but is one above INT_MAX, so the last line turns it into 0.
    long long id = 0;
    for (const char* p = name; *p; ++p) {
        if (*p < '0' || *p > '9' || id > INT_MAX)
            return 0;
        id = id * 10 + (*p - '0');
    }
    return id <= INT_MAX ? static_cast<int>(id) : 0;
}

} // namespace

int XClientStorage::GetAvailGames(std::list<int>* ids, GAME_STATUS, bool)
{
    const std::string pattern = NetPath("*");
    // A null list or a missing root is a failure, whereas a search that finds nothing answers 1
    // with no ids added.
    if (!ids || pattern.empty())
        return 0;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 1;
    do {
        const int id = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? folderId(entry.cFileName) : 0;
        // Ids are appended to what the list already holds. A folder without a readable record is
        // left out, and 0 is skipped because folderId uses it for names that are not numbers.
        if (id > 0 && isGameExist(id))
            ids->push_back(id);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return 1;
}

int XClientStorage::StoreGamesList(const std::list<GAME_RECORD>* list) { return storeList("gml.bin", list); }
// The games, challenges and messages accept a part record at the end and keep the whole ones
// before it; the players list below does not.
int XClientStorage::RestoreGamesList(std::list<GAME_RECORD>* list) { return restoreList("gml.bin", list, false); }
int XClientStorage::StoreChallengeList(const std::list<CHALLENGE_RECORD>* list) { return storeList("chl.bin", list); }
int XClientStorage::RestoreChallengeList(std::list<CHALLENGE_RECORD>* list) { return restoreList("chl.bin", list, false); }
int XClientStorage::StoreMessageList(const std::list<MESSAGEX_RECORD>* list) { return storeList("msgl.bin", list); }
int XClientStorage::RestoreMessageList(std::list<MESSAGEX_RECORD>* list) { return restoreList("msgl.bin", list, false); }

int XClientStorage::StorePlayersList(const std::list<PLAYER5_RECORD>* list)
{
    UpdateLastRefreshTime();
    // The result is that of the list alone; a stamp that cannot be written does not stop the list
    // from being stored.
    return storeList("pll.bin", list);
}

int XClientStorage::RestorePlayersList(std::list<PLAYER5_RECORD>* list)
{
    return restoreList("pll.bin", list, true);
}

int XClientStorage::GetPlayerInfo(const char* name, PLAYER5_RECORD* out)
{
    std::list<PLAYER5_RECORD> players;
    // The whole file is read again on each call, so a caller looking up many names does better to
    // restore the list once.
    if (!name || !out || !RestorePlayersList(&players))
        return 0;
    for (const PLAYER5_RECORD& p : players) {
        // The comparison is exact, including case; out is left untouched when no name matches.
        if (std::strcmp(p.name, name) == 0) {
            *out = p;
            return 1;
        }
    }
    return 0;
}

int XClientStorage::UpdateLastRefreshTime()
{
    return writeInt("pllt.bin", static_cast<long>(std::time(nullptr)));
}

bool XClientStorage::IsShouldUpdatePlayerList()
{
    long stamp = 0;
    // The division drops part days: 604799 seconds give 6 and the list still serves, 604800 give 7
    // and it is due. A stamp ahead of the clock gives 0 or less, so it asks for no update.
    return !readInt("pllt.bin", stamp) || (static_cast<long>(std::time(nullptr)) - stamp) / SECONDS_PER_DAY > 6;
}

int XClientStorage::GetLastPlayerListUpdate()
{
    long stamp = 0;
    if (!readInt("pllt.bin", stamp))
        return 0;
    // Part days are dropped, so 0 can mean a fresh stamp as well as a missing one.
    return static_cast<int>((static_cast<long>(std::time(nullptr)) - stamp) / SECONDS_PER_DAY);
}

int XClientStorage::SetServerTime(long* serverTime)
{
    if (!serverTime)
        return 0;
    // A wild server time is bounded first, so the difference cannot
    // overflow; writeInt then clamps it to the stored 32 bits.
    const long long bound = 1LL << 40;
    const long long server = std::clamp<long long>(*serverTime, -bound, bound);
    // With the local clock at 1000 and the server at 940, 60 is stored; subtracting it from the
    // local clock gives the server's time again.
    return writeInt("time.bin", static_cast<long>(static_cast<long long>(std::time(nullptr)) - server));
}

int XClientStorage::GetServerTime(long* offset)
{
    long stored = 0;
    if (!readInt("time.bin", stored))
        stored = 0;
    // Offset may be null, in which case nothing is handed back and the answer is still 1.
    if (offset)
        *offset = stored;
    return 1;
}

int XClientStorage::StorePlayeInfo(PLAYER6_INFO* info)
{
    if (!info)
        return 0;
    return WriteReplacing(NetPath("pi.bin"), [info](XStream* s) { return StoreRecord(s, *info); });
}

int XClientStorage::RestorePlayeInfo(PLAYER6_INFO* info)
{
    if (!info)
        return 0;
    // Zeroing before the file is tried covers every way the read can fail, because RestoreRecord
    // changes the target only on success.
    std::memset(info, 0, sizeof *info);
    const std::string path = NetPath("pi.bin");
    XFileStream stream;
    return IsFile(path) && stream.Open(path.c_str(), XFS_READ) && RestoreRecord(&stream, *info) ? 1 : 0;
}

} // namespace Windows
