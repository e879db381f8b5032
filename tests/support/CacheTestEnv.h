#pragma once
// A private working folder with the cache's root folder made and set, and
// ways to make a write fail part way.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>

#include "online/cache/XClientStorage.h"
#include "support/TestSupport.h"

namespace korvane_test {

class CacheTest : public ::testing::Test {
protected:
    // The folder the front end makes for the player "Mr. Smith/2".
    static constexpr const char* FOLDER = "save/Mr_ Smith_2/net";

    // The test's folder is the user's data folder, so the front end's
    // profile folders and the relative names below are the same files.
    CacheTest() : m_data("XDG_DATA_HOME", m_dir.path().c_str()), m_cd(makeData(m_dir))
    {
        std::filesystem::create_directories(FOLDER);
        Windows::XClientStorage::SetRoot((std::string("./") + FOLDER).c_str());
    }
    ~CacheTest() override { Windows::XClientStorage::SetRoot(""); }

    static std::string net(const std::string& file) { return std::string(FOLDER) + "/" + file; }
    static std::string game(int id, const std::string& file)
    {
        char folder[16];
        std::snprintf(folder, sizeof folder, "%09d/", id);
        return net(folder + file);
    }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

private:
    static std::string makeData(const TempDir& dir)
    {
        std::filesystem::create_directories(dir.file("korvane"));
        return dir.file("korvane");
    }

    TempDir m_dir;
    ScopedEnv m_data;
    ScopedChdir m_cd;
};

// While alive, no file of this process may grow past `bytes`: a write
// beyond fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// How a write is made to fail.
enum class Drop {
    FolderInTheWay,   // a folder where the temporary file would go
    FileSizeLimit,    // the file may not grow past a few bytes
};

inline const char* dropName(Drop d)
{
    return d == Drop::FolderInTheWay ? "folder in the way" : "file size limit";
}

} // namespace korvane_test
