/*
 * Reads and writes typed settings in one of two ini files and holds a catalogue of the known
 * settings. Each typed call asks GetIniFilePath for the current file, which depends on a static
 * flag set by the two Switch functions, and hands the work to the private profile functions.
 * Integers and floats are written as text through WriteString. The catalogue stands apart from
 * this path: it is searched by FindVuzazuSetting, while the Get functions use the default their
 * caller passes.
 */
#include "include/enVuzazuProfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Shared/WindowsCompat/PrivateProfile.h"
#include "Shared/WindowsCompat/WinFiles.h"

namespace Windows {

namespace {

const char SETTINGS_INI[] = "./settings.ini";
const char MUSIC_INI[] = "./music.ini";

// GetFloat's text buffer.
const int FLOAT_TEXT_SIZE = 250;

} // namespace

int enVuzazuProfile::nWhatINIDealWith = 1;
char enVuzazuProfile::ini_file_path[MAX_PATH];
// Exists to run the constructor during static initialisation. The flag and the buffer above have
// constant or zero initial values, so they are ready before it runs.
enVuzazuProfile enVuzazuProfile::init_profiles;

enVuzazuProfile::enVuzazuProfile()
{
    char* filePart = nullptr;
    // This full path lasts only until the first GetIniFilePath call, which overwrites the buffer
    // with the relative name.
    GetFullPathNameA(SETTINGS_INI, MAX_PATH, ini_file_path, &filePart);
}

const char* enVuzazuProfile::GetIniFilePath()
{
    // Any value other than 1 selects the music file.
    const char* path = nWhatINIDealWith == 1 ? SETTINGS_INI : MUSIC_INI;
    // Copied anew on each call, so a switch takes effect at the very next read or write. A pointer
    // kept from an earlier call sees the new path too, since the buffer is the same.
    std::snprintf(ini_file_path, sizeof ini_file_path, "%s", path);
    return ini_file_path;
}

// The choice stays in force for all later reads and writes, so a caller done with the play lists
// has to call SwitchIniToSettings before using settings again.
void enVuzazuProfile::SwitchIniToMusic()
{
    nWhatINIDealWith = 0;
}

void enVuzazuProfile::SwitchIniToSettings()
{
    nWhatINIDealWith = 1;
}

int enVuzazuProfile::GetInt(const char* section, const char* key, int def)
{
    return GetPrivateProfileIntA(section, key, def, GetIniFilePath());
}

float enVuzazuProfile::GetFloat(const char* section, const char* key, float def)
{
    char defText[FLOAT_TEXT_SIZE];
    char value[FLOAT_TEXT_SIZE];
    // The profile call takes its default as text, so the number makes a round trip: 0.005 becomes
    // "0.005000" and is parsed back below. Six decimals are the limit, so a default of 0.0000004
    // arrives as 0.
    std::snprintf(defText, sizeof defText, "%f", def);
    GetPrivateProfileStringA(section, key, defText, value, sizeof value, GetIniFilePath());
    // atof answers 0 for text that does not start with a number, so a stored "abc" gives 0 and not
    // def; def stands in only for a missing key.
    return static_cast<float>(std::atof(value));
}

int enVuzazuProfile::GetString(const char* section, const char* key, const char* def,
                               char* dst, unsigned size)
{
    return static_cast<int>(
        GetPrivateProfileStringA(section, key, def, dst, size, GetIniFilePath()));
}

int enVuzazuProfile::WriteString(const char* section, const char* key, const char* value)
{
    return WritePrivateProfileStringA(section, key, value, GetIniFilePath()) ? 1 : 0;
}

int enVuzazuProfile::WriteInt(const char* section, const char* key, unsigned value)
{
    // Room for the longest result, "-2147483648", which is 11 characters and the terminator.
    char text[16];
    // The cast keeps the bits: 4294967295 is stored as "-1", and converting that back to unsigned
    // restores it.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return WriteString(section, key, text);
}

int enVuzazuProfile::WriteFloat(const char* section, const char* key, float value)
{
    // The largest float prints as 39 digits, a point and six decimals, so even with a sign it fits
    // well within the buffer.
    char text[FLOAT_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%f", value);
    return WriteString(section, key, text);
}

// ---------------------------------------------------------------------------
// The catalogue of settings.

namespace {

const bool W = true;   // written back by the game
const bool R = false;  // only read

// Like F and S below, fills only the default that matches its kind and leaves the others zero or
// null, so a user of an entry must check kind before picking a default.
constexpr VUZAZU_SETTING I(const char* s, const char* k, int d, bool w)
{
    return {s, k, VSK_INT, d, 0.0f, nullptr, w};
}

constexpr VUZAZU_SETTING F(const char* s, const char* k, float d, bool w)
{
    return {s, k, VSK_FLOAT, 0, d, nullptr, w};
}

constexpr VUZAZU_SETTING S(const char* s, const char* k, const char* d, bool w)
{
    return {s, k, VSK_STRING, 0, 0.0f, d, w};
}

} // namespace

// GetInt, GetFloat and GetString do not consult these rows, so a reader that passes its own
// default has to be kept in step with its row. The builders are constexpr and their arguments
// constant, so the table is complete before any static constructor runs.
const VUZAZU_SETTING vuzazu_settings[] = {
    I("Graphix", "AutoDetectSettings", 1, W),
    I("Graphix", "CPUSharing", -1, R),
    I("Graphix", "WaterShading", 1, W),
    I("Graphix", "UnitsShading", 1, R),
    I("Graphix", "DrawShadows", 1, W),
    I("Graphix", "ShadowsLevel", 0, W),
    I("Graphix", "FixedCamera", 1, W),
    I("Graphix", "HitPointsByNumbers", 0, W),
    I("Graphix", "3DHitPoints", 0, W),
    I("Graphix", "TexturesResolution", 1, W),
    I("Graphix", "TexturesColorDepth", 16, W),
    I("Graphix", "Width", 800, W),
    I("Graphix", "Height", 600, W),
    I("Graphix", "ColorDepth", 16, W),
    I("Graphix", "RefreshRate", 60, W),
    I("Graphix", "vSync", 0, W),
    F("Graphix", "Gamma", 1.0f, W),
    I("Graphix", "SoftwareCursor", 1, W),
    I("Graphix", "FullScreen", 1, W),
    F("Graphix", "PSCap", 1.0f, W),
    F("Graphix", "timeScale", 1.0f, W),
    I("Graphix", "SpecialKeys", 0, R),
    I("Graphix", "FancyCamera", 0, R),
    I("Graphix", "DisableShake", 0, R),
    I("Graphix", "DrawFireArrows", 1, W),
    I("Graphix", "DrawHitpoints", 1, R),
    I("Graphix", "SkipIntroAllowed", 0, W),
    I("Graphix", "SkipAll", 0, R),

    I("Sound", "Quality", 22050, W),
    F("Sound", "FXVolume", 1.0f, W),
    F("Sound", "GUIVolume", 1.0f, W),
    F("Sound", "MusicVolume", 1.0f, W),
    I("Sound", "UseHardware", 0, W),
    I("Sound", "Field", 2, W),

    // "AILevel" and "AiLevel" are one stored value with two readers.
    I("misc", "AILevel", 1, W),
    I("misc", "AiLevel", 3, R),
    I("misc", "UseNewAi", 0, R),
    I("misc", "UseNewAi2", 0, R),
    I("misc", "AI2UseTransports", 0, R),
    I("misc", "AiSimulation", 0, R),
    I("misc", "AiSimulationTotalGames", 1000, R),
    I("misc", "AIvsAI_MaxTurns", 100, R),
    I("misc", "menu", 1, W),
    I("misc", "menu2", 0, W),
    S("misc", "scenario", "", W),
    S("misc", "local_alias", "", W),
    F("misc", "combat_speed", 1.0f, W),
    I("misc", "CenteringIsNotAllowed", 0, R),
    I("misc", "HelpIsNotAllowed", 0, R),
    I("misc", "GamesSortMode", 0, W),
    I("misc", "LoginFilter", 1, W),

    // The same section as "misc".
    I("Misc", "ShowAI", 0, R),
    I("Misc", "ShowIntro", 1, R),

    F("ai", "INFA_RISK", 0.005f, R),
    F("ai", "TANK_RISK", 0.015f, R),
    F("ai", "MORT_RISK", 0.1f, R),
    F("ai", "STEP_RISK", 0.15f, R),
    F("ai", "ARTI_RISK", 0.8f, R),
    F("ai", "TOWR_RISK", 0.0f, R),
    F("ai", "LTRN_RISK", 5.0f, R),
    F("ai", "AMPH_RISK", 0.02f, R),
    F("ai", "DSTR_RISK", 0.03f, R),
    F("ai", "BTSH_RISK", 0.1f, R),
    F("ai", "NTRN_RISK", 5.0f, R),
    F("ai", "CARR_RISK", 0.7f, R),
    F("ai", "COMMON_RISK", 1.0f, R),

    // No server is built in: the player names one.
    S("network", "server_host", "localhost", R),
    I("network", "server_port", 6005, R),
    // The administrator login that creates new players.
    S("network", "admin_password", "k0r", R),
    I("network", "country_code", 0, R),
    I("network", "autorefresh", 0, R),
    I("network", "was_error", 0, W),

    // One key per message box that the player can stop showing (0).
    I("dialogs", "SpentNotAllMoneyGuerilla", 1, W),
    I("dialogs", "SpentNothingRecruit", 1, W),
    I("dialogs", "ShowUnfiredUnits", 1, W),
    I("dialogs", "ShowUnmovedUnits", 1, W),
    I("dialogs", "PhaseCombat", 1, W),
    I("dialogs", "PhaseDisclose", 1, W),
    I("dialogs", "SureDisclose", 1, W),
    I("dialogs", "SureInvade", 1, W),
    I("dialogs", "YouGotIndemnity", 1, W),
    I("dialogs", "YouCapturedCapital", 1, W),
    I("dialogs", "YouCapturedCountry", 1, W),
    I("dialogs", "YouMustSetGuerilla", 1, W),
    I("dialogs", "YouLooseControl", 1, W),
    I("dialogs", "LastRevenue", 1, W),
    I("dialogs", "ShowRevenueCountries", 1, W),
    I("dialogs", "ShowSecretAllies", 1, W),
    I("dialogs", "ExplainWrongDsclClicks", 1, W),
    I("dialogs", "EnemyDisclose", 1, W),
    I("dialogs", "EnemyCapturedCapital", 1, W),
    I("dialogs", "EnemyGotIndemnity", 1, W),
    I("dialogs", "EnemyInvasion", 1, W),
    I("dialogs", "FireRedirection", 1, W),
    I("dialogs", "ShowTextTips", 1, W),
    I("dialogs", "PurchasePlane", 1, W),
    I("dialogs", "ShowSpentNonthing", 1, W),
    I("dialogs", "EnemyAction", 1, W),
    I("dialogs", "ShowPhase", 1, W),
    I("dialogs", "YourAction", 1, W),
};

// Computed here because the header declares the array without a bound, which leaves other source
// files unable to take its size.
const int vuzazu_settings_count =
    static_cast<int>(sizeof vuzazu_settings / sizeof vuzazu_settings[0]);

const char* const VUZAZU_MUSIC_SECTION = "music";
const char* const VUZAZU_MUSIC_DEFAULT_PLAYLIST = "antarcticus.ogg 1000000 0 0";

// Compares case exactly, unlike the ini reads: "misc" with "AILevel" finds the default 1 and with
// "AiLevel" the default 3, while "misc" with "ShowAI" finds nothing, as that row is spelt "Misc".
// Both arguments must be non-null, since strcmp requires it.
const VUZAZU_SETTING* FindVuzazuSetting(const char* section, const char* key)
{
    for (const VUZAZU_SETTING& s : vuzazu_settings)
        if (std::strcmp(s.section, section) == 0 && std::strcmp(s.key, key) == 0)
            return &s;
    return nullptr;
}

} // namespace Windows
