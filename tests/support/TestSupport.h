#pragma once
// Shared helpers of the test programs.

#include <cstdlib>
#include <string>

namespace korvane_test {

// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string m_path;
};

// Makes `dir` the current folder for the object's life.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::string& dir);
    ~ScopedChdir();
    ScopedChdir(const ScopedChdir&) = delete;
    ScopedChdir& operator=(const ScopedChdir&) = delete;

private:
    std::string m_old;
};

// The build's resources folder (KORVANE_RESOURCES of the test run).
std::string resourcesDir();

// Whole file as bytes; empty when it cannot be read.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// Sets an environment variable for the life of the object (null unsets it).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

// A private user data folder: XDG_DATA_HOME names a fresh folder for the
// object's life, so the game keeps its saved games, replays and profiles in
// `<it>/korvane/` (the three folders made).
class PrivateDataFolder {
public:
    PrivateDataFolder();
    // The game's data folder + "/" + name: file("savegame/a.svg").
    std::string file(const std::string& name) const;

private:
    TempDir m_dir;
    ScopedEnv m_env;
};

} // namespace korvane_test
