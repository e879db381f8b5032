/*
 * Serves the Windows private-profile calls from the Prefs store. Reads and writes build the same
 * entry name from file and section, so a written value is looked up where it was put. Only the
 * file's base name counts: "C:\game\opts.ini" with "Video" becomes "opts.ini#Video", and equally
 * named files in different directories share their entries.
 */
#include "Shared/WindowsCompat/PrivateProfile.h"

#include "Shared/Elements/Prefs.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Windows {

namespace {

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};
using EntryName = std::unique_ptr<char, FreeText>;

const char* baseName(const char* file)
{
    const char* slash = std::strrchr(file, '/');
    if (slash)
        return slash + 1;
    const char* backslash = std::strrchr(file, '\\');
    return backslash ? backslash + 1 : file;
}

} // namespace

char* makeKeyNameForProfileReq(const char* section, const char* file)
{
    if (!section || !file)
        return nullptr;
    const char* base = baseName(file);
    // The two ones are for '#' and the terminator: "opts.ini" and "Video" need 8 + 1 + 5 + 1 = 15
    // bytes. The caller releases the result with free, as EntryName does.
    size_t size = std::strlen(base) + 1 + std::strlen(section) + 1;
    char* name = static_cast<char*>(std::malloc(size));
    if (name)
        std::snprintf(name, size, "%s#%s", base, section);
    return name;
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR dst, DWORD size,
                               LPCSTR file)
{
    EntryName entry(makeKeyNameForProfileReq(section, file));
    if (!entry) {
        // Ending the text lets GetPrivateProfileIntA parse its buffer even after this early
        // return.
        if (dst && size > 0)
            dst[0] = '\0';
        return 0;
    }
    // len carries the buffer's capacity in, and its value after the call is the result; the clamp
    // keeps a huge size from turning negative.
    int len = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    Quorvel::Prefs::instance()->get(entry.get(), key, dst, &len, def ? def : "", true);
    return static_cast<DWORD>(len);
}

int GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int def, LPCSTR file)
{
    char defText[20];
    // The default travels as text and is parsed back below; "-2147483648" needs 12 of the 20
    // bytes.
    std::snprintf(defText, sizeof(defText), "%d", def);
    char value[250];
    GetPrivateProfileStringA(section, key, defText, value, sizeof(value), file);
    // Parsing stops at the first character that is no digit: "12px" gives 12 and "abc" gives 0.
    return static_cast<int>(std::strtol(value, nullptr, 10));
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    EntryName entry(makeKeyNameForProfileReq(section, file));
    if (!entry)
        return FALSE;
    Quorvel::Prefs* prefs = Quorvel::Prefs::instance();
    // A null value removes the key, while an empty string is stored as a value.
    return value ? prefs->set(entry.get(), key, value) : prefs->remove(entry.get(), key);
}

} // namespace Windows
