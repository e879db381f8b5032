/*
 * Finds resources by name, first as loose files in a folder and then in pack files opened
 * beforehand. The constructor opens the packs matching a pattern, one slot each, and
 * OpenResourceFile reads a pack's directory and hands it to enterRecords, which fills a hash table
 * of chained entries. Each entry keeps its pack's descriptor, and FindResourceA reads the bytes
 * through it on demand, so the descriptors in the slots must stay open while entries use them. New
 * entries go to the front of their chain, so the latest one added under a name is found first.
 */
#include "engine/core/resources/enFileSystemManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Shared/Elements/StringFuncs.h"
#include "Shared/WindowsCompat/WinFiles.h"
#include "include/XSmartLog.h"
#include "include/stream.h"
#include "Shared/Elements/vHelpers.h"
#include "engine/core/resources/enFileSystemManager_io.h"

namespace Windows {

const char* const DAT_MARKER = "XDAT";

using namespace pack_io;

namespace {

const int E_FAIL_CODE = (int)0x80004005;

// Everything before and including the last backslash; empty without one.
std::string upToLastBackslash(const std::string& s)
{
    const size_t cut = s.rfind('\\');
    // Keeping the backslash lets a file name be appended directly: "data\*.dat" gives "data\".
    return cut == std::string::npos ? std::string() : s.substr(0, cut + 1);
}

// A record's name is usable when it ends within its field and is not empty.
bool nameIsTerminated(const char* name)
{
    // Later string calls on the name rely on this terminator to stay inside the field.
    return name[0] != '\0' && std::memchr(name, '\0', enFileSystemManager::NAME_SIZE) != nullptr;
}

} // namespace

enFileSystemManager::enFileSystemManager(const char* pattern)
{
    // Zero is a valid descriptor, so -1 marks a slot with no open file.
    std::fill(std::begin(slots), std::end(slots), -1);
    const std::string pat = pattern ? pattern : "";
    folder = upToLastBackslash(pat);

    char full[MAX_PATH];
    char* filePart = nullptr;
    const DWORD n = GetFullPathNameA(pat.c_str(), sizeof full, full, &filePart);
    // The search returns bare file names, so they need this prefix. A result of 0 means failure
    // and one of at least the buffer size means the path did not fit; both fall back to the folder
    // as given.
    const std::string prefix = (n > 0 && n < sizeof full) ? upToLastBackslash(full) : folder;

    std::vector<std::string> paths;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pat.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                paths.push_back(prefix + found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // Sorting makes precedence independent of the order the file system lists files in: if a.dat
    // and b.dat share a name, b.dat is entered later and wins.
    std::sort(paths.begin(), paths.end(),
              [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    for (const std::string& path : paths) {
        if (nSlotsUsed >= SLOTS)
            break;
        OpenResourceFile(path.c_str(), nSlotsUsed, false);
        // The slot is used up even when the pack could not be opened; it then stays at -1.
        ++nSlotsUsed;
    }
}

enFileSystemManager::~enFileSystemManager()
{
    for (Entry*& head : buckets) {
        while (head) {
            // The link must be read before the entry holding it is deleted.
            Entry* next = head->next;
            delete head;
            head = next;
        }
    }
    for (int i = 0; i < nSlotsUsed; ++i)
        if (slots[i] >= 0)
            close(slots[i]);
}

int enFileSystemManager::bucketOf(const char* name) const
{
    // The mask works as a remainder only while BUCKETS is a power of two.
    return int(vGetHash(name) & (BUCKETS - 1));
}

enFileSystemManager::Entry* enFileSystemManager::findEntry(const char* name) const
{
    if (!name)
        return nullptr;
    for (Entry* e = buckets[bucketOf(name)]; e; e = e->next)
        if (stricmp(e->record.name, name) == 0)
            return e;
    return nullptr;
}

DAT_RECORD* enFileSystemManager::Find(const char* name)
{
    Entry* e = findEntry(name);
    // The record still belongs to the manager, so the caller must not free it.
    return e ? &e->record : nullptr;
}

int enFileSystemManager::AddRecord(const DAT_RECORD* record, int fd)
{
    Entry* e = new Entry{*record, fd, nullptr};
    // Terminated before hashing, since a caller's record may fill the whole field.
    e->record.name[NAME_SIZE - 1] = '\0';
    Entry*& head = buckets[bucketOf(e->record.name)];
    e->next = head;
    head = e;
    return 0;
}

bool enFileSystemManager::readDirectory(int fd, unsigned char* directory) const
{
    char magic[4];
    // The directory is a table of fixed size directly after the four marker bytes, and is read
    // only if the marker matches.
    return readAt(fd, magic, 4, 0) && std::memcmp(magic, DAT_MARKER, 4) == 0 &&
           readAt(fd, directory, size_t(RECORDS) * RECORD_SIZE, 4);
}

int enFileSystemManager::OpenResourceFile(const char* path, int slot, bool override)
{
    if (!path || slot < 0 || slot >= SLOTS)
        return 0;
    if (slots[slot] >= 0)
        close(slots[slot]);
    slots[slot] = -1;
    slotPaths[slot] = path;
    const int fd = _open(path, O_RDONLY);
    if (fd < 0)
        return 0;
    struct stat st;
    std::vector<unsigned char> directory(size_t(RECORDS) * RECORD_SIZE);
    // The descriptor enters the slot only after the directory was read; on failure it is closed
    // here and the slot remains -1.
    if (fstat(fd, &st) != 0 || !readDirectory(fd, directory.data())) {
        close(fd);
        return 0;
    }
    slots[slot] = fd;
    enterRecords(directory.data(), fd, (long long)st.st_size, override, path);
    return 1;
}

void enFileSystemManager::enterRecords(const unsigned char* directory, int fd, long long fileSize,
                                       bool override, const std::string& path)
{
    int damaged = 0;
    for (int i = 0; i < RECORDS; ++i) {
        const unsigned char* raw = directory + size_t(i) * RECORD_SIZE;
        DAT_RECORD r;
        r.id = getLE32(raw);
        r.offset = getLE32(raw + 4);
        r.size = getLE32(raw + 8);
        std::memcpy(r.name, raw + 12, NAME_SIZE);
        // Free records are passed over before the checks, so they don't count as damaged.
        if (r.id == FREE_ID)
            continue;
        // A record must name itself within its field and point inside the pack.
        if (!nameIsTerminated(r.name) || r.offset >= 0x80000000u ||
            (long long)r.offset + r.size > fileSize) {
            // The end of the data is summed in 64 bits, because offset 16 plus size 0xFFFFFFF8
            // would wrap to 8 in 32 bits and pass.
            ++damaged;
            continue;
        }
        strlwr(r.name);
        // An override replaces the entry in place, descriptor included, since the new offset is
        // only meaningful in the new file. Names not yet known are added as usual.
        Entry* existing = override ? findEntry(r.name) : nullptr;
        if (existing) {
            existing->record = r;
            existing->fd = fd;
        } else {
            AddRecord(&r, fd);
        }
    }
    if (damaged)
        XSmartLog::WriteWarning("Pack %s: %d damaged records skipped", path.c_str(), damaged);
}

int enFileSystemManager::OpenOverridesFile(const char* path)
{
    if (nSlotsUsed >= SLOTS)
        return 0;
    const int result = OpenResourceFile(path, nSlotsUsed, true);
    ++nSlotsUsed;
    return result;
}

bool enFileSystemManager::IsSafeName(const char* name)
{
    if (!name || !*name || name[0] == '/' || name[0] == '\\')
        return false;
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            // Only a whole component of two dots is refused: "a/../b" fails, "a..b" passes. The
            // end of the string is tested afterwards, so a trailing ".." is caught too.
            if (p - part == 2 && part[0] == '.' && part[1] == '.')
                return false;
            if (*p == '\0')
                return true;
            part = p + 1;
        }
    }
}

int enFileSystemManager::FindResourceA(const char* name, void** data, unsigned long* size)
{
    if (!data || !size)
        return E_FAIL_CODE;
    *data = nullptr;
    *size = 0;
    // The joined path and its terminator must fit in MAX_PATH characters.
    if (!IsSafeName(name) || folder.size() + std::strlen(name) >= MAX_PATH)
        return E_FAIL_CODE;

    XFileStream loose;
    // A loose file hides a packed one of the same name. Once it opens, a read error fails the call
    // without trying the packs.
    if (loose.Open((folder + name).c_str(), XFS_READ)) {
        const int length = loose.Size();
        if (length < 0)
            return E_FAIL_CODE;
        // Freed on an early return, otherwise released to the caller, who must use delete[]. An
        // empty file yields a non-null pointer with size 0.
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[size_t(length)]);
        if (length > 0 && !loose.Read(bytes.get(), length))
            return E_FAIL_CODE;
        *size = (unsigned long)length;
        *data = bytes.release();
        return 0;
    }

    const Entry* e = findEntry(name);
    if (!e)
        return E_FAIL_CODE;
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[e->record.size]);
    if (e->record.size > 0 && !readAt(e->fd, bytes.get(), e->record.size, off_t(e->record.offset)))
        return E_FAIL_CODE;
    *size = e->record.size;
    *data = bytes.release();
    return 0;
}

// The result is 0 in every case, so callers must look at the count. The array is the caller's to
// delete[], but the records it points to stay with the manager.
int enFileSystemManager::GetAllID(DAT_RECORD*** records, unsigned long* count)
{
    if (!records || !count)
        return 0;
    unsigned long n = 0;
    for (const Entry* head : buckets)
        for (const Entry* e = head; e; e = e->next)
            ++n;
    *count = n;
    *records = nullptr;
    if (n == 0)
        return 0;
    *records = new DAT_RECORD*[n];
    // Filling from the back reverses the newest-first chains: entries c, b, a of one bucket come
    // out as a, b, c.
    unsigned long at = n;
    for (Entry* head : buckets)
        for (Entry* e = head; e; e = e->next)
            (*records)[--at] = &e->record;
    return 0;
}

} // namespace Windows
