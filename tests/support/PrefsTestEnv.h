#pragma once
// A private preference store and defaults file for one test: the store
// lives in a fresh settings folder, the defaults are read from `defaults`
// (a property list text; none when empty). Both are put back afterwards.

#include <string>

#include "Shared/Elements/Prefs.h"
#include "Shared/Host/HostPrefs.h"
#include "support/TestSupport.h"
#include "support/LogCapture.h"

namespace korvane_test {

class PrefsTestEnv {
public:
    explicit PrefsTestEnv(const std::string& defaults = "")
        : m_config("XDG_CONFIG_HOME", m_configDir.path().c_str())
    {
        Quorvel::Host::PreferenceStore::reset();
        std::string path = m_resources.file("defaults.plist");
        if (!defaults.empty())
            writeFile(path, defaults);
        Quorvel::Prefs::instance()->setDefaultsFilename(path.c_str());
    }

    // The store's file.
    std::string storeFile() const { return m_configDir.path() + "/korvane/preferences.plist"; }
    const std::string& configDir() const { return m_configDir.path(); }

private:
    // Destroyed last, once the environment is back.
    struct Restore {
        ~Restore()
        {
            Quorvel::Host::PreferenceStore::reset();
            Quorvel::Prefs::instance()->setDefaultsFilename(
                (Quorvel::resourcesPath() + "defaults.plist").c_str());
        }
    } m_restore;
    TempDir m_configDir;
    TempDir m_resources;
    ScopedEnv m_config;
};

// A defaults property list of one entry.
inline std::string defaultsPlist(const std::string& entry, const std::string& pairs)
{
    return "<plist version=\"1.0\"><dict><key>" + entry + "</key><dict>" + pairs +
           "</dict></dict></plist>";
}

} // namespace korvane_test
