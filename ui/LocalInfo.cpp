/*
 * Reads the localised tables and guards the texts that are used as printf formats. BaseInit loads
 * the text files; GetString and TestString then look keys up directly, while GetFormatString also
 * compares the text's conversions with those its caller will pass. That comparison reduces both
 * formats to a normal form and tests the two strings for equality, so a translated text cannot
 * make printf read arguments that were not given.
 */
#include "ui/LocalInfo.h"

#include <cstring>

#include "Shared/Elements/vHelpers.h"
#include "include/XSmartLog.h"
#include "ui/XWin.h"

namespace Windows {

namespace {

// Loaded in this order, so a later file wins.
const char* const TEXT_FILES[] = {
    ".\\local\\misc.txt",
    ".\\local\\misc01.txt",
    ".\\local\\macstrings.txt",
};

// The kind of argument a conversion letter takes; 0 for one not allowed.
char argumentKind(char c)
{
    // strchr also finds the terminating zero, so c must not be 0 here; FormatConversions tests for
    // the end of the text first.
    if (std::strchr("diouxXc", c))
        return 'd';
    if (std::strchr("fFeEgGaA", c))
        return 'f';
    if (c == 's' || c == 'p')
        return c;
    return 0;
}

} // namespace

int BUTTON_LOCAL_INFO::Restore(const char* rest)
{
    // The order of the two arrays is the column order of the line, as each GetToken call continues
    // where the last one stopped.
    int* sizes[] = {&x, &y, &w, &h};
    for (int* v : sizes)
        if (!(rest = GetToken(rest, v)))
            return 0;
    char* names[] = {normal, over, pressed, disabled, focused};
    for (char* name : names)
        if (!(rest = GetToken(rest, name, NAME_SIZE)))
            return 0;
    return 1;
}

bool FormatConversions(const char* format, std::string* out)
{
    out->clear();
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        // The first pass reads the width, the second the precision after a dot. "%5.*f" skips the
        // 5, adds "%d" for the star and ends as "%d%f".
        for (int part = 0; part < 2; ++part) {
            if (part == 1) {
                if (*p != '.')
                    break;
                ++p;
            }
            if (*p == '*') {
                *out += "%d";
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    ++p;
                if (*p == '$')
                    return false;
            }
        }
        std::string length;
        while (*p && std::strchr("hlLqjzt", *p))
            length += *p++;
        const char kind = *p ? argumentKind(*p) : 0;
        if (!kind)
            return false;
        *out += '%';
        *out += length;
        *out += kind;
    }
    return true;
}

bool FormatMatches(const char* text, const char* conversions)
{
    std::string got, wanted;
    return FormatConversions(text, &got) && FormatConversions(conversions, &wanted) && got == wanted;
}

void XWin::BaseInit()
{
    XSmartLog::Init();
    for (const char* path : TEXT_FILES)
        text_hash_table.Restore(path);
}

const char* XWin::GetString(const char* key)
{
    return GetLocalText(key);
}

const char* XWin::TestString(const char* key)
{
    return TestLocalText(key);
}

const char* XWin::GetFormatString(const char* key, const char* conversions)
{
    const char* text = GetLocalText(key);
    // An empty text takes no arguments, so it is answered without the check and without an error.
    if (!text[0])
        return text;
    if (FormatMatches(text, conversions))
        return text;
    XSmartLog::WriteError("Text of '%s' does not take the arguments '%s'; the key is shown.", key, conversions);
    // The key stands in as the format: it must not ask for arguments itself.
    return std::strchr(key, '%') ? "" : key;
}

} // namespace Windows
