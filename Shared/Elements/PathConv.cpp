/*
 * Swaps path separators in the caller's own buffer, picks out a file name and adds a closing
 * backslash; only the last of these may allocate, so its caller must go on with the returned
 * pointer and drop the old one.
 */
#include "Shared/Elements/PathConv.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace Windows {

namespace {

char* replaceAll(char* p, char from, char to)
{
    if (!p)
        return p;
    for (char* c = p; *c; ++c) {
        if (*c == from)
            *c = to;
    }
    return p;
}

} // namespace

char* winToMacPath(char* p)
{
    return replaceAll(p, '\\', '/');
}

char* macToWinPath(char* p)
{
    return replaceAll(p, '/', '\\');
}

const char* winToMacPathCW(std::string& p)
{
    for (char& c : p) {
        if (c == '\\')
            c = '/';
    }
    return p.c_str();
}

char* getFilenamePartFromWinPath(char* p)
{
    if (!p)
        return nullptr;
    char* sep = std::strrchr(p, '\\');
    if (!sep)
        sep = std::strrchr(p, '/');
    return sep ? sep + 1 : nullptr;
}

char* forceTrailingSlashOnWinPath(char* p)
{
    // Null and empty text both count as length 0, so the answer is then a two-byte string holding
    // just one backslash.
    size_t len = p ? std::strlen(p) : 0;
    if (len > 0 && p[len - 1] == '\\')
        return p;
    // Callers own the text through malloc/free, so grow it the same way.
    char* grown = static_cast<char*>(std::realloc(p, len + 2));
    if (!grown)
        throw std::bad_alloc();
    grown[len] = '\\';
    grown[len + 1] = '\0';
    return grown;
}

} // namespace Windows
