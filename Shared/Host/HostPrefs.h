#pragma once
// The application's preferences: top-level entries, each a dictionary of
// key -> text, kept in one XML property list in the user's settings folder
// and rewritten as a whole (temporary file + rename) at each synchronise.
// Names are matched exactly here; case-blind matching is the caller's.

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Quorvel::Host {

using PreferenceDictionary = std::map<std::string, std::string>;
using PreferenceDomain = std::map<std::string, PreferenceDictionary>;

// Reads a property list of entry -> dictionary of key -> string. A missing
// file answers false with an empty *error; a malformed one answers false
// with the reason in *error.
bool readPropertyList(const std::string& path, PreferenceDomain* out, std::string* error);

// The property-list text of a domain.
std::string formatPropertyList(const PreferenceDomain& domain);

class PreferenceStore {
public:
    static PreferenceStore& shared();
    // Reloads the shared store from the settings folder the environment
    // names now, dropping what was not synchronised.
    static void reset();

    // The name of the file the store reads and writes.
    static const char* fileName() { return "preferences.plist"; }

    // Copies the entry's dictionary into *out; false when there is none.
    bool copyValue(const std::string& entry, PreferenceDictionary* out) const;
    std::vector<std::string> copyEntryNames() const;
    void setValue(const std::string& entry, const PreferenceDictionary& value);

    // Writes the changes made since the last synchronise to disk.
    bool synchronize();

    std::string filePath() const;

private:
    PreferenceStore();
    void load();
    bool setCorruptFileAside();
    bool writeFile(const std::string& text);

    mutable std::mutex m_lock;
    PreferenceDomain m_values;
    std::string m_folder;
    bool m_dirty = false;
    // The file on disk could not be read: it is kept until the first write.
    bool m_corrupt = false;
};

} // namespace Quorvel::Host
