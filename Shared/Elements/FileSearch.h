#pragma once
// One search of a folder by a Windows-style pattern such as ".\maps\*.map":
// a folder path and a file mask with at most one '*'.

#include <dirent.h>
#include <string>

namespace Quorvel {

struct FileSearchResult {
    char name[260];
    int isFolder;
    // The entry's last write, from the epoch (0 when it cannot be read).
    long long writeSeconds;
    long writeNanoseconds;
};

class FileSearch {
public:
    FileSearch() = default;
    ~FileSearch();
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;

    // Opens the pattern's folder; throws std::exception when it cannot.
    void start(const char* pattern);
    // 1 with the next matching entry in r, 0 at the end; throws when the
    // folder cannot be read. Names longer than r->name are cut.
    int next(FileSearchResult* r);
    void close();

private:
    bool matches(const char* name) const;

    std::string m_folder;
    std::string m_prefix;
    std::string m_suffix;
    bool m_hasSuffix = false;
    DIR* m_dir = nullptr;
};

} // namespace Quorvel
