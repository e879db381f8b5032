/*
 * Keeps the preferences in memory and writes them back as one file. The shared store loads on
 * first use; setValue() changes only memory and marks it dirty, and synchronize() does the
 * writing. One mutex guards all the state, and the private helpers run with it already held. A
 * file that exists but cannot be read is renamed before the first write replaces it.
 */
#include "Shared/Host/HostPrefs.h"

#include "Shared/Host/HostPaths.h"
#include "Shared/Host/SystemLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Quorvel::Host {

namespace {

void logError(const std::string& text)
{
    SystemLog::write(SystemLog::PriorityError, ("ERROR [preferences] " + text).c_str());
}

std::string systemError()
{
    return std::strerror(errno);
}

// mkdir -p, private to the user.
bool makeFolder(const std::string& folder)
{
    // The search starts at 1 to skip the root slash. Only parts that end in a slash are made, so
    // the folder must end in one: "/a/b/" makes "/a" and then "/a/b". Parts that already exist are
    // passed over.
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        // write() may take only part of the text, so the loop continues from what was accepted. An
        // interrupted call is simply repeated.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

PreferenceStore::PreferenceStore()
{
    load();
}

PreferenceStore& PreferenceStore::shared()
{
    // Built, and so loaded, on the first call; the language makes this initialisation thread-safe.
    static PreferenceStore store;
    return store;
}

void PreferenceStore::reset()
{
    shared().load();
}

void PreferenceStore::load()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_folder = configFolder();
    m_dirty = false;
    m_corrupt = false;
    std::string error;
    if (m_folder.empty()) {
        m_values.clear();
        logError("no home folder: preferences will not be saved");
        return;
    }
    // A missing file is the normal first start: it gives false with an empty error, and the values
    // are left empty. Only a non-empty error marks the file as corrupt.
    if (!readPropertyList(m_folder + fileName(), &m_values, &error) && !error.empty()) {
        m_corrupt = true;
        logError("cannot read " + m_folder + fileName() + " (" + error +
                 "); starting with empty preferences");
    }
}

std::string PreferenceStore::filePath() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_folder + fileName();
}

bool PreferenceStore::copyValue(const std::string& entry, PreferenceDictionary* out) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = m_values.find(entry);
    if (found == m_values.end())
        return false;
    *out = found->second;
    return true;
}

std::vector<std::string> PreferenceStore::copyEntryNames() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<std::string> names;
    names.reserve(m_values.size());
    for (const auto& item : m_values)
        names.push_back(item.first);
    return names;
}

void PreferenceStore::setValue(const std::string& entry, const PreferenceDictionary& value)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Replaces the entry's whole dictionary; keys absent from the new value are gone, not merged.
    m_values[entry] = value;
    m_dirty = true;
}

bool PreferenceStore::synchronize()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_dirty)
        return true;
    if (m_folder.empty() || !makeFolder(m_folder)) {
        logError("cannot make the folder " + m_folder + ": " + systemError());
        return false;
    }
    // This must precede writeFile(), whose rename would replace the unreadable file. If it cannot
    // be moved, nothing is written and the changes stay dirty for a later try.
    if (m_corrupt && !setCorruptFileAside())
        return false;
    if (!writeFile(formatPropertyList(m_values)))
        return false;
    m_dirty = false;
    return true;
}

// The unreadable file is kept as "<name>.corrupt" rather than overwritten.
bool PreferenceStore::setCorruptFileAside()
{
    std::string path = m_folder + fileName();
    std::string aside = path + ".corrupt";
    // ENOENT is accepted because a file that has since vanished leaves nothing to preserve.
    if (std::rename(path.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
        logError("cannot move the unreadable " + path + " aside: " + systemError());
        return false;
    }
    logError("the unreadable " + path + " was kept as " + aside);
    m_corrupt = false;
    return true;
}

bool PreferenceStore::writeFile(const std::string& text)
{
    std::string path = m_folder + fileName();
    // The temporary file sits in the same folder because rename() replaces a file atomically only
    // within one file system. Readers thus find the old file or the new one, not a partial one.
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        logError("cannot write " + path + ": " + systemError());
        return false;
    }
    // The data is flushed to disk before the rename, so that the new name does not point at
    // unwritten contents after a crash.
    bool written = writeAll(fd, text) && fsync(fd) == 0;
    // The error text is taken now, because close() and unlink() below may change errno.
    std::string problem = written ? "" : systemError();
    if (close(fd) != 0 && written) {
        written = false;
        problem = systemError();
    }
    if (written && std::rename(temp.c_str(), path.c_str()) != 0) {
        written = false;
        problem = systemError();
    }
    if (!written) {
        unlink(temp.c_str());
        logError("cannot write " + path + ": " + problem);
    }
    return written;
}

} // namespace Quorvel::Host
