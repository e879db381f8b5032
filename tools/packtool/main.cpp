// korvane_packtool FOLDER PACK: writes every file directly in FOLDER into a
// new "XDAT" pack at PACK (replacing one that is there), filed under its
// file name, in byte order of the names.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/resources/enFileSystemManager.h"

namespace fs = std::filesystem;
using Windows::enFileSystemManager;

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "korvane_packtool: %s\n", message.c_str());
    return 1;
}

// The files to pack, or an error text in `error`.
std::vector<std::string> listFiles(const fs::path& folder, std::string& error)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        if (name.size() >= size_t(enFileSystemManager::NAME_SIZE) ||
            name.find('\\') != std::string::npos) {
            error = "file name unfit for a pack: " + name;
            return {};
        }
        names.push_back(name);
    }
    if (ec)
        error = "cannot read " + folder.string() + ": " + ec.message();
    else if (names.size() > size_t(enFileSystemManager::RECORDS))
        error = "too many files for one pack";
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail("usage: korvane_packtool FOLDER PACK");
    std::error_code ec;
    const fs::path folder = fs::absolute(argv[1], ec);
    const fs::path pack = fs::absolute(argv[2], ec);
    std::string error;
    const std::vector<std::string> names = listFiles(folder, error);
    if (!error.empty())
        return fail(error);

    fs::create_directories(pack.parent_path(), ec);
    fs::remove(pack, ec);
    // The pack's folder and its exact name as the manager's pattern.
    const std::string pattern = pack.parent_path().string() + "\\" + pack.filename().string();
    if (enFileSystemManager(pattern.c_str()).CreateFileA(pack.c_str()) != 0)
        return fail("cannot create " + pack.string());
    enFileSystemManager writer(pattern.c_str());
    if (chdir(folder.c_str()) != 0)
        return fail("cannot enter " + folder.string());
    for (size_t i = 0; i < names.size(); ++i) {
        if (writer.AddResource((unsigned long)i, names[i].c_str()) != 0) {
            fs::remove(pack, ec);
            return fail("cannot add " + names[i] + " to " + pack.string());
        }
    }
    return 0;
}
