/*
 * Answers Windows-style file calls with POSIX ones. The calls that open, create or test a path
 * translate it with winToMacPathCW first, while GetFullPathNameA works on the text alone and does
 * not touch the disk. A search handle is a pointer to a heap FileSearch, made by FindFirstFileA,
 * advanced by FindNextFileA and freed by FindClose. Exceptions thrown while translating or
 * searching become the call's failure value.
 */
#include "Shared/WindowsCompat/WinFiles.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Shared/Elements/FileSearch.h"
#include "Shared/Elements/PathConv.h"

namespace Windows {

namespace {

const mode_t CREATE_MODE = 0744;

void fillFindData(WIN32_FIND_DATAA* data, const Quorvel::FileSearchResult& r)
{
    std::snprintf(data->cFileName, sizeof data->cFileName, "%s", r.name);
    data->dwFileAttributes = r.isFolder ? FILE_ATTRIBUTE_DIRECTORY : 0;
    // 100-nanosecond steps since 1601, as Windows counts them.
    const long long EPOCH_FROM_1601 = 11644473600LL;
    // A time of 0 or less leaves the field zero. For writeSeconds 1 the sum is 11644473601 s, or
    // 116444736010000000 ticks, stored as high 0x019DB1DE and low 0xD5D71680.
    if (r.writeSeconds > 0) {
        const unsigned long long ticks =
            static_cast<unsigned long long>(r.writeSeconds + EPOCH_FROM_1601) * 10000000ULL +
            static_cast<unsigned long long>(r.writeNanoseconds / 100);
        data->ftLastWriteTime.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFULL);
        data->ftLastWriteTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    }
}

// Turns null and INVALID_HANDLE_VALUE into no search; other values are used as live pointers, so a
// handle must not come back after FindClose.
Quorvel::FileSearch* searchOf(HANDLE h)
{
    if (!h || h == INVALID_HANDLE_VALUE)
        return nullptr;
    return static_cast<Quorvel::FileSearch*>(h);
}

// The Windows form of path (step 2 to 4 of GetFullPathNameA); fileStart
// receives the offset of the file part.
std::string windowsForm(const char* path, size_t& fileStart)
{
    if (!path)
        throw std::invalid_argument("GetFullPathNameA: no path");
    std::string copy(path);
    // A bare dot name is a folder: with the added separator "." ends as ".\" and not as ".\.",
    // which would make it a file name.
    if (copy == "." || copy == "..")
        copy += '\\';
    size_t sep = copy.find_last_of('\\');
    if (sep == std::string::npos)
        sep = copy.find_last_of('/');
    if (sep == std::string::npos) {
        copy.insert(0, ".\\");
        fileStart = 2;
    } else {
        fileStart = sep + 1;
    }
    // One character replaces one, so fileStart stays right: "maps/a.txt" has its separator at 4
    // and fileStart 5, before and after.
    for (char& c : copy) {
        if (c == '/')
            c = '\\';
    }
    return copy;
}

} // namespace

int _open(const char* path, int flags, ...)
{
    if (!path)
        return -1;
    try {
        std::string p(path);
        return ::open(winToMacPathCW(p), flags, CREATE_MODE);
    } catch (const std::exception&) {
        return -1;
    }
}

int mkdir(const char* path, ...)
{
    if (!path)
        return -1;
    try {
        std::string p(path);
        // The leading :: matters: a plain mkdir here would find this function again and recurse.
        return ::mkdir(winToMacPathCW(p), CREATE_MODE);
    } catch (const std::exception&) {
        return -1;
    }
}

int _mkdir(const char* path)
{
    return Windows::mkdir(path);
}

int _access(const char* path, int mode)
{
    if (!path)
        return -1;
    try {
        std::string p(path);
        return ::access(winToMacPathCW(p), mode);
    } catch (const std::exception&) {
        return -1;
    }
}

long _filelength(int fd)
{
    off_t here = ::lseek(fd, 0, SEEK_CUR);
    if (here < 0)
        return -1;
    // Moves the file position for a moment, so nothing else may read or write through the
    // descriptor meanwhile.
    off_t end = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, here, SEEK_SET);
    return end;
}

DWORD GetFullPathNameA(const char* path, DWORD size, char* dst, char** filePart)
{
    if (filePart)
        *filePart = nullptr;
    if (dst && size > 0)
        dst[0] = '\0';
    try {
        size_t fileStart = 0;
        std::string full = windowsForm(path, fileStart);
        if (dst && size > 0) {
            // ".\settings.ini" has 14 characters: size 15 holds it whole, while size 14 keeps 13
            // and the terminator, still answers 14 and leaves *filePart null.
            size_t n = full.size() < size ? full.size() : size - 1;
            std::memcpy(dst, full.data(), n);
            dst[n] = '\0';
            if (full.size() < size && filePart)
                *filePart = dst + fileStart;
        }
        return static_cast<DWORD>(full.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 0;
    }
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (!data)
        return INVALID_HANDLE_VALUE;
    std::memset(data, 0, sizeof *data);
    // Declared outside the try so the catch can delete it; it is still null when new itself
    // throws.
    Quorvel::FileSearch* search = nullptr;
    try {
        search = new Quorvel::FileSearch;
        search->start(pattern);
        Quorvel::FileSearchResult r;
        if (!search->next(&r)) {
            delete search;
            return INVALID_HANDLE_VALUE;
        }
        fillFindData(data, r);
        return search;
    } catch (const std::exception&) {
        delete search;
        return INVALID_HANDLE_VALUE;
    }
}

BOOL FindNextFileA(HANDLE h, WIN32_FIND_DATAA* data)
{
    Quorvel::FileSearch* search = searchOf(h);
    if (!search || !data)
        return FALSE;
    std::memset(data, 0, sizeof *data);
    try {
        Quorvel::FileSearchResult r;
        // Reaching the end does not close the search; the handle stays open until FindClose.
        if (!search->next(&r))
            return FALSE;
        fillFindData(data, r);
        return TRUE;
    } catch (const std::exception&) {
        return FALSE;
    }
}

BOOL FindClose(HANDLE h)
{
    Quorvel::FileSearch* search = searchOf(h);
    if (!search)
        return FALSE;
    delete search;
    return TRUE;
}

} // namespace Windows
