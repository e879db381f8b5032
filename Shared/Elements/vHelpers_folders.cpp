// Folder creation and removal. Removal works on descriptors of folders
// opened without following links, so a link inside the folder, or one that
// replaces a sub-folder while we work, is removed as a link and its target
// is never entered.
#include "Shared/Elements/vHelpers.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Windows {

namespace {

bool removeContents(int dirFd);

bool removeEntry(int dirFd, const char* name)
{
    struct stat st;
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dirFd, name, 0) == 0;
    int child = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0)
        return false;
    if (!removeContents(child))
        return false;
    return ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0;
}

// Empties the folder open on dirFd and closes it. Names are read first so
// the listing is not disturbed by the removals.
bool removeContents(int dirFd)
{
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    bool ok = true;
    for (const std::string& name : names)
        ok = removeEntry(::dirfd(dir), name.c_str()) && ok;
    ::closedir(dir);
    return ok;
}

// The path without trailing slashes (a trailing slash would make the system
// follow a link); empty when nothing removable is named: the root, ".", "..".
std::string removableFolder(const char* path)
{
    std::string p = path ? path : "";
    while (!p.empty() && p.back() == '/')
        p.pop_back();
    size_t slash = p.rfind('/');
    std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
    if (last == "." || last == "..")
        return std::string();
    return p;
}

} // namespace

int vMkDir(const char* path)
{
    return ::mkdir(path, 0700) == 0 ? 0 : -1;
}

int vRmDir(const char* path)
{
    std::string folder = removableFolder(path);
    if (folder.empty())
        return 0;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    if (!removeContents(fd))
        return 0;
    return ::rmdir(folder.c_str()) == 0 ? 1 : 0;
}

} // namespace Windows
