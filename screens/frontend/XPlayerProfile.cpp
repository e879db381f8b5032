#include "screens/frontend/XPlayerProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Shared/Elements/UserFolders.h"
#include "Shared/Elements/vHelpers.h"
#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "Shared/WindowsCompat/WinFiles.h"
#include "include/XSmartLog.h"
#include "online/cache/XClientStorage.h"

namespace Windows {

P_PROFILE XPlayerProfile::profile = {};
char XPlayerProfile::logged_player_name[XPlayerProfile::NAME_SIZE] = {};

namespace {

const size_t MAX_FOLDER_NAME = 1023;

bool isReplaced(char c)
{
    return c != '\0' && std::strchr("'*,./:;<>?\\|", c) != nullptr;
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

template <size_t N>
void copyField(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    if (text)
        std::memcpy(field, text, strnlen(text, N - 1));
}

// Each text ends inside its field, whatever the file held.
void terminateFields(P_PROFILE& record)
{
    record.alias[sizeof record.alias - 1] = '\0';
    record.name[sizeof record.name - 1] = '\0';
    record.password[sizeof record.password - 1] = '\0';
    record.country[sizeof record.country - 1] = '\0';
    record.email[sizeof record.email - 1] = '\0';
}

// The record goes to a temporary file only its owner may read (it holds
// the password), which then replaces the old file whole.
bool writeProfileFile(const std::string& path, const P_PROFILE& record)
{
    const std::string temp = path + ".writing";
    std::remove(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const char* bytes = reinterpret_cast<const char*>(&record);
    size_t done = 0;
    while (done < sizeof record) {
        const ssize_t n = ::write(fd, bytes + done, sizeof record - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    const bool written = done == sizeof record && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string XPlayerProfile::SafeAlias(const char* name)
{
    std::string folder = name ? std::string(name, strnlen(name, MAX_FOLDER_NAME)) : std::string();
    bool highByteSeen = false;
    for (char& c : folder) {
        highByteSeen = highByteSeen || static_cast<unsigned char>(c) >= 128;
        // Past a high byte the other characters stay as they are (names in
        // other character sets keep their look); a separator never does.
        if (highByteSeen ? isSeparator(c) : isReplaced(c))
            c = '_';
    }
    return folder;
}

std::string XPlayerProfile::ProfileFolder(const char* name)
{
    const std::string folder = SafeAlias(name);
    // A name of full stops after a high byte stays one name, but never
    // the folder itself or its parent.
    if (folder.empty() || folder == "." || folder == "..")
        return std::string();
    return ProfilesFolder() + "/" + folder;
}

int XPlayerProfile::OpenProfile(const char* name)
{
    const std::string folder = ProfileFolder(name);
    if (folder.empty())
        return 0;
    FILE* file = std::fopen((folder + "/profile.bin").c_str(), "rb");
    if (!file)
        return 0;
    P_PROFILE record{};
    const size_t read = std::fread(&record, 1, sizeof record, file);
    std::fclose(file);
    if (read != sizeof record)
        return 0;
    terminateFields(record);
    profile = record;
    return 1;
}

int XPlayerProfile::CreateProfile(const P_PROFILE* record)
{
    if (!record)
        return 0;
    P_PROFILE copy = *record;
    terminateFields(copy);
    if (copy.name[0] == '\0' || copy.password[0] == '\0')
        return 0;
    const std::string folder = ProfileFolder(copy.name);
    if (folder.empty())
        return 0;
    // With its parents: the data folder may not be made yet.
    std::error_code made;
    std::filesystem::create_directories(ProfilesFolder(), made);
    // An existing folder keeps its cache of online games.
    vMkDir(folder.c_str());
    const std::string settings = folder + "/settings.ini";
    CopyFileA("./settings.ini", settings.c_str(), FALSE);
    SetFileAttributesA(settings.c_str(), 128);
    vMkDir((folder + "/net").c_str());
    vMkDir((folder + "/local").c_str());
    if (!writeProfileFile(folder + "/profile.bin", copy)) {
        XSmartLog::WriteError("The profile of %s cannot be written", copy.name);
        return 0;
    }
    OpenProfile(copy.name);
    SetLoggedPlayerName(copy.name);
    return 1;
}

bool XPlayerProfile::UpdateProfile(const char* alias, const char* password, const char* email,
                                   const char* country)
{
    const std::string folder = ProfileFolder(profile.name);
    if (folder.empty())
        return false;
    P_PROFILE updated = profile;
    copyField(updated.email, email);
    copyField(updated.alias, alias);
    copyField(updated.password, password);
    copyField(updated.country, country);
    if (!writeProfileFile(folder + "/profile.bin", updated)) {
        XSmartLog::WriteError("The profile of %s cannot be written", updated.name);
        return false;
    }
    char name[sizeof updated.name];
    std::memcpy(name, updated.name, sizeof name);
    OpenProfile(name);
    SetLoggedPlayerName(name);
    return true;
}

void XPlayerProfile::RemoveProfile()
{
    namespace fs = std::filesystem;
    const std::string folder = ProfileFolder(logged_player_name);
    if (!folder.empty()) {
        std::error_code error;
        // Only a real folder directly inside the profiles' folder: a link there goes
        // as a link, its target stays.
        const fs::file_status status = fs::symlink_status(folder, error);
        if (fs::is_symlink(status))
            fs::remove(folder, error);
        else if (fs::is_directory(status) && !vRmDir(folder.c_str()))
            XSmartLog::WriteError("The profile folder %s cannot be removed", folder.c_str());
    }
    CloseProfile();
}

void XPlayerProfile::CloseProfile()
{
    std::memset(&profile, 0, sizeof profile);
    SetLoggedPlayerName("");
}

void XPlayerProfile::SetLoggedPlayerName(const char* name)
{
    std::memset(logged_player_name, 0, sizeof logged_player_name);
    if (name)
        std::strncpy(logged_player_name, name, NAME_SIZE - 1);
    const std::string folder = SafeAlias(logged_player_name);
    XClientStorage::SetRoot(folder.empty() ? "" : (ProfilesFolder() + "/" + folder + "/net/").c_str());
}

} // namespace Windows
