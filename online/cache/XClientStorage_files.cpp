/*
 * Builds the cache's paths and reads, writes, renames and removes whole files with POSIX calls.
 * The path functions start from one shared root; with no root they yield an empty path, which the
 * file operations refuse, so nothing on the disk is touched. Replacing a file runs the caller's
 * writer on a temporary file, flushes that to the disk, and only then renames it into place.
 */
#include "online/cache/XClientStorage_files.h"

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include "Shared/Elements/PathConv.h"
#include "include/stream.h"

namespace Windows {

namespace ClientFiles {

namespace {

// A file stream that can push its bytes to the disk before a rename makes
// them the file's content.
class SyncedFile : public XFileStream {
public:
    int Sync()
    {
        // Both steps are needed: fflush hands the C library's buffer to the system, and fsync
        // makes the system put it on the disk.
        return m_file && std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0 ? 1 : 0;
    }
};

std::string native(std::string path)
{
    winToMacPathCW(path);
    return path;
}

bool statPath(const std::string& path, struct stat& st)
{
    return ::stat(native(path).c_str(), &st) == 0;
}

} // namespace

std::string& Root()
{
    static std::string root;
    return root;
}

std::string NetPath(const char* file)
{
    if (Root().empty())
        return std::string();
    return Root() + file;
}

std::string GamePath(int id, const char* file)
{
    const std::string net = NetPath("");
    if (net.empty())
        return net;
    char game[16];
    // Id 42 gives "000000042/". The longest result, "-2147483648/", takes 13 bytes with its
    // terminator, so 16 are enough.
    std::snprintf(game, sizeof game, "%09d/", id);
    return net + game + file;
}

bool IsFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && statPath(path, st) && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return !path.empty() && statPath(path, st) && S_ISDIR(st.st_mode);
}

long long SizeOf(const std::string& path)
{
    struct stat st;
    if (path.empty() || !statPath(path, st) || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long long>(st.st_size);
}

int RemoveFile(const std::string& path)
{
    return !path.empty() && ::unlink(native(path).c_str()) == 0 ? 1 : 0;
}

int RenameFile(const std::string& from, const std::string& to)
{
    // The IsFile test keeps a folder from being moved.
    if (from.empty() || to.empty() || !IsFile(from))
        return 0;
    return std::rename(native(from).c_str(), native(to).c_str()) == 0 ? 1 : 0;
}

int WriteTemp(const std::string& temp, const std::function<int(XStream*)>& write)
{
    if (temp.empty())
        return 0;
    SyncedFile file;
    if (!file.Open(temp.c_str(), XFS_WRITE))
        return 0;
    int ok = write(&file) && file.Sync();
    // Close stands first so that it runs after a failed write too, and a failure while closing
    // also counts.
    ok = file.Close() && ok;
    if (!ok)
        RemoveFile(temp);
    return ok;
}

int WriteReplacing(const std::string& path, const std::function<int(XStream*)>& write)
{
    if (path.empty())
        return 0;
    // Keeping the temporary file beside its target puts both on one file system, which rename
    // needs.
    const std::string temp = path + ".tmp";
    if (!WriteTemp(temp, write))
        return 0;
    if (RenameFile(temp, path))
        return 1;
    RemoveFile(temp);
    return 0;
}

int ReadWhole(const std::string& path, XStream* out, int maxSize)
{
    if (!IsFile(path))
        return -1;
    XFileStream file;
    if (!file.Open(path.c_str(), XFS_READ))
        return -1;
    const int size = file.Size();
    if (size < 0 || size > maxSize)
        return -1;
    // An empty file is answered before out is looked at, so a null out fails only when there are
    // bytes to copy.
    if (size == 0)
        return 0;
    return out && file.CopyTo(out) ? size : -1;
}

} // namespace ClientFiles

} // namespace Windows
