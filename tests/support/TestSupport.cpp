/*
 * Gives tests disk and process state that is undone on scope exit. The working folder and the
 * environment belong to the whole process, so nested objects that change them must go away in
 * reverse order of creation.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace korvane_test {

TempDir::TempDir()
{
    std::string templ = (fs::temp_directory_path() / "korvane-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so templ must be writable and then holds the real name.
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = templ;
}

TempDir::~TempDir()
{
    // The error_code overload reports failure without throwing, which in a destructor would end
    // the program.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

std::string TempDir::file(const std::string& name) const
{
    return m_path + "/" + name;
}

ScopedChdir::ScopedChdir(const std::string& dir)
    : m_old(fs::current_path().string())
{
    fs::current_path(dir);
}

ScopedChdir::~ScopedChdir()
{
    std::error_code ec;
    fs::current_path(m_old, ec);
}

std::string resourcesDir()
{
    const char* env = std::getenv("KORVANE_RESOURCES");
    return env ? env : "resources";
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// m_dir is declared before m_env, so the folder exists before the variable names it and is removed
// only after the variable is restored.
PrivateDataFolder::PrivateDataFolder()
    : m_env("XDG_DATA_HOME", m_dir.path().c_str())
{
    for (const char* made : {"savegame", "replays", "save", "campaign"})
        fs::create_directories(file(made));
}

std::string PrivateDataFolder::file(const std::string& name) const
{
    return m_dir.path() + "/korvane/" + name;
}

} // namespace korvane_test
