#pragma once
// The preference store: entries of key -> text in the application's
// preferences, with a read-only defaults file ("defaults.plist" in the
// resources folder) behind them. Entry and key names are matched without
// regard to case; a new entry or key is stored as first written. Every
// write reaches the disk at once.

#include <string>

namespace Quorvel {

// The resources folder, ending in '/'.
std::string resourcesPath();

class Prefs {
public:
    // Loads the defaults from resourcesPath() + "defaults.plist".
    Prefs();

    // The program's store (myPrefs), made on first use and never freed.
    static Prefs* instance();

    // Replaces the defaults by the property list at `path` (none when it
    // cannot be read).
    void setDefaultsFilename(const char* path);

    // Copies the value into dst (capacity *len on entry), cut and
    // terminated, and sets *len to its full length. Answers 0 when it came
    // from the preferences, 1 from the defaults or when missing; a missing
    // value copies `def` when given and otherwise leaves dst untouched
    // with *len = 0.
    int get(const char* entry, const char* key, char* dst, int* len, const char* def,
            bool useDefaults);
    // The text form through a 500-character buffer.
    int get(const char* entry, const char* key, std::string* out, const std::string& def,
            bool useDefaults);
    int get(const char* entry, const char* key, int* out, int def, bool useDefaults);
    int get(const char* entry, const char* key, float* out, float def, bool useDefaults);

    // Sets the key and saves; answers 1, or 0 after an ERROR line.
    int set(const char* entry, const char* key, const char* value);
    // Removes the key from the preferences (its default, if any, shows
    // again) and saves; answers 1, or 0 after an ERROR line.
    int remove(const char* entry, const char* key);
};

extern Prefs* myPrefs;

} // namespace Quorvel
