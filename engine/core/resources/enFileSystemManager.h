#pragma once
// Resource packs: "XDAT" files in the pack folder ("data\"), each a 4-byte
// magic, a directory of 4096 60-byte records and the resources' bytes. The
// manager reads every pack's directory into a hash table at start and
// fetches one resource at a time; a loose file in the pack folder wins over
// the packs, and the overrides pack's records replace same-named ones.
// Packs are opened read-only; the writer operations build packs for the
// pack tool and reopen the pack for writing only while they write.

#include <cstdint>
#include <string>

namespace Windows {

// The pack magic, "XDAT".
extern const char* const DAT_MARKER;

struct DAT_RECORD {
    uint32_t id;      // 0xFFFFFFFF marks a free record
    uint32_t offset;  // of the first byte, from the pack's start
    uint32_t size;
    char name[48];    // NUL-terminated within the field
};

class enFileSystemManager {
public:
    static const int BUCKETS = 2048;
    static const int SLOTS = 32;
    static const int RECORDS = 4096;
    static const int RECORD_SIZE = 60;
    static const int NAME_SIZE = 48;
    static const uint32_t FREE_ID = 0xFFFFFFFFu;
    // Magic and directory: the size of an empty pack.
    static const long HEADER_SIZE = 4 + RECORDS * RECORD_SIZE;

    // Opens every pack matching the Windows-style pattern (which must hold a
    // backslash, e.g. "data\*.dat") in ascending byte order of the paths.
    explicit enFileSystemManager(const char* pattern);
    virtual ~enFileSystemManager();
    enFileSystemManager(const enFileSystemManager&) = delete;
    enFileSystemManager& operator=(const enFileSystemManager&) = delete;

    // Opens one pack into the slot and enters its records (replacing
    // same-named entries in override mode). 1 on success, 0 when the pack
    // cannot be opened or lacks the magic; the slot then holds no file.
    int OpenResourceFile(const char* path, int slot, bool override);
    // The overrides pack, into the next slot, which counts as used either way.
    int OpenOverridesFile(const char* path);

    // The bytes of one resource, in a new array that the caller frees with
    // delete[] (as unsigned char*). 0 on success; 0x80004005 with *data null
    // and *size 0 when neither the pack folder nor a pack holds the name, or
    // when the name would leave the pack folder.
    int FindResourceA(const char* name, void** data, unsigned long* size);
    // The directory entry of a name (case-blind), or null.
    DAT_RECORD* Find(const char* name);
    // Enters a copy of the record for the pack descriptor; always 0.
    int AddRecord(const DAT_RECORD* record, int fd);

    // Writes an empty pack; 0x80004005 when a file exists at the path.
    int CreateFileA(const char* path);
    // Appends the file at the path to the first opened pack with a free
    // record, filed under the path as given (at most 47 characters).
    int AddResource(unsigned long id, const char* path);
    // Every entry, in a new array the caller frees with delete[]; null and 0
    // when there is none. Always 0.
    int GetAllID(DAT_RECORD*** records, unsigned long* count);

    // A name from data may be joined to a folder: not empty, not absolute,
    // and no ".." among its parts.
    static bool IsSafeName(const char* name);

private:
    struct Entry {
        DAT_RECORD record;
        int fd;
        Entry* next;
    };

    int bucketOf(const char* name) const;
    Entry* findEntry(const char* name) const;
    bool readDirectory(int fd, unsigned char* directory) const;
    void enterRecords(const unsigned char* directory, int fd, long long fileSize, bool override,
                      const std::string& path);
    int appendToPack(int slot, unsigned long id, const char* name, const unsigned char* bytes,
                     uint32_t size);

    Entry* buckets[BUCKETS] = {};
    int slots[SLOTS];
    std::string slotPaths[SLOTS];
    int nSlotsUsed = 0;
    std::string folder;
};

} // namespace Windows
