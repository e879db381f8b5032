#pragma once
// The player's profiles: the one open profile, the logged player's name,
// under which the local cache of online games lives, and the rule that turns
// a player's name into the name of the profile's folder "./save/<folder>".
// The folder holds "profile.bin", a copy of "./settings.ini" and the
// sub-folders "net" (the online cache) and "local".

#include <string>

namespace Windows {

// "./save/<folder>/profile.bin": the record's 367 bytes as they are, five
// zero-terminated texts.
struct P_PROFILE {
    char alias[32];     // the public name shown online
    char name[32];      // the login name; the folder is formed from it
    char password[15];
    char country[32];
    char email[256];
};
static_assert(sizeof(P_PROFILE) == 367, "the profile file is 367 bytes");

class XPlayerProfile {
public:
    static constexpr int NAME_SIZE = 32;

    // The open profile; all zero while none is open.
    static P_PROFILE profile;
    // Empty until a profile is chosen, created or restored.
    static char logged_player_name[NAME_SIZE];

    // Reads "./save/<SafeAlias(name)>/profile.bin" into profile; 1 when all
    // 367 bytes were read (each text is then cut to its field), 0 when the
    // file is missing or short (profile unchanged). The logged name stays.
    static int OpenProfile(const char* name);
    // Makes the folder of the record's name (an existing one keeps its
    // cache), a fresh copy of "./settings.ini", "net" and "local", and
    // writes the record; then opens it and logs its name in. 0, and nothing
    // made, without a name or a password.
    static int CreateProfile(const P_PROFILE* record);
    // Rewrites the open profile's file with these four fields; then opens
    // it again and logs its name in. False when the write failed (profile
    // and logged name unchanged).
    static bool UpdateProfile(const char* alias, const char* password, const char* email,
                              const char* country);
    // Removes the logged player's folder with everything in it, only ever a
    // folder directly inside "./save", and closes the profile.
    static void RemoveProfile();
    // Clears profile and logged_player_name.
    static void CloseProfile();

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
    // "./save/" + SafeAlias(name); empty for an empty folder name.
    static std::string ProfileFolder(const char* name);
};

} // namespace Windows
