/*
 * Looks up and changes text settings held in two layers: the host's PreferenceStore, which is
 * asked first, and a defaults property list kept in gDefaultsProfile. The int and float get
 * overloads turn their default into text, go through the character-buffer get and parse what comes
 * back, so the lookup order is decided in one place. set and remove copy an entry's dictionary,
 * change the copy and hand it back whole through storeEntry, which also synchronizes. Errors there
 * travel as exceptions and end as a log line and a 0. gDefaultsLock guards only the defaults.
 */
#include "Shared/Elements/Prefs.h"

#include "Shared/Elements/Logging.h"
#include "Shared/Elements/osExcept.h"
#include "Shared/Host/HostPaths.h"
#include "Shared/Host/HostPrefs.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <strings.h>

namespace Quorvel {

Prefs* myPrefs = nullptr;

namespace {

using Host::PreferenceDictionary;
using Host::PreferenceDomain;
using Host::PreferenceStore;

// Held while gDefaultsProfile is read or replaced; a reader copies the text out before letting go,
// so no iterator outlives a swap.
std::mutex gDefaultsLock;
std::unique_ptr<PreferenceDomain> gDefaultsProfile;

Logging& storeLog()
{
    static Logging log("code", sourceFileBaseName(__FILE__), Logging::Error);
    return log;
}

void report(const std::exception& e)
{
    if (storeLog().enabled(QVLogging::WordError))
        storeLog().message("ERROR", e);
}

// Scans from the start with strcasecmp, so "Sound" finds "sound"; when names differ only in case,
// the first in iteration order wins.
template <typename Map>
auto findNoCase(Map& map, const char* name)
{
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (strcasecmp(it->first.c_str(), name) == 0)
            return it;
    }
    return map.end();
}

// The stored entry's own spelling of `entry`, or `entry` when it is new.
std::string storedEntryName(const char* entry)
{
    for (const std::string& name : PreferenceStore::shared().copyEntryNames()) {
        if (strcasecmp(name.c_str(), entry) == 0)
            return name;
    }
    return entry;
}

bool findKey(const PreferenceDictionary& dict, const char* key, std::string* value)
{
    auto found = findNoCase(dict, key);
    if (found == dict.end())
        return false;
    *value = found->second;
    return true;
}

bool lookUpStored(const char* entry, const char* key, std::string* value)
{
    PreferenceDictionary dict;
    return PreferenceStore::shared().copyValue(storedEntryName(entry), &dict) &&
           findKey(dict, key, value);
}

bool lookUpDefault(const char* entry, const char* key, std::string* value)
{
    std::lock_guard<std::mutex> hold(gDefaultsLock);
    if (!gDefaultsProfile)
        return false;
    auto found = findNoCase(*gDefaultsProfile, entry);
    return found != gDefaultsProfile->end() && findKey(found->second, key, value);
}

// Copies as much as fits into dst (capacity *len) and reports the full length.
void copyOut(const char* text, size_t size, char* dst, int* len)
{
    if (!len)
        return;
    if (dst && *len > 0) {
        // One byte is held back for the terminator: with 10 characters and *len 5, 4 are copied,
        // dst[4] ends the text, and *len then becomes 10, which tells the caller it was cut.
        size_t n = size < static_cast<size_t>(*len - 1) ? size : static_cast<size_t>(*len - 1);
        std::memcpy(dst, text, n);
        dst[n] = '\0';
    }
    *len = size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

void reportMissing()
{
    if (storeLog().enabled(QVLogging::WordWarning))
        storeLog().message("WARNING", osExcept("Registry missing item", 0, __FILE__, __LINE__));
}

void requireNames(const char* entry, const char* key)
{
    if (!entry || !key)
        throw osExcept("no entry or key name", 0, __FILE__, __LINE__);
}

// Stores the changed copy of the entry's dictionary and saves at once.
void storeEntry(const std::string& name, const PreferenceDictionary& dict)
{
    PreferenceStore& store = PreferenceStore::shared();
    store.setValue(name, dict);
    if (!store.synchronize())
        throw osExcept("synchronize preferences", 0, __FILE__, __LINE__);
}

} // namespace

std::string resourcesPath()
{
    std::string path = Host::resourcesPath();
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

Prefs::Prefs()
{
    setDefaultsFilename((resourcesPath() + "defaults.plist").c_str());
}

Prefs* Prefs::instance()
{
    static std::once_flag made;
    // Threads arriving together wait until one has built the store; a pointer already placed in
    // myPrefs is kept, and if the constructor throws, the next call tries again.
    std::call_once(made, [] {
        if (!myPrefs)
            myPrefs = new Prefs;
    });
    return myPrefs;
}

void Prefs::setDefaultsFilename(const char* path)
{
    // The file is read into a local map before the lock is taken, so lookups are held up only by
    // the swap. A failed read leaves defaults null, which drops the earlier defaults too.
    auto defaults = std::make_unique<PreferenceDomain>();
    std::string error;
    if (!path || !Host::readPropertyList(path, defaults.get(), &error))
        defaults.reset();
    std::lock_guard<std::mutex> hold(gDefaultsLock);
    gDefaultsProfile = std::move(defaults);
}

// The stored value wins over the defaults file, which is tried only with useDefaults set. A null
// entry or key counts as missing rather than as an error, and a default passed by the caller goes
// through the same copyOut, so it is cut and measured like a found value.
int Prefs::get(const char* entry, const char* key, char* dst, int* len, const char* def,
               bool useDefaults)
{
    std::string value;
    int source = 1;
    bool found = entry && key && lookUpStored(entry, key, &value);
    if (found)
        source = 0;
    else
        found = entry && key && useDefaults && lookUpDefault(entry, key, &value);

    if (found) {
        copyOut(value.data(), value.size(), dst, len);
        return source;
    }
    reportMissing();
    if (def)
        copyOut(def, std::strlen(def), dst, len);
    else if (len)
        *len = 0;
    return 1;
}

int Prefs::get(const char* entry, const char* key, std::string* out, const std::string& def,
               bool useDefaults)
{
    char buffer[500];
    int len = sizeof(buffer);
    int result = get(entry, key, buffer, &len, def.c_str(), useDefaults);
    *out = buffer;
    return result;
}

int Prefs::get(const char* entry, const char* key, int* out, int def, bool useDefaults)
{
    char buffer[20];
    // The default is written into the buffer first: with a null def passed on, a missing value
    // leaves the buffer untouched, so strtol reads the default back. Stored text that does not
    // start with a number gives 0, not def.
    std::snprintf(buffer, sizeof(buffer), "%d", def);
    int len = sizeof(buffer);
    int result = get(entry, key, buffer, &len, nullptr, useDefaults);
    *out = static_cast<int>(std::strtol(buffer, nullptr, 10));
    return result;
}

int Prefs::get(const char* entry, const char* key, float* out, float def, bool useDefaults)
{
    // "%f" of a huge default does not fit: it is cut like a stored value.
    char buffer[20];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(def));
    int len = sizeof(buffer);
    int result = get(entry, key, buffer, &len, nullptr, useDefaults);
    *out = std::strtof(buffer, nullptr);
    return result;
}

int Prefs::set(const char* entry, const char* key, const char* value)
{
    try {
        requireNames(entry, key);
        if (!value)
            throw osExcept("no value", 0, __FILE__, __LINE__);
        std::string name = storedEntryName(entry);
        PreferenceDictionary dict;
        // The result goes unchecked because an entry that isn't there yet is no error: the key is
        // then added and the entry created.
        PreferenceStore::shared().copyValue(name, &dict);
        auto found = findNoCase(dict, key);
        // An unchanged value leaves the stored file alone.
        if (found != dict.end() && found->second == value)
            return 1;
        if (found != dict.end())
            found->second = value;
        else
            dict[key] = value;
        storeEntry(name, dict);
        return 1;
    } catch (const std::bad_alloc&) {
        report(osExcept("create target dictionary", 0, __FILE__, __LINE__));
    } catch (const std::exception& e) {
        report(e);
    }
    return 0;
}

int Prefs::remove(const char* entry, const char* key)
{
    try {
        requireNames(entry, key);
        std::string name = storedEntryName(entry);
        PreferenceDictionary dict;
        // Nothing to remove counts as success, and the store is neither rewritten nor
        // synchronized.
        if (!PreferenceStore::shared().copyValue(name, &dict))
            return 1;
        auto found = findNoCase(dict, key);
        if (found == dict.end())
            return 1;
        dict.erase(found);
        storeEntry(name, dict);
        return 1;
    } catch (const std::bad_alloc&) {
        report(osExcept("create target dictionary", 0, __FILE__, __LINE__));
    } catch (const std::exception& e) {
        report(e);
    }
    return 0;
}

} // namespace Quorvel
