#include "screens/frontend/XPlayerProfile.h"

#include <cstring>

#include "online/cache/XClientStorage.h"

namespace Windows {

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

} // namespace

void XPlayerProfile::SetLoggedPlayerName(const char* name)
{
    std::memset(logged_player_name, 0, sizeof logged_player_name);
    if (name)
        std::strncpy(logged_player_name, name, NAME_SIZE - 1);
    const std::string folder = SafeAlias(logged_player_name);
    XClientStorage::SetRoot(folder.empty() ? "" : ("./save/" + folder + "/net/").c_str());
}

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

} // namespace Windows
