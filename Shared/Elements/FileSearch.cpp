/*
 * Lists the entries of one folder that fit a mask, one per call. start() splits the pattern into a
 * folder, a prefix and a suffix and opens the folder, and next() reads on through the same
 * directory handle until an entry fits. The object owns that handle, which close(), the destructor
 * or another start() releases.
 */
#include "Shared/Elements/FileSearch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

#include "Shared/Elements/PathConv.h"

namespace Quorvel {

FileSearch::~FileSearch()
{
    close();
}

void FileSearch::close()
{
    if (m_dir)
        closedir(m_dir);
    // Clearing the handle makes a repeated close() harmless and makes next() throw until a new
    // start().
    m_dir = nullptr;
}

void FileSearch::start(const char* pattern)
{
    if (!pattern)
        throw std::invalid_argument("FileSearch: no pattern");
    close();
    std::string copy(pattern);
    size_t sep = copy.find_last_of('\\');
    if (sep == std::string::npos)
        sep = copy.find_last_of('/');
    // A bare mask searches the current folder: "a*.map" becomes "./a*.map", with sep on the slash.
    if (sep == std::string::npos) {
        copy.insert(0, "./");
        sep = 1;
    }
    std::string mask = copy.substr(sep + 1);
    m_folder = copy.substr(0, sep + 1);
    // In Windows "*.*" also covers names without a dot, which a literal "." suffix would miss.
    if (mask == "*.*")
        mask = "*";
    size_t star = mask.find('*');
    m_hasSuffix = star != std::string::npos;
    m_prefix = mask.substr(0, star);
    m_suffix = m_hasSuffix ? mask.substr(star + 1) : std::string();

    m_dir = opendir(Windows::winToMacPathCW(m_folder));
    if (!m_dir)
        throw std::runtime_error("FileSearch: cannot open folder " + m_folder + ": " + std::strerror(errno));
}

bool FileSearch::matches(const char* name) const
{
    // ".." and hidden entries are skipped; "." itself is reported.
    if (name[0] == '.' && name[1] != '\0')
        return false;
    if (std::strncmp(name, m_prefix.c_str(), m_prefix.size()) != 0)
        return false;
    if (!m_hasSuffix)
        return true;
    // Prefix and suffix may not share characters: for "ab*ba" the name "aba" leaves 1 character
    // after the prefix, too few for the suffix.
    size_t rest = std::strlen(name) - m_prefix.size();
    if (rest < m_suffix.size())
        return false;
    return std::strcmp(name + std::strlen(name) - m_suffix.size(), m_suffix.c_str()) == 0;
}

int FileSearch::next(FileSearchResult* r)
{
    if (!m_dir)
        throw std::logic_error("FileSearch: not started");
    for (;;) {
        // readdir returns null both at the end and on failure, so only a cleared errno can tell
        // them apart.
        errno = 0;
        const dirent* entry = readdir(m_dir);
        if (!entry) {
            if (errno != 0)
                throw std::runtime_error(std::string("FileSearch: cannot read folder: ") + std::strerror(errno));
            return 0;
        }
        if (!matches(entry->d_name))
            continue;
        std::snprintf(r->name, sizeof r->name, "%s", entry->d_name);
        struct stat st;
        const std::string path = m_folder + entry->d_name;
        const bool known = stat(path.c_str(), &st) == 0;
        bool folder = entry->d_type == DT_DIR;
        // Some file systems leave the type out of the entry.
        if (entry->d_type == DT_UNKNOWN)
            folder = known && S_ISDIR(st.st_mode);
        r->isFolder = folder ? 1 : 0;
        r->writeSeconds = known ? static_cast<long long>(st.st_mtim.tv_sec) : 0;
        r->writeNanoseconds = known ? st.st_mtim.tv_nsec : 0;
        return 1;
    }
}

} // namespace Quorvel
