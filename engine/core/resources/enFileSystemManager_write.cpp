// The pack writer: empty packs and appended resources.
#include "engine/core/resources/enFileSystemManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Shared/WindowsCompat/WinFiles.h"
#include "engine/core/resources/enFileSystemManager_io.h"

namespace Windows {

using namespace pack_io;

namespace {

const int E_FAIL_CODE = (int)0x80004005;

// The on-disk layout is written field by field: id, offset and size little-endian at bytes 0, 4
// and 8, then the 48 name bytes from 12, which ends the record at byte 60, RECORD_SIZE.
void encodeRecord(unsigned char* raw, const DAT_RECORD& r)
{
    putLE32(raw, r.id);
    putLE32(raw + 4, r.offset);
    putLE32(raw + 8, r.size);
    std::memcpy(raw + 12, r.name, enFileSystemManager::NAME_SIZE);
}

} // namespace

int enFileSystemManager::CreateFileA(const char* path)
{
    if (!path || _access(path, 0) == 0)
        return E_FAIL_CODE;
    // O_EXCL makes the open fail if a file has appeared since the _access test.
    const int fd = _open(path, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0)
        return E_FAIL_CODE;
    std::vector<unsigned char> pack(size_t(HEADER_SIZE), 0);
    std::memcpy(pack.data(), DAT_MARKER, 4);
    DAT_RECORD free{FREE_ID, 0, 0, {}};
    // A zeroed record has id 0, not FREE_ID, so each of the 4096 needs the mark or appendToPack
    // would find no room.
    for (int i = 0; i < RECORDS; ++i)
        encodeRecord(pack.data() + 4 + size_t(i) * RECORD_SIZE, free);
    const bool ok = writeAt(fd, pack.data(), pack.size(), 0);
    close(fd);
    return ok ? 0 : E_FAIL_CODE;
}

int enFileSystemManager::AddResource(unsigned long id, const char* path)
{
    if (!path || std::strlen(path) >= size_t(NAME_SIZE))
        return E_FAIL_CODE;
    const int fd = _open(path, O_RDONLY);
    if (fd < 0)
        return E_FAIL_CODE;
    const long length = _filelength(fd);
    std::vector<unsigned char> bytes(length > 0 ? size_t(length) : 0);
    // An empty file passes: readAt has nothing to fetch, and a record of size 0 is filed.
    const bool read = length >= 0 && readAt(fd, bytes.data(), bytes.size(), 0);
    close(fd);
    if (!read)
        return E_FAIL_CODE;
    for (int slot = 0; slot < nSlotsUsed; ++slot) {
        if (slots[slot] < 0)
            continue;
        // Only 1, a full directory, moves on to the next pack; a failed read, open or write ends
        // the search.
        const int result = appendToPack(slot, id, path, bytes.data(), uint32_t(bytes.size()));
        if (result != 1)
            return result == 0 ? 0 : E_FAIL_CODE;
    }
    return E_FAIL_CODE;
}

// 0 when the resource went into this slot's pack, 1 when the pack has no
// free record, -1 when writing failed.
int enFileSystemManager::appendToPack(int slot, unsigned long id, const char* name,
                                      const unsigned char* bytes, uint32_t size)
{
    std::vector<unsigned char> directory(size_t(RECORDS) * RECORD_SIZE);
    if (!readAt(slots[slot], directory.data(), directory.size(), 4))
        return -1;
    int index = 0;
    while (index < RECORDS && getLE32(directory.data() + size_t(index) * RECORD_SIZE) != FREE_ID)
        ++index;
    if (index == RECORDS)
        return 1;

    // The open pack is read-only; write through a descriptor of our own.
    const int fd = _open(slotPaths[slot].c_str(), O_WRONLY);
    if (fd < 0)
        return -1;
    // The bytes go to the pack's end before the record is written, so if they fail the record is
    // still free. The first resource of an empty pack lands at offset 245764 (4 + 4096 * 60), and
    // the pack must stay below 2 GiB.
    const off_t end = lseek(fd, 0, SEEK_END);
    bool ok = end >= 0 && (long long)end + size < 0x80000000LL && writeAt(fd, bytes, size, end);
    DAT_RECORD r{uint32_t(id), uint32_t(end), size, {}};
    std::strncpy(r.name, name, NAME_SIZE - 1);
    unsigned char raw[RECORD_SIZE];
    encodeRecord(raw, r);
    ok = ok && writeAt(fd, raw, sizeof raw, 4 + off_t(index) * RECORD_SIZE);
    ok = close(fd) == 0 && ok;
    if (!ok)
        return -1;
    // Filed with the slot's read descriptor, which stays open; fd is already closed.
    AddRecord(&r, slots[slot]);
    return 0;
}

} // namespace Windows
