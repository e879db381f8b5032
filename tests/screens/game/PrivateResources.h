#pragma once
// A private copy of the resources folder for a test whose game writes
// beside its data (the briefing's kept position) or in the user's data
// folder (the autosave): the build's entries linked, the scenarios copied,
// KORVANE_RESOURCES naming it and a private data folder while it lives, so
// tests running at once never share what they write.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/TestSupport.h"

namespace korvane_test {

// Lays a game's working folder out in `dir`: the build's resources linked
// entry by entry (no saved games, replays, profiles or temporary files) and
// the scenarios copied.
inline void MirrorResources(const std::string& dir)
{
    namespace fs = std::filesystem;
    const fs::path resources = fs::absolute(resourcesDir());
    for (const fs::directory_entry& e : fs::directory_iterator(resources)) {
        const std::string name = e.path().filename().string();
        const fs::path to = fs::path(dir) / name;
        if (name == "savegame" || name == "replays" || name == "save" || e.path().extension() == ".tmp")
            continue;
        if (name == "scenarios")
            fs::copy(e.path(), to, fs::copy_options::recursive);
        else if (e.is_directory())
            fs::create_directory_symlink(e.path(), to);
        else
            fs::create_symlink(e.path(), to);
    }
}

class PrivateResources {
public:
    PrivateResources()
    {
        MirrorResources(m_dir.path());
        if (const char* old = std::getenv("KORVANE_RESOURCES"))
            m_old = old;
        setenv("KORVANE_RESOURCES", m_dir.path().c_str(), 1);
    }
    ~PrivateResources()
    {
        if (m_old)
            setenv("KORVANE_RESOURCES", m_old->c_str(), 1);
        else
            unsetenv("KORVANE_RESOURCES");
    }
    PrivateResources(const PrivateResources&) = delete;
    PrivateResources& operator=(const PrivateResources&) = delete;

private:
    TempDir m_dir;
    PrivateDataFolder m_data;
    std::optional<std::string> m_old;
};

} // namespace korvane_test
