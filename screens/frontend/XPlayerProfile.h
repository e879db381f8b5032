#pragma once
// The player's profiles: the logged player's name, under which the local
// cache of online games lives, and the rule that turns a player's name into
// the name of the profile's folder.

#include <string>

namespace Windows {

class XPlayerProfile {
public:
    static constexpr int NAME_SIZE = 32;

    // Empty until a profile is chosen, created or restored.
    static char logged_player_name[NAME_SIZE];

    // Copies name into logged_player_name, cut to 31 characters, and hands
    // the online cache the player's folder "./save/<SafeAlias>/net/" (none
    // for an empty name).
    static void SetLoggedPlayerName(const char* name);

    // The folder name formed from a player's name: each of ' * , . / : ; < >
    // ? \ | becomes '_', up to the first byte of 128 or more; the path
    // separators '/' and '\' are replaced after that byte too, so the result
    // is always one folder name inside "./save". Empty for an empty name:
    // callers must refuse it. At most 1023 characters are kept.
    static std::string SafeAlias(const char* name);
};

} // namespace Windows
