#include "Shared/Elements/UserFolders.h"

#include <filesystem>
#include <system_error>

#include "Shared/Elements/Logging.h"
#include "Shared/Host/HostPaths.h"

namespace Windows {

namespace fs = std::filesystem;

namespace {

const char* const FOLDERS[] = {"savegame", "replays", "save", "campaign"};
// Files an older version wrote among the game's data: where they were (under
// the old root), where they go (in the data folder), and which entries of
// that folder are the player's (the extension; empty: the file itself).
struct OldFiles {
    const char* from;
    const char* to;
    const char* extension;
};
const OldFiles SCATTERED[] = {
    {"scenarios/campaign", "campaign", ".st"},
    {"complete.bin", "complete.bin", ""},
    {"aires.txt", "aires.txt", ""},
};

Quorvel::Logging& log()
{
    static Quorvel::Logging channel("files", Quorvel::sourceFileBaseName(__FILE__),
                                    Quorvel::Logging::Info);
    return channel;
}

// Moves `from` to `to`, which does not exist: a rename, else (another file
// system) a copy and then the removal of the original.
bool moveEntry(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return true;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        fs::remove_all(to, error);
        return false;
    }
    fs::remove_all(from, error);
    return true;
}

// Moves one file to `to` unless a file of that name is there already.
void moveOneFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error)))
        log().warn("kept %s: %s already exists", from.c_str(), to.c_str());
    else if (moveEntry(from, to))
        log().info("moved %s to %s", from.c_str(), to.c_str());
    else
        log().error("could not move %s to %s; it stays where it is", from.c_str(), to.c_str());
}

// Moves every entry of the old folder into the new one; folders present in
// both are merged, a name present in both is left in the old folder.
void moveContents(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        const fs::path target = to / it->path().filename();
        const fs::file_status there = fs::symlink_status(target, error);
        if (!fs::exists(there)) {
            moveOneFile(it->path(), target);
        } else if (fs::is_directory(there) && !fs::is_symlink(it->symlink_status(error)) &&
                   it->is_directory(error)) {
            moveContents(it->path(), target);
        } else {
            log().warn("kept %s: %s already exists", it->path().c_str(), target.c_str());
        }
        error.clear();
    }
    fs::remove(from, error); // only when emptied
}

} // namespace

std::string UserFilePath(const std::string& relative)
{
    return Quorvel::Host::dataFolder() + relative;
}

std::string SavedGamesFolder()
{
    return UserFilePath("savegame");
}

std::string ReplaysFolder()
{
    return UserFilePath("replays");
}

std::string ProfilesFolder()
{
    return UserFilePath("save");
}

std::string CampaignProgressPath(const std::string& name)
{
    return UserFilePath("campaign/" + name);
}

bool PrepareUserFolders(const std::string& oldRoot, std::string* error)
{
    const std::string data = Quorvel::Host::dataFolder();
    if (data.empty()) {
        if (error)
            *error = "No folder for saved games is known: set HOME or XDG_DATA_HOME.";
        return false;
    }
    // The profiles hold passwords: a new data folder is the user's alone.
    std::error_code ignored;
    if (fs::create_directories(data, ignored))
        fs::permissions(data, fs::perms::owner_all, ignored);
    for (const char* name : FOLDERS) {
        const fs::path made = data + name;
        std::error_code failed;
        fs::create_directories(made, failed);
        if (!fs::is_directory(made, ignored)) {
            if (error)
                *error = "Cannot make the folder " + made.string() + ": " +
                         (failed ? failed.message() : std::string("a file has its name"));
            return false;
        }
    }
    for (const char* name : FOLDERS) {
        const fs::path old = fs::path(oldRoot) / name;
        std::error_code failed;
        // A link is not followed: the player's own arrangement is left alone.
        if (!fs::is_directory(fs::symlink_status(old, failed)))
            continue;
        if (fs::equivalent(old, data + name, failed))
            continue;
        moveContents(old, data + name);
    }
    for (const OldFiles& files : SCATTERED) {
        const fs::path old = fs::path(oldRoot) / files.from;
        const fs::path made = data + files.to;
        std::error_code failed;
        if (!*files.extension) {
            if (fs::is_regular_file(fs::symlink_status(old, failed)))
                moveOneFile(old, made);
            continue;
        }
        if (!fs::is_directory(fs::symlink_status(old, failed)) || fs::equivalent(old, made, failed))
            continue;
        for (fs::directory_iterator it(old, failed), end; !failed && it != end; it.increment(failed)) {
            std::error_code ignoredEntry;
            if (it->path().extension() == files.extension && it->is_regular_file(ignoredEntry) &&
                !it->is_symlink(ignoredEntry))
                moveOneFile(it->path(), made / it->path().filename());
        }
    }
    return true;
}

} // namespace Windows
