#pragma once
// Typed access to the game's settings: (section, key, default) on the current
// ini file, "./settings.ini" except while the music play lists are read from
// "./music.ini". Every read names its default, so a missing setting never
// fails; sections and keys are matched without regard to case.

#include "Shared/WindowsCompat/WinTypes.h"

namespace Windows {

class enVuzazuProfile {
public:
    // Fills ini_file_path once, before the program's entry function runs.
    enVuzazuProfile();

    // Copies the current file's path into ini_file_path and answers it.
    static const char* GetIniFilePath();
    static void SwitchIniToMusic();
    static void SwitchIniToSettings();

    static int GetInt(const char* section, const char* key, int def);
    // The default passes through its "%f" text form.
    static float GetFloat(const char* section, const char* key, float def);
    // Answers the value's length; dst takes at most size - 1 characters.
    static int GetString(const char* section, const char* key, const char* def,
                         char* dst, unsigned size);

    // 1 on success.
    static int WriteString(const char* section, const char* key, const char* value);
    // "%d": values above 2147483647 are stored as negative numbers.
    static int WriteInt(const char* section, const char* key, unsigned value);
    // "%f": six decimals.
    static int WriteFloat(const char* section, const char* key, float value);

    // 1 while "./settings.ini" is current, 0 while "./music.ini" is.
    static int nWhatINIDealWith;
    // Shared by every call, so the functions are not reentrant.
    static char ini_file_path[MAX_PATH];

private:
    static enVuzazuProfile init_profiles;
};

// The settings the game keeps, with the defaults their readers pass.
enum VUZAZU_SETTING_KIND {
    VSK_INT,
    VSK_FLOAT,
    VSK_STRING,
};

struct VUZAZU_SETTING {
    const char* section;
    const char* key;
    VUZAZU_SETTING_KIND kind;
    int nDefault;          // VSK_INT
    float fDefault;        // VSK_FLOAT
    const char* sDefault;  // VSK_STRING
    bool bWritten;         // also written back by the game
};

extern const VUZAZU_SETTING vuzazu_settings[];
extern const int vuzazu_settings_count;

// The entry spelt exactly so (the readers of "AILevel" and "AiLevel" reach
// one stored value but pass different defaults); null when there is none.
const VUZAZU_SETTING* FindVuzazuSetting(const char* section, const char* key);

// "./music.ini": section "music", one key per planet, each a play list.
extern const char* const VUZAZU_MUSIC_SECTION;
extern const char* const VUZAZU_MUSIC_DEFAULT_PLAYLIST;

} // namespace Windows
